/*
 * Checks that each sound script function, run as script text through the scene, makes exactly one
 * play call on the recording sound hub. The call must carry the name, category, loop flag and
 * fade-in that the script line implies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/bG_ScriptFunctions.h"
#include "support/GameServices.h"

namespace
{
TEST(SoundScriptFunctionsTest, EachFunctionPlaysInItsCategoryWithAnOptionalFadeIn)
{
    GameServices services("{}");
    RegisterGameScriptFunctions();
    struct Case
    {
        const char* sCall;
        std::string sName;
        std::string sCategory;
        bool bLoop;
        float fFadeIn;
    };
    // The last case passes a number where the name goes, and the number is played under its
    // decimal text: 12 gives "12".
    const std::vector<Case> vCases = {
        {"PlaySfx('assets/sounds/click', false)", "assets/sounds/click", "sfx", false, 0.0f},
        {"PlayEnv('assets/sounds/sea', true, 2)", "assets/sounds/sea", "env", true, 2.0f},
        {"PlaySoundtrack('assets/sounds/music', true, 1.5)", "assets/sounds/music", "soundtrack", true, 1.5f},
        {"PlayVoice('assets/sounds/hello', false, 0.5)", "assets/sounds/hello", "voice", false, 0.5f},
        // Missing arguments read as empty, false and no fade.
        {"PlayVoice()", "", "voice", false, 0.0f},
        {"PlaySfx(12)", "12", "sfx", false, 0.0f},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sCall);
        // Clearing the hub before each run lets the size check show that this one script line made
        // exactly one play call.
        services.Sounds().m_vPlays.clear();
        services.Scene().Run(c.sCall);
        ASSERT_EQ(services.Sounds().m_vPlays.size(), 1u);
        const RecordingSoundHub::PlayCall& play = services.Sounds().m_vPlays[0];
        EXPECT_EQ(play.sName, c.sName);
        EXPECT_EQ(play.sCategory, c.sCategory);
        EXPECT_EQ(play.bLoop, c.bLoop);
        EXPECT_FLOAT_EQ(play.fFadeIn, c.fFadeIn);
    }
}
} // namespace
