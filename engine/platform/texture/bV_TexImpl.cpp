#include "platform/texture/bV_TexImpl.h"

#include <cstring>

#include "core/log/bV_Log.h"
#include "host/gpu/device.h"
#include "platform/texture/bV_ColourByte.h"
#include "platform/texture/bV_Image.h"
#include "platform/texture/bV_Texture.h"

namespace gpu = bvhost::gpu;

namespace
{

// Creates a plain or render-target texture; when the device refuses the size, once
// more at powers of two. rWidth and rHeight become the sizes of the last attempt.
gpu::Result CreateWithRetry(int& rWidth, int& rHeight, gpu::TextureUsage eUsage,
                            std::shared_ptr<gpu::Texture>& rpTexture)
{
    bV_TextureDevice* pDevice = GetTextureDevice();
    if (!pDevice)
        return gpu::Result::NotAvailable;
    gpu::Result eResult = pDevice->CreateTexture(rWidth, rHeight, eUsage, rpTexture);
    if (gpu::Succeeded(eResult))
        return eResult;
    rWidth = static_cast<int>(NextPowerOfTwo(static_cast<unsigned>(rWidth)));
    rHeight = static_cast<int>(NextPowerOfTwo(static_cast<unsigned>(rHeight)));
    return pDevice->CreateTexture(rWidth, rHeight, eUsage, rpTexture);
}

// Copies iRows rows of uRowBytes from a tight source into a locked surface, whose
// rows lie the lock's pitch apart.
void CopyRows(const uint8_t* pSource, size_t uRowBytes, int iRows, const gpu::LockedRect& rLocked)
{
    auto* pDestination = static_cast<uint8_t*>(rLocked.pBits);
    for (int y = 0; y < iRows; ++y)
        std::memcpy(pDestination + static_cast<size_t>(y) * rLocked.iPitch, pSource + uRowBytes * y, uRowBytes);
}
}  // namespace

bV_TexImpl_Impl::bV_TexImpl_Impl() = default;

bV_TexImpl_Impl::~bV_TexImpl_Impl() = default;

void bV_TexImpl_Impl::ReleaseDeviceTexture()
{
    m_pDeviceTexture.reset();
}

bool bV_TexImpl_Impl::LoadFromFile(const std::string& sPath)
{
    if (!GetTextureDevice())
        return false;
    bV_Image image;
    bool bJpeg = false;
    if (!ReadImageFile(sPath + ".png", DecodePng, image))
        bJpeg = ReadImageFile(sPath + ".jpg", DecodeJpeg, image);
    if (image.vPixels.empty())
    {
        Log("Error: texture could not find \"%s\" file!", sPath.c_str());
        return false;
    }
    int iWidth = image.iWidth;
    int iHeight = image.iHeight;
    std::shared_ptr<gpu::Texture> pTexture;
    const gpu::Result eResult = CreateWithRetry(iWidth, iHeight, gpu::TextureUsage::Plain, pTexture);
    if (gpu::Failed(eResult))
    {
        Log("Error: could not load \"%s\" texture. Size: %d x %d. Error: %s", sPath.c_str(), iWidth, iHeight,
            gpu::ErrorText(eResult));
        return false;
    }
    gpu::LockedRect locked;
    if (gpu::Failed(pTexture->LockRect(locked, gpu::LockFlags::Normal)))
    {
        Log("Error: could not load \"%s\" texture. Size: %d x %d. Error: %s", sPath.c_str(), iWidth, iHeight,
            "the texture could not be locked");
        return false;
    }
    CopyRows(image.vPixels.data(), static_cast<size_t>(image.iWidth) * 4, image.iHeight, locked);
    pTexture->UnlockRect();
    m_pDeviceTexture = std::move(pTexture);
    m_fImplWidth = static_cast<float>(image.iWidth);
    m_fImplHeight = static_cast<float>(image.iHeight);
    m_fImplTextureWidth = static_cast<float>(m_pDeviceTexture->GetWidth());
    m_fImplTextureHeight = static_cast<float>(m_pDeviceTexture->GetHeight());
    if (!m_pHitMask)
        MakeHitMask(image.iWidth, image.iHeight, !bJpeg);
    return true;
}

