/*
 * Tests how scene objects behave each frame. It covers how colour, blur and transforms pass down
 * the tree, how attach types, dragging and crop rectangles change drawing and picking, and how
 * animations step, end and call back. It also checks how the update, draw and pick walks cope with
 * objects deleted, attached or re-sorted in the middle of a walk. Each test builds Probe objects
 * under the origin of a fresh ScriptedScene, then runs Frame (an update and then a draw into a
 * ClipRecorder), PickAt or the scene's own walks. It then reads what the probes kept: the render
 * state of their last draw, a shared trail of named steps, or script events flushed from the
 * scene. A probe runs an optional test action from inside its update, draw or pick step, which is
 * how tests change the tree while a walk is running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/render/bV_Render.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"

namespace
{
// A renderer that draws nothing and records the clip rectangles it is given.
class ClipRecorder : public bV_Render
{
public:
    // Both draw calls do nothing, so a whole frame can be drawn without a device; only the clip
    // calls leave a record.
    void DrawLine(float, float, float, float, float, float, const float*, const bV_RenderState&) override {}
    void DrawPrimitives(const std::shared_ptr<bV_Texture>&, const bV_VertexList&, const bV_IndexList&,
                        const bV_DrawState&) override
    {
    }
    bool PushClipRect(const bV_Rect& rRect) override
    {
        // Each coordinate is cast to int so tests can compare exact strings, dropping any
        // fraction; a 20 x 10 crop at (100, 100) under a scale of 2 is recorded as "push 100,100
        // 40x20".
        m_vCalls.push_back("push " + std::to_string(static_cast<int>(rRect.x)) + "," +
                           std::to_string(static_cast<int>(rRect.y)) + " " +
                           std::to_string(static_cast<int>(rRect.w)) + "x" + std::to_string(static_cast<int>(rRect.h)));
        return true;
    }
    void PopClipRect() override { m_vCalls.push_back("pop"); }

    // Push and pop records in arrival order; nothing clears it, so it holds every clip from every
    // frame the test has drawn.
    std::vector<std::string> m_vCalls;
};

// An object that keeps the state it was last drawn with, counts its own steps and
// runs a test's action from inside any pass.
class Probe : public bV_Object
{
public:
    // Marks the input rectangle as set and makes it the 20 x 20 square centred on the position, so
    // an unscaled probe is hit within 10 units of where it stands. A null trail turns Note into a
    // no-op.
    explicit Probe(const std::string& sName, std::vector<std::string>* pTrail = nullptr)
        : bV_Object(sName), m_pTrail(pTrail)
    {
        m_bInputRectInit = true;
        m_inputRect = bV_Rect(-10.0f, -10.0f, 20.0f, 20.0f);
    }
    // The step is noted before the base update, and the test action runs after it, so an action
    // that deletes objects does so once the base step is done with this probe.
    void Process(const bV_FrameInfo& frameInfo) override
    {
        Note("update");
        bV_Object::Process(frameInfo);
        if (onProcess)
            onProcess();
    }
    // A copy of the state is kept so a test can read the inherited alpha, colour and world matrix
    // after the frame. The action runs last, after the step is noted.
    void DrawSelf(bV_Render*, const bV_RenderState& state) override
    {
        m_drawn = state;
        Note("draw");
        if (onDraw)
            onDraw();
    }
    // The hit result is held in a local and returned without reading any member after onPick,
    // because the action may have deleted this probe.
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override
    {
        Note("pick");
        const bool bHit = bV_Object::OnInput(event, pPicked, state);
        if (onPick)
            onPick();
        return bHit;
    }
    // Maps a local point through the matrix of the last draw; the default (0, 0) gives the screen
    // position of the probe's own origin.
    bV_Vec3 DrawnAt(float fX = 0.0f, float fY = 0.0f) const
    {
        return m_drawn.worldMatrix.Transform(bV_Vec3(fX, fY, 0.0f));
    }

    // Default-constructed until the probe is first drawn; it is overwritten on every draw.
    bV_RenderState m_drawn;
    // Empty hooks are skipped; a test assigns one to act from inside that pass.
    std::function<void()> onProcess;
    std::function<void()> onDraw;
    std::function<void()> onPick;

private:
    // Appends "name.step", such as "sleeper.draw", so tests can check the order in which walks
    // reached each object.
    void Note(const char* sWhat)
    {
        if (m_pTrail)
            m_pTrail->push_back(GetName() + "." + sWhat);
    }
    // Borrowed, not owned; null means no trail.
    std::vector<std::string>* m_pTrail;
};

// The probe is positioned before it is attached. Tests use the returned pointer only while the
// probe lives, since some delete it themselves or through its parent.
Probe* AddProbe(bV_Object& parent, const std::string& sName, float fX, float fY,
                std::vector<std::string>* pTrail = nullptr)
{
    auto* pProbe = new Probe(sName, pTrail);
    pProbe->SetPosXY(fX, fY);
    parent.AddChild(pProbe);
    return pProbe;
}

// Every event built here carries the pointer key, so only the type and screen point differ; one
// test passes a KeyDown type with it and expects nothing to be picked.
bV_InputEvent Pointer(int iType, float fX, float fY)
{
    bV_InputEvent event;
    event.type = iType;
    event.key = bV_InputEvent::kPointerKey;
    event.x = fX;
    event.y = fY;
    return event;
}

// The 1e-3 tolerance absorbs rounding in the float matrix products, for example a quarter turn
// where the cosine of pi / 2 is not exactly zero.
void ExpectAt(const bV_Vec3& vSeen, float fX, float fY, const std::string& sWhat)
{
    EXPECT_NEAR(vSeen.x, fX, 1e-3f) << sWhat;
    EXPECT_NEAR(vSeen.y, fY, 1e-3f) << sWhat;
}

class ObjectFrameTest : public ::testing::Test
{
protected:
    bV_Object* Origin() { return m_scripts.Scene().GetOrigin(); }
    // The update runs before the draw, so the state a probe keeps from the draw reflects this
    // frame's animation step. fDt is passed as both of the first two frame-info values.
    void Frame(float fDt = 0.0f)
    {
        m_scripts.Scene().Update(bV_FrameInfo(fDt, fDt, 0.0f));
        m_scripts.Scene().Draw(&m_render);
    }
    // Starts the pick at the origin with no earlier picked object and a default render state as
    // the base of the transform chain; returns the object hit, or null.
    bV_Object* PickAt(int iType, float fX, float fY)
    {
        return Origin()->Pick(Pointer(iType, fX, fY), nullptr, bV_RenderState());
    }

    ScriptedScene m_scripts;
    ClipRecorder m_render;
};
} // namespace

TEST_F(ObjectFrameTest, ARenderStateMultipliesColourAddsBlurAndInheritsGrayscale)
{
    Probe* pParent = AddProbe(*Origin(), "parent", 0, 0);
    bV_DataTable parentProps;
    parentProps.SetFloat("alp", 0.5f);
    parentProps.SetFloat("color_g", 0.5f);
    parentProps.SetFloat("blur_radius", 2.0f);
    parentProps.SetBool("grayscale", true);
    parentProps.SetInt("blendmode", 3);
    pParent->SetProperties(parentProps);
    // Set directly after SetProperties: the parent draws with frame 4, and the test checks that
    // the value does not reach the child.
    pParent->RenderStateRef().frame = 4;
    Probe* pChild = AddProbe(*pParent, "child", 0, 0);
    bV_DataTable childProps;
    childProps.SetFloat("alp", 0.5f);
    childProps.SetFloat("color_g", 0.5f);
    childProps.SetFloat("blur_radius", 1.0f);
    childProps.SetFloat("drawoff_x", 6.0f);
    pChild->SetProperties(childProps);

    Frame();
    const bV_RenderState& s = pChild->m_drawn;
    // Worked through: alpha and green multiply (0.5 * 0.5 = 0.25), red stays 1 * 1, blur adds (2 +
    // 1 = 3), grayscale comes from the parent alone, and frame, blend mode and draw offset stay
    // the child's own.
    EXPECT_FLOAT_EQ(s.alpha, 0.25f);
    EXPECT_FLOAT_EQ(s.colorG, 0.25f);
    EXPECT_FLOAT_EQ(s.colorR, 1.0f);
    EXPECT_FLOAT_EQ(s.blurRadius, 3.0f);
    EXPECT_EQ(s.grayscale, 1.0f);
    EXPECT_EQ(s.frame, 0) << "frame, blend mode and offset are the object's own";
    EXPECT_EQ(s.blendmode, 0);
    EXPECT_EQ(s.drawoffX, 6.0f);
    EXPECT_EQ(pParent->m_drawn.frame, 4);
}

TEST_F(ObjectFrameTest, TheAttachTypeChoosesWhatOfTheParentsTransformAChildFollows)
{
    // Grandparent moved by (10, 0); parent moved by (100, 50), scaled by 2 and turned a
    // quarter ((1, 0) turns to (0, -1)); the child sits at (3, 0) in its parent.
    bV_Object* pGrand = AddProbe(*Origin(), "grand", 10, 0);
    Probe* pParent = AddProbe(*pGrand, "parent", 100, 50);
    pParent->SetScale(2.0f, 2.0f);
    pParent->SetAngle(std::numbers::pi_v<float> / 2.0f);
    Probe* pChild = AddProbe(*pParent, "child", 3, 0);
    struct Case
    {
        int attach;
        float x;
        float y;
    };
    // Traced for attach type 0: the child's (3, 0) scaled by 2 is (6, 0), turned is (0, -6), moved
    // by (100, 50) is (100, 44), and the grandparent's 10 gives (110, 44). Type 1 skips the turn:
    // (6, 0) + (110, 50) = (116, 50). Type 2 skips scale too: (3, 0) + (110, 50) = (113, 50).
    const Case cases[] = {
        {0, 110, 44}, // everything
        {1, 116, 50}, // the parent's scale and move, not its turn
        {2, 113, 50}, // its move only
        {3, 13, 0},   // none of the parent's own, the grandparent's still
        {4, 3, 0},    // the child's own transform alone
    };
    // Each pass rewrites only attachtype and draws a fresh frame before reading, so no case
    // depends on the matrix left by the one before it.
    for (const Case& c : cases)
    {
        bV_DataTable attach;
        attach.SetInt("attachtype", c.attach);
        pChild->SetProperties(attach);
        Frame();
        ExpectAt(pChild->DrawnAt(), c.x, c.y, "attachtype " + std::to_string(c.attach));
    }
}

// Asked for outside the draw walk, an object's world matrix is the very one it is drawn
// with, whatever the attach types of the objects above it, at every level of a chain
// deeper than the usual few.
TEST_F(ObjectFrameTest, TheWorldMatrixAskedForIsTheOneDrawnWhateverTheAttachTypesAbove)
{
    std::vector<Probe*> vChain;
    bV_Object* pParent = Origin();
    for (int i = 0; i < 40; ++i)
    {
        // Positions, scales and angles cycle with i % 4, i % 3 and i % 5, and attach types with (i
        // * 7) % 5 run 0, 2, 4, 1, 3, so neighbouring links differ in every part of their
        // transform.
        Probe* pLink = AddProbe(*pParent, "link" + std::to_string(i), 3.0f + static_cast<float>(i % 4), 1.5f);
        pLink->SetScale(1.0f + 0.01f * static_cast<float>(i % 3), 0.99f);
        pLink->SetAngle(0.05f * static_cast<float>(i % 5));
        bV_DataTable attach;
        attach.SetInt("attachtype", (i * 7) % 5);
        pLink->SetProperties(attach);
        vChain.push_back(pLink);
        pParent = pLink;
    }
    // The chain is drawn only once; each query below then rebuilds its matrix outside the draw
    // walk.
    Frame();
    for (Probe* pLink : vChain)
    {
        const bV_Mat4 mAsked = pLink->GetWorldMatrix();
        // Compared element by element with std::equal rather than within a tolerance, so the
        // matrix asked for must match the drawn one exactly, not just closely.
        EXPECT_TRUE(std::equal(std::begin(mAsked.m), std::end(mAsked.m), std::begin(pLink->m_drawn.worldMatrix.m)))
            << pLink->GetName();
    }
}

TEST_F(ObjectFrameTest, ADraggedObjectIsDrawnAtItsDragPositionWhateverItsParentDoes)
{
    bV_Object* pParent = AddProbe(*Origin(), "parent", 400, 300);
    Probe* pChild = AddProbe(*pParent, "child", 5, 5);
    // Set while the probe is not dragged, so the draw must ignore it and use the parent's (400,
    // 300) plus the probe's (5, 5).
    pChild->SetDragPos(1, 2, 0);
    Frame();
    ExpectAt(pChild->DrawnAt(), 405, 305, "not dragged: the drag position is ignored");
    pChild->SetDragged(true);
    // The drag position is taken as a screen position: the probe is drawn at (70, 80), not offset
    // by its parent's (400, 300).
    pChild->SetDragPos(70, 80, 0);
    Frame();
    ExpectAt(pChild->DrawnAt(), 70, 80, "dragged");
    // Leaves the probe undragged at the end of the test.
    pChild->SetDragged(false);
}

TEST_F(ObjectFrameTest, TheCropRectangleClipsDrawingAndPicking)
{
    Probe* pFrame = AddProbe(*Origin(), "frame", 100, 100);
    pFrame->SetScale(2.0f, 2.0f);
    // The crop rectangle is in local units: (0, 0, 20, 10) under a scale of 2 at (100, 100) covers
    // 100..140 by 100..120 on screen, which is the single push the recorder expects.
    pFrame->SetCropRect(bV_Rect(0, 0, 20, 10));
    pFrame->SetCropRectEnabled(true);
    // The child reaches outside the crop rectangle: (60, 100) lies in the child but not
    // in the crop rectangle, which covers (100..140, 100..120) on the screen.
    Probe* pChild = AddProbe(*pFrame, "child", 0, 0);
    pChild->SetInputRect(bV_Rect(-40, -40, 80, 80));
    // An empty input rectangle on the frame means any hit inside the crop can only come from the
    // child.
    pFrame->SetInputRect(bV_Rect(0, 0, 0, 0));
    Frame();
    EXPECT_EQ(m_render.m_vCalls, (std::vector<std::string>{"push 100,100 40x20", "pop"}));
    // The child's square (-40..40) scaled by 2 around x = 100 spans 20..180, so x = 60 lies in the
    // child but left of the crop; the crop alone refuses the hit.
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 60, 100), nullptr);
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 110, 105), pChild);
}

TEST_F(ObjectFrameTest, ObjectsIntersectWhereTheirInputRectanglesMeetInTheWorld)
{
    // Each probe takes input on the 20 x 20 square around its position.
    bV_Object* pGroup = AddProbe(*Origin(), "group", 100, 0);
    Probe* pInGroup = AddProbe(*pGroup, "in_group", 0, 0);
    Probe* pNear = AddProbe(*Origin(), "near", 115, 5);
    Probe* pFar = AddProbe(*Origin(), "far", 60, 0);
    // The group's move puts in_group's square at 90..110 by -10..10 and near's at 105..125 by
    // -5..15, so they overlap; far's 50..70 stays clear of 90.
    EXPECT_TRUE(pInGroup->Intersects(pNear));
    EXPECT_TRUE(pNear->Intersects(pInGroup));
    EXPECT_FALSE(pInGroup->Intersects(pFar)) << "apart once the parent's move counts";
    pGroup->SetScale(3.0f, 3.0f);
    // Scaled by 3, in_group's square spans 70..130, and far's right edge at 70 touches it; meeting
    // exactly on an edge counts as intersecting.
    EXPECT_TRUE(pInGroup->Intersects(pFar)) << "and together once its scale does";
    EXPECT_FALSE(pInGroup->Intersects(nullptr));
}

TEST_F(ObjectFrameTest, ThePickFindsTheFrontMostObjectThatTakesInput)
{
    Probe* pBack = AddProbe(*Origin(), "back", 50, 50);
    // The squares of back (40..60) and front (45..65) overlap, so a press at x = 52 falls in both
    // and z decides.
    Probe* pFront = AddProbe(*Origin(), "front", 55, 50);
    pFront->SetPosZ(1.0f);
    Probe* pHidden = AddProbe(*Origin(), "hidden", 300, 300);
    pHidden->SetVisible(false);
    bV_Object* pDeaf = AddProbe(*Origin(), "deaf", 500, 500);
    pDeaf->SetInput(false);
    Probe* pUnderDeaf = AddProbe(*pDeaf, "under_deaf", 0, 0);
    Probe* pSleeper = AddProbe(*Origin(), "sleeper", 700, 700);
    pSleeper->SetActive(false);
    for (bV_Object* pObject : {static_cast<bV_Object*>(pBack), static_cast<bV_Object*>(pFront),
                               static_cast<bV_Object*>(pHidden), static_cast<bV_Object*>(pUnderDeaf)})
        m_scripts.RecordEvents(pObject);
    Frame();

    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 52, 50), pFront);
    // x = 42 lies in back's square only, since front's begins at 45.
    EXPECT_EQ(PickAt(bV_InputEvent::PointerUp, 42, 50), pBack);
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 300, 300), pHidden) << "an invisible object is still picked";
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 500, 500), nullptr) << "input off shuts out the subtree";
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 700, 700), pSleeper) << "an inactive object is still picked";
    EXPECT_EQ(PickAt(bV_InputEvent::KeyDown, 52, 50), nullptr);
    // Only back, front, hidden and under_deaf record events. The sleeper is hit but records none,
    // the deaf subtree is never reached, and the KeyDown pick hits nothing.
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"mdown:front", "mup:back", "mdown:hidden"}));

    // While an object is dragged it is never hit, and nothing else gets presses.
    pFront->SetDragged(true);
    // With front dragged, the press at x = 52 falls through to back, and the empty flush below
    // shows that back got no press event.
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 52, 50), pBack);
    EXPECT_TRUE(m_scripts.Flush().empty());
    pFront->SetDragged(false);
}

TEST_F(ObjectFrameTest, AnInactiveObjectStopsItsSubtreesUpdatesButIsStillDrawn)
{
    std::vector<std::string> vTrail;
    Probe* pSleeper = AddProbe(*Origin(), "sleeper", 0, 0, &vTrail);
    AddProbe(*pSleeper, "child", 0, 0, &vTrail);
    AddProbe(*Origin(), "awake", 0, 0, &vTrail)->SetPosZ(1.0f);
    pSleeper->SetActive(false);
    Frame();
    // The inactive sleeper and its child are skipped in the update walk but still drawn, in z
    // order: sleeper and child at z 0 before awake at z 1.
    EXPECT_EQ(vTrail, (std::vector<std::string>{"awake.update", "sleeper.draw", "child.draw", "awake.draw"}));

    vTrail.clear();
    pSleeper->SetActive(true);
    pSleeper->SetVisible(false);
    Frame();
    // The reverse case: hidden objects still update but are left out of the draw walk.
    EXPECT_EQ(vTrail, (std::vector<std::string>{"sleeper.update", "child.update", "awake.update", "awake.draw"}));
}

TEST_F(ObjectFrameTest, EveryAnimatedPropertyMovesAbsolutelyOrAsAnOffset)
{
    struct Case
    {
        int param;
        bool additive;
        // Each key is a time, one further float, then one value per animated component, so the
        // two-component cases use eight floats.
        std::vector<float> keys; // two keys, from 0 s to 1 s, linear
        std::function<void(Probe&)> check; // after 0.5 s, the object based at (10, 20)
    };
    const auto at = [](float fX, float fY) {
        return [fX, fY](Probe& p) { ExpectAt(p.DrawnAt(), fX, fY, "origin"); };
    };
    // Worked through for position x: halfway from 0 to 100 is 50. Absolute, that replaces the base
    // 10 and draws at (50, 20); additive, it adds up to 60. The unused parameter leaves the probe
    // at its base.
    const std::vector<Case> cases = {
        {kAnimParamPosX, false, {0, 0, 0, 1, 0, 100}, at(50, 20)},
        {kAnimParamPosX, true, {0, 0, 0, 1, 0, 100}, at(60, 20)},
        {kAnimParamPosY, false, {0, 0, 0, 1, 0, 100}, at(10, 50)},
        {kAnimParamPosY, true, {0, 0, 0, 1, 0, 100}, at(10, 70)},
        {kAnimParamPosXY, false, {0, 0, 0, 0, 1, 0, 100, 200}, at(50, 100)},
        {kAnimParamPosXY, true, {0, 0, 0, 0, 1, 0, 100, 200}, at(60, 120)},
        {kAnimParamUnused, false, {0, 0, 0, 1, 0, 100}, at(10, 20)},
        {kAnimParamScaleX, false, {0, 0, 1, 1, 0, 5}, [](Probe& p) { ExpectAt(p.DrawnAt(1, 1), 13, 21, "scale x"); }},
        {kAnimParamScaleX, true, {0, 0, 1, 1, 0, 5}, [](Probe& p) { ExpectAt(p.DrawnAt(1, 1), 13, 21, "scale x"); }},
        {kAnimParamScaleY, false, {0, 0, 1, 1, 0, 5}, [](Probe& p) { ExpectAt(p.DrawnAt(1, 1), 11, 23, "scale y"); }},
        {kAnimParamScaleXY, true, {0, 0, 1, 1, 1, 0, 5, 3},
         [](Probe& p) { ExpectAt(p.DrawnAt(1, 1), 13, 22, "scale xy"); }},
        {kAnimParamAngle, false, {0, 0, 0, 1, 0, std::numbers::pi_v<float>},
         [](Probe& p) { ExpectAt(p.DrawnAt(1, 0), 10, 19, "a quarter turn"); }},
        {kAnimParamAngle, true, {0, 0, 0, 1, 0, std::numbers::pi_v<float>},
         [](Probe& p) { ExpectAt(p.DrawnAt(1, 0), 10, 19, "a quarter turn"); }},
        // Absolute alpha and colour are clamped to 0..1; additive ones multiply.
        {kAnimParamAlpha, false, {0, 0, 1, 1, 0, 3}, [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.alpha, 1.0f); }},
        {kAnimParamAlpha, true, {0, 0, 1, 1, 0, 0}, [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.alpha, 0.4f); }},
        {kAnimParamColorR, false, {0, 0, 0, 1, 0, -2}, [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.colorR, 0.0f); }},
        {kAnimParamColorG, true, {0, 0, 0, 1, 0, 1}, [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.colorG, 0.4f); }},
        {kAnimParamColorB, false, {0, 0, 0, 1, 0, 0.5f},
         [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.colorB, 0.25f); }},
        {kAnimParamColorRGB, false, {0, 0, 0, 0.2f, 0.4f, 1, 0, 1, 0.6f, 0.8f},
         [](Probe& p) {
             EXPECT_FLOAT_EQ(p.m_drawn.colorR, 0.5f);
             EXPECT_FLOAT_EQ(p.m_drawn.colorG, 0.4f);
             EXPECT_FLOAT_EQ(p.m_drawn.colorB, 0.6f);
         }},
        {kAnimParamColorRGB, true, {0, 0, 2, 2, 2, 1, 0, 2, 2, 2},
         [](Probe& p) { EXPECT_FLOAT_EQ(p.m_drawn.colorB, 1.6f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("param " + std::to_string(c.param) + (c.additive ? " additive" : " absolute"));
        auto* pProbe = AddProbe(*Origin(), "animated", 10, 20);
        bV_DataTable tint;
        tint.SetFloat("alp", 0.8f);
        tint.SetFloat("color_g", 0.8f);
        tint.SetFloat("color_b", 0.8f);
        pProbe->SetProperties(tint);
        // The second argument is false here, so the animation does not loop; the later test passes
        // true for a looping one.
        pProbe->Animate(c.param, false, c.additive, bV_DataScriptFunction(), c.keys.data(),
                        static_cast<int>(c.keys.size()));
        Frame(0.5f);
        c.check(*pProbe);
        // Deleting the probe lets each case start with only its own animated object under the
        // origin.
        delete pProbe;
    }
}

TEST_F(ObjectFrameTest, AnAnimationCallsItsCallbackAtTheEndAndAOneShotGoesInThatFrame)
{
    Probe* pProbe = AddProbe(*Origin(), "walker", 0, 0);
    const std::vector<float> vKeys = {0, 0, 0, 2, 0, 80};
    pProbe->Animate(kAnimParamPosX, false, false, m_scripts.Recorder("walked"), vKeys.data(), 6);
    // 1.5 s of a 2 s track: the animation is still listed.
    Frame(1.5f);
    EXPECT_EQ(pProbe->GetAnimations().size(), 1u);
    Frame(0.5f);
    // The frame that reaches 2 s sets the last key's value exactly and removes the animation.
    EXPECT_EQ(pProbe->GetPosX(), 80.0f) << "the last value, exactly";
    EXPECT_TRUE(pProbe->GetAnimations().empty());
    EXPECT_TRUE(m_scripts.Events().empty()) << "the callback waits for the flush";
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"walked:walker"}));

    // A loop calls back at the end of every round and never finishes.
    pProbe->Animate(kAnimParamPosY, true, false, m_scripts.Recorder("round"), vKeys.data(), 6);
    // The loop's first frame ends one round at 2 s; the next two frames make 2 s more, a second
    // round, giving two callbacks.
    Frame(2.0f);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(m_scripts.Flush(), (std::vector<std::string>{"round:walker", "round:walker"}));
    // Stopping calls nothing.
    pProbe->StopAnimate(kAnimParamPosY, "");
    Frame(5.0f);
    EXPECT_TRUE(pProbe->GetAnimations().empty());
    EXPECT_TRUE(m_scripts.Flush().empty());
}

TEST_F(ObjectFrameTest, OneAnimationPerParameterAndTheLaterOneWins)
{
    Probe* pProbe = AddProbe(*Origin(), "mover", 0, 0);
    const std::vector<float> vFirst = {0, 0, 10, 1, 0, 10};
    const std::vector<float> vSecond = {0, 0, 20, 1, 0, 20};
    const std::vector<float> vBoth = {0, 0, 30, 5, 1, 0, 30, 5};
    pProbe->Animate(kAnimParamPosX, true, false, m_scripts.Recorder("first"), vFirst.data(), 6);
    pProbe->Animate(kAnimParamPosX, true, false, bV_DataScriptFunction(), vSecond.data(), 6);
    // The second x animation replaced the first on the same parameter, while the xy one sits
    // beside it, so two remain.
    pProbe->Animate(kAnimParamPosXY, true, false, bV_DataScriptFunction(), vBoth.data(), 8);
    EXPECT_EQ(pProbe->GetAnimations().size(), 2u);
    Frame(0.5f);
    // Both animations hold constant values; the xy one, listed later, is applied last and sets x =
    // 30 and y = 5.
    EXPECT_EQ(pProbe->GetPosX(), 30.0f) << "pos_xy came later in the list";
    EXPECT_EQ(pProbe->GetPosY(), 5.0f);

    pProbe->StopAnimate(kAnimParamPosXY, "");
    Frame(0.1f);
    // With xy stopped, x comes from the second animation (20), not the replaced first (10); the
    // empty flush shows the replaced first never called back.
    EXPECT_EQ(pProbe->GetPosX(), 20.0f) << "the replaced first animation is gone";
    EXPECT_TRUE(m_scripts.Flush().empty());
}

TEST_F(ObjectFrameTest, ACustomAnimationSetsItsPropertyAndAnEmptyTrackSetsZeroOnce)
{
    Probe* pProbe = AddProbe(*Origin(), "lift", 40, 0);
    const std::vector<float> vKeys = {0, 0, 0, 1, 0, 6};
    pProbe->AnimateCustom("pos_z", false, bV_DataScriptFunction(), vKeys.data(), 6);
    Frame(0.5f);
    // Halfway along 0 to 6 gives z = 3, set through the property named by the string.
    EXPECT_FLOAT_EQ(pProbe->GetPosZ(), 3.0f);

    // A count of 2 gives less than one whole key; this empty track sets x to 0 once, moving the
    // probe from 40.
    pProbe->Animate(kAnimParamPosX, false, false, m_scripts.Recorder("never"), vKeys.data(), 2);
    Frame(0.1f);
    EXPECT_EQ(pProbe->GetPosX(), 0.0f);
    // The empty track is gone after a single frame, with its callback never queued.
    EXPECT_EQ(pProbe->GetAnimations().size(), 1u) << "only the custom one is left";
    Frame(1.0f);
    EXPECT_TRUE(pProbe->GetAnimations().empty());
    EXPECT_TRUE(m_scripts.Flush().empty()) << "an empty track ends without its callback";
}

// A protected object keeps its name whatever writes its properties: a table set by
// its program, or a tween of "name" (here one begun before it was protected). Each
// refused rename is logged; the table's other keys still apply.
TEST_F(ObjectFrameTest, AProtectedObjectKeepsItsNameAgainstEveryPropertyWrite)
{
    const LogCapture log;
    Probe* pProbe = AddProbe(*Origin(), "stage", 0, 0);
    const std::vector<float> vKeys = {0, 0, 7, 1, 0, 8};
    // A name tween started while the probe is still unprotected; it is stepped only after
    // protection is switched on.
    pProbe->AnimateCustom("name", false, bV_DataScriptFunction(), vKeys.data(), 6);
    pProbe->SetProtected(true);
    Frame(0.5f);
    bV_DataTable renaming;
    renaming.SetString("name", "curtain");
    renaming.SetFloat("pos_x", 5.0f);
    pProbe->SetProperties(renaming);
    EXPECT_EQ(pProbe->GetName(), "stage");
    EXPECT_EQ(FindObjectByName("stage"), pProbe);
    EXPECT_EQ(pProbe->GetPosX(), 5.0f);
    // Two refusals are logged, one from the tween's frame and one from the table; pos_x from the
    // same table still applies.
    EXPECT_EQ(log.Lines(), std::vector<std::string>(2, "Error: the scene root stage can not be renamed"));

    pProbe->SetProtected(false);
    pProbe->SetProperties(renaming);
    EXPECT_EQ(FindObjectByName("curtain"), pProbe);
}

TEST_F(ObjectFrameTest, AfterAnAdditiveAnimationTheObjectIsDrawnAndPickedWhereItIs)
{
    Probe* pProbe = AddProbe(*Origin(), "bouncer", 100, 100);
    const std::vector<float> vKeys = {0, 0, 50, 1, 0, 50};
    // Additive, not looping: a constant offset of 50 on x for 1 s over the base of 100.
    pProbe->Animate(kAnimParamPosX, false, true, bV_DataScriptFunction(), vKeys.data(), 6);
    Frame(0.5f);
    ExpectAt(pProbe->DrawnAt(), 150, 100, "while the offset runs");
    Frame(0.5f);
    // At exactly 1 s the offset still holds in the last frame.
    ExpectAt(pProbe->DrawnAt(), 150, 100, "in its last frame");
    Frame(0.5f);
    // After the end, the offset is gone from both the drawn and the picked position.
    ExpectAt(pProbe->DrawnAt(), 100, 100, "once it has ended");
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 100, 100), pProbe);

    // Stopped, even while the object does not update.
    pProbe->Animate(kAnimParamPosX, false, true, bV_DataScriptFunction(), vKeys.data(), 6);
    Frame(0.5f);
    pProbe->SetActive(false);
    // The probe is inactive, so no update runs, yet stopping alone removes the offset: the pick
    // finds it at 100 and no longer at 150.
    pProbe->StopAnimate(kAnimParamPosX, "");
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 150, 100), nullptr);
    EXPECT_EQ(PickAt(bV_InputEvent::PointerDown, 100, 100), pProbe);
}

TEST_F(ObjectFrameTest, ObjectsDeletedDuringAWalkAreNeverTouchedAgain)
{
    enum Victim
    {
        Self,
        Parent,
        NextSibling,
        EarlierSibling,
        EarlierSiblingAndSelf,
        Everything
    };
    enum Walk
    {
        Update,
        Draw,
        Pick
    };
    struct Case
    {
        const char* name;
        Walk walk;
        Victim victim;
    };
    const Case cases[] = {
        {"update deletes itself", Update, Self},          {"update deletes its parent", Update, Parent},
        {"update deletes the next sibling", Update, NextSibling},
        {"update deletes an earlier sibling", Update, EarlierSibling},
        {"draw deletes itself", Draw, Self},              {"draw deletes its parent", Draw, Parent},
        {"draw deletes the next sibling", Draw, NextSibling},
        {"pick deletes itself", Pick, Self},              {"pick deletes its parent", Pick, Parent},
        {"pick deletes an earlier sibling", Pick, EarlierSibling},
        {"update deletes an earlier sibling and itself", Update, EarlierSiblingAndSelf},
        {"draw deletes an earlier sibling and itself", Draw, EarlierSiblingAndSelf},
        {"pick deletes the whole scene", Pick, Everything},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> vTrail;
        bV_Object* pParent = AddProbe(*Origin(), "parent", 0, 0);
        Probe* pFirst = AddProbe(*pParent, "first", 0, 0, &vTrail);
        Probe* pActor = AddProbe(*pParent, "actor", 0, 0, &vTrail);
        Probe* pLast = AddProbe(*pParent, "last", 0, 0, &vTrail);
        // Children sit at z -1, 0 and 1, so in update and draw the order is first, actor, last,
        // while the front-to-back pick runs last, actor, first.
        pFirst->SetPosZ(-1.0f);
        pLast->SetPosZ(1.0f);
        // "after" is the last object the walk reaches: picking goes front to back.
        bV_Object* pAfter = AddProbe(*Origin(), "after", 0, 0, &vTrail);
        pAfter->SetPosZ(c.walk == Pick ? -1.0f : 1.0f);
        // Sorting needs an update; its trail entries are cleared before the walk under test.
        m_scripts.Scene().Update(bV_FrameInfo()); // sorts by the new z
        const std::function<void()> sabotage = [&, victim = c.victim] {
            switch (victim)
            {
            case Self:
                delete pActor;
                break;
            case Parent:
                delete pParent;
                break;
            case NextSibling:
                delete pLast;
                break;
            case EarlierSibling:
                delete pFirst;
                break;
            case EarlierSiblingAndSelf:
                delete pFirst;
                delete pActor;
                break;
            case Everything:
                Origin()->DeleteChildren();
                break;
            }
        };
        const char* sStep = c.walk == Update ? "update" : c.walk == Draw ? "draw" : "pick";
        (c.walk == Update ? pActor->onProcess : c.walk == Draw ? pActor->onDraw : pActor->onPick) = sabotage;
        vTrail.clear();
        if (c.walk == Update)
            m_scripts.Scene().Update(bV_FrameInfo());
        else if (c.walk == Draw)
            m_scripts.Scene().Draw(&m_render);
        else
            m_scripts.Scene().OnPointer(Pointer(bV_InputEvent::PointerMove, 0, 0));

        // The walk went on with what is left, the sibling after a deleted object too;
        // nothing freed was reached (the sanitizer watches) and no freed object became
        // the hovered one.
        if (c.victim != Everything)
        {
            ASSERT_FALSE(vTrail.empty());
            EXPECT_EQ(vTrail.back(), std::string("after.") + sStep);
        }
        // The sibling behind the actor in the walk's order is reached when it lives.
        const bool bPick = c.walk == Pick;
        // The object behind the actor is last in update and draw, first in the pick. It survives
        // when only the actor is deleted, and when the earlier sibling deleted is not that object.
        const bool bBehindLives = c.victim == Self || c.victim == EarlierSiblingAndSelf ||
                                  (c.victim == EarlierSibling && !bPick);
        const std::string sBehind = std::string(bPick ? "first." : "last.") + sStep;
        if (bBehindLives)
        {
            EXPECT_TRUE(std::find(vTrail.begin(), vTrail.end(), sBehind) != vTrail.end()) << "skipped " << sBehind;
        }
        if (c.walk == Pick)
        {
            bV_Object* pHovered = bV_Object::GetHoveredObject();
            bool bLive = pHovered == nullptr;
            // The hovered object must be null or one still found by name, so no deleted probe is
            // left hovered.
            for (const char* sName : {"parent", "first", "actor", "last", "after"})
                bLive = bLive || pHovered == FindObjectByName(sName);
            EXPECT_TRUE(bLive);
        }
        // Clears the scene so the next case can reuse the same names.
        Origin()->DeleteChildren();
    }
}

// The pick asks the children that were there when the pointer came, front to back;
// a child attached during it, in front or behind, waits for the next event.
TEST_F(ObjectFrameTest, AChildAttachedDuringThePickIsNotAskedInIt)
{
    std::vector<std::string> vTrail;
    bV_Object* pParent = AddProbe(*Origin(), "parent", 0, 0);
    AddProbe(*pParent, "back", 0, 0, &vTrail)->SetPosZ(-1.0f);
    Probe* pActor = AddProbe(*pParent, "actor", 0, 0, &vTrail);
    AddProbe(*pParent, "front", 0, 0, &vTrail)->SetPosZ(1.0f);
    // The update sorts back, actor and front by z before the pick.
    m_scripts.Scene().Update(bV_FrameInfo());
    pActor->onPick = [&] {
        AddProbe(*pParent, "new_behind", 0, 0, &vTrail)->SetPosZ(-2.0f);
        AddProbe(*pParent, "new_between", 0, 0, &vTrail);
        AddProbe(*pParent, "new_front", 0, 0, &vTrail)->SetPosZ(2.0f);
    };
    vTrail.clear();
    PickAt(bV_InputEvent::PointerMove, 0, 0);
    // None of the three children attached in the action is asked, whatever its z.
    EXPECT_EQ(vTrail, (std::vector<std::string>{"front.pick", "actor.pick", "back.pick"}));
    pActor->onPick = nullptr;
    m_scripts.Scene().Update(bV_FrameInfo());
    vTrail.clear();
    PickAt(bV_InputEvent::PointerMove, 0, 0);
    // After the update sorts them in, the order runs by z from 2 down to -2; at equal z,
    // new_between, attached after actor, is asked before it.
    EXPECT_EQ(vTrail, (std::vector<std::string>{"new_front.pick", "front.pick", "new_between.pick", "actor.pick",
                                                "back.pick", "new_behind.pick"}));
}

// Each walk keeps its promise whatever re-sorting its steps cause (a z changed, then a
// child attached, which sorts the list): the update and draw walks step every child
// once, wherever the sort puts it, and reach a child attached behind the one stepped;
// the pick asks, once each, the children that were there when the pointer came.
TEST_F(ObjectFrameTest, EachWalkStepsEveryChildOnceWhateverItsStepsReSort)
{
    enum Walk
    {
        Update,
        Draw,
        Pick
    };
    struct Children
    {
        bV_Object* pParent;
        Probe* pA;
        Probe* pB;
        Probe* pC;
        std::vector<std::string>* pTrail;
    };
    struct Case
    {
        const char* name;
        Walk walk;
        std::function<void(Children&)> actions;
        std::vector<std::string> vExpected;
    };
    // a, b and c stand at z 0, 1 and 2; each action runs in the walk's own step.
    const auto on = [](Walk walk, Probe* pProbe) -> std::function<void()>& {
        return walk == Update ? pProbe->onProcess : walk == Draw ? pProbe->onDraw : pProbe->onPick;
    };
    const Case cases[] = {
        {"update: a raises itself, then b attaches a child",
         Update,
         [&on](Children& k) {
             // Captures a copy of the pointers in Children, so the hook does not depend on the
             // reference passed to the action.
             on(Update, k.pA) = [k] { k.pA->SetPosZ(5.0f); };
             on(Update, k.pB) = [k] { AddProbe(*k.pParent, "new", 0, 0, k.pTrail); };
         },
         {"a.update", "b.update", "c.update"}},
        {"update: a lowers c in front of itself and attaches a child behind itself",
         Update,
         [&on](Children& k) {
             on(Update, k.pA) = [k] {
                 k.pC->SetPosZ(-1.0f);
                 AddProbe(*k.pParent, "new", 0, 0, k.pTrail);
             };
         },
         {"a.update", "c.update", "new.update", "b.update"}},
        {"draw: a raises itself, then b attaches a child",
         Draw,
         [&on](Children& k) {
             on(Draw, k.pA) = [k] { k.pA->SetPosZ(5.0f); };
             on(Draw, k.pB) = [k] { AddProbe(*k.pParent, "new", 0, 0, k.pTrail); };
         },
         {"a.draw", "b.draw", "c.draw"}},
        {"pick: b attaches a child, raises it and attaches another",
         Pick,
         [&on](Children& k) {
             on(Pick, k.pB) = [k] {
                 auto* pNew = new Probe("new", k.pTrail);
                 pNew->SetPosZ(-10.0f);
                 k.pParent->AddChild(pNew);
                 pNew->SetPosZ(-5.0f);
                 AddProbe(*k.pParent, "other", 0, 0, k.pTrail);
             };
         },
         {"c.pick", "b.pick", "a.pick"}},
        {"pick: b raises a, not asked yet, behind itself and attaches a child",
         Pick,
         [&on](Children& k) {
             on(Pick, k.pB) = [k] {
                 k.pA->SetPosZ(5.0f);
                 AddProbe(*k.pParent, "new", 0, 0, k.pTrail);
             };
         },
         {"c.pick", "b.pick", "a.pick"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> vTrail;
        bV_Object* pParent = AddProbe(*Origin(), "parent", 0, 0);
        Children children{pParent, AddProbe(*pParent, "a", 0, 0, &vTrail), AddProbe(*pParent, "b", 0, 0, &vTrail),
                          AddProbe(*pParent, "c", 0, 0, &vTrail), &vTrail};
        children.pB->SetPosZ(1.0f);
        children.pC->SetPosZ(2.0f);
        // Sorting needs an update before the actions are installed.
        m_scripts.Scene().Update(bV_FrameInfo()); // sorts by the new z
        c.actions(children);
        vTrail.clear();
        if (c.walk == Update)
            m_scripts.Scene().Update(bV_FrameInfo());
        else if (c.walk == Draw)
            m_scripts.Scene().Draw(&m_render);
        else
            PickAt(bV_InputEvent::PointerMove, 0, 0);
        EXPECT_EQ(vTrail, c.vExpected);
        // Removes the parent along with any children the actions attached, before the next case.
        Origin()->DeleteChildren();
    }
}
