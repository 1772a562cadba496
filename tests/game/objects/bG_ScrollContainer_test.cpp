/*
 * Tests the container that lays its child cells in a row or column inside a crop viewport and
 * scrolls them by pointer drags and the wheel. The fixture builds each container from properties
 * alone, adds plain cells, hangs it under the scene origin and drives it only through scene
 * pointer events and frames with no time in them. As a result each frame's motion is a fixed step,
 * not a timed one. The begin and end drag triggers are script recorders whose calls Flush returns
 * as "label:name". Most cases use kLongRow, whose scroll range runs from 0 to 6.
 */
#include "objects/bG_ScrollContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/ScriptedScene.h"
#include "support/TestEngine.h"

namespace
{
// Frames carry no time, yet cells still move halfway each frame, so the slide is counted in
// frames.
const bV_FrameInfo kNoTime;

// Fields follow the order of the brace lists the tests write: cell count, cell size, axis,
// viewport start and size along the axis, and starting scroll position.
struct Layout
{
    int iCells;
    float fCellSize;
    bool bHorizontal;
    float fViewStart;  // the crop rectangle along the axis
    float fViewSize;
    int iScrollPos;
};

class ScrollTest : public ::testing::Test
{
protected:
    // Every test starts on a 1024-wide screen; the drag threshold test halves this to change how
    // many layout units a pixel is.
    ScrollTest() { SetScreenWidth(1024); }

    // The height is kept at three quarters of the width.
    void SetScreenWidth(int iWidth) { m_engine.SetDisplayMode(bV_DisplayMode{false, iWidth, iWidth * 3 / 4, ""}); }

    // A container at the origin whose viewport (crop and input rectangle) spans the
    // layout along its axis and 100 units across, with cells hit 20 x 20 around their place.
    bG_ScrollContainer* Make(const Layout& layout)
    {
        auto* pContainer = new bG_ScrollContainer();
        bV_DataTable properties;
        properties.SetString("name", "row");
        properties.SetFloat("cellsize", layout.fCellSize);
        properties.SetBool("horizontal", layout.bHorizontal);
        properties.SetInt("scrollpos", layout.iScrollPos);
        // Across the axis the viewport spans -50 to 50, so a pointer at 80 or 200 across lies
        // outside it.
        const bV_Rect view = layout.bHorizontal ? bV_Rect(layout.fViewStart, -50.0f, layout.fViewSize, 100.0f)
                                                : bV_Rect(-50.0f, layout.fViewStart, 100.0f, layout.fViewSize);
        // Crop and input rectangles get the same bounds, each with its _init flag set beside the
        // four values.
        for (const char* sRect : {"croprect", "inputrect"})
        {
            const std::string sPrefix(sRect);
            properties.SetBool(sPrefix + "_init", true);
            properties.SetFloat(sPrefix + "_x", view.x);
            properties.SetFloat(sPrefix + "_y", view.y);
            properties.SetFloat(sPrefix + "_w", view.w);
            properties.SetFloat(sPrefix + "_h", view.h);
        }
        // The tests expect these recorders' calls as "begin:row" and "end:row", the label followed
        // by the container's name.
        properties.Set("begindragtrig", new bV_DataScriptFunction(m_scene.Recorder("begin")));
        properties.Set("enddragtrig", new bV_DataScriptFunction(m_scene.Recorder("end")));
        pContainer->SetProperties(properties);
        for (int i = 0; i < layout.iCells; ++i)
        {
            auto* pCell = new bV_Object("cell" + std::to_string(i));
            // The hit box is centred on the cell's own position, so picking at a cell's coordinate
            // finds it.
            pCell->SetInputRect(bV_Rect(-10.0f, -10.0f, 20.0f, 20.0f));
            pContainer->AddChild(pCell);
        }
        // Under the origin the scene's pointer events, updates and picking all reach the
        // container.
        m_scene.Scene().GetOrigin()->AddChild(pContainer);
        return pContainer;
    }

