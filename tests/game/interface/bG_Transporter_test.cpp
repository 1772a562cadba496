/*
 * Drives the interface's transporter through the mediator, as scripts would. Each test places
 * plain objects under the scene origin and sends Command_Transporter_MoveObject with an end
 * trigger that records "end". It then advances the engine in fixed frames of 1/16 s and collects
 * what each frame queued through Flush. SetUp builds a bG_Interface under the origin; its
 * transporter lists the flights, and a flown object hangs under it while its flight runs. The
 * cases cover each kind's duration, a moved and scaled root, the early red time, deleted objects
 * and targets, refused flights, stopping, and the interface's own names and messages.
 */
#include "interface/bG_Transporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interface/bG_Interface.h"
#include "messages/bG_GameMessages.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "support/GameServices.h"

namespace
{
const char* const kConfig = R"json({"save_settings": {"folder": "Harbour"}})json";
// 1/16 s: sums of it are exact, so a flight ends in the frame its duration says.
constexpr float kDt = 0.0625f;
const bV_FrameInfo kFrame(kDt, kDt, 0.0f);
// The entry that Flush returns once a flight's end trigger, built from the recorder named "end",
// has run.
const char* const kEnded = "end:bg_interface_transporter";

class TransporterTest : public ::testing::Test
{
protected:
    // Fixes the display at 1024x768, windowed, before the interface is built, then hangs the
    // interface under the scene origin so its transporter exists before the first command is sent.
    void SetUp() override
    {
        Engine().ApplyDisplayMode({false, 1024, 768, ""});
        m_pInterface = new bG_Interface();
        m_services.Scene().Scene().AddToOrigin(m_pInterface);
    }

    TestEngine& Engine() { return m_services.Engine(); }
    bG_Transporter& Transporter() { return *m_pInterface->GetTransporter(); }
    // Each placed object hangs directly under the scene origin, so whatever transform the origin
    // has applies to it too; the caller deletes it.
    bV_Object* Place(const std::string& sName, float fX, float fY)
    {
        auto* pObject = new bV_Object(sName);
        pObject->SetPosXY(fX, fY);
        m_services.Scene().Scene().AddToOrigin(pObject);
        return pObject;
    }
    // Starts a flight whose end trigger records "end".
    void Fly(const std::string& sObject, const std::string& sTarget, int iType, bV_DataTable extra = {})
    {
        // The payload is taken by value, so each flight gets its own table; extra keys such as
        // scale or red_time travel with the names, the kind and the trigger.
        extra.SetString("obj_name", sObject);
        extra.SetString("toobj_name", sTarget);
        extra.SetInt("type", iType);
        extra.Set("end_trig", new bV_DataScriptFunction(m_services.Scene().Recorder("end")));
        bV_Mediator::GetMediator()->Send(Command_Transporter_MoveObject, &extra);
    }
    // Updates the scene, then runs what it queued.
    std::vector<std::string> Frame()
    {
        // One fixed step of 1/16 s; Flush then returns what the triggers queued during it, so an
        // empty vector means that no trigger ran in that frame.
        Engine().Update(kFrame);
        return m_services.Scene().Flush();
    }
    // Where the object is seen in the window.
    static bV_Vec2 Seen(bV_Object* pObject)
    {
        // Elements 12 and 13 of the world matrix hold its translation: where the object's origin
        // lands after every ancestor's move and scale.
        const bV_Mat4 world = pObject->GetWorldMatrix();
        return bV_Vec2(world.m[12], world.m[13]);
    }
    // Frames until the first trigger ran; the number of frames, or -1 after 100.
    int FramesUntilTriggered()
    {
        // Counts from 1, so a flight of 1.2 s returns 20: 1.2 / 0.0625 = 19.2 steps, and only the
        // twentieth frame reaches 1.25 s.
        for (int i = 1; i <= 100; ++i)
            if (!Frame().empty())
                return i;
        return -1;
    }

