// Lua finalizers that delete objects: a bv. function allocates while it holds its
// object (a string callback is compiled, a module builds its objects), and a handle
// dropped right before it comes due then. The collector is held inside the call: the
// finalizer runs once the call's work is done and its results are pushed, before the
// script goes on (where Lua runs a finalizer due at an allocation inside a call), and
// what it asks of the engine is done at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembly/InitEngine.h"
#include "core/messages/bV_Mediator.h"
#include "effects/anim/bV_Animation.h"
#include "scene/grid/bV_Grid.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/timer/bV_TimerObj.h"
#include "scene/video/bV_Video.h"
#include "support/ScriptedScene.h"
#include "support/SilentAnimPlayer.h"
#include "support/TextureDevice.h"

namespace
{
// Handle(name) makes the usual Lua handle: a userdata whose finalizer deletes the
// object it stands for and notes "<name>:<phase>" in finalized.
const char* const kHandles = R"lua(
finalized = {}
phase = 'before'
function Handle(name)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        bv.obj.Delete(name)
        finalized[#finalized + 1] = name .. ':' .. phase
    end
    return handle
end
)lua";

// With no pause and a step as large as a whole cycle, the first allocation after a
// handle is dropped finalizes it.
const char* const kEagerCollector = "collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000)";

// A crate with a lid whose handler is compiled while the crate is built, and a shelf.
const char* const kModuleXml = R"(<module name="store"><objs><obj name="wrap">
  <obj _name="crate"><obj _name="lid" event_mdown="opened = true"/></obj>
  <obj _name="shelf"/>
</obj></objs></module>)";

class ScriptFinalizersTest : public ::testing::Test
{
protected:
    ScriptFinalizersTest()
    {
        RegisterEngineObjectTypes();
        m_env.Assets().WriteAsset("assets/parts/store.xml", kModuleXml);
        m_env.Assets().WriteAsset("assets/parts/store.lua", "stocked = true");
        m_scripts.Run(kHandles);
        for (const char* sName : {"lamp", "clock", "film", "flag", "reel"})
            Restock(sName);
    }

    // Parks a new object of the name's type when none of that name is left.
    void Restock(const std::string& sName)
    {
        if (FindObjectByName(sName))
            return;
        if (sName == "clock")
            Park(new bV_TimerObj(), sName);
        else if (sName == "film")
            Park(new bV_Video(), sName);
        else if (sName == "flag")
            Park(new bV_Grid(), sName);
        else if (sName == "reel")
        {
            auto* pAnimation = new bV_Animation();
            pAnimation->SetImpl(std::make_unique<SilentAnimPlayer>());
            Park(pAnimation, sName);
        }
        else
            Park(new bV_Object(), sName);
    }

    void Park(bV_Object* pObject, const std::string& sName)
    {
        m_scripts.Scene().GetStorage()->AddChild(pObject);
        pObject->SetName(sName);
    }

    std::vector<std::string> Finalized()
    {
        std::vector<std::string> vNames;
        const std::unique_ptr<bV_Data> pList(m_scripts.Hub().GetGlobal("finalized"));
        if (const bV_DataArray* pArray = pList->AsArray())
            for (const auto& pName : *pArray)
                vNames.push_back(pName->ToString());
        return vNames;
    }

    TextureDevice m_env;
    ScriptedScene m_scripts;
};

struct FinalizerCase
{
    const char* sTarget;
    // Lua run before the handle is dropped: what the call takes is made here, so that
    // the call itself is the first thing to allocate.
    const char* sArguments;
    const char* sCall;
};

