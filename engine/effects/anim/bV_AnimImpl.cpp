/*
 * Holds the state every animation kind shares: the playing flag, the current function name, the
 * end trigger and the owner. It also supplies do-nothing defaults for the optional operations.
 * SetProperties and Play change that state, and FinishPlaying ends a run by firing the end trigger
 * through the script hub. OwnerFolder gives the folder that kinds load their files from.
 */
#include "effects/anim/bV_AnimImpl.h"

#include <algorithm>

#include "core/script/bV_ScriptHub.h"
#include "effects/anim/bV_Animation.h"
#include "platform/resources/bV_Resource.h"
#include "platform/texture/bV_Texture.h"

bV_AnimImpl::bV_AnimImpl() = default;

bV_AnimImpl::~bV_AnimImpl() = default;

void bV_AnimImpl::SetProperties(const bV_DataTable& table)
{
    // The old name is kept so OnFunctionChanged can compare it with whatever "animfunc" left in
    // m_sAnimFunc; it is called even when nothing changed, so a kind can pick its function then.
    const std::string sOldName = m_sAnimFunc;
    table.GetString("animfunc", m_sAnimFunc);
    OnFunctionChanged(sOldName, m_sAnimFunc);
    table.GetFunction("endtrig", m_endTrigger);
    bool bPlaying = false;
    if (!table.GetBool("playing", bPlaying))
        return;
    // Play is virtual, so a kind's own Play runs here and restarts the current function.
    if (bPlaying)
        Play(m_sAnimFunc, m_endTrigger);
    else
        m_bPlaying = false;
}

void bV_AnimImpl::GetProperties(bV_DataTable& table, bool /*bFull*/)
{
    table.SetBool("playing", m_bPlaying);
    table.SetString("animfunc", m_sAnimFunc);
    table.SetClone("endtrig", &m_endTrigger);
}

void bV_AnimImpl::SetResource(std::shared_ptr<bV_Resource> /*pResource*/)
{
}

std::shared_ptr<bV_Texture> bV_AnimImpl::GetTexture()
{
    return nullptr;
}

bV_Object* bV_AnimImpl::Pick(const bV_InputEvent& /*event*/, bV_Object* pPicked, const bV_RenderState& /*state*/)
{
    return pPicked;
}

void bV_AnimImpl::Play(const std::string& sFunction, const bV_DataScriptFunction& endTrigger)
{
    m_bPlaying = true;
    m_endTrigger = endTrigger;
    m_sAnimFunc = sFunction;
}

void bV_AnimImpl::Stop()
{
    m_bPlaying = false;
}

void bV_AnimImpl::Pause(bool bPause)
{
    // Unpausing sets playing even if the animation had been stopped.
    m_bPlaying = !bPause;
}

bool bV_AnimImpl::IsPlaying() const
{
    return m_bPlaying;
}

void bV_AnimImpl::SetFrame(int /*iFrame*/)
{
}

void bV_AnimImpl::AttachChildToObj(const std::string& /*sChild*/, const std::string& /*sObjectId*/)
{
}

void bV_AnimImpl::AttachTaggedObject(const std::string& /*sTag*/, bV_Object* /*pObject*/)
{
}

void bV_AnimImpl::DetachTaggedObject(const std::string& /*sTag*/)
{
}

bV_Rect bV_AnimImpl::GetDrawRect()
{
    return bV_Rect();
}

bool bV_AnimImpl::GetTaggedObjectMatrix(const std::string& /*sTag*/, bV_Mat4& /*mOut*/)
{
    return false;
}

void bV_AnimImpl::OnFunctionChanged(const std::string& /*sOldName*/, const std::string& /*sNewName*/)
{
}

void bV_AnimImpl::OnChildRemoved(bV_Object* /*pChild*/)
{
}

void bV_AnimImpl::FinishPlaying()
{
    m_bPlaying = false;
    bV_ScriptHub* pHub = bV_ScriptHub::Get();
    if (pHub && m_pOwner && !m_endTrigger.IsEmpty())
        pHub->CallFunction(m_endTrigger, m_pOwner->GetName(), true);
}

std::string bV_AnimImpl::OwnerFolder() const
{
    if (!m_pOwner)
        return std::string();
    std::string sPath = m_pOwner->GetRes();
    // For "anims\hero\run.anm" this gives "anims/hero/"; a path with no separator gives an empty
    // folder.
    std::replace(sPath.begin(), sPath.end(), '\\', '/');
    const size_t uSlash = sPath.rfind('/');
    return uSlash == std::string::npos ? std::string() : sPath.substr(0, uSlash + 1);
}
