/*
 * Wraps an animation implementation in a scene object and keeps m_mTagged, tag to child, equal to
 * the bindings the implementation holds. Every change of implementation, of properties or of the
 * playing function, and every child change, rebinds. During the base draw and pick passes,
 * WithBoundChildrenOff clears one flag on each bound child. It keeps a chain of TurnedOff records
 * on the stack, so nested passes and removals during a pass give the flags back. m_bResLoaded and
 * m_bGraphicsLoaded make repeated loads and unloads do nothing and let SetImpl give a new
 * implementation graphics.
 */
#include "effects/anim/bV_Animation.h"

#include <algorithm>

#include "core/log/bV_Log.h"
#include "scene/object/bV_WalkGuard.h"

bV_Animation::bV_Animation() = default;

bV_Animation::bV_Animation(const std::string& sName) : bV_Object(sName) {}

// The children are deleted by the base, after the implementation is gone: nothing
// is told about them any more.
bV_Animation::~bV_Animation()
{
    // This runs while m_bGraphicsLoaded is still set, so the implementation's graphics are
    // unloaded first.
    SetImpl(nullptr);
    m_bGraphicsLoaded = false;
    m_bResLoaded = false;
}

std::shared_ptr<bV_Texture> bV_Animation::GetTexture()
{
    return m_pImpl ? m_pImpl->GetTexture() : nullptr;
}

void bV_Animation::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    if (!m_pImpl)
        return;
    m_pImpl->SetProperties(table);
    // Rebinding comes after the implementation's keys, which may change what it plays.
    RebindTaggedChildren();
}

void bV_Animation::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    if (m_pImpl)
        m_pImpl->GetProperties(table, bFull);
}

void bV_Animation::AddChild(bV_Object* pChild)
{
    bV_Object::AddChild(pChild);
    // The base refuses null, this object and its ancestors.
    if (m_pImpl && pChild && pChild->GetParent() == this)
        BindTaggedChild(pChild);
}

bV_Object* bV_Animation::RemoveChild(bV_Object* pChild, bool bRecursive)
{
    if (pChild && pChild->GetParent() == this)
    {
        // The flag goes back while the child is still listed in a running pass.
        GiveFlagBack(pChild);
        if (m_pImpl)
        {
            UnbindTaggedChild(pChild);
            m_pImpl->OnChildRemoved(pChild);
        }
    }
    return bV_Object::RemoveChild(pChild, bRecursive);
}

std::string bV_Animation::GetTypeName() const
{
    return "anim";
}

bV_Rect bV_Animation::GetDrawRect()
{
    return m_pImpl ? m_pImpl->GetDrawRect() : bV_Object::GetDrawRect();
}

void bV_Animation::Reset()
{
    bV_Object::Reset();
    m_pImpl.reset();
    m_mTagged.clear();
}

void bV_Animation::LoadRes()
{
    if (m_bResLoaded)
        return;
    // The flag is set even when LoadImpl gives null, so a failing res is not retried until
    // UnloadRes.
    m_bResLoaded = true;
    SetImpl(LoadImpl());
}

void bV_Animation::UnloadRes()
{
    if (!m_bResLoaded)
        return;
    SetImpl(nullptr);
    m_bResLoaded = false;
}

void bV_Animation::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    // The flag is set even without an implementation, so a later SetImpl loads the graphics.
    m_bGraphicsLoaded = true;
    if (m_pImpl)
        m_pImpl->LoadGraphic();
}

void bV_Animation::UnloadGraphic()
{
    if (!m_bGraphicsLoaded)
        return;
    if (m_pImpl)
        m_pImpl->UnloadGraphic();
    m_bGraphicsLoaded = false;
}

void bV_Animation::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    if (m_pImpl)
        m_pImpl->Update(frameInfo);
}

template <typename Pass>
void bV_Animation::WithBoundChildrenOff(bool (bV_Object::*isOn)() const, void (bV_Object::*setOn)(bool), Pass pass)
{
    if (m_mTagged.empty())
    {
        pass();
        return;
    }
    // The record is chained to any pass already running, for example a draw inside a pick.
    TurnedOff turnedOff{setOn, {}, m_pTurnedOff};
    for (const auto& entry : m_mTagged)
    {
        bV_Object* pChild = entry.second;
        // Only children whose flag was on are turned off and later restored; a child already off
        // stays off.
        if ((pChild->*isOn)())
        {
            (pChild->*setOn)(false);
            turnedOff.children.push_back(pChild);
        }
    }
    m_pTurnedOff = &turnedOff;
    // The pass may delete this object; when the guard reports that, the members are no longer
    // touched.
    const bV_WalkGuard guard(this);
    pass();
    if (!guard.IsAlive())
        return;
    m_pTurnedOff = turnedOff.pOuter;
    for (bV_Object* pChild : turnedOff.children)
        (pChild->*setOn)(true);
}

void bV_Animation::GiveFlagBack(bV_Object* pChild)
{
    // Walks every running pass from the innermost out; each record restores with its own setter,
    // since visible and input passes may both hold the child.
    for (TurnedOff* pPass = m_pTurnedOff; pPass; pPass = pPass->pOuter)
    {
        const auto it = std::find(pPass->children.begin(), pPass->children.end(), pChild);
        if (it == pPass->children.end())
            continue;
        (pChild->*pPass->setOn)(true);
        pPass->children.erase(it);
    }
}

