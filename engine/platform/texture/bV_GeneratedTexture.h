#pragma once

#include <cstdint>

#include "platform/texture/bV_Texture.h"

// A texture made from data rather than loaded: rendered text, video frames, the
// renderer's overlay textures and render targets. Sizes are rounded up to even
// numbers, with a retry at powers of two when the device refuses a size.
class bV_GeneratedTexture : public bV_Texture
{
public:
    // Generated textures are not loaded from files: Load does nothing and succeeds.
    bool Load(const std::string& sPath) override;

    // A texture of the size filled with an opaque colour, or transparent black when
    // pColor is null. pColor holds three components in 0..1 in the texture's memory
    // order (blue, green, red). False for a zero size or when the device
    // refuses the texture.
    virtual bool Create(int iWidth, int iHeight, const float* pColor) = 0;
    // A texture holding the pixels (32 bits each, memory order blue, green, red,
    // alpha; rows of iWidth pixels, top first). False when it could not be filled.
    virtual bool CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight) = 0;
};

// A new empty generated texture; the caller owns it (usually through a shared pointer).
bV_GeneratedTexture* CreateGeneratedTexture();
