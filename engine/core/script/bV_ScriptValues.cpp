// Value conversion between bV_Data and Lua.
#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One conversion from Lua. The tables on its path: meeting one of them again means the
// table holds itself, and it becomes a null value instead of recursing without end. The
// path is short in practice, so a vector beats a hashed set. Where Lua's stack has no
// room for another level, the table there becomes a null value too; the first depth at
// which that happened is kept so that the cut is logged.
struct Conversion
{
    std::vector<const void*> path;
    size_t uCutDepth = 0;
    // Values made so far: a table met along many paths is converted once per path, so
    // a few tables that hold each other twice over make millions of values; past the
    // cap the rest become null values, and the cut is logged.
    size_t uValues = 0;
    bool bTooMany = false;
};

// Far above any game's data (a save of this many values is tens of megabytes of JSON).
constexpr size_t kMaxValuesPerConversion = 1u << 20;

// The registry key of the table that marks which functions' cut values have been
// logged, one mark per function and kind of cut; a light userdata, so that no name a
// script gives to its own registry entries meets it. Scripts reach the registry and
// its tables (debug.getregistry): both are read and written raw, so that no hook of a
// metatable there runs inside the conversion, which is engine code.
char g_cCutsLoggedKey = 0;

// Slots one table level needs: the key, the value, and a copy of the key to read it as text.
constexpr int kSlotsPerTable = 3;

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

bV_Data* ToDataAt(lua_State* L, Conversion& conversion);

// Stores the converted value under the key below it on the stack, which stays in place
// for lua_next. Keys without a text form have no place in a table of string keys.
void SetTableEntry(lua_State* L, bV_DataTable& table, bV_Data* pValue, int iKeyType)
{
    if (iKeyType != LUA_TSTRING && iKeyType != LUA_TNUMBER)
    {
        delete pValue;
        return;
    }
    // Converting a copy keeps the original key intact for lua_next.
    lua_pushvalue(L, -1);
    size_t nLength = 0;
    const char* pKey = lua_tolstring(L, -1, &nLength);
    table.Set(std::string(pKey, nLength), pValue);
    lua_pop(L, 1);
}

// The table at the top of the stack: a Data_Table when the first key is a string,
// otherwise a Data_Array of its values.
bV_Data* TableToData(lua_State* L, Conversion& conversion)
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
        bV_Data* pValue = ToDataAt(L, conversion);  // pops the value
        if (bTable)
            SetTableEntry(L, *pResult->AsTable(), pValue, iKeyType);
        else
            pResult->AsArray()->Push(pValue);
        if (conversion.bTooMany)
        {
            lua_pop(L, 1);
            break;
        }
    }
    return pResult.release();
}

bV_Data* GuardedTableToData(lua_State* L, Conversion& conversion)
{
    std::vector<const void*>& path = conversion.path;
    const void* pTable = lua_topointer(L, -1);
    if (std::find(path.begin(), path.end(), pTable) != path.end())
        return new bV_Data();
    if (!lua_checkstack(L, kSlotsPerTable))
    {
        if (conversion.uCutDepth == 0)
            conversion.uCutDepth = path.size();
        return new bV_Data();
    }
    path.push_back(pTable);
    bV_Data* pResult = TableToData(L, conversion);
    path.pop_back();
    return pResult;
}

// Converts the value on top of the stack and pops it.
bV_Data* ToDataAt(lua_State* L, Conversion& conversion)
{
    if (++conversion.uValues > kMaxValuesPerConversion)
    {
        conversion.bTooMany = true;
        lua_pop(L, 1);
        return new bV_Data();
    }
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
        pResult = GuardedTableToData(L, conversion);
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

// Who receives the value being converted: the running native function, with the place
// of its call when a script made it, or the engine when no script call runs.
std::string ReceiverName(lua_State* L, std::string& sCallPlace)
{
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar))
        return "the engine";
    lua_getinfo(L, "n", &ar);
    const std::string sName = ar.name ? ar.name : "an unnamed function";
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
        sCallPlace = std::string(" (called at ") + ar.short_src + ":" + std::to_string(ar.currentline) + ")";
    return sName;
}

