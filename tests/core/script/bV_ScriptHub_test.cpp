#include "core/script/bV_LuaScript.h"
#include "core/script/bV_ScriptHub.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

namespace
{
class ScriptHubTest : public ::testing::Test
{
protected:
    void SetUp() override { bV_ScriptHub::Set(&m_hub); }
    void TearDown() override { bV_ScriptHub::Set(nullptr); }

    void Run(const std::string& sCode) { ASSERT_TRUE(m_hub.Execute(m_hub.CompileFunction(sCode), nullptr)) << sCode; }

    std::unique_ptr<bV_Data> Global(const std::string& sName) { return std::unique_ptr<bV_Data>(m_hub.GetGlobal(sName)); }

    bV_ScriptHub m_hub;
};
}

TEST_F(ScriptHubTest, LuaNumbersBecomeIntFloatOrDouble)
{
    struct Case
    {
        const char* lua;
        int type;
        double value;
    };
    const Case cases[] = {
        {"3.0", Data_Int, 3},
        {"-4", Data_Int, -4},
        {"0.5", Data_Float, 0.5},
        {"-0.5", Data_Double, -0.5},
        {"1e-40 + 1e-41", Data_Double, 1.1e-40},
        {"3e9", Data_Int, -2147483648.0},
        {"1/0", Data_Int, -2147483648.0},
    };
    for (const Case& c : cases)
    {
        Run(std::string("v = ") + c.lua);
        const auto pValue = Global("v");
        EXPECT_EQ(pValue->GetType(), c.type) << c.lua;
        EXPECT_DOUBLE_EQ(pValue->ToDouble(), c.value) << c.lua;
    }
}

TEST_F(ScriptHubTest, LuaTablesBecomeArraysOrTables)
{
    Run("seq = {10, 20}; mixed = {}; mixed.x = 1; mixed[5] = 'five'; empty = {}; nested = {a = {1, {b = true}}}");
    const auto pSeq = Global("seq");
    ASSERT_NE(pSeq->AsArray(), nullptr);
    EXPECT_EQ(pSeq->AsArray()->Count(), 2u);
    EXPECT_EQ(pSeq->At(1)->ToInt(), 20);

    const auto pEmpty = Global("empty");
    ASSERT_NE(pEmpty->AsTable(), nullptr);
    EXPECT_EQ(pEmpty->AsTable()->Count(), 0u);

    const auto pNested = Global("nested");
    const bV_Data* pA = pNested->Get("a");
    ASSERT_NE(pA, nullptr);
    ASSERT_NE(pA->AsArray(), nullptr);
    EXPECT_TRUE(pA->At(1)->Get("b")->ToBool());

    // Which key comes first in traversal decides the kind; whichever it is, the string
    // key and the number key (as text) both arrive in a table.
    const auto pMixed = Global("mixed");
    if (pMixed->AsTable())
    {
        EXPECT_EQ(pMixed->Get("x")->ToInt(), 1);
        EXPECT_EQ(pMixed->Get("5")->ToString(), "five");
    }
    else
    {
        ASSERT_NE(pMixed->AsArray(), nullptr);
        EXPECT_EQ(pMixed->AsArray()->Count(), 2u);
    }
}

TEST_F(ScriptHubTest, ValuesRoundTripIntoLua)
{
    bV_DataTable table;
    table.SetInt("i", 7);
    table.SetString("s", "text");
    table.SetBool("b", true);
    table.Set("l", new bV_DataLong(1LL << 40));
    bV_DataArray* pArray = table.NewArray("arr");
    pArray->PushFloat(1.5f);
    pArray->PushNewTable()->SetString("k", "v");
    m_hub.SetGlobal(table, "t");
    Run("ok = t.i == 7 and t.s == 'text' and t.b == true and t.l == 2^40 and #t.arr == 2 "
        "and t.arr[1] == 1.5 and t.arr[2].k == 'v'");
    EXPECT_TRUE(Global("ok")->ToBool());
}

