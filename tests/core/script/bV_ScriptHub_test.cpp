#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_LuaScript.h"
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Keeps a copy of every error report the hub sends.
class ReportRecorder : public bV_Listener
{
public:
    void OnMessage(const bV_MessageId*, bV_DataTable* pPayload) override
    {
        m_vReports.emplace_back(static_cast<bV_DataTable*>(pPayload->Clone()));
    }

    std::vector<std::unique_ptr<bV_DataTable>> m_vReports;
};

class ScriptHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bV_ScriptHub::Set(&m_hub);
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Event_Brimvault_ScriptHub_Script_Error, &m_reports);
    }

    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(m_hub.GetLuaState()), 0) << "an operation left values on the Lua stack";
        bV_Mediator::SetMediator(nullptr);
        bV_ScriptHub::Set(nullptr);
    }

    void Run(const std::string& sCode) { ASSERT_TRUE(m_hub.Execute(m_hub.CompileFunction(sCode), nullptr)) << sCode; }

    std::unique_ptr<bV_Data> Global(const std::string& sName) { return std::unique_ptr<bV_Data>(m_hub.GetGlobal(sName)); }

    bV_DataScriptFunction GlobalFunction(const std::string& sName)
    {
        const auto pValue = Global(sName);
        if (pValue->GetType() != Data_ScriptFunction)
            return bV_DataScriptFunction();
        return static_cast<const bV_DataScriptFunction&>(*pValue);
    }

    LogCapture m_log;
    bV_ScriptHub m_hub;
    bV_Mediator m_mediator;
    ReportRecorder m_reports;
};

// The call-stack entry of the named function in a report, or null.
const bV_Data* FindLevel(const bV_DataTable& report, const std::string& sFunction)
{
    const bV_Data* pStack = report.Get("callstack");
    if (!pStack || !pStack->AsArray())
        return nullptr;
    for (const auto& pLevel : *pStack->AsArray())
    {
        if (pLevel->Get("funcname") && pLevel->Get("funcname")->ToString() == sFunction)
            return pLevel.get();
    }
    return nullptr;
}
}

TEST_F(ScriptHubTest, RunsDebiansLua51WithTheStandardLibraries)
{
    Run("version = _VERSION; luajit = jit ~= nil; "
        "libs = type(io.open) == 'function' and type(os.time) == 'function' and type(debug.getlocal) == 'function' "
        "and type(package.loaded) == 'table' and type(string.format) == 'function' and type(table.insert) == 'function' "
        "and type(math.floor) == 'function'");
    EXPECT_EQ(Global("version")->ToString(), "Lua 5.1");
    EXPECT_FALSE(Global("luajit")->ToBool());
    EXPECT_TRUE(Global("libs")->ToBool());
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
        {"1.1754943508222875e-38", Data_Float, 1.1754943508222875e-38},
        {"1.1e-38", Data_Double, 1.1e-38},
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

    // Every flush counts, an empty one too.
    const uint64_t uFlushes = m_hub.GetFlushCount();
    EXPECT_EQ(uFlushes, 2u);
    m_hub.FlushDeferredCalls();
    EXPECT_EQ(m_hub.GetFlushCount(), uFlushes + 1);
}

TEST_F(ScriptHubTest, SetGlobalIfNilKeepsExistingValues)
{
    Run("taken = 5");
    m_hub.SetGlobalIfNil(bV_DataString("new"), "taken");
    m_hub.SetGlobalIfNil(bV_DataString("new"), "fresh");
    EXPECT_EQ(Global("taken")->ToInt(), 5);
    EXPECT_EQ(Global("fresh")->ToString(), "new");
}

// Strict globals raise on every global that is not yet there. The engine's own reads
// and writes of globals, and the error reporter it puts under each call, go round such
// a metatable: no hook runs and nothing raises into engine code.
TEST_F(ScriptHubTest, TheEnginesGlobalsGoRoundAMetatableOnTheGlobalsTable)
{
    Run("hooked = {}\n"
        "local function strict(t, k) table.insert(hooked, k); error('undeclared global ' .. tostring(k)) end\n"
        "setmetatable(_G, {__index = strict, __newindex = strict})");
    m_hub.SetGlobal(bV_DataInt(7), "seven");
    m_hub.SetGlobalIfNil(bV_DataString("Event_New"), "Event_New");
    m_hub.SetGlobalIfNil(bV_DataInt(8), "seven");
    EXPECT_EQ(Global("seven")->ToInt(), 7);
    EXPECT_EQ(Global("Event_New")->ToString(), "Event_New");
    EXPECT_EQ(Global("absent")->GetType(), Data_Null);

    Run("rawset(_G, '__breakpoint', nil)");
    EXPECT_TRUE(m_hub.Execute(m_hub.CompileFunction("rawset(_G, 'ran', true)"), nullptr));
    EXPECT_TRUE(Global("ran")->ToBool());
    const auto pHooked = Global("hooked");
    ASSERT_NE(pHooked->AsTable(), nullptr);
    EXPECT_EQ(pHooked->AsTable()->Count(), 0u);
}

