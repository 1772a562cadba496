#include "core/config/bV_Config.h"

#include "core/log/bV_Log.h"
#include "core/values/bV_DataPath.h"

namespace
{
bV_Config* g_pConfig = nullptr;
}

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
    ResolveReferences(*m_pRoot->AsTable());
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

void bV_Config::ResolveReferences(bV_DataTable& table)
{
    // Replacements are stored after the walk, so a text that refers to a sibling
    // text of this table still sees that sibling unresolved.
    bV_DataTable replacements;
    for (const auto& [sKey, pValue] : table)
    {
        if (pValue->GetType() == Data_String)
        {
            if (bV_Data* pReplacement = ResolveString(pValue->ToString()))
                replacements.Set(sKey, pReplacement);
        }
        else if (bV_DataTable* pChild = pValue->AsTable())
        {
            ResolveReferences(*pChild);
        }
    }
    for (const auto& [sKey, pReplacement] : replacements)
        table.SetClone(sKey, pReplacement.get());
}

bV_Data* bV_Config::ResolveString(const std::string& sText) const
{
    if (sText.empty())
        return nullptr;
    const bV_Data* pRoot = m_pRoot.get();
    if (sText[0] == '@')
    {
        const bV_Data* pFound = FindDataByPath(pRoot, sText.substr(1));
        return pFound ? pFound->Clone() : nullptr;
    }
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
    }
    return sResult == sText ? nullptr : new bV_DataString(sResult);
}
