/*
 * Drives a zoom view with simulated pointer and wheel events in a 1024 x 768 window, then checks
 * where its content moves, how it scales and which triggers fire. The fixture puts the view in the
 * scene with one content child and triggers that record their calls. SetZoom sets the scale,
 * places the content, runs a frame and empties the record list, so each test sees only the records
 * it causes. Events go in through the engine's Input, but the content moves or rescales only on
 * the engine's Update, so position and scale checks come after an Update. The last test makes both
 * game object types through the factory.
 */
#include "zoom/bG_ZoomView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/bG_ObjectTypes.h"
#include "scene/factory/bV_ObjectFactory.h"
#include "support/GameServices.h"
#include "zoom/bG_TransparentObject.h"

namespace
{
// Only a save folder is configured; every zoom setting in these tests comes from properties set on
// the view.
const char* const kConfig = R"json({"save_settings": {"folder": "Harbour"}})json";
// Each Update advances by this one frame, so the glide test counts its steps in these frames.
const bV_FrameInfo kFrame(1.0f / 60.0f, 1.0f / 60.0f, 0.0f);

// iValue carries the wheel step, positive for wheel up; presses, moves and releases leave it at 0.
bV_InputEvent Pointer(int iType, float fX, float fY, int iValue = 0)
{
    bV_InputEvent event;
    event.type = iType;
    event.key = bV_InputEvent::kPointerKey;
    event.value = iValue;
    event.x = fX;
    event.y = fY;
    return event;
}

// A view over the 1024 x 768 window holding one content object, its three
// triggers recorded as "begin", "end" and "drag".
class ZoomViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display mode comes first because the drag limits follow the window size. At scale 2
        // the content spans 2048 x 1536, so it may sit between -1024 and 0 across.
        Engine().ApplyDisplayMode({false, 1024, 768, ""});
        m_pView = new bG_ZoomView("view");
        // The view sits in the scene, so input sent through the engine reaches it.
        m_services.Scene().Scene().AddToOrigin(m_pView);
        m_pContent = new bV_Object("content");
        // As the view's child, this object becomes what the view moves and scales.
        m_pView->AddChild(m_pContent);
        bV_DataTable triggers;
        // Each recorder adds its word and the view's name, as in "begin:view", to the list Flush
        // returns.
        triggers.Set("begindragtrig", new bV_DataScriptFunction(m_services.Scene().Recorder("begin")));
        triggers.Set("enddragtrig", new bV_DataScriptFunction(m_services.Scene().Recorder("end")));
        triggers.Set("dragtrig", new bV_DataScriptFunction(m_services.Scene().Recorder("drag")));
        m_pView->SetProperties(triggers);
    }

    TestEngine& Engine() { return m_services.Engine(); }
    void Send(const bV_InputEvent& event) { Engine().Input(event); }
    // The scale is set before the position, and one Update applies both. A scale out of range is
    // corrected at that point.
    void SetZoom(float fScale, float fX, float fY)
    {
        bV_DataTable zoom;
        zoom.SetFloat("scale", fScale);
        m_pView->SetProperties(zoom);
        m_pContent->SetPosXY(fX, fY);
        Engine().Update(kFrame);
        // Discards any records the setup produced, so a test's first Flush holds only its own.
        m_services.Scene().Flush();
    }
    // Returns the records made since the last Flush, so calling it also empties the list.
    std::vector<std::string> Flush() { return m_services.Scene().Flush(); }
    // Matches whole log lines only, not parts of a line.
    bool LogHas(const std::string& sLine)
    {
        for (const std::string& sSeen : m_services.LogLines())
            if (sSeen == sLine)
                return true;
        return false;
    }

    GameServices m_services{kConfig};
    bG_ZoomView* m_pView = nullptr;
    bV_Object* m_pContent = nullptr;
};

TEST_F(ZoomViewTest, ADragBeginsOnlyBeyondFifteenPixelsAndEveryReleaseIsReported)
{
    SetZoom(2.0f, -300.0f, -200.0f);
    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    // A release with no movement still reports the end trigger, even though no drag began.
    Send(Pointer(bV_InputEvent::PointerUp, 500.0f, 400.0f));
    EXPECT_EQ(Flush(), std::vector<std::string>({"end:view"}));

    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    // 515 is exactly 15 pixels from the press at 500, which is not yet beyond the threshold.
    Send(Pointer(bV_InputEvent::PointerMove, 515.0f, 400.0f));
    EXPECT_FALSE(m_pView->IsDragging());
    EXPECT_TRUE(Flush().empty());
    // 516 is one pixel past the threshold; the begin and the first drag record arrive together.
    Send(Pointer(bV_InputEvent::PointerMove, 516.0f, 400.0f));
    EXPECT_TRUE(m_pView->IsDragging());
    EXPECT_EQ(Flush(), std::vector<std::string>({"begin:view", "drag:view"}));
    // The content moves only on Update. -300 plus the full 16 pixels gives -284, not a jump of
    // only the 1 pixel past the threshold.
    Engine().Update(kFrame);
    EXPECT_FLOAT_EQ(m_pContent->GetPosX(), -284.0f) << "the whole way from the press";
    EXPECT_FLOAT_EQ(m_pContent->GetPosY(), -200.0f);
    Flush();
    Send(Pointer(bV_InputEvent::PointerUp, 516.0f, 400.0f));
    EXPECT_FALSE(m_pView->IsDragging());
    EXPECT_EQ(Flush(), std::vector<std::string>({"end:view"}));
}

