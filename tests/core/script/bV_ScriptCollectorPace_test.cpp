// Lua's collector keeps its own pace wherever script code runs: in the main thread and
// in any coroutine, under any debug hook content sets, with the error reporter watching
// lines. Content's debug.sethook and debug.gethook, and collectgarbage, answer as Lua's.
#include "core/messages/bV_EngineMessages.h"
#include "core/messages/bV_Mediator.h"
#include "core/script/bV_ScriptHub.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Bytes in use in the state.
long InUse(lua_State* L)
{
    return static_cast<long>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
}

// A hub at Lua's default pace, with Take(): a native call that answers a new text of
// 4 KB and notes the heap's peak. Work(n) takes n texts and makes garbage of its own
// with each.
class PacedHub : public bV_Listener
{
public:
    PacedHub()
    {
        bV_ScriptHub::Set(&m_hub);
        bV_Mediator::SetMediator(&m_mediator);
        m_mediator.Subscribe(Event_Brimvault_ScriptHub_Script_Error, this);
        m_hub.RegisterFunction("bv.test.Take", Take, this);
        Run(R"lua(
taken, depth, deepest = 0, 0, 0
function Work(n)
    for i = 1, n do
        local text = bv.test.Take()
        local copy = text .. i
        local t = {}
        for j = 1, 8 do t[j] = {j, i, copy:sub(j, j + 8)} end
    end
end
)lua");
    }

    ~PacedHub() override
    {
        bV_Mediator::SetMediator(nullptr);
        bV_ScriptHub::Set(nullptr);
    }

    void OnMessage(const bV_MessageId*, bV_DataTable*) override { ++m_iReports; }

    bool Run(const std::string& sCode) { return m_hub.Execute(m_hub.CompileFunction(sCode), nullptr); }

    std::string Global(const std::string& sName)
    {
        return std::unique_ptr<bV_Data>(m_hub.GetGlobal(sName))->ToString();
    }

    static void Take(const bV_DataArray&, void* pExtra, bV_DataArray& results)
    {
        auto* pHub = static_cast<PacedHub*>(pExtra);
        pHub->m_lPeak = std::max(pHub->m_lPeak, InUse(pHub->m_hub.GetLuaState()));
        ++pHub->m_iTaken;
        results.PushString(std::to_string(pHub->m_iTaken) + std::string(4096, 'x'));
    }

    LogCapture m_log;
    bV_ScriptHub m_hub;
    bV_Mediator m_mediator;
    long m_lPeak = 0;
    int m_iTaken = 0;
    int m_iReports = 0;
};

constexpr int kTexts = 5000;
// 5,000 rounds make about 45 MB of garbage; collected as Lua collects, the heap stays
// near 150 KB.
constexpr long kPeakBound = 4L * 1024 * 1024;
} // namespace

// Every place script code runs, each in a fresh state: the heap's peak stays within one
// bound, and every text was taken.
TEST(ScriptCollectorPace, TheHeapStaysBoundedWhereverScriptCodeRuns)
{
    const struct
    {
        const char* sWhere;
        const char* sScript;
    } rows[] = {
        {"the main thread", "Work(N)"},
        {"the main thread, garbage of native calls only", "for i = 1, N do bv.test.Take() end"},
        {"a coroutine made first", "local co = coroutine.create(Work) assert(coroutine.resume(co, N))"},
        {"a coroutine made after a native call and a thousand instructions",
         "bv.test.Take() for i = 1, 5000 do local x = i end "
         "local co = coroutine.create(Work) assert(coroutine.resume(co, N))"},
        {"a coroutine inside a coroutine",
         "for i = 1, 5000 do local x = i end coroutine.wrap(function() "
         "local co = coroutine.create(Work) assert(coroutine.resume(co, N)) end)()"},
        {"coroutine.wrap", "bv.test.Take() for i = 1, 5000 do local x = i end coroutine.wrap(Work)(N)"},
        {"under a content count hook",
         "counted = 0 debug.sethook(function() counted = counted + 1 end, '', 100000) Work(N) debug.sethook() "
         "assert(counted > 0)"},
        {"under a content line hook",
         "lines = 0 debug.sethook(function() lines = lines + 1 end, 'l') Work(N) debug.sethook() "
         "assert(lines > N)"},
        {"with a breakpoint set", "__breakpoint('scr', 1) Work(N)"},
        {"in a coroutine resumed from a finalizer",
         "local handle = newproxy(true) getmetatable(handle).__gc = function() coroutine.wrap(Work)(N) "
         "finalized = true end handle = nil repeat local t = {{}} until finalized"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.sWhere);
        PacedHub hub;
        EXPECT_TRUE(hub.Run(std::string("local N = ") + std::to_string(kTexts) + " " + row.sScript));
        EXPECT_GE(hub.m_iTaken, kTexts);
        EXPECT_LT(hub.m_lPeak, kPeakBound) << "peak of " << hub.m_lPeak / 1024 << " KB";
    }
}

