#include "objects/bG_ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "core/math/bV_MathUtil.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/engine/Brimvault.h"
#include "scene/manager/bV_SceneManager.h"

namespace
{
// Design units of the layout along each axis.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
// A drag that ends this far (in cells) past a cell boundary moves on by a cell.
constexpr float kSnapShare = 0.1f;
// Below this the offset has settled on its cell.
constexpr float kRestOffset = 0.01f;
// Far more cells than any row holds; keeps a wild offset's cell count an int.
constexpr float kMostCells = 1048576.0f;
// A scroll position is held this far from 0 either way, so that a drag's whole cells
// can always be added to it (one from a save or from math.huge may be any int).
constexpr int kFarthestPos = static_cast<int>(kMostCells);

// How many design units one pixel of the screen is along the axis.
float DesignUnitsPerPixel(bool bHorizontal)
{
    Brimvault* pEngine = Brimvault::GetEngine();
    if (!pEngine)
        return 1.0f;
    const int iPixels = bHorizontal ? pEngine->GetWidth() : pEngine->GetHeight();
    if (iPixels <= 0)
        return 1.0f;
    return (bHorizontal ? kDesignWidth : kDesignHeight) / static_cast<float>(iPixels);
}
} // namespace

bG_ScrollContainer::bG_ScrollContainer()
{
    Reset();
}

void bG_ScrollContainer::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    table.GetFunction("begindragtrig", m_beginDragTrig);
    table.GetFunction("enddragtrig", m_endDragTrig);
    table.GetFloat("cellsize", m_fCellSize);
    table.GetBool("horizontal", m_bHorizontal);
    table.GetBool("dragenabled", m_bDragEnabled);
    if (table.GetInt("scrollpos", m_iScrollPos))
    {
        m_iScrollPos = std::clamp(m_iScrollPos, -kFarthestPos, kFarthestPos);
        ForgetDrag();
    }
}

void bG_ScrollContainer::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetFloat("cellsize", m_fCellSize);
    table.SetBool("horizontal", m_bHorizontal);
    table.SetClone("begindragtrig", &m_beginDragTrig);
    table.SetClone("enddragtrig", &m_endDragTrig);
    table.SetBool("dragenabled", m_bDragEnabled);
    if (bFull)
        table.SetInt("scrollpos", m_iScrollPos);
}

void bG_ScrollContainer::Reset()
{
    bV_Object::Reset();
    m_bHorizontal = true;
    m_fCellSize = 64.0f;
    m_iScrollPos = 0;
    m_fOffset = 0.0f;
    m_bDragging = false;
    m_bPressed = false;
    m_fPending = 0.0f;
    m_bFirstLayout = true;
    m_bDragEnabled = true;
}

void bG_ScrollContainer::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    Layout();
}

void bG_ScrollContainer::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_bFirstLayout)
        Layout();
    bV_Object::DrawSelf(pRender, state);
}

int bG_ScrollContainer::MaxPos() const
{
    if (!(m_fCellSize > 0.0f))
        return 0;
    // A viewport whose size a script made no number shows no whole cell.
    const float fShown = ViewSize() / m_fCellSize;
    const int iShown = fShown > 0.0f ? static_cast<int>(std::min(fShown, kMostCells)) : 0;
    return std::max(static_cast<int>(m_children.Size()) - iShown, 0);
}

void bG_ScrollContainer::Layout()
{
    if (!m_bDragEnabled)
        return;
    const std::span<bV_Object* const> children = Children();
    const int iCount = static_cast<int>(children.size());
    const float fSize = ViewSize();
    const float fStart = ViewStart();
    m_fOffset += m_fPending;
    m_fPending = 0.0f;

    // Content that fits is centred; longer content starts at the scroll position.
    const float fTotal = static_cast<float>(iCount) * m_fCellSize;
    const float fBase = fSize < fTotal
                            ? fStart - static_cast<float>(m_iScrollPos) * m_fCellSize + m_fOffset + m_fCellSize / 2.0f
                            : (fSize - fTotal) / 2.0f + fStart + m_fCellSize / 2.0f + m_fOffset;
    for (int i = 0; i < iCount; ++i)
    {
        bV_Object* pChild = children[static_cast<size_t>(i)];
        const float fTarget = static_cast<float>(i) * m_fCellSize + fBase;
        const float fNow = m_bHorizontal ? pChild->GetPosX() : pChild->GetPosY();
        const float fPos = m_bFirstLayout ? fTarget : fNow + (fTarget - fNow) / 2.0f;
        m_bHorizontal ? pChild->SetPosX(fPos) : pChild->SetPosY(fPos);
    }
    m_bFirstLayout = false;

    // A drag that has gone a whole cell moves the scroll position, except past either end.
    if ((m_bDragging || m_bPressed) && std::fabs(m_fOffset) >= m_fCellSize)
    {
        const bool bPastEnd = (m_iScrollPos == MaxPos() && m_fOffset < 0.0f) || (m_iScrollPos == 0 && m_fOffset > 0.0f);
        if (!bPastEnd)
        {
            Snap();
            m_fOffset = 0.0f;
        }
    }
    if (!m_bDragging)
        m_fOffset = std::fabs(m_fOffset) > kRestOffset ? m_fOffset / 2.0f : 0.0f;
}

