// A scene object's part of every frame: the update pass with its property
// animations, the render state it hands down, drawing and picking.
//
// Whatever a pass calls (an object's own step, a script run from it) may delete
// objects, the walking one included. Child lists are walked over the live list, and
// a walk stops as soon as its own object is gone.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/math/bV_MathUtil.h"
#include "core/script/bV_ScriptHub.h"
#include "platform/render/bV_Render.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRef.h"
#include "scene/object/bV_ObjectWalk.h"
#include "scene/object/bV_WalkGuard.h"
#include "scene/object/bV_WalkRecord.h"

namespace
{
float Clamp01(float fValue)
{
    return std::clamp(fValue, 0.0f, 1.0f);
}

// The crop rectangle in screen space; the renderer clips to an axis-aligned rectangle.
bV_Rect CropRectOnScreen(const bV_Rect& crop, const bV_Mat4& mWorld)
{
    const float* m = mWorld.m;
    return bV_Rect(m[0] * crop.x + m[4] * crop.y + m[12], m[1] * crop.x + m[5] * crop.y + m[13],
                   std::sqrt(m[0] * m[0] + m[1] * m[1]) * crop.w, std::sqrt(m[4] * m[4] + m[5] * m[5]) * crop.h);
}
} // namespace

void bV_Object::Update(const bV_FrameInfo& frameInfo)
{
    SortChildren();
    if (!m_bActive)
        return;
    const bV_WalkGuard guard(this);
    Process(frameInfo);
    if (guard.IsAlive() && m_bUpdateChildren)
        ForEachLiveChild([&frameInfo](bV_Object* pChild) { pChild->Update(frameInfo); });
}

void bV_Object::Process(const bV_FrameInfo& frameInfo)
{
    ResetAnimationOffsets();
    if (m_vAnimations.empty())
        return;
    // By index: a custom property may reach an object type's own SetProperties.
    for (size_t i = 0; i < m_vAnimations.size(); ++i)
    {
        const bV_Tween::Values values = m_vAnimations[i].track->Evaluate(frameInfo.dt);
        if (!ApplyAnimation(m_vAnimations[i], values))
            return;
    }
    FinishAnimations();
}

// An additive animation that stopped or ended leaves its offsets in the cached
// local matrix; taking them out must rebuild it.
void bV_Object::ResetAnimationOffsets()
{
    if (!m_bAnimationOffsets)
        return;
    m_bAnimationOffsets = false;
    m_bLocalDirty = true;
    m_fOffsetX = m_fOffsetY = m_fOffsetZ = m_fOffsetAngle = 0.0f;
    m_fScaleMulX = m_fScaleMulY = 1.0f;
    m_animMul = Multipliers();
}

