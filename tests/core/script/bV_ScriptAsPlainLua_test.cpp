// The same scripts, frame by frame, in a bare Lua 5.1 state and in the script hub: in
// the hub, Lua's collector keeps Lua's own pace wherever script code runs (the heap's
// peak and end above the start, the finalizers run and waiting at each frame's end,
// their nesting), and content's hooks, debug.gethook and collectgarbage answer exactly
// as in Lua. The engine's native functions are stand-ins on both sides: a native
// function that answers a table, one that answers a table of fresh texts, the engine's
// own writes of globals, and an error reporter that hands back the message.
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace
{
// Both sides run this first. Handle(work) makes a handle whose finalizer runs work;
// the counters follow the finalizers, Sample notes the heap's peak, Answer notes what
// a row compares.
const char* const kPrelude = R"lua(
made, finalized, depth, deepest, peak = 0, 0, 0, 0, 0
answers = {}
function Sample()
    local kb = collectgarbage('count')
    if kb > peak then peak = kb end
end
function Answer(...)
    for i = 1, select('#', ...) do answers[#answers + 1] = tostring((select(i, ...))) end
end
function Handle(work)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        depth = depth + 1
        if depth > deepest then deepest = depth end
        if work then work() end
        finalized = finalized + 1
        depth = depth - 1
    end
    made = made + 1
    return handle
end
function Garbage(n)
    for i = 1, n do local t = {i} end
    Sample()
end
)lua";

// What the stand-in native function answers: a small property table, as bv.obj.Get's.
void PushProperties(lua_State* L)
{
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, 10);
    lua_setfield(L, -2, "pos_x");
    lua_pushnumber(L, 20);
    lua_setfield(L, -2, "pos_y");
    lua_pushliteral(L, "door");
    lua_setfield(L, -2, "name");
}

// The texts the stand-in for a native function that answers many answers, fresh at each
// call.
std::string FreshText(long lCall, int i)
{
    return "text " + std::to_string(lCall) + " " + std::to_string(i);
}

long SampleHeap(lua_State* L, long lPeak)
{
    return std::max(lPeak, static_cast<long>(lua_gc(L, LUA_GCCOUNT, 0)));
}

// What a row's run shows, in kilobytes and finalizers.
struct Trace
{
    long lStart = 0;
    long lPeak = 0;
    long lEnd = 0;
    long lMostWaiting = 0;
    long lDeepest = 0;
    std::string sAnswers;
    bool bAllFramesRan = true;

    long PeakAbove() const { return std::max(0L, lPeak - lStart); }
    long EndAbove() const { return std::max(0L, lEnd - lStart); }
};

std::ostream& operator<<(std::ostream& out, const Trace& trace)
{
    return out << "peak +" << trace.PeakAbove() << " KB, end +" << trace.EndAbove() << " KB, waiting at most "
               << trace.lMostWaiting << ", nesting " << trace.lDeepest << ", answers [" << trace.sAnswers << "]";
}

// One place the scripts run: Run(code) runs a chunk protected, with the error reporter
// as message handler; EndFrame ends a frame as the engine does.
class Side
{
public:
    virtual ~Side() = default;
    virtual lua_State* State() = 0;
    virtual bool Run(const std::string& sCode) = 0;
    virtual void EndFrame() {}
    // The engine writes iWrites globals, each a fresh text.
    virtual void WriteGlobals(int iWrites, int iFrame) = 0;

    long m_lPeak = 0;
    long m_lCalls = 0;

    double Number(const char* sGlobal)
    {
        lua_State* L = State();
        lua_pushstring(L, sGlobal);
        lua_rawget(L, LUA_GLOBALSINDEX);
        const double dValue = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return dValue;
    }

