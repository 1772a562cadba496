// Lua's collector runs only on script code's turn: a finalizer (content code) never runs
// inside native work or engine code's own Lua work, never outside a protected call, and
// never inside another finalizer; what engine code allocated is collected at the flush.
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Handle(text, fails) makes a userdata whose finalizer calls Note(text), then raises
// when fails is set. With no pause and a step as large as a whole cycle, the
// collector's first step after a handle is dropped finalizes it.
const char* const kHandles = R"lua(
collectgarbage('setpause', 0)
collectgarbage('setstepmul', 1000000)
function Handle(text, fails)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        Note(text)
        if fails then error('the finalizer of ' .. text .. ' fails') end
    end
    return handle
end
)lua";

class ScriptTurnTest : public ::testing::Test, public bV_Listener
{
protected:
    ScriptTurnTest()
    {
        bV_ScriptHub::Set(&m_hub);
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Event_Brimvault_ScriptHub_Script_Error, this);
        m_hub.RegisterFunction("Note", Note, this);
        m_hub.RegisterFunction("Work", Work, this);
        Run(kHandles);
    }

    ~ScriptTurnTest() override
    {
        m_mediator.RemoveScriptListeners();
        bV_Mediator::SetMediator(nullptr);
        bV_ScriptHub::Set(nullptr);
    }

    // Where each error report arrives.
    void OnMessage(const bV_MessageId*, bV_DataTable*) override { m_vReportedWhile.push_back(m_sRunning); }

    void Run(const std::string& sCode)
    {
        ASSERT_TRUE(m_hub.Execute(m_hub.CompileFunction(sCode), nullptr)) << sCode << m_log.Text();
    }

    // Native work that allocates in Lua as engine code does: it compiles callbacks, and
    // counts those that came out empty.
    void Compile()
    {
        const std::string sWas = m_sRunning;
        m_sRunning = "native";
        for (int i = 0; i < 20; ++i)
        {
            if (m_hub.CompileFunction("ended = " + std::to_string(i)).IsEmpty())
                ++m_iLostCallbacks;
        }
        m_sRunning = sWas;
    }

    // Notes what runs and its argument; answers 1.
    static void Note(const bV_DataArray& args, void* pExtra, bV_DataArray& results)
    {
        auto* pTest = static_cast<ScriptTurnTest*>(pExtra);
        pTest->m_vNotes.push_back(pTest->m_sRunning + " " + (args.Count() ? args.At(0)->ToString() : ""));
        results.PushInt(1);
    }
    static void Work(const bV_DataArray&, void* pExtra, bV_DataArray&) { static_cast<ScriptTurnTest*>(pExtra)->Compile(); }

    void Flush()
    {
        m_sRunning = "flush";
        m_hub.FlushDeferredCalls();
        m_sRunning = "script";
    }

    bool NotedWhile(const std::string& sRunning) const
    {
        return std::any_of(m_vNotes.begin(), m_vNotes.end(),
                           [&](const std::string& sNote) { return sNote.rfind(sRunning + " ", 0) == 0; });
    }

    LogCapture m_log;
    bV_ScriptHub m_hub;
    bV_Mediator m_mediator;
    std::string m_sRunning = "script";
    std::vector<std::string> m_vNotes;
    std::vector<std::string> m_vReportedWhile;
    int m_iLostCallbacks = 0;
};
} // namespace

