// The audio output on a machine without a sound card, as a player's machine may be.

#include "host/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace audio = bvhost::audio;

namespace
{
// ALSA reports each step of a failed search for a card on standard error unless it
// is told otherwise; where there is a card, the output opens and nothing is written.
TEST(AudioOutputDeathTest, OpeningNoCardWritesNothingToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "alsa", 1);
            const bool bOpen = audio::Init(audio::kDefaultDevice, 44100);
            if (bOpen)
                audio::Free();
            std::_Exit(bOpen || !audio::LastError().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("ALSA")));
}
} // namespace
