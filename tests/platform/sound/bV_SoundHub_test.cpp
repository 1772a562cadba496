/*
 * Runs the sound hub against a real audio output. The fixture writes three Ogg tones into an
 * AssetSandbox and opens the output. Each test then drives the hub with Play, Stop, Pause,
 * category volumes and Step, and reads each channel's stream handle back through bvhost::audio to
 * see what is heard and whether it is active. Fades advance and finished channels are dropped only
 * inside Update, so many tests check the state both before and after a Step. The last test plays a
 * sound stored in an encrypted test archive and measures the recorded mix.
 */
#include "platform/sound/bV_SoundHub_Impl.h"

#include <gtest/gtest.h>

#include "bv_settings.h"
#include "host/audio.h"
#include "platform/sound/bV_Sound_Impl.h"
#include "support/AssetSandbox.h"
#include "support/DiskAudio.h"
#include "support/FileSandbox.h"
#include "support/OggPages.h"
#include "support/OggTone.h"
#include "support/ProgramProcess.h"
#include "support/TestArchive.h"

namespace audio = bvhost::audio;

namespace
{
// Sound names are passed without the ".ogg" extension that the written assets carry; the log lines
// below name the full file.
const std::string kLoop = "assets/snd/loop";
const std::string kOther = "assets/snd/other";
const std::string kBlip = "assets/snd/blip";

std::string Text(const std::vector<uint8_t>& vBytes)
{
    return std::string(vBytes.begin(), vBytes.end());
}

class SoundHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The three tones differ in length, sample rate and channel count, so the channels cannot
        // be mistaken for one another.
        m_assets.WriteAsset(kLoop + ".ogg", OggTone(441, 0.2, 44100, 2, 0.5f));
        m_assets.WriteAsset(kOther + ".ogg", OggTone(330, 0.2, 22050, 1, 0.5f));
        m_assets.WriteAsset(kBlip + ".ogg", OggTone(880, 0.05, 44100, 1, 0.5f));
        // Opening the output is a precondition for every test; the ASSERT ends the test here if it
        // fails.
        ASSERT_TRUE(bV_SoundHub_Impl::OpenOutput());
    }

    const bV_Sound& Channel(size_t uIndex) const { return *m_hub.GetChannels().at(uIndex); }
    audio::Handle Stream(size_t uIndex) const
    {
        // Assumes every channel the hub creates is a bV_Sound_Impl, which is the type that exposes
        // its stream handle.
        return static_cast<const bV_Sound_Impl&>(Channel(uIndex)).GetStream();
    }
    // What the output plays the channel at.
    float Heard(size_t uIndex) const { return audio::GetVolume(Stream(uIndex)); }
    audio::Activity Activity(size_t uIndex) const { return audio::IsActive(Stream(uIndex)); }
    // Feeds fDt to the hub's Update. In these tests a fade moves on by that many seconds, and
    // Step(0) only removes finished channels.
    void Step(float fDt) { m_hub.Update(bV_FrameInfo(fDt, fDt, 0.0f)); }

    // Declared first, so the output it names is closed (with the hub) before it goes.
    DiskAudio m_disk;
    AssetSandbox m_assets;
    // Declared last, so the hub is destroyed before the sandbox and the disk output.
    bV_SoundHub_Impl m_hub;
};

// Each Play on a missing file logs the error again. The empty name produces no log line at all,
// and none of the three calls makes a channel.
TEST_F(SoundHubTest, AMissingFileIsLoggedOnEveryCallAndPlaysNothing)
{
    m_hub.Play("assets/snd/none", "sfx", false, false, 0.0f);
    m_hub.Play("assets/snd/none", "sfx", true, true, 1.0f);
    m_hub.Play("", "sfx", false, false, 0.0f);
    EXPECT_EQ(m_assets.LogCount("Error:: sound could not find \"assets/snd/none\" file!"), 2);
    EXPECT_EQ(m_assets.LogCount("Error::"), 2) << "an empty name is not looked for";
    EXPECT_TRUE(m_hub.GetChannels().empty());
}