    std::string Answers()
    {
        lua_State* L = State();
        lua_pushliteral(L, "answers");
        lua_rawget(L, LUA_GLOBALSINDEX);
        std::string sAnswers;
        for (int i = 1; lua_rawgeti(L, -1, i), !lua_isnil(L, -1); ++i)
        {
            sAnswers += (i > 1 ? " " : "") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        return sAnswers;
    }

    // Runs the prelude, the setup and then the frames.
    Trace RunFrames(const std::string& sSetup, const std::string& sReporter, int iFrames, int iEngineWrites)
    {
        Trace trace;
        trace.bAllFramesRan = Run(kPrelude) && Run(sSetup) && (sReporter.empty() || Run(sReporter));
        EndFrame();
        trace.lStart = static_cast<long>(lua_gc(State(), LUA_GCCOUNT, 0));
        m_lPeak = trace.lStart;
        for (int i = 1; i <= iFrames; ++i)
        {
            trace.bAllFramesRan = Run("Frame(" + std::to_string(i) + ")") && trace.bAllFramesRan;
            WriteGlobals(iEngineWrites, i);
            EndFrame();
            m_lPeak = SampleHeap(State(), m_lPeak);
            trace.lMostWaiting =
                std::max(trace.lMostWaiting, static_cast<long>(Number("made") - Number("finalized")));
        }
        trace.lEnd = static_cast<long>(lua_gc(State(), LUA_GCCOUNT, 0));
        trace.lPeak = std::max(m_lPeak, static_cast<long>(Number("peak")));
        trace.lDeepest = static_cast<long>(Number("deepest"));
        trace.sAnswers = Answers();
        return trace;
    }
};

// Lua alone: the system's library, its standard libraries, the stand-ins as plain C
// functions.
class PlainLua : public Side
{
public:
    PlainLua()
        : m_pState(luaL_newstate())
    {
        luaL_openlibs(m_pState);
        lua_register(m_pState, "__breakpoint", HandBack);
        lua_newtable(m_pState);
        lua_newtable(m_pState);
        lua_pushlightuserdata(m_pState, this);
        lua_pushcclosure(m_pState, Get, 1);
        lua_setfield(m_pState, -2, "Get");
        lua_pushlightuserdata(m_pState, this);
        lua_pushcclosure(m_pState, Texts, 1);
        lua_setfield(m_pState, -2, "Texts");
        lua_setfield(m_pState, -2, "test");
        lua_setglobal(m_pState, "bv");
    }
    ~PlainLua() override { lua_close(m_pState); }

    lua_State* State() override { return m_pState; }

    bool Run(const std::string& sCode) override
    {
        lua_State* L = m_pState;
        lua_getglobal(L, "__breakpoint");
        const bool bOk = luaL_loadbuffer(L, sCode.data(), sCode.size(), sCode.c_str()) == 0 &&
                         lua_pcall(L, 0, 0, -2) == 0;
        lua_settop(L, 0);
        return bOk;
    }

    void WriteGlobals(int iWrites, int iFrame) override
    {
        for (int i = 1; i <= iWrites; ++i)
        {
            lua_pushstring(m_pState, ("engine" + std::to_string(i)).c_str());
            lua_pushstring(m_pState, FreshText(iFrame, i).c_str());
            lua_rawset(m_pState, LUA_GLOBALSINDEX);
        }
    }

private:
    static int HandBack(lua_State* L)
    {
        lua_settop(L, 1);
        return 1;
    }

    static int Get(lua_State* L)
    {
        auto* pSide = static_cast<PlainLua*>(lua_touserdata(L, lua_upvalueindex(1)));
        pSide->m_lPeak = SampleHeap(L, pSide->m_lPeak);
        PushProperties(L);
        return 1;
    }

    // Texts(n): a table of n fresh texts.
    static int Texts(lua_State* L)
    {
        auto* pSide = static_cast<PlainLua*>(lua_touserdata(L, lua_upvalueindex(1)));
        pSide->m_lPeak = SampleHeap(L, pSide->m_lPeak);
        const int n = static_cast<int>(luaL_checkinteger(L, 1));
        const long lCall = ++pSide->m_lCalls;
        lua_createtable(L, n, 0);
        for (int i = 1; i <= n; ++i)
        {
            lua_pushstring(L, FreshText(lCall, i).c_str());
            lua_rawseti(L, -2, i);
        }
        return 1;
    }