// A finalizer due while native work compiles runs later, as script code: the callbacks
// all compile, the finalizer's own call runs at once, and its error is reported after
// the work, never inside it.
TEST_F(ScriptTurnTest, AFinalizerDueDuringNativeWorkRunsAfterItAsScriptCode)
{
    const struct
    {
        const char* sScript;
        int iReports;
    } cases[] = {
        {"Handle('lid') Work()", 0},
        {"Handle('lid', true) Work()", 1},
        {"local keep = Handle('lid', true) Work() keep = nil Work()", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sScript);
        m_vNotes.clear();
        m_vReportedWhile.clear();
        m_iLostCallbacks = 0;
        m_hub.Execute(m_hub.CompileFunction(c.sScript), nullptr);
        Flush();
        EXPECT_EQ(m_iLostCallbacks, 0);
        EXPECT_EQ(m_vNotes.size(), 1u);
        EXPECT_FALSE(NotedWhile("native"));
        EXPECT_EQ(m_vReportedWhile.size(), static_cast<size_t>(c.iReports));
        EXPECT_EQ(std::count(m_vReportedWhile.begin(), m_vReportedWhile.end(), "native"), 0);
    }
}

// Engine code allocates outside any protected call (a global written, a callback
// compiled, a call's table built): a failing finalizer due then waits for the flush,
// where its error is logged and reported as any script error.
TEST_F(ScriptTurnTest, AFailingFinalizerDueAtAnEngineAllocationOutsideAnyCallWaitsForTheFlush)
{
    Run("jar = Handle('jar', true)");
    m_hub.SetGlobal(bV_Data(), "jar");
    m_hub.SetGlobal(bV_DataString("a text to allocate"), "label");
    const bV_DataScriptFunction handler = m_hub.CompileFunction("handled = bv_params.sender");
    m_hub.CallFunction(handler, "door", true);
    EXPECT_TRUE(m_vNotes.empty());
    m_log.Clear();
    Flush();
    EXPECT_EQ(m_vNotes, std::vector<std::string>{"flush jar"});
    EXPECT_EQ(m_vReportedWhile, std::vector<std::string>{"flush"});
    EXPECT_NE(m_log.Text().find("Error: you try to execute code - lua error: "), std::string::npos) << m_log.Text();
    EXPECT_NE(m_log.Text().find("the finalizer of jar fails"), std::string::npos) << m_log.Text();
    EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("handled"))->ToString(), "door");
}

// A report handed to a script listener while a failing finalizer is due: the finalizer
// runs in the listener, as script code, and its error ends the listener's call, which
// logs it (a listener's failure is not reported again); the delivery ends, and later
// errors are reported too.
TEST_F(ScriptTurnTest, AReportHandedToAListenerWhileAFailingFinalizerIsDueLeavesReportingWorking)
{
    Run("seen = {} function onerror(name, report) seen[#seen + 1] = report.crash end");
    m_mediator.SubscribeScript("Event_Brimvault_ScriptHub_Script_Error",
                               static_cast<const bV_DataScriptFunction&>(
                                   *std::unique_ptr<bV_Data>(m_hub.GetGlobal("onerror"))));
    m_log.Clear();
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("local e = {} local h = Handle('jar', true) h = nil error(e)"),
                               nullptr));
    Flush();
    EXPECT_FALSE(m_hub.Execute(m_hub.CompileFunction("error('second')"), nullptr));
    EXPECT_EQ(m_vNotes, std::vector<std::string>{"script jar"});
    EXPECT_EQ(m_vReportedWhile, (std::vector<std::string>{"script", "script"}));
    EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("seen"))->AsArray()->Count(), 2u);
    EXPECT_NE(m_log.Text().find("the finalizer of jar fails"), std::string::npos) << m_log.Text();
    EXPECT_NE(m_log.Text().find("second"), std::string::npos) << m_log.Text();
}

