#include "host/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "support/DiskAudio.h"
#include "support/FileSandbox.h"
#include "support/OggPages.h"
#include "support/OggTone.h"

namespace audio = bvhost::audio;

namespace
{
constexpr int kRate = 44100;
constexpr float kAmplitude = 0.5f;
// The output's block: the disk output writes whole blocks, however late its thread
// runs on a busy machine.
constexpr std::size_t kBlock = 1024;
const double kToneRms = kAmplitude / std::sqrt(2.0);

// Polls until the stream is no longer playing; false when that takes far longer
// than any machine's load explains.
bool WaitForEnd(audio::Handle handle)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (audio::IsActive(handle) == audio::Activity::Playing && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return audio::IsActive(handle) == audio::Activity::Stopped;
}

// The number of frames in interleaved stereo samples.
double FrameCount(const std::vector<float>& vStereo)
{
    return static_cast<double>(vStereo.size() / 2);
}

std::size_t Frames(double dSeconds)
{
    return static_cast<std::size_t>(std::lround(dSeconds * kRate));
}

// A caller's byte source over memory, counting how the player used it.
struct UserBytes
{
    std::vector<std::uint8_t> vBytes;
    bool bTellLength = true;
    std::size_t uPosition = 0;
    int iCloses = 0;
    bool bReadAfterClose = false;

    static audio::StreamProcs Procs()
    {
        audio::StreamProcs procs;
        procs.close = [](void* p) { ++static_cast<UserBytes*>(p)->iCloses; };
        procs.length = [](void* p) -> std::uint64_t
        {
            const auto& self = *static_cast<UserBytes*>(p);
            return self.bTellLength ? self.vBytes.size() : 0;
        };
        procs.read = [](void* pBuffer, std::size_t uBytes, void* p) -> std::size_t
        {
            auto& self = *static_cast<UserBytes*>(p);
            self.bReadAfterClose |= self.iCloses > 0;
            const std::size_t uCount = std::min(uBytes, self.vBytes.size() - self.uPosition);
            std::memcpy(pBuffer, self.vBytes.data() + self.uPosition, uCount);
            self.uPosition += uCount;
            return uCount;
        };
        procs.seek = [](std::uint64_t uOffset, void* p)
        {
            auto& self = *static_cast<UserBytes*>(p);
            if (uOffset > self.vBytes.size())
                return false;
            self.uPosition = static_cast<std::size_t>(uOffset);
            return true;
        };
        return procs;
    }
};

class AudioPlayerTest : public ::testing::Test
{
protected:
    void TearDown() override { audio::Free(); }

    DiskAudio m_disk;
};

TEST_F(AudioPlayerTest, HandlesAreNeverReusedAndStaleCallsAreHarmless)
{
    const std::vector<std::uint8_t> vTone = OggTone(441, 0.1, kRate, 2, kAmplitude);
    const auto expectStale = [](audio::Handle handle)
    {
        EXPECT_FALSE(audio::Play(handle, true));
        EXPECT_FALSE(audio::Pause(handle));
        EXPECT_FALSE(audio::Stop(handle));
        EXPECT_FALSE(audio::SetVolume(handle, 0.5f));
        EXPECT_EQ(audio::GetVolume(handle), -1.0f);
        EXPECT_EQ(audio::IsActive(handle), audio::Activity::Stopped);
        EXPECT_FALSE(audio::StreamFree(handle));
    };

    EXPECT_EQ(audio::StreamCreateMemory(vTone, false), 0u) << "before Init";
    EXPECT_FALSE(audio::LastError().empty());
    EXPECT_FALSE(audio::Free());
    expectStale(1);

    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate)) << audio::LastError();
    EXPECT_EQ(audio::OutputFrequency(), kRate);
    expectStale(0);
    const audio::Handle first = audio::StreamCreateMemory(vTone, true);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(audio::IsActive(first), audio::Activity::Stopped) << "created stopped";
    EXPECT_EQ(audio::GetVolume(first), 1.0f);
    ASSERT_TRUE(audio::Play(first, true));
    EXPECT_FALSE(audio::Init(audio::kDefaultDevice, kRate)) << "a second Init fails";
    EXPECT_EQ(audio::IsActive(first), audio::Activity::Playing) << "and leaves the open output alone";

    EXPECT_TRUE(audio::StreamFree(first));
    expectStale(first);
    const audio::Handle second = audio::StreamCreateMemory(vTone, false);
    EXPECT_GT(second, first);

    ASSERT_TRUE(audio::Free());
    expectStale(second);
    EXPECT_EQ(audio::StreamCreateMemory(vTone, false), 0u) << "after Free";

    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const audio::Handle third = audio::StreamCreateMemory(vTone, false);
    EXPECT_GT(third, second) << "not even after the output was opened again";
    expectStale(second);
}