    GameServices m_services{kConfig};
    bG_Interface* m_pInterface = nullptr;
};

// Each kind's duration from its distance, and the frame in which it ends.
TEST_F(TransporterTest, EachKindFliesForItsDurationAndThenCallsItsTrigger)
{
    struct Case
    {
        int iKind;
        float fDistance;
        float fDuration;
        int iFrames;
    };
    // The distance is measured along x only. Frames are the duration divided by 1/16 s, rounded
    // up: 0.4 s gives 6.4, so 7, and 0.7 s gives 11.2, so 12. 2.0 s divides into exactly 32, so a
    // flight ends in the frame that reaches its duration. The last case shows that a zero distance
    // still gives a HintFly 1.4 s.
    const Case kCases[] = {
        {Trans_SceneToInventory, 450.0f, 1.2f, 20}, {Trans_SceneToTaskPanel, 600.0f, 2.0f, 32},
        {Trans_InventoryToCursor, 300.0f, 0.4f, 7}, {Trans_CursorToInventory, 750.0f, 0.7f, 12},
        {Trans_HintFly, 600.0f, 2.0f, 32},          {Trans_HintFly, 0.0f, 1.4f, 23},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << c.iKind << " over " << c.fDistance);
        bV_Object* pItem = Place("item", 100.0f, 100.0f);
        bV_Object* pSlot = Place("slot", 100.0f + c.fDistance, 100.0f);
        // A flight from the cursor starts where the cursor is.
        m_services.Cursor().SetPosition(100.0f, 100.0f);
        // Each flight carries an extra scale of 0.5; only the kind that lands in its target is
        // checked to apply it.
        Fly("item", "slot", c.iKind, [&] {
            bV_DataTable scale;
            scale.SetFloat("scale", 0.5f);
            return scale;
        }());
        // As soon as the command returns, the flight is listed with its computed duration and the
        // item already hangs under the transporter.
        ASSERT_EQ(Transporter().GetFlights().size(), 1u);
        EXPECT_NEAR(Transporter().GetFlights()[0].fDuration, c.fDuration, 1e-5f);
        EXPECT_EQ(pItem->GetParent(), &Transporter());
        EXPECT_EQ(FramesUntilTriggered(), c.iFrames);
        EXPECT_TRUE(Transporter().GetFlights().empty());
        // The zero-distance case checks that no angle or position comes out as NaN or infinite.
        EXPECT_TRUE(std::isfinite(pItem->GetAngle()));
        EXPECT_TRUE(std::isfinite(pItem->GetPosX()) && std::isfinite(pItem->GetPosY()));
        // A flight into the inventory reparents the item into its target, at the target's origin
        // and with the extra scale. A flight to the cursor has no landing point to check here.
        if (c.iKind == Trans_CursorToInventory)
        {
            EXPECT_EQ(pItem->GetParent(), pSlot) << "it lands in the slot";
            EXPECT_EQ(pItem->GetPosX(), 0.0f);
            EXPECT_EQ(pItem->GetPosY(), 0.0f);
            EXPECT_FLOAT_EQ(pItem->GetScaleX(), 0.5f);
        }
        else if (c.iKind != Trans_InventoryToCursor)
        {
            EXPECT_NEAR(pItem->GetPosX(), pSlot->GetPosX(), 1.0f);
            // Kind 0 stops fading with its last move, a frame (here 1/16 s) before it stops.
            EXPECT_LT(pItem->GetRenderState().alpha, 0.25f) << "it fades out on arrival";
        }
        // Each case reuses the names item and slot, so both are deleted before the next case
        // places new ones.
        delete pItem;
        delete pSlot;
    }
}

