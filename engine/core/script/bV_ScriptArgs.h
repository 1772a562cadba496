#pragma once

#include <string>

#include "core/values/bV_Data.h"

// Reads the arguments of a native script function by index and logs, with the
// function's name, an argument that is missing or of a kind that cannot serve:
// "Error: bv.obj.Set: argument 2 (properties) is missing". A nil argument counts as
// missing. Indices are 0-based; the log counts from 1, as Lua does.
class bV_ScriptArgs
{
public:
    bV_ScriptArgs(const bV_DataArray& args, const char* sFunction) : m_args(args), m_sFunction(sFunction) {}

    const char* GetFunctionName() const { return m_sFunction; }
    unsigned Count() const { return m_args.Count(); }

    // The argument, or null when it is absent or nil; nothing is logged.
    const bV_Data* Optional(unsigned uIndex) const;
    // The argument; null, logged, when it is absent or nil.
    const bV_Data* Required(unsigned uIndex, const char* sWhat) const;
    // The element as the script gave it, a nil included; null, logged, when the call
    // has no element there.
    const bV_Data* Present(unsigned uIndex, const char* sWhat) const;

    // For functions that give every value a meaning: a present element through the
    // value conversions (a nil, a table or a function reads as 0 or ""), sAbsent or
    // iAbsent when the call has no element there. Nothing is logged.
    std::string TextOr(unsigned uIndex, const std::string& sAbsent) const;
    int32_t IntOr(unsigned uIndex, int32_t iAbsent) const;

    // A text: a string, a number or a flag, as text. Anything else is logged and
    // answers false, with sOut unchanged.
    bool Text(unsigned uIndex, const char* sWhat, std::string& sOut) const;
    // A value read as a number: a number, a flag or a text. Anything else is logged and
    // answers null, as a missing one does.
    const bV_Data* Number(unsigned uIndex, const char* sWhat) const;
    // A table with string keys (an empty Lua table is one too); logged and null otherwise.
    const bV_DataTable* Table(unsigned uIndex, const char* sWhat) const;
    // A list (an empty Lua table counts as an empty list); logged and false otherwise.
    // pOut is null for the empty list.
    bool List(unsigned uIndex, const char* sWhat, const bV_DataArray*& pOut) const;
    // A script function as it is, or the text of any other value compiled as a code
    // chunk; empty when absent.
    bV_DataScriptFunction Function(unsigned uIndex) const;

    // Logs that the argument is of the wrong kind.
    void LogWrongKind(unsigned uIndex, const char* sWhat, const char* sExpected) const;

private:
    const bV_DataArray& m_args;
    const char* m_sFunction;
};

// Whether the value has a text of its own: a string, a number or a flag.
bool IsScalarData(const bV_Data& value);
