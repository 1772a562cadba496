// The mix as the output's callback makes it, block by block, without an output and
// without the decoding thread: what a stream sounds like, up to the frame, does not
// depend on when threads get to run on a busy machine.

#include "host/audio_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/DiskAudio.h"
#include "support/OggTone.h"

namespace detail = bvhost::audio::detail;
using bvhost::audio::Activity;

namespace
{
constexpr int kRate = 44100;
constexpr float kAmplitude = 0.5f;
constexpr std::size_t kBlock = 1024;
// As far ahead as the player decodes.
constexpr std::size_t kAhead = 32768;
const double kToneRms = kAmplitude / std::sqrt(2.0);

// One stream and the output it is mixed into, driven by the test: each block is
// decoded ahead first, as the decoding thread does when it keeps up.
class MixedStream
{
public:
    MixedStream(const std::vector<std::uint8_t>& vOgg, bool bLoop)
    {
        auto pDecoder = std::make_unique<detail::Decoder>(detail::MemorySource(vOgg), bLoop, kRate);
        m_bOpen = pDecoder->Open(m_sError);
        m_vMixing.push_back(std::make_shared<detail::Stream>(1, std::move(pDecoder), kAhead));
    }

    bool IsOpen() const { return m_bOpen; }
    const std::string& Error() const { return m_sError; }
    detail::Stream& GetStream() { return *m_vMixing.front(); }
    const std::vector<float>& Mix() const { return m_vMix; }

