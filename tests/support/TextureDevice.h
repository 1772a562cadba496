#pragma once

#include <cstdint>
#include <memory>

#include "host/gpu/recording/recording_device.h"
#include "platform/resources/bV_ResHub.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "support/AssetSandbox.h"

// What texture and resource tests stand on: an asset sandbox with a log, a
// recording device registered for textures, and a resource hub. Tear-down releases
// the hub before the device, as the engine's shutdown does.
class TextureDevice
{
public:
    TextureDevice()
    {
        bvhost::gpu::PresentParams params;
        params.width = 64;
        params.height = 64;
        m_pDevice = bvhost::gpu::CreateRecordingDevice(params);
        SetTextureDevice(m_pDevice.get());
        SetResHub(&m_hub);
    }

    ~TextureDevice()
    {
        m_hub.Clear();
        SetResHub(nullptr);
        SetTextureDevice(nullptr);
    }

    TextureDevice(const TextureDevice&) = delete;
    TextureDevice& operator=(const TextureDevice&) = delete;

    bvhost::gpu::RecordingDevice& Device() { return *m_pDevice; }
    // Drops the device while textures may still live (a shutdown out of order).
    void DestroyDevice()
    {
        SetTextureDevice(nullptr);
        m_pDevice.reset();
    }
    void SetRules(bool bPowerOfTwoOnly, int iMaxSize, bool bFailAll)
    {
        bvhost::gpu::TextureRules rules;
        rules.powerOfTwoOnly = bPowerOfTwoOnly;
        rules.maxSize = iMaxSize;
        rules.failAll = bFailAll;
        m_pDevice->SetTextureRules(rules);
    }

    bV_ResHub& Hub() { return m_hub; }
    const AssetSandbox& Assets() const { return m_assets; }

    // The ARGB pixel of a device texture, read through a read-only lock.
    static uint32_t PixelOf(bV_DeviceTexture& rTexture, int iX, int iY)
    {
        bvhost::gpu::LockedRect locked;
        if (bvhost::gpu::Failed(rTexture.LockRect(locked, bvhost::gpu::LockFlags::ReadOnly)))
            return 0xDEADBEEF;
        const auto* p = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(iY) * locked.iPitch + iX * 4;
        const uint32_t uArgb = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                               static_cast<uint32_t>(p[1]) << 8 | p[0];
        rTexture.UnlockRect();
        return uArgb;
    }

private:
    AssetSandbox m_assets;
    std::unique_ptr<bvhost::gpu::RecordingDevice> m_pDevice;
    bV_ResHub m_hub;
};
