#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaScript.h"
#include "core/script/bV_ScriptErrorReport.h"

#include <lua.hpp>

#include <memory>
#include <set>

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
}

bV_ScriptHub::bV_ScriptHub()
    : m_pState(luaL_newstate())
{
    luaL_openlibs(m_pState);
    lua_pushcfunction(m_pState, ReportScriptError);
    lua_setglobal(m_pState, kScriptErrorReporterName);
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

void bV_ScriptHub::SetGlobal(const bV_Data& value, const std::string& sName)
{
    PushData(&value, m_pState);
    lua_setglobal(m_pState, sName.c_str());
}

void bV_ScriptHub::SetGlobalIfNil(const bV_Data& value, const std::string& sName)
{
    lua_getglobal(m_pState, sName.c_str());
    const bool bNil = lua_isnil(m_pState, -1);
    lua_pop(m_pState, 1);
    if (bNil)
        SetGlobal(value, sName);
}

bV_Data* bV_ScriptHub::GetGlobal(const std::string& sName)
{
    lua_getglobal(m_pState, sName.c_str());
    return ToData(m_pState);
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
    lua_getglobal(L, kScriptErrorReporterName);
    pScript->Push(L);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 2);
    return false;
}

bool bV_ScriptHub::RunCall(int iTop, int iArgs)
{
    lua_State* L = m_pState;
    const bool bOk = lua_pcall(L, iArgs, 0, iTop + 1) == 0;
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
    lua_pushlstring(L, sSender.data(), sSender.size());
    lua_setfield(L, -2, "sender");
    return RunCall(iTop, 1);
}

void bV_ScriptHub::FlushDeferredCalls()
{
    ++m_uFlushCount;
    if (m_vPending.empty())
        return;
    std::vector<PendingCall> vCalls;
    vCalls.swap(m_vPending);
    for (const PendingCall& call : vCalls)
        CallFunction(call.fn, call.sender, false);
}

std::string bV_ScriptHub::GetCallStack()
{
    return DescribeCallStack(m_pState);
}