    void MixBlocks(std::size_t uBlocks)
    {
        for (std::size_t u = 0; u < uBlocks; ++u)
        {
            {
                std::lock_guard<std::mutex> lock(GetStream().DecodeMutex());
                GetStream().FillAhead(kAhead);
            }
            m_vMix.resize(m_vMix.size() + kBlock * bvhost::audio::kOutputChannels);
            detail::MixBlock(m_vMixing, m_vMix.data() + m_vMix.size() - kBlock * bvhost::audio::kOutputChannels, kBlock);
        }
    }
    // Mixes until the stream stops by itself; false when it does not within uLimit blocks.
    bool MixToEnd(std::size_t uLimit = 1000)
    {
        for (std::size_t u = 0; u < uLimit && GetStream().m_activity == Activity::Playing; ++u)
            MixBlocks(1);
        return GetStream().m_activity == Activity::Stopped;
    }
    // The level of one mixed block, left channel.
    double BlockLevel(std::size_t uBlock) const { return Rms(m_vMix, Span{uBlock * kBlock, (uBlock + 1) * kBlock}, 0); }

private:
    std::string m_sError;
    bool m_bOpen = false;
    std::vector<std::shared_ptr<detail::Stream>> m_vMixing;
    std::vector<float> m_vMix;
};

TEST(AudioMix, LoopingHasNoGapAtTheSeamAndStopEndsTheSoundAtTheNextBlock)
{
    // 40 whole periods, so that the seam falls where the wave starts over.
    MixedStream mixed(OggTone(400, 0.1, kRate, 2, kAmplitude), true);
    ASSERT_TRUE(mixed.IsOpen()) << mixed.Error();
    mixed.GetStream().m_activity = Activity::Playing;
    mixed.MixBlocks(30); // about 0.7 s: six seams
    mixed.GetStream().m_activity = Activity::Stopped;
    mixed.MixBlocks(3);

    const std::vector<Span> vSpans = SoundingSpans(mixed.Mix());
    ASSERT_EQ(vSpans.size(), 1u) << "a gap at a seam splits the sound";
    EXPECT_EQ(vSpans[0].uStart, 0u);
    EXPECT_GT(vSpans[0].uEnd, 30 * kBlock - 32) << "it sounds to the end of the last block played";
    EXPECT_LE(vSpans[0].uEnd, 30 * kBlock) << "nothing after Stop";
    EXPECT_NEAR(ToneHz(mixed.Mix(), vSpans[0], kRate), 400.0, 4.0);
    for (std::size_t uBlock = 1; uBlock + 1 < 30; ++uBlock)
        EXPECT_NEAR(mixed.BlockLevel(uBlock), kToneRms, kToneRms * 0.1) << "block " << uBlock;
}

// Each side of a stereo sound plays on its own side: a loud tone on the left, a soft
// one of another pitch on the right.
TEST(AudioMix, EachSideOfAStereoSoundKeepsItsOwnSamples)
{
    constexpr float kRightAmplitude = kAmplitude / 4;
    const std::vector<float> vLeft = SineTone(441, 0.2, kRate, 1, kAmplitude);
    const std::vector<float> vRight = SineTone(882, 0.2, kRate, 1, kRightAmplitude);
    std::vector<float> vStereo;
    for (std::size_t i = 0; i < vLeft.size(); ++i)
        vStereo.insert(vStereo.end(), {vLeft[i], vRight[i]});
    MixedStream mixed(EncodeOgg(vStereo, 2, kRate), false);
    ASSERT_TRUE(mixed.IsOpen()) << mixed.Error();
    mixed.GetStream().m_activity = Activity::Playing;
    ASSERT_TRUE(mixed.MixToEnd());

    const Span middle{kBlock, 7 * kBlock};
    const double dRightRms = kRightAmplitude / std::sqrt(2.0);
    EXPECT_NEAR(Rms(mixed.Mix(), middle, 0), kToneRms, kToneRms * 0.1);
    EXPECT_NEAR(Rms(mixed.Mix(), middle, 1), dRightRms, dRightRms * 0.1);
}

TEST(AudioMix, VolumeScalesTheLevelFromTheNextBlock)
{
    MixedStream mixed(OggTone(441, 0.1, kRate, 2, kAmplitude), true);
    ASSERT_TRUE(mixed.IsOpen()) << mixed.Error();
    mixed.GetStream().m_activity = Activity::Playing;
    mixed.MixBlocks(10);
    mixed.GetStream().m_fVolume = 0.25f;
    mixed.MixBlocks(10);

    for (std::size_t uBlock = 1; uBlock < 20; ++uBlock)
    {
        const double dExpected = uBlock < 10 ? kToneRms : kToneRms * 0.25;
        EXPECT_NEAR(mixed.BlockLevel(uBlock), dExpected, dExpected * 0.1) << "block " << uBlock;
    }
}

TEST(AudioMix, PauseIsSilentAndHoldsThePlace)
{
    MixedStream mixed(OggTone(441, 0.4, kRate, 2, kAmplitude), false);
    ASSERT_TRUE(mixed.IsOpen()) << mixed.Error();
    mixed.MixBlocks(2);
    mixed.GetStream().m_activity = Activity::Playing;
    mixed.MixBlocks(5);
    mixed.GetStream().m_activity = Activity::Paused;
    mixed.MixBlocks(4);
    mixed.GetStream().m_activity = Activity::Playing;
    ASSERT_TRUE(mixed.MixToEnd());
    EXPECT_TRUE(mixed.GetStream().m_bPlayedOut);
    mixed.MixBlocks(2);

    const std::vector<Span> vSpans = SoundingSpans(mixed.Mix());
    ASSERT_EQ(vSpans.size(), 2u);
    EXPECT_EQ(vSpans[0].uStart, 2 * kBlock) << "silent before Play";
    EXPECT_GE(vSpans[1].uStart - vSpans[0].uEnd, 4 * kBlock) << "silent while paused";
    EXPECT_LT(vSpans[1].uStart - vSpans[0].uEnd, 4 * kBlock + 32);
    EXPECT_NEAR(static_cast<double>(vSpans[0].Length() + vSpans[1].Length()), 0.4 * kRate, 16.0)
        << "nothing lost or repeated over the pause";
    EXPECT_GE(mixed.Mix().size() / 2 - vSpans[1].uEnd, 2 * kBlock) << "silent after the end";
}
} // namespace
