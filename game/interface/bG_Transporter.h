#pragma once

#include <string>
#include <vector>

#include "core/math/bV_Vec2.h"
#include "core/messages/bV_Listener.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"

// The kinds of flight, published to scripts under these names.
enum bG_TransportKind : int
{
    Trans_SceneToInventory = 0,
    Trans_SceneToTaskPanel = 1,
    Trans_InventoryToCursor = 2, // the dragged object follows the cursor's way
    Trans_CursorToInventory = 3,
    Trans_HintFly = 4, // turns towards where it is heading
};

// One flight of an object to a target. The flight holds both without owning them:
// either one deleted ends the flight.
struct bG_TransporterItem
{
    int iKind = Trans_SceneToInventory;
    float fElapsed = 0.0f;
    float fDuration = 0.0f;
    bV_ObjectRef object; // a child of the transporter while it flies
    bV_ObjectRef target;
    bV_DataScriptFunction endTrigger;
    // Above 0: the trigger is called this long before the end instead of at the end.
    float fRedTime = 0.0f;
    float fStartX = 0.0f;
    float fStartY = 0.0f;
    float fStartZ = 0.0f;
    float fStartScale = 1.0f;
    float fScale = 1.0f;
    bool bShow = true;
};

// Flies scene objects along fixed animated paths between the scene, the inventory,
// the task panel and the cursor on Command_Transporter_MoveObject, and queues each
// flight's end trigger (with its own name as sender) when the flight ends, or a
// little before. Positions are taken in the space of the transporter's parent, and
// the target's anew on every update, so a moving target is still met.
class bG_Transporter : public bV_Object, public bV_ListenerBase
{
public:
    explicit bG_Transporter(const std::string& sName);
    ~bG_Transporter() override;

    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload) override;

    // Starts a flight as the message's payload describes. One that cannot be flown (an
    // object or target missing, an unknown kind, a flight longer than a minute or to a
    // place that is no number, a scene root or what holds the transporter) queues its
    // trigger at once instead.
    void MoveObject(const bV_DataTable& payload);
    // Without a name every flight goes; with one, the first flight of that object.
    // No trigger is called and the objects stay where they are.
    void StopAnim(const bV_DataTable& payload);

    const std::vector<bG_TransporterItem>& GetFlights() const { return m_vFlights; }

private:
    // The object's position in the space of the transporter's parent.
    bV_Vec2 ToLocal(bV_Object* pObject);
    // True when pObject is the transporter or one of the objects it hangs under.
    bool HoldsTransporter(const bV_Object* pObject);
    // Advances one flight; true when it has ended.
    bool Step(bG_TransporterItem& flight, float fDt);
    void Move(bG_TransporterItem& flight, float fProgress);
    void MoveToInventory(bG_TransporterItem& flight, const bV_Vec2& target);
    void MoveToPanel(bG_TransporterItem& flight, const bV_Vec2& target);
    void FollowCursor(bG_TransporterItem& flight, float fProgress);
    void MoveFromCursor(bG_TransporterItem& flight, const bV_Vec2& target, float fProgress);
    void QueueTrigger(const bV_DataScriptFunction& trigger) const;

    std::vector<bG_TransporterItem> m_vFlights;
};