// The application's root may be moved and scaled: a flight still starts where its
// object is seen (or, from the cursor, where the cursor is) and ends on its target.
TEST_F(TransporterTest, UnderAMovedAndScaledRootAFlightStartsWhereItsObjectIsSeenAndEndsOnItsTarget)
{
    // Moving the origin by (420, -60) and scaling it by 1.5 shows the item at (100, 100) at (570,
    // 90) and the slot at (400, 250) at (1020, 315).
    bV_Object* pRoot = m_services.Scene().Scene().GetOrigin();
    pRoot->SetPosXY(420.0f, -60.0f);
    pRoot->SetScale(1.5f, 1.5f);
    const int kKinds[] = {Trans_SceneToInventory, Trans_SceneToTaskPanel, Trans_HintFly, Trans_InventoryToCursor,
                          Trans_CursorToInventory};
    for (const int iKind : kKinds)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << iKind);
        bV_Object* pItem = Place("item", 100.0f, 100.0f);
        bV_Object* pSlot = Place("slot", 400.0f, 250.0f);
        m_services.Cursor().SetPosition(300.0f, 500.0f);
        // A cursor flight starts at the cursor's window position as given, not through the root;
        // every other kind starts where the item is seen.
        const bV_Vec2 from = iKind == Trans_CursorToInventory ? bV_Vec2(300.0f, 500.0f) : Seen(pItem);
        const bV_Vec2 to = Seen(pSlot);
        ASSERT_NE(from.x, 100.0f) << "the root moves what it holds";

        Fly("item", "slot", iKind);
        // Taking the item over must not make it jump: under the transporter it is still seen where
        // it was, within 0.01.
        ASSERT_EQ(pItem->GetParent(), &Transporter());
        EXPECT_NEAR(Seen(pItem).x, from.x, 0.01f);
        EXPECT_NEAR(Seen(pItem).y, from.y, 0.01f);
        ASSERT_NE(FramesUntilTriggered(), -1);
        // Kind 0 stops moving a frame before it lands, a few units short; a flight
        // measured in the wrong place misses by hundreds. The flight to the cursor ends
        // on the cursor.
        if (iKind != Trans_InventoryToCursor)
        {
            EXPECT_NEAR(Seen(pItem).x, to.x, 4.0f);
            EXPECT_NEAR(Seen(pItem).y, to.y, 4.0f);
        }
        delete pItem;
        delete pSlot;
    }
}

