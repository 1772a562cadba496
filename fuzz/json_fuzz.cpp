// JSON text: the parser, then the writer in both forms (the settings file is written
// indented), whose text must read back as the same data: the same structure, texts
// and booleans, and numbers of the same kind with the same bits. The changes the
// writer's forms allow: a real without a fraction (2.0 written "2") reads back as the
// integer of the same value, and a real too large for a double (1e999 reads as
// infinity) has no JSON form and is written null.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data/bV_DataFile.h"
#include "core/json/bV_JsonParser.h"

namespace
{
bool IsReal(int iType)
{
    return iType == Data_Float || iType == Data_Double;
}

bool IsInteger(int iType)
{
    return iType == Data_Int || iType == Data_Long;
}

bool SameNumber(const bV_Data& first, const bV_Data& again)
{
    const int iType = first.GetType();
    if (IsReal(iType) && !std::isfinite(first.ToDouble()))
        return again.GetType() == Data_Null;
    if (iType == Data_Float && again.GetType() == iType)
        return std::bit_cast<uint32_t>(first.ToFloat()) == std::bit_cast<uint32_t>(again.ToFloat());
    if (iType == Data_Double && again.GetType() == iType)
        return std::bit_cast<uint64_t>(first.ToDouble()) == std::bit_cast<uint64_t>(again.ToDouble());
    if (IsReal(iType) && IsInteger(again.GetType()))
        return static_cast<double>(again.ToLong()) == first.ToDouble();
    return again.GetType() == iType && again.ToLong() == first.ToLong();
}

bool SameData(const bV_Data& first, const bV_Data& again)
{
    const int iType = first.GetType();
    if (IsReal(iType) || IsInteger(iType))
        return SameNumber(first, again);
    if (again.GetType() != iType)
        return false;
    if (const bV_DataArray* pArray = first.AsArray())
    {
        const bV_DataArray& other = *again.AsArray();
        if (other.Count() != pArray->Count())
            return false;
        for (unsigned i = 0; i < pArray->Count(); ++i)
            if (!SameData(*pArray->At(i), *other.At(i)))
                return false;
        return true;
    }
    if (const bV_DataTable* pTable = first.AsTable())
    {
        if (again.AsTable()->Count() != pTable->Count())
            return false;
        for (const auto& [sKey, pValue] : *pTable)
        {
            const bV_Data* pOther = again.Get(sKey);
            if (!pOther || !SameData(*pValue, *pOther))
                return false;
        }
        return true;
    }
    return again.ToString() == first.ToString() && again.ToBool() == first.ToBool();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    const char* pText = reinterpret_cast<const char*>(pData);
    const std::unique_ptr<bV_Data> pValue(bV_JsonParser().Parse(pText, pText + uSize));
    if (!pValue)
        return 0;
    for (bool bCompact : {true, false})
    {
        std::string sWritten;
        DataToJsonText(pValue.get(), sWritten, bCompact);
        const std::unique_ptr<bV_Data> pAgain(bV_JsonParser().Parse(sWritten.data(), sWritten.data() + sWritten.size()));
        if (!pAgain || !SameData(*pValue, *pAgain))
            std::abort();
    }
    return 0;
}
