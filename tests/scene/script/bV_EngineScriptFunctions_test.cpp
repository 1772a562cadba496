// Every "bv." function the engine registers, called from Lua with good and bad
// arguments: each answers under all its names, a bad argument is logged and answered
// with the function's default, and no argument list whatever makes a call fail.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/config/bV_Config.h"
#include "core/messages/bV_Mediator.h"
#include "core/strings/bV_StringTable.h"
#include "platform/cursor/bV_Cursor.h"
#include "platform/resources/bV_ResHub.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "scene/grid/bV_Grid.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/video/bV_Video.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/RecordingSoundHub.h"
#include "support/ScriptedScene.h"
#include "support/TestEngine.h"

namespace
{
// Each entry lists the dotted name first and then its aliases, separated by ';'.
const char* const kFunctions[] = {
    "bv.msg.Send; MsgSend; SendMessage",
    "bv.msg.Subscribe; MsgSubscribe",
    "bv.msg.Unsubscribe; MsgUnsubscribe",
    "bv.obj.Set; ObjSet",
    "bv.obj.MultiSet; ObjMultiSet",
    "bv.obj.Get; ObjGet",
    "bv.obj.Attach; ObjAttach",
    "bv.obj.Detach; ObjDetach",
    "bv.obj.Delete; ObjDelete",
    "bv.obj.Intersect; ObjIntersect",
    "bv.obj.Animate; ObjAnimate",
    "bv.obj.StopAnimate; ObjStopAnimate",
    "bv.obj.DoNotDrop; ObjDoNotDrop",
    "bv.obj.StopDrag; ObjStopDrag",
    "bv.obj.StartDrag; ObjStartDrag",
    "bv.obj.Create; ObjCreate",
    "bv.obj.WaitForMouseUp; ObjWaitForMouseUp",
    "bv.obj.GetRelations; ObjGetRelations",
    "bv.obj.Clone; ObjClone",
    "bv.obj.LoadGraphic",
    "bv.obj.UnloadGraphic",
    "bv.reshub.ClearUsedRes",
    "bv.mod.Load; ModLoad",
    "bv.mod.LoadInstance",
    "bv.snd.Play; SndPlay",
    "bv.snd.Stop; SndStop",
    "bv.snd.PauseAll; SndPauseAll",
    "bv.obj.anim.Play; AnimPlay",
    "bv.obj.anim.Stop; AnimStop",
    "bv.obj.anim.Pause; AnimPause",
    "bv.obj.anim.AttachChildToObj; AnimAttachChildToObj",
    "bv.obj.grid.Set; GridSet",
    "bv.obj.grid.SetImage; GridSetImage",
    "bv.obj.grid.Play; GridPlay",
    "bv.obj.grid.Stop; GridStop",
    "bv.obj.grid.Pause; GridPause",
    "bv.obj.vid.Play; VidPlay",
    "bv.obj.vid.Stop; VidStop",
    "bv.obj.vid.Pause; VidPause",
    "bv.obj.ps.SetMaskObj; PartSysSetMaskObj",
    "bv.obj.ps.Start; PartSysStart",
    "bv.obj.ps.Pause; PartSysPause",
    "bv.obj.ps.Stop; PartSysStop",
    "bv.obj.ps.Restart; PartSysRestart",
    "bv.cursor.Set; SetCursor",
    "bv.cursor.PosX; CursorPosX",
    "bv.cursor.PosY; CursorPosY",
    "bv.cursor.Load; CursorLoad",
    "bv.cursor.SetSystem; CursorSetSystem",
    "bv.cursor.GetSystem; CursorGetSystem",
    "bv.strings.Get; StringGet",
    "bv.strings.Load; StringLoad",
    "bv.file.IsExist",
    "bv.config.GetData",
    "bv.dbg.Trace; DbgTrace",
    "bv.dbg.Screenshot",
    "bv.dbg.Quit",
    "bv.dbg.SetFixedDT",
    "bv.GetEngineVersion; GetEngineVersion",
    "bv.GetFPS; GetFPS",
    "bv.GetNumDrawCalls",
    "bv.GetPlatform; GetPlatform",
    "bv.GetInterfaceParadigm; GetInterfaceParadigm",
    "bv.GetInterfaceOrientation; GetInterfaceOrientation",
    "bv.IsEditor; IsEditor",
    "bv.EnableMultitouch; EnableMultitouch",
    "bv.EnableStartScreens; EnableStartScreens",
    "bv.LoadTexturesInThread",
};

// Splits on ';' and drops leading spaces: "bv.obj.Set; ObjSet" gives {"bv.obj.Set", "ObjSet"}.
std::vector<std::string> Names(const std::string& sNames)
{
    std::vector<std::string> vNames;
    std::istringstream in(sNames);
    for (std::string sName; std::getline(in, sName, ';');)
        vNames.push_back(sName.substr(sName.find_first_not_of(' ')));
    return vNames;
}

// Every service a script function reaches, so that each call does its real work.
class EngineScriptFunctionsTest : public ::testing::Test
{
protected:
    // Members are built before this body runs. The services are installed globally, and the "obj"
    // type is registered so bv.obj.Create(..., 'obj') can build objects. The lamp under origin is
    // the usual target, and storage gets a grid named flag and a video named moon.
    EngineScriptFunctionsTest()
    {
        bV_Mediator::SetMediator(m_pMediator.get());
        SetConfig(m_pConfig.get());
        SetResHub(m_pResHub.get());
        bV_Cursor::Set(m_pCursor.get());
        RegisterObjectType("obj", [] { return new bV_Object(); });
        m_pLamp = new bV_Object("lamp");
        m_scripts.Scene().GetOrigin()->AddChild(m_pLamp);
        // Without a res: they play nothing, and in storage they open nothing.
        m_scripts.Scene().GetStorage()->AddChild(new bV_Grid());
        m_scripts.Scene().GetStorage()->GetChild(0)->SetName("flag");
        m_scripts.Scene().GetStorage()->AddChild(new bV_Video());
        m_scripts.Scene().GetStorage()->GetChild(1)->SetName("moon");
    }
    // Drops the script listeners left by Subscribe calls, then clears the global services so the
    // next test starts without them.
    ~EngineScriptFunctionsTest() override
    {
        m_pMediator->RemoveScriptListeners();
        bV_Mediator::SetMediator(nullptr);
        SetConfig(nullptr);
        SetResHub(nullptr);
    }

