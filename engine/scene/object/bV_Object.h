#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/math/bV_FrameInfo.h"
#include "core/math/bV_Mat4.h"
#include "core/math/bV_Rect.h"
#include "core/math/bV_RenderState.h"
#include "core/values/bV_Data.h"
#include "platform/render/bV_Drawable.h"
#include "platform/window/bV_InputEvent.h"
#include "scene/object/bV_ChildList.h"
#include "scene/object/bV_ObjectEvent.h"
#include "scene/tween/bV_ObjectAnimation.h"

class bV_Render;
class bV_Texture;

// The node of the scene graph. It has a name (its key in the object registry), an
// ordered list of owned children kept in ascending pos_z, a transform, a render state
// that it hands down to its children, pointer-input behaviour, nine script event
// handlers, property animations and a free script table (user_data). Scripts and
// module files reach it through its properties.
//
// Object types derive from it, override the virtual operations and add their own
// property keys after these; a type that overrides SetProperties, GetProperties,
// Process or LogInfo runs this version first.
class bV_Object : public bV_Drawable
{
public:
    bV_Object();
    explicit bV_Object(const std::string& sName);
    // Leaves hover and drag, stops the animations, clears its registry entry, deletes
    // the children and leaves its parent.
    ~bV_Object() override;

    bV_Object(const bV_Object&) = delete;
    bV_Object& operator=(const bV_Object&) = delete;

    virtual std::string GetRes() const;
    // Reloads the resource (and the graphics, when they were loaded) for a new path.
    virtual void SetRes(const std::string& sPath);
    virtual std::shared_ptr<bV_Texture> GetTexture();
    virtual void SetProperties(const bV_DataTable& table);
    // With bFull, also user_data and the drawn size.
    virtual void GetProperties(bV_DataTable& table, bool bFull);

    // Sorts the children by pos_z; an active object then runs Process and its children.
    void Update(const bV_FrameInfo& frameInfo) override;
    // The front-most object under the pointer that takes input, or pPicked when an
    // object in front of this subtree already took the event.
    virtual bV_Object* Pick(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& parentState);
    // A visible object draws itself, then its children, inside its crop rectangle.
    void Draw(bV_Render* pRender, const bV_RenderState& parentState) override;

    // Takes the child over from wherever it was; an ancestor, this object or null is refused.
    virtual void AddChild(bV_Object* pChild);
    virtual bV_Object* RemoveChildAt(int iIndex);
    // Removes a direct child, or with bRecursive a descendant; null when not found.
    virtual bV_Object* RemoveChild(bV_Object* pChild, bool bRecursive);
    virtual bV_Object* RemoveChildByName(const std::string& sName, bool bRecursive);
    virtual void DeleteChildren();
    virtual void Detach();
    virtual bV_Object* GetChild(int iIndex);
    virtual bV_Object* FindChild(const std::string& sName, bool bRecursive);
    virtual bV_Object* GetParent();
    virtual int CountChildren(bool bRecursive);
    virtual std::string GetName() const;
    // Moves the object's registry entry to the new name.
    virtual void SetName(const std::string& sName);
    // The factory type name.
    virtual std::string GetTypeName() const;
    virtual bV_Rect GetDrawRect();
    virtual bool IsPointInside(float fX, float fY, const bV_RenderState& state);
    // Rebuilds what a device reset lost.
    virtual void RefreshGraphics(bool bRecursive);
    // The defaults of a new object; name, position, resource, own render state,
    // handlers, animations and the rectangles' values stay.
    virtual void Reset();
    virtual void LoadRes();
    virtual void UnloadRes();
    virtual void LoadGraphic();
    virtual void UnloadGraphic();
    // The object's own per-frame work: here, its property animations.
    virtual void Process(const bV_FrameInfo& frameInfo);
    // The object's own hit test; a hit queues its press or release handler.
    virtual bool OnInput(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state);
    virtual bV_Object* PickChildren(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state);
    virtual void DrawSelf(bV_Render* pRender, const bV_RenderState& state);
    virtual void DrawChildren(bV_Render* pRender, const bV_RenderState& state);
    virtual void LogInfo(bool bSkip, const std::string& sIndent);
    // A direct child's anim tag changed; a type that binds its children by tag binds
    // them anew. Nothing for the base.
    virtual void OnChildAnimTagChanged(bV_Object* pChild);

