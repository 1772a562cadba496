#include "core/script/bV_ScriptHooks.h"

#include "core/script/bV_LuaPrivate.h"
#include "core/script/bV_ScriptTurn.h"

#include <lua.hpp>

namespace
{
// The registry keys of two tables, read and written raw:
// - the functions content set as hooks, by thread (a light userdata), as Lua's debug
//   library keeps them: never emptied, so a thread made where a dead one was finds its
//   function, as in Lua;
// - with weak keys, every thread of the state, with the hook content set for it (a
//   count times 16 plus a mask), kept while the reporter watches lines.
char g_cFunctionsKey = 0;
char g_cThreadsKey = 0;

constexpr int kMaskBits = 16;

void PushTable(lua_State* L, char* pKey)
{
    lua_pushlightuserdata(L, pKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void MakeTable(lua_State* L, char* pKey, const char* sMode)
{
    lua_pushlightuserdata(L, pKey);
    lua_newtable(L);
    if (sMode)
    {
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "__mode");
        lua_pushstring(L, sMode);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
    }
    lua_rawset(L, LUA_REGISTRYINDEX);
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

// The stack index of the value of the thread iArg names (1), or of the running one
// (0), which is pushed.
int ThreadValue(lua_State* L, int iArg)
{
    if (iArg)
        return iArg;
    lua_pushthread(L);
    return lua_gettop(L);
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

// Pushes a function of one of the standard libraries; false (nothing pushed) when it is
// not there.
bool PushLibraryFunction(lua_State* L, const char* sLibrary, const char* sName)
{
    lua_pushstring(L, sLibrary);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, sName);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_isfunction(L, -1))
            return true;
    }
    lua_pop(L, 1);
    return false;
}

bV_ScriptHooks* HooksOf(lua_State* L)
{
    return static_cast<bV_ScriptHooks*>(lua_touserdata(L, lua_upvalueindex(1)));
}
} // namespace

bV_ScriptHooks::bV_ScriptHooks(lua_State* pState, bool bKnowsCount)
    : m_pState(pState), m_bKnowsCount(bKnowsCount)
{
}