// A file that fails to decode still gets a channel, with stream handle 0, until the next Update
// removes it.
TEST_F(SoundHubTest, ABrokenOggIsLoggedByNameAndGoesAtTheNextUpdate)
{
    m_assets.WriteAsset("assets/snd/broken.ogg", "these bytes are no Ogg Vorbis stream");
    m_hub.Play("assets/snd/broken", "sfx", false, false, 0.0f);
    EXPECT_TRUE(m_assets.LogContains("Error: sound \"assets/snd/broken.ogg\" could not be played"));
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    EXPECT_EQ(Stream(0), 0u);
    Step(0.0f);
    EXPECT_TRUE(m_hub.GetChannels().empty());
}

// The fade ramps toward full volume rather than toward the category's 0.8. After one of two
// seconds the heard volume is 0.5 and not 0.4, and it settles at 0.8 when the fade ends. IsPlaying
// stays false while the fade is running.
TEST_F(SoundHubTest, AFadeInStartsSilentAndReachesTheCategoryVolume)
{
    m_hub.SetCategoryVolume("soundtrack", 0.8f);
    // A fade time below zero counts as none.
    for (const float fFade : {2.0f, 0.0f, -1.0f})
    {
        SCOPED_TRACE(fFade);
        m_hub.Play(kLoop, "soundtrack", true, false, fFade);
        ASSERT_EQ(m_hub.GetChannels().size(), 1u);
        EXPECT_EQ(Activity(0), audio::Activity::Playing);
        if (fFade > 0.0f)
        {
            EXPECT_FLOAT_EQ(Heard(0), 0.0f);
            EXPECT_FALSE(m_hub.IsPlaying(kLoop));
            Step(1.0f);
            EXPECT_FLOAT_EQ(Heard(0), 0.5f) << "full volume in two seconds: half of it in one";
            EXPECT_FALSE(m_hub.IsPlaying(kLoop)) << "still fading";
            Step(1.0f);
        }
        EXPECT_FLOAT_EQ(Heard(0), 0.8f);
        EXPECT_TRUE(m_hub.IsPlaying(kLoop));
        // Clearing between rounds keeps the new channel at index 0.
        m_hub.Clear();
    }
}