    // Position, angle and scale; the setters mark the local matrix for rebuilding.
    void SetPos(float fX, float fY, float fZ);
    void SetPosX(float fX);
    void SetPosY(float fY);
    void SetPosZ(float fZ);
    void SetPosXY(float fX, float fY);
    bV_Vec3 GetPos() const { return bV_Vec3(m_fPosX, m_fPosY, m_fPosZ); }
    float GetPosX() const { return m_fPosX; }
    float GetPosY() const { return m_fPosY; }
    float GetPosZ() const { return m_fPosZ; }
    void SetAngle(float fAngle);
    float GetAngle() const { return m_fAngle; }
    void SetScale(float fX, float fY);
    void SetScaleX(float fX);
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }

    void SetActive(bool bOn) { m_bActive = bOn; }
    bool IsActive() const { return m_bActive; }
    void SetVisible(bool bOn) { m_bVisible = bOn; }
    bool IsVisible() const { return m_bVisible; }
    void SetInput(bool bOn) { m_bInput = bOn; }
    bool IsInput() const { return m_bInput; }
    void SetPickChildren(bool bOn) { m_bPickChildren = bOn; }
    bool IsDrag() const { return m_bDrag; }
    bool IsRealDrag() const { return m_bRealDrag; }

    void SetInputRect(const bV_Rect& rect) { m_inputRect = rect; }
    bV_Rect GetInputRect() const { return m_inputRect; }
    bool IsInputRectEnabled() const { return m_bInputRectInit; }
    void SetCropRect(const bV_Rect& rect) { m_cropRect = rect; }
    bV_Rect GetCropRect() const { return m_cropRect; }
    void SetCropRectEnabled(bool bOn) { m_bCropRectInit = bOn; }

    std::string GetAnimTag() const { return m_sAnimTag; }
    bV_RenderState GetRenderState() const { return m_state; }
    bV_RenderState& RenderStateRef() { return m_state; }
    // An empty script function for an index past the last event.
    bV_DataScriptFunction GetEventHandler(int iIndex) const;

    // Where the object is drawn while it is dragged; ignored for any other object.
    void SetDragPos(float fX, float fY, float fZ);
    // Makes this the dragged object, or stops it being that.
    void SetDragged(bool bDragged);

    // This object's world render state under parentState. iKind 0 is drawing and
    // picking (full local transform, cached); 1 scale and move, 2 move only, 3 none:
    // the partial transforms that attach types 1 to 3 take from the parent. out and
    // parentState must be two states.
    bV_RenderState& ComputeRenderState(bV_RenderState& out, const bV_RenderState& parentState, int iKind);
    bV_Mat4 GetWorldMatrix();
    // Whether the input rectangles of both objects overlap in the world.
    bool Intersects(bV_Object* pOther);

    void LoadGraphicRecursive();
    void UnloadGraphicRecursive();
    void SetGraphicsLock(bool bLock) { m_bGraphicsLock = bLock; }
    // A protected object is one that a program holds by pointer (the scene roots, a
    // program's root, a level while it is built): scripts may not delete, move or
    // rename it; such calls are refused with a logged error.
    void SetProtected(bool bOn) { m_bProtected = bOn; }
    bool IsProtected() const { return m_bProtected; }
    // Whether this object or one in its subtree is being deleted (its destructor is
    // deleting its children, and what they delete runs inside it): deleting this
    // object now would delete that one a second time.
    bool HoldsObjectBeingDeleted();
    bool IsGraphicsLoaded() const { return m_bGraphicsLoaded; }
    void LogInfoTree(bool bSkip, int iDepth);

    // Starts an animation of param 0..12 over iCount floats of keys, replacing one of
    // the same param; the callback is queued each time the track reaches its end.
    void Animate(int iParam, bool bLoop, bool bAdditive, const bV_DataScriptFunction& callback, const float* pKeys,
                 int iCount);
    // Animates the named property (always absolute) through SetProperties.
    void AnimateCustom(const std::string& sName, bool bLoop, const bV_DataScriptFunction& callback,
                       const float* pKeys, int iCount);
    // Removes the first animation of the param (for the custom param: of that name)
    // without calling its callback.
    void StopAnimate(int iParam, const std::string& sCustomName);
    const std::vector<bV_ObjectAnimation>& GetAnimations() const { return m_vAnimations; }

    // Queues the handler as a deferred script call with this object's name as sender.
    void QueueEvent(bV_ObjectEvent event) const;

    // The objects that pointer input follows; none is owned, and each is cleared when
    // its object is deleted.
    static bV_Object* GetDraggedObject();
    static bV_Object* GetHoveredObject();
    static void SetHoveredObject(bV_Object* pObject);
    // Pressed with "realdrag" and waiting for the pointer to move far enough.
    static bV_Object* GetDragCandidate();
    static void SetDragCandidate(bV_Object* pObject);

