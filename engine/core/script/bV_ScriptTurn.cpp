#include "core/script/bV_ScriptTurn.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace
{
// Instructions a script runs after it got the turn back before the collector resumes.
constexpr int kInstructionsBeforeRestart = 1000;

std::map<lua_State*, bV_ScriptTurn*>& Turns()
{
    static std::map<lua_State*, bV_ScriptTurn*> s_turns;
    return s_turns;
}

// The registry key of a state's turn, for its coroutines: they share its registry.
char g_cTurnKey = 0;

long AllocatedBytes(lua_State* L)
{
    return static_cast<long>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// What collectgarbage is asked, as far as the turns care.
enum class CollectorOption
{
    Stop,
    Restart,
    Collect,
    Step,
    Other,
};

// collectgarbage's default, as Lua's: "collect".
CollectorOption ReadCollectorOption(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
        return CollectorOption::Collect;
    if (lua_type(L, 1) != LUA_TSTRING)
        return CollectorOption::Other;
    const char* sOption = lua_tostring(L, 1);
    if (std::strcmp(sOption, "stop") == 0)
        return CollectorOption::Stop;
    if (std::strcmp(sOption, "restart") == 0)
        return CollectorOption::Restart;
    if (std::strcmp(sOption, "collect") == 0)
        return CollectorOption::Collect;
    if (std::strcmp(sOption, "step") == 0)
        return CollectorOption::Step;
    return CollectorOption::Other;
}
}

bV_ScriptTurn::bV_ScriptTurn(lua_State* pState)
    : m_pState(pState)
{
    StopCollector();
    Turns()[pState] = this;
    lua_pushlightuserdata(pState, &g_cTurnKey);
    lua_pushlightuserdata(pState, this);
    lua_rawset(pState, LUA_REGISTRYINDEX);
}

bV_ScriptTurn::~bV_ScriptTurn()
{
    Turns().erase(m_pState);
}

bV_ScriptTurn* bV_ScriptTurn::Of(lua_State* pState)
{
    const auto it = Turns().find(pState);
    if (it != Turns().end())
        return it->second;
    lua_pushlightuserdata(pState, &g_cTurnKey);
    lua_rawget(pState, LUA_REGISTRYINDEX);
    const void* pFound = lua_touserdata(pState, -1);
    lua_pop(pState, 1);
    // Scripts reach the registry through the debug library: only a live turn is taken.
    for (const auto& [pOwner, pTurn] : Turns())
    {
        if (pTurn == pFound)
            return pTurn;
    }
    return nullptr;
}

// Always stopped outright: a finalizer that took the turn before ends with Lua putting
// back the collector's threshold of before it, whatever the turns did meanwhile.
void bV_ScriptTurn::StopCollector()
{
    lua_gc(m_pState, LUA_GCSTOP, 0);
    if (!m_bRunning)
        return;
    m_bRunning = false;
    m_lStoppedAt = AllocatedBytes(m_pState);
}

// Restarting makes the collector step at the next allocation, a little early at worst;
// what was allocated while it stood still is owed, for CatchUp or Collect to step
// through in proportion.
void bV_ScriptTurn::RestartCollector()
{
    if (m_bRestartArmed)
        SetHook(false);
    if (m_bRunning || m_bHeldByScript)
        return;
    m_lDebt += StoodStill();
    lua_gc(m_pState, LUA_GCRESTART, 0);
    m_bRunning = true;
}

// A script that calls native functions in a long loop allocates mostly on engine
// code's turn, where nothing is collected: the collector steps here through what was
// allocated, as Lua's own steps would have, its finalizers running in the script.
void bV_ScriptTurn::CatchUp()
{
    RestartCollector();
    if (!m_bRunning || m_lDebt < 1024)
        return;
    const long lDebt = m_lDebt;
    m_lDebt = 0;
    lua_gc(m_pState, LUA_GCSTEP, static_cast<int>(std::min<long>(lDebt / 1024, INT_MAX)));
}

bool bV_ScriptTurn::IsScriptBelow() const
{
    lua_Debug ar;
    return lua_getstack(m_pState, 0, &ar) != 0;
}

void bV_ScriptTurn::Give(bool bScripts)
{
    if (bScripts == m_bScripts)
        return;
    m_bScripts = bScripts;
    if (!bScripts)
        StopCollector();
    else if (!m_bRunning && !m_bHeldByScript && (!m_bRestartArmed || lua_gethook(m_pState) != Hook))
        SetHook(true);
}

// A script's own debug hook is left alone: the collector then waits for Collect.
void bV_ScriptTurn::SetHook(bool bCount)
{
    const lua_Hook pCurrent = lua_gethook(m_pState);
    if (pCurrent && pCurrent != Hook)
        return;
    const int iMask = (m_pLineHook ? LUA_MASKLINE : 0) | (bCount ? LUA_MASKCOUNT : 0);
    if (iMask == 0)
        lua_sethook(m_pState, nullptr, 0, 0);
    else
        lua_sethook(m_pState, Hook, iMask, bCount ? kInstructionsBeforeRestart : 0);
    m_bRestartArmed = bCount;
}

// Lua runs no hook while a finalizer runs: a count event comes from plain script code.
void bV_ScriptTurn::Hook(lua_State* L, lua_Debug* pAr)
{
    bV_ScriptTurn* pTurn = Of(L);
    if (!pTurn)
        return;
    if (pAr->event == LUA_HOOKCOUNT)
    {
        if (pTurn->m_bScripts)
            pTurn->CatchUp();
    }
    else if (pAr->event == LUA_HOOKLINE && pTurn->m_pLineHook)
    {
        pTurn->m_pLineHook(L, pAr);
    }
}

void bV_ScriptTurn::WatchLines(LineHook pHook)
{
    m_pLineHook = pHook;
    SetHook(m_bRestartArmed);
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
    if (m_bHeldByScript || IsScriptBelow())
        return false;
    if (m_lDebt + StoodStill() <= 0)
        return false;
    lua_pushlightuserdata(m_pState, this);
    lua_pushcclosure(m_pState, StepCollector, 1);
    return true;
}

// Called protected. The step is in proportion to what was allocated since the last
// one, as Lua's own steps are, and stops early at the end of a cycle.
int bV_ScriptTurn::StepCollector(lua_State* L)
{
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(1)));
    const long lDebt = pTurn->m_lDebt + pTurn->StoodStill();
    pTurn->m_lDebt = 0;
    if (lDebt > 0)
        lua_gc(L, LUA_GCSTEP, static_cast<int>(std::min<long>((lDebt + 1023) / 1024, INT_MAX)));
    // What is allocated from here on is owed anew.
    pTurn->m_lStoppedAt = AllocatedBytes(L);
    return 0;
}

