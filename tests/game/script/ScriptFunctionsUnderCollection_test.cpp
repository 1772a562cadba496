// Every engine and game script function called in a running game with Lua's collector
// at its most eager: no pause, a whole cycle at every step, a handle whose finalizer
// deletes it dropped for every object right before each call (one of them failing),
// and a listener of the error report that deletes every object it can. Finalizers run
// as script code, each error is reported, and no call touches what a finalizer or a
// listener deleted (the sanitizers watch), nor ends the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/anim/bV_Animation.h"
#include "game/RunningGame.h"
#include "scene/grid/bV_Grid.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/timer/bV_TimerObj.h"
#include "scene/video/bV_Video.h"
#include "support/SilentAnimPlayer.h"

namespace
{
// The objects the handles stand for: some of every engine type, the level's own
// content and the game's parts (those refuse to go, and say so).
const char* const kTargets = R"lua(
targets = {'lamp', 'clock', 'film', 'flag', 'reel', 'key', 'far_key', 'slot', 'panel', 'yard',
           'bg_level', 'bg_interface', 'bg_zoom_view'}
)lua";

// How often a script whose call a finalizer's error kept from being counted is run.
constexpr int kTries = 5;

const char* const kCollector = R"lua(
collectgarbage('setpause', 0)
collectgarbage('setstepmul', 1000000)
calls, made, finalized, failed, reports = 0, 0, 0, 0, 0
-- Handles for every target, to be dropped by the caller: the collector's next step
-- in script code after that finalizes them. The last one's finalizer fails: its error
-- ends that code and, as in Lua, leaves the collector waiting until the heap has
-- doubled, or until a script restarts it, as the next Handles does. The collector is
-- held while they are made, so that each one counted has its finalizer.
function Handles()
    collectgarbage('stop')
    local handles = {}
    for i, name in ipairs(targets) do
        local fails = i == #targets
        local handle = newproxy(true)
        getmetatable(handle).__gc = function()
            local seen = bv.obj.Get(name)
            bv.obj.Delete(name)
            finalized = finalized + 1
            if fails then
                failed = failed + 1
                error('the finalizer of ' .. name .. ' fails')
            end
        end
        handles[#handles + 1] = handle
        made = made + 1
    end
    collectgarbage('restart')
    return handles
end
function Pack(...) return {n = select('#', ...), ...} end
function OnReport(message, report)
    reports = reports + 1
    for _, name in ipairs(targets) do bv.obj.Delete(name) end
end
bv.msg.Subscribe('Event_Brimvault_ScriptHub_Script_Error', OnReport)
)lua";

// Every native function the scripts can reach, once each however many names it has:
// the C functions among the globals and in bv, but Lua's own libraries and the error
// reporter.
const char* const kFindNatives = R"lua(
local lua = {}
for name in string.gmatch('assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load loadfile ' ..
        'loadstring module next newproxy pairs pcall print rawequal rawget rawset require select setfenv ' ..
        'setmetatable tonumber tostring type unpack xpcall __breakpoint', '%S+') do
    lua[name] = true
end
natives, isNative = {}, {}
local function walk(t, prefix)
    for k, v in pairs(t) do
        if type(k) == 'string' and type(v) == 'function' and not isNative[v] and not lua[k]
                and debug.getinfo(v, 'S').what == 'C' then
            isNative[v] = true
            natives[#natives + 1] = prefix .. k
        elseif type(k) == 'string' and type(v) == 'table' and (prefix ~= '' or k == 'bv') then
            walk(v, prefix .. k .. '.')
        end
    end
end
walk(_G, '')
table.sort(natives)
)lua";

// What each function is called with: nothing, an object, code, properties with code,
// an animation and its end, a tween, a module, two objects, numbers.
const char* const kArguments[] = {
    "",
    "'lamp'",
    "'clock', 'ended = true'",
    "'film', {endtrig = 'ended = true', event_mdown = 'pressed = true', pos_x = 5, user_data = {1, 2}}",
    "'reel', 'Idle', 'ended = true'",
    "'lamp', 'pos_x', 0, 1, 'ended = true', {0, 0, 1, 10}",
    "'assets/levels/yard/mod_yard', true, 'copy_'",
    "'flag', 'key'",
    "1, 2, 3",
};

class ScriptFunctionsUnderCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_game.IsRunning());
        Restock();
        Scene().Run(kTargets);
        Scene().Run(kCollector);
        Scene().Run(kFindNatives);
    }

    ScriptedScene& Scene() { return m_game.Services().Scene(); }

    // Every engine-type object that a finalizer or the listener deleted is made again,
    // parked.
    void Restock()
    {
        Make<bV_Object>("lamp");
        Make<bV_TimerObj>("clock");
        Make<bV_Video>("film");
        Make<bV_Grid>("flag");
        if (!FindObjectByName("reel"))
        {
            auto* pAnimation = new bV_Animation();
            pAnimation->SetImpl(std::make_unique<SilentAnimPlayer>());
            Park(pAnimation, "reel");
        }
    }

    template <typename T>
    void Make(const std::string& sName)
    {
        if (!FindObjectByName(sName))
            Park(new T(), sName);
    }

    void Park(bV_Object* pObject, const std::string& sName)
    {
        Scene().Scene().GetStorage()->AddChild(pObject);
        pObject->SetName(sName);
    }

    // Read by the engine, not by script code: a failing finalizer still due would end
    // the script that asked.
    int Count(const std::string& sGlobal)
    {
        return std::unique_ptr<bV_Data>(Scene().Hub().GetGlobal(sGlobal))->ToInt();
    }

    std::vector<std::string> Natives()
    {
        std::vector<std::string> vNames;
        const std::unique_ptr<bV_Data> pList(Scene().Hub().GetGlobal("natives"));
        for (const auto& pName : *pList->AsArray())
            vNames.push_back(pName->ToString());
        return vNames;
    }

    RunningGame m_game;
};
} // namespace

TEST_F(ScriptFunctionsUnderCollectionTest, EveryFunctionRunsWhileFailingFinalizersDeleteWhatTheyCan)
{
    const std::vector<std::string> vNatives = Natives();
    const int iNatives = static_cast<int>(vNatives.size());
    for (const char* sKnown : {"bv.obj.Set", "bv.mod.LoadInstance", "bv.obj.ps.Stop", "SwitchLevel", "GetObjPosByObj"})
        EXPECT_EQ(m_game.Services().Lua("isNative[" + std::string(sKnown) + "]"), "true") << sKnown;
    for (const std::string& sFunction : vNatives)
    {
        for (const char* sArguments : kArguments)
        {
            SCOPED_TRACE(sFunction + "(" + sArguments + ")");
            // The call's own errors (arguments of the wrong kind, a level that went) are
            // logged and reported; what is tested is that nothing breaks. The handles go
            // right before the call: their finalizers come due inside it, and run once
            // its work is done. A finalizer's error may end script code anywhere, as in
            // Lua: where the arguments are packed or the handles made (both tried again),
            // or at the call's end (it is counted before). A script that ended before the
            // count is run again, a few times at most.
            const bV_DataScriptFunction call = Scene().Hub().CompileFunction(
                "local ok, a, h repeat ok, a = pcall(Pack" +
                (*sArguments ? ", " + std::string(sArguments) : std::string()) +
                ") until ok repeat ok, h = pcall(Handles) until ok h = nil calls = calls + 1 " + sFunction +
                "(unpack(a, 1, a.n))");
            const int iCalls = Count("calls");
            for (int iTry = 0; iTry < kTries && Count("calls") == iCalls; ++iTry)
            {
                Scene().Hub().Execute(call, nullptr);
                m_game.Frame();
                Restock();
            }
        }
    }
    // A failing finalizer ends the collection it ran in and, as in Lua, leaves the
    // collector waiting until the heap has doubled: each frame's script restarts it and
    // makes some garbage, so that the rest run.
    const int iMade = Count("made");
    const bV_DataScriptFunction garbage =
        Scene().Hub().CompileFunction("collectgarbage('restart') for i = 1, 64 do local t = {i} end");
    for (int i = 0; i < iMade && Count("finalized") < iMade; ++i)
    {
        Scene().Hub().Execute(garbage, nullptr);
        m_game.Frame();
    }
    EXPECT_EQ(Count("calls"), iNatives * static_cast<int>(std::size(kArguments)));
    EXPECT_GE(iMade, Count("calls") * 13) << "a handle for every target, every call";
    EXPECT_EQ(Count("finalized"), iMade);
    EXPECT_EQ(Count("failed"), iMade / 13);
    // Finalizers whose errors end a script's own pcall or a module's body are not
    // reported; the others are.
    EXPECT_GT(Count("reports"), Count("failed") / 2);
}