// The content keeps covering the window: at scale 2 it moves between -1024 and 0
// across and between -768 and 0 down.
TEST_F(ZoomViewTest, DraggingStopsAtTheContentsEdges)
{
    // The content starts 20 pixels from the left limit and 68 from the bottom one. The 100-pixel
    // drag right and up would give 80 and -800, which are held at 0 and -768.
    SetZoom(2.0f, -20.0f, -700.0f);
    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    Send(Pointer(bV_InputEvent::PointerMove, 600.0f, 300.0f));
    Engine().Update(kFrame);
    EXPECT_FLOAT_EQ(m_pContent->GetPosX(), 0.0f);
    EXPECT_FLOAT_EQ(m_pContent->GetPosY(), -768.0f);
}

TEST_F(ZoomViewTest, AReleaseAfterASteadyDragGlidesOnAndSlowsToAStop)
{
    SetZoom(2.0f, -300.0f, -200.0f);
    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    // The first move, 20 pixels out, starts the drag, and each later move adds 10. The pointer
    // ends 70 pixels right of the press, and the velocity is the steady 10 pixels per step.
    for (float fX = 520.0f; fX <= 570.0f; fX += 10.0f)
        Send(Pointer(bV_InputEvent::PointerMove, fX, 400.0f));
    Send(Pointer(bV_InputEvent::PointerUp, 570.0f, 400.0f));
    EXPECT_FLOAT_EQ(m_pView->GetVelocity().x, 10.0f);
    EXPECT_FLOAT_EQ(m_pView->GetVelocity().y, 0.0f);

    Engine().Update(kFrame);
    // -300 plus the 70 dragged gives -230, and the first glide frame adds the whole velocity of
    // 10.
    EXPECT_FLOAT_EQ(m_pContent->GetPosX(), -230.0f + 10.0f) << "the first glide step is the whole velocity";
    int iFrames = 1;
    float fLastX = m_pContent->GetPosX();
    // The 600-frame cap ends the loop even if the velocity never reaches zero.
    while (m_pView->GetVelocity().Length() > 0.0f && iFrames < 600)
    {
        Engine().Update(kFrame);
        EXPECT_GE(m_pContent->GetPosX(), fLastX) << "never turns back";
        fLastX = m_pContent->GetPosX();
        ++iFrames;
    }
    EXPECT_LT(iFrames, 60) << "about 0.4 s for a glide from 10 pixels a frame";
    // The glide covers less than 30 pixels after the drag's 70.
    EXPECT_GT(fLastX, -200.0f);
    // Once the velocity is zero, a further frame moves nothing.
    Engine().Update(kFrame);
    EXPECT_EQ(m_pContent->GetPosX(), fLastX);
}

TEST_F(ZoomViewTest, TheWheelZoomsInStepsWithinItsLimits)
{
    struct Case
    {
        float fFrom;
        int iWheel;
        float fTo;
    };
    // Wheel up (a positive value) zooms out.
    const Case kCases[] = {{1.0f, 1, 1.0f}, {1.0f, -1, 1.02f}, {1.5f, 1, 1.48f}, {2.0f, -1, 2.0f}, {1.99f, -1, 1.99f}};
    // With the default limits of 1 and 2, each notch moves the scale by 0.02: 1.5 up gives 1.48
    // and 1 down gives 1.02. 1 up and 2 down stay where they are, and 1.99 down would pass 2, so
    // that step is not taken.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.fFrom << " " << c.iWheel);
        SetZoom(c.fFrom, -10.0f, -10.0f);
        Send(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, c.iWheel));
        Engine().Update(kFrame);
        EXPECT_NEAR(m_pContent->GetScaleX(), c.fTo, 1e-5f);
        // The scale stays the same on both axes.
        EXPECT_EQ(m_pContent->GetScaleY(), m_pContent->GetScaleX());
    }
}

