// The two fields of Lua's own state that the script turn saves and restores are where
// the system's Lua keeps them, and read and write what Lua itself does: the collector's
// threshold (what lua_gc stops and restarts, and where an allocation steps) and a
// thread's count of instructions left before its count hook.
#include "core/script/bV_LuaPrivate.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace
{
class LuaPrivateTest : public ::testing::Test
{
protected:
    LuaPrivateTest()
        : m_pState(luaL_newstate())
    {
    }
    ~LuaPrivateTest() override { lua_close(m_pState); }

    size_t InUse() const
    {
        return static_cast<size_t>(lua_gc(m_pState, LUA_GCCOUNT, 0)) * 1024 + lua_gc(m_pState, LUA_GCCOUNTB, 0);
    }

    lua_State* m_pState;
};

int g_iCounts = 0;

void CountEvent(lua_State*, lua_Debug*)
{
    ++g_iCounts;
}
} // namespace

TEST_F(LuaPrivateTest, TheSystemsLuaKeepsTheFieldsWhereTheTurnLooks)
{
    const size_t nThreshold = bV_LuaPrivate::CollectorThreshold(m_pState);
    ASSERT_TRUE(bV_LuaPrivate::Knows(m_pState));
    EXPECT_EQ(bV_LuaPrivate::CollectorThreshold(m_pState), nThreshold) << "the check leaves the state as it was";
    EXPECT_EQ(lua_gethook(m_pState), nullptr);
}

TEST_F(LuaPrivateTest, TheThresholdIsTheOneLuaStopsRestartsAndStepsAt)
{
    ASSERT_TRUE(bV_LuaPrivate::Knows(m_pState));
    EXPECT_EQ(bV_LuaPrivate::BytesInUse(m_pState), InUse());
    lua_gc(m_pState, LUA_GCSTOP, 0);
    EXPECT_EQ(bV_LuaPrivate::CollectorThreshold(m_pState), bV_LuaPrivate::kStopped);
    lua_gc(m_pState, LUA_GCRESTART, 0);
    EXPECT_EQ(bV_LuaPrivate::CollectorThreshold(m_pState), InUse());

    // A threshold written far off holds the collector through any garbage; written
    // back below the bytes in use, the next allocation steps.
    luaL_openlibs(m_pState);
    bV_LuaPrivate::CollectorThreshold(m_pState) = InUse() * 1000;
    ASSERT_EQ(luaL_dostring(m_pState, "for i = 1, 20000 do local t = {i} end"), 0);
    const size_t nHeld = InUse();
    bV_LuaPrivate::CollectorThreshold(m_pState) = 0;
    ASSERT_EQ(luaL_dostring(m_pState, "for i = 1, 20000 do local t = {i} end"), 0);
    EXPECT_LT(InUse(), nHeld);
}

TEST_F(LuaPrivateTest, TheCountLeftIsTheOneTheCountHookRunsDown)
{
    ASSERT_TRUE(bV_LuaPrivate::Knows(m_pState));
    lua_State* pThread = lua_newthread(m_pState);
    lua_sethook(pThread, CountEvent, LUA_MASKCOUNT, 1000);
    EXPECT_EQ(bV_LuaPrivate::InstructionsLeft(pThread), 1000);
    // Left at 1 of 1000, the next instruction is counted.
    bV_LuaPrivate::InstructionsLeft(pThread) = 1;
    g_iCounts = 0;
    ASSERT_EQ(luaL_loadstring(pThread, "local x = 1 local y = 2"), 0);
    ASSERT_EQ(lua_pcall(pThread, 0, 0, 0), 0);
    EXPECT_EQ(g_iCounts, 1);
    EXPECT_GT(bV_LuaPrivate::InstructionsLeft(pThread), 990);
}
