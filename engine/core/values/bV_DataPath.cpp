/*
 * Resolves dotted paths against a tree of bV_Data values and reads typed values at their end.
 * SplitDataPath cuts the path, and FindDataByPath walks it one segment at a time through Step. The
 * Get*ByPath readers check the found value's kind with IsOneOf before converting it, and fall back
 * to the caller's default otherwise. The required-string reader goes through CheckStringValue,
 * which logs and throws instead of answering a default.
 */
#include "core/values/bV_DataPath.h"

#include "core/log/bV_Log.h"
#include "core/values/bV_Exception.h"
#include "core/values/bV_NumberText.h"

namespace
{
// A null value matches no kind, so every reader falls to its default when the path found nothing.
bool IsOneOf(const bV_Data* pValue, std::initializer_list<int> types)
{
    if (!pValue)
        return false;
    for (int iType : types)
        if (pValue->GetType() == iType)
            return true;
    return false;
}

// Tables take the segment as a key and arrays read it as a number, so "2" picks element 2; any
// other kind of value ends the walk with null.
const bV_Data* Step(const bV_Data* pCurrent, const std::string& sSegment)
{
    if (const bV_DataTable* pTable = pCurrent->AsTable())
        return pTable->Get(sSegment);
    if (const bV_DataArray* pArray = pCurrent->AsArray())
    {
        const int32_t iIndex = TextToInt(sSegment.c_str());
        // The sign is checked before the cast, since -1 converted to unsigned would become a huge
        // index.
        return iIndex < 0 ? nullptr : pArray->At(static_cast<unsigned>(iIndex));
    }
    return nullptr;
}
}

std::vector<std::string> SplitDataPath(const std::string& sPath)
{
    std::vector<std::string> vSegments;
    // For "a..b." the loop yields "a", "" and "b": the second dot opens an empty segment, and the
    // last dot moves uStart to the end, so the loop stops.
    size_t uStart = 0;
    while (uStart < sPath.size())
    {
        size_t uDot = sPath.find('.', uStart);
        if (uDot == std::string::npos)
            uDot = sPath.size();
        vSegments.push_back(sPath.substr(uStart, uDot - uStart));
        uStart = uDot + 1;
    }
    return vSegments;
}

const bV_Data* FindDataByPath(const bV_Data* pRoot, const std::string& sPath)
{
    const bV_Data* pCurrent = pRoot;
    for (const std::string& sSegment : SplitDataPath(sPath))
    {
        // Once a step misses, the rest of the path is skipped and null comes back; a null root
        // answers null even for an empty path.
        if (!pCurrent)
            break;
        pCurrent = Step(pCurrent, sSegment);
    }
    return pCurrent;
}

bV_Data* FindDataByPath(bV_Data* pRoot, const std::string& sPath)
{
    return const_cast<bV_Data*>(FindDataByPath(static_cast<const bV_Data*>(pRoot), sPath));
}

int GetIntByPath(const bV_Data* pRoot, const std::string& sPath, int iDefault)
{
    const bV_Data* pValue = FindDataByPath(pRoot, sPath);
    return IsOneOf(pValue, {Data_Int, Data_Float}) ? pValue->ToInt() : iDefault;
}

float GetFloatByPath(const bV_Data* pRoot, const std::string& sPath, float fDefault)
{
    const bV_Data* pValue = FindDataByPath(pRoot, sPath);
    return IsOneOf(pValue, {Data_Int, Data_Float}) ? pValue->ToFloat() : fDefault;
}

bool GetBoolByPath(const bV_Data* pRoot, const std::string& sPath, bool bDefault)
{
    const bV_Data* pValue = FindDataByPath(pRoot, sPath);
    return IsOneOf(pValue, {Data_Bool}) ? pValue->ToBool() : bDefault;
}

std::string GetStringByPath(const bV_Data* pRoot, const std::string& sPath, const std::string& sDefault)
{
    const bV_Data* pValue = FindDataByPath(pRoot, sPath);
    return IsOneOf(pValue, {Data_String, Data_Int, Data_Long, Data_Float, Data_Bool}) ? pValue->ToString()
                                                                                       : sDefault;
}

void CheckStringValue(const bV_Data* pValue, const std::string& sMessage)
{
    if (IsOneOf(pValue, {Data_String}) && !pValue->ToString().empty())
        return;
    // The message may carry text from data (a key), so it is never used as a format.
    Log("%s", sMessage.c_str());
    throw bV_Exception("%s", sMessage.c_str());
}

std::string GetRequiredStringByPath(const bV_Data* pRoot, const std::string& sPath, const std::string& sMessage)
{
    const bV_Data* pValue = FindDataByPath(pRoot, sPath);
    CheckStringValue(pValue, sMessage);
    return pValue->ToString();
}