TEST_F(AudioPlayerTest, NoOutputOrNoVorbisMeansNoStream)
{
    {
        ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(audio::Init(audio::kDefaultDevice, kRate));
        EXPECT_FALSE(audio::LastError().empty());
        EXPECT_EQ(audio::StreamCreateMemory(OggTone(441, 0.1, kRate, 1, kAmplitude), false), 0u);
    }
    EXPECT_FALSE(audio::Init(1000, kRate)) << "an output that is not there";

    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    std::vector<std::uint8_t> vBroken = OggTone(441, 0.1, kRate, 1, kAmplitude);
    vBroken.resize(60); // the first page cut off: no headers
    const std::vector<std::pair<const char*, audio::Handle>> vCases = {
        {"text", audio::StreamCreateMemory({'n', 'o', 't', ' ', 'o', 'g', 'g'}, false)},
        {"cut headers", audio::StreamCreateMemory(vBroken, false)},
        {"empty", audio::StreamCreateMemory({}, false)},
        {"missing file", audio::StreamCreateFile("/no/such/file.ogg", false)},
    };
    for (const auto& [pName, handle] : vCases)
        EXPECT_EQ(handle, 0u) << pName;
    EXPECT_FALSE(audio::LastError().empty());
}

struct SourceCase
{
    const char* pName;
    std::function<audio::Handle(const std::vector<std::uint8_t>&, UserBytes&, const std::string& sFolder)> create;
};

// Each kind of source plays the whole tone once, at its level, between silences,
// and a user source is closed once, after its last read.
TEST(AudioPlayerSources, EachSourcePlaysTheWholeToneBetweenSilences)
{
    const std::vector<SourceCase> vCases = {
        {"file",
         [](const std::vector<std::uint8_t>& vOgg, UserBytes&, const std::string& sFolder)
         {
             WriteWholeFile(sFolder + "/Tone.ogg", std::string(vOgg.begin(), vOgg.end()));
             return audio::StreamCreateFile(sFolder + "/tone.OGG", false); // found whatever the case
         }},
        {"memory", [](const std::vector<std::uint8_t>& vOgg, UserBytes&, const std::string&)
         { return audio::StreamCreateMemory(vOgg, false); }},
        {"user source of known length",
         [](const std::vector<std::uint8_t>& vOgg, UserBytes& user, const std::string&)
         {
             user.vBytes = vOgg;
             return audio::StreamCreateUser(UserBytes::Procs(), &user, false);
         }},
        {"user source of unknown length",
         [](const std::vector<std::uint8_t>& vOgg, UserBytes& user, const std::string&)
         {
             user.vBytes = vOgg;
             user.bTellLength = false;
             return audio::StreamCreateUser(UserBytes::Procs(), &user, false);
         }},
    };
    const std::vector<std::uint8_t> vOgg = OggTone(441, 0.25, kRate, 2, kAmplitude);
    for (const SourceCase& c : vCases)
    {
        SCOPED_TRACE(c.pName);
        TempFolder folder;
        DiskAudio disk;
        UserBytes user;
        ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
        const audio::Handle handle = c.create(vOgg, user, folder.GetPath());
        ASSERT_NE(handle, 0u) << audio::LastError();
        ASSERT_TRUE(disk.WaitForFrames(2 * kBlock));
        ASSERT_TRUE(audio::Play(handle, true));
        EXPECT_EQ(audio::IsActive(handle), audio::Activity::Playing);
        EXPECT_TRUE(WaitForEnd(handle));
        ASSERT_TRUE(disk.WaitForFrames(2 * kBlock));
        EXPECT_TRUE(audio::StreamFree(handle));
        EXPECT_EQ(user.iCloses, user.vBytes.empty() ? 0 : 1);
        audio::Free();
        EXPECT_FALSE(user.bReadAfterClose);

        const std::vector<float> vMix = disk.ReadMix();
        const std::vector<Span> vSpans = SoundingSpans(vMix);
        ASSERT_FALSE(vSpans.empty());
        EXPECT_GE(vSpans.front().uStart, kBlock) << "silence before Play";
        EXPECT_GE(vMix.size() / 2 - vSpans.back().uEnd, kBlock) << "silence after the end";
        const std::vector<float> vHeard = Audible(vMix);
        EXPECT_NEAR(FrameCount(vHeard), Frames(0.25), 16.0);
        EXPECT_NEAR(ToneHz(vHeard, Whole(vHeard), kRate), 441.0, 4.0);
        EXPECT_NEAR(Rms(vHeard, Whole(vHeard), 0), kToneRms, kToneRms * 0.05);
        EXPECT_NEAR(Rms(vHeard, Whole(vHeard), 1), kToneRms, kToneRms * 0.05);
    }
}