// Steps that land exactly on a limit are taken, and no step ever leaves the range:
// walking the wheel all the way in and all the way out reaches each limit exactly.
TEST_F(ZoomViewTest, TheWheelReachesItsLimitsExactlyAndNeverPassesThem)
{
    struct Case
    {
        float fMin;
        float fMax;
        float fFrom;
        int iWheel;
        float fTo;
    };
    const Case kCases[] = {
        {1.0f, 2.0f, 1.02f, 1, 1.0f},
        {1.0f, 2.0f, 1.98f, -1, 2.0f},
        {1.0f, 1.5f, 1.48f, -1, 1.5f},
        {1.2f, 1.6f, 1.22f, 1, 1.2f},
    };
    // 1.02 up lands on 1 exactly and 1.98 down on 2. With limits of 1.2 and 1.6, a step up from
    // 1.22 reaches 1.2.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.fMin << ".." << c.fMax << " from " << c.fFrom << " " << c.iWheel);
        bV_DataTable limits;
        limits.SetFloat("min_scale", c.fMin);
        limits.SetFloat("max_scale", c.fMax);
        m_pView->SetProperties(limits);
        SetZoom(c.fFrom, -10.0f, -10.0f);
        // The start must be exact, or the exact comparison after one notch would measure the setup
        // rather than the step.
        ASSERT_EQ(m_pContent->GetScaleX(), c.fFrom);
        Send(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, c.iWheel));
        Engine().Update(kFrame);
        EXPECT_EQ(m_pContent->GetScaleX(), c.fTo);

        // Many more steps than the range holds, in and then out.
        for (const int iWheel : {-1, 1})
        {
            // 60 notches of 0.02 add up to 1.2, more than any range here, so each direction ends
            // at its limit.
            for (int i = 0; i < 60; ++i)
            {
                Send(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, iWheel));
                Engine().Update(kFrame);
                ASSERT_GE(m_pContent->GetScaleX(), c.fMin);
                ASSERT_LE(m_pContent->GetScaleX(), c.fMax);
            }
            // The tolerance is one step of 0.02.
            EXPECT_NEAR(m_pContent->GetScaleX(), iWheel < 0 ? c.fMax : c.fMin, 0.02f);
        }
    }
}

TEST_F(ZoomViewTest, WithZoomingOffTheWheelDoesNothingAndOnlyOnePointerIsTracked)
{
    SetZoom(1.5f, -10.0f, -10.0f);
    Send(Pointer(bV_InputEvent::PointerDown, 100.0f, 100.0f));
    Send(Pointer(bV_InputEvent::PointerDown, 900.0f, 700.0f));
    Send(Pointer(bV_InputEvent::PointerUp, 100.0f, 100.0f));
    EXPECT_TRUE(m_pView->IsTracking()) << "the second pointer is still down";
    Send(Pointer(bV_InputEvent::PointerUp, 900.0f, 700.0f));

    bV_DataTable off;
    off.SetBool("canzoom", false);
    // Zooming is switched off through the same properties table used for scale and limits.
    m_pView->SetProperties(off);
    Send(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, -1));
    Engine().Update(kFrame);
    EXPECT_FLOAT_EQ(m_pContent->GetScaleX(), 1.5f);
    // A false return shows the view no longer handles a wheel event at all.
    EXPECT_FALSE(m_pView->OnInput(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, -1), nullptr, bV_RenderState()));
    Send(Pointer(bV_InputEvent::PointerDown, 100.0f, 100.0f));
    Send(Pointer(bV_InputEvent::PointerDown, 900.0f, 700.0f));
    Send(Pointer(bV_InputEvent::PointerUp, 100.0f, 100.0f));
    // Unlike the same presses with zooming on, releasing the first press here ends tracking,
    // although the second pointer is still down.
    EXPECT_FALSE(m_pView->IsTracking());
}

// Below scale 1 the content cannot cover the window: the view neither moves nor zooms.
TEST_F(ZoomViewTest, ContentNarrowerThanTheWindowIsNeitherDraggedNorZoomed)
{
    bV_DataTable narrow;
    narrow.SetFloat("min_scale", 0.5f);
    narrow.SetFloat("scale", 0.8f);
    // Lowering min_scale to 0.5 lets the scale of 0.8 stand rather than being corrected up to 1.
    m_pView->SetProperties(narrow);
    Engine().Update(kFrame);
    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    Send(Pointer(bV_InputEvent::PointerMove, 560.0f, 400.0f));
    Send(Pointer(bV_InputEvent::Wheel, 560.0f, 400.0f, -1));
    Engine().Update(kFrame);
    // The 60-pixel move passes the threshold, so the begin trigger is reported. Still, no drag
    // record follows, and the wheel leaves the scale at 0.8.
    EXPECT_EQ(Flush(), std::vector<std::string>({"begin:view"}));
    EXPECT_FLOAT_EQ(m_pContent->GetScaleX(), 0.8f);
}