using ScriptHubDeathTest = ScriptHubTest;

// Nothing of the engine raises outside a protected call but an allocation that fails;
// should an error get there, the game ends with the reason in its log.
TEST_F(ScriptHubDeathTest, AnErrorOutsideEveryProtectedCallIsLoggedBeforeTheGameEnds)
{
    lua_State* L = m_hub.GetLuaState();
    EXPECT_EXIT(
        {
            lua_pushstring(L, "not enough memory");
            lua_error(L);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(m_log.Text().find("Error: a script error outside any protected call ends the game: not enough memory"),
              std::string::npos)
        << m_log.Text();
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

TEST_F(ScriptHubTest, ScriptFunctionsReachLuaAsTheValueTheyHold)
{
    Run("function f() return 1 end");
    const bV_DataScriptFunction fn = GlobalFunction("f");
    ASSERT_FALSE(fn.IsEmpty());
    EXPECT_EQ(fn.ToString(), "");
    m_hub.SetGlobal(fn, "g");
    m_hub.SetGlobal(bV_DataScriptFunction(), "none");
    m_hub.SetGlobal(m_hub.CompileFunction("not lua"), "broken");
    Run("same = rawequal(f, g); nothing = none == nil and broken == nil");
    EXPECT_TRUE(Global("same")->ToBool());
    EXPECT_TRUE(Global("nothing")->ToBool());
}

TEST_F(ScriptHubTest, ExecutePassesItsArgumentsAndCallsOnlyFunctionsOfItsOwnState)
{
    Run("function add(a, b, t) sum = a + b + t.k end; notfunction = {}");
    bV_DataArray args;
    args.PushInt(2);
    args.PushFloat(3.5f);
    args.PushNewTable()->SetInt("k", 1);
    EXPECT_TRUE(m_hub.Execute(GlobalFunction("add"), &args));
    EXPECT_DOUBLE_EQ(Global("sum")->ToDouble(), 6.5);

    bV_ScriptHub other;
    EXPECT_FALSE(m_hub.Execute(other.CompileFunction("sum = 0"), nullptr));
    EXPECT_FALSE(m_hub.Execute(m_hub.LoadLuaModuleToTable("", "table_only"), nullptr));
    EXPECT_DOUBLE_EQ(Global("sum")->ToDouble(), 6.5);
}

TEST_F(ScriptHubTest, AFailedCallIsLoggedAndReportedWithItsCallStackAndLocals)
{
    Run("function fail(a)\n"
        "  local n = 42\n"
        "  local loop = {tag = 'cyc'}; loop.self = loop\n"
        "  error('boom')\n"
        "end");
    m_log.Clear();
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("fail('arg')"), nullptr));

    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_EQ(vLines[0].rfind("Error: you try to execute code - lua error: ", 0), 0u) << vLines[0];
    EXPECT_NE(vLines[0].find("boom"), std::string::npos) << vLines[0];

    ASSERT_EQ(m_reports.m_vReports.size(), 1u);
    const bV_DataTable& report = *m_reports.m_vReports[0];
    EXPECT_EQ(report.Get("crash")->ToString(), "1");
    EXPECT_FALSE(report.HasKey("module"));

    // Level 0 is the reporter itself: its one slot, the error message, is a temporary.
    const bV_Data* pTop = report.Get("callstack")->At(0);
    EXPECT_EQ(pTop->Get("runtype")->ToString(), "C");
    const bV_Data* pMessage = pTop->Get("locals")->Get("lb_asterisktemporary_rb");
    ASSERT_NE(pMessage, nullptr);
    EXPECT_NE(pMessage->ToString().find("boom"), std::string::npos);

    const bV_Data* pFail = FindLevel(report, "fail");
    ASSERT_NE(pFail, nullptr);
    EXPECT_EQ(pFail->Get("runtype")->ToString(), "Lua");
    EXPECT_EQ(pFail->Get("line")->GetType(), Data_Int);
    EXPECT_EQ(pFail->Get("line")->ToInt(), 4);
    EXPECT_NE(pFail->Get("chunkname")->ToString().find("function fail(a)"), std::string::npos);
    const bV_Data* pLocals = pFail->Get("locals");
    EXPECT_EQ(pLocals->Get("a")->ToString(), "arg");
    EXPECT_EQ(pLocals->Get("n")->ToInt(), 42);
    // The table that holds itself arrives with the inner mention cut off.
    EXPECT_EQ(pLocals->Get("loop")->Get("tag")->ToString(), "cyc");
    EXPECT_EQ(pLocals->Get("loop")->Get("self")->GetType(), Data_Null);
    EXPECT_NE(FindLevel(report, "error"), nullptr);

    Run("after = 1");
    EXPECT_EQ(Global("after")->ToInt(), 1);
    EXPECT_EQ(m_reports.m_vReports.size(), 1u);
}

TEST_F(ScriptHubTest, AScriptBreakpointReportsItsPlaceAndThenEveryLine)
{
    Run("where = __breakpoint('level1', 12.7)\n"
        "w = 1\n"
        "x = 2");
    EXPECT_EQ(Global("where")->ToString(), "level1");
    ASSERT_GE(m_reports.m_vReports.size(), 3u);

    const bV_DataTable& first = *m_reports.m_vReports[0];
    EXPECT_EQ(first.Get("module")->ToString(), "level1");
    EXPECT_EQ(first.Get("line")->GetType(), Data_Int);
    EXPECT_EQ(first.Get("line")->ToInt(), 12);
    EXPECT_FALSE(first.HasKey("crash"));
    // The stack starts at the caller, not at the reporter.
    EXPECT_EQ(first.Get("callstack")->At(0)->Get("runtype")->ToString(), "main");
    EXPECT_EQ(first.Get("callstack")->At(0)->Get("line")->ToInt(), 1);

    // The line hook now reports each line; the chunk's first slots are no module and line.
    const bV_DataTable& second = *m_reports.m_vReports[1];
    EXPECT_EQ(second.Get("crash")->ToString(), "1");
    EXPECT_EQ(second.Get("callstack")->At(0)->Get("line")->ToInt(), 2);
    EXPECT_EQ(m_reports.m_vReports[2]->Get("callstack")->At(0)->Get("line")->ToInt(), 3);
}

// From a breakpoint on, the lines of every thread are reported: of a coroutine made
// before it, of one that coroutine.wrap made before it, and of one made after it.
TEST_F(ScriptHubTest, ABreakpointsLineHookReachesEveryCoroutine)
{
    Run("early = coroutine.create(function()\n"
        "  coroutine.yield()\n"
        "  early_line = 3\n"
        "end)\n"
        "coroutine.resume(early)\n"
        "wrapped = coroutine.wrap(function()\n"
        "  coroutine.yield()\n"
        "  wrapped_line = 8\n"
        "end)\n"
        "wrapped()");
    Run("__breakpoint('level1', 1)\n"
        "coroutine.resume(early)\n"
        "wrapped()\n"
        "local late = coroutine.create(function()\n"
        "  late_line = 5\n"
        "end)\n"
        "coroutine.resume(late)");
    std::vector<std::string> vReported;
    for (const auto& pReport : m_reports.m_vReports)
    {
        const bV_Data* pTop = pReport->Get("callstack")->At(0);
        vReported.push_back(pTop->Get("chunkname")->ToString().substr(0, 5) + ":" + pTop->Get("line")->ToString());
    }
    for (const char* sLine : {"early:3", "early:8", "__bre:5"})
        EXPECT_NE(std::find(vReported.begin(), vReported.end(), sLine), vReported.end()) << sLine;
}

// A report's listener runs with the main thread's hooks set aside; a hook that it sets
// there itself stays once the report is delivered.
TEST_F(ScriptHubTest, AHookThatAReportsListenerSetsStays)
{
    Run("counted = 0 function listener() debug.sethook(function() counted = counted + 1 end, '', 10) end");
    m_mediator.SubscribeScript("Event_Brimvault_ScriptHub_Script_Error", GlobalFunction("listener"));
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('x')"), nullptr));
    Run("for i = 1, 1000 do local x = i end debug.sethook()");
    EXPECT_GT(Global("counted")->ToInt(), 50);
    m_mediator.RemoveScriptListeners();
}

// What the reporter's line hook reports after a breakpoint, by thread, and what
// debug.gethook then answers on the main thread.
struct LinesReported
{
    size_t nMain = 0;
    size_t nCoroutine = 0;
    std::string sHook;
};

// Content has set a count hook on the main thread, and a report's listener makes a
// coroutine. The breakpoint fires in script code, or in a finalizer that the flush runs
// (after a large write of the engine's);
// then a chunk runs three lines in the main thread and resumes the coroutine, which runs
// three of its own.
LinesReported ReportLinesAfterABreakpoint(bool bInFinalizer)
{
    LogCapture log;
    bV_ScriptHub hub;
    bV_Mediator mediator;
    ReportRecorder reports;
    bV_ScriptHub::Set(&hub);
    bV_Mediator::SetMediator(&mediator);
    mediator.Subscribe(Event_Brimvault_ScriptHub_Script_Error, &reports);
    const auto run = [&hub](const std::string& sCode) {
        EXPECT_TRUE(hub.Execute(hub.CompileFunction(sCode), nullptr)) << sCode;
    };
    run("-- listener\n"
        "function listener()\n"
        "  if co then return end\n"
        "  co = coroutine.create(function()\n"
        "    local a = 1\n"
        "    local b = 2\n"
        "    local c = 3\n"
        "  end)\n"
        "end");
    std::unique_ptr<bV_Data> pListener(hub.GetGlobal("listener"));
    mediator.SubscribeScript("Event_Brimvault_ScriptHub_Script_Error",
                             static_cast<const bV_DataScriptFunction&>(*pListener));
    run("debug.sethook(function() end, '', 1000)");
    if (bInFinalizer)
    {
        // Dropped at the chunk's end, the handle is collected at the next step, which the
        // engine's large write makes due; a step with this multiplier runs a whole cycle.
        run("collectgarbage('setstepmul', 100000) "
            "local handle = newproxy(true) getmetatable(handle).__gc = function() __breakpoint('fin', 1) end");
        hub.SetGlobal(bV_DataString(std::string(1 << 20, 'x')), "large");
        EXPECT_TRUE(reports.m_vReports.empty());
        hub.FlushDeferredCalls();
        EXPECT_FALSE(reports.m_vReports.empty()) << "the finalizer did not run in the flush";
        run("collectgarbage('setstepmul', 200)");
    }
    else
    {
        run("__breakpoint('scr', 1)");
    }
    const size_t nBefore = reports.m_vReports.size();
    run("-- main\n"
        "local a = 1\n"
        "local b = 2\n"
        "local c = 3\n"
        "coroutine.resume(co)");
    LinesReported lines;
    for (size_t i = nBefore; i < reports.m_vReports.size(); ++i)
    {
        const std::string sChunk = reports.m_vReports[i]->Get("callstack")->At(0)->Get("chunkname")->ToString();
        if (sChunk.find("-- main") != std::string::npos)
            ++lines.nMain;
        else if (sChunk.find("-- listener") != std::string::npos)
            ++lines.nCoroutine;
    }
    run("local _, mask, count = debug.gethook() hook = mask .. ' ' .. count debug.sethook()");
    lines.sHook = std::unique_ptr<bV_Data>(hub.GetGlobal("hook"))->ToString();
    mediator.RemoveScriptListeners();
    bV_Mediator::SetMediator(nullptr);
    bV_ScriptHub::Set(nullptr);
    return lines;
}

// After a breakpoint, the lines of the main thread and of a coroutine that a report's
// listener made are reported, and content's hook stays as it set it, also when the
// breakpoint fired in a finalizer that the flush ran.
TEST(ScriptHubLineReports, ReachTheMainThreadAndAListenersCoroutineWhereverTheBreakpointFired)
{
    const LinesReported inScript = ReportLinesAfterABreakpoint(false);
    const LinesReported inFinalizer = ReportLinesAfterABreakpoint(true);
    EXPECT_GE(inScript.nMain, 4u);
    EXPECT_GE(inScript.nCoroutine, 3u);
    EXPECT_EQ(inScript.sHook, " 1000");
    EXPECT_EQ(inFinalizer.nMain, inScript.nMain);
    EXPECT_EQ(inFinalizer.nCoroutine, inScript.nCoroutine);
    EXPECT_EQ(inFinalizer.sHook, inScript.sHook);
}

TEST_F(ScriptHubTest, VeryDeepTablesConvertWithoutExhaustingTheStack)
{
    Run("deep = {}; local cur = deep; for i = 1, 100000 do cur.next = {}; cur = cur.next end");
    const auto pDeep = Global("deep");
    int iDepth = 0;
    const bV_Data* pLevel = pDeep.get();
    while (pLevel->AsTable())
    {
        pLevel = pLevel->Get("next");
        ASSERT_NE(pLevel, nullptr);
        ++iDepth;
    }
    EXPECT_EQ(pLevel->GetType(), Data_Null);
    EXPECT_GT(iDepth, 1000);

    // The same table as a local of a failing function reaches the report as well.
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("local t = deep; error('deep')"), nullptr));
    ASSERT_EQ(m_reports.m_vReports.size(), 1u);

    // A value tree deeper than Lua's stack allows reaches Lua with its innermost levels cut off.
    bV_DataTable root;
    bV_DataTable* pNode = &root;
    for (int i = 0; i < 4000; ++i)
        pNode = pNode->NewTable("next");
    m_hub.SetGlobal(root, "back");
    Run("local n = 0; local cur = back; while type(cur) == 'table' do cur = cur.next; n = n + 1 end; backdepth = n");
    EXPECT_GT(Global("backdepth")->ToInt(), 1000);
    EXPECT_LT(Global("backdepth")->ToInt(), 4000);
}