void bV_TexImpl_Impl::MakeHitMask(int iWidth, int iHeight, bool bFromAlpha)
{
    m_pHitMask = bV_HitMask::Create(iWidth, iHeight);
    if (!m_pHitMask)
        return;
    if (!bFromAlpha)
    {
        for (int y = 0; y < iHeight; ++y)
            for (int x = 0; x < iWidth; ++x)
                m_pHitMask->SetOpaque(x, y, true);
        return;
    }
    gpu::LockedRect locked;
    if (gpu::Failed(m_pDeviceTexture->LockRect(locked, gpu::LockFlags::ReadOnly)))
        return;
    const auto* pBits = static_cast<const uint8_t*>(locked.pBits);
    for (int y = 0; y < iHeight; ++y)
    {
        const uint8_t* pRow = pBits + static_cast<size_t>(y) * locked.iPitch;
        for (int x = 0; x < iWidth; ++x)
            m_pHitMask->SetOpaque(x, y, pRow[x * 4 + 3] != 0);
    }
    m_pDeviceTexture->UnlockRect();
}

bool bV_TexImpl_Impl::CreateEvenTexture(int iWidth, int iHeight, bool bRenderTarget)
{
    m_pDeviceTexture.reset();
    if (iWidth <= 0 || iHeight <= 0 || iWidth > kMaxImageSide || iHeight > kMaxImageSide)
        return false;
    const int iEvenWidth = iWidth + iWidth % 2;
    const int iEvenHeight = iHeight + iHeight % 2;
    int iTryWidth = iEvenWidth;
    int iTryHeight = iEvenHeight;
    const gpu::TextureUsage eUsage = bRenderTarget ? gpu::TextureUsage::RenderTarget : gpu::TextureUsage::Plain;
    const gpu::Result eResult = CreateWithRetry(iTryWidth, iTryHeight, eUsage, m_pDeviceTexture);
    if (gpu::Failed(eResult))
    {
        m_pDeviceTexture.reset();
        Log("Error: could not create texture. Size: %d x %d. Error: %s", iTryWidth, iTryHeight,
            gpu::ErrorText(eResult));
        return false;
    }
    m_fImplWidth = static_cast<float>(iEvenWidth);
    m_fImplHeight = static_cast<float>(iEvenHeight);
    m_fImplTextureWidth = static_cast<float>(m_pDeviceTexture->GetWidth());
    m_fImplTextureHeight = static_cast<float>(m_pDeviceTexture->GetHeight());
    return true;
}

bool bV_TexImpl_Impl::CreateFilled(int iWidth, int iHeight, const float* pColor)
{
    if (!CreateEvenTexture(iWidth, iHeight, false))
        return false;
    gpu::LockedRect locked;
    if (gpu::Failed(m_pDeviceTexture->LockRect(locked, gpu::LockFlags::Normal)))
    {
        // An unfilled texture would draw garbage; without one nothing is drawn.
        m_pDeviceTexture.reset();
        return false;
    }
    auto* pBits = static_cast<uint8_t*>(locked.pBits);
    const int iTextureHeight = m_pDeviceTexture->GetHeight();
    if (!pColor)
    {
        std::memset(pBits, 0, static_cast<size_t>(locked.iPitch) * iTextureHeight);
    }
    else
    {
        const uint8_t aPixel[4] = {ColourComponentToByte(pColor[0]), ColourComponentToByte(pColor[1]),
                                   ColourComponentToByte(pColor[2]), 255};
        const int iRows = static_cast<int>(m_fImplHeight);
        for (int y = 0; y < iRows; ++y)
        {
            uint8_t* pRow = pBits + static_cast<size_t>(y) * locked.iPitch;
            for (int x = 0; x + 4 <= locked.iPitch; x += 4)
                std::memcpy(pRow + x, aPixel, 4);
        }
    }
    m_pDeviceTexture->UnlockRect();
    return true;
}

bool bV_TexImpl_Impl::CreateRenderTarget(int iWidth, int iHeight)
{
    return CreateEvenTexture(iWidth, iHeight, true);
}

bool bV_TexImpl_Impl::CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight)
{
    if (!pPixels || !CreateEvenTexture(iWidth, iHeight, false))
        return false;
    gpu::LockedRect locked;
    if (gpu::Failed(m_pDeviceTexture->LockRect(locked, gpu::LockFlags::Normal)))
    {
        // An unfilled texture would draw garbage; without one nothing is drawn.
        m_pDeviceTexture.reset();
        return false;
    }
    std::memset(locked.pBits, 0, static_cast<size_t>(locked.iPitch) * m_pDeviceTexture->GetHeight());
    CopyRows(reinterpret_cast<const uint8_t*>(pPixels), static_cast<size_t>(iWidth) * 4, iHeight, locked);
    m_pDeviceTexture->UnlockRect();
    return true;
}