// debug.gethook answers what content set, never the engine's own hook, in the main
// thread and in coroutines, before and after native calls; a hook saved and put back
// works at any point, and so does one set on another thread.
TEST(ScriptCollectorPace, ContentHooksAreSetAndReadAsInLua)
{
    PacedHub hub;
    const char* const rows[] = {
        "local f, m, c = debug.gethook() assert(f == nil and m == '' and c == 0, tostring(f) .. m .. c)",
        "bv.test.Take() for i = 1, 3000 do local x = i end "
        "local f, m, c = debug.gethook() assert(f == nil and m == '' and c == 0, tostring(f) .. m .. c) "
        "debug.sethook(f, m, c)",
        "local function h() end debug.sethook(h, 'lc', 7) bv.test.Take() for i = 1, 3000 do local x = i end "
        "local f, m, c = debug.gethook() assert(f == h and m == 'cl' and c == 7, m .. c) "
        "debug.sethook() debug.sethook(f, m, c) assert(debug.gethook() == h) debug.sethook()",
        "local co = coroutine.create(function() bv.test.Take() for i = 1, 3000 do local x = i end "
        "local f, m, c = debug.gethook() assert(f == nil and m == '', m) debug.sethook(f, m, c) "
        "coroutine.yield() end) assert(coroutine.resume(co)) "
        "local function h() end debug.sethook(co, h, 'r') "
        "assert(debug.gethook(co) == h and select(2, debug.gethook(co)) == 'r' and debug.gethook() == nil) "
        "assert(coroutine.resume(co))",
        "local calls = 0 local co = coroutine.create(function() for i = 1, 10 do local x = i end end) "
        "debug.sethook(co, function(event) calls = calls + 1 assert(event == 'count') end, '', 5) "
        "assert(coroutine.resume(co)) assert(calls > 3, calls)",
    };
    for (const char* sRow : rows)
    {
        SCOPED_TRACE(sRow);
        EXPECT_TRUE(hub.Run(sRow)) << hub.m_log.Text();
    }
}

// With a content hook set, before or after the breakpoint, the reporter still reports
// every line after it, and the content hook sees its own events.
TEST(ScriptCollectorPace, ABreakpointReportsEveryLineUnderAContentHook)
{
    const char* const rows[] = {
        "",
        "debug.sethook(function() seen = (seen or 0) + 1 end, '', 1)\n",
        "debug.sethook(function() seen = (seen or 0) + 1 end, 'l')\n",
    };
    for (const char* sHook : rows)
    {
        SCOPED_TRACE(sHook);
        PacedHub hub;
        EXPECT_TRUE(hub.Run(std::string(sHook) + "__breakpoint('scr', 1)\n"
                                                 "a = 1\n"
                                                 "b = 2\n"
                                                 "c = 3\n"
                                                 "d = 4\n"
                                                 "e = 5\n"
                                                 "debug.sethook()\n"));
        EXPECT_GE(hub.m_iReports, 7);
        if (*sHook)
        {
            EXPECT_NE(hub.Global("seen"), "0");
        }
    }
}

// collectgarbage answers as Lua's own does, its errors included (with the script's
// name, the line and the function's name): the same script in a plain Lua state and in
// the hub.
TEST(ScriptCollectorPace, CollectgarbageAnswersAndFailsAsLuasOwn)
{
    const char* const rows[] = {
        "\n\nreturn pcall(collectgarbage, 'bogus')",
        "\n\nreturn pcall(function() collectgarbage('bogus') end)",
        "return pcall(function() collectgarbage({}) end)",
        "return pcall(function() collectgarbage('step', 'x') end)",
        "return collectgarbage('setpause', 150), collectgarbage('setpause', 200)",
        "return collectgarbage('setstepmul', 300), collectgarbage('setstepmul', 200)",
        "return type(collectgarbage('count')), collectgarbage('collect'), collectgarbage()",
        "return collectgarbage('stop'), collectgarbage('restart'), type(collectgarbage('step'))",
    };
    const auto answers = [](lua_State* L, const char* sCode, bool bHub) {
        const int iTop = lua_gettop(L);
        luaL_loadbuffer(L, sCode, std::char_traits<char>::length(sCode), "scr");
        const int iStatus = bHub ? bV_ScriptHub::Get()->GetTurn().ProtectedCall(0, LUA_MULTRET, 0)
                                 : lua_pcall(L, 0, LUA_MULTRET, 0);
        std::string sAnswers = std::to_string(iStatus);
        for (int i = iTop + 1; i <= lua_gettop(L); ++i)
            sAnswers += std::string(" ") + luaL_typename(L, i) + ":" + (lua_isstring(L, i) ? lua_tostring(L, i) : "");
        lua_settop(L, iTop);
        return sAnswers;
    };
    PacedHub hub;
    lua_State* pPlain = luaL_newstate();
    luaL_openlibs(pPlain);
    for (const char* sRow : rows)
        EXPECT_EQ(answers(hub.m_hub.GetLuaState(), sRow, true), answers(pPlain, sRow, false)) << sRow;
    lua_close(pPlain);
}