struct FormatCase
{
    int iChannels;
    int iRate;
};

// Every format arrives as stereo at the output rate: same length in time, same
// pitch, same level, both sides alike for a tone that is alike on every channel.
TEST(AudioPlayerSources, RateAndChannelsAreConvertedToTheOutput)
{
    const std::vector<FormatCase> vCases = {{1, 22050}, {1, 44100}, {2, 48000}, {3, 32000}, {5, 44100}, {8, 22050}};
    for (const FormatCase& c : vCases)
    {
        SCOPED_TRACE(std::to_string(c.iChannels) + " channels at " + std::to_string(c.iRate) + " Hz");
        DiskAudio disk;
        ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
        const audio::Handle handle =
            audio::StreamCreateMemory(OggTone(441, 0.3, c.iRate, c.iChannels, kAmplitude), false);
        ASSERT_NE(handle, 0u) << audio::LastError();
        ASSERT_TRUE(audio::Play(handle, true));
        EXPECT_TRUE(WaitForEnd(handle));
        audio::Free();

        const std::vector<float> vHeard = Audible(disk.ReadMix());
        EXPECT_NEAR(FrameCount(vHeard), Frames(0.3), Frames(0.005));
        EXPECT_NEAR(ToneHz(vHeard, Whole(vHeard), kRate), 441.0, 4.0);
        // The middle, without the first and last 20 ms: measured only when there is one.
        ASSERT_GT(vHeard.size() / 2, 2 * Frames(0.02)) << "heard " << vHeard.size() / 2 << " frames";
        const Span middle{Frames(0.02), vHeard.size() / 2 - Frames(0.02)};
        EXPECT_NEAR(Rms(vHeard, middle, 0), kToneRms, kToneRms * 0.05);
        EXPECT_LT(ChannelDifference(vHeard, Whole(vHeard)), 0.01f);
    }
}

// A tone on the centre channel alone, the second of Vorbis's layouts for three or more
// channels, is heard in the middle: equally on both sides, at the centre's share of
// each side's fold.
TEST(AudioPlayerSources, ACentreChannelAloneIsHeardEquallyOnBothSides)
{
    struct CentreCase
    {
        int iChannels;
        int iRate;
        // The weights folded into one side: front, centre and as many rear or side channels.
        double dSideWeights;
    };
    constexpr double kHalfPower = 0.7071;
    // Six channels at 32 kHz: libvorbisenc 1.3.7 leaks its set-up for six at 44.1 kHz.
    const std::vector<CentreCase> vCases = {
        {3, 44100, 1.0 + kHalfPower},
        {5, 44100, 1.0 + 2 * kHalfPower},
        {6, 32000, 1.0 + 2 * kHalfPower},
        {8, 44100, 1.0 + 3 * kHalfPower},
    };
    for (const CentreCase& c : vCases)
    {
        SCOPED_TRACE(std::to_string(c.iChannels) + " channels");
        const std::vector<float> vMono = SineTone(441, 0.3, c.iRate, 1, kAmplitude);
        std::vector<float> vSamples(vMono.size() * static_cast<std::size_t>(c.iChannels), 0.0f);
        for (std::size_t i = 0; i < vMono.size(); ++i)
            vSamples[i * static_cast<std::size_t>(c.iChannels) + 1] = vMono[i];
        DiskAudio disk;
        ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
        const audio::Handle handle = audio::StreamCreateMemory(EncodeOgg(vSamples, c.iChannels, c.iRate), false);
        ASSERT_NE(handle, 0u) << audio::LastError();
        ASSERT_TRUE(audio::Play(handle, true));
        EXPECT_TRUE(WaitForEnd(handle));
        audio::Free();

        const std::vector<float> vHeard = Audible(disk.ReadMix());
        // The middle, without the first and last 20 ms: measured only when there is one.
        ASSERT_GT(vHeard.size() / 2, 2 * Frames(0.02)) << "heard " << vHeard.size() / 2 << " frames";
        const Span middle{Frames(0.02), vHeard.size() / 2 - Frames(0.02)};
        const double dExpected = kToneRms * kHalfPower / c.dSideWeights;
        EXPECT_NEAR(Rms(vHeard, middle, 0), dExpected, dExpected * 0.05);
        EXPECT_NEAR(Rms(vHeard, middle, 1), dExpected, dExpected * 0.05);
    }
}