// Over 450 units: 1.2 s, the last 0.2 s without moving, almost at the target and
// almost transparent; the target is hidden until the last 0.4 s, then grows in.
TEST_F(TransporterTest, AnItemFlyingToTheInventoryShowsItsSlotOnlyAtTheEnd)
{
    // 450 units along x give 1.2 s, that is 19.2 frames, so the trigger runs in frame 20.
    bV_Object* pItem = Place("item", 100.0f, 100.0f);
    bV_Object* pSlot = Place("slot", 550.0f, 100.0f);
    Fly("item", "slot", Trans_SceneToInventory);
    for (int i = 0; i < 8; ++i) // 0.5 s
        Frame();
    // After 0.5 s the slot is still fully transparent and shrunk to nothing, while the item is on
    // its way.
    EXPECT_EQ(pSlot->GetRenderState().alpha, 0.0f);
    EXPECT_EQ(pSlot->GetScaleX(), 0.0f);
    EXPECT_GT(pItem->GetPosX(), 100.0f);
    EXPECT_LT(pItem->GetPosX(), 550.0f);
    for (int i = 0; i < 8; ++i) // 1.0 s, the last step of the move
        Frame();
    // After 16 frames (1.0 s) the move is done; the item keeps this x until the flight ends.
    const float fStoppedAt = pItem->GetPosX();
    EXPECT_GT(fStoppedAt, 530.0f);
    EXPECT_LT(pItem->GetRenderState().alpha, 0.25f);
    EXPECT_GT(pSlot->GetScaleX(), 0.0f);
    EXPECT_LT(pSlot->GetScaleX(), 1.0f);
    for (int i = 0; i < 3; ++i) // 1.1875 s
        Frame();
    // Three more frames reach 1.1875 s, still short of 1.2 s, so no trigger has run. The next
    // frame reaches 1.25 s, ends the flight and leaves the slot at full scale and alpha.
    EXPECT_EQ(pItem->GetPosX(), fStoppedAt);
    EXPECT_EQ(Frame(), std::vector<std::string>({kEnded}));
    EXPECT_FLOAT_EQ(pSlot->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(pSlot->GetRenderState().alpha, 1.0f);
}

TEST_F(TransporterTest, ARedTimeCallsTheTriggerOnceThatLongBeforeTheEnd)
{
    // The panel is 600 units away: 2.0 s, that is 32 frames.
    Place("item", 100.0f, 100.0f);
    Place("panel", 700.0f, 100.0f); // 2.0 s
    bV_DataTable early;
    // 2.0 - 0.3125 = 1.6875 s, exactly 27 frames of 1/16 s, so the trigger runs in frame 27
    // instead of 32.
    early.SetFloat("red_time", 0.3125f);
    Fly("item", "panel", Trans_SceneToTaskPanel, std::move(early));
    EXPECT_EQ(FramesUntilTriggered(), 27) << "at 1.6875 s, 0.3125 s before the end";
    // Ten more frames reach 2.3125 s, past the flight's end, yet the trigger does not run a second
    // time and the flight is gone.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Transporter().GetFlights().empty());
}

TEST_F(TransporterTest, TwoFlightsEndingInOneUpdateBothEndInIt)
{
    // The two flights start from different points toward one slot, yet both triggers arrive in the
    // seventh frame, in a single Flush.
    Place("a", 100.0f, 100.0f);
    Place("b", 100.0f, 300.0f);
    Place("slot", 400.0f, 100.0f);
    Fly("a", "slot", Trans_InventoryToCursor);
    Fly("b", "slot", Trans_InventoryToCursor);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Frame(), std::vector<std::string>({kEnded, kEnded}));
    EXPECT_TRUE(Transporter().GetFlights().empty());
}

// A flight holds its object and target: either one deleted ends the flight and its
// trigger runs; the other flights fly on.
TEST_F(TransporterTest, AFlightWhoseObjectOrTargetIsDeletedEndsWithItsTrigger)
{
    bV_Object* pItem = Place("item", 100.0f, 100.0f);
    bV_Object* pOther = Place("other", 100.0f, 200.0f);
    bV_Object* pSlot = Place("slot", 900.0f, 100.0f);
    bV_Object* pPanel = Place("panel", 900.0f, 300.0f);
    // The two flights have different kinds and targets, so deleting one flight's object or target
    // touches only that flight.
    Fly("item", "slot", Trans_SceneToTaskPanel);
    Fly("other", "panel", Trans_CursorToInventory);
    Frame();
    // The next frame sees the deleted item, runs its trigger and drops its flight, leaving the
    // other one alone in the list.
    delete pItem;
    EXPECT_EQ(Frame(), std::vector<std::string>({kEnded}));
    ASSERT_EQ(Transporter().GetFlights().size(), 1u);
    EXPECT_EQ(Transporter().GetFlights()[0].object.Get(), pOther);

    // Deleting the target ends the other flight the same way; its object is left under the
    // transporter where it stopped.
    delete pPanel;
    EXPECT_EQ(Frame(), std::vector<std::string>({kEnded}));
    EXPECT_TRUE(Transporter().GetFlights().empty());
    EXPECT_EQ(pOther->GetParent(), &Transporter()) << "it stays where it was";
    delete pSlot;
}

