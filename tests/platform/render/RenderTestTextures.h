#pragma once

// Small textures for renderer tests: generated textures of one colour, and an atlas
// whose frames are rectangles of one page.

#include <memory>
#include <vector>

#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/texture/bV_Texture.h"

inline std::shared_ptr<bV_Texture> MakeColourTexture(int iWidth, int iHeight, float fB, float fG, float fR)
{
    // The generated texture takes its colour in memory order: blue, green, red.
    const float aColour[3] = {fB, fG, fR};
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    pTexture->Create(iWidth, iHeight, aColour);
    return pTexture;
}

// Pixels given top row first, each 0xAARRGGBB.
inline std::shared_ptr<bV_Texture> MakePixelTexture(const std::vector<uint32_t>& vPixels, int iWidth, int iHeight)
{
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    pTexture->CreateFromPixels(vPixels.data(), iWidth, iHeight);
    return pTexture;
}

// Frames are rectangles on one page, each centred on its origin.
class TestAtlas : public bV_Texture
{
public:
    TestAtlas(std::shared_ptr<bV_Texture> pPage, std::vector<bV_Rect> vFrames)
        : m_pPage(std::move(pPage)), m_vFrames(std::move(vFrames))
    {
    }

    bool Load(const std::string&) override { return true; }

    bV_Rect GetFrameRect(int iFrame) const override
    {
        const bV_Rect& r = m_vFrames.at(iFrame);
        return {-r.w / 2, -r.h / 2, r.w, r.h};
    }

    bV_Rect GetFrameUV(int iFrame) const override
    {
        const bV_Rect& r = m_vFrames.at(iFrame);
        const float fW = m_pPage->GetTextureWidth();
        const float fH = m_pPage->GetTextureHeight();
        return {r.x / fW, r.y / fH, r.w / fW, r.h / fH};
    }

    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override
    {
        return m_pPage->GetDeviceTexture(0);
    }

private:
    std::shared_ptr<bV_Texture> m_pPage;
    std::vector<bV_Rect> m_vFrames;
};
