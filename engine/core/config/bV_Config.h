#pragma once

#include <memory>
#include <string>

#include "core/json/bV_JsonFile.h"
#include "core/values/bV_Data.h"

// The game's configuration ("assets/config.json"), read once at start-up. Keys
// are dotted paths into its tree. Text values may refer to other values: a text
// that is "@path" becomes a copy of the value at that path, and "{@path}" inside
// a text becomes that value's text. A reference to a table that holds it (the
// root included) is refused, and so is one that would make the configuration
// grow past a bound: such texts stay as they are, with a logged error.
class bV_Config
{
public:
    // Keeps the tree and resolves its references. A tree that is not a table is
    // replaced by an empty one (logged).
    explicit bV_Config(std::shared_ptr<bV_Data> pRoot);
    virtual ~bV_Config() = default;

    bV_Config(const bV_Config&) = delete;
    bV_Config& operator=(const bV_Config&) = delete;

    // An Int or Float value, else the default.
    int GetInt(const std::string& sKey, int iDefault) const;
    // A Float or Int value, else the default (a Double is ignored).
    float GetFloat(const std::string& sKey, float fDefault) const;
    // A Bool value only, else the default.
    bool GetBool(const std::string& sKey, bool bDefault) const;
    // A String, Int, Long, Float or Bool value as text, else the default.
    std::string GetString(const std::string& sKey, const std::string& sDefault) const;
    // The text at the key; a missing or empty one is logged and throws bV_Exception.
    std::string GetRequiredString(const std::string& sKey) const;

    // The value at the key (not owned), or null.
    const bV_Data* GetData(const std::string& sKey) const;
    const std::shared_ptr<bV_Data>& GetRoot() const { return m_pRoot; }

private:
    // State of one resolution walk over the tree.
    struct ResolveWalk;

    void ResolveReferences(bV_DataTable& table, ResolveWalk& rWalk);
    // The replacement for the text at sKey, or null when it has none or it is refused (logged).
    bV_Data* ResolveString(const std::string& sKey, const std::string& sText, ResolveWalk& rWalk) const;
    bV_Data* ResolveWholeReference(const std::string& sKey, const std::string& sText, ResolveWalk& rWalk) const;
    bV_Data* ResolveEmbeddedReferences(const std::string& sKey, const std::string& sText, ResolveWalk& rWalk) const;

    std::shared_ptr<bV_Data> m_pRoot;
};

// The engine's configuration; null before the engine creates it. The engine owns
// it: SetConfig only publishes the pointer.
bV_Config* GetConfig();
void SetConfig(bV_Config* pConfig);
