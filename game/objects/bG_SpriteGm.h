#pragma once

#include <string>

#include "objects/bG_Bake.h"
#include "platform/engine/bV_DrawListener.h"
#include "scene/sprite/bV_Sprite.h"

// The game's object type "spr_gm": a sprite that can bake ("bake" 1) itself and its
// children into one screen-sized texture after a frame's scene, and is drawn as that
// texture from then on.
class bG_SpriteGm : public bV_Sprite, public bV_DrawListener
{
public:
    // Joins the engine's draw listeners; the listener's destructor leaves them.
    bG_SpriteGm();

    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override { return "spr_gm"; }
    void Reset() override;
    void Process(const bV_FrameInfo& frameInfo) override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;
    void DrawChildren(bV_Render* pRender, const bV_RenderState& state) override;

    // Bakes the sprite and its children when baking is on and there is no picture yet.
    void AfterDraw(bV_Render* pRender) override;
    void OnDeviceReset() override { m_bake.Drop(); }

private:
    bG_Bake m_bake;
};
