#pragma once

#include "core/script/bV_ScriptInterface.h"

#include <string>

struct lua_State;

// A Lua value (a function, or a module's public table) held by a reference in the Lua
// registry of the state that made it.
class bV_LuaScript : public bV_ScriptInterface
{
public:
    static constexpr int kNoRef = -1;

    // Takes over an existing registry reference; the source stays empty.
    bV_LuaScript(int iRef, lua_State* pState);
    // Compiles a code chunk: a leading '*' is dropped and the chunk receives its first
    // argument as bv_params. A compile error leaves the script null.
    bV_LuaScript(const std::string& sSource, lua_State* pState);
    ~bV_LuaScript() override;

    bV_LuaScript(const bV_LuaScript&) = delete;
    bV_LuaScript& operator=(const bV_LuaScript&) = delete;

    std::string GetSource() const override { return m_sSource; }
    bool IsNull() const override { return m_iRef == kNoRef; }

    lua_State* GetState() const { return m_pState; }

    // Pushes the referenced value (nil when null).
    void Push(lua_State* pState) const;
    // True when both hold the same Lua value (raw equality) in the same state.
    bool IsSameValue(const bV_LuaScript& other) const;

private:
    // The registry reference may only be released while its state is open; a state
    // closed before this script leaves nothing to release.
    bool IsStateOpen() const;

    int m_iRef = kNoRef;
    lua_State* m_pState = nullptr;
    std::string m_sSource;
};
