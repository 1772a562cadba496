#pragma once

#include <memory>
#include <string>

#include "scene/object/bV_Object.h"

// A scene object that shows one frame of a texture or frame atlas (its "res") and is
// hit only where that frame is opaque, unless it has an input rectangle of its own.
// The frame is the one of its render state ("frame").
class bV_Sprite : public bV_Object
{
public:
    bV_Sprite() = default;
    explicit bV_Sprite(const std::string& sName) : bV_Object(sName) {}

    std::shared_ptr<bV_Texture> GetTexture() override;
    void SetProperties(const bV_DataTable& table) override;
    void GetProperties(bV_DataTable& table, bool bFull) override;
    std::string GetTypeName() const override;
    // The current frame's rectangle; empty without a texture.
    bV_Rect GetDrawRect() override;
    // With an input rectangle of its own or without a texture, that rectangle;
    // otherwise the opaque pixels of the current frame.
    bool IsPointInside(float fX, float fY, const bV_RenderState& state) override;
    // The texture comes from the resource hub (an atlas first, then a plain image).
    void LoadGraphic() override;
    void UnloadGraphic() override;
    void DrawSelf(bV_Render* pRender, const bV_RenderState& state) override;

    // Replaces the texture; whether graphics count as loaded stays as it was.
    virtual void SetTexture(const std::shared_ptr<bV_Texture>& pTexture);
    // Without an input rectangle of its own, the automatic one follows the frame.
    virtual void SetFrame(int iFrame);
    virtual int GetFrame() const;

private:
    // The automatic input rectangle: the current frame's, once there is a texture.
    void FitInputRect();

    std::shared_ptr<bV_Texture> m_pTexture;
};
