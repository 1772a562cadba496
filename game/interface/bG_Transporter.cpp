/*
 * Flies interface objects from where they are to a target object. MoveObject checks a command's
 * payload, moves the object under the transporter and records a flight. Process advances every
 * flight each frame through Step, and Move picks the motion for the flight's kind. Positions are
 * worked out in the space of the transporter's parent, and the target's place is recomputed on
 * every step so a moving target is followed. A flight's end trigger is queued to the script hub
 * when the flight fails at the start, enters its red time or ends; StopAnim drops flights without
 * queuing their triggers.
 */
#include "interface/bG_Transporter.h"

#include <algorithm>
#include <cmath>

#include "core/log/bV_Log.h"
#include "core/math/bV_MathUtil.h"
#include "core/messages/bV_EngineMessages.h"
#include "core/script/bV_ScriptHub.h"
#include "messages/bG_GameMessages.h"
#include "platform/cursor/bV_Cursor.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/tween/bV_Interpolate.h"

namespace
{
// Close to 2π; used only to bring a hint's angle back below one turn.
constexpr float kFullTurn = 6.28318f;
// How far a hint turns towards its heading in one update.
constexpr float kTurnStep = 0.03f;
// No flight meant to be seen lasts longer. A target farther away (or at a place that is
// no number) would give one that never ends, as a float clock stops advancing long
// before, and its trigger would never run.
constexpr float kLongestFlight = 60.0f;

struct KindName
{
    const char* sName;
    int iKind;
};
// Each name is published to scripts as a global holding the kind's number, so a script can pick a
// flight's type by name.
constexpr KindName kKindNames[] = {
    {"Trans_SceneToInventory", Trans_SceneToInventory},   {"Trans_SceneToTaskPanel", Trans_SceneToTaskPanel},
    {"Trans_InventoryToCursor", Trans_InventoryToCursor}, {"Trans_CursorToInventory", Trans_CursorToInventory},
    {"Trans_HintFly", Trans_HintFly},
};

bool IsKnownKind(int iKind)
{
    return iKind >= Trans_SceneToInventory && iKind <= Trans_HintFly;
}

// How long a flight over fDistance units lasts.
float FlightDuration(int iKind, float fDistance)
{
    // Worked example: 450 units from the scene to the inventory last 450/900 + 0.7 = 1.2 s, and a
    // flight to the cursor always lasts 0.4 s. 300 units back from the cursor last 300/1500 + 0.2
    // = 0.4 s. The default covers both Trans_SceneToTaskPanel and Trans_HintFly, so 1000 units
    // there last 2.4 s.
    switch (iKind)
    {
    case Trans_SceneToInventory:
        return fDistance / 900.0f + 0.7f;
    case Trans_InventoryToCursor:
        return 0.4f;
    case Trans_CursorToInventory:
        return fDistance / 1500.0f + 0.2f;
    default:
        return fDistance / 1000.0f + 1.4f;
    }
}

bV_Vec2 Translation(const bV_Mat4& matrix)
{
    // Takes the translation's x and y from elements 12 and 13 of the matrix.
    return bV_Vec2(matrix.m[12], matrix.m[13]);
}

void SetAlpha(bV_Object* pObject, float fAlpha)
{
    pObject->RenderStateRef().alpha = fAlpha;
}
} // namespace

bG_Transporter::bG_Transporter(const std::string& sName) : bV_Object(sName)
{
    bG_Transporter::Reset();
    Initialize();
}

bG_Transporter::~bG_Transporter()
{
    Destroy();
}

void bG_Transporter::Reset()
{
    bV_Object::Reset();
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        for (const KindName& kind : kKindNames)
            pHub->SetGlobal(bV_DataInt(kind.iKind), kind.sName);
}

void bG_Transporter::OnMessage(const bV_MessageId* pId, bV_DataTable* pPayload)
{
    // A missing payload is read as an empty one, so every lookup keeps its default.
    const bV_DataTable empty;
    const bV_DataTable& payload = pPayload ? *pPayload : empty;
    if (pId == &Command_InitializeListener || pId == &Command_DestroyListener)
    {
        const bool bSubscribe = pId == &Command_InitializeListener;
        for (const bV_MessageId* pHandled : {&Command_Transporter_MoveObject, &Command_Transporter_StopAnim})
            bSubscribe ? Subscribe(*pHandled) : Unsubscribe(*pHandled);
    }
    else if (pId == &Command_Transporter_MoveObject)
        MoveObject(payload);
    else if (pId == &Command_Transporter_StopAnim)
        StopAnim(payload);
}

bV_Vec2 bG_Transporter::ToLocal(bV_Object* pObject)
{
    bV_Mat4 world = pObject->GetWorldMatrix();
    // Taking out the parent's world transform puts the result in the same space as the positions
    // of the transporter's children. Without a parent, the world position is used as it is.
    if (bV_Object* pParent = GetParent())
        world = world * pParent->GetWorldMatrix().Inverse();
    return Translation(world);
}