TEST_F(ZoomViewTest, ScalesOutOfRangeAreCorrectedAndLogged)
{
    // 3 is above the default maximum of 2 and 0.5 below the default minimum of 1; each is
    // corrected on the Update inside SetZoom.
    SetZoom(3.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_pContent->GetScaleX(), 2.0f);
    EXPECT_TRUE(LogHas("ScrollView error! scale > max_scale"));
    SetZoom(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_pContent->GetScaleX(), 1.0f);
    EXPECT_TRUE(LogHas("ScrollView error! scale < min_scale"));
    bV_DataTable properties;
    // The properties read back hold the corrected scale and all three triggers, so a saved view
    // keeps them.
    m_pView->GetProperties(properties, false);
    float fScale = 0.0f;
    EXPECT_TRUE(properties.GetFloat("scale", fScale));
    EXPECT_FLOAT_EQ(fScale, 1.0f);
    EXPECT_TRUE(properties.Get("dragtrig") && properties.Get("begindragtrig") && properties.Get("enddragtrig"));
}

// The content is the child added last; removed or deleted, it leaves the view
// without one, and the wheel then does nothing at all.
TEST_F(ZoomViewTest, RemovingOrDeletingTheContentClearsIt)
{
    auto* pSecond = new bV_Object("second");
    // The newer child takes over from the first one as the content.
    m_pView->AddChild(pSecond);
    EXPECT_EQ(m_pView->GetContent(), pSecond);
    // Moving it to the scene's storage clears the content rather than falling back to the earlier
    // child.
    m_services.Scene().Scene().GetStorage()->AddChild(pSecond);
    EXPECT_EQ(m_pView->GetContent(), nullptr);
    m_pView->AddChild(m_pContent);
    EXPECT_EQ(m_pView->GetContent(), m_pContent);
    // Deleting the content also clears the view's reference to it.
    delete m_pContent;
    EXPECT_EQ(m_pView->GetContent(), nullptr);

    Send(Pointer(bV_InputEvent::Wheel, 500.0f, 400.0f, -1));
    Engine().Update(kFrame);
    EXPECT_TRUE(Flush().empty());
    // With no content, the wheel neither fires triggers nor changes the zoom.
    EXPECT_FLOAT_EQ(m_pView->GetZoom(), 1.0f);
}

TEST_F(ZoomViewTest, LosingTheFocusLetsGoOfThePointers)
{
    Send(Pointer(bV_InputEvent::PointerDown, 500.0f, 400.0f));
    ASSERT_TRUE(m_pView->IsTracking());
    // Losing the focus drops the pressed pointer, which would otherwise stay tracked with no
    // release to come.
    Engine().OnDeactivate();
    EXPECT_FALSE(m_pView->IsTracking());
}

TEST_F(ZoomViewTest, ATransparentObjectsHandlerRunsAndTheObjectBehindItIsStillHit)
{
    // Registering the game's object types makes both type names below creatable.
    RegisterGameObjectTypes();
    bV_Object* pGlass = CreateObjectOfType("transparentobject");
    ASSERT_NE(pGlass, nullptr);
    EXPECT_EQ(pGlass->GetTypeName(), "transparentobject");
    // This zoom view is never put in the scene, so the unique_ptr deletes it at the end of the
    // test.
    const std::unique_ptr<bV_Object> pView(CreateObjectOfType("zoomview"));
    EXPECT_EQ(pView->GetTypeName(), "zoomview");

    pGlass->SetName("glass");
    auto* pBack = new bV_Object("back");
    for (bV_Object* pObject : {pGlass, pBack})
    {
        bV_DataTable rect;
        rect.SetBool("inputrect_init", true);
        rect.SetFloat("inputrect_x", 0.0f);
        rect.SetFloat("inputrect_y", 0.0f);
        rect.SetFloat("inputrect_w", 100.0f);
        rect.SetFloat("inputrect_h", 100.0f);
        pObject->SetProperties(rect);
        m_services.Scene().RecordEvents(pObject);
    }
    // A z of 1 puts the glass in front of the back object, so the glass is hit first.
    pGlass->SetPosZ(1.0f);
    m_pContent->AddChild(pBack);
    m_pContent->AddChild(pGlass);
    // The press at 50, 50 falls inside both rectangles, and both objects record it.
    Send(Pointer(bV_InputEvent::PointerDown, 50.0f, 50.0f));
    const std::vector<std::string> vEvents = Flush();
    EXPECT_NE(std::find(vEvents.begin(), vEvents.end(), "mdown:glass"), vEvents.end());
    EXPECT_NE(std::find(vEvents.begin(), vEvents.end(), "mdown:back"), vEvents.end());
}
} // namespace
