#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cursor/bV_Cursor.h"
#include "scene/object/bV_Object.h"
#include "support/ScriptedScene.h"

namespace
{
using Events = std::vector<std::string>;

class SceneManagerTest : public ::testing::Test
{
protected:
    SceneManagerTest() { bV_Cursor::Set(&m_cursor); }
    ~SceneManagerTest() override { bV_Cursor::Set(nullptr); }

    // An object with recorders on every event, taking input on the 40 x 40 square
    // around (fX, fY); sFlag turns "drag" or "realdrag" (with "drag") on.
    bV_Object* Add(const std::string& sName, float fX, float fY, const std::string& sFlag = "")
    {
        auto* pObject = new bV_Object(sName);
        bV_DataTable props;
        props.SetFloat("pos_x", fX);
        props.SetFloat("pos_y", fY);
        props.SetInt("inputrect_init", 1);
        props.SetInt("inputrect_x", -20);
        props.SetInt("inputrect_y", -20);
        props.SetInt("inputrect_w", 40);
        props.SetInt("inputrect_h", 40);
        if (!sFlag.empty())
        {
            props.SetInt("drag", 1);
            props.SetInt(sFlag, 1);
        }
        pObject->SetProperties(props);
        m_scripts.Scene().AddToOrigin(pObject);
        m_scripts.RecordEvents(pObject);
        return pObject;
    }

    void SetHandler(bV_Object* pObject, const char* sEvent, const std::string& sCode)
    {
        bV_DataTable handler;
        handler.Set(sEvent, new bV_DataScriptFunction(m_scripts.Hub().CompileFunction(sCode)));
        pObject->SetProperties(handler);
    }

    // What the window procedure hands on: the cursor moves, then the scene hears it.
    void Input(int iType, float fX, float fY)
    {
        m_cursor.SetPosition(fX, fY);
        bV_InputEvent event;
        event.type = iType;
        event.key = bV_InputEvent::kPointerKey;
        event.x = fX;
        event.y = fY;
        m_scripts.Scene().OnPointer(event);
    }
    void Press(float fX, float fY) { Input(bV_InputEvent::PointerDown, fX, fY); }
    void Release(float fX, float fY) { Input(bV_InputEvent::PointerUp, fX, fY); }
    void Move(float fX, float fY) { Input(bV_InputEvent::PointerMove, fX, fY); }

    // The engine's own step: the synthetic move at the cursor, the flush (whose
    // handlers' events it hands back), then the scene update.
    Events Frame()
    {
        Input(bV_InputEvent::PointerMove, m_cursor.GetPosition().x, m_cursor.GetPosition().y);
        const Events vEvents = m_scripts.Flush();
        m_scripts.Scene().Update(bV_FrameInfo(0.016f, 0.016f, 0.0f));
        return vEvents;
    }

    bV_Object* Dragged() const { return bV_Object::GetDraggedObject(); }

    bV_Cursor m_cursor;
    ScriptedScene m_scripts;
};
} // namespace

TEST_F(SceneManagerTest, HoverFollowsThePointerFromObjectToObject)
{
    Add("left", 100, 100);
    Add("right", 200, 100);
    Move(100, 100);
    Move(105, 100);
    Move(200, 100);
    Move(400, 400);
    EXPECT_EQ(m_scripts.Flush(), (Events{"menter:left", "mleave:left", "menter:right", "mleave:right"}));
    EXPECT_EQ(bV_Object::GetHoveredObject(), nullptr);
}

TEST_F(SceneManagerTest, ADragWithoutRealdragStartsOnThePressAndDropsOnTheNextPress)
{
    bV_Object* pBox = Add("box", 100, 100, "drag");
    Add("shelf", 300, 300);
    Move(100, 100);
    EXPECT_EQ(Frame(), (Events{"menter:box"}));

    Press(100, 100);
    EXPECT_EQ(Dragged(), pBox);
    EXPECT_EQ(m_scripts.Flush(), (Events{"mdown:box", "mleave:box", "startdrag:box"}));

    // The dragged object is never picked: hovering reports what lies under it.
    Move(300, 300);
    Release(300, 300);
    EXPECT_EQ(m_scripts.Flush(), (Events{"drag:box", "menter_drag:shelf"}))
        << "a release neither drops nor reaches objects while dragging";
    EXPECT_EQ(Frame(), (Events{"drag:box"})) << "once per frame from the engine's own move";

    Press(300, 300);
    EXPECT_EQ(Dragged(), pBox) << "the drop completes at the next update";
    EXPECT_EQ(Frame(), (Events{"dragdrop:box"}));
    EXPECT_EQ(Dragged(), nullptr);
    EXPECT_EQ(Frame(), (Events{"menter:shelf"}));
}