    // Reads each child's coordinate along the chosen axis only, in child order.
    std::vector<float> Places(bG_ScrollContainer* pContainer, bool bHorizontal)
    {
        std::vector<float> vPlaces;
        for (int i = 0; i < pContainer->CountChildren(false); ++i)
            vPlaces.push_back(bHorizontal ? pContainer->GetChild(i)->GetPosX() : pContainer->GetChild(i)->GetPosY());
        return vPlaces;
    }

    // For wheel events the notch travels in value; -120 steps forward one cell and 120 steps back.
    void Pointer(int iType, float fX, float fY = 0.0f, int iValue = 0)
    {
        bV_InputEvent event;
        event.type = iType;
        event.key = bV_InputEvent::kPointerKey;
        event.x = fX;
        event.y = fY;
        event.value = iValue;
        m_scene.Scene().OnPointer(event);
    }
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            m_scene.Scene().Update(kNoTime);
    }
    // Picks from the origin with a pointer-move event, which is how the tests see whether cells
    // currently take input.
    bV_Object* PickAt(float fX, float fY)
    {
        bV_InputEvent event;
        event.type = bV_InputEvent::PointerMove;
        event.x = fX;
        event.y = fY;
        return m_scene.Scene().GetOrigin()->Pick(event, nullptr, bV_RenderState());
    }

    TestEngine m_engine;
    ScriptedScene m_scene;
};

// 10 x 64 = 640 exceeds 256, so this row scrolls; its last position is 10 - 256 / 64 = 6, and at
// position 0 cell 0 sits at -128 + 32 = -96.
const Layout kLongRow{10, 64.0f, true, -128.0f, 256.0f, 0};
} // namespace

// The first layout puts each cell in its place at once; content that fits the
// viewport is centred, longer content starts at its scroll position.
TEST_F(ScrollTest, TheFirstLayoutPlacesTheCellsByTheWorkedExamples)
{
    // Worked example, from the sixth: position 6 puts cell 6 at 0 + 32 = 32, so cell 0 lies at 32
    // - 6 x 64 = -352. In the column case cell 2 sits at 10 + 25 = 35 and cell 0 at 35 - 100 =
    // -65.
    const struct
    {
        const char* pWhat;
        Layout layout;
        std::vector<float> vPlaces;
    } aCases[] = {
        {"three of 64 in 256 are centred", {3, 64, true, 0, 256, 0}, {64, 128, 192}},
        {"centred around a viewport that starts left of the origin", {3, 64, true, -128, 256, 0}, {-64, 0, 64}},
        {"four of 64 fill 256 exactly", {4, 64, true, 0, 256, 0}, {32, 96, 160, 224}},
        {"ten of 64 from the first", {10, 64, true, 0, 256, 0}, {32, 96, 160, 224, 288, 352, 416, 480, 544, 608}},
        {"ten of 64 from the sixth", {10, 64, true, 0, 256, 6}, {-352, -288, -224, -160, -96, -32, 32, 96, 160, 224}},
        {"a column of five of 50 from the third", {5, 50, false, 10, 100, 2}, {-65, -15, 35, 85, 135}},
        {"a fitting column ignores its scroll position", {2, 50, false, 10, 100, 1}, {35, 85}},
    };
    // One frame is enough for the first layout to land exactly, with no halfway slide.
    for (const auto& c : aCases)
    {
        bG_ScrollContainer* pContainer = Make(c.layout);
        Frames(1);
        EXPECT_EQ(Places(pContainer, c.layout.bHorizontal), c.vPlaces) << c.pWhat;
        const std::vector<float> vAcross = Places(pContainer, !c.layout.bHorizontal);
        EXPECT_EQ(vAcross, std::vector<float>(vAcross.size(), 0.0f)) << c.pWhat << ": nothing moves across the axis";
        delete pContainer;
    }
}

