#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/texture/bV_Texture.h"

// An atlas: <path>.xml (root "frametexture") lists frames, each a rectangle on a page
// texture with an origin inside it. Frames are numbered in file order; a frame may
// also answer to an alias number. Frame numbers outside the list (negative ones
// included) have an empty rectangle and UV, no device texture and never hit.
class bV_FrameTexture : public bV_Texture
{
public:
    struct Frame
    {
        float fLeft = 0.0f;
        float fTop = 0.0f;
        float fWidth = 0.0f;
        float fHeight = 0.0f;
        float fX = 0.0f;  // origin inside the rectangle
        float fY = 0.0f;
        std::shared_ptr<bV_Texture> pPage;
    };

    bool Load(const std::string& sPath) override;

    // {-x, -y, width, height} of the frame.
    bV_Rect GetFrameRect(int iFrame) const override;
    // The frame's rectangle in its page's texture coordinates.
    bV_Rect GetFrameUV(int iFrame) const override;
    bool HitTest(float fX, float fY, const bV_RenderState& rState) const override;
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int iFrame) const override;

    int GetFrameCount() const { return static_cast<int>(m_vFrames.size()); }
    // The frame a number stands for (aliases resolved), or null when there is none.
    const Frame* FindFrame(int iFrame) const;

private:
    std::vector<Frame> m_vFrames;
    std::map<int, int> m_mAliases;
};

// A new empty frame texture; the resource hub loads it.
bV_FrameTexture* CreateFrameTexture();