TEST_F(TransporterTest, AFlightThatCannotBeFlownCallsItsTriggerAtOnce)
{
    Place("item", 100.0f, 100.0f);
    Place("slot", 400.0f, 100.0f);
    struct Case
    {
        const char* sObject;
        const char* sTarget;
        int iType;
        bool bLogged;
    };
    // An unknown object, an unknown target, and flight types outside 0 to 4 (5 and -1); only the
    // message for type 5 is looked for in the log.
    const Case kCases[] = {{"ghost", "slot", 0, false}, {"item", "ghost", 1, false}, {"item", "slot", 5, true},
                           {"item", "slot", -1, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << c.sObject << " " << c.sTarget << " " << c.iType);
        // A refused flight never reaches the list. Its trigger is queued at once, so Flush returns
        // it without a frame, and the item keeps its parent.
        Fly(c.sObject, c.sTarget, c.iType);
        EXPECT_TRUE(Transporter().GetFlights().empty());
        EXPECT_EQ(m_services.Scene().Flush(), std::vector<std::string>({kEnded}));
        EXPECT_NE(FindObjectByName("item")->GetParent(), &Transporter());
    }
    bool bLogged = false;
    for (const std::string& sLine : m_services.LogLines())
        bLogged |= sLine == "Error: Command_Transporter_MoveObject: unknown flight type 5 for item";
    EXPECT_TRUE(bLogged);
}

// The scene's roots and the transporter's own ancestors can not be taken into a flight:
// the flight ends at once, logged, and each stays where it was.
TEST_F(TransporterTest, AnObjectThatCanNotBeTakenOverEndsItsFlightAtOnce)
{
    // The scene's origin and storage roots, the interface and the transporter itself: taking one
    // of them would move a root or hang an ancestor of the transporter under it.
    Place("slot", 400.0f, 100.0f);
    for (const char* sObject : {"bv_origin", "bv_storage", "bg_interface", "bg_interface_transporter"})
    {
        SCOPED_TRACE(sObject);
        bV_Object* pObject = FindObjectByName(sObject);
        ASSERT_NE(pObject, nullptr);
        bV_Object* pParent = pObject->GetParent();
        // Each refusal adds exactly one log line, naming the object.
        const size_t uLogged = m_services.LogLines().size();
        Fly(sObject, "slot", Trans_SceneToTaskPanel);
        EXPECT_TRUE(Transporter().GetFlights().empty());
        EXPECT_EQ(m_services.Scene().Flush(), std::vector<std::string>({kEnded}));
        EXPECT_EQ(pObject->GetParent(), pParent);
        const std::vector<std::string> vLines = m_services.LogLines();
        ASSERT_EQ(vLines.size(), uLogged + 1);
        EXPECT_EQ(vLines.back(), "Error: Command_Transporter_MoveObject: " + std::string(sObject) +
                                     " can not be taken into a flight");
    }
}

// A target so far away (or at no number at all) that the flight would never end ends
// it at once, logged, so that its trigger still runs.
TEST_F(TransporterTest, AFlightToATargetAtAnAbsurdDistanceEndsAtOnce)
{
    Place("item", 100.0f, 100.0f);
    // 1e30 is finite but too far to give a duration worth flying; NaN and infinite coordinates
    // give no usable distance at all.
    Place("far", 1e30f, 100.0f);
    Place("nowhere", std::nanf(""), 100.0f);
    Place("beyond", INFINITY, -INFINITY);
    for (const char* sTarget : {"far", "nowhere", "beyond"})
        for (const int iKind : {Trans_SceneToInventory, Trans_SceneToTaskPanel, Trans_CursorToInventory, Trans_HintFly})
        {
            SCOPED_TRACE(::testing::Message() << sTarget << " " << iKind);
            const size_t uLogged = m_services.LogLines().size();
            Fly("item", sTarget, iKind);
            // For every kind and target the flight is refused before it is listed and its trigger
            // is queued at once. rfind from 0 checks only that the log line begins with the shown
            // text.
            EXPECT_TRUE(Transporter().GetFlights().empty());
            EXPECT_EQ(m_services.Scene().Flush(), std::vector<std::string>({kEnded}));
            EXPECT_NE(FindObjectByName("item")->GetParent(), &Transporter());
            const std::vector<std::string> vLines = m_services.LogLines();
            ASSERT_EQ(vLines.size(), uLogged + 1);
            EXPECT_EQ(vLines.back().rfind("Error: Command_Transporter_MoveObject: item is too far from " +
                                              std::string(sTarget) + " to fly to",
                                          0),
                      0u)
                << vLines.back();
        }
}