// Whether sMark has not been made before in the state's registry; makes it. A state
// without room to look logs again rather than never.
bool MarkFirstCut(lua_State* L, const std::string& sMark)
{
    if (!lua_checkstack(L, 4))
        return true;
    lua_pushlightuserdata(L, &g_cCutsLoggedKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &g_cCutsLoggedKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlstring(L, sMark.data(), sMark.size());
    lua_rawget(L, -2);
    const bool bFirst = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (bFirst)
    {
        lua_pushlstring(L, sMark.data(), sMark.size());
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return bFirst;
}

// A script that hands such deep data over loses its innermost levels on every call;
// one line per receiving function says so without filling the log.
void LogDepthCut(lua_State* L, size_t uDepth)
{
    std::string sCallPlace;
    const std::string sName = ReceiverName(L, sCallPlace);
    if (MarkFirstCut(L, "depth " + sName))
        Log("Error: a value handed to %s%s is nested deeper than %zu levels; the levels below are cut off",
            sName.c_str(), sCallPlace.c_str(), uDepth);
}

// Likewise, once per receiving function, for the values past the cap.
void LogCountCut(lua_State* L)
{
    std::string sCallPlace;
    const std::string sName = ReceiverName(L, sCallPlace);
    if (MarkFirstCut(L, "values " + sName))
        Log("Error: a value handed to %s%s holds more than %zu values (a table met along many paths counts on "
            "each); the rest are cut off",
            sName.c_str(), sCallPlace.c_str(), kMaxValuesPerConversion);
}

void PushArray(const bV_DataArray& array, lua_State* L)
{
    lua_createtable(L, static_cast<int>(array.Count()), 0);
    int iIndex = 1;
    for (const auto& pItem : array)
    {
        bV_ScriptHub::PushData(pItem.get(), L);
        lua_rawseti(L, -2, iIndex++);
    }
}

void PushTable(const bV_DataTable& table, lua_State* L)
{
    lua_createtable(L, 0, static_cast<int>(table.Count()));
    for (const auto& [sKey, pItem] : table)
    {
        lua_pushlstring(L, sKey.data(), sKey.size());
        bV_ScriptHub::PushData(pItem.get(), L);
        lua_rawset(L, -3);
    }
}

void PushScriptFunction(const bV_DataScriptFunction& fn, lua_State* L)
{
    const auto* pScript = dynamic_cast<const bV_LuaScript*>(fn.GetCallable().get());
    if (pScript)
        pScript->Push(L);
    else
        lua_pushnil(L);
}
}

// The caller has room for the one value pushed here; a container also needs room for
// its own key and element, which is asked for before it is built.
void bV_ScriptHub::PushData(const bV_Data* pValue, lua_State* L)
{
    if (!pValue)
    {
        lua_pushnil(L);
        return;
    }
    switch (pValue->GetType())
    {
    case Data_ScriptFunction:
        PushScriptFunction(static_cast<const bV_DataScriptFunction&>(*pValue), L);
        break;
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
    case Data_Table:
        if (!lua_checkstack(L, kSlotsPerTable))
            lua_pushnil(L);
        else if (pValue->GetType() == Data_Array)
            PushArray(*pValue->AsArray(), L);
        else
            PushTable(*pValue->AsTable(), L);
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

bV_Data* bV_ScriptHub::ToData(lua_State* L)
{
    bool bCut = false;
    return ToData(L, bCut);
}

bV_Data* bV_ScriptHub::ToData(lua_State* L, bool& bCut)
{
    Conversion conversion;
    bV_Data* pResult = ToDataAt(L, conversion);
    if (conversion.uCutDepth != 0)
        LogDepthCut(L, conversion.uCutDepth);
    if (conversion.bTooMany)
        LogCountCut(L);
    bCut = conversion.bTooMany;
    return pResult;
}