// A value from Lua nested deeper than the conversion can follow is cut there: the cut
// is logged naming the function that received the value, once per function, and a
// value of ordinary depth logs nothing.
TEST_F(ScriptHubTest, DeepDataCutOnTheWayFromLuaIsLoggedOncePerFunction)
{
    // Each function measures how many levels of tables its last argument kept.
    static int s_iKeptLevels = 0;
    const bV_ScriptNativeFunction measure = [](const bV_DataArray& args, void*, bV_DataArray&) {
        s_iKeptLevels = 0;
        const bV_Data* pLevel = args.At(args.Count() - 1);
        for (; pLevel && pLevel->AsTable(); pLevel = pLevel->Get("next"))
            ++s_iKeptLevels;
    };
    m_hub.RegisterFunction("test.Take", measure, nullptr);
    m_hub.RegisterFunction("test.Keep", measure, nullptr);
    Run("deep = {}; local cur = deep; for i = 1, 5000 do cur.next = {}; cur = cur.next end\n"
        "shallow = {}; cur = shallow; for i = 1, 1000 do cur.next = {}; cur = cur.next end");
    m_log.Clear();
    Run("test.Take(shallow)");
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{});
    EXPECT_EQ(s_iKeptLevels, 1001);

    Run("test.Take(deep)\ntest.Take(deep)\ntest.Keep(1, deep)");
    const int iKeptByKeep = s_iKeptLevels;
    Global("deep");
    Global("deep");
    // The depth of the cut depends on how much of Lua's stack the caller holds: each
    // line's number is read, and Keep's is the number of levels its value kept.
    std::vector<std::string> vLines = m_log.Lines();
    std::vector<int> vDepths;
    const std::string sDeeper = "deeper than ";
    for (std::string& sLine : vLines)
    {
        const size_t uAt = sLine.find(sDeeper);
        ASSERT_NE(uAt, std::string::npos) << sLine;
        const size_t uEnd = sLine.find(' ', uAt + sDeeper.size());
        vDepths.push_back(std::stoi(sLine.substr(uAt + sDeeper.size(), uEnd - uAt - sDeeper.size())));
        sLine.replace(uAt + sDeeper.size(), uEnd - uAt - sDeeper.size(), "N");
    }
    ASSERT_EQ(vDepths.size(), 3u);
    EXPECT_EQ(vDepths[1], iKeptByKeep);
    EXPECT_GT(iKeptByKeep, 3900);
    EXPECT_LT(iKeptByKeep, 5000);
    EXPECT_EQ(vLines, (std::vector<std::string>{
                          "Error: a value handed to Take (called at [string \"test.Take(deep)...\"]:1) is nested "
                          "deeper than N levels; the levels below are cut off",
                          "Error: a value handed to Keep (called at [string \"test.Take(deep)...\"]:3) is nested "
                          "deeper than N levels; the levels below are cut off",
                          "Error: a value handed to the engine is nested deeper than N levels; the levels below are "
                          "cut off",
                      }));
}

