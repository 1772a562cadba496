#include "core/script/bV_ScriptTurn.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>

namespace
{
// Instructions between two count events of the turn in a thread.
constexpr int kInstructionsPerCount = 1000;
// What a thread allocates before a count event steps the collector: Lua's own step size.
constexpr long kStepBytes = 1024;

// The registry key of the content hooks: a table with weak keys, thread to
// {function, mask, count, instructions left before its next count event}.
char g_cContentHooksKey = 0;

enum ContentHookField
{
    Hook_Function = 1,
    Hook_Mask = 2,
    Hook_Count = 3,
    Hook_Left = 4,
};

long AllocatedBytes(lua_State* L)
{
    return static_cast<long>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// The thread a debug function is asked about: its first argument when that is a thread
// (iArg then 1), else the caller's.
lua_State* TargetThread(lua_State* L, int& iArg)
{
    if (lua_isthread(L, 1))
    {
        iArg = 1;
        return lua_tothread(L, 1);
    }
    iArg = 0;
    return L;
}

void PushContentHooks(lua_State* L)
{
    lua_pushlightuserdata(L, &g_cContentHooksKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &g_cContentHooksKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the thread iArg names (1) or the running one (0).
void PushThread(lua_State* L, int iArg)
{
    if (iArg)
        lua_pushvalue(L, iArg);
    else
        lua_pushthread(L);
}

// As Lua's debug library reads and writes masks.
int MakeMask(const char* sMask, int iCount)
{
    int iMask = 0;
    for (const char* p = sMask; *p; ++p)
    {
        if (*p == 'c')
            iMask |= LUA_MASKCALL;
        else if (*p == 'r')
            iMask |= LUA_MASKRET;
        else if (*p == 'l')
            iMask |= LUA_MASKLINE;
    }
    return iCount > 0 ? iMask | LUA_MASKCOUNT : iMask;
}

void PushMaskText(lua_State* L, int iMask)
{
    char sMask[4];
    int n = 0;
    if (iMask & LUA_MASKCALL)
        sMask[n++] = 'c';
    if (iMask & LUA_MASKRET)
        sMask[n++] = 'r';
    if (iMask & LUA_MASKLINE)
        sMask[n++] = 'l';
    lua_pushlstring(L, sMask, n);
}

int RawField(lua_State* L, int iTable, int iField)
{
    lua_rawgeti(L, iTable, iField);
    const int iValue = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return iValue;
}

// Whether a content hook asked for the event; a count event only once its own count of
// instructions has run (the thread's count events may come more often, for the turn).
bool ContentWants(lua_State* L, int iHook, const lua_Debug* pAr)
{
    const int iMask = RawField(L, iHook, Hook_Mask);
    switch (pAr->event)
    {
    case LUA_HOOKCALL:
        return (iMask & LUA_MASKCALL) != 0;
    case LUA_HOOKRET:
    case LUA_HOOKTAILRET:
        return (iMask & LUA_MASKRET) != 0;
    case LUA_HOOKLINE:
        return (iMask & LUA_MASKLINE) != 0;
    case LUA_HOOKCOUNT:
    {
        if (!(iMask & LUA_MASKCOUNT))
            return false;
        int iLeft = RawField(L, iHook, Hook_Left) - lua_gethookcount(L);
        const bool bDue = iLeft <= 0;
        if (bDue)
            iLeft += RawField(L, iHook, Hook_Count);
        lua_pushinteger(L, iLeft);
        lua_rawseti(L, iHook, Hook_Left);
        return bDue;
    }
    default:
        return false;
    }
}
}

bV_ScriptTurn::bV_ScriptTurn(lua_State* pState)
    : m_pState(pState)
{
    lua_setallocf(pState, Allocate, this);
    lua_gc(pState, LUA_GCSTOP, 0);
    m_iPause = lua_gc(pState, LUA_GCSETPAUSE, m_iPause);
    lua_gc(pState, LUA_GCSETPAUSE, m_iPause);
    m_lSteppedAt = AllocatedBytes(pState);
    Arm(pState, 0, 0);
}

// Lua's own allocator; the state's threads find their turn as its block.
void* bV_ScriptTurn::Allocate(void*, void* pBlock, size_t, size_t nNew)
{
    if (nNew == 0)
    {
        std::free(pBlock);
        return nullptr;
    }
    return std::realloc(pBlock, nNew);
}

bV_ScriptTurn* bV_ScriptTurn::Of(lua_State* pState)
{
    void* pTurn = nullptr;
    return lua_getallocf(pState, &pTurn) == Allocate ? static_cast<bV_ScriptTurn*>(pTurn) : nullptr;
}

int bV_ScriptTurn::ProtectedCall(int iArgs, int iResults, int iHandler)
{
    const bool bWasScripts = m_bScripts;
    m_bScripts = true;
    const int iStatus = lua_pcall(m_pState, iArgs, iResults, iHandler);
    m_bScripts = bWasScripts;
    return iStatus;
}

// After a cycle the next one waits, as in Lua, until the heap has grown by the pause
// (a script's new pause counts at once).
long bV_ScriptTurn::Debt(long lInUse) const
{
    return lInUse - std::max(m_lSteppedAt, m_lCycleEndedAt / 100 * m_iPause);
}

// The turn's count hook is on every thread, and Lua runs no hook in the thread of a
// running finalizer: a count event comes from script code, or from a thread that a
// finalizer resumed.
void bV_ScriptTurn::OnCount(lua_State* L)
{
    if (m_pLineHook && !(lua_gethookmask(L) & LUA_MASKLINE))
        lua_sethook(L, Hook, lua_gethookmask(L) | LUA_MASKLINE, lua_gethookcount(L));
    if (!m_bScripts || m_bHeldByScript)
        return;
    const long lInUse = AllocatedBytes(L);
    if (!m_vSteps.empty() && !HasFinalizerDoubledTheHeap(lInUse))
        return;
    const long lDebt = Debt(lInUse);
    if (lDebt >= kStepBytes)
        Step(L, static_cast<int>(std::min<long>(lDebt / 1024, INT_MAX)));
}

// Lua lets the collector run again inside a finalizer once the heap has doubled since
// the finalizer began (it runs no hook in the finalizer's own thread, but the finalizer
// may resume a coroutine). The finalizer running is the function right above the
// innermost step in its thread; it is told apart from the one before by its function
// (finalizers that share one function count from the first of them in the step).
bool bV_ScriptTurn::HasFinalizerDoubledTheHeap(long lInUse)
{
    StepUnderWay& step = m_vSteps.back();
    lua_State* L = step.pThread;
    lua_Debug ar;
    int iLevels = 0;
    while (lua_getstack(L, iLevels, &ar) != 0)
        ++iLevels;
    const void* pFinalized = nullptr;
    if (iLevels > step.iLevels && lua_getstack(L, iLevels - step.iLevels - 1, &ar) != 0 && lua_checkstack(L, 1) &&
        lua_getinfo(L, "f", &ar) != 0)
    {
        pFinalized = lua_topointer(L, -1);
        lua_pop(L, 1);
    }
    if (pFinalized != step.pFinalized)
    {
        step.pFinalized = pFinalized;
        step.lFinalizerFrom = lInUse;
    }
    return lInUse >= 2 * step.lFinalizerFrom;
}

bool bV_ScriptTurn::Step(lua_State* L, int iKilobytes)
{
    m_vSteps.push_back({L, 0, nullptr, AllocatedBytes(L)});
    lua_pushcfunction(L, RunStep);
    lua_pushinteger(L, iKilobytes);
    const int iStatus = lua_pcall(L, 1, 1, 0);
    m_vSteps.pop_back();
    // A step or a finalizer's end sets the collector's threshold again: Lua is kept from
    // stepping on its own.
    lua_gc(L, LUA_GCSTOP, 0);
    m_bOwed = iStatus != 0;
    const bool bCycleEnded = iStatus == 0 && lua_toboolean(L, -1);
    m_lSteppedAt = AllocatedBytes(L);
    m_lCycleEndedAt = bCycleEnded ? m_lSteppedAt : 0;
    if (iStatus != 0)
        lua_error(L);
    lua_pop(L, 1);
    return bCycleEnded;
}

int bV_ScriptTurn::RunStep(lua_State* L)
{
    bV_ScriptTurn* pTurn = Of(L);
    if (pTurn && !pTurn->m_vSteps.empty())
    {
        lua_Debug ar;
        int& iLevels = pTurn->m_vSteps.back().iLevels;
        while (lua_getstack(L, iLevels, &ar) != 0)
            ++iLevels;
    }
    const int iKilobytes = static_cast<int>(lua_tointeger(L, 1));
    if (iKilobytes < 0)
    {
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_pushboolean(L, 1);
    }
    else
    {
        lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, iKilobytes));
    }
    return 1;
}

bool bV_ScriptTurn::PushCollect()
{
    lua_Debug ar;
    if (m_bHeldByScript || lua_getstack(m_pState, 0, &ar) != 0)
        return false;
    if (!m_bOwed && Debt(AllocatedBytes(m_pState)) <= 0)
        return false;
    lua_pushlightuserdata(m_pState, this);
    lua_pushcclosure(m_pState, StepCollector, 1);
    return true;
}

// Called protected. A cycle that a finalizer's error cut short is finished, so that the
// finalizers due all run; else the step pays for what was allocated since the last.
int bV_ScriptTurn::StepCollector(lua_State* L)
{
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(1)));
    const long lDebt = pTurn->Debt(AllocatedBytes(L));
    pTurn->Step(L, pTurn->m_bOwed ? INT_MAX : static_cast<int>(std::min<long>((lDebt + 1023) / 1024, INT_MAX)));
    return 0;
}