void bV_ScriptHooks::Serve()
{
    lua_State* L = m_pState;
    MakeTable(L, &g_cFunctionsKey, nullptr);
    MakeTable(L, &g_cThreadsKey, "k");
    lua_pushthread(L);
    Adopt(L, lua_gettop(L));
    lua_pop(L, 1);
    ServeFunction(L, "debug", "sethook", SetHookForScript);
    ServeFunction(L, "debug", "gethook", GetHookForScript);
    ServeFunction(L, "coroutine", "create", CreateCoroutine);
    // Lua's wrap makes a function over its own resume, which the served wrap uses as it
    // is: a script sees the same answers and errors.
    if (PushLibraryFunction(L, "coroutine", "wrap"))
    {
        luaL_loadstring(L, "");
        lua_call(L, 1, 1);
        m_pResumeWrapped = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    if (m_pResumeWrapped)
        ServeFunction(L, "coroutine", "wrap", WrapCoroutine);
}

void bV_ScriptHooks::ServeFunction(lua_State* L, const char* sLibrary, const char* sName, lua_CFunction pFunction)
{
    lua_pushstring(L, sLibrary);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, sName);
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, pFunction, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

bV_ScriptHooks::ContentHook bV_ScriptHooks::ContentHookOf(lua_State* L, int iThread, lua_State* pThread)
{
    if (m_pLineHook)
    {
        PushTable(L, &g_cThreadsKey);
        lua_pushvalue(L, iThread);
        lua_rawget(L, -2);
        const bool bKnown = lua_isnumber(L, -1) != 0;
        const long lHook = static_cast<long>(lua_tonumber(L, -1));
        lua_pop(L, 2);
        if (bKnown)
            return {static_cast<int>(lHook % kMaskBits), static_cast<int>(lHook / kMaskBits)};
    }
    return {lua_gethookmask(pThread), lua_gethookcount(pThread)};
}

void bV_ScriptHooks::NoteContentHook(lua_State* L, int iThread, const ContentHook& hook)
{
    PushTable(L, &g_cThreadsKey);
    lua_pushvalue(L, iThread);
    lua_pushnumber(L, static_cast<lua_Number>(hook.iCount) * kMaskBits + hook.iMask);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Lua's sethook starts the thread's count afresh, and so does this.
void bV_ScriptHooks::SetContentHook(lua_State* L, int iThread, lua_State* pThread, const ContentHook& hook)
{
    if (pThread == m_pState)
        ++m_uMainHooksSet;
    if (m_pLineHook)
    {
        NoteContentHook(L, iThread, hook);
        lua_sethook(pThread, Hook, hook.iMask | LUA_MASKLINE, hook.iCount);
    }
    else
    {
        lua_sethook(pThread, hook.iMask ? Hook : nullptr, hook.iMask, hook.iCount);
    }
}

// A new thread has copied its maker's hook, and so what content set there; made while
// the maker's hooks were set aside, it has none of content's, and gets the reporter's
// line events once it watches lines.
void bV_ScriptHooks::Adopt(lua_State* L, int iThread)
{
    ContentHook hook = {0, 0};
    if (m_pLineHook && lua_gethook(L) == Hook)
    {
        lua_pushthread(L);
        hook = ContentHookOf(L, lua_gettop(L), L);
        lua_pop(L, 1);
    }
    NoteContentHook(L, iThread, hook);
    lua_State* pThread = lua_tothread(L, iThread);
    if (m_pLineHook && lua_gethook(pThread) != Hook)
        lua_sethook(pThread, Hook, hook.iMask | LUA_MASKLINE, hook.iCount);
}

// The main thread's hooks are set aside unless content set them since the innermost
// scope began; a scope nested in another with nothing set between them holds what the
// outer one set aside.
bV_ScriptHooks::Aside* bV_ScriptHooks::HoldingAside() const
{
    Aside* pAside = m_pAside;
    if (!pAside || pAside->m_uMainHooksSet != m_uMainHooksSet)
        return nullptr;
    while (pAside->m_pOuter && pAside->m_pOuter->m_uMainHooksSet == pAside->m_uMainHooksSet)
        pAside = pAside->m_pOuter;
    return pAside;
}

// The thread keeps the hook content set and its count of instructions left, and gets
// the reporter's line events beside them. The main thread's hooks, while set aside, are
// read where they are kept, and given back with the line events (see ~Aside).
void bV_ScriptHooks::Watch(lua_State* L, int iThread)
{
    lua_State* pThread = lua_tothread(L, iThread);
    const Aside* pAside = pThread == m_pState ? HoldingAside() : nullptr;
    if (pAside)
    {
        NoteContentHook(L, iThread, {pAside->m_iMask, pAside->m_iCount});
        return;
    }
    const ContentHook hook = {lua_gethookmask(pThread), lua_gethookcount(pThread)};
    NoteContentHook(L, iThread, hook);
    const int iLeft = m_bKnowsCount ? bV_LuaPrivate::InstructionsLeft(pThread) : 0;
    lua_sethook(pThread, Hook, hook.iMask | LUA_MASKLINE, hook.iCount);
    if (m_bKnowsCount)
        bV_LuaPrivate::InstructionsLeft(pThread) = iLeft;
}

void bV_ScriptHooks::WatchLines(lua_State* L, LineHook pHook)
{
    if (m_pLineHook)
    {
        m_pLineHook = pHook;
        return;
    }
    if (!lua_checkstack(L, 8))
        return;
    PushTable(L, &g_cThreadsKey);
    const int iThreads = lua_gettop(L);
    for (lua_pushnil(L); lua_next(L, iThreads) != 0;)
    {
        lua_pop(L, 1);
        Watch(L, lua_gettop(L));
    }
    lua_pop(L, 1);
    m_pLineHook = pHook;
}

void bV_ScriptHooks::Hook(lua_State* L, lua_Debug* pAr)
{
    bV_ScriptTurn* pTurn = bV_ScriptTurn::Of(L);
    if (!pTurn)
        return;
    bV_ScriptHooks& hooks = pTurn->Hooks();
    if (pAr->event == LUA_HOOKLINE && hooks.m_pLineHook)
    {
        hooks.m_pLineHook(L, pAr);
        lua_pushthread(L);
        const ContentHook hook = hooks.ContentHookOf(L, lua_gettop(L), L);
        lua_pop(L, 1);
        if (!(hook.iMask & LUA_MASKLINE))
            return;
    }
    CallContentHook(L, pAr);
}

// As Lua's debug library calls a hook: the thread's function, with the event's name and
// the line.
void bV_ScriptHooks::CallContentHook(lua_State* L, lua_Debug* pAr)
{
    static const char* const s_events[] = {"call", "return", "line", "count", "tail return"};
    PushTable(L, &g_cFunctionsKey);
    lua_pushlightuserdata(L, L);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, s_events[pAr->event]);
    if (pAr->currentline >= 0)
        lua_pushinteger(L, pAr->currentline);
    else
        lua_pushnil(L);
    lua_call(L, 2, 0);
}

// As Lua's debug.sethook: ([thread,] function, mask [, count]), or nothing to remove it.
int bV_ScriptHooks::SetHookForScript(lua_State* L)
{
    int iArg = 0;
    lua_State* pThread = TargetThread(L, iArg);
    ContentHook hook = {0, 0};
    if (lua_isnoneornil(L, iArg + 1))
    {
        lua_settop(L, iArg + 1);
    }
    else
    {
        const char* sMask = luaL_checkstring(L, iArg + 2);
        luaL_checktype(L, iArg + 1, LUA_TFUNCTION);
        hook.iCount = luaL_optint(L, iArg + 3, 0);
        hook.iMask = MakeMask(sMask, hook.iCount);
    }
    PushTable(L, &g_cFunctionsKey);
    lua_pushlightuserdata(L, pThread);
    lua_pushvalue(L, iArg + 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    HooksOf(L)->SetContentHook(L, ThreadValue(L, iArg), pThread, hook);
    return 0;
}

// As Lua's debug.gethook: the function, mask and count content set.
int bV_ScriptHooks::GetHookForScript(lua_State* L)
{
    int iArg = 0;
    lua_State* pThread = TargetThread(L, iArg);
    const ContentHook hook = HooksOf(L)->ContentHookOf(L, ThreadValue(L, iArg), pThread);
    PushTable(L, &g_cFunctionsKey);
    lua_pushlightuserdata(L, pThread);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    PushMaskText(L, hook.iMask);
    lua_pushinteger(L, hook.iCount);
    return 3;
}

// As Lua's coroutine.create, noting the new thread.
int bV_ScriptHooks::CreateCoroutine(lua_State* L)
{
    lua_State* pThread = lua_newthread(L);
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, 1);
    lua_xmove(L, pThread, 1);
    HooksOf(L)->Adopt(L, lua_gettop(L));
    return 1;
}

// As Lua's coroutine.wrap, noting the new thread.
int bV_ScriptHooks::WrapCoroutine(lua_State* L)
{
    CreateCoroutine(L);
    lua_pushcclosure(L, HooksOf(L)->m_pResumeWrapped, 1);
    return 1;
}

bV_ScriptHooks::Aside::Aside(bV_ScriptHooks& hooks)
    : m_hooks(hooks), m_pOuter(hooks.m_pAside), m_uMainHooksSet(hooks.m_uMainHooksSet), m_pHook(lua_gethook(hooks.m_pState)), m_iMask(lua_gethookmask(hooks.m_pState)),
      m_iCount(lua_gethookcount(hooks.m_pState)),
      m_iLeft(hooks.m_bKnowsCount ? bV_LuaPrivate::InstructionsLeft(hooks.m_pState) : 0)
{
    lua_sethook(m_hooks.m_pState, nullptr, 0, 0);
    m_hooks.m_pAside = this;
}

// A scope nested in another with nothing set between them gives back the set-aside
// hooks it found; the one that holds content's gives them back with the reporter's line
// events once it watches lines.
bV_ScriptHooks::Aside::~Aside()
{
    m_hooks.m_pAside = m_pOuter;
    if (m_hooks.m_uMainHooksSet != m_uMainHooksSet)
        return;
    const bool bHolding = !m_pOuter || m_pOuter->m_uMainHooksSet != m_uMainHooksSet;
    if (bHolding && m_hooks.m_pLineHook)
        lua_sethook(m_hooks.m_pState, bV_ScriptHooks::Hook, m_iMask | LUA_MASKLINE, m_iCount);
    else
        lua_sethook(m_hooks.m_pState, m_pHook, m_iMask, m_iCount);
    if (m_hooks.m_bKnowsCount)
        bV_LuaPrivate::InstructionsLeft(m_hooks.m_pState) = m_iLeft;
}