TEST_F(ScriptHubTest, AReportListenerThatFailsIsLoggedButNotReportedAgain)
{
    // Each report would otherwise carry the one before it among the listener's locals.
    Run("function onerror(name, report) error('listener fails too') end");
    m_mediator.SubscribeScript("Event_Brimvault_ScriptHub_Script_Error", GlobalFunction("onerror"));
    m_log.Clear();
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('first')"), nullptr));
    m_mediator.RemoveScriptListeners();

    EXPECT_EQ(m_reports.m_vReports.size(), 1u);
    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 2u);
    EXPECT_NE(vLines[0].find("listener fails too"), std::string::npos) << vLines[0];
    EXPECT_NE(vLines[1].find("first"), std::string::npos) << vLines[1];

    // Reporting works again once the delivery is over.
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('second')"), nullptr));
    EXPECT_EQ(m_reports.m_vReports.size(), 2u);
}

TEST_F(ScriptHubTest, CallStackTextNamesEachLevel)
{
    static std::string s_sStack;
    m_hub.RegisterFunction(
        "probe", [](const bV_DataArray&, void* pExtra, bV_DataArray&) { s_sStack = static_cast<bV_ScriptHub*>(pExtra)->GetCallStack(); },
        &m_hub);
    const std::string sCode = "function outer()\n  probe()\nend\nouter()";
    Run(sCode);
    // A chunk compiled from text has that text as its source.
    EXPECT_EQ(s_sStack, "C\t=[C]\tprobe\t-1\t\n"
                        "Lua\t" + sCode + "\touter\t2\t\n"
                        "main\t" + sCode + "\tunknown\t4\t\n");
    EXPECT_EQ(m_hub.GetCallStack(), "");
}