// Every thread has the turn's hook, for count events and, once lines are watched, line
// events, with what content asked for added.
void bV_ScriptTurn::Arm(lua_State* L, int iContentMask, int iContentCount)
{
    const int iMask = LUA_MASKCOUNT | (m_pLineHook ? LUA_MASKLINE : 0) | iContentMask;
    const int iCount = iContentCount > 0 ? std::min(iContentCount, kInstructionsPerCount) : kInstructionsPerCount;
    lua_sethook(L, Hook, iMask, iCount);
}

void bV_ScriptTurn::Hook(lua_State* L, lua_Debug* pAr)
{
    bV_ScriptTurn* pTurn = Of(L);
    if (!pTurn)
        return;
    if (pAr->event == LUA_HOOKCOUNT)
        pTurn->OnCount(L);
    else if (pAr->event == LUA_HOOKLINE && pTurn->m_pLineHook)
        pTurn->m_pLineHook(L, pAr);
    if (pTurn->m_bContentHooks)
        pTurn->CallContentHook(L, pAr);
}

// As Lua's debug library calls a hook: with the event's name and the line.
void bV_ScriptTurn::CallContentHook(lua_State* L, lua_Debug* pAr)
{
    static const char* const s_events[] = {"call", "return", "line", "count", "tail return"};
    const int iTop = lua_gettop(L);
    PushContentHooks(L);
    lua_pushthread(L);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1) || !ContentWants(L, lua_gettop(L), pAr))
    {
        lua_settop(L, iTop);
        return;
    }
    lua_rawgeti(L, -1, Hook_Function);
    lua_pushstring(L, s_events[pAr->event]);
    if (pAr->currentline >= 0)
        lua_pushinteger(L, pAr->currentline);
    else
        lua_pushnil(L);
    lua_call(L, 2, 0);
    lua_settop(L, iTop);
}