    lua_State* m_pState;
};

// The hub, with the same stand-in registered as a native function, and its error
// reporter; a row may have a script function Listener listen to the reports.
class Hub : public Side, public bV_Listener
{
public:
    explicit Hub(bool bListener)
    {
        bV_ScriptHub::Set(&m_hub);
        bV_Mediator::SetMediator(&m_mediator);
        m_hub.RegisterFunction("bv.test.Get", Get, this);
        m_hub.RegisterFunction("bv.test.Texts", Texts, this);
        m_bListener = bListener;
    }
    ~Hub() override
    {
        m_mediator.RemoveScriptListeners();
        bV_Mediator::SetMediator(nullptr);
        bV_ScriptHub::Set(nullptr);
    }

    lua_State* State() override { return m_hub.GetLuaState(); }

    bool Run(const std::string& sCode) override
    {
        const bool bOk = m_hub.Execute(m_hub.CompileFunction(sCode), nullptr);
        if (m_bListener && !m_bSubscribed && bOk)
        {
            std::unique_ptr<bV_Data> pListener(m_hub.GetGlobal("Listener"));
            if (pListener->GetType() == Data_ScriptFunction)
            {
                m_mediator.SubscribeScript("Event_Brimvault_ScriptHub_Script_Error",
                                           static_cast<const bV_DataScriptFunction&>(*pListener));
                m_bSubscribed = true;
            }
        }
        return bOk;
    }

    void EndFrame() override { m_hub.FlushDeferredCalls(); }

    void WriteGlobals(int iWrites, int iFrame) override
    {
        for (int i = 1; i <= iWrites; ++i)
            m_hub.SetGlobal(bV_DataString(FreshText(iFrame, i)), "engine" + std::to_string(i));
    }

private:
    static void Get(const bV_DataArray&, void* pExtra, bV_DataArray& results)
    {
        auto* pSide = static_cast<Hub*>(pExtra);
        pSide->m_lPeak = SampleHeap(pSide->State(), pSide->m_lPeak);
        auto* pProperties = new bV_DataTable();
        pProperties->SetInt("pos_x", 10);
        pProperties->SetInt("pos_y", 20);
        pProperties->SetString("name", "door");
        results.Push(pProperties);
    }

    static void Texts(const bV_DataArray& args, void* pExtra, bV_DataArray& results)
    {
        auto* pSide = static_cast<Hub*>(pExtra);
        pSide->m_lPeak = SampleHeap(pSide->State(), pSide->m_lPeak);
        const int n = args.Count() > 0 ? args.At(0)->ToInt() : 0;
        const long lCall = ++pSide->m_lCalls;
        auto* pTexts = new bV_DataArray();
        for (int i = 1; i <= n; ++i)
            pTexts->PushString(FreshText(lCall, i));
        results.Push(pTexts);
    }

    void OnMessage(const bV_MessageId*, bV_DataTable*) override {}

    LogCapture m_log;
    bV_ScriptHub m_hub;
    bV_Mediator m_mediator;
    bool m_bListener = false;
    bool m_bSubscribed = false;
};

struct Row
{
    const char* sName;
    // Run once after the prelude; defines Frame(n), and Listener where the hub's
    // reports have a listener.
    std::string sSetup;
    int iFrames;
    bool bListener = false;
    // Run on the bare side only, after the setup: what stands in there for the
    // engine's report and its listener.
    const char* sPlainReporter = "";
    // Globals the engine writes after each frame's code, each a fresh text.
    int iEngineWrites = 0;
};

void PrintTo(const Row& row, std::ostream* pOut)
{
    *pOut << row.sName;
}

struct Runs
{
    Trace plain;
    Trace hub;
};

Runs RunBoth(const Row& row)
{
    Runs runs;
    {
        PlainLua plain;
        runs.plain = plain.RunFrames(row.sSetup, row.sPlainReporter, row.iFrames, row.iEngineWrites);
    }
    {
        Hub hub(row.bListener);
        runs.hub = hub.RunFrames(row.sSetup, "", row.iFrames, row.iEngineWrites);
    }
    return runs;
}

// Handles made each frame, each finalizer doing some work.
std::string HandlesEachFrame(int iHandles, const std::string& sWork)
{
    return "local function work() " + sWork + " end function Frame(n) for i = 1, " + std::to_string(iHandles) +
           " do Handle(work) end Sample() end";
}

class ScriptPaceAsPlainLua : public ::testing::TestWithParam<Row>
{
};

class ScriptAnswersAsPlainLua : public ::testing::TestWithParam<Row>
{
};
} // namespace