namespace
{
// Answers the argument count, then the arguments themselves; remembers its extra pointer.
void* g_pEchoExtra = nullptr;
void Echo(const bV_DataArray& args, void* pExtra, bV_DataArray& results)
{
    g_pEchoExtra = pExtra;
    results.PushInt(static_cast<int32_t>(args.Count()));
    for (const auto& pArg : args)
        results.PushClone(pArg.get());
}
}

TEST_F(ScriptHubTest, RegisteredFunctionsConvertArgumentsAndResults)
{
    int iMarker = 0;
    m_hub.RegisterFunction("echo", Echo, &iMarker);
    Run("n, a, b, c, d = echo(1.5, nil, 'x', {k = true}); none = echo(); trailing = echo(1, nil)");
    EXPECT_EQ(g_pEchoExtra, &iMarker);
    EXPECT_EQ(Global("n")->ToInt(), 4);
    EXPECT_DOUBLE_EQ(Global("a")->ToDouble(), 1.5);
    EXPECT_EQ(Global("b")->GetType(), Data_Null);
    EXPECT_EQ(Global("c")->ToString(), "x");
    EXPECT_TRUE(Global("d")->Get("k")->ToBool());
    EXPECT_EQ(Global("none")->ToInt(), 0);
    EXPECT_EQ(Global("trailing")->ToInt(), 2);
}

