#pragma once

#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/texture/bV_TexImpl.h"

// A texture the renderer draws into. Every live render target is on one process-wide
// list so that ReleaseAll can drop their device textures before the device is reset;
// they are not re-created and draw nothing afterwards.
class bV_RenderTargetTexture_Impl : public bV_GeneratedTexture, public bV_TexImpl_Impl
{
public:
    // Creates the device render target at once; check GetDeviceTexture for success.
    bV_RenderTargetTexture_Impl(int iWidth, int iHeight);
    ~bV_RenderTargetTexture_Impl() override;

    bool Create(int iWidth, int iHeight, const float* pColor) override;
    // Render targets are only drawn into: this fills nothing and answers false.
    bool CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight) override;

    const std::shared_ptr<bV_DeviceTexture>& GetDeviceTexture(int iFrame) const override;
    // Content blends in with its colour times its alpha, over transparent black.
    bool HasPremultipliedColour() const override { return true; }

    static void ReleaseAll();
};