TEST_F(ScrollTest, LaterLayoutsMoveTheCellsHalfwayEachFrameAndNothingMovesWithoutDragging)
{
    // The first frame places the cells exactly; changing scrollpos afterwards starts the halving
    // slide.
    bG_ScrollContainer* pContainer = Make(kLongRow);
    Frames(1);
    bV_DataTable properties;
    properties.SetInt("scrollpos", 1);
    pContainer->SetProperties(properties);
    Frames(1);
    // The target is -96 - 64 = -160, so the first frame leaves cell 0 at -128.
    EXPECT_FLOAT_EQ(pContainer->GetChild(0)->GetPosX(), -96.0f - 32.0f) << "halfway from -96 to -160";
    Frames(30);
    EXPECT_NEAR(pContainer->GetChild(0)->GetPosX(), -160.0f, 0.01f);

    // With dragenabled false, scrollpos 3 is stored but no layout runs, so the cells stay put.
    properties.SetBool("dragenabled", false);
    properties.SetInt("scrollpos", 3);
    pContainer->SetProperties(properties);
    Frames(3);
    EXPECT_NEAR(pContainer->GetChild(0)->GetPosX(), -160.0f, 0.01f) << "no layout at all without dragging";
}

// A press becomes a drag only past 5 design units; a press released where it was
// scrolls nothing but still ends with enddragtrig.
TEST_F(ScrollTest, ADragBeginsPastFiveUnitsOfTheLayoutAndStopsTheCellsTakingInput)
{
    bG_ScrollContainer* pContainer = Make(kLongRow);
    Frames(1);
    m_scene.Scene().WaitForMouseUp("elsewhere", m_scene.Recorder("waited"));

    // The press lands on cell 0's place, -96.
    Pointer(bV_InputEvent::PointerDown, -96.0f);
    EXPECT_TRUE(pContainer->IsPressed());
    Pointer(bV_InputEvent::PointerMove, -101.0f);
    EXPECT_FALSE(pContainer->IsDragging()) << "5 units is not yet a drag";
    // While only pressed, the cell under the pointer still takes input.
    EXPECT_EQ(PickAt(-96.0f, 0.0f), pContainer->GetChild(0));
    Pointer(bV_InputEvent::PointerUp, -101.0f);
    Frames(1);
    // A release without a drag fires only enddragtrig, then the waiting mouse-up call runs.
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"end:row", "waited:elsewhere"}));
    EXPECT_EQ(pContainer->GetScrollPos(), 0);
    EXPECT_FALSE(pContainer->IsPressed());

    // On a screen half as wide, 3 pixels are 6 units of the layout.
    SetScreenWidth(512);
    m_scene.Scene().WaitForMouseUp("elsewhere", m_scene.Recorder("waited"));
    Pointer(bV_InputEvent::PointerDown, -96.0f);
    Pointer(bV_InputEvent::PointerMove, -99.0f);
    // Here 3 pixels are 6 units, past the 5-unit threshold.
    EXPECT_TRUE(pContainer->IsDragging());
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"waited:elsewhere", "begin:row"}))
        << "the waiting mouse-up calls run as the drag begins";
    EXPECT_EQ(PickAt(-96.0f, 0.0f), nullptr) << "the cells take no input while dragging";
    Pointer(bV_InputEvent::PointerUp, -99.0f);
    // Release gives the cells their input back.
    EXPECT_EQ(PickAt(-96.0f, 0.0f), pContainer->GetChild(0));
}