// The offset keeps the children where they are; it then eases to 0, sliding them
// into their new cells.
void bG_ScrollContainer::Snap()
{
    if (!(m_fCellSize > 0.0f))
        return;
    const float fCells = std::clamp(RoundHalfAway(std::fabs(m_fOffset / m_fCellSize)), 1.0f, kMostCells);
    const int iCells = static_cast<int>(fCells);
    if (m_fOffset < 0.0f)
    {
        m_iScrollPos += iCells;
        const int iMaxPos = MaxPos();
        if (iMaxPos < m_iScrollPos)
            m_iScrollPos = iMaxPos;
        else
            m_fOffset += fCells * m_fCellSize;
        return;
    }
    m_iScrollPos -= iCells;
    if (m_iScrollPos >= 0)
        m_fOffset -= fCells * m_fCellSize;
    else
        m_iScrollPos = 0;
}

bool bG_ScrollContainer::OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    const bool bHit = bV_Object::OnInput(event, pPicked, state);
    if (!IsInside(event, bHit, pPicked))
    {
        if (m_bDragging || m_bPressed)
            EndDrag();
        m_bDragging = m_bPressed = false;
        SetPickChildren(true);
        return false;
    }
    const float fPos = (m_bHorizontal ? event.x : event.y) * DesignUnitsPerPixel(m_bHorizontal);
    switch (event.type)
    {
    case bV_InputEvent::PointerDown:
        m_fLastPos = fPos;
        m_bPressed = true;
        break;
    case bV_InputEvent::PointerUp:
        if (m_bDragging || m_bPressed)
            EndDrag();
        m_bDragging = m_bPressed = false;
        SetPickChildren(true);
        break;
    case bV_InputEvent::PointerMove:
        OnPointerMove(fPos);
        break;
    case bV_InputEvent::Wheel:
        OnWheel(event.value);
        break;
    default:
        break;
    }
    return false;
}

bool bG_ScrollContainer::IsInside(const bV_InputEvent& event, bool bHit, bV_Object* pPicked)
{
    if (event.outside)
        return false;
    return bHit || IsAncestorOf(pPicked);
}

void bG_ScrollContainer::OnPointerMove(float fPos)
{
    if (m_bPressed && std::fabs(m_fLastPos - fPos) > kDragThreshold)
    {
        m_bPressed = false;
        m_bDragging = true;
        SetPickChildren(false);
        if (bV_SceneManager* pScene = bV_SceneManager::Get())
            pScene->FlushWaitForMouseUp();
        Queue(m_beginDragTrig);
    }
    if (!m_bDragging)
        return;
    m_fPending += fPos - m_fLastPos;
    m_fLastPos = fPos;
}

// A notch toward the user (a value below 1) shows the next cell, one away the one before.
void bG_ScrollContainer::OnWheel(int iValue)
{
    Queue(m_beginDragTrig);
    if (iValue < 1 && m_iScrollPos < MaxPos())
        ++m_iScrollPos;
    else if (iValue > 0 && m_iScrollPos > 0)
        --m_iScrollPos;
    Queue(m_endDragTrig);
}

void bG_ScrollContainer::EndDrag()
{
    if (std::fabs(m_fOffset) > kSnapShare * m_fCellSize)
        Snap();
    Queue(m_endDragTrig);
}

void bG_ScrollContainer::ForgetDrag()
{
    m_fOffset = 0.0f;
    m_fPending = 0.0f;
    m_bDragging = false;
    m_bPressed = false;
    SetPickChildren(true);
}

void bG_ScrollContainer::Queue(const bV_DataScriptFunction& trigger) const
{
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(trigger, m_sName, true);
}