protected:
    bool IsAncestorOf(const bV_Object* pObject) const;
    // Takes the object out of its parent's children and out of the name registry, so
    // that no script reaches it any more: a destructor that still runs content (a
    // video's withdrawn subtitle) calls it first, and a listener's delete of the dying
    // object then finds nothing to delete.
    void LeaveScene();
    // The children in list order, for reading only: nothing called over it may add,
    // remove or delete objects.
    std::span<bV_Object* const> Children() { return m_children.Items(); }
    // Runs step on every child in list order; false when this object is gone after a
    // step. See the definition for what a step may change.
    template <typename Step>
    bool ForEachLiveChild(Step step)
    {
        return m_children.Empty() || WalkLiveChildren(step);
    }
    // ForEachLiveChild's walk, kept out of line: most objects have no children, and
    // their passes should not pay for the walk's frame.
    template <typename Step>
    [[gnu::noinline]] bool WalkLiveChildren(Step step);
    // Restores the children's ascending pos_z order, keeping equal ones in list order.
    void SortChildren();
    // The children's order learns of a new pos_z at the next sort.
    void NoteNewPosZ();
    void ResetAnimationOffsets();
    // False when the animation's effect deleted the object.
    bool ApplyAnimation(const bV_ObjectAnimation& animation, const bV_Tween::Values& values);
    bool SetCustomProperty(const std::string& sKey, float fValue);
    void FinishAnimations();
    bV_Mat4 LocalMatrix(int iKind);

    // The fields every frame reads come first, those of the update pass, then those
    // of drawing and picking, so that a walk over many objects touches few cache
    // lines of each.
    bV_Object* m_pParent = nullptr;
    // Kept by the parent's list; its walks read it.
    bV_SiblingPlace m_place;
    bV_ChildList m_children;
    bool m_bActive = true;
    bool m_bInput = true;
    bool m_bVisible = true;
    bool m_bUpdateChildren = true;
    bool m_bPickChildren = true;
    bool m_bDrawChildren = true;
    bool m_bLocalDirty = true;
    bool m_bGrayscale = false;
    bool m_bInputRectInit = false;
    bool m_bCropRectInit = false;
    bool m_bDrag = false;
    bool m_bRealDrag = false;
    bool m_bResLoaded = false;
    bool m_bGraphicsLoaded = false;
    bool m_bGraphicsLock = false;
    // Set while additive animations may have moved the offsets or multipliers off rest.
    bool m_bAnimationOffsets = false;
    bool m_bProtected = false;
    bool m_bBeingDeleted = false;
    // Kept by the parent's list with m_place.
    bool m_bPlacePending = false;
    float m_fPosX = 0.0f;
    float m_fPosY = 0.0f;
    float m_fPosZ = 0.0f;
    float m_fAngle = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    // What the additive animations add to the transform this frame.
    float m_fOffsetX = 0.0f;
    float m_fOffsetY = 0.0f;
    float m_fOffsetZ = 0.0f;
    float m_fOffsetAngle = 0.0f;
    float m_fScaleMulX = 1.0f;
    float m_fScaleMulY = 1.0f;
    // Alpha and colour multipliers of the additive animations this frame.
    struct Multipliers
    {
        float alpha = 1.0f;
        float colorR = 1.0f;
        float colorG = 1.0f;
        float colorB = 1.0f;
    } m_animMul;
    std::vector<bV_ObjectAnimation> m_vAnimations;
    int m_iAttachType = 0;
    float m_fBlurRadius = 0.0f;
    float m_fDragX = 0.0f;
    float m_fDragY = 0.0f;
    float m_fDragZ = 0.0f;
    bV_Rect m_inputRect;
    bV_Rect m_cropRect;
    bV_RenderState m_state;
    bV_Mat4 m_mLocal;
    bV_Mat4 m_mWorldCache;
    std::string m_sName;
    std::string m_sRes;
    std::string m_sAnimTag;
    std::array<bV_DataScriptFunction, kObjectEventCount> m_aHandlers;
    std::unique_ptr<bV_DataTable> m_pUserData;

    friend class bV_ChildList;
    friend class bV_WalkRecord;
};
