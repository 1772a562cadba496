#pragma once

#include <cstdint>
#include <memory>

class bV_InStreamInterface;
class bV_TheoraStream;
class bV_ZAlphaReader;

// The streams of one video played in step: the colour video and, at most one of
// them, a ".zalpha" alpha reader or an alpha video. Counts the pictures consumed
// since the start, so that seeking forward only skips and seeking back restarts.
class bV_VideoDecoder
{
public:
    bV_VideoDecoder();
    ~bV_VideoDecoder();

    bV_VideoDecoder(const bV_VideoDecoder&) = delete;
    bV_VideoDecoder& operator=(const bV_VideoDecoder&) = delete;

    // Replaces whatever it held. A .zalpha stream wins over an alpha video; an alpha
    // video without a decoder or of another frame size than the colour video is
    // dropped, and the video plays opaque. Videos whose frame is larger than iMaxSide
    // on a side get no decoder.
    void Open(std::shared_ptr<bV_InStreamInterface> pColour, std::shared_ptr<bV_InStreamInterface> pZAlpha,
              std::shared_ptr<bV_InStreamInterface> pAlphaVideo, int iMaxSide);
    void Close();

    // The next picture of every stream; false when one of them has ended.
    bool DecodeFrame();
    // The same without picture output.
    bool SkipFrame();
    // Positions the streams so that the next decoded picture is picture n (0 = the
    // first): forward by skipping, backward by rewinding all streams and skipping.
    void Seek(int iPicture);
    // The current picture as 32-bit pixels (blue, green, red, alpha), iRowLength pixels
    // per row (0: the frame width). Pixels whose alpha is 0 are not written.
    void Convert(uint8_t* pBuffer, int iRowLength) const;

    // The colour stream, or null.
    const bV_TheoraStream* GetColour() const { return m_pColour.get(); }
    bool HasAlphaVideo() const { return m_pAlphaVideo != nullptr; }
    int GetFrame() const { return m_iFrame; }

private:
    void Rewind();

    std::unique_ptr<bV_TheoraStream> m_pColour;
    std::unique_ptr<bV_ZAlphaReader> m_pAlpha;
    std::unique_ptr<bV_TheoraStream> m_pAlphaVideo;
    int m_iFrame = 0;
};
