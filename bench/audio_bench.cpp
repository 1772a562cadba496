// The audio player's cost per second of output with 16 streams playing the sample
// game's music (Ogg Vorbis, 44.1 kHz stereo), in the player's own blocks of 1024
// frames: decoding and conversion ahead of the output plus the mix, and the mix
// (SDL's audio callback) alone. A time below 1 s per iteration is real time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "host/audio_decoder.h"
#include "host/audio_stream.h"

namespace detail = bvhost::audio::detail;

namespace
{
constexpr int kRate = 44100;
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kBlocksPerSecond = (kRate + kBlock - 1) / kBlock;
constexpr int kStreams = 16;

std::vector<std::uint8_t> Music()
{
    std::ifstream file(BV_SOURCE_DIR "/assets/sounds/music.ogg", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::shared_ptr<detail::Stream>> PlayingStreams()
{
    const std::vector<std::uint8_t> vMusic = Music();
    std::vector<std::shared_ptr<detail::Stream>> vStreams;
    for (int i = 0; i < kStreams; ++i)
    {
        auto pDecoder = std::make_unique<detail::Decoder>(detail::MemorySource(vMusic), true, kRate);
        std::string sError;
        if (!pDecoder->Open(sError))
            return {};
        auto pStream = std::make_shared<detail::Stream>(i + 1, std::move(pDecoder), 4 * kBlock);
        pStream->m_activity = bvhost::audio::Activity::Playing;
        pStream->m_fVolume = 0.25f;
        vStreams.push_back(pStream);
    }
    return vStreams;
}

// One second of output an iteration; the decoding ahead of the mix is timed with
// bDecoding, and left out of the figure without.
void MixSeconds(benchmark::State& state, bool bDecoding)
{
    const auto vStreams = PlayingStreams();
    if (vStreams.empty())
        return state.SkipWithError("the sample music is missing or unreadable");
    std::vector<float> vOut(kBlock * bvhost::audio::kOutputChannels);
    for (auto _ : state)
        for (std::size_t b = 0; b < kBlocksPerSecond; ++b)
        {
            if (!bDecoding)
                state.PauseTiming();
            for (const auto& pStream : vStreams)
                pStream->FillAhead(2 * kBlock);
            if (!bDecoding)
                state.ResumeTiming();
            detail::MixBlock(vStreams, vOut.data(), kBlock);
            benchmark::DoNotOptimize(vOut.data());
        }
}

void BM_DecodeAndMixSecond16Streams(benchmark::State& state)
{
    MixSeconds(state, true);
}
BENCHMARK(BM_DecodeAndMixSecond16Streams)->Unit(benchmark::kMillisecond);

void BM_MixSecond16Streams(benchmark::State& state)
{
    MixSeconds(state, false);
}
BENCHMARK(BM_MixSecond16Streams)->Unit(benchmark::kMillisecond);
} // namespace
