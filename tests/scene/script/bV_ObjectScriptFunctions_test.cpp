/*
 * Runs Lua through ScriptedScene and checks what the bv.obj and bv.dbg functions, and their global
 * aliases such as ObjSet and DbgTrace, do to named scene objects and to the log. The scene has two
 * roots: bv_origin, whose children have graphics loaded, and bv_storage, where detached and newly
 * made objects wait. The tests check several rules. Calls on a root or a protected object are
 * refused whole, with one error line each. Malformed arguments are logged and skipped. Triggers
 * append to an events table that Flush reads back. The property fixture adds an "obj" factory type
 * and a lamp under the origin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/factory/bV_ObjectFactory.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/tween/bV_AnimParam.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
class ObjectScriptFunctionsTest : public ::testing::Test
{
protected:
    // The two roots that scripts address as bv_origin and bv_storage.
    bV_Object* Origin() { return m_scripts.Scene().GetOrigin(); }
    bV_Object* Storage() { return m_scripts.Scene().GetStorage(); }

    // m_log collects log lines. Tests clear it before each call so they can count the lines that
    // one call writes.
    LogCapture m_log;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(ObjectScriptFunctionsTest, ScriptsAttachDetachAndDeleteObjectsByName)
{
    auto* pShelf = new bV_Object("shelf");
    Origin()->AddChild(pShelf);
    Storage()->AddChild(new bV_Object("jar"));
    m_scripts.Run("bv.obj.Attach('jar', 'shelf')");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), pShelf);
    // Attaching under the origin loads the object's graphics; detaching back to storage unloads
    // them again.
    EXPECT_TRUE(FindObjectByName("jar")->IsGraphicsLoaded()) << "attached under the drawn scene";

    m_scripts.Run("ObjDetach('jar')");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), Storage());
    EXPECT_FALSE(FindObjectByName("jar")->IsGraphicsLoaded());

    // Missing names and a Delete with no name change nothing, and the jar stays in storage.
    m_scripts.Run("bv.obj.Attach('jar', 'no such shelf'); bv.obj.Delete('no such jar'); bv.obj.Delete()");
    EXPECT_EQ(FindObjectByName("jar")->GetParent(), Storage());
    m_scripts.Run("ObjDelete('shelf')");
    EXPECT_EQ(FindObjectByName("shelf"), nullptr);
    EXPECT_EQ(Origin()->CountChildren(true), 0);
}

TEST_F(ObjectScriptFunctionsTest, TheSceneRootsAreNeitherDeletedNorMovedByScripts)
{
    Origin()->AddChild(new bV_Object("lamp"));
    // Each entry targets a root in a different way, including renaming it through Set, MultiSet
    // and an animation of 'name'.
    const std::string sCalls[] = {
        "bv.obj.Delete('bv_origin')",         "bv.obj.Delete('bv_storage')",
        "bv.obj.Detach('bv_origin')",         "bv.obj.Detach('bv_storage')",
        "bv.obj.Attach('bv_origin', 'lamp')", "bv.obj.Attach('bv_storage', 'bv_origin')",
        "bv.obj.Set('bv_storage', {name = 'scr_root'})",
        "bv.obj.MultiSet({{'bv_origin', {name = 'stage', pos_x = 3}}})",
        "bv.obj.Animate('bv_origin', 'name', 0, 0, nil, {0, 0, 7, 1, 0, 8})",
    };
    for (const std::string& sCall : sCalls)
    {
        m_log.Clear();
        m_scripts.Run(sCall);
        // A half-second update after each call would let a wrongly accepted animation run before
        // the checks.
        Origin()->Update(bV_FrameInfo(0.5f, 0.5f, 0.0f));
        EXPECT_EQ(FindObjectByName("bv_origin"), Origin()) << sCall;
        EXPECT_EQ(FindObjectByName("bv_storage"), Storage()) << sCall;
        EXPECT_EQ(Origin()->GetParent(), nullptr) << sCall;
        EXPECT_EQ(Storage()->GetParent(), nullptr) << sCall;
        // A refused call writes exactly one line, and that line must carry both the bv.obj. prefix
        // and the root's name.
        EXPECT_EQ(m_log.Lines().size(), 1u) << sCall;
        EXPECT_NE(m_log.Text().find("Error: bv.obj."), std::string::npos) << m_log.Text();
        EXPECT_NE(m_log.Text().find("the scene root bv_"), std::string::npos) << m_log.Text();
    }
    EXPECT_EQ(Origin()->CountChildren(false), 1);
    // The MultiSet entry also held pos_x = 3. The position staying 0 shows the rename refusal
    // dropped the whole entry.
    EXPECT_EQ(Origin()->GetPosX(), 0.0f) << "a call that would rename a root is refused whole";
}

// A program protects the objects it holds by pointer as the scene roots are protected,
// for as long as it needs to; a name kept is no rename.
TEST_F(ObjectScriptFunctionsTest, AnObjectItsProgramProtectsIsNeitherDeletedMovedNorRenamedByScripts)
{
    auto* pShelf = new bV_Object("shelf");
    auto* pLevel = new bV_Object("level");
    Origin()->AddChild(pShelf);
    Origin()->AddChild(pLevel);
    // Once protected, level gets the same refusals and the same "the scene root" message as
    // bv_origin.
    pLevel->SetProtected(true);
    const std::string sCalls[] = {
        "bv.obj.Delete('level')", "bv.obj.Detach('level')", "bv.obj.Attach('level', 'shelf')",
        "bv.obj.Set('level', {name = 'other', pos_x = 5})",
        "bv.obj.Animate('level', 'name', 0, 0, nil, {0, 0, 7, 1, 0, 8})",
    };
    for (const std::string& sCall : sCalls)
    {
        m_log.Clear();
        m_scripts.Run(sCall);
        Origin()->Update(bV_FrameInfo(0.5f, 0.5f, 0.0f));
        EXPECT_EQ(FindObjectByName("level"), pLevel) << sCall;
        EXPECT_EQ(pLevel->GetParent(), Origin()) << sCall;
        EXPECT_EQ(pLevel->GetPosX(), 0.0f) << sCall;
        EXPECT_EQ(m_log.Lines().size(), 1u) << sCall;
        EXPECT_NE(m_log.Text().find("the scene root level can not be"), std::string::npos) << m_log.Text();
    }
    // Setting name to the current name is not a rename, so pos_x = 5 applies.
    m_scripts.Run("bv.obj.Set('level', {name = 'level', pos_x = 5})");
    EXPECT_EQ(pLevel->GetPosX(), 5.0f);

    pLevel->SetProtected(false);
    // After unprotecting, the rename succeeds and the new name is what Attach finds.
    m_scripts.Run("bv.obj.Set('level', {name = 'old_level'}); bv.obj.Attach('old_level', 'shelf')");
    EXPECT_EQ(pLevel->GetParent(), pShelf);
    m_scripts.Run("bv.obj.Delete('old_level')");
    EXPECT_EQ(pShelf->CountChildren(false), 0);
}

TEST_F(ObjectScriptFunctionsTest, TraceWritesItsTextAsOneLogLine)
{
    // Trace does no formatting: the % sequences come out as written, and a number is written as
    // its text.
    m_scripts.Run("bv.dbg.Trace('100% sure: %s %d'); DbgTrace(42)");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"100% sure: %s %d", "42"}));
}

// Any value given is written as its text, a nil, a table and a function as an empty
// line; a call without one has nothing to write and is logged.
TEST_F(ObjectScriptFunctionsTest, TraceWritesAnyValueGivenAsItsText)
{
    // A true value logs "1". nil, tables and functions log an empty line. A call with no argument
    // logs an error line instead.
    const struct
    {
        const char* sCall;
        const char* sLine;
    } aCases[] = {
        {"bv.dbg.Trace()", "Error: bv.dbg.Trace: argument 1 (text) is missing"},
        {"bv.dbg.Trace(nil)", ""},
        {"local text; DbgTrace(text)", ""},
        {"bv.dbg.Trace(0)", "0"},
        {"bv.dbg.Trace(1)", "1"},
        {"bv.dbg.Trace(2)", "2"},
        {"bv.dbg.Trace(true)", "1"},
        {"bv.dbg.Trace({})", ""},
        {"bv.dbg.Trace({'a'})", ""},
        {"DbgTrace(print)", ""},
    };
    for (const auto& c : aCases)
    {
        m_log.Clear();
        m_scripts.Run(c.sCall);
        // Every case, the error case included, yields exactly one log line.
        EXPECT_EQ(m_log.Lines(), std::vector<std::string>{c.sLine}) << c.sCall;
    }
}

TEST_F(ObjectScriptFunctionsTest, SetAppliesATableOfPropertiesToTheNamedObject)
{
    auto* pJar = new bV_Object("jar");
    Origin()->AddChild(pJar);
    m_scripts.Run("bv.obj.Set('jar', {pos_x = 12, visible = false}); ObjSet('jar', {pos_y = 7})");
    EXPECT_FLOAT_EQ(pJar->GetPosX(), 12.0f);
    EXPECT_FLOAT_EQ(pJar->GetPosY(), 7.0f);
    EXPECT_FALSE(pJar->IsVisible());

    // No such object, or no table: nothing is set.
    m_scripts.Run("bv.obj.Set('no such jar', {pos_x = 1}); bv.obj.Set('jar', 'pos_x = 1'); bv.obj.Set('jar')");
    EXPECT_FLOAT_EQ(pJar->GetPosX(), 12.0f);
}

namespace
{
class ObjectPropertyScriptFunctionsTest : public ObjectScriptFunctionsTest
{
protected:
    ObjectPropertyScriptFunctionsTest()
    {
        // Registering "obj" lets Create and Clone make plain bV_Object instances.
        RegisterObjectType("obj", [] { return new bV_Object(); });
        m_pLamp = new bV_Object("lamp");
        Origin()->AddChild(m_pLamp);
    }
    // Text evaluates a Lua expression and returns its value's text. In these tests a true
    // comparison reads as "1" and tostring of a boolean as "true".
    std::string Text(const std::string& sExpression) { return m_scripts.Eval(sExpression)->ToString(); }
    void Step(float fDt) { Origin()->Update(bV_FrameInfo(fDt, fDt, 0.0f)); }
    // StoredNames lists storage's direct children in their order.
    std::vector<std::string> StoredNames()
    {
        std::vector<std::string> vNames;
        for (int i = 0; i < Storage()->CountChildren(false); ++i)
            vNames.push_back(Storage()->GetChild(i)->GetName());
        return vNames;
    }

    bV_Object* m_pLamp = nullptr;
};
} // namespace

TEST_F(ObjectPropertyScriptFunctionsTest, ScriptsSetAndGetPropertiesOneByOneAndInLists)
{
    Origin()->AddChild(new bV_Object("rug"));
    m_scripts.Run("bv.obj.Set('lamp', {pos_x = 10, pos_y = 20.5, user_data = {lit = true}})");
    EXPECT_FLOAT_EQ(m_pLamp->GetPosX(), 10.0f);
    EXPECT_FLOAT_EQ(m_pLamp->GetPosY(), 20.5f);
    m_scripts.Run("props = ObjGet('lamp')");
    // Get returns the full property table: besides name and position it holds user_data and
    // draw_width.
    EXPECT_EQ(Text("props.name .. ',' .. props.pos_x .. ',' .. props.pos_y"), "lamp,10,20.5");
    EXPECT_EQ(Text("tostring(props.user_data.lit) .. ',' .. props.draw_width"), "true,0")
        << "the full property set: user data and drawn size";

    // An unknown name such as 'nobody' is skipped without a log line, while the other entries
    // apply.
    m_scripts.Run("bv.obj.MultiSet({{'lamp', {pos_x = 1}}, {'nobody', {pos_x = 2}}, {'rug', {ang = 90}}})");
    EXPECT_FLOAT_EQ(m_pLamp->GetPosX(), 1.0f);
    EXPECT_FLOAT_EQ(FindObjectByName("rug")->GetAngle(), 90.0f);
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();

    // A broken entry is reported and skipped; the entries after it still apply.
    m_scripts.Run("ObjMultiSet({{'lamp'}, 'rug', {'rug', {ang = 45}}})");
    EXPECT_FLOAT_EQ(FindObjectByName("rug")->GetAngle(), 45.0f);
    // With no argument, the message names the alias that was called, not bv.obj.MultiSet.
    m_scripts.Run("ObjMultiSet()");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: bv.obj.MultiSet: entry 1 is no pair of an object name and a table",
                                 "Error: bv.obj.MultiSet: entry 2 is no pair of an object name and a table",
                                 "Error: empty table in ObjMultiSet",
                             }));
}

TEST_F(ObjectPropertyScriptFunctionsTest, AnimateNamesItsParameterByTextOrNumber)
{
    // Halfway through the one-second animation pos_x reads 50 and pos_z, going 5 to 7, reads 6. At
    // 1 s pos_x is 100 and the trigger has fired once, for lamp.
    m_scripts.Run("bv.obj.Animate('lamp', 'pos_x', 0, 0, 'events[#events + 1] = \"moved:\" .. bv_params.sender',"
                  "  {0, 0, 0, 1, 0, 100})");
    // An additive flag of 1 makes the color animation additive.
    m_scripts.Run("ObjAnimate('lamp', 'color_rgb', 1, 1, nil, {0, 0, 1, 1, 1})");
    // 'pos_z' matches no named parameter, so it becomes a custom animation, and the true additive
    // flag does not apply.
    m_scripts.Run("bv.obj.Animate('lamp', 'pos_z', true, 1, nil, {0, 0, 5, 1, 0, 7})");
    // Number 6 selects kAnimParamScaleXY.
    m_scripts.Run("bv.obj.Animate('lamp', 6, false, false, nil, {})");
    const std::vector<bV_ObjectAnimation>& vAnimations = m_pLamp->GetAnimations();
    ASSERT_EQ(vAnimations.size(), 4u);
    EXPECT_EQ(vAnimations[0].param, kAnimParamPosX);
    EXPECT_EQ(vAnimations[1].param, kAnimParamColorRGB);
    EXPECT_TRUE(vAnimations[1].additive);
    EXPECT_EQ(vAnimations[2].param, kAnimParamCustom);
    EXPECT_EQ(vAnimations[2].customName, "pos_z");
    EXPECT_FALSE(vAnimations[2].additive) << "custom animations are always absolute";
    EXPECT_EQ(vAnimations[3].param, kAnimParamScaleXY);

    Step(0.5f);
    EXPECT_FLOAT_EQ(m_pLamp->GetPosX(), 50.0f);
    EXPECT_FLOAT_EQ(m_pLamp->GetPosZ(), 6.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(m_pLamp->GetPosX(), 100.0f);
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"moved:lamp"}));

    // StopAnimate accepts a name or a number. After these two calls no animation is left, and
    // neither call logs an error.
    m_scripts.Run("bv.obj.StopAnimate('lamp', 'pos_z'); ObjStopAnimate('lamp', 12)");
    EXPECT_TRUE(m_pLamp->GetAnimations().empty());
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();

    // Numbers outside the parameters, and keys that are no list, start nothing.
    m_scripts.Run("bv.obj.Animate('lamp', 14, 0, 0, nil, {0, 0, 1}); bv.obj.Animate('lamp', -1, 0, 0, nil, {});"
                  "bv.obj.Animate('lamp', 'alp', 0, 0, nil, {a = 1}); bv.obj.Animate('lamp', 'alp', 0, 0, nil);"
                  "bv.obj.StopAnimate('lamp', 99)");
    EXPECT_TRUE(m_pLamp->GetAnimations().empty());
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: bv.obj.Animate: 14 is no animated parameter",
                                 "Error: bv.obj.Animate: -1 is no animated parameter",
                                 "Error: bv.obj.Animate: argument 6 (keys) is a Data_Table, not a list",
                                 "Error: bv.obj.Animate: argument 6 (keys) is missing",
                                 "Error: bv.obj.StopAnimate: 99 is no animated parameter",
                             }));
}

TEST_F(ObjectPropertyScriptFunctionsTest, IntersectComparesInputRectanglesOfLiveObjects)
{
    // With each rectangle offset by its object's pos_x, a spans 0–10, b spans 5–15 and c spans
    // 50–60. So only a and b overlap.
    m_scripts.Run("ObjCreate('a', 'obj'); ObjCreate('b', 'obj'); ObjCreate('c', 'obj');"
                  "bv.obj.Set('a', {inputrect_init = 1, inputrect_x = 0, inputrect_y = 0, inputrect_w = 10, "
                  "inputrect_h = 10});"
                  "bv.obj.Set('b', {pos_x = 5, inputrect_init = 1, inputrect_x = 0, inputrect_y = 0, "
                  "inputrect_w = 10, inputrect_h = 10});"
                  "bv.obj.Set('c', {pos_x = 50, inputrect_init = 1, inputrect_x = 0, inputrect_y = 0, "
                  "inputrect_w = 10, inputrect_h = 10})");
    EXPECT_EQ(Text("tostring(bv.obj.Intersect('a', 'b'))"), "true");
    EXPECT_EQ(Text("tostring(ObjIntersect('a', 'c'))"), "false");
    // A missing object gives false rather than an error line.
    EXPECT_EQ(Text("tostring(bv.obj.Intersect('a', 'nobody'))"), "false");
}

TEST_F(ObjectPropertyScriptFunctionsTest, CreatedAndClonedObjectsWaitInStorageUnlessGivenAParent)
{
    // Create parks the new object in storage. An unknown type logs an error and makes nothing.
    m_scripts.Run("bv.obj.Create('box', 'obj'); ObjCreate('ghost', 'no_such_type')");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"box"}));
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{"Error: bv.obj.Create: there is no object type no_such_type"}));
    m_scripts.Run("bv.obj.Create('lid', 'obj'); bv.obj.Attach('lid', 'box'); bv.obj.Set('box', {pos_x = 3})");

    // Clone appends the suffix to the clone's name and to its children's names. Flag 1 copies
    // children and 0 does not. A parent that does not exist, like 'nobody', leaves the clone in
    // storage.
    m_scripts.Run("bv.obj.Clone('box', '_2', 1, 'lamp'); ObjClone('box', '_3', 0); ObjClone('box', '_4', 1, 'nobody')");
    ASSERT_NE(FindObjectByName("box_2"), nullptr);
    EXPECT_EQ(FindObjectByName("box_2")->GetParent(), m_pLamp);
    EXPECT_FLOAT_EQ(FindObjectByName("box_2")->GetPosX(), 3.0f);
    EXPECT_EQ(FindObjectByName("lid_2")->GetParent(), FindObjectByName("box_2"));
    EXPECT_EQ(FindObjectByName("lid_3"), nullptr) << "cloned without children";
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"box", "box_3", "box_4"}));

    // GetRelations gives the parent's name and a childs list of names. The origin has no parent,
    // shown as "null", and one child, the lamp.
    EXPECT_EQ(Text("bv.obj.GetRelations('box').parent .. ':' .. ObjGetRelations('box').childs[1]"), "bv_storage:lid");
    EXPECT_EQ(Text("bv.obj.GetRelations('bv_origin').parent .. ':' .. #bv.obj.GetRelations('bv_origin').childs"),
              "null:1");
    EXPECT_EQ(Text("#bv.obj.GetRelations('lid').childs"), "0");
    EXPECT_EQ(Text("next(bv.obj.GetRelations('nobody')) == nil"), "1") << "an empty table for a missing object";
}

TEST_F(ObjectPropertyScriptFunctionsTest, AWaitForMouseUpFiresOnAReleaseElsewhere)
{
    // Both a trigger string and a Lua function are accepted. The second wait names an object that
    // does not exist yet.
    m_scripts.Run("bv.obj.WaitForMouseUp('lamp', 'events[#events + 1] = \"up:\" .. bv_params.sender');"
                  "ObjWaitForMouseUp('not_yet_made', function(t) events[#events + 1] = 'later:' .. t.sender end)");
    bV_InputEvent release;
    release.type = bV_InputEvent::PointerUp;
    release.key = bV_InputEvent::kPointerKey;
    // A single pointer release, not over either object, fires both waits in the order they were
    // registered.
    m_scripts.Scene().OnPointer(release);
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"up:lamp", "later:not_yet_made"}));
}

TEST_F(ObjectPropertyScriptFunctionsTest, ALockedUnloadKeepsGraphicsUnloadedUntilLoadGraphic)
{
    auto* pShade = new bV_Object("shade");
    m_pLamp->AddChild(pShade);
    // A locked unload also unloads the lamp's child.
    m_scripts.Run("bv.obj.UnloadGraphic('lamp', true)");
    EXPECT_FALSE(m_pLamp->IsGraphicsLoaded());
    EXPECT_FALSE(pShade->IsGraphicsLoaded());
    // Attaching under the origin would normally load graphics, as in the attach test, but the lock
    // keeps them unloaded.
    m_scripts.Run("bv.obj.Detach('lamp'); bv.obj.Attach('lamp', 'bv_origin')");
    EXPECT_FALSE(m_pLamp->IsGraphicsLoaded()) << "locked";
    m_scripts.Run("bv.obj.LoadGraphic('lamp')");
    EXPECT_TRUE(m_pLamp->IsGraphicsLoaded());
    EXPECT_TRUE(pShade->IsGraphicsLoaded());

    // Only a true flag or a positive whole number locks.
    const struct
    {
        const char* sLock;
        bool bLocks;
    } cases[] = {{"1", true}, {"0", false}, {"false", false}, {"'1'", false}, {"1.5", false}, {"{}", false}};
    for (const auto& c : cases)
    {
        // Each case unloads, then detaches and reattaches. Graphics come back only when the flag
        // did not lock.
        m_scripts.Run(std::string("bv.obj.UnloadGraphic('lamp', ") + c.sLock + "); bv.obj.Detach('lamp');"
                      "bv.obj.Attach('lamp', 'bv_origin')");
        EXPECT_EQ(m_pLamp->IsGraphicsLoaded(), !c.bLocks) << c.sLock;
        // LoadGraphic clears any lock, so the next case starts unlocked.
        m_scripts.Run("bv.obj.LoadGraphic('lamp')");
    }
}
