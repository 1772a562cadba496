/*
 * Makes sine samples and encodes interleaved float samples as Ogg Vorbis with libvorbis and
 * libogg. EncodeOgg first writes the three header packets onto pages of their own. It then feeds
 * the audio in chunks, and after each chunk drains every block the analysis yields into packets
 * and pages. Finally it signals the end of the stream so that the last packets and the last
 * partial page come out.
 */
#include "support/OggTone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

std::vector<float> SineTone(double dHz, double dSeconds, int iRate, int iChannels, float fAmplitude)
{
    // The frame count is rounded, so 0.5 s at 44100 Hz gives 22050 frames, or 44100 floats in
    // stereo.
    const std::size_t uFrames = static_cast<std::size_t>(std::lround(dSeconds * iRate));
    std::vector<float> vSamples(uFrames * static_cast<std::size_t>(iChannels));
    for (std::size_t i = 0; i < uFrames; ++i)
    {
        // The phase depends only on the frame index, so all channels of a frame share one value.
        const double dPhase = 2.0 * std::numbers::pi * dHz * static_cast<double>(i) / iRate;
        for (int c = 0; c < iChannels; ++c)
            vSamples[i * iChannels + c] = fAmplitude * static_cast<float>(std::sin(dPhase));
    }
    return vSamples;
}

namespace
{
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& vOut)
{
    vOut.insert(vOut.end(), page.header, page.header + page.header_len);
    vOut.insert(vOut.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& vInterleaved, int iChannels, int iRate, int iSerial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, iChannels, iRate, 0.6f) != 0)
        throw std::runtime_error("libvorbisenc refused the format");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, iSerial);

    std::vector<std::uint8_t> vOut;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing puts the headers on pages by themselves before any audio packet joins the stream.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, vOut);

    // Takes every block that has enough input, analyses it, and moves the resulting packets
    // through the bitrate manager into the stream. Only full pages are appended here.
    const auto drain = [&]
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(page, vOut);
            }
        }
    };
    const std::size_t uFrames = vInterleaved.size() / static_cast<std::size_t>(iChannels);
    constexpr std::size_t kChunk = 1024;
    for (std::size_t uDone = 0; uDone < uFrames;)
    {
        const std::size_t uCount = std::min(kChunk, uFrames - uDone);
        // Deinterleaves up to 1024 frames into libvorbis's per-channel buffers; for example, 2500
        // frames go in as chunks of 1024, 1024 and 452.
        float** ppBuffer = vorbis_analysis_buffer(&dsp, static_cast<int>(uCount));
        for (std::size_t i = 0; i < uCount; ++i)
            for (int c = 0; c < iChannels; ++c)
                ppBuffer[c][i] = vInterleaved[(uDone + i) * iChannels + c];
        vorbis_analysis_wrote(&dsp, static_cast<int>(uCount));
        uDone += uCount;
        drain();
    }
    // Zero frames written marks the end of the input, so the last drain also returns the final,
    // partial blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    // Flush forces out the remaining packets even though they do not fill a page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(page, vOut);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return vOut;
}

std::vector<std::uint8_t> OggTone(double dHz, double dSeconds, int iRate, int iChannels, float fAmplitude)
{
    return EncodeOgg(SineTone(dHz, dSeconds, iRate, iChannels, fAmplitude), iChannels, iRate);
}
