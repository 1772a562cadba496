/*
 * Base for textures that own a single device texture: it loads a picture file (PNG first, then
 * JPEG) or builds a filled, pixel or render-target texture, and records the image size apart from
 * the size the device actually made. Every creation path goes through CreateWithRetry, which asks
 * the device once and, if refused, again at powers of two. Content comes from a bV_TextureContent
 * callback given the final size, so padding is built only for the size the device accepts.
 * LoadFromFile also builds the hit mask from the decoded pixels, once per object.
 */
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

// Creates a texture, with its content in the one upload when there is one (else
// zero-filled); when the device refuses the size, once more at powers of two.
// rWidth and rHeight become the sizes of the last attempt.
gpu::Result CreateWithRetry(int& rWidth, int& rHeight, gpu::TextureUsage eUsage, const bV_TextureContent* pContent,
                            std::shared_ptr<gpu::Texture>& rpTexture)
{
    // With no device nothing is tried and the caller gets NotAvailable.
    bV_TextureDevice* pDevice = GetTextureDevice();
    if (!pDevice)
        return gpu::Result::NotAvailable;
    const auto create = [&] {
        if (!pContent)
            return pDevice->CreateTexture(rWidth, rHeight, eUsage, rpTexture);
        std::vector<uint8_t> vBuffer;
        // On the retry the content callback is called again with the new size; vBuffer lives only
        // for this one upload.
        return pDevice->CreateTextureFromPixels(rWidth, rHeight, (*pContent)(rWidth, rHeight, vBuffer), rpTexture);
    };
    gpu::Result eResult = create();
    if (gpu::Succeeded(eResult))
        return eResult;
    // rWidth and rHeight are overwritten, so callers log the retried size; only one retry is made,
    // and its result is final.
    rWidth = static_cast<int>(NextPowerOfTwo(static_cast<unsigned>(rWidth)));
    rHeight = static_cast<int>(NextPowerOfTwo(static_cast<unsigned>(rHeight)));
    return create();
}

// A picture of iSourceWidth × iSourceHeight in the top-left corner of a texture of
// iWidth × iHeight, the rest transparent black; the picture itself when it fills
// the texture exactly.
bV_TextureContent PictureContent(const uint8_t* pSource, int iSourceWidth, int iSourceHeight)
{
    return [=](int iWidth, int iHeight, std::vector<uint8_t>& rBuffer) -> const uint8_t* {
        // No copy when the device took the picture's own size, so pSource must outlive the upload.
        if (iWidth == iSourceWidth && iHeight == iSourceHeight)
            return pSource;
        const size_t uRowBytes = static_cast<size_t>(iSourceWidth) * 4;
        const size_t uPitch = static_cast<size_t>(iWidth) * 4;
        // Example: a 3 × 2 picture in a 4 × 2 texture gives 16-byte rows, each 12 picture bytes
        // followed by 4 zero bytes.
        rBuffer.assign(uPitch * static_cast<size_t>(iHeight), 0);
        for (int y = 0; y < iSourceHeight; ++y)
            std::memcpy(rBuffer.data() + uPitch * y, pSource + uRowBytes * y, uRowBytes);
        return rBuffer.data();
    };
}
}  // namespace

bV_TexImpl_Impl::bV_TexImpl_Impl() = default;

bV_TexImpl_Impl::~bV_TexImpl_Impl() = default;

void bV_TexImpl_Impl::ReleaseDeviceTexture()
{
    // The hit mask and the recorded sizes stay; only the device texture goes.
    m_pDeviceTexture.reset();
}

bool bV_TexImpl_Impl::LoadFromFile(const std::string& sPath)
{
    if (!GetTextureDevice())
        return false;
    bV_Image image;
    bool bJpeg = false;
    // The JPEG is read only when the PNG read or decode fails; bJpeg records which decoder filled
    // the image.
    if (!ReadImageFile(sPath + ".png", DecodePng, image))
        bJpeg = ReadImageFile(sPath + ".jpg", DecodeJpeg, image);
    // Both decoders leave vPixels empty on failure, so empty pixels mean neither file gave a
    // picture.
    if (image.vPixels.empty())
    {
        Log("Error: texture could not find \"%s\" file!", sPath.c_str());
        return false;
    }
    // Copies, because CreateWithRetry may change them while the picture's own size is still
    // needed.
    int iWidth = image.iWidth;
    int iHeight = image.iHeight;
    const bV_TextureContent content = PictureContent(image.vPixels.data(), image.iWidth, image.iHeight);
    std::shared_ptr<gpu::Texture> pTexture;
    const gpu::Result eResult = CreateWithRetry(iWidth, iHeight, gpu::TextureUsage::Plain, &content, pTexture);
    if (gpu::Failed(eResult))
    {
        Log("Error: could not load \"%s\" texture. Size: %d x %d. Error: %s", sPath.c_str(), iWidth, iHeight,
            gpu::ErrorText(eResult));
        return false;
    }
    m_pDeviceTexture = std::move(pTexture);
    // Picture size and texture size are kept apart: after a power-of-two retry the texture is
    // larger and the picture sits in its top-left corner.
    m_fImplWidth = static_cast<float>(image.iWidth);
    m_fImplHeight = static_cast<float>(image.iHeight);
    m_fImplTextureWidth = static_cast<float>(m_pDeviceTexture->GetWidth());
    m_fImplTextureHeight = static_cast<float>(m_pDeviceTexture->GetHeight());
    // The mask is read from the decoded picture, which goes with this call: the
    // device keeps the only copy of the pixels.
    if (!m_pHitMask)
        MakeHitMask(image, !bJpeg);
    return true;
}