TEST_F(ScriptHubTest, DottedNamesAndAliasesShareOneFunction)
{
    Run("bv = {obj = {Keep = 1}}; blocked = 5");
    m_hub.RegisterFunction("bv.obj.Set; ObjSet;Other  bv.snd.Play", Echo, nullptr);
    Run("same = rawequal(bv.obj.Set, ObjSet) and rawequal(ObjSet, Other) and rawequal(Other, bv.snd.Play); "
        "kept = bv.obj.Keep; n = bv.snd.Play(1, 2)");
    EXPECT_TRUE(Global("same")->ToBool());
    EXPECT_EQ(Global("kept")->ToInt(), 1);
    EXPECT_EQ(Global("n")->ToInt(), 2);

    // A name whose way leads through something other than a table is refused; the
    // value in the way and the other names stay.
    m_log.Clear();
    m_hub.RegisterFunction("blocked.Fn; Plain", Echo, nullptr);
    EXPECT_EQ(Global("blocked")->ToInt(), 5);
    Run("plain = type(Plain)");
    EXPECT_EQ(Global("plain")->ToString(), "function");
    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_EQ(vLines[0], "Error: can not register the script function 'blocked.Fn': 'blocked' is not a table");

    // The engine-wide entry point registers on the engine's hub.
    RegisterScriptFunction("bv.GetPlatform; GetPlatform", [](const bV_DataArray&, void*, bV_DataArray& results) {
        results.PushString("pc");
    });
    Run("platform = bv.GetPlatform() .. GetPlatform()");
    EXPECT_EQ(Global("platform")->ToString(), "pcpc");
}

TEST_F(ScriptHubTest, ModuleScriptsRunAsGlobalTablesWithPrivateState)
{
    m_hub.LoadLuaModule("private.count = 0\n"
                        "function public.Add(n) private.count = private.count + n; return private.count end",
                        "level1");
    Run("a = level1.Add(2); b = level1.Add(3); hidden = private == nil and public == nil and level1.count == nil");
    EXPECT_EQ(Global("a")->ToInt(), 2);
    EXPECT_EQ(Global("b")->ToInt(), 5);
    EXPECT_TRUE(Global("hidden")->ToBool());

    // Compile errors are logged with the module name (a path is no Lua name); run-time
    // errors of the body are neither logged nor reported.
    m_log.Clear();
    m_hub.LoadLuaModule("this is not lua", "broken");
    m_hub.LoadLuaModule("", "assets/levels/l1");
    m_hub.LoadLuaModule("error('quiet')", "quietmod");
    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 2u);
    EXPECT_EQ(vLines[0].rfind("Error: module broken try to compile - lua error: ", 0), 0u) << vLines[0];
    EXPECT_EQ(vLines[1].rfind("Error: module assets/levels/l1 try to compile - lua error: ", 0), 0u) << vLines[1];
    EXPECT_TRUE(m_reports.m_vReports.empty());
    for (const char* sName : {"broken", "quietmod"})
        EXPECT_EQ(Global(sName)->GetType(), Data_Null) << sName;
}

