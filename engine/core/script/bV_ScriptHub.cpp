#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaScript.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

namespace
{
bV_ScriptHub* g_pScriptHub = nullptr;

// Table nesting deeper than this is cut off when converting from Lua, so that a table
// that contains itself cannot recurse without end.
constexpr int kMaxTableDepth = 200;

std::set<lua_State*>& OpenStates()
{
    static std::set<lua_State*> s_open;
    return s_open;
}

const bV_LuaScript* AsLuaScript(const bV_DataScriptFunction& fn)
{
    return dynamic_cast<const bV_LuaScript*>(fn.GetCallable().get());
}

bV_Data* NumberToData(double dValue)
{
    if (dValue == std::floor(dValue))
    {
        // Out of range (and infinite) values become the lowest int, as a truncating
        // hardware conversion gives.
        if (dValue >= -2147483648.0 && dValue <= 2147483647.0)
            return new bV_DataInt(static_cast<int32_t>(dValue));
        return new bV_DataInt(INT32_MIN);
    }
    return NewRealData(dValue);
}

bV_Data* ToDataAt(lua_State* L, int iDepth);

// The table at the top of the stack: a Data_Table when the first key is a string,
// otherwise a Data_Array of its values.
bV_Data* TableToData(lua_State* L, int iDepth)
{
    const int iTable = lua_gettop(L);
    lua_pushnil(L);
    if (lua_next(L, iTable) == 0)
        return new bV_DataTable();
    const bool bTable = lua_type(L, -2) == LUA_TSTRING;
    lua_pop(L, 2);

    std::unique_ptr<bV_Data> pResult(bTable ? static_cast<bV_Data*>(new bV_DataTable())
                                            : static_cast<bV_Data*>(new bV_DataArray()));
    lua_pushnil(L);
    while (lua_next(L, iTable) != 0)
    {
        const int iKeyType = lua_type(L, -2);
        bV_Data* pValue = ToDataAt(L, iDepth + 1);  // pops the value
        if (!bTable)
        {
            pResult->AsArray()->Push(pValue);
            continue;
        }
        if (iKeyType != LUA_TSTRING && iKeyType != LUA_TNUMBER)
        {
            // Keys without a text form have no place in a table of string keys.
            delete pValue;
            continue;
        }
        // Converting a copy keeps the original key intact for lua_next.
        lua_pushvalue(L, -1);
        size_t nLength = 0;
        const char* pKey = lua_tolstring(L, -1, &nLength);
        pResult->AsTable()->Set(std::string(pKey, nLength), pValue);
        lua_pop(L, 1);
    }
    return pResult.release();
}

// Converts the value on top of the stack and pops it.
bV_Data* ToDataAt(lua_State* L, int iDepth)
{
    bV_Data* pResult = nullptr;
    switch (lua_type(L, -1))
    {
    case LUA_TBOOLEAN:
        pResult = new bV_DataBool(lua_toboolean(L, -1) != 0);
        break;
    case LUA_TNUMBER:
        pResult = NumberToData(lua_tonumber(L, -1));
        break;
    case LUA_TSTRING:
    {
        size_t nLength = 0;
        const char* pText = lua_tolstring(L, -1, &nLength);
        pResult = new bV_DataString(std::string(pText, nLength));
        break;
    }
    case LUA_TTABLE:
        pResult = iDepth < kMaxTableDepth && lua_checkstack(L, 4) ? TableToData(L, iDepth) : new bV_Data();
        break;
    case LUA_TFUNCTION:
        lua_pushvalue(L, -1);
        pResult = new bV_DataScriptFunction(std::make_shared<bV_LuaScript>(luaL_ref(L, LUA_REGISTRYINDEX), L));
        break;
    default:
        pResult = new bV_Data();
        break;
    }
    lua_pop(L, 1);
    return pResult;
}
}

