/*
 * Implements the base scene node: tree edits go through the child list, the name registry is kept
 * in step with names and parent links, and pointer input is tracked through three file-wide object
 * pointers. Position setters mark the local matrix dirty; those that change pos_z also tell the
 * parent's list, whose next Sort (run by the update pass and by AddChild) puts the child back in
 * place. Graphics load children first and unload the parent first, and each recursive walk stops
 * once a step has deleted the object. The destructor clears every shared pointer and registry
 * entry before the children go.
 */
#include "scene/object/bV_Object.h"

#include <algorithm>
#include <vector>

#include "core/log/bV_Log.h"
#include "core/math/bV_MathUtil.h"
#include "core/script/bV_ScriptHub.h"
#include "scene/object/bV_ObjectRef.h"
#include "scene/object/bV_ObjectWalk.h"
#include "scene/object/bV_ObjectRegistry.h"
#include "scene/object/bV_WalkGuard.h"

namespace
{
// None is owned; the destructor clears whichever of them points at the dying object, so none
// outlives it.
bV_Object* g_pDragged = nullptr;
bV_Object* g_pHovered = nullptr;
bV_Object* g_pDragCandidate = nullptr;
} // namespace

bV_Object::bV_Object()
{
    Reset();
}

bV_Object::bV_Object(const std::string& sName)
{
    Reset();
    SetName(sName);
}

bV_Object::~bV_Object()
{
    // Set first, so that HoldsObjectBeingDeleted sees it while DeleteChildren below runs the
    // children's destructors.
    m_bBeingDeleted = true;
    bV_WalkGuard::ObjectDeleted(this);
    bV_ObjectRef::ObjectDeleted(this);
    if (g_pHovered == this)
    {
        // The handler is queued, not run, so it does not run in the middle of this destructor.
        QueueEvent(kEventMouseLeave);
        g_pHovered = nullptr;
    }
    if (g_pDragged == this)
        g_pDragged = nullptr;
    if (g_pDragCandidate == this)
        g_pDragCandidate = nullptr;
    m_vAnimations.clear();
    SetObjectRegistryEntry(m_sName, nullptr);
    // Qualified, because inside the destructor the derived part is already gone and only this
    // version can run.
    bV_Object::DeleteChildren();
    // Last, after the children are gone, so the parent's list loses this child only once nothing
    // below it can reach the parent any more.
    if (m_pParent)
        m_pParent->RemoveChild(this, false);
}

std::string bV_Object::GetRes() const
{
    return m_sRes;
}

void bV_Object::SetRes(const std::string& sPath)
{
    if (sPath == m_sRes)
        return;
    m_sRes = sPath;
    // Graphics are dropped before the resource and rebuilt after it, so they are never built from
    // a stale resource.
    const bool bHadGraphics = m_bGraphicsLoaded;
    if (bHadGraphics)
        UnloadGraphic();
    UnloadRes();
    LoadRes();
    if (bHadGraphics)
        LoadGraphic();
}

std::shared_ptr<bV_Texture> bV_Object::GetTexture()
{
    return nullptr;
}

bool bV_Object::IsAncestorOf(const bV_Object* pObject) const
{
    // Starts at pObject's parent, so an object is not its own ancestor; a null pObject gives
    // false.
    for (const bV_Object* p = pObject ? pObject->m_pParent : nullptr; p; p = p->m_pParent)
        if (p == this)
            return true;
    return false;
}

// On a stack of its own: a subtree may be thousands of levels deep.
bool bV_Object::HoldsObjectBeingDeleted()
{
    std::vector<bV_Object*> vOpen{this};
    while (!vOpen.empty())
    {
        bV_Object* pObject = vOpen.back();
        vOpen.pop_back();
        if (pObject->m_bBeingDeleted)
            return true;
        for (bV_Object* pChild : pObject->Children())
            vOpen.push_back(pChild);
    }
    return false;
}