// Calls that compile a string callback while they hold their object.
const FinalizerCase kCompilingCalls[] = {
    {"film", "", "bv.obj.vid.Play('film', 'ended = true')"},
    {"flag", "", "bv.obj.grid.Play('flag', 'ended = true')"},
    {"reel", "", "bv.obj.anim.Play('reel', 'Idle', 'ended = true')"},
    {"lamp", "local keys = {0, 0, 1, 10}", "bv.obj.Animate('lamp', 'pos_x', 0, 0, 'ended = true', keys)"},
    {"clock", "local props = {endtrig = 'ended = true'}", "bv.obj.Set('clock', props)"},
    {"film", "local props = {endtrig = 'ended = true'}", "bv.obj.Set('film', props)"},
    {"reel", "local props = {endtrig = 'ended = true'}", "bv.obj.Set('reel', props)"},
};
} // namespace

// Each call compiles a string callback while it holds its object: the handle's
// finalizer runs at the call's end, once the call is done with the object, and deletes
// it then.
TEST_F(ScriptFinalizersTest, AFinalizerDueDuringACallRunsAfterIt)
{
    m_scripts.Run(kEagerCollector);
    for (const FinalizerCase& c : kCompilingCalls)
    {
        SCOPED_TRACE(c.sCall);
        ASSERT_NE(FindObjectByName(c.sTarget), nullptr);
        m_scripts.Run("finalized = {} " + std::string(c.sArguments) + " Handle('" + c.sTarget +
                      "') phase = 'call' " + c.sCall + " phase = 'after'");
        EXPECT_EQ(Finalized(), std::vector<std::string>{std::string(c.sTarget) + ":call"});
        EXPECT_EQ(FindObjectByName(c.sTarget), nullptr);
        Restock(c.sTarget);
    }
}

// The finalizer fails, and a listener of the error report deletes the object too: the
// error ends the script at the call's end, as a finalizer's error at an allocation
// inside a call does in Lua, and the report comes then, once the call is done with its
// object.
TEST_F(ScriptFinalizersTest, AFailingFinalizerIsReportedAfterTheCallAndItsListenerDeletesNothingHeld)
{
    bV_Mediator mediator;
    bV_Mediator::SetMediator(&mediator);
    m_scripts.Run(kEagerCollector);
    m_scripts.Run("reports = 0 "
                  "function Failing(name) local h = newproxy(true) "
                  "getmetatable(h).__gc = function() error('the finalizer of ' .. name .. ' fails') end return h end "
                  "bv.msg.Subscribe('Event_Brimvault_ScriptHub_Script_Error', function() "
                  "reports = reports + 1 bv.obj.Delete(target) end)");
    for (const FinalizerCase& c : kCompilingCalls)
    {
        SCOPED_TRACE(c.sCall);
        ASSERT_NE(FindObjectByName(c.sTarget), nullptr);
        // A finalizer that failed leaves Lua's collector waiting until the heap has
        // doubled; a restart has it step at the next allocation again.
        m_scripts.Run("collectgarbage('restart')");
        bV_ScriptHub& hub = m_scripts.Hub();
        EXPECT_FALSE(hub.Execute(hub.CompileFunction("reports = 0 target = '" + std::string(c.sTarget) + "' " +
                                                     c.sArguments + " Failing('" + c.sTarget + "') " + c.sCall +
                                                     " went_on = true"),
                                 nullptr));
        EXPECT_FALSE(m_scripts.Eval("went_on")->ToBool());
        EXPECT_EQ(m_scripts.Eval("reports")->ToInt(), 1);
        EXPECT_EQ(FindObjectByName(c.sTarget), nullptr);
        Restock(c.sTarget);
    }
    mediator.RemoveScriptListeners();
    bV_Mediator::SetMediator(nullptr);
}