void bG_Transporter::QueueTrigger(const bV_DataScriptFunction& trigger) const
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // An empty trigger is ignored, which lets Step clear a trigger once it has been queued.
    if (pHub && !trigger.IsEmpty())
        pHub->CallFunction(trigger, GetName(), true);
}

bool bG_Transporter::HoldsTransporter(const bV_Object* pObject)
{
    // Walks from the transporter up to the root; putting the transporter or any of its ancestors
    // under the transporter would make a loop in the tree.
    for (bV_Object* pOwner = this; pOwner; pOwner = pOwner->GetParent())
        if (pOwner == pObject)
            return true;
    return false;
}

void bG_Transporter::MoveObject(const bV_DataTable& payload)
{
    std::string sObject, sTarget;
    payload.GetString("obj_name", sObject);
    payload.GetString("toobj_name", sTarget);
    bV_Object* pObject = FindObjectByName(sObject);
    bV_Object* pTarget = FindObjectByName(sTarget);
    bG_TransporterItem flight;
    payload.GetFunction("end_trig", flight.endTrigger);
    // Preset so that the kind has a known value when the payload has no "type".
    flight.iKind = -1;
    payload.GetInt("type", flight.iKind);
    // A flight that cannot be flown ends at once: its trigger runs in the next flush.
    if (!pObject || !pTarget || !IsKnownKind(flight.iKind))
    {
        // A missing object or target is not logged; only an unknown kind between two found objects
        // is. The trigger is queued in every case.
        if (pObject && pTarget)
            Log("Error: Command_Transporter_MoveObject: unknown flight type %d for %s", flight.iKind,
                sObject.c_str());
        QueueTrigger(flight.endTrigger);
        return;
    }
    // A scene root, or what holds the transporter itself, would be torn from its place.
    if (pObject->IsProtected() || HoldsTransporter(pObject))
    {
        Log("Error: Command_Transporter_MoveObject: %s can not be taken into a flight", sObject.c_str());
        QueueTrigger(flight.endTrigger);
        return;
    }
    flight.object = pObject;
    flight.target = pTarget;
    payload.GetBool("show", flight.bShow);
    payload.GetFloat("red_time", flight.fRedTime);
    // Only the x scale is read; panel and cursor flights scale from this value.
    flight.fStartScale = pObject->GetScaleX();
    // own is where the object is seen now; start is replaced below for the two cursor kinds.
    const bV_Vec2 own = ToLocal(pObject);
    bV_Vec2 start = own;
    if (flight.iKind == Trans_InventoryToCursor)
    {
        // The dragged object's own place, not where its drag shows it.
        if (bV_Object* pDragged = GetDraggedObject())
        {
            // Drag is switched off for a moment so that the world matrix gives the object's place
            // without the drag. It is then switched back on with the drag position at that place,
            // and FollowCursor eases it from there.
            pDragged->SetDragged(false);
            start = Translation(pDragged->GetWorldMatrix());
            pDragged->SetDragged(true);
            pDragged->SetDragPos(start.x, start.y, 0.0f);
        }
    }
    else if (flight.iKind == Trans_CursorToInventory)
    {
        const bV_Cursor* pCursor = bV_Cursor::Get();
        bV_Mat4 cursor;
        // Without a cursor, the flight starts from the origin.
        cursor.Translate(pCursor ? pCursor->GetPosition().x : 0.0f, pCursor ? pCursor->GetPosition().y : 0.0f);
        if (bV_Object* pParent = GetParent())
            cursor = cursor * pParent->GetWorldMatrix().Inverse();
        start = Translation(cursor);
        // Only flights back from the cursor read "scale", the size they end at.
        payload.GetFloat("scale", flight.fScale);
    }
    flight.fStartX = start.x;
    flight.fStartY = start.y;
    // The distance is measured once, from start to where the target is now, so the duration does
    // not change if the target moves later.
    const float fDistance = (ToLocal(pTarget) - start).Length();
    flight.fDuration = FlightDuration(flight.iKind, fDistance);
    // Written as a negated <= so that a NaN duration fails along with any flight longer than 60 s.
    if (!(flight.fDuration <= kLongestFlight))
    {
        Log("Error: Command_Transporter_MoveObject: %s is too far from %s to fly to (%g units); "
            "the flight ends at once",
            sObject.c_str(), sTarget.c_str(), static_cast<double>(fDistance));
        QueueTrigger(flight.endTrigger);
        return;
    }
    // Taken over where it is seen (or, from the cursor, where the cursor is).
    AddChild(pObject);
    // An inventory-to-cursor flight leaves the object at its own place while the dragged object
    // carries the eased start; every other kind puts the object at start.
    const bV_Vec2 place = flight.iKind == Trans_InventoryToCursor ? own : start;
    pObject->SetPosXY(place.x, place.y);
    m_vFlights.push_back(flight);
}