TEST_F(ScriptHubTest, ATableMetAgainInsideItselfBecomesNull)
{
    // The shared table appears twice side by side (converted twice), and once inside itself.
    Run("shared = {1}; loop = {name = 'x', a = shared, b = shared}; loop.self = loop; shared[2] = loop");
    const auto pLoop = Global("loop");
    ASSERT_NE(pLoop->AsTable(), nullptr);
    EXPECT_EQ(pLoop->Get("name")->ToString(), "x");
    ASSERT_NE(pLoop->Get("self"), nullptr);
    EXPECT_EQ(pLoop->Get("self")->GetType(), Data_Null);
    for (const char* sKey : {"a", "b"})
    {
        const bV_Data* pShared = pLoop->Get(sKey);
        ASSERT_NE(pShared, nullptr) << sKey;
        ASSERT_NE(pShared->AsArray(), nullptr) << sKey;
        EXPECT_EQ(pShared->At(0)->ToInt(), 1) << sKey;
        EXPECT_EQ(pShared->At(1)->GetType(), Data_Null) << sKey;
    }
}

TEST_F(ScriptHubTest, CodeChunksGetTheirParamsAndDropALeadingStar)
{
    const bV_DataScriptFunction fn = m_hub.CompileFunction("*who = bv_params.sender");
    EXPECT_EQ(fn.ToString(), "*who = bv_params.sender");
    ASSERT_TRUE(m_hub.CallFunction(fn, "button_ok", false));
    EXPECT_EQ(Global("who")->ToString(), "button_ok");

    const bV_DataScriptFunction broken = m_hub.CompileFunction("this is not lua");
    EXPECT_TRUE(broken.IsEmpty());
    EXPECT_FALSE(m_hub.CallFunction(broken, "x", false));
    EXPECT_FALSE(m_hub.CallFunction(broken, "x", true));
    EXPECT_FALSE(m_hub.Execute(bV_DataScriptFunction(), nullptr));
}

TEST_F(ScriptHubTest, RuntimeErrorsReturnFalseAndTheNextCallRuns)
{
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('boom')"), nullptr));
    EXPECT_EQ(lua_gettop(m_hub.GetLuaState()), 0);
    Run("after = 1");
    EXPECT_EQ(Global("after")->ToInt(), 1);
}

TEST_F(ScriptHubTest, DeferredCallsRunInTheNextFlushInQueueOrder)
{
    Run("order = ''");
    m_hub.CallFunction(m_hub.CompileFunction("order = order .. bv_params.sender"), "a", true);
    m_hub.CallFunction(m_hub.CompileFunction("order = order .. bv_params.sender; requeue()"), "b", true);
    EXPECT_EQ(Global("order")->ToString(), "");

    // A call queued during the flush waits for the next one.
    static bV_ScriptHub* s_pHub = nullptr;
    s_pHub = &m_hub;
    lua_pushcfunction(m_hub.GetLuaState(), [](lua_State*) -> int {
        s_pHub->CallFunction(s_pHub->CompileFunction("order = order .. 'c'"), "c", true);
        return 0;
    });
    lua_setglobal(m_hub.GetLuaState(), "requeue");

    m_hub.FlushDeferredCalls();
    EXPECT_EQ(Global("order")->ToString(), "ab");
    m_hub.FlushDeferredCalls();
    EXPECT_EQ(Global("order")->ToString(), "abc");
}

TEST_F(ScriptHubTest, SetGlobalIfNilKeepsExistingValues)
{
    Run("taken = 5");
    m_hub.SetGlobalIfNil(bV_DataString("new"), "taken");
    m_hub.SetGlobalIfNil(bV_DataString("new"), "fresh");
    EXPECT_EQ(Global("taken")->ToInt(), 5);
    EXPECT_EQ(Global("fresh")->ToString(), "new");
}

TEST(ScriptHubLifetime, ScriptsThatOutliveTheirStateAreReleasedSafely)
{
    bV_DataScriptFunction fn;
    {
        bV_ScriptHub hub;
        fn = hub.CompileFunction("x = 1");
        EXPECT_FALSE(fn.IsEmpty());
    }
    // The state is closed: dropping the last reference must not touch it.
    fn = bV_DataScriptFunction();
    SUCCEED();
}