// The heap above the start, at its peak and at the end, stays within twice Lua's and a
// megabyte, and above half of Lua's less a quarter megabyte (a collector that runs far
// more often than Lua's is not Lua's pace either); the finalizers waiting at a frame's
// end stay within twice Lua's and a thousand; finalizers nest as deep as in Lua.
TEST_P(ScriptPaceAsPlainLua, KeepsLuasPace)
{
    const Runs runs = RunBoth(GetParam());
    SCOPED_TRACE(testing::Message() << "plain Lua: " << runs.plain << "\nhub: " << runs.hub);
    EXPECT_EQ(runs.hub.bAllFramesRan, runs.plain.bAllFramesRan);
    EXPECT_LE(runs.hub.PeakAbove(), 2 * runs.plain.PeakAbove() + 1024);
    EXPECT_GE(runs.hub.PeakAbove(), runs.plain.PeakAbove() / 2 - 256);
    EXPECT_LE(runs.hub.EndAbove(), 2 * runs.plain.EndAbove() + 1024);
    EXPECT_LE(runs.hub.lMostWaiting, 2 * runs.plain.lMostWaiting + 1000);
    EXPECT_EQ(runs.hub.lDeepest, runs.plain.lDeepest);
    EXPECT_EQ(runs.hub.sAnswers, runs.plain.sAnswers);
}

// Hook events, debug.gethook and collectgarbage answer as in Lua, and so does the
// outcome of each script.
TEST_P(ScriptAnswersAsPlainLua, AnswersAsLua)
{
    const Runs runs = RunBoth(GetParam());
    EXPECT_EQ(runs.hub.sAnswers, runs.plain.sAnswers);
    EXPECT_TRUE(runs.plain.bAllFramesRan);
    EXPECT_TRUE(runs.hub.bAllFramesRan);
    EXPECT_EQ(runs.hub.lDeepest, runs.plain.lDeepest);
}

