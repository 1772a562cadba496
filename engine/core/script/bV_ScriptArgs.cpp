/*
 * Reads the arguments that a script passed to an engine function. When a value is missing or of
 * the wrong kind, each checked accessor logs an error naming the function, the argument's number
 * counted from 1, and what it stands for. It then returns null or false so that the caller can
 * stop.
 */
#include "core/script/bV_ScriptArgs.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"

// The kinds that Text and Number accept; tables, functions and null are rejected.
bool IsScalarData(const bV_Data& value)
{
    switch (value.GetType())
    {
    case Data_Int:
    case Data_Long:
    case Data_Float:
    case Data_Double:
    case Data_Bool:
    case Data_String:
        return true;
    default:
        return false;
    }
}

const bV_Data* bV_ScriptArgs::Optional(unsigned uIndex) const
{
    const bV_Data* pValue = m_args.At(uIndex);
    // An explicit nil counts the same as an argument past the end.
    return pValue && pValue->GetType() != Data_Null ? pValue : nullptr;
}

const bV_Data* bV_ScriptArgs::Required(unsigned uIndex, const char* sWhat) const
{
    const bV_Data* pValue = Optional(uIndex);
    // uIndex + 1 numbers arguments from 1, as Lua does.
    if (!pValue)
        Log("Error: %s: argument %u (%s) is missing", m_sFunction, uIndex + 1, sWhat);
    return pValue;
}

// Unlike Required, this accepts an explicit nil; only an argument past the end is missing.
const bV_Data* bV_ScriptArgs::Present(unsigned uIndex, const char* sWhat) const
{
    const bV_Data* pValue = m_args.At(uIndex);
    if (!pValue)
        Log("Error: %s: argument %u (%s) is missing", m_sFunction, uIndex + 1, sWhat);
    return pValue;
}

std::string bV_ScriptArgs::TextOr(unsigned uIndex, const std::string& sAbsent) const
{
    const bV_Data* pValue = m_args.At(uIndex);
    // The fallback applies only when the argument is absent, not when it is nil, and nothing is
    // logged.
    return pValue ? pValue->ToString() : sAbsent;
}

int32_t bV_ScriptArgs::IntOr(unsigned uIndex, int32_t iAbsent) const
{
    const bV_Data* pValue = m_args.At(uIndex);
    return pValue ? pValue->ToInt() : iAbsent;
}

void bV_ScriptArgs::LogWrongKind(unsigned uIndex, const char* sWhat, const char* sExpected) const
{
    const bV_Data* pValue = m_args.At(uIndex);
    // A missing argument is reported under the name of the null type.
    Log("Error: %s: argument %u (%s) is a %s, not %s", m_sFunction, uIndex + 1, sWhat,
        GetDataTypeName(pValue ? pValue->GetType() : Data_Null), sExpected);
}

bool bV_ScriptArgs::Text(unsigned uIndex, const char* sWhat, std::string& sOut) const
{
    const bV_Data* pValue = Required(uIndex, sWhat);
    if (!pValue)
        return false;
    if (!IsScalarData(*pValue))
    {
        LogWrongKind(uIndex, sWhat, "a text");
        return false;
    }
    sOut = pValue->ToString();
    return true;
}

const bV_Data* bV_ScriptArgs::Number(unsigned uIndex, const char* sWhat) const
{
    const bV_Data* pValue = Required(uIndex, sWhat);
    // Returns the raw value, not a converted number, so a string also passes.
    if (pValue && !IsScalarData(*pValue))
    {
        LogWrongKind(uIndex, sWhat, "a number");
        return nullptr;
    }
    return pValue;
}

const bV_DataTable* bV_ScriptArgs::Table(unsigned uIndex, const char* sWhat) const
{
    const bV_Data* pValue = Required(uIndex, sWhat);
    if (!pValue)
        return nullptr;
    const bV_DataTable* pTable = pValue->AsTable();
    if (!pTable)
        LogWrongKind(uIndex, sWhat, "a table");
    return pTable;
}

bool bV_ScriptArgs::List(unsigned uIndex, const char* sWhat, const bV_DataArray*& pOut) const
{
    pOut = nullptr;
    const bV_Data* pValue = Required(uIndex, sWhat);
    if (!pValue)
        return false;
    // Lua hands over an empty table as an empty table with string keys.
    const bV_DataTable* pTable = pValue->AsTable();
    // An empty table passes as an empty list: the result is true with pOut null, so callers must
    // check pOut.
    if (pTable && pTable->Count() == 0)
        return true;
    pOut = pValue->AsArray();
    if (!pOut)
        LogWrongKind(uIndex, sWhat, "a list");
    return pOut != nullptr;
}

bV_DataScriptFunction bV_ScriptArgs::Function(unsigned uIndex) const
{
    // Nil or missing gives an empty function, with nothing logged.
    const bV_Data* pValue = Optional(uIndex);
    if (!pValue)
        return bV_DataScriptFunction();
    if (pValue->GetType() == Data_ScriptFunction)
        return *static_cast<const bV_DataScriptFunction*>(pValue);
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // Any other value is turned into text and compiled as a code chunk; without a hub the result
    // is an empty function.
    return pHub ? pHub->CompileFunction(pValue->ToString()) : bV_DataScriptFunction();
}