void bV_Object::AddChild(bV_Object* pChild)
{
    // Refusing an ancestor keeps the tree free of cycles: with A the parent of B, B->AddChild(A)
    // finds A->IsAncestorOf(B) true and does nothing.
    if (!pChild || pChild == this || pChild->IsAncestorOf(this))
        return;
    // A child already under this object is removed and inserted again, so it ends up behind its
    // equal-z siblings.
    pChild->Detach();
    pChild->m_pParent = this;
    // Siblings whose z changed take their places first, as in a sort of the whole list.
    m_children.Sort();
    m_children.Insert(pChild);
    SetObjectRegistryEntry(pChild->m_sName, pChild);
    // The child's graphics follow this object's loaded state, whatever the child had before.
    if (m_bGraphicsLoaded)
        pChild->LoadGraphicRecursive();
    else
        pChild->UnloadGraphicRecursive();
}

void bV_Object::SortChildren()
{
    m_children.Sort();
}

void bV_Object::NoteNewPosZ()
{
    if (m_pParent)
        m_pParent->m_children.MarkMoved(this);
}

bV_Object* bV_Object::RemoveChildAt(int iIndex)
{
    bV_Object* pChild = GetChild(iIndex);
    return pChild ? RemoveChild(pChild, false) : nullptr;
}

bV_Object* bV_Object::RemoveChild(bV_Object* pChild, bool bRecursive)
{
    if (pChild && pChild->m_pParent == this)
    {
        m_children.Remove(pChild);
        pChild->m_pParent = nullptr;
        return pChild;
    }
    if (!bRecursive)
        return nullptr;
    // Depth first in list order; the first parent that holds the child removes it.
    for (bV_Object* pOwn : Children())
        if (bV_Object* pFound = pOwn->RemoveChild(pChild, true))
            return pFound;
    return nullptr;
}

bV_Object* bV_Object::RemoveChildByName(const std::string& sName, bool bRecursive)
{
    bV_Object* pFound = FindChild(sName, bRecursive);
    // The same flag lets RemoveChild reach the descendant's own parent.
    return pFound ? RemoveChild(pFound, bRecursive) : nullptr;
}

void bV_Object::LeaveScene()
{
    // Only an entry that maps the name to this object is cleared, so another object of the same
    // name keeps its entry.
    if (FindObjectByName(m_sName) == this)
        SetObjectRegistryEntry(m_sName, nullptr);
    if (m_pParent)
        m_pParent->RemoveChild(this, false);
}

// One child at a time from the front: a child's destructor may delete its siblings.
void bV_Object::DeleteChildren()
{
    // Index 0 each time; gaps at the front cost Items nothing, so emptying n children stays cheap.
    while (!m_children.Empty())
        delete RemoveChildAt(0);
}

void bV_Object::Detach()
{
    if (m_pParent)
        m_pParent->RemoveChild(this, false);
}

bV_Object* bV_Object::GetChild(int iIndex)
{
    // A negative index gives null, and At gives null past the end.
    return iIndex < 0 ? nullptr : m_children.At(static_cast<size_t>(iIndex));
}

bV_Object* bV_Object::FindChild(const std::string& sName, bool bRecursive)
{
    for (bV_Object* pChild : Children())
        if (pChild->m_sName == sName)
            return pChild;
    if (!bRecursive)
        return nullptr;
    for (bV_Object* pChild : Children())
        if (bV_Object* pFound = pChild->FindChild(sName, true))
            return pFound;
    return nullptr;
}

bV_Object* bV_Object::GetParent()
{
    return m_pParent;
}

int bV_Object::CountChildren(bool bRecursive)
{
    int iCount = static_cast<int>(m_children.Size());
    if (bRecursive)
        for (bV_Object* pChild : Children())
            iCount += pChild->CountChildren(true);
    return iCount;
}

std::string bV_Object::GetName() const
{
    return m_sName;
}

