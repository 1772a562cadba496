/*
 * Implements the sprite. LoadGraphic fetches the texture once and fits the automatic input
 * rectangle, and SetFrame fits it again. The draw rectangle, the hit test and drawing all read
 * that texture and m_state.frame. m_bGraphicsLoaded guards load and unload, so repeated calls do
 * nothing. SetTexture swaps the texture without refitting the input rectangle.
 */
#include "scene/sprite/bV_Sprite.h"

#include "platform/render/bV_Render.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_Texture.h"

std::shared_ptr<bV_Texture> bV_Sprite::GetTexture()
{
    return m_pTexture;
}

void bV_Sprite::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    int iFrame = 0;
    // Only a present "frame" key changes the frame, so a table without it leaves the frame and the
    // input rectangle as they were.
    if (table.GetInt("frame", iFrame))
        SetFrame(iFrame);
}

void bV_Sprite::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetInt("frame", m_state.frame);
}

std::string bV_Sprite::GetTypeName() const
{
    return "spr";
}

bV_Rect bV_Sprite::GetDrawRect()
{
    return m_pTexture ? m_pTexture->GetFrameRect(m_state.frame) : bV_Object::GetDrawRect();
}

bool bV_Sprite::IsPointInside(float fX, float fY, const bV_RenderState& state)
{
    if (m_bInputRectInit || !m_pTexture)
        return bV_Object::IsPointInside(fX, fY, state);
    return m_pTexture->HitTest(fX, fY, state);
}

void bV_Sprite::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    // Set before the fetch, so a missing hub or texture still counts as loaded and is not fetched
    // again until UnloadGraphic.
    m_bGraphicsLoaded = true;
    if (bV_ResHub* pHub = GetResHub())
        m_pTexture = pHub->GetTexture(m_sRes);
    // Without a texture this leaves the input rectangle untouched.
    FitInputRect();
}

void bV_Sprite::UnloadGraphic()
{
    if (!m_bGraphicsLoaded)
        return;
    m_pTexture.reset();
    m_bGraphicsLoaded = false;
}

void bV_Sprite::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    pRender->DrawTexture(m_pTexture, state);
}

void bV_Sprite::SetTexture(const std::shared_ptr<bV_Texture>& pTexture)
{
    m_pTexture = pTexture;
}

void bV_Sprite::SetFrame(int iFrame)
{
    m_state.frame = iFrame;
    FitInputRect();
}

int bV_Sprite::GetFrame() const
{
    return m_state.frame;
}

void bV_Sprite::FitInputRect()
{
    // An input rectangle set explicitly (m_bInputRectInit) is never overwritten here.
    if (m_pTexture && !m_bInputRectInit)
        m_inputRect = m_pTexture->GetFrameRect(m_state.frame);
}