// While dragging, every whole cell of movement steps the scroll position at once;
// on release a remainder of more than a tenth of a cell snaps to the next cell.
TEST_F(ScrollTest, DraggingStepsByWholeCellsAndTheReleaseSnaps)
{
    bG_ScrollContainer* pContainer = Make(kLongRow);
    Frames(1);
    Pointer(bV_InputEvent::PointerDown, 0.0f);
    // -100 units is 1.5625 cells of 64.
    Pointer(bV_InputEvent::PointerMove, -100.0f);
    Frames(1);
    EXPECT_EQ(pContainer->GetScrollPos(), 2) << "1.56 cells round to 2";
    // The whole-cell step takes up the movement, leaving no offset at -100.
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), 0.0f);
    Pointer(bV_InputEvent::PointerMove, -120.0f);
    Frames(1);
    EXPECT_EQ(pContainer->GetScrollPos(), 2);
    // The next 20 units are measured from where the step happened.
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), -20.0f) << "less than a cell follows the pointer";
    Pointer(bV_InputEvent::PointerUp, -120.0f);
    // The remainder is 20 / 64 = 0.3125 of a cell, above the tenth.
    EXPECT_EQ(pContainer->GetScrollPos(), 3) << "a third of a cell snaps to the next";
    // The offset is -20 + 64 = 44, so nothing jumps on screen.
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), 44.0f) << "the cells stay where they were";
    Frames(1);
    // Each frame halves the offset: 44, 22, 11 and so on.
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), 22.0f) << "and slide into their cells";
    Frames(20);
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), 0.0f);
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"begin:row", "end:row"}));

    // A small remainder is let go; back to the start, and no further than the first cell.
    Pointer(bV_InputEvent::PointerDown, 0.0f);
    // 6 units is under a tenth of a cell (6.4), so the release keeps position 3.
    Pointer(bV_InputEvent::PointerMove, 6.0f);
    Pointer(bV_InputEvent::PointerUp, 6.0f);
    EXPECT_EQ(pContainer->GetScrollPos(), 3) << "6 units are less than a tenth of a cell";
    Pointer(bV_InputEvent::PointerDown, -120.0f);
    // +240 units is 3.75 cells back; 3 - 3.75 would go below 0, so the position clamps at 0.
    Pointer(bV_InputEvent::PointerMove, 120.0f);
    Frames(1);
    EXPECT_EQ(pContainer->GetScrollPos(), 0) << "3.75 cells back from the third stop at the first";
    Pointer(bV_InputEvent::PointerUp, 120.0f);
    Pointer(bV_InputEvent::PointerDown, -100.0f);
    // At position 0, +200 units cannot step back, so all of it stays as offset.
    Pointer(bV_InputEvent::PointerMove, 100.0f);
    Frames(1);
    EXPECT_EQ(pContainer->GetScrollPos(), 0);
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), 200.0f) << "the first cell follows the pointer past the start";
    Pointer(bV_InputEvent::PointerUp, 100.0f);
    EXPECT_EQ(pContainer->GetScrollPos(), 0);
}

TEST_F(ScrollTest, NoDragOrSnapGoesPastTheLastScrollPositionOrBelowTheFirst)
{
    // Starts at 6, the last position, and drags 240 units forward.
    bG_ScrollContainer* pContainer = Make({10, 64, true, -128, 256, 6});
    Frames(1);
    Pointer(bV_InputEvent::PointerDown, 120.0f);
    Pointer(bV_InputEvent::PointerMove, -120.0f);
    Frames(1);
    EXPECT_EQ(pContainer->GetScrollPos(), 6) << "the last position that fills the viewport";
    EXPECT_FLOAT_EQ(pContainer->GetOffset(), -240.0f) << "the last cell follows the pointer past the end";
    Pointer(bV_InputEvent::PointerUp, -120.0f);
    EXPECT_EQ(pContainer->GetScrollPos(), 6);

    // Content that fits has nowhere to scroll: its last position is the first.
    bG_ScrollContainer* pShort = Make({3, 64, true, 300, 256, 0});
    // This viewport runs from 300 to 556, and 3 x 64 = 192 fits inside it, so 0 is the only
    // position.
    Frames(1);
    // 28 units is 0.44 of a cell, enough to snap if there were a next position.
    Pointer(bV_InputEvent::PointerDown, 428.0f);
    Pointer(bV_InputEvent::PointerMove, 400.0f);
    Frames(1);
    Pointer(bV_InputEvent::PointerUp, 400.0f);
    EXPECT_EQ(pShort->GetScrollPos(), 0);
    // The wheel at 428 is inside the viewport, yet it has no position to step to.
    Pointer(bV_InputEvent::Wheel, 428.0f, 0.0f, -120);
    EXPECT_EQ(pShort->GetScrollPos(), 0);
}

