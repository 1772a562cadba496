#pragma once

// Host-internal: one playing stream as the mixer and the decoding thread share it,
// and the mix of a block of output.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/audio.h"
#include "host/audio_decoder.h"

namespace bvhost::audio::detail {

// Interleaved stereo frames handed from one writer (the decoding side) to one
// reader (the mixer) without a lock.
class FrameRing {
public:
    explicit FrameRing(std::size_t uFrames);

    // Writer side.
    std::size_t Space() const;
    // Writes at most Space() frames.
    void Write(const float* pFrames, std::size_t uFrames);
    // Reader side: adds up to uFrames frames times fGain into pMix; the number added.
    std::size_t AddInto(float* pMix, std::size_t uFrames, float fGain);
    std::size_t Filled() const;
    std::uint64_t FramesRead() const { return m_uRead.load(std::memory_order_acquire); }
    // Only while neither side runs.
    void Clear();

private:
    std::vector<float> m_vSamples;
    std::size_t m_uCapacity;
    std::atomic<std::uint64_t> m_uRead{0};
    std::atomic<std::uint64_t> m_uWrite{0};
};

// A stream: its decoder, which only the holder of DecodeMutex touches, the frames
// decoded ahead, and the playing state that the mixer reads and the player sets
// under the output's lock.
class Stream {
public:
    Stream(Handle handle, std::unique_ptr<Decoder> pDecoder, std::size_t uRingFrames);

    Handle GetHandle() const { return m_handle; }
    std::mutex& DecodeMutex() { return m_decodeMutex; }

    // Decoding side, DecodeMutex held: decodes into the ring until it holds uFrames
    // frames ahead or the input has ended.
    void FillAhead(std::size_t uFrames);
    // DecodeMutex held and the mixer held off: forgets the frames decoded ahead.
    void DropDecoded();
    // DecodeMutex held: back to the first frame (after DropDecoded).
    void Rewind();
    // DecodeMutex held: closes the decoder and its source.
    void Close();
    // DecodeMutex held: the decoder's reason for ending early, if any.
    std::string GetError() const;

    // Mixer side: adds this block's frames into pMix when playing, and notices the
    // end of a stream that does not loop.
    void MixInto(float* pMix, std::size_t uFrames);
    bool NeedsFrames() const { return !m_bInputDone.load(std::memory_order_acquire) && m_ring.Space() > 0; }

    // Set by the player under the output's lock.
    Activity m_activity = Activity::Stopped;
    float m_fVolume = 1.0f;
    // Whether the stream has played to its end since it last started.
    bool m_bPlayedOut = false;

    std::uint64_t FramesMixed() const { return m_ring.FramesRead(); }

private:
    Handle m_handle;
    std::mutex m_decodeMutex;
    std::unique_ptr<Decoder> m_pDecoder;
    FrameRing m_ring;
    std::atomic<bool> m_bInputDone{false};
    std::vector<float> m_vChunk;
};

// One block of output: silence, plus every playing stream at its volume, clipped.
void MixBlock(const std::vector<std::shared_ptr<Stream>>& vStreams, float* pOut, std::size_t uFrames);

} // namespace bvhost::audio::detail