TEST_F(SceneManagerTest, ARealdragStartsOnlyPastTwoPixelsAndDropsOnRelease)
{
    // Moves from the press, made at a point whose x and y differ, so that each axis is
    // measured from its own coordinate of the press.
    struct Case
    {
        float x;
        float y;
        bool starts;
    };
    constexpr float kPressX = 104.0f;
    constexpr float kPressY = 92.0f;
    const Case cases[] = {{kPressX + 2.0f, kPressY, false},
                          {kPressX, kPressY - 2.0f, false},
                          {kPressX - 2.0f, kPressY + 2.0f, false},
                          {kPressX + 2.5f, kPressY, true},
                          {kPressX, kPressY - 2.5f, true}};
    bV_Object* pCard = Add("card", 100, 100, "realdrag");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Press(kPressX, kPressY);
        m_scripts.Flush();
        Move(c.x, c.y);
        EXPECT_EQ(Dragged(), c.starts ? pCard : nullptr);
        if (c.starts)
        {
            Move(150, 160);
            EXPECT_EQ(pCard->GetWorldMatrix().m[12], 150.0f) << "it is drawn where the pointer is";
            EXPECT_EQ(pCard->GetWorldMatrix().m[13], 160.0f);
            const Events vEvents = m_scripts.Flush();
            ASSERT_GE(vEvents.size(), 3u);
            EXPECT_EQ(Events(vEvents.end() - 3, vEvents.end()), (Events{"startdrag:card", "drag:card", "drag:card"}));
        }
        Release(c.x, c.y);
        Frame();
        EXPECT_EQ(Dragged(), nullptr);
        m_scripts.Flush();
    }
}

TEST_F(SceneManagerTest, DoNotDropInTheDropHandlerKeepsTheDragOnlyForThatDrop)
{
    bV_Object* pBox = Add("box", 100, 100, "drag");
    SetHandler(pBox, "event_dragdrop", "bv.obj.DoNotDrop()");
    Press(100, 100);
    Frame();
    Press(400, 400);
    Frame();
    EXPECT_EQ(Dragged(), pBox) << "kept by its handler";

    // The flag never outlives the drop it was meant for: asked outside a drop, it is
    // gone by the next one.
    SetHandler(pBox, "event_dragdrop", "events[#events + 1] = 'dropped'");
    m_scripts.Run("bv.obj.DoNotDrop()");
    Frame();
    Press(400, 400);
    EXPECT_EQ(Frame(), (Events{"dropped"}));
    EXPECT_EQ(Dragged(), nullptr);
}

TEST_F(SceneManagerTest, ADropStartedByAScriptWaitsForItsHandlerLikeOneFromInput)
{
    bV_Object* pBox = Add("box", 100, 100, "drag");
    SetHandler(pBox, "event_dragdrop", "events[#events + 1] = 'kept'; bv.obj.DoNotDrop()");
    m_scripts.Run("bv.obj.StartDrag('box')");
    EXPECT_EQ(Dragged(), pBox);
    Frame();

    // A deferred script (an animation's end, a timer) asks for the drop during a
    // flush; the drop's handler then runs in the next one.
    const bV_DataScriptFunction stop = m_scripts.Hub().CompileFunction("bv.obj.StopDrag()");
    m_scripts.Hub().CallFunction(stop, "timer", true);
    EXPECT_EQ(Frame(), (Events{"drag:box"}));
    EXPECT_TRUE(m_scripts.Scene().IsDropPending());
    EXPECT_EQ(Dragged(), pBox);
    EXPECT_EQ(Frame(), (Events{"kept"}));
    EXPECT_FALSE(m_scripts.Scene().IsDropPending());
    EXPECT_EQ(Dragged(), pBox) << "its handler kept it";

    // Without DoNotDrop the same road ends the drag once the handler has run.
    SetHandler(pBox, "event_dragdrop", "events[#events + 1] = 'dropped'");
    m_scripts.Hub().CallFunction(stop, "timer", true);
    Frame();
    EXPECT_EQ(Dragged(), pBox);
    EXPECT_EQ(Frame(), (Events{"dropped"}));
    EXPECT_EQ(Dragged(), nullptr);
}

TEST_F(SceneManagerTest, ADeletedDragCandidateIsForgotten)
{
    bV_Object* pCard = Add("card", 100, 100, "realdrag");
    Press(100, 100);
    EXPECT_EQ(bV_Object::GetDragCandidate(), pCard);
    delete pCard;
    EXPECT_EQ(bV_Object::GetDragCandidate(), nullptr);
    Move(150, 150);
    EXPECT_EQ(Dragged(), nullptr);
}

TEST_F(SceneManagerTest, WaitingCallbacksRunOnTheNextReleaseExceptOverTheirObject)
{
    Add("door", 100, 100);
    m_scripts.Scene().WaitForMouseUp("door", m_scripts.Recorder("door waited"));
    m_scripts.Scene().WaitForMouseUp("key", m_scripts.Recorder("first key wait"));
    m_scripts.Scene().WaitForMouseUp("key", m_scripts.Recorder("key waited"));
    m_scripts.Scene().WaitForMouseUp("box", m_scripts.Recorder("box waited"));
    Release(100, 100);
    EXPECT_EQ(m_scripts.Flush(), (Events{"mup:door", "box waited:box", "key waited:key"}));
    Release(100, 100);
    EXPECT_EQ(m_scripts.Flush(), (Events{"mup:door"})) << "each wait fires once";
}
