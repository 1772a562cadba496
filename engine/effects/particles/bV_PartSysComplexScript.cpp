// The script functions of a Lua-scripted particle system's own state. Each finds its
// system through its upvalue, so a script that overwrites the global "pointer" breaks
// nothing.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/script/bV_ScriptHub.h"
#include "core/script/bV_ScriptTurn.h"
#include "core/values/bV_Data.h"
#include "effects/particles/bV_PartSysImpl_Complex.h"
#include "effects/particles/bV_ParticleSystem.h"

namespace
{
bV_PartSysImpl_Complex& System(lua_State* L)
{
    return *static_cast<bV_PartSysImpl_Complex*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// A Lua number or numeric text; 0 otherwise.
float Number(lua_State* L, int iIndex)
{
    return lua_isnumber(L, iIndex) ? static_cast<float>(lua_tonumber(L, iIndex)) : 0.0f;
}

// A Lua string or number as text; empty otherwise.
std::string Name(lua_State* L, int iIndex)
{
    if (!lua_isstring(L, iIndex))
        return std::string();
    std::size_t uLength = 0;
    const char* sText = lua_tolstring(L, iIndex, &uLength);
    return std::string(sText, uLength);
}

int PropertyId(lua_State* L, int iIndex)
{
    return static_cast<int>(std::lround(lua_tonumber(L, iIndex)));
}

int CreateEmitter(lua_State* L)
{
    System(L).ScriptCreateEmitter(Name(L, 1), Number(L, 2), Number(L, 3));
    return 0;
}

int CreateParticles(lua_State* L)
{
    System(L).ScriptCreateParticles(Number(L, 1));
    return 0;
}

int DieAfter(lua_State* L)
{
    System(L).ScriptDieAfter(Number(L, 1));
    return 0;
}

int Random(lua_State* L)
{
    const float fA = Number(L, 1);
    const float fB = Number(L, 2);
    lua_pushnumber(L, static_cast<float>(std::rand() % 10000) * (fB - fA) / 10000.0f + fA);
    return 1;
}

// The keys run from element 1 to the first element that is not a number.
int Animate(lua_State* L)
{
    if (!lua_istable(L, 2))
        return 0;
    std::vector<float> vKeys;
    for (int i = 1;; ++i)
    {
        lua_rawgeti(L, 2, i);
        const bool bNumber = lua_isnumber(L, -1) != 0;
        if (bNumber)
            vKeys.push_back(static_cast<float>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
        if (!bNumber)
            break;
    }
    System(L).ScriptAnimate(static_cast<int>(std::lround(Number(L, 1))), std::move(vKeys));
    return 0;
}

int DeleteMe(lua_State* L)
{
    System(L).ScriptDeleteMe();
    return 0;
}

// Script functions among the properties belong to the game's state and arrive as nil.
int ObjGet(lua_State* L)
{
    bV_ParticleSystem* pOwner = System(L).GetOwner();
    if (!pOwner)
    {
        lua_newtable(L);
        return 1;
    }
    bV_DataTable properties;
    pOwner->GetProperties(properties, true);
    bV_ScriptHub::PushData(&properties, L);
    return 1;
}

int GetPosFromMask(lua_State* L)
{
    float fX = 0.0f;
    float fY = 0.0f;
    System(L).SampleMaskObject(fX, fY);
    lua_createtable(L, 0, 2);
    lua_pushliteral(L, "x");
    lua_pushnumber(L, fX);
    lua_rawset(L, -3);
    lua_pushliteral(L, "y");
    lua_pushnumber(L, fY);
    lua_rawset(L, -3);
    return 1;
}

// A number (or numeric text) names a property by id, any other text a user value.
int SetProperty(lua_State* L)
{
    if (lua_isnumber(L, 1))
        System(L).ScriptSetProperty(PropertyId(L, 1), Number(L, 2));
    else if (lua_isstring(L, 1))
        System(L).ScriptSetUserValue(Name(L, 1), Number(L, 2));
    return 0;
}

int SetIndependent(lua_State* L)
{
    System(L).ScriptSetIndependent();
    return 0;
}

int GetProperty(lua_State* L)
{
    float fValue = 0.0f;
    if (lua_isnumber(L, 1))
        fValue = System(L).ScriptGetProperty(PropertyId(L, 1));
    else if (lua_isstring(L, 1))
        fValue = System(L).ScriptGetUserValue(Name(L, 1));
    lua_pushnumber(L, fValue);
    return 1;
}

const char* const kPropertyGlobals[bV_ComplexProperty_Count] = {
    "bv_pos_x", "bv_pos_y", "bv_pos_z", "bv_scale_x", "bv_scale_y",
    "bv_angle", "bv_alpha", "bv_color_r", "bv_color_g", "bv_color_b"};

// The functions that build tables for the script, or a name's text from a number; the
// others allocate nothing in Lua and need no turn of their own.
bool Allocates(lua_CFunction pFunction)
{
    return pFunction == ObjGet || pFunction == GetPosFromMask || pFunction == CreateEmitter;
}

const luaL_Reg kFunctions[] = {
    {"CreateEmitter", CreateEmitter},
    {"CreateParticles", CreateParticles},
    {"DieAfter", DieAfter},
    {"Random", Random},
    {"Animate", Animate},
    {"DeleteMe", DeleteMe},
    {"ObjGet", ObjGet},
    {"GetPosFromMask", GetPosFromMask},
    {"SetProperty", SetProperty},
    {"SetIndependent", SetIndependent},
    {"GetProperty", GetProperty},
};

// Stores the value on top of the stack as the global sName, raw as every global the
// engine writes.
void SetGlobal(lua_State* L, const char* sName)
{
    lua_pushstring(L, sName);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// A function that allocates in Lua runs on engine code's turn, so that no finalizer
// runs while it reads or writes the system (see bV_ScriptTurn), and once it is done Lua
// makes the checks of its collector that its allocations would have made; its upvalues
// are the system, the function and the state's turn. Only the finalizers that closing
// the state runs call on engine code's turn: the system is going, and the call does
// nothing.
int CallOnEnginesTurn(lua_State* L)
{
    auto* pTurn = static_cast<bV_ScriptTurn*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (!pTurn->IsScriptsTurn())
        return 0;
    const auto pFunction = reinterpret_cast<lua_CFunction>(lua_touserdata(L, lua_upvalueindex(2)));
    int iResults = 0;
    {
        const bV_ScriptTurn::NativeCall call(*pTurn);
        iResults = pFunction(L);
    }
    pTurn->StepIfDue(L);
    return iResults;
}
} // namespace

void RegisterComplexScriptFunctions(lua_State* L, bV_PartSysImpl_Complex* pSystem, bV_ScriptTurn* pTurn)
{
    lua_pushlightuserdata(L, pSystem);
    SetGlobal(L, "pointer");
    for (int i = 0; i < bV_ComplexProperty_Count; ++i)
    {
        lua_pushnumber(L, i);
        SetGlobal(L, kPropertyGlobals[i]);
    }
    for (const luaL_Reg& function : kFunctions)
    {
        lua_pushlightuserdata(L, pSystem);
        if (Allocates(function.func))
        {
            lua_pushlightuserdata(L, reinterpret_cast<void*>(function.func));
            lua_pushlightuserdata(L, pTurn);
            lua_pushcclosure(L, CallOnEnginesTurn, 3);
        }
        else
        {
            lua_pushcclosure(L, function.func, 1);
        }
        SetGlobal(L, function.name);
    }
}
