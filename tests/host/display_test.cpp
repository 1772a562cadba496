// Needs a display (run under xvfb-run). No window is created here: the display
// queries must work before one exists.

#include "host/system.h"
#include "support/DesktopTools.h"
#include "support/Display.h"
#include "support/VirtualDisplay.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

// Last: Xlib defines macros (None, Status, Bool) that other headers may use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// The root window's size as the X server itself reports it.
bool RootSize(int& iWidth, int& iHeight)
{
    std::istringstream output(CommandOutput("xwininfo -root 2>/dev/null"));
    iWidth = iHeight = 0;
    for (std::string sLine; std::getline(output, sLine);) {
        std::sscanf(sLine.c_str(), " Width: %d", &iWidth);
        std::sscanf(sLine.c_str(), " Height: %d", &iHeight);
    }
    return iWidth > 0 && iHeight > 0;
}

TEST(SystemDisplay, DesktopModeIsThePrimaryScreenBeforeAnyWindow)
{
    BV_SKIP_WITHOUT_DISPLAY();
    int iWidth = 0, iHeight = 0;
    if (!RootSize(iWidth, iHeight))
        GTEST_SKIP() << "xwininfo (x11-utils) is not installed";
    const bvhost::DisplayModeInfo desktop = bvhost::DesktopMode();
    EXPECT_EQ(desktop.iWidth, iWidth);
    EXPECT_EQ(desktop.iHeight, iHeight);
    const bvhost::DisplayModeInfo current = bvhost::CurrentDisplayMode();
    EXPECT_EQ(current.iWidth, iWidth) << "no window has changed the mode";
    EXPECT_EQ(current.iHeight, iHeight);

    const std::vector<bvhost::DisplayModeInfo> vModes = bvhost::DisplayModes();
    EXPECT_TRUE(std::any_of(vModes.begin(), vModes.end(), [&](const bvhost::DisplayModeInfo& mode) {
        return mode.iWidth == iWidth && mode.iHeight == iHeight;
    })) << "the desktop's own mode is among the modes";
}

// The screensaver's quit watch reads the pointer this way; here the pointer moves as
// a user's mouse would move it (XTest), with no window of the program's own. On a
// display of its own: the pointer is one for the whole display, which other tests
// move too.
TEST(SystemDisplay, PointerPositionFollowsThePointerOnTheScreen)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the display of its own needs a process of its own, as CTest starts it";
    ASSERT_TRUE(UsePrivateDisplay(1024, 768));
    Display* pDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(pDisplay, nullptr) << "run under a display (xvfb-run)";
    const int aPoints[][2] = {{123, 45}, {7, 301}, {640, 301}};
    for (const auto& point : aPoints) {
        XTestFakeMotionEvent(pDisplay, -1, point[0], point[1], CurrentTime);
        XSync(pDisplay, False);
        int iX = -1, iY = -1;
        ASSERT_TRUE(bvhost::PointerScreenPosition(iX, iY));
        EXPECT_EQ(iX, point[0]);
        EXPECT_EQ(iY, point[1]);
    }
    XCloseDisplay(pDisplay);
}

} // namespace