    // What a call gives back: "none" for no value, the type for a table, else its text.
    std::string Call(const std::string& sCall)
    {
        // pack records the count of returned values with select('#'), so a call that returns
        // nothing ("none") is told apart from one that returns nil ("nil"). A table is reported as
        // "table", and any other first value as its tostring text, such as "false".
        m_scripts.Run("local function pack(...) return {n = select('#', ...), ...} end;"
                      "local t = pack(" + sCall + ");"
                      "__answer = t.n == 0 and 'none' or type(t[1]) == 'table' and 'table' or tostring(t[1])");
        return m_scripts.Eval("__answer")->ToString();
    }

    // Declared first, so it is built before and destroyed after every other member and captures
    // log lines from all of them.
    LogCapture m_log;
    std::unique_ptr<bV_Mediator> m_pMediator = std::make_unique<bV_Mediator>();
    bV_StringTable m_strings;
    // The configuration is built on an empty table.
    std::unique_ptr<bV_Config> m_pConfig = std::make_unique<bV_Config>(std::make_shared<bV_DataTable>());
    std::unique_ptr<bV_ResHub> m_pResHub = std::make_unique<bV_ResHub>();
    // Records sound calls; no bad call may reach it.
    RecordingSoundHub m_sounds;
    std::unique_ptr<bV_Cursor> m_pCursor = std::make_unique<bV_Cursor>();
    ScriptedScene m_scripts;
    bV_Object* m_pLamp = nullptr;
};
} // namespace

TEST_F(EngineScriptFunctionsTest, EveryFunctionAnswersToItsDottedNameAndEachAlias)
{
    for (const char* sNames : kFunctions)
    {
        const std::vector<std::string> vNames = Names(sNames);
        for (const std::string& sName : vNames)
            EXPECT_EQ(Call("type(" + sName + ") == 'function' and " + sName + " == " + vNames[0]), "true") << sName;
    }
}

