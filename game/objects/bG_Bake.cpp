/*
 * Keeps one object's baked picture and the "bake" setting that rules it: properties set the mode
 * or drop the picture, Settle applies a mode change at the next Process, and Bake renders a new
 * picture through the caller's painter.
 */
#include "objects/bG_Bake.h"

#include "core/values/bV_Data.h"
#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"
#include "platform/texture/bV_Texture.h"
#include "scene/object/bV_Object.h"

void bG_Bake::ReadProperties(const bV_DataTable& table)
{
    const int iOld = m_iBake;
    // Only a real change unsettles, such as 0 to 1; reading the same value again leaves the
    // settled state alone.
    if (table.GetInt("bake", m_iBake) && m_iBake != iOld)
        m_bSettled = false;
    int iClear = 0;
    if (table.GetInt("clear_bake", iClear) && iClear != 0 && m_pTexture)
        m_pTexture.reset();
}

void bG_Bake::WriteProperties(bV_DataTable& table) const
{
    table.SetInt("bake", m_iBake);
}

void bG_Bake::Settle(bV_Object& rObject)
{
    if (m_bSettled)
        return;
    rObject.SetPickChildren(m_iBake == 0);
    m_bSettled = true;
    if (IsOn() && !m_pTexture)
        m_bBaked = false;
}

void bG_Bake::Bake(bV_Render* pRender, const Painter& paint)
{
    // The old picture goes first, so a bake that fails below leaves no picture and IsDue stays
    // true for the next try.
    m_pTexture.reset();
    Brimvault* pEngine = Brimvault::GetEngine();
    if (!pRender || !pEngine || pEngine->GetWidth() <= 0 || pEngine->GetHeight() <= 0)
        return;
    const int iWidth = pEngine->GetWidth();
    const int iHeight = pEngine->GetHeight();
    pRender->BeginRenderToTexture(iWidth, iHeight);
    paint(pRender, static_cast<float>(iWidth), static_cast<float>(iHeight));
    m_pTexture = pRender->EndRenderToTexture();
    m_bBaked = m_pTexture != nullptr;
}

void bG_Bake::Drop()
{
    m_pTexture.reset();
    m_bBaked = false;
}