TEST_F(ScriptHubTest, ModuleInstancesComeBackAsTheirPublicTables)
{
    const char* sCode = "private.id = 0\nfunction public.Next() private.id = private.id + 1; return private.id end";
    const bV_DataScriptFunction first = m_hub.LoadLuaModuleToTable(sCode, "door");
    const bV_DataScriptFunction second = m_hub.LoadLuaModuleToTable(sCode, "door");
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_EQ(first.ToString(), "");
    m_hub.SetGlobal(first, "one");
    m_hub.SetGlobal(second, "two");
    Run("one.Next(); a = one.Next(); b = two.Next(); distinct = not rawequal(one, two)");
    EXPECT_EQ(Global("a")->ToInt(), 2);
    EXPECT_EQ(Global("b")->ToInt(), 1);
    EXPECT_TRUE(Global("distinct")->ToBool());
    EXPECT_EQ(Global("door")->GetType(), Data_Null);

    m_log.Clear();
    EXPECT_TRUE(m_hub.LoadLuaModuleToTable("this is not lua", "broken").IsEmpty());
    EXPECT_TRUE(m_hub.LoadLuaModuleToTable("error('quiet')", "quiet").IsEmpty());
    const auto vLines = m_log.Lines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_EQ(vLines[0].rfind("Error: module broken try to compile - lua error: ", 0), 0u) << vLines[0];
    EXPECT_TRUE(m_reports.m_vReports.empty());
}

// A script that keeps its globals in a shadow table behind a proxy on the globals table
// (tables on __index and __newindex): the engine's reads find them there, the error
// reporter among them, as script code would; a function on __index is content code and
// is never called by them.
TEST_F(ScriptHubTest, GlobalsKeptBehindAProxyAreFoundThroughTablesOnIndex)
{
    Run("local G, shadow, rawset, setmetatable, pairs = _G, {}, rawset, setmetatable, pairs "
        "for k, v in pairs(G) do shadow[k] = v end "
        "for k in pairs(shadow) do rawset(G, k, nil) end "
        "setmetatable(G, {__index = shadow, __newindex = shadow})");
    Run("bg_global = {visited = 'cove'} Event_Old = 'kept'");
    EXPECT_EQ(Global("bg_global")->Get("visited")->ToString(), "cove");
    m_hub.SetGlobalIfNil(bV_DataString("Event_Old"), "Event_Old");
    EXPECT_EQ(Global("Event_Old")->ToString(), "kept");

    m_log.Clear();
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('boom')"), nullptr));
    ASSERT_EQ(m_reports.m_vReports.size(), 1u);
    EXPECT_EQ(m_reports.m_vReports[0]->Get("crash")->ToString(), "1");
    EXPECT_NE(m_log.Text().find("boom"), std::string::npos) << m_log.Text();
    EXPECT_EQ(m_log.Text().find("error in error handling"), std::string::npos) << m_log.Text();

    Run("local shadow, calls = getmetatable(_G).__index, {n = 0} rawset(_G, 'calls', calls) "
        "setmetatable(_G, {__index = function(t, k) calls.n = calls.n + 1 return shadow[k] end})");
    const int iCalls = Global("calls")->Get("n")->ToInt();
    EXPECT_EQ(Global("bg_global")->GetType(), Data_Null);
    EXPECT_EQ(Global("absent")->GetType(), Data_Null);
    EXPECT_EQ(Global("calls")->Get("n")->ToInt(), iCalls);
}

// A table converted once per path it is met on: {t, t} twenty times over is two million
// values. The conversion stops at its cap, says so once per function, and tells its
// caller.
TEST_F(ScriptHubTest, AConversionStopsAtItsCapOfValuesAndSaysSoOncePerFunction)
{
    static size_t s_uValues = 0;
    const bV_ScriptNativeFunction count = [](const bV_DataArray& args, void*, bV_DataArray&) {
        std::vector<const bV_Data*> vOpen{args.At(0)};
        s_uValues = 0;
        while (!vOpen.empty())
        {
            const bV_Data* pValue = vOpen.back();
            vOpen.pop_back();
            ++s_uValues;
            if (const bV_DataArray* pArray = pValue ? pValue->AsArray() : nullptr)
                for (const auto& pItem : *pArray)
                    vOpen.push_back(pItem.get());
        }
    };
    m_hub.RegisterFunction("test.Count", count, nullptr);
    Run("doubled = {} for i = 1, 20 do doubled = {doubled, doubled} end");
    m_log.Clear();
    Run("test.Count(doubled) test.Count(doubled)");
    EXPECT_LE(s_uValues, (size_t{1} << 20) + 1) << "the values and a null where they were cut";
    EXPECT_GT(s_uValues, size_t{1} << 19);
    EXPECT_EQ(m_log.Lines(),
              std::vector<std::string>{"Error: a value handed to Count (called at [string \"test.Count(doubled) "
                                       "test.Count(doubled)\"]:1) holds more than 1048576 values (a table met along "
                                       "many paths counts on each); the rest are cut off"});
    bool bCut = false;
    const std::unique_ptr<bV_Data> pCut(m_hub.GetGlobal("doubled", &bCut));
    EXPECT_TRUE(bCut);
    Run("doubled = {{1, 2}, {3, 4}}");
    const std::unique_ptr<bV_Data> pWhole(m_hub.GetGlobal("doubled", &bCut));
    EXPECT_FALSE(bCut);
}