struct ChainLink
{
    int iChannels;
    int iRate;
    double dHz;
    // The rate the link's header claims, when it is not the one it was made at.
    std::uint32_t uClaimedRate = 0;
};

// A chained stream: files put one after the other, numbered apart.
std::vector<std::uint8_t> ChainOf(const std::vector<ChainLink>& vLinks, double dLinkSeconds)
{
    std::vector<std::uint8_t> vChain;
    for (std::size_t i = 0; i < vLinks.size(); ++i)
    {
        const ChainLink& link = vLinks[i];
        std::vector<std::uint8_t> vLink = EncodeOgg(SineTone(link.dHz, dLinkSeconds, link.iRate, link.iChannels, kAmplitude),
                                                    link.iChannels, link.iRate, static_cast<int>(i) + 1);
        if (link.uClaimedRate)
            ClaimVorbisRate(vLink, link.uClaimedRate);
        vChain.insert(vChain.end(), vLink.begin(), vLink.end());
    }
    return vChain;
}

// Each link heard, link after link from frame uFirst on, at the tone's level on both
// sides and at its own pitch: a link read with another link's channels would be
// louder, quieter or one-sided, one converted from another link's rate off pitch.
void ExpectLinks(const std::vector<float>& vHeard, std::size_t uFirst, const std::vector<ChainLink>& vLinks,
                 std::size_t uLinks, double dLinkSeconds)
{
    for (std::size_t i = 0; i < uLinks; ++i)
    {
        SCOPED_TRACE("link " + std::to_string(i));
        const Span link{uFirst + Frames(dLinkSeconds * i + 0.02), uFirst + Frames(dLinkSeconds * (i + 1) - 0.02)};
        ASSERT_LT(link.uEnd, vHeard.size() / 2);
        // Within one crossing more or less over the span; another link's rate would
        // put it off by a quarter or more.
        const double dOneCrossing = static_cast<double>(kRate) / static_cast<double>(link.Length());
        EXPECT_NEAR(ToneHz(vHeard, link, kRate), vLinks[i].dHz, dOneCrossing + 1.0);
        EXPECT_NEAR(Rms(vHeard, link, 0), kToneRms, kToneRms * 0.05);
        EXPECT_NEAR(Rms(vHeard, link, 1), kToneRms, kToneRms * 0.05);
    }
}

struct ChainCase
{
    const char* pName;
    std::vector<ChainLink> vLinks;
    bool bKnownLength;
    // How many of the links are heard: a link at a rate no sound is recorded at ends
    // the sound.
    std::size_t uHeardLinks;
};

