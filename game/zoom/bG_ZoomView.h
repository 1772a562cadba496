#pragma once

#include <array>
#include <string>

#include "core/math/bV_Vec2.h"
#include "platform/engine/bV_InputListener.h"
#include "scene/object/bV_Object.h"

// The object type "zoomview": a container whose content (the child added last) the
// player pans by dragging, with a glide after release, and zooms with the mouse
// wheel, the content always covering the whole window. Scripts hear when a drag
// begins ("begindragtrig"), whenever the view moves ("dragtrig") and on every
// release ("enddragtrig"). Every level keeps its content in one.
//
// Pointer positions and drag steps are window pixels, added to the content's
// position unchanged. The view also listens to the engine's input so that it lets
// go of its pointers when the window loses the focus.
class bG_ZoomView : public bV_Object, public bV_InputListener
{
public:
    // A press becomes a drag once the pointer is strictly farther than this from it.
    static constexpr float kDragThreshold = 15.0f;
    static constexpr float kWheelStep = 0.02f;

    bG_ZoomView();
    explicit bG_ZoomView(const std::string& sName);
    ~bG_ZoomView() override;

    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    // The child added last becomes the content.
    void AddChild(bV_Object* pChild) override;
    // The content removed (or deleted, which removes it) leaves the view without one.
    bV_Object* RemoveChild(bV_Object* pChild, bool bRecursive) override;
    std::string GetTypeName() const override { return "zoomview"; }
    void Reset() override;
    void UnloadGraphic() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state) override;

    virtual void OnPointerDown(const bV_InputEvent& event);
    virtual void OnPointerUp(const bV_InputEvent& event);
    virtual void OnPointerMove(const bV_InputEvent& event);
    virtual void OnWheel(bool bUp);

    void OnDeactivate() override { StopTracking(); }

    bV_Object* GetContent() const { return m_pContent; }
    bool IsDragging() const { return m_bDragging; }
    bool IsTracking() const { return m_aTracked[0] || m_aTracked[1]; }
    bV_Vec2 GetVelocity() const { return m_vVelocity; }
    float GetZoom() const { return m_fScale; }

private:
    // Moves rPos so that the content, at the current scale, covers the window; false
    // when it cannot (content narrower or lower than the window). Success tells the
    // scripts that the view moved.
    bool Clamp(bV_Vec2& rPos);
    // The content takes the view's position and scale.
    void Apply();
    void BeginTrack(float fX, float fY);
    void StopTracking();
    int NearestSlot(float fX, float fY) const;
    void QueueTrigger(const bV_DataScriptFunction& trigger) const;
    void ReadBounds();

    bool m_bCanDrag = true;
    bool m_bCanZoom = true;
    bool m_bDragging = false;
    bV_Vec2 m_vPos;
    float m_fScale = 1.0f;
    float m_fMinScale = 1.0f;
    float m_fMaxScale = 2.0f;
    // Left, top, right, bottom of the content in unscaled units.
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
    std::array<bV_Vec2, 2> m_aPoints;
    bV_Vec2 m_vStart;
    bV_Vec2 m_vVelocity;
    // The last drag steps, oldest first.
    std::array<bV_Vec2, 5> m_aSteps;
    std::array<bool, 2> m_aTracked{};
    bV_Object* m_pContent = nullptr;
    bV_DataScriptFunction m_beginDragTrig;
    bV_DataScriptFunction m_endDragTrig;
    bV_DataScriptFunction m_dragTrig;
};
