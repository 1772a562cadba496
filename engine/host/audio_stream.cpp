/*
 * A lock-free ring carries decoded stereo frames from the decoding side to the mixer. Its read and
 * write counters only grow, and the slot is the counter modulo the capacity. FillAhead runs under
 * DecodeMutex and pulls frames from the decoder into the ring in chunks. MixInto adds the ring's
 * frames into the output block at the stream's volume, and it stops the stream once the input has
 * ended and the ring is empty. MixBlock clears the block, calls MixInto on each stream and then
 * clips the sum.
 */
#include "host/audio_stream.h"

#include <algorithm>

namespace bvhost::audio::detail {

FrameRing::FrameRing(std::size_t uFrames) : m_vSamples(uFrames * kOutputChannels), m_uCapacity(uFrames) {}

std::size_t FrameRing::Space() const
{
    // The 64-bit counters do not wrap, so write minus read is the fill level. Acquiring the read
    // counter makes sure the mixer has finished with the slots it freed.
    return m_uCapacity - static_cast<std::size_t>(m_uWrite.load(std::memory_order_relaxed) -
                                                  m_uRead.load(std::memory_order_acquire));
}

std::size_t FrameRing::Filled() const
{
    return static_cast<std::size_t>(m_uWrite.load(std::memory_order_acquire) -
                                    m_uRead.load(std::memory_order_relaxed));
}

void FrameRing::Write(const float* pFrames, std::size_t uFrames)
{
    const std::uint64_t uWrite = m_uWrite.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < uFrames; ++i) {
        // For example, with a capacity of 4 and a write counter of 6, the first frame goes to slot
        // 2.
        const std::size_t uSlot = static_cast<std::size_t>((uWrite + i) % m_uCapacity) * kOutputChannels;
        m_vSamples[uSlot] = pFrames[i * kOutputChannels];
        m_vSamples[uSlot + 1] = pFrames[i * kOutputChannels + 1];
    }
    // The release store publishes the samples before the new count can be seen.
    m_uWrite.store(uWrite + uFrames, std::memory_order_release);
}

std::size_t FrameRing::AddInto(float* pMix, std::size_t uFrames, float fGain)
{
    const std::uint64_t uRead = m_uRead.load(std::memory_order_relaxed);
    const std::size_t uCount = std::min(uFrames, Filled());
    std::size_t uSlot = static_cast<std::size_t>(uRead % m_uCapacity);
    for (std::size_t i = 0; i < uCount; ++i) {
        pMix[i * kOutputChannels] += m_vSamples[uSlot * kOutputChannels] * fGain;
        pMix[i * kOutputChannels + 1] += m_vSamples[uSlot * kOutputChannels + 1] * fGain;
        if (++uSlot == m_uCapacity)
            uSlot = 0;
    }
    m_uRead.store(uRead + uCount, std::memory_order_release);
    return uCount;
}

void FrameRing::Clear()
{
    m_uRead.store(0, std::memory_order_relaxed);
    m_uWrite.store(0, std::memory_order_relaxed);
}

Stream::Stream(Handle handle, std::unique_ptr<Decoder> pDecoder, std::size_t uRingFrames)
    : m_handle(handle), m_pDecoder(std::move(pDecoder)), m_ring(uRingFrames)
{
}

void Stream::FillAhead(std::size_t uFrames)
{
    constexpr std::size_t kChunkFrames = 1024;
    m_vChunk.resize(kChunkFrames * kOutputChannels);
    while (m_pDecoder && !m_bInputDone.load(std::memory_order_relaxed) && m_ring.Filled() < uFrames) {
        // For example, with uFrames 3000, 2500 frames filled and 500 free, this asks for min(1024,
        // 500, 500) = 500 frames.
        const std::size_t uWanted = std::min({kChunkFrames, m_ring.Space(), uFrames - m_ring.Filled()});
        if (uWanted == 0)
            return;
        bool bEnd = false;
        const std::size_t uGot = m_pDecoder->Produce(m_vChunk.data(), uWanted, bEnd);
        m_ring.Write(m_vChunk.data(), uGot);
        if (bEnd)
            m_bInputDone.store(true, std::memory_order_release);
        else if (uGot == 0)
            return;
    }
}

void Stream::DropDecoded()
{
    m_ring.Clear();
    m_bInputDone.store(false, std::memory_order_release);
    m_bPlayedOut = false;
}

void Stream::Rewind()
{
    // A failed rewind counts as the end of input, so the mixer plays out the ring and then stops.
    if (!m_pDecoder || !m_pDecoder->Rewind())
        m_bInputDone.store(true, std::memory_order_release);
}

void Stream::Close()
{
    m_pDecoder.reset();
    m_bInputDone.store(true, std::memory_order_release);
}

std::string Stream::GetError() const
{
    return m_pDecoder ? m_pDecoder->GetError() : std::string();
}

void Stream::MixInto(float* pMix, std::size_t uFrames)
{
    if (m_activity != Activity::Playing)
        return;
    // A full block means the ring did not run dry, so no end check is needed.
    if (m_ring.AddInto(pMix, uFrames, m_fVolume) == uFrames)
        return;
    // The end flag is read before the fill level: frames written before the flag
    // was raised are then counted.
    const bool bInputDone = m_bInputDone.load(std::memory_order_acquire);
    if (bInputDone && m_ring.Filled() == 0) {
        m_activity = Activity::Stopped;
        m_bPlayedOut = true;
    }
}

void MixBlock(const std::vector<std::shared_ptr<Stream>>& vStreams, float* pOut, std::size_t uFrames)
{
    const std::size_t uSamples = uFrames * kOutputChannels;
    std::fill_n(pOut, uSamples, 0.0f);
    for (const std::shared_ptr<Stream>& pStream : vStreams)
        pStream->MixInto(pOut, uFrames);
    // Clipping comes after all streams are summed, so two streams at 0.7 give 1.0.
    for (std::size_t i = 0; i < uSamples; ++i)
        pOut[i] = std::clamp(pOut[i], -1.0f, 1.0f);
}

} // namespace bvhost::audio::detail
