/*
 * Keeps the registered texture device and the shared empty device texture.
 */
#include "platform/texture/bV_DeviceTexture.h"

namespace
{
bV_TextureDevice* g_pTextureDevice = nullptr;
}

void SetTextureDevice(bV_TextureDevice* pDevice)
{
    g_pTextureDevice = pDevice;
}

bV_TextureDevice* GetTextureDevice()
{
    return g_pTextureDevice;
}

const std::shared_ptr<bV_DeviceTexture>& NoDeviceTexture()
{
    // Static, so the returned reference stays valid for the whole run.
    static const std::shared_ptr<bV_DeviceTexture> pNone;
    return pNone;
}