// Files put one after the other (a chained stream) play link after link, each
// folded into stereo whatever its channels and converted from its own rate.
TEST(AudioPlayerSources, ChainedLinksOfOtherChannelsAndRatesPlayEachAtItsPitch)
{
    constexpr double kLinkSeconds = 0.2;
    const std::vector<ChainCase> vCases = {
        {"stereo then mono", {{2, 44100, 441}, {1, 44100, 330}}, true, 2},
        {"six channels then stereo", {{6, 32000, 441}, {2, 32000, 330}}, true, 2},
        {"mono then stereo then eight channels", {{1, 22050, 441}, {2, 22050, 330}, {8, 22050, 550}}, true, 3},
        {"stereo then mono, unknown length", {{2, 44100, 441}, {1, 44100, 330}}, false, 2},
        {"another rate", {{2, 44100, 441}, {2, 22050, 330}}, true, 2},
        {"another rate, unknown length", {{1, 44100, 441}, {6, 32000, 330}}, false, 2},
        {"three rates and back", {{2, 22050, 330}, {1, 48000, 550}, {2, 32000, 441}, {2, 22050, 330}}, true, 4},
        {"a later link at a rate no sound has", {{2, 44100, 441}, {2, 44100, 330, 999}}, true, 1},
    };
    for (const ChainCase& c : vCases)
    {
        SCOPED_TRACE(c.pName);
        UserBytes user;
        user.vBytes = ChainOf(c.vLinks, kLinkSeconds);
        user.bTellLength = c.bKnownLength;
        DiskAudio disk;
        ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
        const audio::Handle handle = audio::StreamCreateUser(UserBytes::Procs(), &user, false);
        ASSERT_NE(handle, 0u) << audio::LastError();
        ASSERT_TRUE(audio::Play(handle, true));
        EXPECT_TRUE(WaitForEnd(handle));
        const std::string sError = audio::StreamError(handle);
        audio::Free();

        if (c.uHeardLinks == c.vLinks.size())
            EXPECT_EQ(sError, "");
        else
            EXPECT_NE(sError.find(std::to_string(c.vLinks[c.uHeardLinks].uClaimedRate) + " Hz"), std::string::npos)
                << sError;
        const std::vector<float> vHeard = Audible(disk.ReadMix());
        EXPECT_NEAR(FrameCount(vHeard), Frames(kLinkSeconds * c.uHeardLinks), Frames(0.01));
        ExpectLinks(vHeard, 0, c.vLinks, c.uHeardLinks, kLinkSeconds);
        EXPECT_LT(ChannelDifference(vHeard, Whole(vHeard)), 0.01f);
    }
}

// A looping chain of links at other rates starts over after its last link and plays
// every pass as the first, each link at its own pitch.
TEST_F(AudioPlayerTest, ALoopingChainOfOtherRatesPlaysEveryPassAtItsPitch)
{
    constexpr double kLinkSeconds = 0.2;
    const std::vector<ChainLink> vLinks = {{2, 44100, 441}, {1, 22050, 330}, {2, 32000, 550}};
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const audio::Handle handle = audio::StreamCreateMemory(ChainOf(vLinks, kLinkSeconds), true);
    ASSERT_NE(handle, 0u) << audio::LastError();
    ASSERT_TRUE(audio::Play(handle, true));
    ASSERT_TRUE(m_disk.WaitForFrames(Frames(3 * vLinks.size() * kLinkSeconds)));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Playing);
    EXPECT_EQ(audio::StreamError(handle), "");
    audio::Free();

    const std::vector<float> vHeard = Audible(m_disk.ReadMix());
    const std::size_t uPass = Frames(vLinks.size() * kLinkSeconds);
    ASSERT_GT(vHeard.size() / 2, 2 * uPass) << "two passes and more";
    for (std::size_t uStart : {std::size_t{0}, uPass})
    {
        SCOPED_TRACE("pass from frame " + std::to_string(uStart));
        ExpectLinks(vHeard, uStart, vLinks, vLinks.size(), kLinkSeconds);
    }
}

// A header may claim any rate; one that no sound is recorded at is refused when
// the stream is made, with the rate named.
TEST_F(AudioPlayerTest, AnAbsurdRateIsRefused)
{
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    for (const std::uint32_t uRate : {1u, 999u, 384001u, 2000000000u})
    {
        SCOPED_TRACE(uRate);
        std::vector<std::uint8_t> vOgg = OggTone(441, 0.1, kRate, 2, kAmplitude);
        ASSERT_TRUE(ClaimVorbisRate(vOgg, uRate));
        EXPECT_EQ(audio::StreamCreateMemory(vOgg, false), 0u);
        EXPECT_NE(audio::LastError().find("rate of " + std::to_string(uRate) + " Hz"), std::string::npos)
            << audio::LastError();
    }
}

// A chained file whose second link is damaged, as the fuzzing found it: the library
// divided by zero when the sound was played again after it had played out, so
// every pass now starts from a freshly opened file.
TEST_F(AudioPlayerTest, ADamagedChainedSoundPlaysAgainAndLoops)
{
    const std::string sFile = std::string(BV_SOURCE_DIR) + "/fuzz/corpus/vorbis/found-damaged-link-played-again.ogg";
    const std::string sBytes = ReadWholeFile(sFile);
    ASSERT_FALSE(sBytes.empty()) << sFile;
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const std::vector<std::uint8_t> vOgg(sBytes.begin(), sBytes.end());
    const audio::Handle once = audio::StreamCreateMemory(vOgg, false);
    ASSERT_NE(once, 0u) << audio::LastError();
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(audio::Play(once, true));
        EXPECT_TRUE(WaitForEnd(once)) << "pass " << i;
    }
    // Its first link lasts 0.1 s: making the stream decodes past the loop's seam.
    const audio::Handle looping = audio::StreamCreateMemory(vOgg, true);
    ASSERT_NE(looping, 0u);
    ASSERT_TRUE(audio::Play(looping, true));
    EXPECT_EQ(audio::IsActive(looping), audio::Activity::Playing);
}