bool bV_Object::ApplyAnimation(const bV_ObjectAnimation& animation, const bV_Tween::Values& values)
{
    const bool bAdd = animation.additive;
    m_bAnimationOffsets = m_bAnimationOffsets || bAdd;
    // Absolute animations set the property; additive ones add to this frame's offset
    // or multiply this frame's multiplier.
    const auto move = [bAdd](float& fProperty, float& fOffset, float fValue) {
        bAdd ? void(fOffset += fValue) : void(fProperty = fValue);
    };
    const auto scale = [bAdd](float& fProperty, float& fMultiplier, float fValue) {
        bAdd ? void(fMultiplier *= fValue) : void(fProperty = fValue);
    };
    const auto tint = [bAdd](float& fProperty, float& fMultiplier, float fValue) {
        bAdd ? void(fMultiplier *= fValue) : void(fProperty = Clamp01(fValue));
    };
    switch (animation.param)
    {
    case kAnimParamPosX:
        move(m_fPosX, m_fOffsetX, values[0]);
        break;
    case kAnimParamPosY:
        move(m_fPosY, m_fOffsetY, values[0]);
        break;
    case kAnimParamPosXY:
        move(m_fPosX, m_fOffsetX, values[0]);
        move(m_fPosY, m_fOffsetY, values[1]);
        break;
    case kAnimParamScaleX:
        scale(m_fScaleX, m_fScaleMulX, values[0]);
        break;
    case kAnimParamScaleY:
        scale(m_fScaleY, m_fScaleMulY, values[0]);
        break;
    case kAnimParamScaleXY:
        scale(m_fScaleX, m_fScaleMulX, values[0]);
        scale(m_fScaleY, m_fScaleMulY, values[1]);
        break;
    case kAnimParamAngle:
        move(m_fAngle, m_fOffsetAngle, values[0]);
        break;
    case kAnimParamAlpha:
        tint(m_state.alpha, m_animMul.alpha, values[0]);
        return true;
    case kAnimParamColorR:
        tint(m_state.colorR, m_animMul.colorR, values[0]);
        return true;
    case kAnimParamColorG:
        tint(m_state.colorG, m_animMul.colorG, values[0]);
        return true;
    case kAnimParamColorB:
        tint(m_state.colorB, m_animMul.colorB, values[0]);
        return true;
    case kAnimParamColorRGB:
        tint(m_state.colorR, m_animMul.colorR, values[0]);
        tint(m_state.colorG, m_animMul.colorG, values[1]);
        tint(m_state.colorB, m_animMul.colorB, values[2]);
        return true;
    case kAnimParamCustom:
        return bAdd || SetCustomProperty(animation.customName, values[0]);
    default:
        return true;
    }
    m_bLocalDirty = true;
    return true;
}

bool bV_Object::SetCustomProperty(const std::string& sKey, float fValue)
{
    bV_DataTable table;
    table.SetFloat(sKey, fValue);
    // An object type's own property may run content that deletes this object (a
    // video's "frame" withdraws its subtitle).
    const bV_ObjectRef self(this);
    SetProperties(table);
    return self.Get() != nullptr;
}

void bV_Object::FinishAnimations()
{
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    for (size_t i = 0; i < m_vAnimations.size();)
    {
        bV_ObjectAnimation& animation = m_vAnimations[i];
        if (animation.track->IsCallbackDue())
        {
            animation.track->ClearCallbackDue();
            if (pHub)
                pHub->CallFunction(animation.finishCallback, m_sName, true);
        }
        if (!animation.track->IsDone())
        {
            ++i;
            continue;
        }
        m_vAnimations.erase(m_vAnimations.begin() + static_cast<ptrdiff_t>(i));
        m_bLocalDirty = true;
    }
}

bV_Mat4 bV_Object::LocalMatrix(int iKind)
{
    const float fScaleX = m_fScaleX * m_fScaleMulX;
    const float fScaleY = m_fScaleY * m_fScaleMulY;
    const bV_Vec2 vMove(m_fPosX + m_fOffsetX, m_fPosY + m_fOffsetY);
    bV_Mat4 mLocal;
    switch (iKind)
    {
    case 0:
        if (m_bLocalDirty)
        {
            m_mLocal.SetIdentity();
            m_mLocal.Scale(fScaleX, fScaleY);
            m_mLocal.Rotate(m_fAngle + m_fOffsetAngle);
            m_mLocal.TranslateBy(vMove);
            m_bLocalDirty = false;
        }
        return m_mLocal;
    case 1:
        mLocal.Scale(fScaleX, fScaleY);
        mLocal.TranslateBy(vMove);
        return mLocal;
    case 2:
        mLocal.TranslateBy(vMove);
        return mLocal;
    default:
        return mLocal;
    }
}

