/*
 * Pans and zooms one content child: pointer drags move it, the wheel scales it, and a released
 * drag glides on and slows down. Pointers are followed in two slots, the second only when zooming
 * is allowed; OnInput dispatches to the pointer and wheel handlers, which update m_vPos, m_fScale
 * and the velocity, and Clamp keeps the content covering the window. Process runs each frame,
 * either gliding or re-reading the content's own position, and Apply copies position and scale
 * onto the content. The view registers as an engine input listener when built and unregisters when
 * destroyed.
 */
#include "zoom/bG_ZoomView.h"

#include <cmath>

#include "core/log/bV_Log.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/engine/Brimvault.h"

namespace
{
// The layout the window's scale is measured against.
constexpr float kLayoutWidth = 1024.0f;
constexpr float kLayoutHeight = 768.0f;
// Pointers farther than this from both slots fall to slot 0.
constexpr float kFarAway = 100000.0f;

// Without an engine the layout size is used, so Clamp's scale factors become 1.
bV_Vec2 EngineSize()
{
    Brimvault* pEngine = Brimvault::GetEngine();
    if (!pEngine)
        return bV_Vec2(kLayoutWidth, kLayoutHeight);
    return bV_Vec2(static_cast<float>(pEngine->GetWidth()), static_cast<float>(pEngine->GetHeight()));
}

float Dot(const bV_Vec2& a, const bV_Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace

// Reset also reads the bounds from the engine size.
bG_ZoomView::bG_ZoomView()
{
    bG_ZoomView::Reset();
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->AddInputListener(this);
}

bG_ZoomView::bG_ZoomView(const std::string& sName) : bG_ZoomView()
{
    SetName(sName);
}

bG_ZoomView::~bG_ZoomView()
{
    StopTracking();
    bV_Object::UnloadGraphic();
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->RemoveInputListener(this);
}

// The default zoom range is 1 to 2.
void bG_ZoomView::Reset()
{
    bV_Object::Reset();
    m_pContent = nullptr;
    m_bDragging = false;
    m_aTracked = {false, false};
    m_bCanDrag = true;
    m_bCanZoom = true;
    m_fScale = 1.0f;
    m_fMinScale = 1.0f;
    m_fMaxScale = 2.0f;
    ReadBounds();
}

// E.g. a 1024x768 engine gives left 0, right 1024, top -768 and bottom 0.
void bG_ZoomView::ReadBounds()
{
    const bV_Vec2 size = EngineSize();
    m_fLeft = 0.0f;
    m_fTop = -size.y;
    m_fRight = size.x;
    m_fBottom = 0.0f;
}

// Position and scale are reset before reading, so a table without "scale" leaves the scale at 1; a
// given scale is checked against the min and max read in this same call.
void bG_ZoomView::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    table.GetBool("candrag", m_bCanDrag);
    table.GetBool("canzoom", m_bCanZoom);
    m_vPos = bV_Vec2(0.0f, 0.0f);
    m_fScale = 1.0f;
    table.GetFloat("max_scale", m_fMaxScale);
    table.GetFloat("min_scale", m_fMinScale);
    if (table.GetFloat("scale", m_fScale))
    {
        if (m_fScale < m_fMinScale)
        {
            m_fScale = m_fMinScale;
            Log("ScrollView error! scale < min_scale");
        }
        if (m_fScale > m_fMaxScale)
        {
            m_fScale = m_fMaxScale;
            Log("ScrollView error! scale > max_scale");
        }
        // Only an existing content takes the new scale at once, and any drag in progress is
        // dropped.
        if (m_pContent)
        {
            m_pContent->SetScale(m_fScale, m_fScale);
            m_bDragging = false;
            StopTracking();
        }
    }
    table.GetFunction("begindragtrig", m_beginDragTrig);
    table.GetFunction("enddragtrig", m_endDragTrig);
    table.GetFunction("dragtrig", m_dragTrig);
}

void bG_ZoomView::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetBool("candrag", m_bCanDrag);
    table.SetBool("canzoom", m_bCanZoom);
    table.SetFloat("scale", m_fScale);
    table.SetFloat("min_scale", m_fMinScale);
    table.SetFloat("max_scale", m_fMaxScale);
    table.SetClone("begindragtrig", &m_beginDragTrig);
    table.SetClone("enddragtrig", &m_endDragTrig);
    table.SetClone("dragtrig", &m_dragTrig);
}

// The latest child that ends up parented here becomes the content; earlier children stay children
// but are no longer moved.
void bG_ZoomView::AddChild(bV_Object* pChild)
{
    bV_Object::AddChild(pChild);
    if (pChild && pChild->GetParent() == this)
        m_pContent = pChild;
}