void bG_Transporter::StopAnim(const bV_DataTable& payload)
{
    std::string sObject;
    if (!payload.GetString("obj_name", sObject))
    {
        // A payload without obj_name stops every flight, and none of their triggers is queued.
        m_vFlights.clear();
        return;
    }
    // An empty or unknown name leaves pObject null, and the check below then stops no flight. A
    // found name removes only its first flight.
    bV_Object* pObject = sObject.empty() ? nullptr : FindObjectByName(sObject);
    const auto it = std::find_if(m_vFlights.begin(), m_vFlights.end(),
                                 [pObject](const bG_TransporterItem& flight) { return flight.object.Get() == pObject; });
    if (pObject && it != m_vFlights.end())
        m_vFlights.erase(it);
}

void bG_Transporter::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    // After an erase, i stays put so the walk goes on with the next flight; a flight that Step
    // ends is gone before the next frame.
    for (size_t i = 0; i < m_vFlights.size();)
    {
        if (Step(m_vFlights[i], frameInfo.dt))
            m_vFlights.erase(m_vFlights.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

bool bG_Transporter::Step(bG_TransporterItem& flight, float fDt)
{
    // An object or target deleted mid-flight ends the flight where it is.
    if (!flight.object || !flight.target)
    {
        QueueTrigger(flight.endTrigger);
        return true;
    }
    // Clamped so that the last step lands exactly on fDuration, which the equality test below
    // needs to end the flight.
    flight.fElapsed = std::min(flight.fElapsed + fDt, flight.fDuration);
    // A zero duration counts as finished at once.
    Move(flight, flight.fDuration > 0.0f ? flight.fElapsed / flight.fDuration : 1.0f);
    // Red time: once no more than fRedTime is left, the trigger is queued early and then cleared,
    // so the end queues nothing more. The object still flies on to its end.
    if (flight.fRedTime > 0.0f && flight.fDuration - flight.fElapsed <= flight.fRedTime &&
        !flight.endTrigger.IsEmpty())
    {
        QueueTrigger(flight.endTrigger);
        flight.endTrigger = bV_DataScriptFunction();
    }
    if (flight.fElapsed != flight.fDuration)
        return false;
    // Only a flight back from the cursor is put under its target, at the target's origin; other
    // kinds stay under the transporter.
    if (flight.iKind == Trans_CursorToInventory)
    {
        flight.object.Get()->SetPosXY(0.0f, 0.0f);
        flight.target.Get()->AddChild(flight.object.Get());
    }
    QueueTrigger(flight.endTrigger);
    return true;
}

void bG_Transporter::Move(bG_TransporterItem& flight, float fProgress)
{
    // The target's place is taken again on every step, so the flight follows a target that moves.
    const bV_Vec2 target = ToLocal(flight.target.Get());
    switch (flight.iKind)
    {
    case Trans_SceneToInventory:
        MoveToInventory(flight, target);
        break;
    case Trans_InventoryToCursor:
        FollowCursor(flight, fProgress);
        break;
    case Trans_CursorToInventory:
        MoveFromCursor(flight, target, fProgress);
        break;
    default:
        MoveToPanel(flight, target);
        break;
    }
}

// Along a double-eased curve, swelling and then shrinking and fading 0.2 s before
// the end; with show, the target grows in over the last 0.4 s.
void bG_Transporter::MoveToInventory(bG_TransporterItem& flight, const bV_Vec2& target)
{
    bV_Object* pObject = flight.object.Get();
    // Worked example: a 1.2 s flight moves for 1.0 s. In the last 0.2 s nothing is updated, so the
    // object stays as the last moving step left it, shrunk and faded almost to nothing.
    const float fMoving = flight.fDuration - 0.2f;
    if (flight.fElapsed < fMoving)
    {
        const float q = flight.fElapsed / fMoving;
        const float fX = flight.fStartX + (target.x - flight.fStartX) * EaseInOut(EaseInOut(q));
        const float fY = flight.fStartY + (target.y - flight.fStartY) * EaseInOut(q);
        // g rises from 1 to 1.5 over the first 30% and falls back towards 1 after that. Past 70%,
        // the fade f goes from 1 to 0. At q = 0.85, f = 0.5, g ≈ 1.107 × 0.5 ≈ 0.55 and alpha is
        // 0.5.
        float g = q < 0.3f ? 1.0f + 0.5f * q / 0.3f : 1.0f + 0.5f * (1.0f - (q - 0.3f) / 0.7f);
        if (q > 0.7f)
        {
            const float f = (1.0f - q) / 0.3f;
            g *= f;
            SetAlpha(pObject, f);
        }
        pObject->SetPosXY(fX, fY);
        pObject->SetScale(g, g);
    }
    if (flight.bShow)
    {
        // The target's scale and alpha stay 0 until 0.4 s remain and then grow to 1 at the end;
        // with 0.1 s left, h = 0.75.
        const float r = std::min(flight.fDuration - flight.fElapsed, 0.4f);
        const float h = 1.0f - r / 0.4f;
        flight.target.Get()->SetScale(h, h);
        SetAlpha(flight.target.Get(), h);
    }
}

// Up and over to the target, swelling to 1.3 and back; in the last 0.5 s it sits on
// the target, shrinking and fading. A hint also turns towards its heading.
void bG_Transporter::MoveToPanel(bG_TransporterItem& flight, const bV_Vec2& target)
{
    bV_Object* pObject = flight.object.Get();
    const float fMoving = flight.fDuration - 0.5f;
    if (flight.fElapsed >= fMoving)
    {
        // f goes from 0 when 0.5 s remain to 1 at the end, so the object shrinks and fades to
        // nothing on the target.
        const float f = (0.5f - (flight.fDuration - flight.fElapsed)) / 0.5f;
        pObject->SetPosXY(target.x, target.y);
        pObject->SetScale(1.0f - f, 1.0f - f);
        SetAlpha(pObject, 1.0f - f);
        return;
    }
    const float q = flight.fElapsed / fMoving;
    const bV_Vec2 before(pObject->GetPosX(), pObject->GetPosY());
    // x eases in and out while y only eases in, so the two axes move at different rates and the
    // path bends.
    const bV_Vec2 after(flight.fStartX + (target.x - flight.fStartX) * EaseInOut(q),
                        flight.fStartY + (target.y - flight.fStartY) * EaseIn(q));
    pObject->SetPosXY(after.x, after.y);
    // The scale goes from the start scale to 1.3 over the first 40% and then from 1.3 to 1. The
    // second Lerp's t, 1 - (1 - q)/0.6, runs from 0 at q = 0.4 to 1 at q = 1.
    const float fScale = q < 0.4f ? Lerp(flight.fStartScale, 1.3f, q / 0.4f) : Lerp(1.3f, 1.0f, 1.0f - (1.0f - q) / 0.6f);
    pObject->SetScale(fScale, fScale);
    const float fStep = (after - before).Length();
    // Without a move there is no heading to turn to.
    if (flight.iKind != Trans_HintFly || fStep == 0.0f)
        return;
    // The heading a is the asin of the x part of the unit step, taken as before minus after; the
    // clamp keeps rounding errors inside asin's range.
    const float a = std::asin(std::clamp((before.x - after.x) / fStep, -1.0f, 1.0f));
    float c = pObject->GetAngle();
    // Brought down by one turn at most, and only when it is above a full turn.
    if (c > kFullTurn)
        c -= kFullTurn;
    // Turns at most kTurnStep per step and snaps when closer: going from c = 0 to a = 0.1 passes
    // 0.03, 0.06 and 0.09, then lands on 0.1.
    pObject->SetAngle(std::fabs(a - c) < kTurnStep ? a : c + (a > c ? kTurnStep : -kTurnStep));
}

// The dragged object eases from where it was to the cursor while the flying one
// grows back to its normal size.
void bG_Transporter::FollowCursor(bG_TransporterItem& flight, float fProgress)
{
    if (bV_Object* pDragged = GetDraggedObject())
    {
        const bV_Cursor* pCursor = bV_Cursor::Get();
        const bV_Vec3 cursor = pCursor ? pCursor->GetPosition() : bV_Vec3(0.0f, 0.0f, 0.0f);
        // Eased every step from the fixed start to the cursor's current place, so the drag ends on
        // the cursor however the cursor moved.
        pDragged->SetDragPos(LerpEased(flight.fStartX, cursor.x, fProgress),
                             LerpEased(flight.fStartY, cursor.y, fProgress), 0.0f);
    }
    // Worked example: a start scale of 0.5 gives 0.75 half-way through.
    const float fScale = Lerp(flight.fStartScale, 1.0f, fProgress);
    flight.object.Get()->SetScale(fScale, fScale);
}

void bG_Transporter::MoveFromCursor(bG_TransporterItem& flight, const bV_Vec2& target, float fProgress)
{
    const float e = EaseInOut(fProgress);
    bV_Object* pObject = flight.object.Get();
    pObject->SetPosXY(LerpEased(flight.fStartX, target.x, e), Lerp(flight.fStartY, target.y, e));
    // Follows raw progress from 1 at the start to the payload's scale at the end.
    const float fScale = Lerp(1.0f, flight.fScale, fProgress);
    pObject->SetScale(fScale, fScale);
}