void bV_TexImpl_Impl::MakeHitMask(const bV_Image& rImage, bool bFromAlpha)
{
    // Create answers null beyond 32767 per side, which leaves the texture without a mask.
    m_pHitMask = bV_HitMask::Create(rImage.iWidth, rImage.iHeight);
    if (!m_pHitMask)
        return;
    if (!bFromAlpha)
    {
        // A JPEG decodes with alpha 255, so every pixel inside the picture hits.
        m_pHitMask->SetAllOpaque();
        return;
    }
    // Decoded rows have no padding, so row y starts at y × width × 4 bytes.
    for (int y = 0; y < rImage.iHeight; ++y)
        m_pHitMask->SetRowFromAlpha(y, rImage.vPixels.data() + static_cast<size_t>(y) * rImage.iWidth * 4);
}

bool bV_TexImpl_Impl::CreateEvenTexture(int iWidth, int iHeight, bool bRenderTarget, const bV_TextureContent* pContent)
{
    // Dropped first, so any failure below leaves no device texture.
    m_pDeviceTexture.reset();
    if (iWidth <= 0 || iHeight <= 0 || iWidth > kMaxImageSide || iHeight > kMaxImageSide)
        return false;
    // Odd sides round up by one: a 99 × 50 request becomes 100 × 50.
    const int iEvenWidth = iWidth + iWidth % 2;
    const int iEvenHeight = iHeight + iHeight % 2;
    int iTryWidth = iEvenWidth;
    int iTryHeight = iEvenHeight;
    const gpu::TextureUsage eUsage = bRenderTarget ? gpu::TextureUsage::RenderTarget : gpu::TextureUsage::Plain;
    // The result goes straight into m_pDeviceTexture; iTryWidth and iTryHeight end as the last
    // attempted size.
    const gpu::Result eResult = CreateWithRetry(iTryWidth, iTryHeight, eUsage, pContent, m_pDeviceTexture);
    if (gpu::Failed(eResult))
    {
        m_pDeviceTexture.reset();
        Log("Error: could not create texture. Size: %d x %d. Error: %s", iTryWidth, iTryHeight,
            gpu::ErrorText(eResult));
        return false;
    }
    // The recorded size is the even size, not the requested one.
    m_fImplWidth = static_cast<float>(iEvenWidth);
    m_fImplHeight = static_cast<float>(iEvenHeight);
    m_fImplTextureWidth = static_cast<float>(m_pDeviceTexture->GetWidth());
    m_fImplTextureHeight = static_cast<float>(m_pDeviceTexture->GetHeight());
    return true;
}

// Without a colour the device's zero fill is the content. With one, every pixel of
// the even height's rows is the colour, across the whole texture width.
bool bV_TexImpl_Impl::CreateFilled(int iWidth, int iHeight, const float* pColor)
{
    if (!pColor)
        return CreateEvenTexture(iWidth, iHeight, false, nullptr);
    // Alpha is fixed at 255, so the fill is always opaque.
    const uint8_t aPixel[4] = {ColourComponentToByte(pColor[0]), ColourComponentToByte(pColor[1]),
                               ColourComponentToByte(pColor[2]), 255};
    // Example: a 5 × 3 request colours rows 0 to 3; rows a retry adds below them stay zero.
    const int iRows = iHeight + iHeight % 2;
    // Captures aPixel and iRows by reference, which holds because the callback runs only inside
    // CreateEvenTexture below.
    const bV_TextureContent content = [&](int iTextureWidth, int iTextureHeight, std::vector<uint8_t>& rBuffer) {
        const size_t uPitch = static_cast<size_t>(iTextureWidth) * 4;
        rBuffer.assign(uPitch * static_cast<size_t>(iTextureHeight), 0);
        for (size_t i = 0; i < uPitch * static_cast<size_t>(iRows); i += 4)
            std::memcpy(rBuffer.data() + i, aPixel, 4);
        return static_cast<const uint8_t*>(rBuffer.data());
    };
    return CreateEvenTexture(iWidth, iHeight, false, &content);
}

bool bV_TexImpl_Impl::CreateRenderTarget(int iWidth, int iHeight)
{
    // No content callback is passed, and the device is asked for render-target usage.
    return CreateEvenTexture(iWidth, iHeight, true, nullptr);
}

bool bV_TexImpl_Impl::CreateFromPixels(const uint32_t* pPixels, int iWidth, int iHeight)
{
    // Returns before CreateEvenTexture, so a null pointer keeps any existing device texture.
    if (!pPixels)
        return false;
    // Each uint32_t is read as its four bytes in memory order; a 3 × 3 picture is copied into a 4
    // × 4 buffer, while a 4 × 4 one is uploaded as is.
    const bV_TextureContent content = PictureContent(reinterpret_cast<const uint8_t*>(pPixels), iWidth, iHeight);
    return CreateEvenTexture(iWidth, iHeight, false, &content);
}
