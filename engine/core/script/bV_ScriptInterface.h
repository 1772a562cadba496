#pragma once

#include <string>

// A callable script value, shared by every bV_DataScriptFunction that copies it.
class bV_ScriptInterface
{
public:
    // The text the callable was compiled from; empty when it was not made from text.
    virtual std::string GetSource() const = 0;
    // True when there is nothing to call.
    virtual bool IsNull() const = 0;
    virtual ~bV_ScriptInterface() = default;
};
