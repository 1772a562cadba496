/*
 * Reads an Ogg Theora file in layers. TakePage pulls 4096-byte chunks from the input stream into
 * the libogg sync state until a whole page comes out. NextPacket feeds pages of the bound Theora
 * stream into m_stream and returns its packets, and the decoding methods pass those packets to
 * libtheora. m_stream is valid only while m_bStreamInitialised is set, and BindStream and
 * ClearStream keep the two in step. The constructor consumes the header packets first and records
 * their count, so that Rewind can pass over the same number after seeking back to byte 0.
 */
#include "platform/video/bV_TheoraStream.h"

#include <cstring>
#include <utility>

#include "core/files/bV_InStreamInterface.h"

namespace
{
constexpr int kChunkSize = 4096;
constexpr int kHeaderPackets = 3;

// A Theora stream's first page holds its identification header alone: 0x80 "theora".
bool IsTheoraStart(const ogg_page& page)
{
    static const unsigned char kSignature[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
    return page.body_len >= static_cast<long>(sizeof kSignature) &&
           std::memcmp(page.body, kSignature, sizeof kSignature) == 0;
}

// Pictures carry Theora's own chroma layout numbers.
static_assert(int{TH_PF_420} == int{bV_VideoChroma420} && int{TH_PF_422} == int{bV_VideoChroma422} &&
              int{TH_PF_444} == int{bV_VideoChroma444});
}  // namespace

bV_TheoraStream::bV_TheoraStream(std::shared_ptr<bV_InStreamInterface> pStream, int iMaxSide)
    : m_pStream(std::move(pStream))
{
    ogg_sync_init(&m_sync);
    th_info_init(&m_info);
    th_comment_init(&m_comment);

    th_setup_info* pSetup = nullptr;
    ogg_packet packet;
    // Stops after three packets or at the end of input. pSetup stays null unless libtheora accepts
    // a setup header, and then no decoder is made.
    while (m_iHeaderPackets < kHeaderPackets && NextPacket(packet))
    {
        ++m_iHeaderPackets;
        th_decode_headerin(&m_info, &m_comment, &pSetup, &packet);
    }
    // The claimed size is checked before th_decode_alloc, so an oversized header never allocates
    // decoder buffers.
    m_bTooLarge = m_info.frame_width > static_cast<ogg_uint32_t>(iMaxSide) ||
                  m_info.frame_height > static_cast<ogg_uint32_t>(iMaxSide);
    if (pSetup && !m_bTooLarge)
        m_pContext = th_decode_alloc(&m_info, pSetup);
    // The setup is only needed to make the decoder and is freed whether or not one was made.
    th_setup_free(pSetup);
}

bV_TheoraStream::~bV_TheoraStream()
{
    // The decoder is freed before the info it was made from is cleared, and the stream state
    // before the sync state.
    if (m_pContext)
        th_decode_free(m_pContext);
    th_comment_clear(&m_comment);
    th_info_clear(&m_info);
    ClearStream();
    ogg_sync_clear(&m_sync);
}

int bV_TheoraStream::GetFrameWidth() const
{
    // Without a decoder the size is 0, and Open compares alpha streams against that 0.
    return m_pContext ? static_cast<int>(m_info.frame_width) : 0;
}

int bV_TheoraStream::GetFrameHeight() const
{
    return m_pContext ? static_cast<int>(m_info.frame_height) : 0;
}

float bV_TheoraStream::GetFPS() const
{
    return static_cast<float>(m_info.fps_numerator) / static_cast<float>(m_info.fps_denominator);
}

bool bV_TheoraStream::DecodePicture()
{
    ogg_packet packet;
    if (!m_pContext || !NextPacket(packet))
        return false;
    // A packet that fails to decode, or an empty one (a repeated frame), leaves the
    // previous picture in place, which is what the player should keep showing. Only a
    // decoded packet has a picture to hand out: before the first one the decoder's
    // answer points at no frame at all.
    th_ycbcr_buffer planes;
    // The planes point into libtheora's own buffers, so m_picture's data changes with the next
    // packet handed to this decoder.
    if (th_decode_packetin(m_pContext, &packet, nullptr) == 0 && th_decode_ycbcr_out(m_pContext, planes) == 0)
    {
        for (int i = 0; i < 3; ++i)
            m_picture.aPlanes[i] = {planes[i].width, planes[i].height, planes[i].stride, planes[i].data};
        m_picture.iFormat = m_info.pixel_fmt;
    }
    return true;
}

bool bV_TheoraStream::SkipPicture()
{
    ogg_packet packet;
    if (!m_pContext || !NextPacket(packet))
        return false;
    // The result is ignored. The packet is still consumed, so the frame count stays in step with
    // the file.
    th_decode_packetin(m_pContext, &packet, nullptr);
    return true;
}

void bV_TheoraStream::Rewind()
{
    // The stream state is cleared so the beginning-of-stream page found again rebinds it, and the
    // sync reset drops bytes buffered from the old position.
    ClearStream();
    ogg_sync_reset(&m_sync);
    m_pStream->Seek(0);
    ogg_packet packet;
    int iPassed = 0;
    while (iPassed < m_iHeaderPackets && NextPacket(packet))
        ++iPassed;
}

bool bV_TheoraStream::NextPacket(ogg_packet& rPacket)
{
    for (;;)
    {
        if (m_bStreamInitialised)
        {
            // A return of 0 means the stream needs another page.
            int iResult;
            // -1 reports a gap before the packet that follows; keep asking.
            while ((iResult = ogg_stream_packetout(&m_stream, &rPacket)) != 0)
                if (iResult == 1)
                    return true;
        }
        ogg_page page;
        if (!TakePage(page))
            return false;
        // Pages of other logical streams leave the binding as it is, and ogg_stream_pagein refuses
        // them because their serial number differs.
        if (ogg_page_bos(&page) && IsTheoraStart(page))
            BindStream(ogg_page_serialno(&page));
        if (m_bStreamInitialised)
            ogg_stream_pagein(&m_stream, &page);
    }
}

bool bV_TheoraStream::TakePage(ogg_page& rPage)
{
    // ogg_sync_pageout returns 0 when it needs more bytes and -1 after skipping unsynced bytes;
    // both cases read another chunk.
    while (ogg_sync_pageout(&m_sync, &rPage) != 1)
    {
        char* pBuffer = ogg_sync_buffer(&m_sync, kChunkSize);
        // No buffer from libogg is treated as the end of input.
        const int iRead = pBuffer ? m_pStream->Read(kChunkSize, reinterpret_cast<uint8_t*>(pBuffer)) : 0;
        if (iRead <= 0)
            return false;
        ogg_sync_wrote(&m_sync, iRead);
    }
    return true;
}

void bV_TheoraStream::BindStream(int iSerial)
{
    ClearStream();
    // If initialisation fails the stream stays unbound, and pages are dropped until the next
    // Theora beginning-of-stream page.
    m_bStreamInitialised = ogg_stream_init(&m_stream, iSerial) == 0;
}

void bV_TheoraStream::ClearStream()
{
    if (m_bStreamInitialised)
        ogg_stream_clear(&m_stream);
    m_bStreamInitialised = false;
}
