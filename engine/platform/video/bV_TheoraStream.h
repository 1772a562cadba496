#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <memory>

#include "platform/video/bV_VideoPicture.h"

class bV_InStreamInterface;

// One Ogg Theora file read picture by picture: Ogg pages and packets through libogg,
// the pictures through libtheora. The file may carry other logical streams beside
// the video (a sound track): a beginning-of-stream page of a Theora stream binds the
// packet layer to its serial number, and the pages of every other stream are passed
// over.
class bV_TheoraStream
{
public:
    // Reads the three header packets and, when they give a setup and a frame of at
    // most iMaxSide pixels on a side, makes the decoder.
    bV_TheoraStream(std::shared_ptr<bV_InStreamInterface> pStream, int iMaxSide);
    ~bV_TheoraStream();

    bV_TheoraStream(const bV_TheoraStream&) = delete;
    bV_TheoraStream& operator=(const bV_TheoraStream&) = delete;

    // Headers that are not Theora leave the stream without a decoder: it has no size
    // and every picture fails.
    bool HasDecoder() const { return m_pContext != nullptr; }
    // Whether the headers claim a frame larger than the stream was allowed: such a
    // stream has no decoder, because the decoder's buffers alone would take
    // gigabytes. The claimed frame is then in the header sizes.
    bool IsTooLarge() const { return m_bTooLarge; }
    int GetHeaderWidth() const { return static_cast<int>(m_info.frame_width); }
    int GetHeaderHeight() const { return static_cast<int>(m_info.frame_height); }
    // The coded frame (a multiple of 16 each way), not the picture region inside it.
    int GetFrameWidth() const;
    int GetFrameHeight() const;
    // Frame-rate numerator over denominator; not finite, or 0, when the header says so.
    float GetFPS() const;

    // The next picture decoded into GetPicture; false at the end and without a decoder.
    bool DecodePicture();
    // The next picture decoded as a reference for later ones, without output.
    bool SkipPicture();
    // Back to the first picture. The headers are passed over, not decoded again; the
    // decoder is kept (the first picture is a keyframe).
    void Rewind();

    // The last decoded picture; without planes before the first.
    const bV_VideoPicture& GetPicture() const { return m_picture; }

private:
    bool NextPacket(ogg_packet& rPacket);
    bool TakePage(ogg_page& rPage);
    void BindStream(int iSerial);
    void ClearStream();

    std::shared_ptr<bV_InStreamInterface> m_pStream;
    ogg_sync_state m_sync{};
    ogg_stream_state m_stream{};
    bool m_bStreamInitialised = false;
    th_info m_info{};
    th_comment m_comment{};
    th_dec_ctx* m_pContext = nullptr;
    int m_iHeaderPackets = 0;
    bool m_bTooLarge = false;
    bV_VideoPicture m_picture;
};