void bV_ScriptTurn::WatchLines(lua_State* pThread, LineHook pHook)
{
    m_pLineHook = pHook;
    for (lua_State* L : {pThread, m_pState})
    {
        const int iCount = lua_gethookcount(L);
        lua_sethook(L, Hook, lua_gethookmask(L) | LUA_MASKLINE | LUA_MASKCOUNT,
                    iCount > 0 ? iCount : kInstructionsPerCount);
    }
}

void bV_ScriptTurn::ServeScriptLibraries()
{
    lua_State* L = m_pState;
    lua_pushliteral(L, "collectgarbage");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, CollectGarbage, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushliteral(L, "debug");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
    {
        lua_pushliteral(L, "sethook");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, SetHookForScript, 1);
        lua_rawset(L, -3);
        lua_pushliteral(L, "gethook");
        lua_pushcfunction(L, GetHookForScript);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Lua's collectgarbage, with the turn doing the collector's work: a stop holds it
// until a restart, a collection or a step.
int bV_ScriptTurn::CollectGarbage(lua_State* L)
{
    static const char* const s_options[] = {"stop",  "restart",  "collect",    "count",
                                            "step", "setpause", "setstepmul", nullptr};
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int iOption = luaL_checkoption(L, 1, "collect", s_options);
    const int iValue = luaL_optint(L, 2, 0);
    switch (iOption)
    {
    case 0:
    case 1:
        pTurn->m_bHeldByScript = iOption == 0;
        lua_pushnumber(L, 0);
        return 1;
    case 2:
        pTurn->m_bHeldByScript = false;
        pTurn->Step(L, -1);
        lua_pushnumber(L, 0);
        return 1;
    case 4:
        pTurn->m_bHeldByScript = false;
        lua_pushboolean(L, pTurn->Step(L, iValue));
        return 1;
    case 3:
        lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
        return 1;
    case 5:
        lua_pushnumber(L, lua_gc(L, LUA_GCSETPAUSE, iValue));
        pTurn->m_iPause = iValue;
        return 1;
    default:
        lua_pushnumber(L, lua_gc(L, LUA_GCSETSTEPMUL, iValue));
        return 1;
    }
}

// As Lua's debug.sethook: ([thread,] function, mask [, count]), or nothing to remove it.
int bV_ScriptTurn::SetHookForScript(lua_State* L)
{
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(1)));
    int iArg = 0;
    lua_State* pThread = TargetThread(L, iArg);
    int iMask = 0;
    int iCount = 0;
    const bool bSet = !lua_isnoneornil(L, iArg + 1);
    if (bSet)
    {
        const char* sMask = luaL_checkstring(L, iArg + 2);
        luaL_checktype(L, iArg + 1, LUA_TFUNCTION);
        iCount = luaL_optint(L, iArg + 3, 0);
        iMask = MakeMask(sMask, iCount);
    }
    PushContentHooks(L);
    PushThread(L, iArg);
    if (bSet)
    {
        lua_createtable(L, 4, 0);
        lua_pushvalue(L, iArg + 1);
        lua_rawseti(L, -2, Hook_Function);
        lua_pushinteger(L, iMask);
        lua_rawseti(L, -2, Hook_Mask);
        lua_pushinteger(L, iCount);
        lua_rawseti(L, -2, Hook_Count);
        lua_pushinteger(L, iCount);
        lua_rawseti(L, -2, Hook_Left);
        pTurn->m_bContentHooks = true;
    }
    else
    {
        lua_pushnil(L);
    }
    lua_rawset(L, -3);
    pTurn->Arm(pThread, iMask, iCount);
    return 0;
}

// As Lua's debug.gethook: the function, mask and count content set, nothing of the turn's.
int bV_ScriptTurn::GetHookForScript(lua_State* L)
{
    int iArg = 0;
    TargetThread(L, iArg);
    PushContentHooks(L);
    PushThread(L, iArg);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pushnil(L);
        lua_pushliteral(L, "");
        lua_pushinteger(L, 0);
        return 3;
    }
    const int iHook = lua_gettop(L);
    lua_rawgeti(L, iHook, Hook_Function);
    PushMaskText(L, RawField(L, iHook, Hook_Mask));
    lua_pushinteger(L, RawField(L, iHook, Hook_Count));
    return 3;
}

// Inside a finalizer Lua has let the collector run again until the heap doubles:
// engine code holds it still.
bV_ScriptTurn::NativeCall::NativeCall(bV_ScriptTurn& turn)
    : m_turn(turn), m_bWasScripts(turn.m_bScripts)
{
    m_turn.m_bScripts = false;
    if (!m_turn.m_vSteps.empty())
        lua_gc(m_turn.m_pState, LUA_GCSTOP, 0);
}
