/*
 * Holds a Lua value through a registry reference. It is made from an existing reference or by
 * compiling a chunk, pushed only onto its own state, and released only while that state is open.
 */
#include "core/script/bV_LuaScript.h"

#include "core/script/bV_ScriptHub.h"

#include <lua.hpp>

namespace
{
// Puts the call's first argument within reach of a code chunk as bv_params.
const char* const kChunkPrefix = "local __q = {...}; local bv_params = __q[1]; ";
}

bV_LuaScript::bV_LuaScript(int iRef, lua_State* pState)
    : m_iRef(iRef), m_pState(pState)
{
}

bV_LuaScript::bV_LuaScript(const std::string& sSource, lua_State* pState)
    : m_pState(pState), m_sSource(sSource)
{
    if (sSource.empty() || !pState)
        return;
    // Example: "*print(1)" compiles as the prefix followed by "print(1)". The chunk name stays the
    // full source, star included.
    const std::string sBody = sSource[0] == '*' ? sSource.substr(1) : sSource;
    const std::string sChunk = kChunkPrefix + sBody;
    if (luaL_loadbuffer(pState, sChunk.data(), sChunk.size(), sSource.c_str()) != 0)
    {
        // Pops the error message that the failed load left, and m_iRef stays kNoRef.
        lua_pop(pState, 1);
        return;
    }
    // luaL_ref pops the compiled chunk off the stack and stores it in the registry.
    m_iRef = luaL_ref(pState, LUA_REGISTRYINDEX);
}

bV_LuaScript::~bV_LuaScript()
{
    if (m_iRef != kNoRef && IsStateOpen())
        luaL_unref(m_pState, LUA_REGISTRYINDEX, m_iRef);
}

bool bV_LuaScript::IsStateOpen() const
{
    return m_pState && bV_ScriptHub::IsOpenState(m_pState);
}

void bV_LuaScript::Push(lua_State* pState) const
{
    // The state pointers must be equal, so pushing onto any other lua_State yields nil.
    if (m_iRef == kNoRef || pState != m_pState || !IsStateOpen())
        lua_pushnil(pState);
    else
        lua_rawgeti(pState, LUA_REGISTRYINDEX, m_iRef);
}

bool bV_LuaScript::IsSameValue(const bV_LuaScript& other) const
{
    if (m_pState != other.m_pState || IsNull() || other.IsNull() || !IsStateOpen())
        return false;
    Push(m_pState);
    other.Push(m_pState);
    // Raw equality ignores __eq, so two tables are equal only when they are the same table.
    const bool bSame = lua_rawequal(m_pState, -1, -2) != 0;
    // Pops both pushed values, leaving the stack as it was.
    lua_pop(m_pState, 2);
    return bSame;
}
