/*
 * Provides the behaviour that every particle-effect kind shares: reading and writing the playing
 * and paused flags through a property table, and finding and sampling the mask object. The mask is
 * kept only as a name and is looked up in the object registry each time it is used. Sampling picks
 * an opaque point of the mask's texture and moves it into world space.
 */
#include "effects/particles/bV_PartSysImpl.h"

#include "effects/particles/bV_ParticleMask.h"
#include "platform/texture/bV_Texture.h"
#include "scene/object/bV_Object.h"
#include "scene/object/bV_ObjectRegistry.h"

void bV_PartSysImpl::SetProperties(const bV_DataTable& table)
{
    // Stays true when the table has no "clear" key.
    bool bClear = true;
    table.GetBool("clear", bClear);
    bool bPlaying = false;
    if (table.GetBool("playing", bPlaying))
    {
        if (bPlaying)
            Start();
        else
            Stop(bClear);
    }
    bool bPause = false;
    if (table.GetBool("pause", bPause))
        SetPause(bPause);
}

void bV_PartSysImpl::GetProperties(bV_DataTable& table, bool /*bFull*/)
{
    table.SetBool("playing", m_bPlaying);
    table.SetBool("pause", m_bPaused);
}

void bV_PartSysImpl::Start()
{
    m_bPlaying = true;
}

void bV_PartSysImpl::Stop(bool /*bClear*/)
{
    m_bPlaying = false;
}

void bV_PartSysImpl::SetPause(bool bPause)
{
    m_bPaused = bPause;
}

bool bV_PartSysImpl::IsPlaying() const
{
    return m_bPlaying;
}

void bV_PartSysImpl::SetMaskObject(const bV_Object* pObject)
{
    m_sMaskName = pObject ? pObject->GetName() : std::string();
}

bV_Object* bV_PartSysImpl::GetMaskObject() const
{
    return m_sMaskName.empty() ? nullptr : FindObjectByName(m_sMaskName);
}

bool bV_PartSysImpl::SampleMaskObject(float& fX, float& fY) const
{
    fX = 0.0f;
    fY = 0.0f;
    bV_Object* pMask = GetMaskObject();
    const std::shared_ptr<bV_Texture> pTexture = pMask ? pMask->GetTexture() : nullptr;
    float fPointX = 0.0f;
    float fPointY = 0.0f;
    if (!pTexture || !FindOpaqueMaskPoint(*pTexture, fPointX, fPointY))
        return false;
    bV_RenderState own;
    // A default parent state means only the mask object's own transform goes into the matrix;
    // frame 0 is used.
    const bV_Mat4& m = pMask->ComputeRenderState(own, bV_RenderState(), 0).worldMatrix;
    // Applies the 2D affine part of the column-major matrix. For example, a pure translation of
    // (10, 5) moves the point (3, 4) to (13, 9).
    fX = m.m[0] * fPointX + m.m[4] * fPointY + m.m[12];
    fY = m.m[1] * fPointX + m.m[5] * fPointY + m.m[13];
    return true;
}