bV_ScriptHub::bV_ScriptHub()
    : m_pState(luaL_newstate())
{
    luaL_openlibs(m_pState);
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

void bV_ScriptHub::PushData(const bV_Data* pValue, lua_State* L)
{
    if (!pValue || !lua_checkstack(L, 3))
    {
        lua_pushnil(L);
        return;
    }
    switch (pValue->GetType())
    {
    case Data_ScriptFunction:
    {
        const bV_LuaScript* pScript = AsLuaScript(static_cast<const bV_DataScriptFunction&>(*pValue));
        if (pScript)
            pScript->Push(L);
        else
            lua_pushnil(L);
        break;
    }
    case Data_Int:
    case Data_Float:
    case Data_Double:
        lua_pushnumber(L, pValue->ToDouble());
        break;
    case Data_Long:
        lua_pushnumber(L, static_cast<lua_Number>(pValue->ToLong()));
        break;
    case Data_Bool:
        lua_pushboolean(L, pValue->ToBool() ? 1 : 0);
        break;
    case Data_String:
    {
        const std::string& sText = static_cast<const bV_DataString*>(pValue)->GetValue();
        lua_pushlstring(L, sText.data(), sText.size());
        break;
    }
    case Data_Array:
    {
        const bV_DataArray* pArray = pValue->AsArray();
        lua_createtable(L, static_cast<int>(pArray->Count()), 0);
        int iIndex = 1;
        for (const auto& pItem : *pArray)
        {
            PushData(pItem.get(), L);
            lua_rawseti(L, -2, iIndex++);
        }
        break;
    }
    case Data_Table:
        lua_newtable(L);
        for (const auto& [sKey, pItem] : *pValue->AsTable())
        {
            lua_pushlstring(L, sKey.data(), sKey.size());
            PushData(pItem.get(), L);
            lua_rawset(L, -3);
        }
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

bV_Data* bV_ScriptHub::ToData(lua_State* L)
{
    return ToDataAt(L, 0);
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

bool bV_ScriptHub::Execute(const bV_DataScriptFunction& fn, const bV_DataArray* pArgs)
{
    const bV_LuaScript* pScript = AsLuaScript(fn);
    if (fn.IsEmpty() || !pScript || pScript->GetState() != m_pState)
        return false;

    const int iTop = lua_gettop(m_pState);
    lua_getglobal(m_pState, "__breakpoint");
    int iHandler = iTop + 1;
    if (!lua_isfunction(m_pState, -1))
    {
        lua_pop(m_pState, 1);
        iHandler = 0;
    }
    pScript->Push(m_pState);
    if (!lua_isfunction(m_pState, -1))
    {
        lua_settop(m_pState, iTop);
        return false;
    }
    int iArgs = 0;
    if (pArgs)
    {
        for (const auto& pItem : *pArgs)
        {
            PushData(pItem.get(), m_pState);
            ++iArgs;
        }
    }
    const bool bOk = lua_pcall(m_pState, iArgs, 0, iHandler) == 0;
    if (!bOk)
    {
        const char* sError = lua_tostring(m_pState, -1);
        Log("Error: you try to execute code - lua error: %s", sError ? sError : "");
    }
    lua_settop(m_pState, iTop);
    return bOk;
}

bool bV_ScriptHub::CallFunction(const bV_DataScriptFunction& fn, const std::string& sSender, bool bDeferred)
{
    if (fn.IsEmpty())
        return false;
    if (bDeferred)
    {
        m_vPending.push_back({fn, sSender});
        return true;
    }
    bV_DataArray args;
    args.PushNewTable()->SetString("sender", sSender);
    return Execute(fn, &args);
}

void bV_ScriptHub::FlushDeferredCalls()
{
    if (m_vPending.empty())
        return;
    std::vector<PendingCall> vCalls;
    vCalls.swap(m_vPending);
    for (const PendingCall& call : vCalls)
        CallFunction(call.fn, call.sender, false);
}
