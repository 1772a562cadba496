#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaScript.h"
#include "core/script/bV_ScriptErrorReport.h"

#include <lua.hpp>

#include <memory>
#include <set>
#include <utility>

namespace
{
bV_ScriptHub* g_pScriptHub = nullptr;

std::set<lua_State*>& OpenStates()
{
    static std::set<lua_State*> s_open;
    return s_open;
}

const bV_LuaScript* AsLuaScript(const bV_DataScriptFunction& fn)
{
    return dynamic_cast<const bV_LuaScript*>(fn.GetCallable().get());
}

// As many tables as script code reads for a global, the globals table and 99 tables
// on __index, before Lua gives up with "loop in gettable".
constexpr int kMaxTablesRead = 100;

// Pushes the global as script code finds it where __index on the globals table (and on
// the tables it leads to) is a table: a script that keeps its globals in a shadow table
// behind a proxy. Each step is raw; a function on __index is content code and is not
// called, so a name only such a function knows reads as nil, and so does a name that
// script code would fail to read for the length of the way.
void PushGlobalAsScriptsSeeIt(lua_State* L, const std::string& sName)
{
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (int i = 1;; ++i)
    {
        lua_pushlstring(L, sName.data(), sName.size());
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1) || i == kMaxTablesRead || !lua_getmetatable(L, -2))
            break;
        lua_pushliteral(L, "__index");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 2);
            break;
        }
        // table, nil, metatable, index table: the index table takes the table's place.
        lua_replace(L, -4);
        lua_pop(L, 2);
    }
    lua_remove(L, -2);
}
}

bV_ScriptHub::bV_ScriptHub()
    : m_pState(luaL_newstate()), m_turn(m_pState)
{
    LogUnprotectedScriptErrors(m_pState);
    luaL_openlibs(m_pState);
    m_turn.Hooks().Serve();
    lua_pushstring(m_pState, kScriptErrorReporterName);
    lua_pushcfunction(m_pState, ReportScriptError);
    lua_rawset(m_pState, LUA_GLOBALSINDEX);
    OpenStates().insert(m_pState);
}

bV_ScriptHub::~bV_ScriptHub()
{
    m_vPending.clear();
    OpenStates().erase(m_pState);
    lua_close(m_pState);
    if (g_pScriptHub == this)
        g_pScriptHub = nullptr;
}

bV_ScriptHub* bV_ScriptHub::Get()
{
    return g_pScriptHub;
}

void bV_ScriptHub::Set(bV_ScriptHub* pHub)
{
    g_pScriptHub = pHub;
}

bool bV_ScriptHub::IsOpenState(lua_State* pState)
{
    return OpenStates().count(pState) != 0;
}

// The engine's own writes of globals are raw and its reads follow only tables: a
// metatable on the globals table is content, and its hooks would run (and could delete
// or raise) inside engine code that holds objects, often with no protected call around
// it.
void bV_ScriptHub::SetGlobal(const bV_Data& value, const std::string& sName)
{
    lua_pushlstring(m_pState, sName.data(), sName.size());
    PushData(&value, m_pState);
    lua_rawset(m_pState, LUA_GLOBALSINDEX);
}

void bV_ScriptHub::SetGlobalIfNil(const bV_Data& value, const std::string& sName)
{
    PushGlobalAsScriptsSeeIt(m_pState, sName);
    const bool bNil = lua_isnil(m_pState, -1);
    lua_pop(m_pState, 1);
    if (bNil)
        SetGlobal(value, sName);
}

bV_Data* bV_ScriptHub::GetGlobal(const std::string& sName, bool* pCut)
{
    PushGlobalAsScriptsSeeIt(m_pState, sName);
    bool bCut = false;
    bV_Data* pValue = ToData(m_pState, bCut);
    if (pCut)
        *pCut = bCut;
    return pValue;
}

bV_DataScriptFunction bV_ScriptHub::CompileFunction(const std::string& sCode)
{
    return bV_DataScriptFunction(std::make_shared<bV_LuaScript>(sCode, m_pState));
}

bool bV_ScriptHub::PushCall(const bV_DataScriptFunction& fn)
{
    const bV_LuaScript* pScript = AsLuaScript(fn);
    if (fn.IsEmpty() || !pScript || pScript->GetState() != m_pState)
        return false;
    lua_State* L = m_pState;
    // A script that replaced the reporter with something uncallable turns every failure
    // into an error in error handling: still caught, still logged.
    PushGlobalAsScriptsSeeIt(L, kScriptErrorReporterName);
    pScript->Push(L);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 2);
    return false;
}

bool bV_ScriptHub::RunCall(int iTop, int iArgs)
{
    lua_State* L = m_pState;
    const bool bOk = m_turn.ProtectedCall(iArgs, 0, iTop + 1) == 0;
    if (!bOk)
    {
        const char* sError = lua_tostring(L, -1);
        Log("Error: you try to execute code - lua error: %s", sError ? sError : "");
    }
    lua_settop(L, iTop);
    return bOk;
}

bool bV_ScriptHub::Execute(const bV_DataScriptFunction& fn, const bV_DataArray* pArgs)
{
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    if (!PushCall(fn))
        return false;
    const int iArgs = pArgs ? static_cast<int>(pArgs->Count()) : 0;
    if (!lua_checkstack(L, iArgs))
    {
        Log("Error: you try to execute code - lua error: %s", "too many arguments");
        lua_settop(L, iTop);
        return false;
    }
    if (pArgs)
    {
        for (const auto& pItem : *pArgs)
            PushData(pItem.get(), L);
    }
    return RunCall(iTop, iArgs);
}

// The same as Execute with the one argument {sender = sSender}, built in Lua directly:
// every object event and deferred call comes this way.
bool bV_ScriptHub::CallFunction(const bV_DataScriptFunction& fn, const std::string& sSender, bool bDeferred)
{
    if (fn.IsEmpty())
        return false;
    if (bDeferred)
    {
        m_vPending.push_back({fn, sSender});
        return true;
    }
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    if (!PushCall(fn))
        return false;
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "sender");
    lua_pushlstring(L, sSender.data(), sSender.size());
    lua_rawset(L, -3);
    return RunCall(iTop, 1);
}

void bV_ScriptHub::FlushDeferredCalls()
{
    ++m_uFlushCount;
    Collect();
    if (m_vPending.empty())
        return;
    std::vector<PendingCall> vCalls;
    vCalls.swap(m_vPending);
    for (const PendingCall& call : vCalls)
        CallFunction(call.fn, call.sender, false);
}

// Makes the checks of its collector that Lua would have made at engine code's
// allocations while it held the collector (see bV_ScriptTurn::StepIfDue), protected and
// reported as a script call: the finalizers that come due run here. As
// in Lua, a finalizer's error ends the step, and the collector then waits until the
// heap has doubled. The call is the engine's: content's hooks do not see it.
void bV_ScriptHub::Collect()
{
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    PushGlobalAsScriptsSeeIt(L, kScriptErrorReporterName);
    if (m_turn.PushCollect())
    {
        const bV_ScriptHooks::Aside aside(m_turn.Hooks());
        RunCall(iTop, 0);
    }
    lua_settop(L, iTop);
}

std::string bV_ScriptHub::GetCallStack()
{
    return DescribeCallStack(m_pState);
}
