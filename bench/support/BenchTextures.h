#pragma once

#include <memory>
#include <string>

#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/texture/bV_Texture.h"

// A generated texture of one grey (1 is white) on the current texture device; the
// caller owns it.
bV_GeneratedTexture* CreatePlainTexture(int iWidth, int iHeight, float fGrey = 1.0f);

// An atlas of 32 x 32 frames centred on their origin, iColumns x iRows of them on one
// white page, numbered along the rows.
class BenchAtlas : public bV_Texture
{
public:
    BenchAtlas(int iColumns, int iRows);

    bool Load(const std::string&) override { return true; }
    bV_Rect GetFrameRect(int) const override { return {-16, -16, 32, 32}; }
    bV_Rect GetFrameUV(int iFrame) const override;
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int) const override
    {
        return m_pPage->GetDeviceTexture(0);
    }

private:
    int m_iColumns;
    int m_iRows;
    std::shared_ptr<bV_Texture> m_pPage;
};