// Finalizers that keep coming: handles dropped every frame with finalizers that do
// nothing, allocate, run a coroutine, call a native function (as a handle that
// deletes what it stands for does), or resume a coroutine that calls one; garbage
// made inside one call of a content hook, in a finalizer after a native call, and in
// an error listener reached from a line hook; finalizers sharing one function; the
// collector's own settings; and what only the engine allocates: a native function's
// large answer, and its own writes of globals.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptPaceAsPlainLua,
    ::testing::Values(
        Row{"empty finalizers", HandlesEachFrame(300, ""), 300},
        Row{"finalizers making a table", HandlesEachFrame(300, "local t = {} for i = 1, 100 do t[i] = i end"),
            300},
        Row{"finalizers making a text", HandlesEachFrame(300, "local s = ('x'):rep(2048) .. made"), 300},
        Row{"finalizers running a coroutine", HandlesEachFrame(300, "coroutine.wrap(function() end)()"), 300},
        Row{"finalizers calling a native function",
            HandlesEachFrame(100, "local props = bv.test.Get() coroutine.wrap(function() end)()"), 300},
        Row{"finalizers resuming a coroutine that calls a native function",
            HandlesEachFrame(100, "local co = coroutine.create(function() return bv.test.Get() end) "
                                  "coroutine.resume(co)"),
            300},
        Row{"garbage in one call of a content hook",
            "function Frame(n) if n == 1 then debug.sethook(function() debug.sethook() Garbage(200000) "
            "Answer('hooked') end, '', 100) end for i = 1, 300 do local x = i end end",
            5},
        Row{"garbage in a finalizer after a native call",
            "function Frame(n) if n == 1 then Handle(function() bv.test.Get() Garbage(200000) "
            "Answer('finalized') end) end Garbage(2000) end",
            5},
        Row{"garbage in an error listener reached from a line hook",
            "function Listener() Garbage(100000) Answer('listened') end "
            "function Frame(n) if n == 1 then debug.sethook(function() debug.sethook() error('stop') end, 'l') "
            "end local x = n end",
            3, true, "__breakpoint = function(message) Listener() return message end"},
        Row{"finalizers sharing one function, each resuming a coroutine",
            "keep = {} for i = 1, 20000 do keep[i] = {i} end "
            "local function work() coroutine.wrap(function() local t = {} for i = 1, 300 do t[i] = {i} end end)() "
            "end shared = newproxy(true) getmetatable(shared).__gc = function() "
            "depth = depth + 1 if depth > deepest then deepest = depth end work() finalized = finalized + 1 "
            "depth = depth - 1 end function Frame(n) for i = 1, 5 do newproxy(shared) made = made + 1 end "
            "Garbage(2000) end",
            100},
        Row{"pause 0", "collectgarbage('setpause', 0) function Frame(n) Garbage(2000) end", 50},
        Row{"pause 100", "collectgarbage('setpause', 100) function Frame(n) Garbage(2000) end", 50},
        Row{"pause 200", "collectgarbage('setpause', 200) function Frame(n) Garbage(2000) end", 50},
        Row{"pause 1000", "keep = {} for i = 1, 2000 do keep[i] = {i} end collectgarbage('setpause', 1000) "
                          "function Frame(n) Garbage(2000) end",
            50},
        Row{"pause 100000", "collectgarbage('setpause', 100000) function Frame(n) Garbage(2000) end", 50},
        Row{"step multiplier 0", "collectgarbage('setstepmul', 0) function Frame(n) Garbage(2000) end", 50},
        Row{"step multiplier 100", "collectgarbage('setstepmul', 100) function Frame(n) Garbage(2000) end", 50},
        Row{"step multiplier 200", "collectgarbage('setstepmul', 200) function Frame(n) Garbage(2000) end", 50},
        Row{"step multiplier 1000", "collectgarbage('setstepmul', 1000) function Frame(n) Garbage(2000) end", 50},
        Row{"step multiplier 100000", "collectgarbage('setstepmul', 100000) function Frame(n) Garbage(2000) end",
            50},
        Row{"a native function answering many fresh texts", "function Frame(n) bv.test.Texts(5000) end", 200},
        Row{"the engine writing many globals", "function Frame(n) end", 200, false, "", 2000}));