bV_RenderState& bV_Object::ComputeRenderState(bV_RenderState& out, const bV_RenderState& parentState, int iKind)
{
    const bV_RenderState& parent = parentState;
    out = m_state;
    const bV_Mat4 mLocal = LocalMatrix(iKind);
    out.alpha = m_animMul.alpha * m_state.alpha * parent.alpha;
    out.colorR = m_animMul.colorR * m_state.colorR * parent.colorR;
    out.colorG = m_animMul.colorG * m_state.colorG * parent.colorG;
    out.colorB = m_animMul.colorB * m_state.colorB * parent.colorB;
    if (m_iAttachType == 0)
    {
        out.worldMatrix = mLocal * parent.worldMatrix;
    }
    else if (m_iAttachType >= 1 && m_iAttachType <= 3)
    {
        // The parent's own transform in part (by the attach type), under the
        // grandparent's world matrix as last computed.
        bV_Mat4 mGrand;
        bV_Mat4 mParentPart;
        if (m_pParent)
        {
            if (m_pParent->m_pParent)
                mGrand = m_pParent->m_pParent->m_mWorldCache;
            bV_RenderState partial;
            mParentPart = m_pParent->ComputeRenderState(partial, bV_RenderState(), m_iAttachType).worldMatrix;
        }
        out.worldMatrix = mLocal * (mParentPart * mGrand);
    }
    else
    {
        out.worldMatrix = mLocal;
    }
    if (GetDraggedObject() == this && iKind != 3)
    {
        out.worldMatrix.m[12] = m_fDragX;
        out.worldMatrix.m[13] = m_fDragY;
    }
    m_mWorldCache = out.worldMatrix;
    out.blurRadius = m_fBlurRadius + parent.blurRadius;
    out.grayscale = (parent.grayscale != 0.0f || m_bGrayscale) ? 1.0f : 0.0f;
    return out;
}

// From the root down, each object under its parent's world matrix alone, in the order
// a climb by recursion would take (so the world caches that attach types read are the
// same), but without a stack frame per ancestor: objects may nest deeper than the
// stack allows. The usual depths fit the array; deeper chains spill into the vector.
bV_Mat4 bV_Object::GetWorldMatrix()
{
    std::array<bV_Object*, 32> aNear;
    std::vector<bV_Object*> vFar;
    size_t uDepth = 0;
    for (bV_Object* pObject = this; pObject; pObject = pObject->m_pParent, ++uDepth)
    {
        if (uDepth < aNear.size())
            aNear[uDepth] = pObject;
        else
            vFar.push_back(pObject);
    }
    bV_Mat4 mWorld;
    while (uDepth-- > 0)
    {
        bV_Object* pObject = uDepth < aNear.size() ? aNear[uDepth] : vFar[uDepth - aNear.size()];
        bV_RenderState parent;
        parent.worldMatrix = mWorld;
        bV_RenderState out;
        mWorld = pObject->ComputeRenderState(out, parent, 0).worldMatrix;
    }
    return mWorld;
}

void bV_Object::Draw(bV_Render* pRender, const bV_RenderState& parentState)
{
    if (!m_bVisible)
        return;
    bV_RenderState state;
    ComputeRenderState(state, parentState, 0);
    const bool bClipped = m_bCropRectInit && pRender->PushClipRect(CropRectOnScreen(m_cropRect, state.worldMatrix));
    const bV_WalkGuard guard(this);
    DrawSelf(pRender, state);
    if (guard.IsAlive() && m_bDrawChildren)
        DrawChildren(pRender, state);
    if (bClipped)
        pRender->PopClipRect();
}

void bV_Object::DrawChildren(bV_Render* pRender, const bV_RenderState& state)
{
    ForEachLiveChild([pRender, &state](bV_Object* pChild) { pChild->Draw(pRender, state); });
}

bV_Object* bV_Object::Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& parentState)
{
    if (!m_bInput)
        return pPicked;
    bV_RenderState state;
    ComputeRenderState(state, parentState, 0);
    bV_InputEvent local = event;
    if (m_bCropRectInit && !IsPointInQuad(m_cropRect, local.x, local.y, &state.worldMatrix))
        local.outside = true;
    const bV_WalkGuard guard(this);
    if (m_bPickChildren)
    {
        pPicked = PickChildren(local, pPicked, state);
        if (!guard.IsAlive())
            return pPicked;
    }
    const bool bHit = OnInput(local, pPicked, state);
    if (!guard.IsAlive())
        return pPicked;
    return !pPicked && bHit ? this : pPicked;
}

