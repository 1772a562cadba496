#include "objects/bG_SpriteGm.h"

#include "platform/engine/Brimvault.h"
#include "platform/render/bV_Render.h"

bG_SpriteGm::bG_SpriteGm()
{
    Reset();
    if (Brimvault* pEngine = Brimvault::GetEngine())
        pEngine->AddDrawListener(this);
}

void bG_SpriteGm::SetProperties(const bV_DataTable& table)
{
    bV_Sprite::SetProperties(table);
    m_bake.ReadProperties(table);
}

void bG_SpriteGm::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Sprite::GetProperties(table, bFull);
    m_bake.WriteProperties(table);
}

void bG_SpriteGm::Reset()
{
    bV_Sprite::Reset();
    m_bake = bG_Bake();
}

void bG_SpriteGm::Process(const bV_FrameInfo& frameInfo)
{
    m_bake.Settle(*this);
    bV_Sprite::Process(frameInfo);
}

void bG_SpriteGm::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_bake.ShowsPicture())
        pRender->DrawTexture(m_bake.GetPicture(), state);
    else
        bV_Sprite::DrawSelf(pRender, state);
}

void bG_SpriteGm::DrawChildren(bV_Render* pRender, const bV_RenderState& state)
{
    if (!m_bake.HidesChildren())
        bV_Sprite::DrawChildren(pRender, state);
}

// The sprite is baked upright and unscaled in the middle of the target, in its own
// frame; its place, scale, angle and colours apply when the picture is drawn. Only a sprite in the drawn
// scene bakes: one parked in storage has no graphics and would bake an empty picture.
void bG_SpriteGm::AfterDraw(bV_Render* pRender)
{
    if (!m_bake.IsDue() || !m_bGraphicsLoaded)
        return;
    const bV_Vec3 pos = GetPos();
    const float fScaleX = GetScaleX();
    const float fScaleY = GetScaleY();
    const float fAngle = GetAngle();
    m_bake.Bake(pRender, [this, &pos](bV_Render* pTarget, float fWidth, float fHeight) {
        SetPos(fWidth / 2.0f, fHeight / 2.0f, pos.z);
        SetScale(1.0f, 1.0f);
        SetAngle(0.0f);
        bV_RenderState state;
        state.frame = m_state.frame;
        state.worldMatrix.Translate(GetPosX(), GetPosY());
        bV_Sprite::DrawSelf(pTarget, state);
        DrawChildren(pTarget, state);
    });
    SetPos(pos.x, pos.y, pos.z);
    SetScale(fScaleX, fScaleY);
    SetAngle(fAngle);
}