// A count hook's events (how many, and at which lines), over a loop of a few thousand
// instructions (a few counts' worth) that calls a native function, with and without a
// breakpoint whose reports a Lua function listens to.
std::string CountHookRow(int iCount, bool bBreakpoint)
{
    const int iRounds = iCount < 1000 ? 300 : 1200;
    return std::string(bBreakpoint ? "function Listener() local t = {} for i = 1, 20 do t[i] = i end end " : "") +
           "function Frame(n) " + (bBreakpoint ? "__breakpoint('scr', 1) " : "") +
           "local lines = {} debug.sethook(function(event) "
           "lines[#lines + 1] = event .. ':' .. debug.getinfo(2, 'l').currentline end, '', " +
           std::to_string(iCount) +
           ")\n"
           "local sum = 0\n"
           "for i = 1, " +
           std::to_string(iRounds) +
           " do\n"
           "  sum = sum + i\n"
           "  if i % 50 == 0 then bv.test.Get() end\n"
           "end\n"
           "debug.sethook() Answer(#lines, table.concat(lines, ',')) end";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScriptAnswersAsPlainLua,
    ::testing::Values(
        Row{"count 1", CountHookRow(1, false), 1}, Row{"count 7", CountHookRow(7, false), 1},
        Row{"count 100", CountHookRow(100, false), 1}, Row{"count 1000", CountHookRow(1000, false), 1},
        Row{"count 1001", CountHookRow(1001, false), 1}, Row{"count 1500", CountHookRow(1500, false), 1},
        Row{"count 2500", CountHookRow(2500, false), 1},
        Row{"count 1 with a breakpoint", CountHookRow(1, true), 1, true},
        Row{"count 7 with a breakpoint", CountHookRow(7, true), 1, true},
        Row{"count 100 with a breakpoint", CountHookRow(100, true), 1, true},
        Row{"count 1000 with a breakpoint", CountHookRow(1000, true), 1, true},
        Row{"count 1001 with a breakpoint", CountHookRow(1001, true), 1, true},
        Row{"count 1500 with a breakpoint", CountHookRow(1500, true), 1, true},
        Row{"count 2500 with a breakpoint", CountHookRow(2500, true), 1, true},
        Row{"hooks a coroutine inherits",
            "function Frame(n) local function h() end debug.sethook(h, 'l', 50) "
            "local co = coroutine.create(function() end) local f, m, c = debug.gethook(co) "
            "Answer(f == nil, m, c) debug.sethook() Answer(debug.gethook(co) == nil, select(2, debug.gethook(co))) "
            "debug.sethook(h, 'l') co = coroutine.wrap(function() Answer(debug.gethook() == nil, "
            "select(2, debug.gethook())) end) debug.sethook() co() Answer(select(2, debug.gethook())) end",
            1},
        Row{"hooks a coroutine inherits, after a breakpoint",
            "function Frame(n) __breakpoint('scr', 1) local function h() end debug.sethook(h, 'l', 50) "
            "local co = coroutine.create(function() end) local f, m, c = debug.gethook(co) "
            "Answer(f == nil, m, c) debug.sethook() Answer(debug.gethook(co) == nil, select(2, debug.gethook(co))) "
            "end",
            1},
        Row{"the count gethook answers",
            "function Frame(n) local function h() end debug.sethook(h, '', 1500) for i = 1, 2000 do local x = i end "
            "local f, m, c = debug.gethook() debug.sethook() Answer(f == h, m, c) "
            "debug.sethook(h, 'cr', 3) Answer(select(2, debug.gethook())) debug.sethook() "
            "Answer(pcall(debug.sethook, h)) Answer(pcall(debug.sethook, 1, 'l')) end",
            1},
        // The engine's writes after the frame make the step due that collects the handle:
        // in the hub, at the frame's end.
        Row{"debug.gethook after a breakpoint in a finalizer at a frame's end",
            "collectgarbage('setstepmul', 100000) "
            "function Frame(n) if n == 1 then debug.sethook(function() end, '', 1000) "
            "Handle(function() __breakpoint('fin', 1) end) else Answer(finalized, select(2, debug.gethook())) "
            "debug.sethook() end end",
            2, false, "", 5000},
        Row{"the count of kilobytes in use has a fraction",
            "function Frame(n) local fraction = false for i = 1, 20 do local t = {i} "
            "local kb = collectgarbage('count') if kb ~= math.floor(kb) then fraction = true end end "
            "Answer(fraction) end",
            1},
        Row{"collectgarbage's answers",
            "function Frame(n) Answer(collectgarbage('setpause', 150), collectgarbage('setpause', 200), "
            "collectgarbage('setstepmul', 300), collectgarbage('setstepmul', 200), collectgarbage('collect'), "
            "collectgarbage(), collectgarbage('stop'), collectgarbage('restart'), collectgarbage('step', 100000), "
            "pcall(collectgarbage, 'bogus')) end",
            1},
        Row{"call and return hooks across frames",
            "collectgarbage('setpause', 0) function Frame(n) if n == 1 then calls = {} "
            "debug.sethook(function(event) calls[#calls + 1] = event .. ':' .. debug.getinfo(2, 'S').what end, "
            "'cr') end local t = {} for i = 1, 20 do t[i] = bv.test.Get() end "
            "if n == 4 then debug.sethook() Answer(#calls, table.concat(calls, ',')) end end",
            4},
        Row{"the deepest protected call",
            "local function nest(n, f) if n == 0 then return f() end local ok, r = pcall(nest, n - 1, f) "
            "if ok then return r end return 'failed: ' .. tostring(r) end "
            "function Frame(n) for d = 185, 200 do Answer(d, nest(d, function() Garbage(3000) return 'ran' end)) "
            "end Handle() for d = 185, 200 do Answer(d, nest(d, function() Garbage(3000) return 'ran' end)) end "
            "end",
            1}));