// That a seam leaves no gap and the volume holds from the next block on is seen
// in the mix itself (audio_stream_test.cpp); here the player's own calls.
TEST_F(AudioPlayerTest, LoopingGoesOnPastTheEndAndStopEndsTheSound)
{
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const audio::Handle handle = audio::StreamCreateMemory(OggTone(400, 0.1, kRate, 2, kAmplitude), true);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(audio::Play(handle, true));
    ASSERT_TRUE(m_disk.WaitForFrames(Frames(0.4)));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Playing);
    ASSERT_TRUE(audio::Stop(handle));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Stopped);
    ASSERT_TRUE(m_disk.WaitForFrames(2 * kBlock));
    audio::Free();

    const std::vector<float> vMix = m_disk.ReadMix();
    const std::vector<Span> vSpans = SoundingSpans(vMix);
    ASSERT_FALSE(vSpans.empty());
    EXPECT_GE(vMix.size() / 2 - vSpans.back().uEnd, kBlock) << "nothing after Stop";
    const std::vector<float> vHeard = Audible(vMix);
    EXPECT_GT(FrameCount(vHeard), Frames(0.15)) << "it went on past its end";
    EXPECT_NEAR(ToneHz(vHeard, Whole(vHeard), kRate), 400.0, 4.0);
}

TEST_F(AudioPlayerTest, VolumeScalesTheLevelAndIsClamped)
{
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const audio::Handle handle = audio::StreamCreateMemory(OggTone(441, 0.3, kRate, 2, kAmplitude), false);
    ASSERT_TRUE(audio::SetVolume(handle, 0.25f));
    ASSERT_TRUE(audio::Play(handle, true));
    EXPECT_TRUE(WaitForEnd(handle));
    const std::vector<std::pair<float, float>> vClamps = {{2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {0.5f, 0.5f}};
    for (const auto& [fAsked, fKept] : vClamps)
    {
        audio::SetVolume(handle, fAsked);
        EXPECT_EQ(audio::GetVolume(handle), fKept) << fAsked;
    }
    audio::Free();

    const std::vector<float> vHeard = Audible(m_disk.ReadMix());
    EXPECT_NEAR(FrameCount(vHeard), Frames(0.3), 16.0);
    EXPECT_NEAR(Rms(vHeard, Whole(vHeard), 0), kToneRms * 0.25, kToneRms * 0.025);
}

TEST_F(AudioPlayerTest, PauseHoldsThePlaceAndRestartPlaysAgain)
{
    ASSERT_TRUE(audio::Init(audio::kDefaultDevice, kRate));
    const audio::Handle handle = audio::StreamCreateMemory(OggTone(441, 0.4, kRate, 2, kAmplitude), false);
    ASSERT_TRUE(audio::Play(handle, true));
    ASSERT_TRUE(m_disk.WaitForFrames(3 * kBlock));
    ASSERT_TRUE(audio::Pause(handle));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Paused);
    ASSERT_TRUE(m_disk.WaitForFrames(3 * kBlock));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Paused) << "held";
    ASSERT_TRUE(audio::Play(handle, false));
    ASSERT_TRUE(WaitForEnd(handle));
    ASSERT_TRUE(audio::Play(handle, false));
    EXPECT_EQ(audio::IsActive(handle), audio::Activity::Stopped) << "played out: nothing left to resume";
    ASSERT_TRUE(audio::Play(handle, true));
    ASSERT_TRUE(WaitForEnd(handle));
    audio::Free();

    // Silence while paused is seen in the mix itself (audio_stream_test.cpp).
    EXPECT_NEAR(FrameCount(Audible(m_disk.ReadMix())), 2 * Frames(0.4), 32.0)
        << "nothing lost or repeated over the pause, and the restart plays it whole";
}
} // namespace