// One function handed a value cut for its depth and one cut at the cap says both cuts,
// in whichever order they come: each kind is marked on its own.
TEST_F(ScriptHubTest, AFunctionHandedValuesCutBothWaysSaysBoth)
{
    const bV_ScriptNativeFunction ignore = [](const bV_DataArray&, void*, bV_DataArray&) {};
    m_hub.RegisterFunction("test.DeepFirst", ignore, nullptr);
    m_hub.RegisterFunction("test.ManyFirst", ignore, nullptr);
    Run("deep = {} local cur = deep for i = 1, 5000 do cur.next = {} cur = cur.next end\n"
        "doubled = {} for i = 1, 20 do doubled = {doubled, doubled} end");
    for (const char* sCalls :
         {"test.DeepFirst(deep) test.DeepFirst(doubled)", "test.ManyFirst(doubled) test.ManyFirst(deep)"})
    {
        SCOPED_TRACE(sCalls);
        m_log.Clear();
        Run(sCalls);
        const std::vector<std::string> vLines = m_log.Lines();
        ASSERT_EQ(vLines.size(), 2u) << m_log.Text();
        const bool bDeepFirst = std::string(sCalls).find("(deep)") < std::string(sCalls).find("(doubled)");
        EXPECT_NE(vLines[bDeepFirst ? 0 : 1].find("is nested deeper than"), std::string::npos) << m_log.Text();
        EXPECT_NE(vLines[bDeepFirst ? 1 : 0].find("holds more than 1048576 values"), std::string::npos) << m_log.Text();
    }
}

// Script code reading a global follows tables on __index through 99 of them and stops
// at the hundredth with "loop in gettable". The engine's reads find what script code
// finds, and a name script code cannot reach reads as nil to them: a ring of tables on
// __index ends too.
TEST_F(ScriptHubTest, GlobalReadsFollowAsManyTablesOnIndexAsScriptCodeDoes)
{
    struct Chain
    {
        const char* sBuild; // leaves the table that holds far, if any, in `last`
        bool bFound;
    };
    const std::string sLink = "local t = {} setmetatable(last, {__index = t}) last = t end";
    const Chain kChains[] = {
        {"for i = 1, 1 do ", true},
        {"for i = 1, 98 do ", true},
        {"for i = 1, 99 do ", true},
        {"for i = 1, 100 do ", false},
        {"for i = 1, 101 do ", false},
        {nullptr, false}, // a ring: _G -> a -> b -> a ...
    };
    for (const Chain& chain : kChains)
    {
        SCOPED_TRACE(chain.sBuild ? chain.sBuild : "a ring");
        const std::string sBuild =
            chain.sBuild ? chain.sBuild + sLink + " rawset(last, 'far', 'found')"
                         : "local a, b = {}, {} setmetatable(a, {__index = b}) setmetatable(b, {__index = a}) "
                           "setmetatable(_G, {__index = a})";
        Run("setmetatable(_G, nil) far, lua_reads, last = nil, nil, _G\n" + sBuild +
            "\nlocal ok, value = pcall(function() return far end)\n"
            "rawset(_G, 'lua_reads', ok and value or (value:find('loop in gettable') and 'loop' or value))");
        EXPECT_EQ(Global("lua_reads")->ToString(), chain.bFound ? "found" : "loop");
        const std::unique_ptr<bV_Data> pFar = Global("far");
        // Ends the test before the ring when the way has no end, instead of hanging in it.
        ASSERT_EQ(pFar->GetType(), chain.bFound ? Data_String : Data_Null);
        EXPECT_EQ(pFar->ToString(), chain.bFound ? "found" : "");
        m_hub.SetGlobalIfNil(bV_DataString("set"), "far");
        Run("rawset(_G, 'lua_reads', tostring(rawget(_G, 'far')))");
        EXPECT_EQ(Global("lua_reads")->ToString(), chain.bFound ? "nil" : "set");
    }
}