bV_Object* bG_ZoomView::RemoveChild(bV_Object* pChild, bool bRecursive)
{
    bV_Object* pRemoved = bV_Object::RemoveChild(pChild, bRecursive);
    if (pRemoved && pRemoved == m_pContent)
    {
        m_pContent = nullptr;
        // Zeroed so Process stops gliding.
        m_vVelocity = bV_Vec2(0.0f, 0.0f);
    }
    return pRemoved;
}

void bG_ZoomView::UnloadGraphic()
{
    StopTracking();
    bV_Object::UnloadGraphic();
}

void bG_ZoomView::StopTracking()
{
    // Only the flags are cleared; the slots' last points stay for NearestSlot.
    m_aTracked = {false, false};
}

void bG_ZoomView::QueueTrigger(const bV_DataScriptFunction& trigger) const
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    // Skipped for an empty trigger or when no hub exists; the view's name is passed with the call.
    if (pHub && !trigger.IsEmpty())
        pHub->CallFunction(trigger, GetName(), true);
}

bool bG_ZoomView::OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    // Handled only when nothing was picked or the pick is this view or inside it; the base handler
    // runs in every case except a wheel with zooming off, which answers false.
    if (!pPicked || pPicked == this || IsAncestorOf(pPicked))
    {
        switch (event.type)
        {
        case bV_InputEvent::PointerDown:
            OnPointerDown(event);
            break;
        case bV_InputEvent::PointerMove:
            OnPointerMove(event);
            break;
        case bV_InputEvent::PointerUp:
        case bV_InputEvent::PointerLeft:
            OnPointerUp(event);
            break;
        case bV_InputEvent::Wheel:
            if (!m_bCanZoom)
                return false;
            OnWheel(event.value > 0);
            break;
        default:
            break;
        }
    }
    return bV_Object::OnInput(event, pPicked, state);
}

void bG_ZoomView::OnPointerDown(const bV_InputEvent& event)
{
    m_bDragging = false;
    // While an object is being dragged, no slot is taken.
    if (GetDraggedObject())
        return;
    // The first free slot takes the pointer; once both slots are busy, or the single one when
    // zooming is off, further pointers are ignored.
    const int iSlots = m_bCanZoom ? 2 : 1;
    for (int i = 0; i < iSlots; ++i)
    {
        if (m_aTracked[i])
            continue;
        m_aTracked[i] = true;
        m_aPoints[i] = bV_Vec2(event.x, event.y);
        BeginTrack(event.x, event.y);
        return;
    }
}

void bG_ZoomView::BeginTrack(float fX, float fY)
{
    m_vStart = bV_Vec2(fX, fY);
    if (!m_pContent)
        return;
    // Starts from where the content actually is, so a drag picks up any change made to it
    // meanwhile.
    m_vPos = bV_Vec2(m_pContent->GetPosX(), m_pContent->GetPosY());
    m_fScale = m_pContent->GetScaleX();
}

int bG_ZoomView::NearestSlot(float fX, float fY) const
{
    const bV_Vec2 point(fX, fY);
    int iNearest = 0;
    float fNearest = kFarAway;
    // Both slots are compared whether tracked or not; a tie goes to slot 0, since only a strictly
    // nearer slot wins.
    for (int i = 0; i < 2; ++i)
    {
        const float fDistance = (point - m_aPoints[i]).Length();
        if (fDistance < fNearest)
        {
            fNearest = fDistance;
            iNearest = i;
        }
    }
    return iNearest;
}

void bG_ZoomView::OnPointerMove(const bV_InputEvent& event)
{
    if (!m_bCanDrag)
        return;
    const bV_Vec2 point(event.x, event.y);
    // A drag begins only once a tracked pointer has moved more than kDragThreshold from where it
    // went down.
    if (!m_bDragging && (point - m_vStart).Length() > kDragThreshold && IsTracking())
    {
        m_bDragging = true;
        QueueTrigger(m_beginDragTrig);
    }
    if (!m_bDragging)
        return;
    const int iSlot = NearestSlot(event.x, event.y);
    const bV_Vec2 old = m_vPos;
    // Moved by the step of the nearest slot's pointer since its last point; while an object is
    // dragged the position stays, and the step recorded is zero.
    if (!GetDraggedObject())
    {
        m_vPos = m_vPos + (point - m_aPoints[iSlot]);
        Clamp(m_vPos);
    }
    m_aPoints[iSlot] = point;
    // The last five steps, measured after Clamp and oldest first, are averaged with weights 1, 2,
    // 3, 2, 1 over 9: five steps of (9,0) give (9,0), while a single last step of (9,0) gives
    // (1,0).
    for (size_t i = 0; i + 1 < m_aSteps.size(); ++i)
        m_aSteps[i] = m_aSteps[i + 1];
    m_aSteps.back() = m_vPos - old;
    m_vVelocity = (m_aSteps[0] + m_aSteps[1] * 2.0f + m_aSteps[2] * 3.0f + m_aSteps[3] * 2.0f + m_aSteps[4]) / 9.0f;
}