// Each case gives the exact answer and log lines. An empty log means the call is accepted
// silently, as for an unknown object or an object of the wrong kind. The answers are each
// function's default: a table for Send and GetRelations, false for Intersect and IsExist, 0 for
// PosX.
TEST_F(EngineScriptFunctionsTest, BadArgumentsAreLoggedAndAnsweredWithTheFunctionsDefault)
{
    struct Case
    {
        const char* sCall;
        const char* sAnswer;
        std::vector<std::string> vLog;
    };
    const Case cases[] = {
        {"bv.msg.Send()", "table", {"Error: bv.msg.Send: argument 1 (message name) is missing"}},
        {"bv.msg.Send({})", "table", {"Error: bv.msg.Send: argument 1 (message name) is a Data_Table, not a text"}},
        {"bv.msg.Subscribe('Event_Test')", "none", {"Error: bv.msg.Subscribe: argument 2 (listener) is missing"}},
        {"bv.msg.Subscribe(nil, print)", "none", {"Error: bv.msg.Subscribe: argument 1 (message name) is missing"}},
        {"bv.msg.Unsubscribe()", "none", {"Error: bv.msg.Unsubscribe: argument 1 (message name) is missing"}},
        {"bv.obj.Set()", "none", {"Error: bv.obj.Set: argument 1 (object) is missing"}},
        {"bv.obj.Set('lamp')", "none", {"Error: bv.obj.Set: argument 2 (properties) is missing"}},
        {"bv.obj.Set('lamp', 5)", "none", {"Error: bv.obj.Set: argument 2 (properties) is a Data_Int, not a table"}},
        {"bv.obj.Set('lamp', {1, 2})", "none",
         {"Error: bv.obj.Set: argument 2 (properties) is a Data_Array, not a table"}},
        {"bv.obj.Set('nobody', 5)", "none", {}},
        {"bv.obj.Set({}, {})", "none", {"Error: bv.obj.Set: argument 1 (object) is a Data_Table, not a text"}},
        {"bv.obj.MultiSet(5)", "none", {"Error: bv.obj.MultiSet: argument 1 (pairs) is a Data_Int, not a list"}},
        {"bv.obj.MultiSet({})", "none", {}},
        {"bv.obj.Get()", "none", {"Error: bv.obj.Get: argument 1 (object) is missing"}},
        {"bv.obj.Get('nobody')", "none", {}},
        {"bv.obj.Attach('lamp')", "none", {"Error: bv.obj.Attach: argument 2 (parent) is missing"}},
        {"bv.obj.Detach()", "none", {"Error: bv.obj.Detach: argument 1 (object) is missing"}},
        {"bv.obj.Delete(print)", "none",
         {"Error: bv.obj.Delete: argument 1 (object) is a Data_ScriptFunction, not a text"}},
        {"bv.obj.Intersect()", "false",
         {"Error: bv.obj.Intersect: argument 1 (object) is missing",
          "Error: bv.obj.Intersect: argument 2 (object) is missing"}},
        {"bv.obj.Animate('lamp')", "none", {"Error: bv.obj.Animate: argument 2 (param) is missing"}},
        {"bv.obj.Animate('lamp', 'alp', 0, 0, nil, 'keys')", "none",
         {"Error: bv.obj.Animate: argument 6 (keys) is a Data_String, not a list"}},
        {"bv.obj.StopAnimate('lamp')", "none", {"Error: bv.obj.StopAnimate: argument 2 (param) is missing"}},
        {"bv.obj.StartDrag()", "none", {"Error: bv.obj.StartDrag: argument 1 (object) is missing"}},
        {"bv.obj.Create('box')", "none", {"Error: bv.obj.Create: argument 2 (type name) is missing"}},
        {"bv.obj.Create(nil, 'obj')", "none", {"Error: bv.obj.Create: argument 1 (name) is missing"}},
        {"bv.obj.WaitForMouseUp('lamp')", "none", {"Error: bv.obj.WaitForMouseUp: argument 2 (callback) is missing"}},
        {"bv.obj.GetRelations()", "table", {"Error: bv.obj.GetRelations: argument 1 (object) is missing"}},
        {"bv.obj.Clone()", "none", {"Error: bv.obj.Clone: argument 1 (source) is missing"}},
        {"bv.obj.Clone('lamp', '_c', 0, {})", "none",
         {"Error: bv.obj.Clone: argument 4 (parent) is a Data_Table, not a text"}},
        {"bv.obj.LoadGraphic()", "none", {"Error: bv.obj.LoadGraphic: argument 1 (object) is missing"}},
        {"bv.obj.UnloadGraphic()", "none", {"Error: bv.obj.UnloadGraphic: argument 1 (object) is missing"}},
        {"bv.mod.Load()", "none", {"Error: bv.mod.Load: argument 1 (module path) is missing"}},
        {"bv.mod.LoadInstance({})", "none",
         {"Error: bv.mod.LoadInstance: argument 1 (module path) is a Data_Table, not a text"}},
        {"bv.snd.Play()", "none", {"Error: bv.snd.Play: argument 1 (sound name) is missing"}},
        {"bv.snd.Play('assets/snd/door')", "none", {"Error: bv.snd.Play: argument 2 (category) is missing"}},
        {"bv.snd.Stop()", "none", {"Error: bv.snd.Stop: argument 1 (sound name) is missing"}},
        {"bv.snd.PauseAll()", "none", {"Error: bv.snd.PauseAll: argument 1 (pause) is missing"}},
        {"bv.obj.anim.Play('lamp', 'run')", "none", {}},
        {"bv.obj.anim.Play()", "none", {"Error: bv.obj.anim.Play: argument 1 (object) is missing"}},
        {"bv.obj.anim.Stop({})", "none", {"Error: bv.obj.anim.Stop: argument 1 (object) is a Data_Table, not a text"}},
        {"bv.obj.anim.Pause()", "none", {"Error: bv.obj.anim.Pause: argument 1 (object) is missing"}},
        {"bv.obj.anim.AttachChildToObj(print)", "none",
         {"Error: bv.obj.anim.AttachChildToObj: argument 1 (object) is a Data_ScriptFunction, not a text"}},
        {"bv.obj.grid.Play('lamp', 'done()')", "none", {}},
        {"bv.obj.grid.Set('nobody', 0, {})", "none", {}},
        {"bv.obj.grid.Set('flag')", "none", {"Error: bv.obj.grid.Set: argument 2 (keyframe) is missing"}},
        {"bv.obj.grid.Set('flag', 0, 5)", "none",
         {"Error: bv.obj.grid.Set: argument 3 (vertices) is a Data_Int, not a list"}},
        {"bv.obj.grid.Set('flag', 0, {3, {pos_x = 1}, 4})", "none",
         {"Error: bv.obj.grid.Set: vertex 4 has no table of values"}},
        {"bv.obj.grid.Stop()", "none", {"Error: bv.obj.grid.Stop: argument 1 (object) is missing"}},
        {"bv.obj.grid.Pause('flag')", "none", {"Error: bv.obj.grid.Pause: argument 2 (value) is missing"}},
        {"bv.obj.vid.Pause('lamp', 1)", "none", {}},
        {"bv.obj.vid.Pause('moon')", "none", {"Error: bv.obj.vid.Pause: argument 2 (value) is missing"}},
        {"bv.obj.ps.Start('moon')", "none", {}},
        {"bv.obj.ps.SetMaskObj()", "none", {"Error: bv.obj.ps.SetMaskObj: argument 1 (object) is missing"}},
        {"bv.obj.ps.Start({1})", "none", {"Error: bv.obj.ps.Start: argument 1 (object) is a Data_Array, not a text"}},
        {"bv.obj.ps.Pause()", "none", {"Error: bv.obj.ps.Pause: argument 1 (object) is missing"}},
        {"bv.obj.ps.Stop(nil, 1)", "none", {"Error: bv.obj.ps.Stop: argument 1 (object) is missing"}},
        {"bv.obj.ps.Restart({})", "none",
         {"Error: bv.obj.ps.Restart: argument 1 (object) is a Data_Table, not a text"}},
        {"bv.cursor.Set()", "none", {"Error: bv.cursor.Set: argument 1 (cursor index) is missing"}},
        {"bv.cursor.Load()", "none", {"Error: bv.cursor.Load: argument 1 (cursor name) is missing"}},
        {"bv.cursor.SetSystem()", "none", {"Error: bv.cursor.SetSystem: argument 1 (system cursor) is missing"}},
        {"bv.cursor.PosX('ignored')", "0", {}},
        {"bv.strings.Get()", "none", {"Error: bv.strings.Get: argument 1 (string id) is missing"}},
        {"bv.strings.Load({})", "none",
         {"Error: bv.strings.Load: argument 1 (table name) is a Data_Table, not a text"}},
        {"bv.file.IsExist()", "false", {"Error: bv.file.IsExist: argument 1 (path) is missing"}},
        {"bv.config.GetData()", "none", {"Error: empty key in bv.config.GetData"}},
        {"bv.dbg.Trace()", "none", {"Error: bv.dbg.Trace: argument 1 (text) is missing"}},
        {"bv.dbg.Trace({})", "none", {""}},
        {"bv.dbg.Screenshot()", "none", {"Error: bv.dbg.Screenshot: argument 1 (file name) is missing"}},
        {"bv.dbg.SetFixedDT()", "none", {"Error: bv.dbg.SetFixedDT: argument 1 (seconds) is missing"}},
        {"bv.EnableMultitouch()", "none", {"Error: bv.EnableMultitouch: argument 1 (enable) is missing"}},
        {"bv.LoadTexturesInThread()", "none", {"Error: bv.LoadTexturesInThread: argument 1 (enable) is missing"}},
    };
    for (const Case& c : cases)
    {
        // Only the current case's log lines are compared.
        m_log.Clear();
        EXPECT_EQ(Call(c.sCall), c.sAnswer) << c.sCall;
        EXPECT_EQ(m_log.Lines(), c.vLog) << c.sCall;
    }
    // Covers calls such as bv.obj.Attach('lamp') that name the lamp but fail on another argument.
    EXPECT_EQ(m_pLamp->GetParent(), m_scripts.Scene().GetOrigin()) << "no bad call moved the lamp";
    EXPECT_TRUE(m_sounds.m_vCalls.empty());
}

