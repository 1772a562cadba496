/*
 * Decodes the next picture, converts it into a zeroed buffer of width x height pixels and wraps it
 * in a freshly made generated texture.
 */
#include "platform/video/bV_VideoFrame.h"

#include "platform/texture/bV_GeneratedTexture.h"
#include "platform/video/bV_VideoImpl.h"

bool bV_VideoFrame::UploadNext(bV_VideoImpl& rVideo, const std::string& sName, std::shared_ptr<bV_Texture>& rTexture)
{
    if (!rVideo.DecodeFrame())
        return false;
    const int iWidth = rVideo.GetWidth();
    const int iHeight = rVideo.GetHeight();
    m_vPixels.assign(static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight), 0);
    rVideo.GetFrameRGBA(reinterpret_cast<uint8_t*>(m_vPixels.data()));

    // The old texture is dropped before the new one is made, so a refused upload leaves rTexture
    // empty rather than holding the previous picture.
    rTexture.reset();
    std::shared_ptr<bV_GeneratedTexture> pTexture(CreateGeneratedTexture());
    pTexture->SetName(sName);
    if (pTexture->CreateFromPixels(m_vPixels.data(), iWidth, iHeight))
        rTexture = std::move(pTexture);
    return true;
}
