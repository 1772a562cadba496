/*
 * Wraps a shared script callable as a bV_Data value, and lets tables hand out such values,
 * compiling plain strings through the script hub when asked.
 */
#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "core/script/bV_ScriptInterface.h"
#include "core/values/bV_Data.h"

bV_DataScriptFunction::bV_DataScriptFunction() : bV_Data(Data_ScriptFunction) {}

bV_DataScriptFunction::bV_DataScriptFunction(std::shared_ptr<bV_ScriptInterface> pCallable)
    : bV_Data(Data_ScriptFunction), m_pCallable(std::move(pCallable))
{
}

// Copies share the same callable object rather than duplicating it, and Clone relies on this copy.
bV_DataScriptFunction::bV_DataScriptFunction(const bV_DataScriptFunction& other)
    : bV_Data(Data_ScriptFunction), m_pCallable(other.m_pCallable)
{
}

bV_DataScriptFunction& bV_DataScriptFunction::operator=(const bV_DataScriptFunction& other)
{
    m_pCallable = other.m_pCallable;
    return *this;
}

bV_DataScriptFunction::~bV_DataScriptFunction() = default;

bool bV_DataScriptFunction::IsEmpty() const
{
    return !m_pCallable || m_pCallable->IsNull();
}

std::string bV_DataScriptFunction::ToString() const
{
    return m_pCallable ? m_pCallable->GetSource() : std::string();
}

bV_Data* bV_DataScriptFunction::Clone() const
{
    return new bV_DataScriptFunction(*this);
}

bool bV_DataTable::GetFunction(const std::string& sKey, bV_DataScriptFunction& out) const
{
    const bV_Data* pValue = Get(sKey);
    // A missing key and both failure paths below leave out unchanged, so a caller keeps its
    // previous function when false comes back.
    if (!pValue)
        return false;
    if (pValue->GetType() == Data_ScriptFunction)
    {
        out = *static_cast<const bV_DataScriptFunction*>(pValue);
        return true;
    }
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // A string holding script source is compiled; without a hub the string falls through to the
    // error below.
    if (pValue->GetType() == Data_String && pHub)
    {
        out = pHub->CompileFunction(pValue->ToString());
        return true;
    }
    Log("Error: Can not convert a value of '%s' (%s) to Data_ScriptFunction", sKey.c_str(),
        GetDataTypeName(pValue->GetType()));
    return false;
}
