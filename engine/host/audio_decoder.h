#pragma once

// Host-internal: the bytes behind a stream and their decoding into the output's
// format (interleaved stereo floats at the output rate).

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio.h"

namespace bvhost::audio::detail {

// Where a stream's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    virtual std::size_t Read(void* pBuffer, std::size_t uBytes) = 0;
    virtual bool Seek(std::uint64_t uOffset) = 0;
    // -1 when the length is not known: the source then offers no seeking but back
    // to the start.
    virtual std::int64_t Length() = 0;
    std::uint64_t Tell() const { return m_uPosition; }

protected:
    std::uint64_t m_uPosition = 0;
};

// A file on disk, looked up case-insensitively; null when it cannot be opened.
std::unique_ptr<Source> OpenFileSource(const std::string& sPath);
std::unique_ptr<Source> MemorySource(std::vector<std::uint8_t> vBytes);
// The caller's procedures; close is called when the source goes.
std::unique_ptr<Source> UserSource(const StreamProcs& procs, void* pUser);

// Decodes one Ogg Vorbis source into interleaved stereo floats at the output
// rate. A looping decoder starts over at the end without a gap: the converter
// keeps its state across the seam. A chained source (files put one after the
// other) plays link after link, each folded into stereo from its own channels and
// converted from its own rate; a link at a rate no sound is recorded at ends the
// input.
class Decoder {
public:
    Decoder(std::unique_ptr<Source> pSource, bool bLoop, int iOutputRate);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Reads the headers; false with the reason when the bytes are not Vorbis.
    bool Open(std::string& sError);
    // Up to uFrames frames into pOut; rbEnd once the last frame has been given
    // (never for a looping decoder unless it decodes nothing at all).
    std::size_t Produce(float* pOut, std::size_t uFrames, bool& rbEnd);
    // Back to the first frame, with the converter emptied.
    bool Rewind();
    // Why the input ended before its last frame (a link at a rate no sound is
    // recorded at); empty when it did not.
    const std::string& GetError() const { return m_sError; }

private:
    // ov_open's result.
    int OpenVorbis();
    bool ToFirstLink();
    bool StartOver();
    // Feeds the converter one packet's worth of frames; false at the end of input
    // and at a link the stream cannot take.
    bool FeedConverter();
    // Takes the channels and rate of the link now decoding; false, with the reason,
    // for a rate no sound is recorded at.
    bool TakeLink();
    // A converter from lRate to the output; the frames still owed by the one of the
    // link before go to the ready frames first.
    bool StartConverter(long lRate, std::string& sError);
    void PutFrames(float** ppPcm, long lFrames);
    // Silence after the input pushes its last frames through the converter.
    void PutTail();
    void EndInput();
    // Output frames still to come from the input fed to the converter so far.
    std::uint64_t FramesOwed() const;
    std::size_t ReadyFrames() const { return (m_vReady.size() - m_uReadyTaken) / kOutputChannels; }
    std::size_t TakeReady(float* pOut, std::size_t uFrames);

    std::unique_ptr<Source> m_pSource;
    bool m_bLoop;
    int m_iOutputRate;
    OggVorbis_File m_file{};
    bool m_bFileOpen = false;
    SDL_AudioStream* m_pConverter = nullptr;
    // The channels and rate of the link now decoding; every link is folded into
    // stereo before the converter, which is made anew for a link of another rate.
    int m_iChannels = 0;
    long m_lInputRate = 0;
    std::string m_sError;
    // Frames into and out of the converter since it was made (or the stream rewound).
    std::uint64_t m_uFramesIn = 0;
    std::uint64_t m_uFramesOut = 0;
    // Output frames of earlier links' converters, given before the converter's own;
    // m_uReadyTaken samples of them are given already.
    std::vector<float> m_vReady;
    std::size_t m_uReadyTaken = 0;
    bool m_bInputDone = false;
    // Frames decoded since the stream (or its last loop) began: a loop pass that
    // yields none ends the stream instead of spinning.
    std::uint64_t m_uFramesThisPass = 0;
    std::vector<float> m_vInterleaved;
};

} // namespace bvhost::audio::detail
