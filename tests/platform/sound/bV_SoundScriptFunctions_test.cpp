// bv.snd. from Lua: what reaches the sound hub.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/RecordingSoundHub.h"
#include "support/ScriptedScene.h"

// Both spellings, bv.snd.* and the Snd* forms, reach the hub. The rain line passes 0, 'x' and '2',
// which arrive as 0, 0 and 2.
TEST(SoundScriptFunctionsTest, ScriptsPlayStopAndPauseSoundsThroughTheHub)
{
    LogCapture log;
    ScriptedScene scripts;
    RecordingSoundHub sounds;
    scripts.Run("bv.snd.Play('assets/snd/door', 'sfx', false, true, 0.5);"
                "SndPlay('assets/snd/music', 'soundtrack', 1);"
                "bv.snd.Play('assets/snd/rain', 'ambience', 0, 'x', '2');"
                "bv.snd.Stop('assets/snd/music', 2); SndStop('assets/snd/door');"
                "bv.snd.PauseAll(true); SndPauseAll(false)");
    // Arguments left out arrive as zero, for example SndStop's fade and SndPlay's last two.
    // Booleans are recorded as 0 or 1.
    EXPECT_EQ(sounds.m_vCalls, (std::vector<std::string>{
                                   "Play assets/snd/door sfx 0 1 0.5",
                                   "Play assets/snd/music soundtrack 1 0 0",
                                   "Play assets/snd/rain ambience 0 0 2",
                                   "Stop assets/snd/music 2",
                                   "Stop assets/snd/door 0",
                                   "PauseAll 1",
                                   "PauseAll 0",
                               }));
    // Coercing the loose arguments logs nothing.
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
}
