#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/texture/bV_DeviceTexture.h"
#include "platform/texture/bV_HitMask.h"

struct bV_Image;

// Gives the first content of a plain texture of the size asked (which the device
// may have made powers of two): iWidth × iHeight pixels, tight rows, top first,
// either the caller's own or written into rBuffer.
using bV_TextureContent = std::function<const uint8_t*(int iWidth, int iHeight, std::vector<uint8_t>& rBuffer)>;

// The device half of the platform textures: the device texture, its sizes and the
// hit mask. Device textures are always 32-bit, 4 bytes per pixel in memory order
// blue, green, red, alpha.
class bV_TexImpl_Impl
{
public:
    bV_TexImpl_Impl();
    virtual ~bV_TexImpl_Impl();

    const std::shared_ptr<bV_DeviceTexture>& GetOwnDeviceTexture() const { return m_pDeviceTexture; }
    const bV_HitMask* GetHitMask() const { return m_pHitMask.get(); }

    // Loads path + ".png", else path + ".jpg", into a new device texture.
    bool LoadFromFile(const std::string& sPath);
    // Even-sized textures made from data; see bV_GeneratedTexture.
    bool CreateFilled(int iWidth, int iHeight, const float* pColor);
    bool CreateRenderTarget(int iWidth, int iHeight);
    bool CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight);

    // Drops the device texture (render targets before a device reset).
    void ReleaseDeviceTexture();

protected:
    float m_fImplWidth = 0.0f;
    float m_fImplHeight = 0.0f;
    float m_fImplTextureWidth = 0.0f;
    float m_fImplTextureHeight = 0.0f;

private:
    // pContent: the plain texture's first content, or null for zeros.
    bool CreateEvenTexture(int iWidth, int iHeight, bool bRenderTarget, const bV_TextureContent* pContent);
    // Opaque everywhere, or where the alpha byte is not 0 (bFromAlpha).
    void MakeHitMask(const bV_Image& rImage, bool bFromAlpha);

    std::unique_ptr<bV_HitMask> m_pHitMask;
    std::shared_ptr<bV_DeviceTexture> m_pDeviceTexture;
};