// Lua keeps the collector still while a finalizer runs: neither a finalizer's native
// call nor a coroutine it resumes (which calls native functions and allocates) lets
// another finalizer run inside it.
TEST_F(ScriptTurnTest, FinalizersNeverNest)
{
    struct Case
    {
        const char* name;
        const char* work;  // what each finalizer does
        const char* after; // what the script does once the handles are dropped
    };
    const Case aCases[] = {
        {"native calls", R"lua(
        Note('nested')
        local t = {}
        for i = 1, 50 do t[i] = {i} end)lua",
         "local garbage = {} for i = 1, 5000 do garbage[i % 10 + 1] = {i} end"},
        {"a coroutine resumed", R"lua(
        coroutine.wrap(function()
            Note('nested')
            local t = {}
            for i = 1, 3000 do if i % 50 == 0 then t[#t + 1] = {i} end end
            Note('nested')
        end)())lua",
         "local co = coroutine.create(function() for i = 1, 20000 do local t = {i} end end) "
         "assert(coroutine.resume(co))"},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        Run(std::string(R"lua(
depth, deepest, count = 0, 0, 0
function Nested()
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        depth = depth + 1
        deepest = math.max(deepest, depth)
)lua") + c.work + R"lua(
        count = count + 1
        depth = depth - 1
    end
    return handle
end
for i = 1, 3000 do local x = i end
local handles = {}
for i = 1, 200 do handles[i] = Nested() end
handles = nil
)lua" + c.after);
        Flush();
        Run("collectgarbage('collect')");
        EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("count"))->ToInt(), 200);
        EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("deepest"))->ToInt(), 1);
    }
}

// A script that stops the collector keeps it stopped across native calls and flushes
// until it restarts it.
TEST_F(ScriptTurnTest, AScriptsOwnStopHoldsUntilItsRestart)
{
    Run("collectgarbage('stop') for i = 1, 3 do Handle('held ' .. i) end "
        "for i = 1, 5000 do local t = {i} end Work()");
    Flush();
    Run("Work() for i = 1, 5000 do local t = {i} end");
    Flush();
    EXPECT_TRUE(m_vNotes.empty());
    Run("collectgarbage('restart') for i = 1, 5000 do local t = {i} end");
    Flush();
    EXPECT_EQ(m_vNotes.size(), 3u);
}

// A finalizer that fails while a coroutine runs runs in that coroutine, as in Lua: the
// resume answers false with the finalizer's error, the coroutine is dead, and the
// script that resumed it goes on; made first or late, inside another, or wrapped.
TEST_F(ScriptTurnTest, AFinalizerFailingInsideACoroutineEndsItsResumeAndTheCallerGoesOn)
{
    const char* const kBody = "function() local h = Handle('co', true) h = nil "
                              "for i = 1, 20000 do local t = {i} end return 'finished' end";
    const std::string rows[] = {
        std::string("local co = coroutine.create(") + kBody + ") ok, message = coroutine.resume(co) "
                                                               "status = coroutine.status(co)",
        std::string("Note('first') for i = 1, 5000 do local x = i end local co = coroutine.create(") + kBody +
            ") ok, message = coroutine.resume(co) status = coroutine.status(co)",
        std::string("local outer = coroutine.create(function() local co = coroutine.create(") + kBody +
            ") ok, message = coroutine.resume(co) status = coroutine.status(co) end) "
            "assert(coroutine.resume(outer))",
        std::string("ok, message = pcall(coroutine.wrap(") + kBody + ")) status = 'dead'",
    };
    for (const std::string& sRow : rows)
    {
        SCOPED_TRACE(sRow);
        m_vNotes.clear();
        Run("ok, message, status, went_on = nil, nil, nil, nil");
        EXPECT_TRUE(m_hub.Execute(m_hub.CompileFunction(sRow + " ok = tostring(ok) went_on = 'yes'"), nullptr))
            << m_log.Text();
        EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("ok"))->ToString(), "false");
        EXPECT_NE(std::unique_ptr<bV_Data>(m_hub.GetGlobal("message"))->ToString().find("the finalizer of co fails"),
                  std::string::npos);
        EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("status"))->ToString(), "dead");
        EXPECT_EQ(std::unique_ptr<bV_Data>(m_hub.GetGlobal("went_on"))->ToString(), "yes");
        EXPECT_EQ(std::count(m_vNotes.begin(), m_vNotes.end(), "script co"), 1);
    }
}

