#include "core/config/bV_Config.h"

#include <algorithm>
#include <vector>

#include "core/log/bV_Log.h"
#include "core/values/bV_DataPath.h"

namespace
{
bV_Config* g_pConfig = nullptr;

// References copy values, and copies may be copied again: a handful of small
// tables that refer to each other twice would reach gigabytes. What all references
// of one configuration add together stays below this (a configuration is a few
// kilobytes of text).
constexpr size_t kMaxAddedSize = 1 << 20;
// What a value counts for besides its texts.
constexpr size_t kValueSize = 16;

// Adds a rough size of the value (kValueSize for each value, plus its texts and
// keys) to rSize; false, with the count cut short, once that passes uLimit.
bool CountSize(const bV_Data* pValue, size_t& rSize, size_t uLimit)
{
    rSize += kValueSize;
    if (pValue->GetType() == Data_String)
        rSize += static_cast<const bV_DataString*>(pValue)->GetValue().size();
    else if (const bV_DataArray* pArray = pValue->AsArray())
    {
        for (const auto& pItem : *pArray)
            if (!CountSize(pItem.get(), rSize, uLimit))
                return false;
    }
    else if (const bV_DataTable* pTable = pValue->AsTable())
    {
        for (const auto& [sKey, pItem] : *pTable)
        {
            rSize += sKey.size();
            if (!CountSize(pItem.get(), rSize, uLimit))
                return false;
        }
    }
    return rSize <= uLimit;
}

void LogTooLarge(const std::string& sText, const std::string& sKey)
{
    Log("Error: the configuration reference \"%.100s\" at %s would make the configuration too large; it stays as "
        "it is",
        sText.c_str(), sKey.c_str());
}
}

struct bV_Config::ResolveWalk
{
    // The tables from the root down to the one being walked.
    std::vector<const bV_Data*> vTables;
    // The dotted key of the table being walked, with a trailing '.' below the root.
    std::string sPrefix;
    // What references may still add to the configuration, as CountSize counts it.
    size_t uBudget = kMaxAddedSize;
};

bV_Config* GetConfig()
{
    return g_pConfig;
}

void SetConfig(bV_Config* pConfig)
{
    g_pConfig = pConfig;
}

bV_Config::bV_Config(std::shared_ptr<bV_Data> pRoot) : m_pRoot(std::move(pRoot))
{
    if (!m_pRoot || !m_pRoot->AsTable())
    {
        Log("Error: the configuration is not a table (%s); it is read as empty",
            GetDataTypeName(m_pRoot ? m_pRoot->GetType() : Data_Null));
        m_pRoot = std::make_shared<bV_DataTable>();
    }
    ResolveWalk walk;
    ResolveReferences(*m_pRoot->AsTable(), walk);
}

int bV_Config::GetInt(const std::string& sKey, int iDefault) const
{
    return GetIntByPath(m_pRoot.get(), sKey, iDefault);
}

float bV_Config::GetFloat(const std::string& sKey, float fDefault) const
{
    return GetFloatByPath(m_pRoot.get(), sKey, fDefault);
}

bool bV_Config::GetBool(const std::string& sKey, bool bDefault) const
{
    return GetBoolByPath(m_pRoot.get(), sKey, bDefault);
}

std::string bV_Config::GetString(const std::string& sKey, const std::string& sDefault) const
{
    return GetStringByPath(m_pRoot.get(), sKey, sDefault);
}

std::string bV_Config::GetRequiredString(const std::string& sKey) const
{
    std::string sValue = GetStringByPath(m_pRoot.get(), sKey, "");
    if (sValue.empty())
        sValue = GetRequiredStringByPath(m_pRoot.get(), sKey, "Error: The option '" + sKey + "' is not found.");
    return sValue;
}

const bV_Data* bV_Config::GetData(const std::string& sKey) const
{
    return FindDataByPath(static_cast<const bV_Data*>(m_pRoot.get()), sKey);
}

void bV_Config::ResolveReferences(bV_DataTable& table, ResolveWalk& rWalk)
{
    rWalk.vTables.push_back(&table);
    // Replacements are stored after the walk, so a text that refers to a sibling
    // text of this table still sees that sibling unresolved.
    bV_DataTable replacements;
    for (const auto& [sKey, pValue] : table)
    {
        if (pValue->GetType() == Data_String)
        {
            if (bV_Data* pReplacement = ResolveString(sKey, pValue->ToString(), rWalk))
                replacements.Set(sKey, pReplacement);
        }
        else if (bV_DataTable* pChild = pValue->AsTable())
        {
            const size_t uPrefix = rWalk.sPrefix.size();
            rWalk.sPrefix += sKey + '.';
            ResolveReferences(*pChild, rWalk);
            rWalk.sPrefix.resize(uPrefix);
        }
    }
    for (const auto& [sKey, pReplacement] : replacements)
        table.SetClone(sKey, pReplacement.get());
    rWalk.vTables.pop_back();
}

bV_Data* bV_Config::ResolveString(const std::string& sKey, const std::string& sText, ResolveWalk& rWalk) const
{
    if (sText.empty())
        return nullptr;
    return sText[0] == '@' ? ResolveWholeReference(sKey, sText, rWalk) : ResolveEmbeddedReferences(sKey, sText, rWalk);
}

bV_Data* bV_Config::ResolveWholeReference(const std::string& sKey, const std::string& sText, ResolveWalk& rWalk) const
{
    const bV_Data* pFound = FindDataByPath(static_cast<const bV_Data*>(m_pRoot.get()), sText.substr(1));
    if (!pFound)
        return nullptr;
    // A copy of a table that holds the reference would hold a copy of the reference's
    // own text, and every later copy of it doubles what it holds.
    if (std::find(rWalk.vTables.begin(), rWalk.vTables.end(), pFound) != rWalk.vTables.end())
    {
        Log("Error: the configuration reference \"%.100s\" at %s%s names a table that holds it; it stays as it is",
            sText.c_str(), rWalk.sPrefix.c_str(), sKey.c_str());
        return nullptr;
    }
    size_t uSize = 0;
    if (!CountSize(pFound, uSize, rWalk.uBudget))
    {
        LogTooLarge(sText, rWalk.sPrefix + sKey);
        return nullptr;
    }
    rWalk.uBudget -= uSize;
    return pFound->Clone();
}

bV_Data* bV_Config::ResolveEmbeddedReferences(const std::string& sKey, const std::string& sText,
                                              ResolveWalk& rWalk) const
{
    const bV_Data* pRoot = m_pRoot.get();
    std::string sResult;
    size_t i = 0;
    while (i < sText.size())
    {
        // A reference is "{@" and a path of at least one character up to the first '}'.
        const size_t uClose = sText.compare(i, 2, "{@") == 0 ? sText.find('}', i + 2) : std::string::npos;
        if (uClose == std::string::npos || uClose == i + 2)
        {
            sResult += sText[i++];
            continue;
        }
        const std::string sPath = sText.substr(i + 2, uClose - i - 2);
        sResult += GetStringByPath(pRoot, sPath, sPath);
        i = uClose + 1;
        if (sResult.size() > rWalk.uBudget)
        {
            LogTooLarge(sText, rWalk.sPrefix + sKey);
            return nullptr;
        }
    }
    if (sResult == sText)
        return nullptr;
    rWalk.uBudget -= sResult.size();
    return new bV_DataString(sResult);
}