bV_Object* bV_Animation::PickChildren(const bV_InputEvent& event, bV_Object* pPicked, const bV_RenderState& state)
{
    if (m_pImpl)
    {
        const bV_WalkGuard guard(this);
        // The implementation's pick may delete this object.
        pPicked = m_pImpl->Pick(event, pPicked, state);
        if (!guard.IsAlive())
            return pPicked;
    }
    // Bound children have input off here, so the base pick skips them.
    WithBoundChildrenOff(&bV_Object::IsInput, &bV_Object::SetInput,
                         [&] { pPicked = bV_Object::PickChildren(event, pPicked, state); });
    return pPicked;
}

void bV_Animation::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_pImpl)
        m_pImpl->Draw(pRender, state);
}

void bV_Animation::DrawChildren(bV_Render* pRender, const bV_RenderState& state)
{
    WithBoundChildrenOff(&bV_Object::IsVisible, &bV_Object::SetVisible,
                         [&] { bV_Object::DrawChildren(pRender, state); });
}

void bV_Animation::LogInfo(bool bSkip, const std::string& sIndent)
{
    bV_Object::LogInfo(bSkip, sIndent);
    if (!bSkip)
        Log("%s  - ; playing=%d", sIndent.c_str(), m_pImpl && m_pImpl->IsPlaying() ? 1 : 0);
}

void bV_Animation::OnChildAnimTagChanged(bV_Object* /*pChild*/)
{
    if (m_pImpl)
        RebindTaggedChildren();
}

void bV_Animation::Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger)
{
    if (!m_pImpl)
        return;
    m_pImpl->Play(sFunction, endTrigger);
    RebindTaggedChildren();
}

void bV_Animation::ClearBindings()
{
    if (m_pImpl)
        for (const auto& entry : m_mTagged)
            m_pImpl->DetachTaggedObject(entry.first);
    m_mTagged.clear();
}

void bV_Animation::RebindTaggedChildren()
{
    if (!m_pImpl)
        return;
    ClearBindings();
    for (bV_Object* pChild : Children())
        BindTaggedChild(pChild);
}

void bV_Animation::BindTaggedChild(bV_Object* pChild)
{
    const std::string sTag = pChild->GetAnimTag();
    // A child without a tag stays an ordinary child.
    if (sTag.empty() || !m_pImpl)
        return;
    m_pImpl->AttachTaggedObject(sTag, pChild);
    // A second child with the same tag replaces the first in the map, though both were attached.
    m_mTagged[sTag] = pChild;
}

void bV_Animation::UnbindTaggedChild(bV_Object* pChild)
{
    // Every entry pointing at the child goes, whatever tag it is under.
    for (auto it = m_mTagged.begin(); it != m_mTagged.end();)
    {
        if (it->second != pChild)
        {
            ++it;
            continue;
        }
        if (m_pImpl)
            m_pImpl->DetachTaggedObject(it->first);
        it = m_mTagged.erase(it);
    }
}

bool bV_Animation::GetTaggedObjectMatrix(const std::string& sTag, bV_Mat4& mInOut)
{
    if (!m_pImpl || !m_pImpl->GetTaggedObjectMatrix(sTag, mInOut))
        return false;
    if (!m_sAnimTag.empty())
    {
        bV_Object* pOuter = GetParent();
        // The nearest ancestor typed "anim" is taken as the outer animation.
        while (pOuter && pOuter->GetTypeName() != "anim")
            pOuter = pOuter->GetParent();
        if (pOuter)
        {
            bV_Mat4 mOuter;
            // mOuter is zeroed before the outer animation fills it.
            std::fill(std::begin(mOuter.m), std::end(mOuter.m), 0.0f);
            auto* pOuterAnim = dynamic_cast<bV_Animation*>(pOuter);
            if (pOuterAnim && pOuterAnim->GetTaggedObjectMatrix(m_sAnimTag, mOuter))
            {
                // This element's matrix is applied first, then the outer animation's.
                mInOut = mInOut * mOuter;
                return true;
            }
            // When the outer animation has no such element, the error is logged and the own world
            // matrix is used instead.
            Log("Error: object having anim tag \"%s\" is not found in complex anim. Name of anim object is \"%s\". "
                "Name of embed object is \"%s\"",
                m_sAnimTag.c_str(), pOuter->GetName().c_str(), m_sName.c_str());
        }
    }
    mInOut = mInOut * GetWorldMatrix();
    return true;
}

// The old implementation's graphics and bindings go with it; a new one gets the
// graphics when the object has them and binds the children anew.
void bV_Animation::SetImpl(std::unique_ptr<bV_AnimImpl> pImpl)
{
    if (m_pImpl && m_bGraphicsLoaded)
        m_pImpl->UnloadGraphic();
    // The map is cleared without DetachTaggedObject, as the old implementation goes away.
    m_mTagged.clear();
    m_pImpl = std::move(pImpl);
    if (!m_pImpl)
        return;
    // The owner is set first, since loading graphics and binding read it.
    m_pImpl->SetOwner(this);
    if (m_bGraphicsLoaded)
        m_pImpl->LoadGraphic();
    RebindTaggedChildren();
}
