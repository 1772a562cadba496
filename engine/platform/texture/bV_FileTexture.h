#pragma once

#include "platform/texture/bV_TexImpl.h"
#include "platform/texture/bV_Texture.h"

// One PNG or JPEG image on the device. The PNG wins when both exist; its alpha
// becomes the hit mask (a JPEG is opaque everywhere).
class bV_Texture_Impl : public bV_Texture, public bV_TexImpl_Impl
{
public:
    // sPath is the logical path without extension; it becomes the resource name.
    bool Load(const std::string& sPath) override;
    // A pixel whose mask bit is clear; false when there is no mask.
    bool IsTransparentAt(int iX, int iY) const override;
    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int iFrame) const override;
};
