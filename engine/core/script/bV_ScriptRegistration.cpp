// Native functions made callable from Lua.
#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A call's argument and result arrays.
struct CallArrays
{
    bV_DataArray args;
    bV_DataArray results;
};

// The arrays of the calls under way, one pair per depth of native calls inside native
// calls, kept with their room from call to call: an ordinary call allocates only for
// its values.
class PooledCallArrays
{
public:
    PooledCallArrays()
    {
        if (s_vPool.size() <= s_uDepth)
            s_vPool.push_back(std::make_unique<CallArrays>());
        m_pArrays = s_vPool[s_uDepth++].get();
    }

    ~PooledCallArrays()
    {
        m_pArrays->args.Clear();
        m_pArrays->results.Clear();
        --s_uDepth;
    }

    PooledCallArrays(const PooledCallArrays&) = delete;
    PooledCallArrays& operator=(const PooledCallArrays&) = delete;

    CallArrays& operator*() const { return *m_pArrays; }

private:
    static inline std::vector<std::unique_ptr<CallArrays>> s_vPool;
    static inline size_t s_uDepth = 0;
    CallArrays* m_pArrays;
};

// Converts the call's arguments, calls the native function and pushes what it answers;
// the count of its results.
int CallNative(lua_State* L, bV_ScriptNativeFunction pFunction, void* pExtra)
{
    const PooledCallArrays pooled;
    bV_DataArray& args = (*pooled).args;
    bV_DataArray& results = (*pooled).results;
    const int iArgs = lua_gettop(L);
    for (int i = 1; i <= iArgs; ++i)
    {
        lua_pushvalue(L, i);
        args.Push(bV_ScriptHub::ToData(L));
    }
    pFunction(args, pExtra, results);

    const int iResults = static_cast<int>(results.Count());
    if (!lua_checkstack(L, iResults))
        return 0;
    for (const auto& pItem : results)
        bV_ScriptHub::PushData(pItem.get(), L);
    return iResults;
}

// The Lua side of every registered function; its upvalues are the native function, its
// extra pointer and the hub. The whole call, conversions included, is engine code's
// turn, so no finalizer runs inside it (see bV_ScriptTurn); once its results are
// pushed, Lua makes the checks of its collector that the call's allocations would have
// made, as for a Lua function's (see bV_ScriptTurn::StepIfDue). Only the finalizers
// that closing the state runs call on engine code's turn: the engine is gone by then,
// and the call does nothing.
int DispatchNativeCall(lua_State* L)
{
    const auto pFunction = reinterpret_cast<bV_ScriptNativeFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    void* pExtra = lua_touserdata(L, lua_upvalueindex(2));
    auto* pHub = static_cast<bV_ScriptHub*>(lua_touserdata(L, lua_upvalueindex(3)));
    bV_ScriptTurn& turn = pHub->GetTurn();
    if (!turn.IsScriptsTurn())
        return 0;
    int iResults = 0;
    {
        const bV_ScriptTurn::NativeCall call(turn);
        iResults = CallNative(L, pFunction, pExtra);
    }
    turn.StepIfDue(L);
    return iResults;
}

std::vector<std::string> Split(const std::string& sText, const char* sSeparators)
{
    std::vector<std::string> vParts;
    size_t nStart = 0;
    while (nStart <= sText.size())
    {
        const size_t nEnd = std::min(sText.find_first_of(sSeparators, nStart), sText.size());
        vParts.push_back(sText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return vParts;
}

// Leaves the table at sPart of the table on top of the stack in its place, making it
// when the field is nil. False (the stack unchanged) when the field holds something else.
bool EnterTable(lua_State* L, const std::string& sPart)
{
    lua_pushlstring(L, sPart.data(), sPart.size());
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlstring(L, sPart.data(), sPart.size());
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    else if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

// Stores the value at iValue under a dotted name, starting at the globals table. A part
// of the way that holds a value other than a table would be lost to the new table, so
// the name is refused instead.
void SetByPath(lua_State* L, const std::string& sName, int iValue)
{
    const std::vector<std::string> vParts = Split(sName, ".");
    const int iTop = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (size_t i = 0; i + 1 < vParts.size(); ++i)
    {
        if (!EnterTable(L, vParts[i]))
        {
            Log("Error: can not register the script function '%s': '%s' is not a table", sName.c_str(),
                vParts[i].c_str());
            lua_settop(L, iTop);
            return;
        }
    }
    lua_pushlstring(L, vParts.back().data(), vParts.back().size());
    lua_pushvalue(L, iValue);
    lua_rawset(L, -3);
    lua_settop(L, iTop);
}
}

void bV_ScriptHub::RegisterFunction(const std::string& sNames, bV_ScriptNativeFunction pFunction, void* pExtra)
{
    if (!pFunction)
        return;
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    lua_pushlightuserdata(L, reinterpret_cast<void*>(pFunction));
    lua_pushlightuserdata(L, pExtra);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, DispatchNativeCall, 3);
    for (const std::string& sName : Split(sNames, "; "))
    {
        if (!sName.empty())
            SetByPath(L, sName, iTop + 1);
    }
    lua_settop(L, iTop);
}

void RegisterScriptFunction(const std::string& sNames, bV_ScriptNativeFunction pFunction, void* pExtra)
{
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->RegisterFunction(sNames, pFunction, pExtra);
}
