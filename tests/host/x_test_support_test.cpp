// The X helpers that the program tests stand on: what they read of a window's picture
// and what they leave running when a test ends badly.

#include "support/VirtualDisplay.h"
#include "support/XPicture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

// Last: Xlib defines macros (None, Status, Bool) that other headers may use as names.
#include <X11/Xlib.h>

namespace {

bool IsNoColour(const XRgb& pixel)
{
    return pixel.r < 0 && pixel.g < 0 && pixel.b < 0;
}

// A capture smaller than the test expected (the window had not grown yet), or one that
// failed and left the picture empty: points outside it read as no colour at all, which
// matches nothing a test looks for, and nothing past the pixels is read.
TEST(XPictureTest, APointOutsideThePictureReadsAsNoColour)
{
    XPicture small;
    small.iWidth = 4;
    small.iHeight = 3;
    small.vPixels.assign(12, XRgb{10, 20, 30});
    EXPECT_EQ(small.At(3, 2).g, 20) << "the last pixel";
    for (const auto& [iX, iY] : {std::pair{4, 0}, std::pair{0, 3}, std::pair{-1, 0}, std::pair{0, -1},
                                 std::pair{1279, 1023}, std::pair{3, 200}})
        EXPECT_TRUE(IsNoColour(small.At(iX, iY))) << iX << ", " << iY;
    const XPicture failed;
    EXPECT_TRUE(IsNoColour(failed.At(0, 0)));
}

bool TakesConnections(const std::string& sDisplay)
{
    Display* pDisplay = XOpenDisplay(sDisplay.c_str());
    if (pDisplay)
        XCloseDisplay(pDisplay);
    return pDisplay != nullptr;
}

// The pid of the server of display ":N", from the lock file it keeps while it runs.
pid_t ServerPid(const std::string& sDisplay)
{
    std::ifstream lock("/tmp/.X" + sDisplay.substr(1) + "-lock");
    long lPid = 0;
    lock >> lPid;
    return static_cast<pid_t>(lPid);
}

// A test program that dies at once (a sanitizer report, an abort) runs no destructor:
// the private display it started must end with it all the same, or it keeps ctest
// waiting for the programs drawn on it.
TEST(VirtualDisplayTest, EndsWhenTheTestProgramDiesWithoutCleaningUp)
{
    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(aPipe[0]);
        auto* pDisplay = new VirtualDisplay(320, 200); // never deleted: the program dies
        const std::string sName = pDisplay->GetName() + "\n";
        if (write(aPipe[1], sName.data(), sName.size()) < 0)
            _exit(2);
        _exit(1);
    }
    close(aPipe[1]);
    std::string sName;
    for (char c = 0; read(aPipe[0], &c, 1) == 1 && c != '\n';)
        sName += c;
    close(aPipe[0]);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(sName.empty()) << "Xvfb did not start";

    // The server ends on a signal; the limit only keeps a server that stays from hanging
    // the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (TakesConnections(sName) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool bEnded = !TakesConnections(sName);
    if (!bEnded)
        if (const pid_t server = ServerPid(sName); server > 0)
            kill(server, SIGTERM);
    EXPECT_TRUE(bEnded) << "the display " << sName << " outlived the program that started it";
}

} // namespace