long bV_ScriptTurn::StoodStill() const
{
    return m_bRunning ? 0 : std::max(0L, AllocatedBytes(m_pState) - m_lStoppedAt);
}

void bV_ScriptTurn::KeepScriptCollectorWishes()
{
    lua_pushliteral(m_pState, "collectgarbage");
    lua_pushliteral(m_pState, "collectgarbage");
    lua_rawget(m_pState, LUA_GLOBALSINDEX);
    lua_pushlightuserdata(m_pState, this);
    lua_pushcclosure(m_pState, CollectGarbage, 2);
    lua_rawset(m_pState, LUA_GLOBALSINDEX);
}

// Lua's own collectgarbage (upvalue 1) does the work. After a stop the collector stays
// still until the script restarts it; a restart, a full collection or a step leave it
// running, as in Lua.
int bV_ScriptTurn::CollectGarbage(lua_State* L)
{
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(2)));
    const CollectorOption eOption = ReadCollectorOption(L);
    const int iArgs = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, iArgs, LUA_MULTRET);
    switch (eOption)
    {
    case CollectorOption::Stop:
        pTurn->m_bHeldByScript = true;
        pTurn->StopCollector();
        break;
    case CollectorOption::Collect:
        pTurn->m_lDebt = 0;
        [[fallthrough]];
    case CollectorOption::Restart:
    case CollectorOption::Step:
        pTurn->m_bHeldByScript = false;
        pTurn->m_bRunning = true;
        break;
    case CollectorOption::Other:
        break;
    }
    return lua_gettop(L);
}

bV_ScriptTurn::NativeCall::NativeCall(bV_ScriptTurn& turn)
    : m_turn(turn), m_bWasScripts(turn.m_bScripts)
{
    m_turn.Give(false);
}

bV_ScriptTurn::NativeCall::~NativeCall()
{
    m_turn.Give(m_bWasScripts);
}