// The handle stands for an object of the module, already named while the objects
// below it are built and their handlers compiled: the module loads whole, and the
// finalizer deletes the object at the call's end.
TEST_F(ScriptFinalizersTest, AFinalizerDueDuringAModuleBuildRunsAfterIt)
{
    const FinalizerCase cases[] = {
        {"crate", "", "bv.mod.Load('assets/parts/store')"},
        {"a_crate", "", "store_a = bv.mod.LoadInstance('assets/parts/store', true, 'a_')"},
    };
    m_scripts.Run(kEagerCollector);
    for (const FinalizerCase& c : cases)
    {
        SCOPED_TRACE(c.sCall);
        const std::string sPrefix = c.sTarget == std::string("crate") ? "" : "a_";
        m_scripts.Run("finalized = {} stocked = false Handle('" + std::string(c.sTarget) + "') phase = 'call' " +
                      c.sCall + " phase = 'after'");
        EXPECT_TRUE(m_scripts.Eval("stocked")->ToBool()) << "the module's script ran";
        EXPECT_EQ(Finalized(), std::vector<std::string>{std::string(c.sTarget) + ":call"});
        EXPECT_EQ(FindObjectByName(c.sTarget), nullptr);
        EXPECT_EQ(FindObjectByName(sPrefix + "lid"), nullptr);
        EXPECT_NE(FindObjectByName(sPrefix + "shelf"), nullptr);
    }
}

// A finalizer that comes due during a call and deletes its object by name acts on
// the object that bears the name when it runs: the script that goes on after the call
// (long enough for the collector to resume) and then makes a new object of that name
// keeps it, and the finalizer saw the object it deleted.
TEST_F(ScriptFinalizersTest, AFinalizersDeleteByNameTakesTheObjectOfThatNameWhenItRuns)
{
    m_scripts.Run(kEagerCollector);
    m_scripts.Run(R"lua(
function Sighted(name)
    local handle = newproxy(true)
    getmetatable(handle).__gc = function()
        local seen = bv.obj.Get(name)
        sighted = seen and seen.user_data.tag or 'nothing'
        bv.obj.Delete(name)
    end
    return handle
end
bv.obj.Set('lamp', {user_data = {tag = 'first'}})
local props = {endtrig = 'ended = true'}
Sighted('lamp')
bv.obj.Set('clock', props)
for i = 1, 2000 do local t = {i} end
bv.obj.Delete('lamp')
bv.obj.Create('lamp', 'obj')
bv.obj.Set('lamp', {user_data = {tag = 'second'}})
)lua");
    m_scripts.Flush();
    EXPECT_EQ(m_scripts.Eval("sighted")->ToString(), "first");
    bV_Object* pLamp = FindObjectByName("lamp");
    ASSERT_NE(pLamp, nullptr) << "the script's new lamp is kept";
    EXPECT_EQ(m_scripts.Eval("bv.obj.Get('lamp').user_data.tag")->ToString(), "second");
}

// As a game writes it: each frame a timer's handler drops the handles of the last
// frame's timers, gives those timers an end trigger and makes 40 new ones with
// handles. The collector keeps its own pace.
TEST_F(ScriptFinalizersTest, TimersWhoseHandlesAreDroppedEachFrameGoWhileTheirTriggersAreSet)
{
    m_scripts.Run(R"lua(
handles = {}
made = 0
trigger = {endtrig = 'ended = (ended or 0) + 1'}
function Frame()
    local names = {}
    for name in pairs(handles) do
        names[#names + 1] = name
    end
    handles = {}
    for _, name in ipairs(names) do
        bv.obj.Set(name, trigger)
    end
    for i = 1, 40 do
        made = made + 1
        local name = 'timer_' .. made
        bv.obj.Create(name, 'timer')
        handles[name] = Handle(name)
    end
end
)lua");
    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i)
    {
        m_scripts.Run("Frame()");
        m_scripts.Flush();
    }
    m_scripts.Run("collectgarbage('collect')");
    m_scripts.Flush();
    EXPECT_EQ(Finalized().size(), static_cast<size_t>(40 * (kFrames - 1)));
    EXPECT_EQ(m_scripts.Scene().GetStorage()->CountChildren(false), 5 + 40) << "the last frame's timers are held";
    EXPECT_NE(FindObjectByName("timer_" + std::to_string(40 * kFrames)), nullptr);
}