void bV_Object::SetName(const std::string& sName)
{
    // An unchanged name leaves the registry alone; otherwise the old entry is cleared before the
    // new one is set.
    if (sName != m_sName)
    {
        SetObjectRegistryEntry(m_sName, nullptr);
        SetObjectRegistryEntry(sName, this);
    }
    m_sName = sName;
}

std::string bV_Object::GetTypeName() const
{
    return "obj";
}

bV_Rect bV_Object::GetDrawRect()
{
    return bV_Rect();
}

bool bV_Object::IsPointInside(float fX, float fY, const bV_RenderState& state)
{
    return IsPointInQuad(m_inputRect, fX, fY, &state.worldMatrix);
}

void bV_Object::RefreshGraphics(bool bRecursive)
{
    if (bRecursive)
        ForEachLiveChild([](bV_Object* pChild) { pChild->RefreshGraphics(true); });
}

// Position, name, resource and handlers are not touched here.
void bV_Object::Reset()
{
    m_bInputRectInit = false;
    m_bCropRectInit = false;
    m_bActive = true;
    m_bInput = true;
    m_bVisible = true;
    m_bUpdateChildren = true;
    m_bPickChildren = true;
    m_bDrawChildren = true;
    m_bDrag = false;
    m_bRealDrag = false;
    m_bResLoaded = false;
    m_bGraphicsLoaded = false;
    m_bGraphicsLock = false;
    m_fAngle = 0.0f;
    m_fScaleX = 1.0f;
    m_fScaleY = 1.0f;
    m_fBlurRadius = 0.0f;
    m_bGrayscale = false;
    m_animMul = Multipliers();
    m_bAnimationOffsets = false;
    m_fOffsetX = m_fOffsetY = m_fOffsetZ = m_fOffsetAngle = 0.0f;
    m_fScaleMulX = m_fScaleMulY = 1.0f;
    m_iAttachType = 0;
    m_sAnimTag.clear();
    m_mWorldCache = bV_Mat4();
    // Forces the local matrix to be rebuilt, since angle and scale went back to their defaults.
    m_bLocalDirty = true;
    m_pUserData.reset();
}

void bV_Object::LoadRes()
{
    m_bResLoaded = true;
}

void bV_Object::UnloadRes()
{
    m_bResLoaded = false;
}

void bV_Object::LoadGraphic()
{
    m_bGraphicsLoaded = true;
}

void bV_Object::UnloadGraphic()
{
    m_bGraphicsLoaded = false;
}

void bV_Object::DrawSelf(bV_Render* /*pRender*/, const bV_RenderState& /*state*/)
{
}

void bV_Object::LogInfo(bool bSkip, const std::string& sIndent)
{
    if (bSkip)
        return;
    Log("%s%s; type=%s; active=%d; v=%d; alpha=%f; res=%s", sIndent.c_str(), m_sName.c_str(),
        GetTypeName().c_str(), m_bActive ? 1 : 0, m_bVisible ? 1 : 0, static_cast<double>(m_state.alpha),
        m_sRes.c_str());
}

void bV_Object::SetPos(float fX, float fY, float fZ)
{
    m_fPosX = fX;
    m_fPosY = fY;
    m_fPosZ = fZ;
    // Only setters that change pos_z notify the parent; SetPosX, SetPosY and SetPosXY leave the
    // sibling order alone.
    NoteNewPosZ();
    m_bLocalDirty = true;
}

void bV_Object::SetPosX(float fX)
{
    m_fPosX = fX;
    m_bLocalDirty = true;
}

void bV_Object::SetPosY(float fY)
{
    m_fPosY = fY;
    m_bLocalDirty = true;
}

void bV_Object::SetPosZ(float fZ)
{
    m_fPosZ = fZ;
    NoteNewPosZ();
    m_bLocalDirty = true;
}

void bV_Object::SetPosXY(float fX, float fY)
{
    m_fPosX = fX;
    m_fPosY = fY;
    m_bLocalDirty = true;
}