TEST_F(TransporterTest, StoppingDropsFlightsWithoutTheirTriggers)
{
    for (const char* sName : {"a", "b", "c"})
        Place(sName, 100.0f, 100.0f);
    Place("slot", 900.0f, 100.0f);
    Fly("a", "slot", Trans_SceneToTaskPanel);
    Fly("b", "slot", Trans_SceneToTaskPanel);
    Fly("c", "slot", Trans_SceneToTaskPanel);
    // Sends Command_Transporter_StopAnim; a null name sends a payload with no obj_name at all.
    const auto stop = [](const char* sName) {
        bV_DataTable payload;
        if (sName)
            payload.SetString("obj_name", sName);
        bV_Mediator::GetMediator()->Send(Command_Transporter_StopAnim, &payload);
    };
    // An empty name and an unknown name stop nothing. A known name stops only its own flight and
    // keeps the others in order, so c moves up to index 1. No obj_name stops them all.
    stop("");
    stop("ghost");
    EXPECT_EQ(Transporter().GetFlights().size(), 3u);
    stop("b");
    ASSERT_EQ(Transporter().GetFlights().size(), 2u);
    EXPECT_EQ(Transporter().GetFlights()[1].object.Get(), FindObjectByName("c"));
    // b's position when stopped is kept: 40 frames later no trigger has run, because stopping
    // drops the triggers, and b has not moved.
    const float fX = FindObjectByName("b")->GetPosX();
    stop(nullptr);
    EXPECT_TRUE(Transporter().GetFlights().empty());
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(FindObjectByName("b")->GetPosX(), fX);
}

TEST_F(TransporterTest, TheInterfacePublishesItsNamesAndFollowsItsMessages)
{
    // The interface publishes its name and the five flight kinds to Lua as globals; concatenated
    // in order they read 0 to 4.
    EXPECT_EQ(m_services.Lua("InterfaceName"), "bg_interface");
    EXPECT_EQ(m_services.Lua("Trans_SceneToInventory .. Trans_SceneToTaskPanel .. Trans_InventoryToCursor .. "
                             "Trans_CursorToInventory .. Trans_HintFly"),
              "01234");
    EXPECT_EQ(Transporter().GetName(), "bg_interface_transporter");
    EXPECT_FLOAT_EQ(Transporter().GetPosZ(), 999999.0f);
    ASSERT_NE(m_pInterface->GetInternal(), nullptr);
    EXPECT_EQ(m_pInterface->GetInternal()->GetName(), "bg_interface_internal");

    // Only input 1 switches input on, for the interface and its internal child alike; 0 and 2 both
    // leave it off.
    for (const int iInput : {0, 1, 2})
    {
        bV_DataTable input;
        input.SetInt("input", iInput);
        bV_Mediator::GetMediator()->Send(Command_Interface_SetInput, &input);
        EXPECT_EQ(m_pInterface->IsInput(), iInput == 1);
        EXPECT_EQ(m_pInterface->GetInternal()->IsInput(), iInput == 1);
    }
    bV_DataTable empty;
    // Showing the pause hides only the transporter, and with it whatever is flying; the interface
    // stays visible, and hiding the pause shows the transporter again.
    bV_Mediator::GetMediator()->Send(Command_Pause_Show, &empty);
    EXPECT_FALSE(Transporter().IsVisible());
    EXPECT_TRUE(m_pInterface->IsVisible());
    bV_Mediator::GetMediator()->Send(Command_Pause_Hide, &empty);
    EXPECT_TRUE(Transporter().IsVisible());
}
} // namespace