// Whatever a script passes, a call returns to it and the scene stays whole.
TEST_F(EngineScriptFunctionsTest, NoArgumentListMakesAnyFunctionFail)
{
    // Lists that vary the count and type of arguments, include unknown and empty names, and
    // include the scene's root names bv_origin and bv_storage.
    const char* const sArgumentLists[] = {
        "",
        "nil",
        "{}",
        "{1, 2}",
        "{a = {b = 1}}",
        "print",
        "'nobody'",
        "'', ''",
        "'lamp', 'lamp', 'lamp', 'lamp', 'lamp', 'lamp'",
        "'lamp', {pos_x = 1}, {}, {{}}, print, {1, 'x'}",
        "1, 2, 3, 4, 5, 6, 7",
        "true, false, nil, 1.5, -2, 'x'",
        "'bv_origin', 'bv_storage', 1, 1, nil, {0, 0, 1}",
        "'bv_storage', 'bv_origin', true, true",
    };
    // Each function runs once per list, under its dotted name only.
    for (const char* sNames : kFunctions)
    {
        const std::string sFunction = Names(sNames)[0];
        for (const char* sArguments : sArgumentLists)
            m_scripts.Run(sFunction + "(" + sArguments + ")");
    }
    bV_SceneManager& scene = m_scripts.Scene();
    // The root names still map to the scene's roots and neither root gained a parent, so no call
    // moved a root.
    EXPECT_EQ(FindObjectByName("bv_origin"), scene.GetOrigin());
    EXPECT_EQ(FindObjectByName("bv_storage"), scene.GetStorage());
    EXPECT_EQ(scene.GetOrigin()->GetParent(), nullptr);
    EXPECT_EQ(scene.GetStorage()->GetParent(), nullptr);
    // bv.dbg.Quit ran once per argument list, fourteen in all, so each of its calls reached the
    // quit request whatever it was given.
    EXPECT_EQ(m_log.GetSandbox().GetEngine().GetQuitCalls(), 14);
}
