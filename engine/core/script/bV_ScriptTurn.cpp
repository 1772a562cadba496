#include "core/script/bV_ScriptTurn.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaPrivate.h"

#include <lua.hpp>

#include <cstdlib>

namespace
{
bool KnowsFields(lua_State* L)
{
    if (bV_LuaPrivate::Knows(L))
        return true;
    Log("Warning: this Lua library does not keep its collector's threshold where Lua 5.1.5 does; the "
        "collector restarts after every native call");
    return false;
}
} // namespace

bV_ScriptTurn::bV_ScriptTurn(lua_State* pState)
    : m_pState(pState),
      m_pThreshold(KnowsFields(pState) ? &bV_LuaPrivate::CollectorThreshold(pState) : nullptr),
      m_pInUse(m_pThreshold ? &bV_LuaPrivate::BytesInUse(pState) : nullptr),
      m_hooks(pState, m_pThreshold != nullptr)
{
    lua_setallocf(pState, Allocate, this);
    Give(false);
}

// Lua's own allocator; the state's threads find their turn as its block. While the
// collector is held, it counts the blocks that grow: Lua would have checked its
// collector at about as many points.
void* bV_ScriptTurn::Allocate(void* pTurn, void* pBlock, size_t nOld, size_t nNew)
{
    if (nNew == 0)
    {
        std::free(pBlock);
        return nullptr;
    }
    auto* pThis = static_cast<bV_ScriptTurn*>(pTurn);
    if (!pThis->m_bScripts && nNew > nOld)
        ++pThis->m_nHeldAllocations;
    return std::realloc(pBlock, nNew);
}

bV_ScriptTurn* bV_ScriptTurn::Of(lua_State* pState)
{
    void* pTurn = nullptr;
    return lua_getallocf(pState, &pTurn) == Allocate ? static_cast<bV_ScriptTurn*>(pTurn) : nullptr;
}

void bV_ScriptTurn::Hold()
{
    if (!m_pThreshold)
    {
        lua_gc(m_pState, LUA_GCSTOP, 0);
        return;
    }
    m_nThreshold = *m_pThreshold;
    *m_pThreshold = bV_LuaPrivate::kStopped;
    m_nHeldAllocations = 0;
}

void bV_ScriptTurn::Release()
{
    if (m_pThreshold)
        *m_pThreshold = m_nThreshold;
    else
        lua_gc(m_pState, LUA_GCRESTART, 0);
}

int bV_ScriptTurn::ProtectedCall(int iArgs, int iResults, int iHandler)
{
    const bool bWasScripts = m_bScripts;
    Give(true);
    const int iStatus = lua_pcall(m_pState, iArgs, iResults, iHandler);
    Give(bWasScripts);
    return iStatus;
}

bool bV_ScriptTurn::PushCollect()
{
    lua_Debug ar;
    if (lua_getstack(m_pState, 0, &ar) != 0 || !IsStepDue())
        return false;
    lua_pushlightuserdata(m_pState, this);
    lua_pushcclosure(m_pState, StepIfDueProtected, 1);
    return true;
}

int bV_ScriptTurn::StepIfDueProtected(lua_State* L)
{
    static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(1)))->StepIfDue(L);
    return 0;
}

// Lua checks its collector wherever it makes a new object, and steps when the bytes in
// use have reached the threshold, counting those past it as debt; while in debt it
// steps again at each check. An empty text, pushed and popped, is such a check that
// allocates nothing. Lua would have checked at about each of the engine's allocations
// while it was held: the checks are made here while a step is due, at most as many as
// those allocations, and the debt left is paid at the checks that follow, as in Lua.
// A finalizer that a step runs may call a native function, which holds the collector
// and counts afresh; the checks left are kept here. StepIfDue calls it once a step is
// due.
void bV_ScriptTurn::StepWhileDue(lua_State* L)
{
    size_t nChecks = m_nHeldAllocations;
    m_nHeldAllocations = 0;
    do
    {
        lua_pushliteral(L, "");
        lua_pop(L, 1);
    } while (nChecks-- > 1 && m_pThreshold && IsStepDue());
}

bV_ScriptTurn::NativeCall::NativeCall(bV_ScriptTurn& turn)
    : m_turn(turn), m_bWasScripts(turn.m_bScripts)
{
    m_turn.Give(false);
}
