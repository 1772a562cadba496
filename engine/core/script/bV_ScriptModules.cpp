// Module scripts: a module's code runs as the body of an init function whose public
// table becomes the module's value; its private table stays reachable only from the
// module's own functions.
#include "core/script/bV_ScriptHub.h"

#include "core/log/bV_Log.h"
#include "core/script/bV_LuaScript.h"

#include <lua.hpp>

#include <memory>

namespace
{
std::string InitFunctionText(const std::string& sInitName, const std::string& sCode)
{
    return "function " + sInitName + " ()\n" + "local public = {};\n" + "local private = {};\n" + sCode + "\n" +
           "return public;\n" + "end;\n";
}

// Pushes the compiled chunk; a compile error is logged and pushes nothing.
bool CompileModule(lua_State* L, const std::string& sText, const std::string& sModuleName)
{
    if (luaL_loadbuffer(L, sText.data(), sText.size(), sModuleName.c_str()) == 0)
        return true;
    const char* sError = lua_tostring(L, -1);
    Log("Error: module %s try to compile - lua error: %s", sModuleName.c_str(), sError ? sError : "");
    lua_pop(L, 1);
    return false;
}
}

// A run-time error of the module body is not reported: it runs without a message handler.
void bV_ScriptHub::LoadLuaModule(const std::string& sCode, const std::string& sModuleName)
{
    const std::string sInitName = "__" + sModuleName + "_init";
    const std::string sText = InitFunctionText(sInitName, sCode) + sModuleName + "= " + sInitName + " ()\n";
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    if (CompileModule(L, sText, sModuleName))
        m_turn.ProtectedCall(0, 0, 0);
    lua_settop(L, iTop);
}

bV_DataScriptFunction bV_ScriptHub::LoadLuaModuleToTable(const std::string& sCode, const std::string& sModuleName)
{
    const std::string sInitName = "__LoadLuaModuleToTable_init";
    const std::string sText = InitFunctionText(sInitName, sCode) + "return " + sInitName + " ();\n";
    lua_State* L = m_pState;
    const int iTop = lua_gettop(L);
    bV_DataScriptFunction result;
    if (CompileModule(L, sText, sModuleName) && m_turn.ProtectedCall(0, 1, 0) == 0)
        result = bV_DataScriptFunction(std::make_shared<bV_LuaScript>(luaL_ref(L, LUA_REGISTRYINDEX), L));
    lua_settop(L, iTop);
    return result;
}