// With no fade, Stop finishes channels 0 and 2 at once and frees the first one's stream, so its
// volume reads -1. The Update that follows removes both channels and leaves kOther at index 0.
TEST_F(SoundHubTest, StopEndsEveryChannelOfTheNameAtOnceOrAfterItsFade)
{
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Play(kOther, "sfx", true, false, 0.0f);
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    const audio::Handle first = Stream(0);

    m_hub.Stop(kLoop, 0.0f);
    EXPECT_EQ(Channel(0).GetState(), bV_Sound::Finished);
    EXPECT_EQ(Channel(2).GetState(), bV_Sound::Finished);
    EXPECT_EQ(audio::GetVolume(first), -1.0f) << "its stream is freed at once";
    EXPECT_EQ(Channel(1).GetState(), bV_Sound::Playing);
    Step(0.0f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    EXPECT_EQ(Channel(0).GetName(), kOther);

    // A one-second fade: after 0.5 s the channel is heard at 0.5, and after another 0.5 s the next
    // Update removes it.
    m_hub.Stop(kOther, 1.0f);
    Step(0.5f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    EXPECT_FLOAT_EQ(Heard(0), 0.5f);
    Step(0.5f);
    EXPECT_TRUE(m_hub.GetChannels().empty());

    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Stop(kLoop, -3.0f);
    EXPECT_EQ(Channel(0).GetState(), bV_Sound::Finished) << "a fade time below zero counts as none";
}

// A category's volume applies both to sounds already playing in it and to later ones, and leaves
// other categories at 1.0.
TEST_F(SoundHubTest, ACategoryVolumeReachesItsPlayingAndLaterSounds)
{
    m_hub.Play(kLoop, "soundtrack", true, false, 0.0f);
    m_hub.Play(kOther, "sfx", true, false, 0.0f);
    m_hub.SetCategoryVolume("soundtrack", 0.5f);
    EXPECT_FLOAT_EQ(Heard(0), 0.5f);
    EXPECT_FLOAT_EQ(Heard(1), 1.0f);
    m_hub.Play(kBlip, "soundtrack", false, false, 0.0f);
    EXPECT_FLOAT_EQ(Heard(2), 0.5f);
    EXPECT_FLOAT_EQ(m_hub.GetCategoryVolume("soundtrack"), 0.5f);
    EXPECT_FLOAT_EQ(m_hub.GetCategoryVolume("voice"), 1.0f) << "unknown categories play at full volume";

    // StopCategory only marks the category's channels. The Step is what removes them, leaving the
    // sfx channel.
    m_hub.StopCategory("soundtrack");
    Step(0.0f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    EXPECT_EQ(Channel(0).GetName(), kOther);
}

// Pause with a name acts only on the first channel of that name, so channel 1 keeps playing.
TEST_F(SoundHubTest, PauseTakesTheFirstChannelOfTheNameAndPauseAllEndsAFadeInProgress)
{
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Pause(kLoop, true);
    EXPECT_EQ(Activity(0), audio::Activity::Paused);
    EXPECT_EQ(Activity(1), audio::Activity::Playing);
    m_hub.Pause(kLoop, false);
    EXPECT_EQ(Activity(0), audio::Activity::Playing);

    // The fade-out starts at 1.0 and is heard at 0.5 after one of its two seconds. PauseAll
    // freezes it there. Resuming returns the channel to the category volume while it stays
    // FadingOut, and one more second brings it back to 0.5.
    m_hub.Stop(kLoop, 2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(Heard(0), 0.5f);
    m_hub.PauseAll(true);
    EXPECT_EQ(Activity(1), audio::Activity::Paused);
    Step(1.0f);
    EXPECT_FLOAT_EQ(Heard(0), 0.5f) << "a paused fade stands still";
    m_hub.PauseAll(false);
    EXPECT_EQ(Activity(1), audio::Activity::Playing);
    EXPECT_FLOAT_EQ(Heard(0), 1.0f) << "back at the category volume";
    EXPECT_EQ(Channel(0).GetState(), bV_Sound::FadingOut) << "from which the fade goes on";
    Step(1.0f);
    EXPECT_FLOAT_EQ(Heard(0), 0.5f);
}

// Focus pauses are kept apart from script pauses. Losing focus silences everything, and a sound
// started meanwhile starts paused. A script's resume waits for the focus to return. On return,
// only what the focus took is resumed, so channel 0, paused by the script, stays paused.
TEST_F(SoundHubTest, FocusLossSilencesWhatPlaysAndItsReturnResumesOnlyThat)
{
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Play(kOther, "sfx", true, false, 0.0f);
    m_hub.Pause(kLoop, true); // as a script would
    m_hub.PauseForFocus(true);
    EXPECT_EQ(Activity(0), audio::Activity::Paused);
    EXPECT_EQ(Activity(1), audio::Activity::Paused);
    m_hub.Play(kBlip, "sfx", false, false, 0.0f);
    EXPECT_EQ(Activity(2), audio::Activity::Paused) << "nothing starts to sound while the window is away";
    m_hub.Pause(kOther, false);
    EXPECT_EQ(Activity(1), audio::Activity::Paused) << "a script's resume waits for the focus";
    // Nothing plays while the focus is away, so no channel has played out and the Step removes
    // none.
    Step(0.5f);
    EXPECT_EQ(m_hub.GetChannels().size(), 3u);

    m_hub.PauseForFocus(false);
    EXPECT_EQ(Activity(0), audio::Activity::Paused) << "what the script paused stays paused";
    EXPECT_EQ(Activity(1), audio::Activity::Playing);
    EXPECT_EQ(Activity(2), audio::Activity::Playing);
    EXPECT_TRUE(Channel(0).IsPaused());
}

TEST_F(SoundHubTest, ASoundThatPlayedOutGoesAtTheNextUpdate)
{
    // Started while the window is away, the blip waits for the focus: however late
    // this thread runs, it has not played out at the first update.
    m_hub.PauseForFocus(true);
    m_hub.Play(kBlip, "sfx", false, false, 0.0f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    Step(0.0f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u) << "not played out yet";
    m_hub.PauseForFocus(false);
    // Polls until the device's thread reports the blip stopped. The channel stays listed until the
    // next Update.
    ASSERT_TRUE(WaitUntil([this] { return Activity(0) == audio::Activity::Stopped; }));
    EXPECT_EQ(m_hub.GetChannels().size(), 1u);
    Step(0.0f);
    EXPECT_TRUE(m_hub.GetChannels().empty());
}

TEST_F(SoundHubTest, ASoundCutShortByALinkAtARateNoSoundHasIsLoggedOnceByName)
{
    // Two Ogg links are joined into one file. The second link is made to claim a 999 Hz rate, so
    // playback ends when it reaches that link.
    std::vector<uint8_t> vChain = EncodeOgg(SineTone(441, 0.05, 44100, 2, 0.5f), 2, 44100, 1);
    std::vector<uint8_t> vLater = EncodeOgg(SineTone(441, 0.05, 22050, 1, 0.5f), 1, 22050, 2);
    ASSERT_TRUE(ClaimVorbisRate(vLater, 999));
    vChain.insert(vChain.end(), vLater.begin(), vLater.end());
    m_assets.WriteAsset("assets/snd/chain.ogg", Text(vChain));
    m_hub.Play("assets/snd/chain", "sfx", false, false, 0.0f);
    ASSERT_EQ(m_hub.GetChannels().size(), 1u);
    // The device's thread plays it out in its own time, later on a busy machine.
    for (int i = 0; i < 12000 && Activity(0) != audio::Activity::Stopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(Activity(0), audio::Activity::Stopped);
    Step(0.0f);
    Step(0.0f);
    EXPECT_TRUE(m_hub.GetChannels().empty());
    // Exactly one log line, naming the file and the claimed rate, even after two updates.
    EXPECT_EQ(m_assets.LogCount("Error: sound \"assets/snd/chain.ogg\" stopped early: a link at 999 Hz"), 1);
}

TEST_F(SoundHubTest, StopAllFadesEverythingAndClearEndsIt)
{
    m_hub.Play(kLoop, "sfx", true, false, 0.0f);
    m_hub.Play(kOther, "env", true, false, 0.0f);
    const audio::Handle second = Stream(1);
    // StopAll with a fade only puts each channel into FadingOut. Clear then removes all of them at
    // once and frees their streams, whatever their fade.
    m_hub.StopAll(1.0f);
    EXPECT_EQ(Channel(0).GetState(), bV_Sound::FadingOut);
    EXPECT_EQ(Channel(1).GetState(), bV_Sound::FadingOut);
    m_hub.Clear();
    EXPECT_TRUE(m_hub.GetChannels().empty());
    EXPECT_EQ(audio::IsActive(second), audio::Activity::Stopped);
    EXPECT_EQ(audio::GetVolume(second), -1.0f);
}

// The archive's entries are read whole: such a sound is decoded from memory, heard
// whole, and the hub's end closes the output.
TEST(SoundHubArchive, ASoundInTheArchiveIsHeard)
{
    DiskAudio disk;
    FileSandbox sandbox(false);
    // The archive is written with the password the program reads from bv_settings, before the
    // sandbox starts.
    ASSERT_TRUE(WriteTestArchive(sandbox.GetWorkFolder() + "/assets/data.pck",
                                 {{"assets/snd/packed.ogg", Text(OggTone(441, 0.2, 44100, 2, 0.5f))}},
                                 bv_settings::kArchivePassword));
    sandbox.Start();
    {
        // The hub lives in an inner scope so that its destruction comes before the IsOpen check
        // below.
        bV_SoundHub_Impl hub;
        ASSERT_TRUE(bV_SoundHub_Impl::OpenOutput());
        hub.Play("assets/snd/packed", "sfx", false, false, 0.0f);
        ASSERT_EQ(hub.GetChannels().size(), 1u);
        EXPECT_TRUE(WaitUntil(
            [&hub]
            {
                // Each poll advances the hub by 5 ms until the played-out sound has been removed.
                hub.Update(bV_FrameInfo(0.005f, 0.005f, 0.0f));
                return hub.GetChannels().empty();
            }));
    }
    // Once the hub has gone, the output is closed. The recorded mix is measured next: half its
    // audible size must lie within 16 of 0.2 × 44100 = 8820.
    EXPECT_FALSE(audio::IsOpen());
    // A decoding thread held up by a busy machine may leave silences inside; the
    // sound itself is all there.
    EXPECT_NEAR(static_cast<double>(Audible(disk.ReadMix()).size() / 2), 0.2 * 44100, 16.0);
}
} // namespace
