#include "host/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "support/DiskAudio.h"
#include "support/FileSandbox.h"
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
        const Span middle{Frames(0.02), vHeard.size() / 2 - Frames(0.02)};
        ASSERT_LT(middle.uStart, middle.uEnd);
        EXPECT_NEAR(Rms(vHeard, middle, 0), kToneRms, kToneRms * 0.05);
        EXPECT_LT(ChannelDifference(vHeard, Whole(vHeard)), 0.01f);
    }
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
