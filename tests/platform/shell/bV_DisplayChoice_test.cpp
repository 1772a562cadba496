/*
 * Checks that the display choice follows the desktop's size. ChooseDisplay is tried as a pure
 * function over a table of desktop sizes and wishes. ChooseDisplayMode is then run against a
 * TestEngine whose desktop size it reads, while MessageBoxCapture collects any warning box it
 * raises. The table's rows double as worked examples of the rules: a 1920 x 1080 window becomes
 * 1366 x 768 widescreen, an 800-row desktop shrinks it to 800 x 600, fewer than 768 rows forces
 * full screen, and an unknown (0 x 0) desktop falls back to 1024 x 768.
 */
#include "platform/shell/bV_DisplayChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MessageBoxCapture.h"
#include "support/TestEngine.h"

namespace
{
TEST(DisplayChoice, FollowsTheDesktop)
{
    // One row of the table: the desktop size, the two wishes, and the choice expected back.
    struct Case
    {
        const char* name;
        float desktopWidth;
        float desktopHeight;
        bool wishFullscreen;
        bool wishWidescreen;
        // Listed in the order fullscreen, width, height, widescreen, which is how the checks below
        // read it.
        bV_DisplayChoice expected;
    };
    // Width and aspect both count. A 1360 x 1024 desktop is not wide, and neither is 1600 x 1200,
    // so each gets 1024 x 768 without widescreen. A 1366 x 768 window keeps widescreen at 1068 x
    // 600, while 1280 x 800 loses it at 800 x 600.
    const Case vCases[] = {
        {"16:9 desktop, window, widescreen", 1920, 1080, false, true, {false, 1366, 768, true}},
        {"16:9 desktop, full screen, widescreen", 1920, 1080, true, true, {true, 1920, 1080, true}},
        {"16:9 desktop, window, normal layout", 1920, 1080, false, false, {false, 1024, 768, false}},
        {"5:4 desktop drops widescreen", 1280, 1024, false, true, {false, 1024, 768, false}},
        {"4:3 desktop is not wide", 1600, 1200, false, true, {false, 1024, 768, false}},
        {"wide desktop narrower than 1366", 1360, 1024, false, true, {false, 1024, 768, false}},
        {"768 rows make the window small", 1366, 768, false, true, {false, 1068, 600, true}},
        {"800 rows still make it small", 1280, 800, false, true, {false, 800, 600, false}},
        {"801 rows fit the full window", 1440, 801, false, true, {false, 1366, 768, true}},
        {"below 768 rows full screen is forced", 1024, 600, false, true, {true, 1024, 600, false}},
        {"full screen is never small", 1366, 768, true, true, {true, 1366, 768, true}},
        {"full screen takes whole pixels", 1920.7f, 1080.9f, true, false, {true, 1920, 1080, false}},
        {"portrait desktop: the usual rules", 768, 1024, false, true, {false, 1024, 768, false}},
        {"unknown desktop, window", 0, 0, false, true, {false, 1024, 768, false}},
        {"unknown desktop, full screen", 0, 0, true, true, {true, 1024, 768, false}},
    };
    for (const Case& c : vCases)
    {
        // Labels every failure with its row's name, because all the rows share one loop.
        SCOPED_TRACE(c.name);
        const bV_DisplayChoice choice = ChooseDisplay(c.desktopWidth, c.desktopHeight, c.wishFullscreen,
                                                      c.wishWidescreen);
        EXPECT_EQ(choice.fullscreen, c.expected.fullscreen);
        EXPECT_EQ(choice.width, c.expected.width);
        EXPECT_EQ(choice.height, c.expected.height);
        EXPECT_EQ(choice.widescreen, c.expected.widescreen);
    }
}

// The only test here that shows the portrait warning: it comes once per process.
TEST(DisplayChoice, TheApplicationsModeComesFromTheEnginesDesktopAndAPortraitOneWarnsOnce)
{
    TestEngine engine;
    MessageBoxCapture boxes;

    engine.SetDesktopSize(1920, 1080);
    // Width and height start at 0 so that the later checks see values ChooseDisplay wrote, and the
    // title must pass through untouched.
    bV_DisplayMode mode{false, 0, 0, "title"};
    bool bWidescreen = true;
    ChooseDisplayMode(mode, bWidescreen);
    EXPECT_FALSE(mode.fullscreen);
    EXPECT_EQ(mode.width, 1366);
    EXPECT_EQ(mode.height, 768);
    EXPECT_EQ(mode.title, "title");
    EXPECT_TRUE(bWidescreen);
    EXPECT_TRUE(boxes.GetBoxes().empty());

    engine.SetDesktopSize(768, 1024);
    // Runs twice under the same portrait desktop, so a single captured box shows that the warning
    // is not repeated.
    for (int i = 0; i < 2; ++i)
    {
        mode.fullscreen = false;
        bWidescreen = true;
        ChooseDisplayMode(mode, bWidescreen);
        EXPECT_FALSE(mode.fullscreen) << "the height does not force full screen";
        EXPECT_EQ(mode.width, 1024);
        EXPECT_EQ(mode.height, 768);
        EXPECT_FALSE(bWidescreen);
    }
    EXPECT_EQ(boxes.GetBoxes(),
              std::vector<std::string>{"Error|Game may not display correctly in the current resolution settings"});
}
} // namespace
