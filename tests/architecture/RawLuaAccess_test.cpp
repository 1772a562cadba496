// Scripts reach every Lua table the engine touches: the globals, the registry
// (debug.getregistry), the tables handed over. A metatable there is content, and the
// hooks of the Lua API calls that honour metatables would run it inside engine code,
// where its error jumps over C++ frames and its collection runs finalizers. The engine,
// the game and the screensaver therefore use none of those calls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path kSource = BV_SOURCE_DIR;

// Lua 5.1's calls that may run __index, __newindex, __eq, __lt, __concat or another
// metamethod, or that read the registry by name through one of those.
const std::regex kHookingCall(R"(\b(lua_gettable|lua_getfield|lua_settable|lua_setfield|lua_getglobal|)"
                              R"(lua_setglobal|lua_register|lua_equal|lua_lessthan|lua_concat|luaL_callmeta|)"
                              R"(luaL_findtable|luaL_register|luaL_openlib|luaL_newmetatable|luaL_getmetatable|)"
                              R"(luaL_checkudata|luaL_getn|luaL_setn)\s*\()");

// "file:line: text" for every use of such a call in the sources under sFolder.
std::vector<std::string> FindHookingCalls(const std::string& sFolder)
{
    std::vector<std::string> vUses;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / sFolder))
    {
        const std::string sExt = entry.path().extension().string();
        if (!entry.is_regular_file() || (sExt != ".cpp" && sExt != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::string sLine;
        for (int iLine = 1; std::getline(in, sLine); ++iLine)
        {
            if (std::regex_search(sLine, kHookingCall))
                vUses.push_back(fs::relative(entry.path(), kSource).string() + ":" + std::to_string(iLine) + ": " +
                                sLine);
        }
    }
    return vUses;
}
} // namespace

TEST(RawLuaAccess, NoSourceUsesALuaCallThatRunsMetamethods)
{
    for (const char* sFolder : {"engine", "game", "screensaver"})
    {
        SCOPED_TRACE(sFolder);
        std::string sUses;
        for (const std::string& sUse : FindHookingCalls(sFolder))
            sUses += sUse + "\n";
        EXPECT_EQ(sUses, "");
    }
}

// The pattern itself: each kind of use is found, raw calls and look-alike names are not.
TEST(RawLuaAccess, ThePatternFindsHookingCallsOnly)
{
    for (const char* sLine : {"lua_getfield(L, LUA_REGISTRYINDEX, kName);", "  lua_setfield (L, -2, \"x\");",
                              "if (luaL_checkudata(L, 1, \"T\"))", "lua_equal(L, 1, 2)"})
        EXPECT_TRUE(std::regex_search(std::string(sLine), kHookingCall)) << sLine;
    for (const char* sLine : {"lua_rawget(L, -2);", "lua_rawset(L, LUA_GLOBALSINDEX);", "lua_rawequal(L, -1, -2)",
                              "my_lua_getfield(L)", "// lua_getfield is not used"})
        EXPECT_FALSE(std::regex_search(std::string(sLine), kHookingCall)) << sLine;
}
