/*
 * Keeps a colour Theora stream and at most one alpha source, either a .zalpha reader or a second
 * Theora stream, in step frame by frame. m_iFrame counts the frames decoded or skipped since the
 * start. DecodeFrame and SkipFrame advance the sources in a fixed order and stop at the first one
 * that fails. Seek moves forward by skipping and rewinds everything first when it must go back,
 * and Convert merges the current pictures into 32-bit pixels.
 */
#include "platform/video/bV_VideoDecoder.h"

#include <utility>

#include "platform/video/bV_TheoraStream.h"
#include "platform/video/bV_VideoColour.h"
#include "platform/video/bV_ZAlphaReader.h"

bV_VideoDecoder::bV_VideoDecoder() = default;

bV_VideoDecoder::~bV_VideoDecoder() = default;

void bV_VideoDecoder::Open(std::shared_ptr<bV_InStreamInterface> pColour, std::shared_ptr<bV_InStreamInterface> pZAlpha,
                           std::shared_ptr<bV_InStreamInterface> pAlphaVideo, int iMaxSide)
{
    // Closing first keeps a reopened decoder from holding the previous file's alpha source.
    Close();
    if (pColour)
        m_pColour = std::make_unique<bV_TheoraStream>(std::move(pColour), iMaxSide);
    // Without a colour decoder these are 0, and the alpha source is sized to match.
    const int iWidth = m_pColour ? m_pColour->GetFrameWidth() : 0;
    const int iHeight = m_pColour ? m_pColour->GetFrameHeight() : 0;
    if (pZAlpha)
        m_pAlpha = std::make_unique<bV_ZAlphaReader>(iWidth, iHeight, std::move(pZAlpha));
    else if (pAlphaVideo)
    {
        m_pAlphaVideo = std::make_unique<bV_TheoraStream>(std::move(pAlphaVideo), iMaxSide);
        // The alpha video is kept only if it decodes and its coded frame matches the colour frame;
        // otherwise frames show opaque.
        if (!m_pAlphaVideo->HasDecoder() || m_pAlphaVideo->GetFrameWidth() != iWidth ||
            m_pAlphaVideo->GetFrameHeight() != iHeight)
            m_pAlphaVideo.reset();
    }
}

void bV_VideoDecoder::Close()
{
    m_pColour.reset();
    m_pAlpha.reset();
    m_pAlphaVideo.reset();
    m_iFrame = 0;
}

bool bV_VideoDecoder::DecodeFrame()
{
    // Having no colour stream counts as success, and m_iFrame advances only when every present
    // source succeeds.
    bool bOk = !m_pColour || m_pColour->DecodePicture();
    if (bOk && m_pAlpha)
        bOk = m_pAlpha->ReadFrame();
    if (bOk && m_pAlphaVideo)
        bOk = m_pAlphaVideo->DecodePicture();
    if (bOk)
        ++m_iFrame;
    return bOk;
}

bool bV_VideoDecoder::SkipFrame()
{
    bool bOk = !m_pColour || m_pColour->SkipPicture();
    if (bOk && m_pAlpha)
        bOk = m_pAlpha->SkipFrame();
    if (bOk && m_pAlphaVideo)
        bOk = m_pAlphaVideo->SkipPicture();
    if (bOk)
        ++m_iFrame;
    return bOk;
}

void bV_VideoDecoder::Seek(int iPicture)
{
    // At frame 10, seeking to 4 rewinds and then skips 4 frames. Seeking from 2 to 5 skips 3
    // frames without rewinding.
    if (iPicture < m_iFrame)
    {
        Rewind();
        if (iPicture <= 0)
            return;
    }
    // At the end of the stream the seek stops, and m_iFrame stays at the last frame reached.
    while (m_iFrame < iPicture)
        if (!SkipFrame())
            return;
}

void bV_VideoDecoder::Convert(uint8_t* pBuffer, int iRowLength) const
{
    if (!m_pColour)
        return;
    // A .zalpha reader that has read no block yet leaves every pixel opaque.
    bV_VideoAlpha alpha;
    if (m_pAlpha)
        alpha.pBytes = m_pAlpha->GetAlpha();
    else if (m_pAlphaVideo)
        alpha.pPicture = &m_pAlphaVideo->GetPicture();
    // The coded frame size is used, so the output buffer must hold at least that many rows of
    // iRowLength pixels, or of the frame width when iRowLength is 0.
    ConvertVideoPicture(m_pColour->GetPicture(), alpha, m_pColour->GetFrameWidth(), m_pColour->GetFrameHeight(),
                        pBuffer, iRowLength);
}

void bV_VideoDecoder::Rewind()
{
    if (m_pColour)
        m_pColour->Rewind();
    if (m_pAlpha)
        m_pAlpha->Rewind();
    if (m_pAlphaVideo)
        m_pAlphaVideo->Rewind();
    m_iFrame = 0;
}
