// Native functions run at once when script code calls them, and wait for the next
// flush when Lua code the engine did not call (a finalizer run by engine code's own
// allocations) calls them.
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
// Handle(text) makes a userdata whose finalizer calls Note(text). With no pause and a
// step as large as a whole cycle, the first allocation after a handle is dropped
// finalizes it.
const char* const kHandles = R"lua(
collectgarbage('setpause', 0)
collectgarbage('setstepmul', 1000000)
function Handle(text)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function() Note(text) end
    return handle
end
)lua";

class ScriptTurnTest : public ::testing::Test
{
protected:
    ScriptTurnTest()
    {
        m_hub.RegisterFunction("Note", Note, this);
        m_hub.RegisterFunction("Work", Work, this);
        m_hub.RegisterFunction("WorkAround", WorkAround, this);
        Run(kHandles);
    }

    void Run(const std::string& sCode) { ASSERT_TRUE(m_hub.Execute(m_hub.CompileFunction(sCode), nullptr)) << sCode; }

    // Native work that allocates in Lua as engine code does: it compiles callbacks.
    void Compile()
    {
        const std::string sWas = m_sRunning;
        m_sRunning = "native";
        for (int i = 0; i < 20; ++i)
            m_hub.CompileFunction("ended = " + std::to_string(i));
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
    // Runs its argument as script code between two spells of native work.
    static void WorkAround(const bV_DataArray& args, void* pExtra, bV_DataArray&)
    {
        auto* pTest = static_cast<ScriptTurnTest*>(pExtra);
        pTest->Compile();
        pTest->m_sRunning = "inner script";
        pTest->m_hub.Execute(pTest->m_hub.CompileFunction(args.At(0)->ToString()), nullptr);
        pTest->m_sRunning = "script";
        pTest->Compile();
    }

    void Flush()
    {
        m_sRunning = "flush";
        m_hub.FlushDeferredCalls();
        m_sRunning = "script";
    }

    LogCapture m_log;
    bV_ScriptHub m_hub;
    std::string m_sRunning = "script";
    std::vector<std::string> m_vNotes;
};
} // namespace

TEST_F(ScriptTurnTest, ACallFromAFinalizerThatNativeWorkRanWaitsForTheFlushWithItsArguments)
{
    Run("Handle('lid') Work() answered = 'none'");
    EXPECT_TRUE(m_vNotes.empty());
    Flush();
    EXPECT_EQ(m_vNotes, std::vector<std::string>{"flush lid"});

    // A finalizer that script code's allocation runs calls at once, and is answered.
    m_vNotes.clear();
    Run("Handle('jar') local t = {}");
    EXPECT_EQ(m_vNotes, std::vector<std::string>{"script jar"});
}

// Script code that a native call runs may call at once, a finalizer's calls among
// them (Lua's call ends with a collector step, so a handle dropped at its end goes
// then); the native work after a script that failed, whose handles outlive it, still
// sends such calls to the flush.
TEST_F(ScriptTurnTest, ScriptCodeThatANativeCallRunsCallsAtOnceAndTheNativeWorkAfterItDoesNot)
{
    const struct
    {
        const char* sInner;
        std::vector<std::string> vAtOnce;
    } cases[] = {
        {"Note('direct')", {"inner script direct"}},
        {"Handle('inner') local t = {}", {"inner script inner"}},
        {"local h = Handle('at the end')", {"inner script at the end"}},
        {"local h = Handle('failed') error('no')", {}},
    };
    for (const auto& c : cases)
    {
        m_vNotes.clear();
        Run(std::string("WorkAround(\"") + c.sInner + "\")");
        EXPECT_EQ(m_vNotes, c.vAtOnce) << c.sInner;
        Flush();
        m_vNotes.erase(m_vNotes.begin(), m_vNotes.begin() + static_cast<std::ptrdiff_t>(c.vAtOnce.size()));
        if (c.vAtOnce.empty())
            EXPECT_EQ(m_vNotes.size(), 1u) << c.sInner << ": the finalizer's call waited for the flush";
        else
            EXPECT_TRUE(m_vNotes.empty()) << c.sInner;
    }
}