void bG_ZoomView::OnPointerUp(const bV_InputEvent& event)
{
    // Frees the nearest slot, or the other one when the nearest is already free; the end trigger
    // is queued on every release, whether a drag began or not.
    const int iSlot = NearestSlot(event.x, event.y);
    if (m_aTracked[iSlot])
        m_aTracked[iSlot] = false;
    else
        m_aTracked[1 - iSlot] = false;
    m_bDragging = false;
    QueueTrigger(m_endDragTrig);
}

void bG_ZoomView::OnWheel(bool bUp)
{
    if (!m_pContent)
        return;
    const float fOldScale = m_fScale;
    const bV_Vec2 oldPos = m_vPos;
    // A wheel up (positive value) zooms out by kWheelStep, starting from the content's own scale.
    m_fScale = m_pContent->GetScaleX() + (bUp ? -kWheelStep : kWheelStep);
    // The new scale is kept only if Clamp can fit it and it lies in range; otherwise scale and
    // position are restored, e.g. a wheel up at scale 1 with minimum 1 is undone.
    if (Clamp(m_vPos) && m_fScale >= m_fMinScale && m_fScale <= m_fMaxScale)
        m_pContent->SetScale(m_fScale, m_fScale);
    else
    {
        m_fScale = fOldScale;
        m_vPos = oldPos;
    }
    Apply();
}

bool bG_ZoomView::Clamp(bV_Vec2& rPos)
{
    const bV_Vec2 size = EngineSize();
    const float fW = size.x;
    const float fH = size.y;
    const float fSx = fW / kLayoutWidth;
    const float fSy = fH / kLayoutHeight;
    const float s = m_fScale;
    // Each axis pins one edge, then the other, then checks the first again; failing means the
    // content is smaller than the window. With a 1024-wide window, bounds 0..1024 and scale 0.9, x
    // is pinned to 0, then to 102.4 so the right edge reaches 1024, and the left edge at 102.4
    // makes it answer false with rPos already moved.
    if (rPos.x * fSx + m_fLeft * s > 0.0f)
        rPos.x = -m_fLeft * s / fSx;
    if (rPos.x * fSx + (m_fRight - m_fLeft) * s < fW)
        rPos.x = (fW - (m_fRight - m_fLeft) * s) / fSx;
    if (rPos.x * fSx + m_fLeft * s > 0.0f)
        return false;
    if (rPos.y * fSy - m_fTop * s < fH)
        rPos.y = (fH + m_fTop * s) / fSy;
    if (rPos.y * fSy + m_fBottom * s > 0.0f)
        rPos.y = -m_fBottom * s / fSy;
    if (rPos.y * fSy - m_fTop * s < fH)
        return false;
    // Queued on each successful clamp, whether it comes from a drag, a glide or the wheel.
    QueueTrigger(m_dragTrig);
    return true;
}

void bG_ZoomView::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    const float fSpeed = m_vVelocity.Length();
    // At rest the view takes the content's position and scale, so changes made to the content
    // elsewhere are kept.
    if (m_pContent && fSpeed == 0.0f)
    {
        m_vPos = bV_Vec2(m_pContent->GetPosX(), m_pContent->GetPosY());
        m_fScale = m_pContent->GetScaleX();
    }
    // Gliding moves by the whole velocity each frame, not scaled by dt.
    if (!IsTracking() && fSpeed > 0.0f)
    {
        m_vPos = m_vPos + m_vVelocity;
        Clamp(m_vPos);
        // The glide slows by speed^2 / 100 + 25 a second, and stops rather than turn back.
        const bV_Vec2 slowed = m_vVelocity - m_vVelocity * ((fSpeed / 100.0f + 25.0f / fSpeed) * frameInfo.dt);
        // E.g. speed 10 with dt 0.1 gives a factor of (0.1 + 2.5) * 0.1 = 0.26, keeping 0.74 of
        // the velocity; speed 1 gives 2.501, which would reverse it, so it becomes zero.
        m_vVelocity = Dot(slowed, m_vVelocity) < 0.0f ? bV_Vec2(0.0f, 0.0f) : slowed;
    }
    // Applied every frame, moving or not.
    Apply();
}

void bG_ZoomView::Apply()
{
    if (!m_pContent)
        return;
    m_pContent->SetPosXY(m_vPos.x, m_vPos.y);
    m_pContent->SetScale(m_fScale, m_fScale);
}