// A scroll position from a save or from math.huge may lie at either end of an int: a
// drag from there ends within the scroll range like any other.
TEST_F(ScrollTest, ADragFromAScrollPositionAtTheLimitsOfAnIntEndsWithinTheRange)
{
    const struct
    {
        int iScrollPos;
        float fFrom;
        float fTo;
        int iAfter;
    } aCases[] = {{INT32_MAX, 120.0f, -120.0f, 6}, {INT32_MAX - 1, 120.0f, -120.0f, 6},
                  {INT32_MIN, -120.0f, 120.0f, 0}, {INT32_MIN + 1, -120.0f, 120.0f, 0}};
    for (const auto& c : aCases)
    {
        bG_ScrollContainer* pContainer = Make({10, 64, true, -128, 256, c.iScrollPos});
        Frames(1);
        Pointer(bV_InputEvent::PointerDown, c.fFrom);
        Pointer(bV_InputEvent::PointerMove, c.fTo);
        Frames(1);
        Pointer(bV_InputEvent::PointerUp, c.fTo);
        EXPECT_EQ(pContainer->GetScrollPos(), c.iAfter) << c.iScrollPos;
        delete pContainer;
    }
}

// Ten cells of 64 in a viewport of 256: the wheel stops at 6 and at 0.
TEST_F(ScrollTest, TheWheelStepsOneCellAtATimeWithinTheScrollRange)
{
    bG_ScrollContainer* pContainer = Make(kLongRow);
    Frames(1);
    std::vector<int> vSeen;
    // Eight forward notches from 0: six steps, then two that are clamped at 6.
    for (int i = 0; i < 8; ++i)
    {
        Pointer(bV_InputEvent::Wheel, 0.0f, 0.0f, -120);
        vSeen.push_back(pContainer->GetScrollPos());
    }
    EXPECT_EQ(vSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6}));
    // Seven notches back from 6, the last one clamped at 0.
    for (int i = 0; i < 7; ++i)
        Pointer(bV_InputEvent::Wheel, 0.0f, 0.0f, 120);
    EXPECT_EQ(pContainer->GetScrollPos(), 0);
    const std::vector<std::string> vEvents = m_scene.Flush();
    // 8 + 7 = 15 notches, each firing begin and end even when clamped.
    ASSERT_EQ(vEvents.size(), 30u) << "begin and end for every notch";
    EXPECT_EQ(vEvents[0], "begin:row");
    EXPECT_EQ(vEvents[1], "end:row");

    // y 200 lies outside the viewport's -50 to 50, so the notch is ignored and fires nothing.
    Pointer(bV_InputEvent::Wheel, 0.0f, 200.0f, -120);
    EXPECT_EQ(pContainer->GetScrollPos(), 0) << "outside the viewport";
    EXPECT_TRUE(m_scene.Flush().empty());
}

TEST_F(ScrollTest, LeavingTheViewportEndsThePressOrDrag)
{
    bG_ScrollContainer* pContainer = Make(kLongRow);
    Frames(1);
    Pointer(bV_InputEvent::PointerDown, 0.0f);
    // 40 units is past the 5-unit threshold, so this is a drag.
    Pointer(bV_InputEvent::PointerMove, -40.0f);
    ASSERT_TRUE(pContainer->IsDragging());
    Frames(1);
    // y 80 lies outside the viewport, which ends the drag.
    Pointer(bV_InputEvent::PointerMove, -40.0f, 80.0f);
    EXPECT_FALSE(pContainer->IsDragging());
    // 40 / 64 = 0.625 of a cell, so the position ends at 1.
    EXPECT_EQ(pContainer->GetScrollPos(), 1) << "the drag snapped as it ended";
    EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"begin:row", "end:row"}));
    bV_Object* pCell = pContainer->GetChild(2);
    EXPECT_EQ(PickAt(pCell->GetPosX(), 0.0f), pCell) << "the cells take input again";
}

