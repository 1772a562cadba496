#pragma once

#include <string>

#include "core/values/bV_Data.h"
#include "scene/object/bV_Object.h"

// The game's object type "scrollcontainer": lays its children out in a row
// ("horizontal") or a column of equal cells ("cellsize") inside its crop rectangle,
// the viewport, and scrolls them by whole cells: with the wheel, and by dragging the
// pointer, after which they snap to a cell. Content narrower than the viewport is
// centred. "scrollpos" is the first cell shown (held within 2^20 cells either way of the
// first); "begindragtrig" and "enddragtrig" are queued when a drag or a wheel step
// begins and ends.
//
// A press inside becomes a drag once the pointer has moved more than 5 design units
// (of the 1024 x 768 layout); while dragging, the children take no pointer input.
// Pointer events count as inside over the container's own input rectangle or over
// any of its descendants, so a container that is dragged over gaps between its cells
// needs an input rectangle of its own (usually its crop rectangle).
class bG_ScrollContainer : public bV_Object
{
public:
    static constexpr float kDragThreshold = 5.0f;

    bG_ScrollContainer();

    void SetProperties(const bV_DataTable& table) override;
    // scrollpos only with bFull.
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "scrollcontainer"; }
    void Reset() override;
    // Property animations, then the layout step.
    void Process(const bV_FrameInfo& frameInfo) override;
    // Never takes the event for itself; drives the press, drag and wheel.
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;
    // The first drawing places the children at once.
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;

    int GetScrollPos() const { return m_iScrollPos; }
    float GetOffset() const { return m_fOffset; }
    bool IsDragging() const { return m_bDragging; }
    bool IsPressed() const { return m_bPressed; }

private:
    // Moves the children toward their cells and lets a drag step over whole cells.
    void Layout();
    // The last scroll position that still fills the viewport; never below 0.
    int MaxPos() const;
    // The viewport along the axis: its start and its size.
    float ViewStart() const { return m_bHorizontal ? m_cropRect.x : m_cropRect.y; }
    float ViewSize() const { return m_bHorizontal ? m_cropRect.w : m_cropRect.h; }
    // Turns the drag offset into whole cells of scroll position.
    void Snap();
    // A press or drag ends: snapped when it moved far enough, enddragtrig queued.
    void EndDrag();
    void ForgetDrag();
    void OnPointerMove(float fPos);
    void OnWheel(int iValue);
    bool IsInside(const bV_InputEvent& event, bool bHit, bV_Object* pPicked);
    void Queue(const bV_DataScriptFunction& trigger) const;

    bool m_bHorizontal = true;
    float m_fCellSize = 64.0f;
    int m_iScrollPos = 0;
    float m_fOffset = 0.0f;
    bV_DataScriptFunction m_beginDragTrig;
    bV_DataScriptFunction m_endDragTrig;
    float m_fLastPos = 0.0f;
    bool m_bPressed = false;
    bool m_bDragging = false;
    float m_fPending = 0.0f;
    bool m_bFirstLayout = true;
    bool m_bDragEnabled = true;
};