void bV_Object::SetAngle(float fAngle)
{
    m_fAngle = fAngle;
    m_bLocalDirty = true;
}

void bV_Object::SetScale(float fX, float fY)
{
    m_fScaleX = fX;
    m_fScaleY = fY;
    m_bLocalDirty = true;
}

void bV_Object::SetScaleX(float fX)
{
    m_fScaleX = fX;
    m_bLocalDirty = true;
}

bV_DataScriptFunction bV_Object::GetEventHandler(int iIndex) const
{
    // Any index outside 0 to kObjectEventCount - 1, negative ones included, gives an empty
    // function instead of reading past the array.
    if (iIndex < 0 || iIndex >= kObjectEventCount)
        return bV_DataScriptFunction();
    return m_aHandlers[static_cast<size_t>(iIndex)];
}

void bV_Object::SetDragPos(float fX, float fY, float fZ)
{
    // A drag position set for any object but the dragged one is dropped.
    if (g_pDragged != this)
        return;
    m_fDragX = fX;
    m_fDragY = fY;
    m_fDragZ = fZ;
}

void bV_Object::SetDragged(bool bDragged)
{
    if (bDragged)
        g_pDragged = this;
    else if (g_pDragged == this)
        g_pDragged = nullptr;
}

bool bV_Object::Intersects(bV_Object* pOther)
{
    if (!pOther)
        return false;
    const bV_Mat4 mThis = GetWorldMatrix();
    const bV_Mat4 mOther = pOther->GetWorldMatrix();
    return QuadsIntersect(m_inputRect, pOther->m_inputRect, &mThis, &mOther);
}

void bV_Object::LoadGraphicRecursive()
{
    // A locked object, and one already loaded, is left as it is, children included.
    if (m_bGraphicsLock || m_bGraphicsLoaded)
        return;
    // Children load first; this object loads only if no child's load deleted it.
    if (ForEachLiveChild([](bV_Object* pChild) { pChild->LoadGraphicRecursive(); }))
        LoadGraphic();
}

void bV_Object::UnloadGraphicRecursive()
{
    if (m_bGraphicsLock || !m_bGraphicsLoaded)
        return;
    // The guard tells whether UnloadGraphic deleted this object; only then are the children
    // skipped.
    const bV_WalkGuard guard(this);
    UnloadGraphic();
    if (guard.IsAlive())
        ForEachLiveChild([](bV_Object* pChild) { pChild->UnloadGraphicRecursive(); });
}

void bV_Object::LogInfoTree(bool bSkip, int iDepth)
{
    std::string sIndent;
    // Depths 0 and 1 get no indent, deeper ones two spaces per level: depth 2 gives four spaces
    // and depth 3 six.
    if (iDepth > 1)
        for (int i = 0; i < iDepth; ++i)
            sIndent += "  ";
    LogInfo(bSkip, sIndent);
    for (bV_Object* pChild : Children())
        pChild->LogInfoTree(bSkip, iDepth + 1);
}

void bV_Object::QueueEvent(bV_ObjectEvent event) const
{
    // Without a script hub nothing is queued.
    if (bV_ScriptHub* pHub = bV_ScriptHub::Get())
        pHub->CallFunction(m_aHandlers[static_cast<size_t>(event)], m_sName, true);
}

bV_Object* bV_Object::GetDraggedObject()
{
    return g_pDragged;
}

bV_Object* bV_Object::GetHoveredObject()
{
    return g_pHovered;
}

void bV_Object::SetHoveredObject(bV_Object* pObject)
{
    // The pointer is taken as given; only the destructor clears it again.
    g_pHovered = pObject;
}

bV_Object* bV_Object::GetDragCandidate()
{
    return g_pDragCandidate;
}

void bV_Object::SetDragCandidate(bV_Object* pObject)
{
    g_pDragCandidate = pObject;
}
