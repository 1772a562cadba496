/*
 * Opens a resource's colour stream and at most one alpha stream through the file manager, hands
 * them to a bV_VideoDecoder capped at the texture device's side, and discards the decoder when the
 * picture is too large or has no decoder or frame rate. The other methods forward to the decoder
 * and answer false, 0 or nothing when none stands.
 */
#include "platform/video/bV_VideoImpl_Ogg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/files/bV_FileManager.h"
#include "core/files/bV_InStreamInterface.h"
#include "core/log/bV_Log.h"
#include "host/gpu/device.h"
#include "platform/texture/bV_DeviceTexture.h"
#include "platform/video/bV_TheoraStream.h"
#include "platform/video/bV_VideoDecoder.h"

namespace
{
// A picture becomes a texture of its own, and no content needs one larger than this.
constexpr int kLargestSide = 4096;

// The largest picture a video may have: one the device can take as a texture.
int LargestPictureSide()
{
    // Without a texture device the cap alone applies; a device taking 8192 gives 4096, one taking
    // 2048 gives 2048.
    const bV_TextureDevice* pDevice = GetTextureDevice();
    return pDevice ? std::min(kLargestSide, pDevice->GetMaxTextureSize()) : kLargestSide;
}

std::shared_ptr<bV_InStreamInterface> OpenStream(bV_FileManager& rFiles, const std::string& sPath)
{
    // pStream starts null, so the callers test the result for null.
    std::shared_ptr<bV_InStreamInterface> pStream;
    rFiles.OpenStream(sPath, pStream);
    return pStream;
}
}  // namespace

bV_VideoImpl_Ogg::bV_VideoImpl_Ogg(std::string sOwnerName) : m_sOwnerName(std::move(sOwnerName))
{
}

bV_VideoImpl_Ogg::~bV_VideoImpl_Ogg() = default;

bool bV_VideoImpl_Ogg::Open(const std::string& sRes)
{
    // Closing first means a failed Open leaves no decoder from an earlier resource.
    Close();
    bV_FileManager* pFiles = GetFileManager();
    std::shared_ptr<bV_InStreamInterface> pColour = pFiles ? OpenStream(*pFiles, sRes + ".ogg") : nullptr;
    if (!pColour)
    {
        Log("Error: video %s could not find \"%s\" ogg file!", m_sOwnerName.c_str(), sRes.c_str());
        return false;
    }
    std::shared_ptr<bV_InStreamInterface> pZAlpha = OpenStream(*pFiles, sRes + ".zalpha");
    // The alpha video is only looked for when there is no .zalpha file, matching the decoder's
    // rule that .zalpha wins.
    std::shared_ptr<bV_InStreamInterface> pAlphaVideo = pZAlpha ? nullptr : OpenStream(*pFiles, sRes + ".oggalpha");
    // Taken before the move, so that the log line below can tell whether the decoder dropped the
    // alpha video.
    const bool bHadAlphaVideo = pAlphaVideo != nullptr;

    m_pDecoder = std::make_unique<bV_VideoDecoder>();
    const int iMaxSide = LargestPictureSide();
    m_pDecoder->Open(std::move(pColour), std::move(pZAlpha), std::move(pAlphaVideo), iMaxSide);
    const bV_TheoraStream& colour = *m_pDecoder->GetColour();
    // The size test comes before the decoder test because a too-large video gets no decoder and
    // would otherwise be reported as undecodable.
    if (colour.IsTooLarge())
    {
        Log("Error: video %s could not play \"%s\" ogg file: its %dx%d picture is larger than %d on a side!",
            m_sOwnerName.c_str(), sRes.c_str(), colour.GetHeaderWidth(), colour.GetHeaderHeight(), iMaxSide);
        m_pDecoder.reset();
        return false;
    }

    // A player needs a picture size and a time per picture; a stream without either
    // would divide by zero further on.
    const float fFPS = m_pDecoder->GetColour()->GetFPS();
    if (!m_pDecoder->GetColour()->HasDecoder() || !std::isfinite(fFPS) || fFPS <= 0.0f)
    {
        Log("Error: video %s could not decode \"%s\" ogg file!", m_sOwnerName.c_str(), sRes.c_str());
        m_pDecoder.reset();
        return false;
    }
    // Not a failure: the video plays opaque and Open still succeeds.
    if (bHadAlphaVideo && !m_pDecoder->HasAlphaVideo())
        Log("Error: video %s shows \"%s\" opaque: its oggalpha file is not a Theora video of the same size!",
            m_sOwnerName.c_str(), sRes.c_str());
    return true;
}

void bV_VideoImpl_Ogg::Close()
{
    m_pDecoder.reset();
}

bool bV_VideoImpl_Ogg::SkipFrame()
{
    return m_pDecoder && m_pDecoder->SkipFrame();
}

void bV_VideoImpl_Ogg::Seek(int iPicture)
{
    if (m_pDecoder)
        m_pDecoder->Seek(iPicture);
}

bool bV_VideoImpl_Ogg::DecodeFrame()
{
    return m_pDecoder && m_pDecoder->DecodeFrame();
}

void bV_VideoImpl_Ogg::GetFrameRGBA(uint8_t* pBuffer)
{
    // The row length is the frame width, so the buffer must hold GetWidth x GetHeight pixels.
    if (m_pDecoder)
        m_pDecoder->Convert(pBuffer, GetWidth());
}

float bV_VideoImpl_Ogg::GetFPS()
{
    // Once a decoder stands, Open has seen a finite rate above 0.
    return m_pDecoder ? m_pDecoder->GetColour()->GetFPS() : 0.0f;
}

int bV_VideoImpl_Ogg::GetWidth()
{
    return m_pDecoder ? m_pDecoder->GetColour()->GetFrameWidth() : 0;
}

int bV_VideoImpl_Ogg::GetHeight()
{
    return m_pDecoder ? m_pDecoder->GetColour()->GetFrameHeight() : 0;
}