// Front to back over the live list; every child is asked, the first hit stays. A child
// added during the pick is not asked (it was not there when the pointer came); one
// removed is not asked either; none is asked twice. After a step that changed the
// list's layout (a re-sort), the walk looks at the new list from its front again.
bV_Object* bV_Object::PickChildren(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    if (m_children.Empty())
        return pPicked;
    const bV_WalkGuard guard(this);
    m_children.Settle();
    bV_WalkRecord asked;
    const uint32_t uThereBefore = bV_ChildList::AttachCount();
    uint64_t uLayout = m_children.Layout();
    for (size_t i = m_children.SlotCount(); i > m_children.First();)
    {
        bV_Object* pChild = m_children.Slot(--i);
        if (!pChild || AttachedAfter(pChild->m_place.uAttach, uThereBefore) ||
            (asked.IsIndexed() && asked.Has(pChild, pChild->m_place.uAttach)))
            continue;
        asked.Add(pChild, pChild->m_place.uAttach);
        pPicked = pChild->Pick(event, pPicked, state);
        if (!guard.IsAlive())
            return pPicked;
        if (m_children.Layout() == uLayout && m_children.Settled())
            continue;
        m_children.Settle();
        uLayout = m_children.Layout();
        asked.Index();
        i = m_children.SlotCount();
    }
    return pPicked;
}

bool bV_Object::OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    if (event.type == bV_InputEvent::KeyDown || event.type == bV_InputEvent::KeyUp || pPicked || event.outside)
        return false;
    if (!IsPointInside(event.x, event.y, state))
        return false;
    bV_Object* pDragged = GetDraggedObject();
    if (pDragged == this)
        return false;
    if (!pDragged && event.type == bV_InputEvent::PointerDown)
        QueueEvent(kEventMouseDown);
    else if (!pDragged && event.type == bV_InputEvent::PointerUp)
        QueueEvent(kEventMouseUp);
    return true;
}

void bV_Object::Animate(int iParam, bool bLoop, bool bAdditive, const bV_DataScriptFunction& callback,
                        const float* pKeys, int iCount)
{
    const int iStride = AnimParamStride(iParam);
    StopAnimate(iParam, std::string());
    bV_ObjectAnimation animation;
    animation.param = iParam;
    animation.finishCallback = callback;
    animation.additive = bAdditive;
    animation.track = std::make_unique<bV_Tween>(bLoop, pKeys, iCount / iStride, iStride - 2);
    m_vAnimations.push_back(std::move(animation));
}

void bV_Object::AnimateCustom(const std::string& sName, bool bLoop, const bV_DataScriptFunction& callback,
                              const float* pKeys, int iCount)
{
    const int iStride = AnimParamStride(kAnimParamCustom);
    StopAnimate(kAnimParamCustom, sName);
    bV_ObjectAnimation animation;
    animation.param = kAnimParamCustom;
    animation.customName = sName;
    animation.finishCallback = callback;
    animation.track = std::make_unique<bV_Tween>(bLoop, pKeys, iCount / iStride, iStride - 2);
    m_vAnimations.push_back(std::move(animation));
}

void bV_Object::StopAnimate(int iParam, const std::string& sCustomName)
{
    const auto it = std::find_if(m_vAnimations.begin(), m_vAnimations.end(), [&](const bV_ObjectAnimation& a) {
        return a.param == iParam && (iParam != kAnimParamCustom || a.customName == sCustomName);
    });
    if (it == m_vAnimations.end())
        return;
    const bool bAdditive = it->additive;
    m_vAnimations.erase(it);
    // Its offsets go at once, so that the object is drawn and picked where it is
    // even before (or without) its next update.
    if (bAdditive)
        ResetAnimationOffsets();
}
