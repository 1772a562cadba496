// An Ogg Vorbis sound through the host's decoder, as the sound player decodes it:
// from memory (a source that seeks) and from a source of unknown length (which
// starts over by reading the headers again), each once to its end and once looping,
// with a rewind. Chained sounds (files put one after the other, whose links change
// channels or rate) are among the seeds. Mutated pages get their checksums mended,
// so that they reach the decoder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_decoder.h"
#include "support/FuzzOgg.h"

namespace
{
namespace audio = bvhost::audio;

constexpr int kOutputRate = 44100;
constexpr std::size_t kBlockFrames = 1024;
// Each pass stops after an eighth of a second of sound: a few bytes may stand for
// minutes, and a link may have hundreds of channels at hundreds of kilohertz.
constexpr std::size_t kMostFrames = kOutputRate / 8;

struct Bytes
{
    const uint8_t* pData;
    std::size_t uSize;
    std::size_t uAt = 0;
};

// The input through the caller's procedures, without a length.
std::unique_ptr<audio::detail::Source> UnknownLengthSource(Bytes& rBytes)
{
    audio::StreamProcs procs;
    procs.read = [](void* pBuffer, std::size_t uBytes, void* pUser) -> std::size_t
    {
        Bytes& bytes = *static_cast<Bytes*>(pUser);
        const std::size_t uCount = std::min(uBytes, bytes.uSize - bytes.uAt);
        std::memcpy(pBuffer, bytes.pData + bytes.uAt, uCount);
        bytes.uAt += uCount;
        return uCount;
    };
    procs.seek = [](std::uint64_t uOffset, void* pUser)
    {
        Bytes& bytes = *static_cast<Bytes*>(pUser);
        if (uOffset > bytes.uSize)
            return false;
        bytes.uAt = static_cast<std::size_t>(uOffset);
        return true;
    };
    return audio::detail::UserSource(procs, &rBytes);
}

// Output until the end, or kMostFrames.
void Drain(audio::detail::Decoder& rDecoder)
{
    std::vector<float> vBlock(kBlockFrames * audio::kOutputChannels);
    bool bEnd = false;
    for (std::size_t uFrames = 0; !bEnd && uFrames < kMostFrames;)
    {
        const std::size_t uGot = rDecoder.Produce(vBlock.data(), kBlockFrames, bEnd);
        if (uGot == 0 && !bEnd)
            return;
        uFrames += uGot;
    }
}

void Play(std::unique_ptr<audio::detail::Source> pSource, bool bLoop)
{
    audio::detail::Decoder decoder(std::move(pSource), bLoop, kOutputRate);
    std::string sError;
    if (!decoder.Open(sError))
        return;
    Drain(decoder);
    decoder.Rewind();
    Drain(decoder);
}
} // namespace

// Debian's libvorbisfile 1.3.7 loses a few bytes of its own while it opens some
// damaged chained files that can seek (a plain ov_open_callbacks and ov_clear
// show it too): its links' header records, allocated in libvorbis, whose frames
// are all a leak report shows when the stack is walked the fast way. The harness
// would stop at the first of them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* pData, size_t uSize, size_t uMaxSize, unsigned int uSeed)
{
    return MutateOggPages(pData, uSize, uMaxSize, uSeed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    for (bool bLoop : {false, true})
    {
        Play(audio::detail::MemorySource(std::vector<uint8_t>(pData, pData + uSize)), bLoop);
        Bytes bytes{pData, uSize};
        Play(UnknownLengthSource(bytes), bLoop);
    }
    return 0;
}
