// Value conversion between bV_Data and Lua.
#include "core/script/bV_ScriptHub.h"

#include "core/script/bV_LuaScript.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The tables on the path of one conversion: meeting one of them again means the table
// holds itself, and it becomes a null value instead of recursing without end. The path
// is short in practice, so a vector beats a hashed set.
using TablePath = std::vector<const void*>;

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

bV_Data* ToDataAt(lua_State* L, TablePath& path);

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
bV_Data* TableToData(lua_State* L, TablePath& path)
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
        bV_Data* pValue = ToDataAt(L, path);  // pops the value
        if (bTable)
            SetTableEntry(L, *pResult->AsTable(), pValue, iKeyType);
        else
            pResult->AsArray()->Push(pValue);
    }
    return pResult.release();
}

bV_Data* GuardedTableToData(lua_State* L, TablePath& path)
{
    const void* pTable = lua_topointer(L, -1);
    if (std::find(path.begin(), path.end(), pTable) != path.end() || !lua_checkstack(L, kSlotsPerTable))
        return new bV_Data();
    path.push_back(pTable);
    bV_Data* pResult = TableToData(L, path);
    path.pop_back();
    return pResult;
}

// Converts the value on top of the stack and pops it.
bV_Data* ToDataAt(lua_State* L, TablePath& path)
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
        pResult = GuardedTableToData(L, path);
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
    TablePath path;
    return ToDataAt(L, path);
}