TEST_F(ScrollTest, PropertiesAreWrittenInOrderAndTheScrollPositionOnlyInFull)
{
    // No frame has run, so the properties are read back before any layout.
    bG_ScrollContainer* pContainer = Make({10, 48, false, 0, 256, 2});
    bV_DataTable brief;
    // A brief dump (false) must leave scrollpos out.
    pContainer->GetProperties(brief, false);
    EXPECT_FALSE(brief.Get("scrollpos"));
    float fCellSize = 0.0f;
    bool bHorizontal = true;
    bool bDrag = false;
    EXPECT_TRUE(brief.GetFloat("cellsize", fCellSize));
    EXPECT_TRUE(brief.GetBool("horizontal", bHorizontal));
    EXPECT_TRUE(brief.GetBool("dragenabled", bDrag));
    EXPECT_EQ(fCellSize, 48.0f);
    EXPECT_FALSE(bHorizontal);
    EXPECT_TRUE(bDrag);
    ASSERT_TRUE(brief.Get("begindragtrig"));
    EXPECT_EQ(brief.Get("begindragtrig")->GetType(), 1) << "a script function";

    bV_DataTable full;
    pContainer->GetProperties(full, true);
    int iScrollPos = -1;
    EXPECT_TRUE(full.GetInt("scrollpos", iScrollPos));
    EXPECT_EQ(iScrollPos, 2);

    // A container never given properties reports the defaults.
    bG_ScrollContainer fresh;
    bV_DataTable defaults;
    fresh.GetProperties(defaults, true);
    EXPECT_TRUE(defaults.GetFloat("cellsize", fCellSize));
    EXPECT_EQ(fCellSize, 64.0f);
    EXPECT_EQ(defaults.Get("enddragtrig")->GetType(), 1) << "an empty script function when unset";
}

// A script (0/0) or a module file may make the viewport's size no number, or wild,
// in the middle of a drag. The drag ends once the pointer is no longer inside, and
// its snap stays within the cells: a viewport whose size is no number or negative
// shows no whole cell, one as large as infinity shows every cell, so there is
// nowhere to scroll.
TEST_F(ScrollTest, AViewportSizeThatIsNoNumberMidDragEndsTheDragWithinTheCells)
{
    const float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* pKey;
        bool bHorizontal;
        const char* pScript;  // or, without one, the value from a module file
        float fValue;
        int iScrollPos;
    } aCases[] = {
        {"croprect_w", true, "0/0", 0.0f, 4},
        {"croprect_h", false, "0/0", 0.0f, 4},
        {"croprect_w", true, "1/0", 0.0f, 4},  // a script's infinity arrives as the lowest int
        {"croprect_h", false, nullptr, std::numeric_limits<float>::quiet_NaN(), 4},
        {"croprect_w", true, nullptr, -kInf, 4},
        {"croprect_w", true, nullptr, kInf, 0},
        {"croprect_h", false, nullptr, 1e38f, 0},
    };
    for (const auto& c : aCases)
    {
        // The label names the key and its script or value, for the failure messages.
        const std::string sWhat = std::string(c.pKey) + " " + (c.pScript ? c.pScript : std::to_string(c.fValue));
        bG_ScrollContainer* pContainer = Make({10, 64, c.bHorizontal, -128, 256, 3});
        Frames(1);
        // Maps a coordinate along the axis onto x or y, keeping the other at 0 and so inside the
        // viewport.
        const auto pointer = [&](int iType, float fAlong) {
            c.bHorizontal ? Pointer(iType, fAlong, 0.0f) : Pointer(iType, 0.0f, fAlong);
        };
        pointer(bV_InputEvent::PointerDown, 0.0f);
        // 0.625 of a cell: after the frame the position is 4, as the no-number cases expect.
        pointer(bV_InputEvent::PointerMove, -40.0f);
        Frames(1);
        ASSERT_TRUE(pContainer->IsDragging()) << sWhat;
        if (c.pScript)
        {
            // The change goes by the container's name through a script call, as a game script
            // would make it.
            m_scene.Run(std::string("bv.obj.Set('row', {") + c.pKey + " = " + c.pScript + "})");
        }
        else
        {
            bV_DataTable properties;
            properties.SetFloat(c.pKey, c.fValue);
            pContainer->SetProperties(properties);
        }
        // The pointer moves after the size change; the tests expect the drag to have ended by the
        // release.
        pointer(bV_InputEvent::PointerMove, -100.0f);
        Frames(1);
        pointer(bV_InputEvent::PointerUp, -100.0f);
        EXPECT_FALSE(pContainer->IsDragging()) << sWhat;
        // Expected 4 where the viewport shows no whole cell and 0 where it shows all ten.
        EXPECT_EQ(pContainer->GetScrollPos(), c.iScrollPos) << sWhat;
        EXPECT_EQ(m_scene.Flush(), (std::vector<std::string>{"begin:row", "end:row"})) << sWhat;
        delete pContainer;
    }
}
