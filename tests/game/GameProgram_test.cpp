#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/data/bV_Base64.h"
#include "host/system.h"
#include "host/window.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/ProgramProcess.h"
#include "support/RootSkip.h"
#include "support/RunawayParticles.h"
#include "support/SaveText.h"
#include "support/SmallDisk.h"
#include "support/StandInProgram.h"
#include "support/VirtualDisplay.h"
#include "support/XPicture.h"
#include "support/XWindowSearch.h"

// Last: Xlib defines macros (None, Status, Bool) that other headers may use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace
{
const char* const kGamePath = BV_BINARY_DIR "/bin/brimvault-game";
// The window title: the string table's "window_title", which the game reads from the
// encrypted archive ahead of the loose copy (whose text is another).
const char* const kTitle = "Brimvault Sample: Moonlit Hill";

// The game program started in its own process, with its per-user folders inside
// a private folder of the test. Its standard error goes to a file. It runs on the
// display named by pDisplay, or without any display when that is null; SDL picks
// its video driver itself unless pVideoDriver names one. It plays its sounds into
// the file named by pMixFile (through SDL's disk output), or on SDL's silent output
// when that is null.
class GameProcess
{
public:
    GameProcess(const fs::path& home, const fs::path& workingFolder, const char* pDisplay,
                const char* pVideoDriver = nullptr, const char* pMixFile = nullptr)
        : m_errFile(home / "stderr.txt"), m_logFile(home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt")
    {
        const pid_t testProgram = getpid();
        m_pid = fork();
        if (m_pid != 0)
            return;
        EndWithTestProgram(testProgram, SIGKILL);
        const int iErr = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(iErr, STDERR_FILENO);
        if (chdir(workingFolder.c_str()) != 0)
            _exit(120);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("SDL_AUDIODRIVER", pMixFile ? "disk" : "dummy", 1);
        if (pMixFile)
            setenv("SDL_DISKAUDIOFILE", pMixFile, 1);
        unsetenv("WAYLAND_DISPLAY");
        if (pDisplay)
            setenv("DISPLAY", pDisplay, 1);
        else
            unsetenv("DISPLAY");
        if (pVideoDriver)
        {
            setenv("SDL_VIDEODRIVER", pVideoDriver, 1);
            // The GL driver behind SDL's offscreen video keeps allocations of its
            // own to the end; the leak checker of sanitizer builds would count them.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        }
        else
            unsetenv("SDL_VIDEODRIVER");
        execl(kGamePath, kGamePath, static_cast<char*>(nullptr));
        _exit(121);
    }

    ~GameProcess()
    {
        if (m_pid > 0 && !m_bReaped)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    void RequestClose() { kill(m_pid, SIGTERM); }
    pid_t GetPid() const { return m_pid; }

    // The exit code, or -1 when the program did not end by itself.
    int Wait()
    {
        if (!m_bReaped)
            Reap(0);
        return m_iExitCode;
    }

    // Wait without blocking: empty while the program runs.
    std::optional<int> TryWait()
    {
        if (!m_bReaped)
            Reap(WNOHANG);
        return m_bReaped ? std::optional<int>(m_iExitCode) : std::nullopt;
    }

    // Whether the program has ended or its log shows a script error: what a test
    // waits for it to do will not come.
    bool HasFailed()
    {
        if (TryWait())
            return true;
        std::ifstream in(m_logFile);
        for (std::string sLine; std::getline(in, sLine);)
            if (sLine.find("lua error") != std::string::npos)
                return true;
        return false;
    }

    std::string ErrorOutput() const
    {
        std::ifstream in(m_errFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Reap(int iOptions)
    {
        int iStatus = 0;
        if (waitpid(m_pid, &iStatus, iOptions) != m_pid)
            return;
        m_bReaped = true;
        m_iExitCode = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    fs::path m_errFile;
    fs::path m_logFile;
    pid_t m_pid = -1;
    bool m_bReaped = false;
    int m_iExitCode = -1;
};

class GameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kGamePath)) << "build the brimvault-game target first";
        m_home = fs::temp_directory_path() / ("bv-game-test-" + std::to_string(getpid()));
        fs::create_directories(m_home / "run");
        fs::permissions(m_home / "run", fs::perms::owner_all);
        // The window's single-instance beacon lives here; the test looks it up here too.
        m_pRuntime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", (m_home / "run").string());
    }
    void TearDown() override
    {
        m_pRuntime.reset();
        fs::remove_all(m_home);
    }

    // A content folder of its own whose assets hold only the configuration given (none
    // when null).
    fs::path ContentFolderWithConfig(const char* sConfig) const
    {
        const fs::path folder = m_home / "game";
        fs::remove_all(folder);
        fs::create_directories(folder / "assets");
        if (sConfig)
            std::ofstream(folder / "assets" / "config.json") << sConfig;
        return folder;
    }

    fs::path m_home;
    std::unique_ptr<ScopedEnv> m_pRuntime;
};

// Waits for a condition that the game reaches on its own. It is not reached once the
// game has ended or failed a script (checked once more then); the limit only keeps
// a broken build from hanging the suite, and is far beyond what a loaded machine
// takes.
template <typename Condition>
bool WaitFor(GameProcess& game, Condition condition, std::chrono::seconds limit = std::chrono::minutes(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        if (game.HasFailed())
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// Whether the game playing under home has begun its run: its window is open and its
// application has started, so a termination request ends it as the session's end
// would. (The single-instance claim is held from the start check on, long before.)
bool HasBegunItsRun(const fs::path& home)
{
    std::ifstream in(home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt");
    for (std::string sLine; std::getline(in, sLine);)
        if (sLine.rfind("bG_Application::AfterInit", 0) == 0)
            return true;
    return false;
}

// What the test sees of the game through the X server: its window, title and pixels.
class XView
{
public:
    explicit XView(const std::string& sDisplay) : m_pDisplay(XOpenDisplay(sDisplay.c_str()))
    {
        // A window that goes away between two requests must fail the request, not
        // end the test program (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~XView()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    XView(const XView&) = delete;
    XView& operator=(const XView&) = delete;

    bool IsOpen() const { return m_pDisplay != nullptr; }

    // The viewable window of the engine's class, or 0.
    Window FindGameWindow() { return FindViewableEngineWindow(m_pDisplay); }
    // A viewable window of any class titled so (a message box), or 0.
    Window FindWindowTitled(const std::string& sTitle) { return FindViewableWindowTitled(m_pDisplay, sTitle); }

    // The UTF-8 title (_NET_WM_NAME), else the plain WM_NAME.
    std::string Title(Window window) { return WindowTitle(m_pDisplay, window); }

    using Rgb = XRgb;
    // The window's client area as the server holds it.
    using Shot = XPicture;

    bool Capture(Window window, Shot& rShot) { return CaptureXWindow(m_pDisplay, window, rShot); }
    // The top left corner of the client area only, 128 pixels square.
    bool CaptureCorner(Window window, Shot& rShot) { return CaptureXWindowPart(m_pDisplay, window, 0, 0, 128, 128, rShot); }

    // What a window manager sends when the user presses the close button.
    void RequestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_pDisplay, window, False, NoEventMask, &event);
        XFlush(m_pDisplay);
    }

    // The pointer moving to a point of the window's client area.
    void MovePointer(Window window, int iX, int iY)
    {
        XEvent move{};
        move.xmotion.type = MotionNotify;
        move.xmotion.window = window;
        move.xmotion.root = DefaultRootWindow(m_pDisplay);
        move.xmotion.x = iX;
        move.xmotion.y = iY;
        move.xmotion.same_screen = True;
        move.xmotion.time = CurrentTime;
        XSendEvent(m_pDisplay, window, True, PointerMotionMask, &move);
        XFlush(m_pDisplay);
    }

    // A left click at a point of the window's client area, as the server would report
    // a real one: the pointer moves there, then the button goes down and up.
    void Click(Window window, int iX, int iY) { PressButton(window, iX, iY, Button1, Button1Mask); }

    // A key pressed and released over the window, as the server would report it.
    void PressKey(Window window, KeySym key)
    {
        for (const int iType : {KeyPress, KeyRelease})
        {
            XEvent event{};
            event.xkey.type = iType;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(m_pDisplay);
            event.xkey.keycode = XKeysymToKeycode(m_pDisplay, key);
            event.xkey.same_screen = True;
            event.xkey.time = CurrentTime;
            XSendEvent(m_pDisplay, window, True, iType == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XFlush(m_pDisplay);
    }

    // One notch of the wheel toward the user at a point of the window's client area.
    void WheelDown(Window window, int iX, int iY) { PressButton(window, iX, iY, Button5, 0); }

    // Alt+Enter typed on the keyboard (through XTest, so that the modifier is held).
    void AltEnter()
    {
        const KeyCode alt = XKeysymToKeycode(m_pDisplay, XK_Alt_L);
        const KeyCode enter = XKeysymToKeycode(m_pDisplay, XK_Return);
        XTestFakeKeyEvent(m_pDisplay, alt, True, CurrentTime);
        XTestFakeKeyEvent(m_pDisplay, enter, True, CurrentTime);
        XTestFakeKeyEvent(m_pDisplay, enter, False, CurrentTime);
        XTestFakeKeyEvent(m_pDisplay, alt, False, CurrentTime);
        XFlush(m_pDisplay);
    }

    // Whether the window holds the keyboard focus: the game has asked for it, and what
    // is typed from then on reaches the game (before, keys may go to a window that
    // takes none yet).
    bool HasFocus(Window window)
    {
        Window focus = 0;
        int iRevert = 0;
        XGetInputFocus(m_pDisplay, &focus, &iRevert);
        return focus == window;
    }

    // The window's size as the X server holds it; 0 x 0 when it cannot be read.
    std::pair<int, int> Size(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_pDisplay, window, &attributes))
            return {0, 0};
        return {attributes.width, attributes.height};
    }

private:
    // The pointer moves to the point, then the button goes down and up; the release
    // carries uHeldMask, the button's own state bit where the server sets one.
    void PressButton(Window window, int iX, int iY, unsigned int uButton, unsigned int uHeldMask)
    {
        MovePointer(window, iX, iY);
        for (const int iType : {ButtonPress, ButtonRelease})
        {
            XEvent button{};
            button.xbutton.type = iType;
            button.xbutton.window = window;
            button.xbutton.root = DefaultRootWindow(m_pDisplay);
            button.xbutton.x = iX;
            button.xbutton.y = iY;
            button.xbutton.button = uButton;
            button.xbutton.state = iType == ButtonRelease ? uHeldMask : 0;
            button.xbutton.same_screen = True;
            button.xbutton.time = CurrentTime;
            XSendEvent(m_pDisplay, window, True, iType == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &button);
        }
        XFlush(m_pDisplay);
    }

    Display* m_pDisplay;
};

// Points of the sample scene in window pixels (the window is as large as the logical
// screen) with the colours the content puts there: parts of the background that
// show which way up and round the picture is, one point of every atlas frame the
// game draws, and background seen through and under transparent texels.
struct Probe
{
    const char* pWhat;
    int iX;
    int iY;
    XView::Rgb colour;
};
const Probe kProbes[] = {
    {"night sky at the top left", 20, 20, {43, 31, 128}},
    {"sky at the right, beside the moon", 1000, 130, {60, 40, 123}},
    {"hill at the bottom left", 100, 740, {40, 70, 45}},
    {"diamond (frame 0)", 200, 690, {40, 184, 220}},
    {"coin (frame 1)", 360, 690, {230, 202, 40}},
    {"centre of the star (frame 2)", 520, 690, {250, 240, 120}},
    {"ring (frame 3)", 680, 668, {200, 200, 210}},
    {"hill through the ring's hole", 680, 690, {40, 70, 45}},
    // (200, 40, 40) at alpha 200 over the hill.
    {"half-transparent button (frame 10, an alias) over the hill", 840, 690, {166, 47, 41}},
    {"post of the lantern, a frame animation", 96, 620, {61, 46, 38}},
};
constexpr int kTolerance = 8;

bool Near(const XView::Rgb& a, const XView::Rgb& b)
{
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

bool ShowsTheScene(const XView::Shot& shot)
{
    if (shot.iWidth != 1024 || shot.iHeight != 768)
        return false;
    for (const Probe& probe : kProbes)
        if (!Near(shot.At(probe.iX, probe.iY), probe.colour))
            return false;
    return true;
}

TEST_F(GameProgramTest, StartsFromAnyFolderShowsItsWindowAndQuitsCleanlyOnClose)
{
    BV_SKIP_WITHOUT_DISPLAY();
    // Started from a folder without assets: the program moves to its own folder.
    GameProcess game(m_home, m_home, std::getenv("DISPLAY"));
    ASSERT_TRUE(WaitFor(game, [&] { return HasBegunItsRun(m_home); })) << game.ErrorOutput();
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));

    // A second start finds the first one's window and ends without opening another.
    GameProcess second(m_home, m_home, std::getenv("DISPLAY"));
    EXPECT_EQ(second.Wait(), 0) << second.ErrorOutput();

    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
}

// Two starts at the same moment: the start check claims the game at once, so one of
// them ends (handing over to the other) while the other runs on alone.
TEST_F(GameProgramTest, OfTwoStartsTogetherOnlyOneRuns)
{
    BV_SKIP_WITHOUT_DISPLAY();
    GameProcess first(m_home, m_home, std::getenv("DISPLAY"));
    GameProcess second(m_home, m_home, std::getenv("DISPLAY"));
    std::optional<int> firstCode;
    std::optional<int> secondCode;
    ASSERT_TRUE(WaitFor(first, [&] {
        firstCode = first.TryWait();
        secondCode = second.TryWait();
        return firstCode || secondCode;
    })) << "both copies run\n" << first.ErrorOutput() << second.ErrorOutput();
    ASSERT_FALSE(firstCode && secondCode) << "neither runs\n" << first.ErrorOutput() << second.ErrorOutput();
    GameProcess& running = firstCode ? second : first;
    EXPECT_EQ(firstCode ? *firstCode : *secondCode, 0);
    ASSERT_TRUE(WaitFor(running, [&] { return HasBegunItsRun(m_home) || running.TryWait(); })) << running.ErrorOutput();
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
    EXPECT_FALSE(running.TryWait().has_value()) << "the copy that took the claim runs on";

    running.RequestClose();
    EXPECT_EQ(running.Wait(), 0) << running.ErrorOutput();
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
}

// Every file and folder under a folder, by its path there, with its bytes (a folder's
// are "<folder>").
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_directory() ? std::string("<folder>") : ReadWholeFile(entry.path().string());
    return files;
}

// A second start while the game runs (here a stand-in holding the game's claim, as the
// running copy does from its start check on) is ended by its start check and leaves
// the running copy's save folder as it found it: no line added to its log, no settings
// written, whatever settings the folder holds.
TEST_F(GameProgramTest, ASecondStartLeavesTheRunningGamesSaveFolderAsItFoundIt)
{
    const fs::path data = m_home / "data";
    const fs::path saveFolder = data / "Lanternfold Studio" / "BrimvaultSample";
    struct Case
    {
        const char* name;
        const char* settings; // null: no settings file
    };
    const Case aCases[] = {
        {"usable settings", "{\n  \"fullscreen\": false,\n  \"gamma\": 1.2,\n  \"sfx_volume\": 0.3\n}"},
        {"no settings", nullptr},
        {"settings that are no object", "[0.3, 0.7]"},
        {"settings cut short", "{\"fullscreen\": fal"},
    };
    bvhost::InstanceBeacon running;
    ASSERT_TRUE(running.Open(bvhost::kWindowClassName, kTitle));
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(saveFolder);
        std::ofstream(saveFolder / "logfile.txt") << "bG_Application::AfterInit m_bPause = 0\nmod_harbour: a click\n";
        std::ofstream(saveFolder / "profile_list.json")
            << R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})";
        if (c.settings)
            std::ofstream(saveFolder / "settings.json") << c.settings;
        const std::map<std::string, std::string> before = FolderBytes(data);

        // Without a display: a start that got past its check would end at once, having
        // begun a new log.
        GameProcess second(m_home, m_home, nullptr);
        EXPECT_EQ(second.Wait(), 0) << second.ErrorOutput();
        EXPECT_TRUE(running.PollShowRequest()) << "the running copy is asked to come forward";
        EXPECT_EQ(FolderBytes(data), before);
    }
}

// Another program's look-up (a screensaver's start check looks for the game so) holds
// a shared lock on the game's lock file through a start's claim: the start can tell
// neither that it may run nor that a copy runs. It ends then, saying why, and writes
// nothing into the save folder; had it run unclaimed, the next start would have
// claimed the game and run beside it. Once the look-up has ended, one copy runs, and
// a start after it brings it forward and ends (its save folder left as it was is
// another test's business).
TEST_F(GameProgramTest, AStartWithASharedLockHeldAtItsClaimNeverRunsBesideARunningCopy)
{
    {
        bvhost::InstanceBeacon makesTheLockFile;
        ASSERT_TRUE(makesTheLockFile.Open(bvhost::kWindowClassName, kTitle));
    }
    fs::path lock;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_home / "run"))
        if (entry.path().extension() == ".lock")
            lock = entry.path();
    ASSERT_FALSE(lock.empty());
    const int iLookUp = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(iLookUp, 0);
    ASSERT_EQ(flock(iLookUp, LOCK_SH | LOCK_NB), 0);
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";

    GameProcess first(m_home, m_home, display.GetName().c_str());
    const std::string sUndecided = "cannot tell whether another copy of it is running, so it does not start";
    ASSERT_TRUE(WaitFor(first, [&] {
        return first.ErrorOutput().find(sUndecided) != std::string::npos || HasBegunItsRun(m_home);
    })) << first.ErrorOutput();
    EXPECT_FALSE(HasBegunItsRun(m_home)) << "a start that could not decide runs";
    // A termination request ends the start as an answer to its box does, whether the
    // box is up yet or not.
    first.RequestClose();
    EXPECT_EQ(first.Wait(), 1) << first.ErrorOutput();
    EXPECT_FALSE(fs::exists(m_home / "data")) << "nothing written by a start that did not run";
    close(iLookUp);

    GameProcess second(m_home, m_home, display.GetName().c_str());
    ASSERT_TRUE(WaitFor(second, [&] { return HasBegunItsRun(m_home); })) << second.ErrorOutput();
    EXPECT_FALSE(!first.TryWait() && !second.TryWait()) << "two copies run on one save folder";
    GameProcess third(m_home, m_home, display.GetName().c_str());
    EXPECT_EQ(third.Wait(), 0) << third.ErrorOutput();
    EXPECT_FALSE(second.TryWait()) << "the copy that claimed the game runs on";
    second.RequestClose();
    EXPECT_EQ(second.Wait(), 0) << second.ErrorOutput();
}

// On a display of its own, so that no other test's window covers the pixels read back.
TEST_F(GameProgramTest, DrawsTheSampleSceneTitledFromTheArchiveAndClosesCleanly)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());

    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    EXPECT_EQ(view.Title(window), kTitle);

    // The first frames may not be on screen yet; the scene does not change where it
    // is probed, so the first capture that shows it is the one compared.
    XView::Shot shot;
    WaitFor(game, [&] { return view.Capture(window, shot) && ShowsTheScene(shot); });
    ASSERT_EQ(shot.iWidth, 1024) << game.ErrorOutput();
    ASSERT_EQ(shot.iHeight, 768);
    for (const Probe& probe : kProbes)
    {
        const XView::Rgb seen = shot.At(probe.iX, probe.iY);
        EXPECT_TRUE(Near(seen, probe.colour))
            << probe.pWhat << " at (" << probe.iX << ", " << probe.iY << "): seen " << seen.r << ", " << seen.g
            << ", " << seen.b << "; expected " << probe.colour.r << ", " << probe.colour.g << ", " << probe.colour.b;
    }

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// Without a window manager (a bare X server, as kiosks and game-mode sessions run)
// full screen covers the display all the same, after Alt+Enter and at a start in
// full screen, and the scene is laid out over all of it; the setting is kept.
TEST_F(GameProgramTest, FullScreenCoversTheDisplayWithoutAWindowManager)
{
    // The sample's normal layout stretched over 1280 x 1024: 1.25 across, 4/3 down.
    const auto onScreen = [](const Probe& probe) {
        return std::pair<int, int>{probe.iX * 5 / 4, probe.iY * 4 / 3};
    };
    const std::vector<Probe> vProbes(kProbes, kProbes + 3);
    for (const bool bStartFullscreen : {false, true})
    {
        SCOPED_TRACE(bStartFullscreen ? "a start in full screen" : "Alt+Enter in the window");
        const fs::path saveFolder = m_home / "data/Lanternfold Studio/BrimvaultSample";
        fs::remove_all(m_home / "data");
        if (bStartFullscreen)
        {
            fs::create_directories(saveFolder);
            std::ofstream(saveFolder / "settings.json") << R"({"fullscreen": true})";
        }
        VirtualDisplay display(1280, 1024);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
        GameProcess game(m_home, m_home, display.GetName().c_str());
        XView view(display.GetName());
        ASSERT_TRUE(view.IsOpen());
        Window window = 0;
        ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
        if (!bStartFullscreen)
        {
            ASSERT_TRUE(WaitFor(game, [&] { return view.Size(window) == std::pair<int, int>{1024, 768}; }));
            WaitFor(game, [&] { return std::ifstream(saveFolder / "logfile.txt").good(); });
            ASSERT_TRUE(WaitFor(game, [&] { return view.HasFocus(window); })) << "the window never took the keyboard";
            view.AltEnter();
        }
        const std::pair<int, int> screen{1280, 1024};
        ASSERT_TRUE(WaitFor(game, [&] { return view.Size(window) == screen; }))
            << view.Size(window).first << " x " << view.Size(window).second << "\n" << game.ErrorOutput();
        XView::Shot shot;
        const bool bShown = WaitFor(game, [&] {
            if (!view.Capture(window, shot) || shot.iWidth != screen.first || shot.iHeight != screen.second)
                return false;
            for (const Probe& probe : vProbes)
                if (!Near(shot.At(onScreen(probe).first, onScreen(probe).second), probe.colour))
                    return false;
            return true;
        });
        EXPECT_TRUE(bShown) << "the scene is laid out over the whole display";

        view.RequestClose(window);
        std::optional<int> exitCode;
        ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); }))
            << "the game did not end on close\n" << game.ErrorOutput();
        EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
        EXPECT_NE(ReadWholeFile((saveFolder / "settings.json").string()).find("\"fullscreen\" : true"),
                  std::string::npos);
    }
}

// A desktop wider than any window may be (17000 pixels across, as several screens
// side by side make it) on a bare X server: full screen cannot be had there, so the
// game runs in its window, and the player's choice of full screen stands. The next
// start, on a display that has full screen, covers it again.
TEST_F(GameProgramTest, AStartWithoutFullScreenKeepsThePlayersChoiceForTheNextStart)
{
    const fs::path saveFolder = m_home / "data/Lanternfold Studio/BrimvaultSample";
    fs::create_directories(saveFolder);
    std::ofstream(saveFolder / "settings.json") << R"({"fullscreen": true})";
    struct Start
    {
        const char* pWhat;
        int iDesktopWidth;
        int iDesktopHeight;
        std::pair<int, int> window;
        bool bFullScreenRefused;
    };
    for (const Start& start : {Start{"a desktop too wide for full screen", 17000, 800, {800, 600}, true},
                               Start{"the next start, on a display that has it", 1280, 1024, {1280, 1024}, false}})
    {
        SCOPED_TRACE(start.pWhat);
        VirtualDisplay display(start.iDesktopWidth, start.iDesktopHeight);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
        GameProcess game(m_home, m_home, display.GetName().c_str());
        XView view(display.GetName());
        ASSERT_TRUE(view.IsOpen());
        Window window = 0;
        ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
        ASSERT_TRUE(WaitFor(game, [&] { return HasBegunItsRun(m_home); })) << game.ErrorOutput();
        EXPECT_TRUE(WaitFor(game, [&] { return view.Size(window) == start.window; }))
            << view.Size(window).first << " x " << view.Size(window).second;

        view.RequestClose(window);
        std::optional<int> exitCode;
        ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); }));
        EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
        EXPECT_EQ(ReadWholeFile((saveFolder / "logfile.txt").string()).find("Full screen could not be had") !=
                      std::string::npos,
                  start.bFullScreenRefused);
        EXPECT_NE(ReadWholeFile((saveFolder / "settings.json").string()).find("\"fullscreen\" : true"),
                  std::string::npos)
            << ReadWholeFile((saveFolder / "settings.json").string());
    }
}

// The start module of the configuration is loaded and its start code run; clicks on
// its objects reach their Lua handlers, which report in the log.
TEST_F(GameProgramTest, TheStartModulesHandlersAnswerClicksInTheLog)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();

    const fs::path logFile = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt";
    const auto logHas = [&logFile](const std::string& sLine) {
        std::ifstream in(logFile);
        for (std::string sSeen; std::getline(in, sSeen);)
            if (sSeen == sLine)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();
    // The configuration's start point came as the first level.
    EXPECT_TRUE(logHas("bG_Application::StartNewLevel m_bPause = 0, sModuleName = assets/levels/harbour/mod_harbour, "
                       "sTrigerName = mod_harbour.Init()"));

    view.Click(window, 360, 690); // the coin
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: coin clicked 1 time(s)"); }));
    view.Click(window, 600, 690); // the hill between the star and the ring: nothing
    view.Click(window, 680, 690); // the hill through the ring's hole: nothing
    view.Click(window, 840, 690); // the button
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: clicks so far: coin=1"); }));
    // The lantern plays its gust, whose end trigger brings the calm flicker back.
    view.Click(window, 96, 540);
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: a gust shakes the lantern"); }));
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: the lantern burns calmly again"); }));
    // The diamond, once picked, stops its sparkles with bv.obj.ps.Stop(name): no clear
    // flag given, which stops them as false does, without a word in the log.
    view.Click(window, 200, 690);
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: diamond clicked 1 time(s)"); }));

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
    std::ifstream log(logFile);
    for (std::string sLine; std::getline(log, sLine);)
        EXPECT_EQ(sLine.find("ps.Stop"), std::string::npos) << sLine;
    // The player's settings are kept for the next start.
    std::ifstream settings(logFile.parent_path() / "settings.json");
    std::stringstream settingsText;
    settingsText << settings.rdbuf();
    EXPECT_NE(settingsText.str().find("\"fullscreen\" : false"), std::string::npos) << settingsText.str();
}

// Whether the sample game's log, in its per-user folder under home, has the line.
bool LogHasLine(const fs::path& home, const std::string& sLine)
{
    std::ifstream in(home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt");
    for (std::string sSeen; std::getline(in, sSeen);)
        if (sSeen == sLine)
            return true;
    return false;
}

// The mean of red, green and blue over a grid of the window's pixels.
int MeanBrightness(const XView::Shot& shot)
{
    long lSum = 0;
    long lCount = 0;
    for (int y = 8; y < shot.iHeight; y += 16)
        for (int x = 8; x < shot.iWidth; x += 16)
        {
            const XView::Rgb pixel = shot.At(x, y);
            lSum += pixel.r + pixel.g + pixel.b;
            lCount += 3;
        }
    return lCount ? static_cast<int>(lSum / lCount) : 0;
}

// How many times the sample game's log has the line.
int CountLogLines(const fs::path& home, const std::string& sLine)
{
    std::ifstream in(home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt");
    int iCount = 0;
    for (std::string sSeen; std::getline(in, sSeen);)
        iCount += sSeen == sLine ? 1 : 0;
    return iCount;
}

// How long a wait for a log line lasts: far beyond what a line that comes takes on a
// loaded machine (a level's load the longest), yet a line that never comes fails the
// test within a minute.
constexpr std::chrono::seconds kLogLineLimit(50);

// Waits until the sample game's log has the line iTimes times (lines that come again
// and again: a page shown, a level ready).
bool WaitForLogLine(const fs::path& home, GameProcess& game, const std::string& sLine, int iTimes = 1)
{
    return WaitFor(game, [&] { return CountLogLines(home, sLine) >= iTimes; }, kLogLineLimit);
}

// Pixels that differ between two captures inside a rectangle of the window.
int ChangedPixels(const XView::Shot& a, const XView::Shot& b, int iLeft, int iTop, int iRight, int iBottom)
{
    int iChanged = 0;
    for (int y = iTop; y < iBottom; ++y)
        for (int x = iLeft; x < iRight; ++x)
            if (!Near(a.At(x, y), b.At(x, y)))
                ++iChanged;
    return iChanged;
}

// Pixels of the white of the texts inside a rectangle of the window.
int WhitePixels(const XView::Shot& shot, int iLeft, int iTop, int iRight, int iBottom)
{
    int iWhite = 0;
    for (int y = iTop; y < iBottom; ++y)
        for (int x = iLeft; x < iRight; ++x)
            if (Near(shot.At(x, y), {255, 255, 255}))
                ++iWhite;
    return iWhite;
}

// A click on an item's sprite makes its handler set the status line under the items
// to another string-table text. Nothing else in the scene moves there, so the line
// stays as it is until the click and is drawn anew after it, while the rest of the
// scene still shows where it was.
TEST_F(GameProgramTest, AClickOnAnItemRewritesTheStatusLine)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    XView::Shot before;
    ASSERT_TRUE(WaitFor(game, [&] { return view.Capture(window, before) && ShowsTheScene(before); })) << game.ErrorOutput();
    // The level takes clicks once it has loaded.
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }));

    // Centred under the items, its text 22 pixels high.
    const int iLeft = 230, iTop = 726, iRight = 794, iBottom = 766;
    ASSERT_GT(WhitePixels(before, iLeft, iTop, iRight, iBottom), 100) << "the status line is not drawn";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XView::Shot still;
    ASSERT_TRUE(view.Capture(window, still));
    ASSERT_EQ(ChangedPixels(before, still, iLeft, iTop, iRight, iBottom), 0) << "the status line changes unclicked";

    view.Click(window, 360, 690); // the coin
    // The game draws its own pointer; it moves off the probes and the status line.
    view.MovePointer(window, 960, 420);
    XView::Shot after;
    EXPECT_TRUE(WaitFor(game, [&] {
        return view.Capture(window, after) && ChangedPixels(before, after, iLeft, iTop, iRight, iBottom) > 200;
    })) << "the status line did not change";
    EXPECT_GT(WhitePixels(after, iLeft, iTop, iRight, iBottom), 100);
    EXPECT_TRUE(ShowsTheScene(after));

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// The sample plays as a hidden-object scene: a thing found on the hill flies to its
// slot in the panel and is shown there; the sign under the panel leads through the
// loading overlay to the second level.
TEST_F(GameProgramTest, AHiddenThingFoundFliesToThePanelAndTheSignLeadsToTheCove)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();

    // The key lies dimmed on the hill; its slot in the panel is still empty.
    const int iKeyX = 626, iKeyY = 612;   // on the key's shaft
    const int iSlotX = 994, iSlotY = 210; // on the shaft of the key shown in its slot
    const XView::Rgb brass = {217, 168, 56};
    XView::Shot before;
    ASSERT_TRUE(view.Capture(window, before));
    EXPECT_FALSE(Near(before.At(iSlotX, iSlotY), brass));
    const XView::Rgb keyOnTheHill = before.At(iKeyX, iKeyY);
    EXPECT_GT(keyOnTheHill.r, 120) << "the key is not where it was hidden";

    view.Click(window, iKeyX, iKeyY);
    // The game draws its own pointer; it moves off the key's place, the slot and the probes.
    view.MovePointer(window, 500, 250);
    EXPECT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: found the hidden_key"); }));
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the hidden_key is in the panel (1 of 4)"); }))
        << game.ErrorOutput();
    XView::Shot after;
    EXPECT_TRUE(WaitFor(game, [&] { return view.Capture(window, after) && Near(after.At(iSlotX, iSlotY), brass); }))
        << "the slot shows " << after.At(iSlotX, iSlotY).r << ", " << after.At(iSlotX, iSlotY).g << ", "
        << after.At(iSlotX, iSlotY).b;
    EXPECT_FALSE(Near(after.At(iKeyX, iKeyY), keyOnTheHill)) << "the key is still on the hill";
    EXPECT_TRUE(ShowsTheScene(after));

    // The sign: the overlay darkens the screen while one level goes and the next comes
    // (0.4 s of frames each way), darker than either level is. Only the sky in the top
    // left corner is read, often enough to see it on a busy machine too.
    XView::Shot harbour;
    ASSERT_TRUE(view.CaptureCorner(window, harbour));
    view.Click(window, 984, 515);
    int iDarkest = 255;
    const auto look = [&] {
        XView::Shot during;
        if (view.CaptureCorner(window, during))
            iDarkest = std::min(iDarkest, MeanBrightness(during));
    };
    ASSERT_TRUE(WaitFor(game, [&] {
        look();
        return LogHasLine(m_home, "mod_cove: the cove is open") && CountLogLines(m_home, "int_loading: ready") == 2;
    })) << game.ErrorOutput();
    for (int i = 0; i < 10; ++i) // the cove uncovering itself
        look();
    EXPECT_TRUE(LogHasLine(m_home, "mod_harbour: off to the cove"));
    // Once the overlay has gone, the cove is as bright as it will be.
    XView::Shot cove;
    EXPECT_TRUE(WaitFor(game, [&] {
        return view.CaptureCorner(window, cove) &&
               iDarkest < std::min(MeanBrightness(harbour), MeanBrightness(cove)) * 2 / 3;
    })) << "the loading overlay was never seen: darkest " << iDarkest << ", harbour " << MeanBrightness(harbour)
        << ", cove " << MeanBrightness(cove);

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// With the cheater profile current, Tab outlines what takes clicks in the level: the
// items, which have click handlers, are lit up in red; Tab again puts the scene back.
TEST_F(GameProgramTest, WithTheCheaterProfileTabHighlightsWhatTakesClicks)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder);
    std::ofstream(saveFolder / "profile_list.json") << R"({"current":0,"profiles":[{"id":"p_000000","name":"Y2hlYXRlcg=="}]})";
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();

    view.MovePointer(window, 500, 250); // the game's drawn pointer, off the probes
    const XView::Rgb diamond = {40, 184, 220};
    XView::Shot shot;
    ASSERT_TRUE(view.Capture(window, shot));
    ASSERT_TRUE(Near(shot.At(200, 690), diamond));
    view.PressKey(window, XK_Tab);
    EXPECT_TRUE(WaitFor(game, [&] {
        return view.Capture(window, shot) && shot.At(200, 690).r > diamond.r + 30 &&
               std::abs(shot.At(200, 690).g - diamond.g) <= kTolerance;
    })) << "the diamond shows " << shot.At(200, 690).r << ", " << shot.At(200, 690).g << ", " << shot.At(200, 690).b;
    EXPECT_TRUE(Near(shot.At(20, 20), {43, 31, 128})) << "the sky takes no clicks";
    view.PressKey(window, XK_Tab);
    EXPECT_TRUE(WaitFor(game, [&] { return view.Capture(window, shot) && Near(shot.At(200, 690), diamond); }));

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// The sample's scripts drive the engine through the script interface: a module loaded by
// a script answers a message sent to it, and a press on its object takes a screenshot,
// which lands in the save folder.
TEST_F(GameProgramTest, TheKeeperAnswersItsCallAndKeepsAPictureInTheSaveFolder)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();

    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    const auto logHas = [&saveFolder](const std::string& sStart) {
        std::ifstream in(saveFolder / "logfile.txt");
        for (std::string sSeen; std::getline(in, sSeen);)
            if (sSeen.rfind(sStart, 0) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(game, [&] { return logHas("mod_harbour: the keeper answered mod_harbour: the lantern is lit"); }))
        << game.ErrorOutput();

    view.Click(window, 960, 640); // the bobbing lantern
    EXPECT_TRUE(WaitFor(game, [&] { return logHas("mod_keeper: the lantern rang at 960, 640"); }));
    const fs::path shot = saveFolder / "harbour_evening.jpg";
    EXPECT_TRUE(WaitFor(game, [&] {
        std::ifstream in(shot, std::ios::binary);
        unsigned char aHead[2] = {};
        in.read(reinterpret_cast<char*>(aHead), 2);
        return in && aHead[0] == 0xFF && aHead[1] == 0xD8;
    })) << "a JPEG file in the save folder";
    EXPECT_FALSE(fs::exists(m_home / "harbour_evening.jpg"));

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// Content of the test's own in <folder>/assets: its level "mod_run" attaches its
// object "run", holding sObjects, to the level and then runs sStart. The log of a game
// that runs it is <home>/data/Spark Works/Runaway/logfile.txt.
void WriteRunContent(const fs::path& folder, const std::string& sObjects, const std::string& sScript,
                     const std::string& sStart)
{
    const fs::path assets = folder / "assets";
    runaway::Write(assets / "config.json",
                   R"json({"Brimvault": {"publisherName": "Spark Works", "gameName": "Runaway"},
                       "save_settings": {"folder": "Runaway"}, "default_settings": {"fullscreen": false},
                       "start_point": {"module": "assets/levels/run/mod_run", "func": "mod_run.Start()"}})json");
    runaway::Write(assets / "shared/interface/int_loading.xml",
                   "<module name=\"int_loading\"><objs><obj name=\"overlay_wrapper\"><obj name=\"int_loading\"/>"
                   "</obj></objs></module>");
    runaway::Write(assets / "shared/interface/int_loading.lua", "-- name=int_loading\nfunction public.Init() end\n");
    runaway::Write(assets / "levels/run/mod_run.xml", "<module name=\"mod_run\"><objs><obj name=\"run_wrapper\">"
                                                      "<obj name=\"run\">" + sObjects + "</obj></obj></objs></module>");
    runaway::Write(assets / "levels/run/mod_run.lua", "-- name=mod_run\n" + sScript +
                                                          "function public.Start()\n"
                                                          "    bv.obj.Attach('run', 'bg_level_internal')\n" +
                                                          sStart + "end\n");
}

// A copy of the game in <folder>, beside the content of WriteRunContent, which a start
// from any folder reads.
fs::path WriteRunGame(const fs::path& folder, const std::string& sObjects, const std::string& sScript,
                      const std::string& sStart)
{
    WriteRunContent(folder, sObjects, sScript, sStart);
    const fs::path program = folder / fs::path(kGamePath).filename();
    fs::copy_file(kGamePath, program);
    return program;
}

bool RunGameLogHas(const fs::path& home, const std::string& sText)
{
    return ReadWholeFile((home / "data/Spark Works/Runaway/logfile.txt").string()).find(sText) != std::string::npos;
}

// A game maker runs the build's game from a content folder of their own: the
// configuration and every other content file come from that folder, so the game runs
// that folder's level, not the build's.
TEST_F(GameProgramTest, StartedFromAContentFolderTheBuildsGameRunsThatFoldersLevel)
{
    const fs::path folder = m_home / "content";
    WriteRunContent(folder, "", "", "    bv.dbg.Trace('mod_run: the content folder\\'s level runs')\n");
    const std::string sRuns = "mod_run: the content folder's level runs";
    const std::string sMissing = "Error: file not found";

    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    ProgramProcess game(kGamePath, {}, m_home, folder, display.GetName().c_str());
    ASSERT_TRUE(WaitUntil([&] {
        return RunGameLogHas(m_home, sRuns) || RunGameLogHas(m_home, sMissing) || game.TryWait();
    })) << game.ErrorOutput();
    const std::string sLog = ReadWholeFile((m_home / "data/Spark Works/Runaway/logfile.txt").string());
    EXPECT_NE(sLog.find(sRuns), std::string::npos) << sLog;
    EXPECT_EQ(sLog.find(sMissing), std::string::npos) << sLog;

    game.Terminate();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// A level whose particle effect would multiply its emitters every frame or two: the
// effect is held to its bound, the frames go on at their pace, and a termination
// request ends the game at the next one.
TEST_F(GameProgramTest, ARunawayParticleEffectLeavesTheGameEndingOnATerminationRequest)
{
    const fs::path folder = m_home / "runaway";
    const fs::path program =
        WriteRunGame(folder, runaway::Objects(), runaway::StartTicking("mod_run"), "    StartTicking()\n");
    runaway::WriteEffect(folder / "assets");

    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    ProgramProcess game(program, {}, m_home, folder, display.GetName().c_str());
    ASSERT_TRUE(WaitUntil([&] { return RunGameLogHas(m_home, "mod_run: thirty ticks") || game.TryWait(); }))
        << game.ErrorOutput();
    ASSERT_TRUE(RunGameLogHas(m_home, "mod_run: thirty ticks")) << game.ErrorOutput();
    EXPECT_TRUE(RunGameLogHas(
        m_home, "Error: particle system sparks: its scripts keep more than 1024 emitters; no more are made"));

    game.Terminate();
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitUntil([&] { return (exitCode = game.TryWait()).has_value(); })) << "SIGTERM did not end the game";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// A script listening to the screenshot's questions toggles full screen while the
// picture is taken: the device is reset under it, and the picture is still saved and
// announced.
TEST_F(GameProgramTest, AScreenshotTakenWhileAListenerTogglesFullScreenIsAnnounced)
{
    const fs::path folder = m_home / "shot";
    const fs::path program =
        WriteRunGame(folder, "", "",
                     "    bv.msg.Subscribe('Request_Application_GetMatrix', function()\n"
                     "        if not toggled then toggled = true; SetFullScreen(not GetFullScreen()) end\n"
                     "    end)\n"
                     "    bv.msg.Subscribe('Event_Level_ScreenshotSaved', function()\n"
                     "        bv.dbg.Trace('mod_run: the picture is saved')\n"
                     "    end)\n"
                     "    bv.msg.Send('Event_Level_CheaterSaveScreenshot')\n"
                     "    bv.dbg.Trace('mod_run: a picture is asked for')\n");

    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    ProgramProcess game(program, {}, m_home, folder, display.GetName().c_str());
    ASSERT_TRUE(WaitUntil([&] { return RunGameLogHas(m_home, "mod_run: a picture is asked for") || game.TryWait(); }))
        << game.ErrorOutput();
    EXPECT_TRUE(WaitUntil([&] { return RunGameLogHas(m_home, "mod_run: the picture is saved") || game.TryWait(); }))
        << ReadWholeFile((m_home / "data/Spark Works/Runaway/logfile.txt").string());
    EXPECT_TRUE(RunGameLogHas(m_home, "fullscreen =  1")) << "the display mode changed";

    game.Terminate();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// Without a display SDL would fall back to a video driver that shows nothing: the game
// would run unseen and take every later start's single-instance claim.
TEST_F(GameProgramTest, WithoutADisplayTheGameEndsAndSaysWhy)
{
    GameProcess game(m_home, m_home, nullptr);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game runs without a display";
    EXPECT_NE(*exitCode, 0);
    const std::string sErrors = game.ErrorOutput();
    EXPECT_NE(sErrors.find("The game could not open its window."), std::string::npos) << sErrors;
    EXPECT_NE(sErrors.find("SDL_VIDEODRIVER"), std::string::npos) << "the reason names the way out: " << sErrors;
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
}

// Named by the user, the invisible driver is taken: the game runs there until closed.
TEST_F(GameProgramTest, AnInvisibleVideoDriverNamedByTheUserIsTaken)
{
    GameProcess game(m_home, m_home, nullptr, "offscreen");
    ASSERT_TRUE(WaitFor(game, [&] { return HasBegunItsRun(m_home) || game.TryWait(); })) << game.ErrorOutput();
    ASSERT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle)) << game.ErrorOutput();
    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// The loudness of what the output has played so far, read as the file grows: the
// loudest half second (stereo float samples at 44.1 kHz), in steps of a tenth of a
// second. However late the music starts, its half seconds are among those counted.
class MixLoudness
{
public:
    explicit MixLoudness(fs::path file) : m_file(std::move(file)) {}

    double Loudest()
    {
        ReadNewSamples();
        std::size_t uFrom = 0;
        for (; uFrom + kHalfSecond <= m_vPending.size(); uFrom += kHalfSecond / 5)
        {
            double dSum = 0.0;
            for (std::size_t i = uFrom; i < uFrom + kHalfSecond; ++i)
                dSum += static_cast<double>(m_vPending[i]) * m_vPending[i];
            m_dLoudest = std::max(m_dLoudest, std::sqrt(dSum / kHalfSecond));
        }
        // What is left begins the next half second.
        m_vPending.erase(m_vPending.begin(), m_vPending.begin() + static_cast<std::ptrdiff_t>(uFrom));
        return m_dLoudest;
    }

private:
    static constexpr std::size_t kHalfSecond = 44100; // stereo samples

    // Appends the whole samples written since the last read.
    void ReadNewSamples()
    {
        std::error_code error;
        const std::uintmax_t uSize = fs::file_size(m_file, error);
        if (error || uSize <= m_uRead)
            return;
        const std::size_t uCount = static_cast<std::size_t>(uSize - m_uRead) / sizeof(float);
        std::ifstream mix(m_file, std::ios::binary);
        mix.seekg(static_cast<std::streamoff>(m_uRead));
        const std::size_t uFrom = m_vPending.size();
        m_vPending.resize(uFrom + uCount);
        mix.read(reinterpret_cast<char*>(m_vPending.data() + uFrom), static_cast<std::streamsize>(uCount * sizeof(float)));
        const std::size_t uGot = static_cast<std::size_t>(mix.gcount()) / sizeof(float);
        m_vPending.resize(uFrom + uGot);
        m_uRead += uGot * sizeof(float);
    }

    fs::path m_file;
    std::uintmax_t m_uRead = 0;
    std::vector<float> m_vPending;
    double m_dLoudest = 0.0;
};

// The start module begins the background music with a fade-in of a second, and it
// goes on while the game runs. On a display of its own: the window keeps the focus
// there, which the music needs (losing the focus pauses it). How soon the level
// starts it depends on how busy the machine is, so the test waits until the loudest
// half second of the output is loud enough.
TEST_F(GameProgramTest, PlaysItsBackgroundMusic)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    const fs::path mixFile = m_home / "mix.raw";
    GameProcess game(m_home, m_home, display.GetName().c_str(), nullptr, mixFile.c_str());
    ASSERT_TRUE(WaitFor(game, [] { return bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle); }))
        << game.ErrorOutput();
    // The level starts the music as it loads; a busy machine may take a while to load it.
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();
    MixLoudness mix(mixFile);
    EXPECT_TRUE(WaitFor(game, [&] { return mix.Loudest() > 0.03; })) << "music is heard: " << mix.Loudest();
    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

TEST_F(GameProgramTest, DamagedAssetsEndTheStartWithTheLoadingErrorBox)
{
    struct Case
    {
        const char* name;
        const char* config; // null: no configuration file at all
    };
    const std::vector<Case> vCases = {
        {"no configuration", nullptr},
        {"no save folder key", R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})"},
        {"empty save folder", R"({"save_settings": {"folder": ""}})"},
        {"not JSON", "{ this is not"},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = ContentFolderWithConfig(c.config);
        // Without a display the box is written to standard error, so nothing waits.
        GameProcess game(m_home, folder, nullptr);
        EXPECT_EQ(game.Wait(), 1);
        const std::string sErrors = game.ErrorOutput();
        EXPECT_NE(sErrors.find("Loading Error"), std::string::npos) << sErrors;
        EXPECT_NE(sErrors.find("Game assets is corrupted.\nPlease reinstall the game to fix the problem."),
                  std::string::npos)
            << sErrors;
    }
}
// The "Loading Error" box that ends a start without usable assets is shown by a
// process of its own (SDL's on X11). Nothing of the game outlives it: killed while
// the box is up, the game takes the box with it; and the box's process ends on a
// termination request as any program does, after which the game ends its start.
TEST_F(GameProgramTest, NothingOfTheGameOutlivesItWhileItsLoadingErrorBoxIsUp)
{
    struct Case
    {
        const char* name;
        const char* config; // null: no configuration file at all
        bool bKillTheGame;  // else the box's process is asked to end
    };
    const Case aCases[] = {
        {"no configuration, the game killed", nullptr, true},
        {"no configuration, the box asked to end", nullptr, false},
        {"no save folder key, the game killed", R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})", true},
        {"no save folder key, the box asked to end", R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})",
         false},
    };
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = ContentFolderWithConfig(c.config);
        GameProcess game(m_home, folder, display.GetName().c_str());
        std::vector<pid_t> vBox;
        ASSERT_TRUE(WaitFor(game, [&] { return !(vBox = ChildrenOf(game.GetPid())).empty(); }))
            << game.ErrorOutput();
        ASSERT_EQ(vBox.size(), 1u);
        const pid_t box = vBox[0];
        if (c.bKillTheGame)
        {
            kill(game.GetPid(), SIGKILL);
            game.Wait();
        }
        else
            kill(box, SIGTERM);
        EXPECT_TRUE(EndsSoon(box)) << "the box's process " << box << " outlives the game";
        if (!HasEnded(box))
            kill(box, SIGKILL);
        if (!c.bKillTheGame)
        {
            EXPECT_EQ(game.Wait(), 1) << game.ErrorOutput();
        }
    }
}

// Every box the game shows, up on the display when SIGTERM comes (as a logout or a
// service manager sends it): the game ends within seconds (the bound is for a hang, far
// beyond a busy machine) with the code it ends with when no box waits (without a
// display the boxes go to standard error), and leaves nothing behind: no process of the
// box, no claim held, no socket in the runtime folder. The box's text, seen by no one
// to the end, is on standard error. So too where the desktop has a dialog tool (zenity),
// which SDL runs in a process of its own to show the box another way once the first
// way's process has ended: here a stand-in that shows nothing and waits as a box does.
TEST_F(GameProgramTest, ASigtermEndsTheGameWhicheverBoxIsUp)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    struct Case
    {
        const char* name;
        const char* title; // the box's
        const char* text;  // a part of the box's text
        int iDisplayWidth;
        int iDisplayHeight;
        std::function<fs::path()> prepare; // makes the situation; answers the working folder
        int iExitCode;
    };
    int iLookUp = -1; // a look-up's shared lock on the game's lock file
    const Case aCases[] = {
        {"unread files", "Saved files cannot be read", "settings.json", 1280, 1024,
         [&] {
             fs::create_directories(saveFolder / "settings.json");
             return m_home;
         },
         0},
        {"loading error", "Loading Error", "Game assets is corrupted.", 1280, 1024,
         [&] { return ContentFolderWithConfig(nullptr); }, 1},
        {"undecided start", "Error", "cannot tell whether another copy of it is running", 1280, 1024,
         [&] {
             {
                 bvhost::InstanceBeacon makesTheLockFile;
                 EXPECT_TRUE(makesTheLockFile.Open(bvhost::kWindowClassName, kTitle));
             }
             for (const fs::directory_entry& entry : fs::directory_iterator(m_home / "run"))
                 if (entry.path().extension() == ".lock")
                     iLookUp = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(flock(iLookUp, LOCK_SH | LOCK_NB), 0);
             return m_home;
         },
         1},
        {"a portrait desktop", "Error", "Game may not display correctly", 768, 1024, [&] { return m_home; }, 0},
    };
    const fs::path toolFolder = m_home / "bin";
    const fs::path toolPid = toolFolder / "zenity.pid";
    fs::create_directories(toolFolder);
    for (const bool bDialogTool : {false, true})
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(std::string(c.name) + (bDialogTool ? ", with a dialog tool" : ""));
        std::optional<StandInProgram> dialogTool;
        if (bDialogTool)
            dialogTool.emplace(toolFolder.string(), "zenity",
                               "#!/bin/sh\necho $$ > '" + toolPid.string() + "'\nexec sleep 600\n");
        fs::remove(toolPid);
        fs::remove_all(m_home / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_home / "run"))
            fs::remove(entry.path());
        const fs::path folder = c.prepare();
        VirtualDisplay display(c.iDisplayWidth, c.iDisplayHeight);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
        XView view(display.GetName());
        ASSERT_TRUE(view.IsOpen());
        GameProcess game(m_home, folder, display.GetName().c_str());
        ASSERT_TRUE(WaitFor(game, [&] { return view.FindWindowTitled(c.title) != 0; })) << game.ErrorOutput();
        const std::vector<pid_t> vBox = ChildrenOf(game.GetPid());
        EXPECT_FALSE(vBox.empty()) << "the box is shown by a process of its own";

        game.RequestClose();
        const bool bEnded = WaitFor(game, [&] { return game.TryWait().has_value(); }, std::chrono::seconds(90));
        EXPECT_TRUE(bEnded) << "SIGTERM did not end the game";
        if (!bEnded)
            kill(game.GetPid(), SIGKILL);
        EXPECT_EQ(game.Wait(), c.iExitCode) << game.ErrorOutput();
        std::vector<pid_t> vBoxes = vBox;
        if (int iTool = 0; std::ifstream(toolPid) >> iTool)
            vBoxes.push_back(iTool);
        for (const pid_t box : vBoxes)
        {
            EXPECT_TRUE(EndsSoon(box)) << "the box's process " << box << " outlives the game";
            if (!HasEnded(box))
                kill(box, SIGKILL);
        }
        EXPECT_NE(game.ErrorOutput().find(std::string(c.title) + ": "), std::string::npos) << game.ErrorOutput();
        EXPECT_NE(game.ErrorOutput().find(c.text), std::string::npos) << game.ErrorOutput();
        if (iLookUp >= 0)
            close(iLookUp);
        iLookUp = -1;
        EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle)) << "the claim is let go";
        for (const fs::directory_entry& entry : fs::directory_iterator(m_home / "run"))
            EXPECT_FALSE(entry.is_socket()) << entry.path() << " is left behind";
    }
}

// The sample's menu, reached from the harbour's toolbar: a player named there keeps the
// hints counted while playing, the settings changed there are in force at the next
// start, and the strategy guide shows its pages with their pictures.
TEST_F(GameProgramTest, TheMenuKeepsPlayersAndSettingsAndShowsTheGuide)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    const std::string sHarbourReady = "mod_harbour: the items on the hill are waiting for clicks";
    {
        GameProcess game(m_home, m_home, display.GetName().c_str());
        Window window = 0;
        ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
        ASSERT_TRUE(WaitForLogLine(m_home, game, sHarbourReady)) << game.ErrorOutput();

        // The menu first: a new player, named in the name field, then back to the harbour.
        view.Click(window, 990, 34);
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open, no player yet")) << game.ErrorOutput();
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks"));
        // A page that a click opened takes clicks a moment after it is shown, when a
        // double-click's second click would have come.
        view.Click(window, 512, 314); // Players
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_profiles"));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));
        for (const KeySym key : {XK_a, XK_n, XK_n, XK_a, XK_Return})
            view.PressKey(window, key);
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is anna"));
        view.Click(window, 640, 522); // New player, with nothing typed: named by number
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is Player 1"));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks", 2));
        view.Click(window, 512, 262); // the first row: anna again
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is anna", 2));
        view.Click(window, 632, 596); // Back
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_main", 2));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_main takes clicks"));
        view.Click(window, 512, 250); // Play
        ASSERT_TRUE(WaitForLogLine(m_home, game, sHarbourReady, 2)) << game.ErrorOutput();

        // The star of the toolbar sends a hint to the first thing hidden on the hill.
        view.Click(window, 934, 34);
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_toolbar: the hint shows the hidden_key at 620, 612"));
        view.Click(window, 934, 34);
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_toolbar: the hint is still recharging"));

        view.Click(window, 990, 34);
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open for anna (hints used: 1)"))
            << game.ErrorOutput();
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks", 2));
        view.Click(window, 512, 378); // Settings
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: music 70%, sounds 70%, brightness 1.0, full screen off"));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_options takes clicks"));
        view.Click(window, 720, 296); // more music
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: soundtrack volume 0.8"));
        view.Click(window, 560, 424); // less brightness
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: brightness 0.9"));
        view.Click(window, 512, 616); // Back, which saves the settings
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: settings saved"));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_main", 4));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_main takes clicks", 2));

        view.Click(window, 512, 442); // Strategy guide
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: guide page 1 of 3: The harbour"));
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_guide_page takes clicks"));
        view.Click(window, 632, 546); // Next
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: guide page 2 of 3: The harbour"));
        view.Click(window, 632, 546);
        EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: guide page 3 of 3: The cove"));
        view.MovePointer(window, 900, 700);
        // The cove's picture: its moon above the water, dimmed a tenth by the brightness.
        const XView::Rgb moon = {218, 213, 184};
        XView::Shot shot;
        EXPECT_TRUE(WaitFor(game, [&] { return view.Capture(window, shot) && Near(shot.At(400, 335), moon); }))
            << shot.At(400, 335).r << ", " << shot.At(400, 335).g << ", " << shot.At(400, 335).b;

        view.RequestClose(window);
        EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    }
    const std::string sSettings = ReadWholeFile((saveFolder / "settings.json").string());
    EXPECT_NE(sSettings.find("\"soundtrack_volume\" : 0.8"), std::string::npos) << sSettings;
    EXPECT_NE(sSettings.find("\"gamma\" : 0.9"), std::string::npos) << sSettings;
    // "anna" and "Player 1" in Base64.
    EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json").string()),
              R"({"current":0,"profiles":[{"id":"p_000000","name":"YW5uYQ=="},)"
              R"({"id":"p_000001","name":"UGxheWVyIDE="}]})");

    // The next start: the player, their hints and the settings are as they were left.
    fs::remove(saveFolder / "logfile.txt");
    GameProcess game(m_home, m_home, display.GetName().c_str());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, sHarbourReady)) << game.ErrorOutput();
    view.Click(window, 990, 34);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open for anna (hints used: 1)"));
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks"));
    view.Click(window, 512, 378); // Settings
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: music 80%, sounds 70%, brightness 0.9, full screen off"));
    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// The keeper's satchel under the moon: its button switches the title and texts to
// Russian, a name typed into its field and entered greets the guest, and the wheel
// scrolls its row of things by a cell.
TEST_F(GameProgramTest, TheSatchelGreetsAGuestByNameSpeaksRussianAndScrollsItsRow)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();
    // Around the title's box, 280 wide at x 800, and its golden letters.
    const int iLeft = 650, iTop = 245, iRight = 950, iBottom = 280;
    const auto goldenPixels = [&](const XView::Shot& shot) {
        int iGolden = 0;
        for (int y = iTop; y < iBottom; ++y)
            for (int x = iLeft; x < iRight; ++x)
                iGolden += Near(shot.At(x, y), {255, 217, 115}) ? 1 : 0;
        return iGolden;
    };
    XView::Shot before;
    ASSERT_TRUE(WaitFor(game, [&] { return view.Capture(window, before) && ShowsTheScene(before) && goldenPixels(before) > 200; }))
        << "the satchel's title is not shown";
    view.Click(window, 800, 296);
    EXPECT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_satchel: the satchel speaks ru"); }));
    view.MovePointer(window, 500, 250);
    XView::Shot russian;
    EXPECT_TRUE(WaitFor(game, [&] {
        return view.Capture(window, russian) && ChangedPixels(before, russian, iLeft, iTop, iRight, iBottom) > 200;
    })) << "the title changed its language";
    EXPECT_GT(goldenPixels(russian), 200);

    for (const KeySym key : {XK_a, XK_n, XK_n, XK_a, XK_Return})
        view.PressKey(window, key);
    EXPECT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_satchel: the keeper's guest is anna"); }));

    view.WheelDown(window, 800, 350);
    EXPECT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_satchel: the satchel's row shows from cell 1"); }));
    EXPECT_TRUE(ShowsTheScene(russian));

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}
// The moon video's subtitles appear under the title and go again, each in turn, and
// in Russian once the satchel speaks it.
TEST_F(GameProgramTest, TheMoonsSubtitlesShowUnderTheTitleInTheSatchelsLanguage)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
        << game.ErrorOutput();
    view.MovePointer(window, 500, 600); // the game's drawn pointer, off the subtitle's line

    // The white of a subtitle's letters on the line under the title.
    const int iLeft = 262, iTop = 92, iRight = 762, iBottom = 122;
    const auto shown = [&](XView::Shot& shot) {
        return view.Capture(window, shot) && WhitePixels(shot, iLeft, iTop, iRight, iBottom) > 250;
    };
    const auto gone = [&] {
        XView::Shot shot;
        return view.Capture(window, shot) && WhitePixels(shot, iLeft, iTop, iRight, iBottom) < 40;
    };
    // Subtitles differ where one has white letters and the other has none.
    const auto differ = [&](const XView::Shot& a, const XView::Shot& b) {
        int iDiffering = 0;
        for (int y = iTop; y < iBottom; ++y)
            for (int x = iLeft; x < iRight; ++x)
                iDiffering += Near(a.At(x, y), {255, 255, 255}) != Near(b.At(x, y), {255, 255, 255}) ? 1 : 0;
        return iDiffering > 200;
    };
    XView::Shot first, second, russian;
    ASSERT_TRUE(WaitFor(game, [&] { return shown(first); })) << "no subtitle shown";
    ASSERT_TRUE(WaitFor(game, gone)) << "the subtitle stays";
    ASSERT_TRUE(WaitFor(game, [&] { return shown(second) && differ(first, second); })) << "the next subtitle";

    view.Click(window, 800, 296); // the satchel's language
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_satchel: the satchel speaks ru"); }));
    view.MovePointer(window, 500, 600);
    EXPECT_TRUE(WaitFor(game, [&] { return shown(russian) && differ(first, russian) && differ(second, russian); }))
        << "no subtitle in Russian";

    view.RequestClose(window);
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitFor(game, [&] { return (exitCode = game.TryWait()).has_value(); })) << "the game did not end on close";
    EXPECT_EQ(*exitCode, 0) << game.ErrorOutput();
}

// Once the four things hidden on the hill are found, the level says so on screen and
// leads on: to the next level, the cove, or to the menu.
TEST_F(GameProgramTest, WithEverythingFoundTheLevelIsCompleteAndLeadsOn)
{
    struct Case
    {
        const char* pButton;
        int iY;
        const char* pArrived;
    };
    const Case aCases[] = {
        {"Next level", 406, "mod_cove: the cove is open"},
        {"Menu", 468, "mod_menu: the menu takes clicks"},
    };
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pButton);
        fs::remove_all(m_home / "data");
        GameProcess game(m_home, m_home, display.GetName().c_str());
        Window window = 0;
        ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
        ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_harbour: the items on the hill are waiting for clicks"); }))
            << game.ErrorOutput();

        // Golden pixels on the board's title line, in the middle of the screen, where
        // "Level complete" lies between x 350 and 675 (its string-table id would run
        // wider), and outside that.
        const auto titlePixels = [](const XView::Shot& shot) {
            std::pair<int, int> golden;
            for (int y = 280; y < 314; ++y)
                for (int x = 300; x < 724; ++x)
                    if (Near(shot.At(x, y), {255, 217, 115}))
                        ++(x > 350 && x < 675 ? golden.first : golden.second);
            return golden;
        };
        XView::Shot shot;
        ASSERT_TRUE(view.Capture(window, shot));
        EXPECT_LT(titlePixels(shot).first, 20) << "the board is there before anything is found";

        // The key, the shell, the anchor and the bottle, each where it lies on the hill.
        const std::pair<int, int> aThings[] = {{626, 612}, {292, 620}, {440, 628}, {902, 640}};
        for (int i = 0; i < 4; ++i)
        {
            view.Click(window, aThings[i].first, aThings[i].second);
            const std::string sArrived = "(" + std::to_string(i + 1) + " of 4)";
            ASSERT_TRUE(WaitFor(game, [&] {
                std::ifstream in(m_home / "data" / "Lanternfold Studio" / "BrimvaultSample" / "logfile.txt");
                for (std::string sLine; std::getline(in, sLine);)
                    if (sLine.find(sArrived) != std::string::npos)
                        return true;
                return false;
            })) << "thing " << i + 1 << " was not found";
        }
        ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "int_complete: the level is complete"); }));
        view.MovePointer(window, 900, 700);
        EXPECT_TRUE(WaitFor(game, [&] { return view.Capture(window, shot) && titlePixels(shot).first > 200; }))
            << "the board's title is not shown";
        EXPECT_EQ(titlePixels(shot).second, 0) << "the title is its text, not its id";

        view.Click(window, 512, c.iY);
        EXPECT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, c.pArrived); })) << game.ErrorOutput();

        view.RequestClose(window);
        EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    }
}

// Runs the game until its window shows, closes it, and hands back its standard error.
// On a display of its own: without a log, the window is the sign that the run began.
std::string RunToTheWindowAndClose(const fs::path& home)
{
    VirtualDisplay display(1280, 1024);
    EXPECT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(home, home, display.GetName().c_str());
    XView view(display.GetName());
    EXPECT_TRUE(view.IsOpen());
    EXPECT_TRUE(WaitFor(game, [&] { return view.FindGameWindow() != 0 || game.TryWait(); })) << game.ErrorOutput();
    EXPECT_NE(view.FindGameWindow(), 0u) << game.ErrorOutput();
    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    return game.ErrorOutput();
}

// The line is on standard error, and nothing after it says again that something
// cannot be written.
void ExpectSaidOnce(const std::string& sErrors, const std::string& sLine)
{
    const size_t uAt = sErrors.find(sLine);
    EXPECT_NE(uAt, std::string::npos) << sErrors;
    EXPECT_EQ(sErrors.find("cannot be written", uAt + sLine.size()), std::string::npos) << "said once: " << sErrors;
}

// A save folder that cannot be written keeps nothing of the game, its log included:
// the game runs all the same and says so once on standard error, with the cause.
// It is the only error said there: the log and the settings that the game's start
// fails to write before its check are not said besides.
void ExpectTheGameSaysOnceWhyNothingIsKept(const fs::path& home, const std::string& sCause)
{
    const std::string sErrors = RunToTheWindowAndClose(home);
    std::vector<std::string> vErrorLines;
    std::istringstream lines(sErrors);
    for (std::string sLine; std::getline(lines, sLine);)
        if (sLine.rfind("Error", 0) == 0)
            vErrorLines.push_back(sLine);
    EXPECT_EQ(vErrorLines, std::vector<std::string>{"Error: the save folder " +
                                                    (home / "data/Lanternfold Studio/BrimvaultSample").string() +
                                                    " cannot be written (" + sCause +
                                                    "): nothing of this run is kept there; the settings, players "
                                                    "and saves already in it are left as they are."})
        << sErrors;
}

TEST_F(GameProgramTest, AFileInPlaceOfTheSaveFolderIsSaidOnceOnStandardError)
{
    fs::create_directories(m_home / "data");
    std::ofstream(m_home / "data" / "Lanternfold Studio") << "a file where the publisher's folder belongs";
    ExpectTheGameSaysOnceWhyNothingIsKept(m_home, "Not a directory");
}

TEST_F(GameProgramTest, AReadOnlySaveFolderIsSaidOnceOnStandardError)
{
    BV_SKIP_AS_ROOT_WHERE_A_READ_ONLY_FOLDER_IS_TESTED();
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder);
    fs::permissions(saveFolder, fs::perms::owner_read | fs::perms::owner_exec);
    ExpectTheGameSaysOnceWhyNothingIsKept(m_home, "Permission denied");
    fs::permissions(saveFolder, fs::perms::owner_all);
}

// A full disk still makes empty files, but keeps no save: the start says so.
TEST_F(GameProgramTest, AFullDiskIsSaidOnceOnStandardError)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    const SmallDisk disk(saveFolder.string());
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.GetError();
    disk.FillWith((saveFolder / "filler").string());
    ExpectTheGameSaysOnceWhyNothingIsKept(m_home, "No space left on device");
}

// A folder in place of the log: the game runs and keeps its settings, and says once
// that it has no log.
TEST_F(GameProgramTest, ALogThatCannotBeWrittenIsSaidOnceOnStandardError)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder / "logfile.txt");
    ExpectSaidOnce(RunToTheWindowAndClose(m_home), "Error: the log " + (saveFolder / "logfile.txt").string() +
                                                       " cannot be written (Is a directory): the game's messages "
                                                       "are lost.\n");
    EXPECT_TRUE(fs::is_regular_file(saveFolder / "settings.json"));
    EXPECT_TRUE(fs::is_directory(saveFolder / "logfile.txt"));
}

// Every level of the sample keeps the player's game data as they were: a visit to the
// cove and back, with nothing done there, leaves the player's save file as it was.
TEST_F(GameProgramTest, AVisitToTheCoveLeavesThePlayersSavedDataAsTheyWere)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder);
    const std::string sList = R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})";
    const std::string sSaved =
        Checksummed(R"({"profile":{"game_data":{"found":{"hidden_key":true},"hints_used":3}}})");
    std::ofstream(saveFolder / "profile_list.json") << sList;
    std::ofstream(saveFolder / "p_000000.json") << sSaved;

    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    const std::string sHarbourReady = "mod_harbour: the items on the hill are waiting for clicks";
    ASSERT_TRUE(WaitFor(game, [&] { return CountLogLines(m_home, sHarbourReady) == 1; })) << game.ErrorOutput();

    // The sign under the panel, in both levels; the cove takes it once it has uncovered.
    view.Click(window, 984, 515);
    ASSERT_TRUE(WaitFor(game, [&] { return LogHasLine(m_home, "mod_cove: the cove is open"); })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] {
        view.Click(window, 984, 515);
        return LogHasLine(m_home, "mod_cove: back to the harbour");
    })) << game.ErrorOutput();
    ASSERT_TRUE(WaitFor(game, [&] { return CountLogLines(m_home, sHarbourReady) == 2; })) << game.ErrorOutput();
    EXPECT_EQ(ReadWholeFile((saveFolder / "p_000000.json").string()), sSaved) << "left as the cove found them";

    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_EQ(ReadWholeFile((saveFolder / "p_000000.json").string()), sSaved);
    EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json").string()), sList);
}

// In the menu's players page, a double-click on Delete deletes the chosen player
// alone: the first player left becomes current, but the page then shows nobody
// chosen, and the second click finds Delete taking no click.
TEST_F(GameProgramTest, ADoubleClickOnDeleteInTheMenuDeletesOnePlayer)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder);
    const std::string sAnnsGame = Checksummed(R"({"profile":{"game_data":{"hints_used":1}}})");
    const std::string sBobsGame = Checksummed(R"({"profile":{"game_data":{"hints_used":2}}})");
    std::ofstream(saveFolder / "profile_list.json")
        << R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_000001","name":"Qm9i"}]})";
    std::ofstream(saveFolder / "p_000000.json") << sAnnsGame;
    std::ofstream(saveFolder / "p_000001.json") << sBobsGame;

    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks"))
        << game.ErrorOutput();
    view.Click(window, 990, 34); // the menu
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open for Ann (hints used: 1)"))
        << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks"));
    view.Click(window, 512, 314); // Players
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_profiles"));
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));

    view.Click(window, 392, 596); // Delete, twice at once
    view.Click(window, 392, 596);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: deleted the player Ann"));
    // Back: once it is taken, so is every click before it.
    view.Click(window, 632, 596);
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_main", 2)) << game.ErrorOutput();
    EXPECT_FALSE(LogHasLine(m_home, "mod_menu: deleted the player Bob"));
    EXPECT_FALSE(fs::exists(saveFolder / "p_000000.json"));
    EXPECT_EQ(ReadWholeFile((saveFolder / "p_000001.json").string()), sBobsGame);

    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_EQ(ReadWholeFile((saveFolder / "p_000001.json").string()), sBobsGame) << "Bob plays on with his game";
    EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json").string()),
              R"({"current":0,"profiles":[{"id":"p_000001","name":"Qm9i"}]})");
}
// A wait for a log line that never comes fails the test within a minute, however
// long the game goes on running quietly.
TEST_F(GameProgramTest, AWaitForALogLineThatNeverComesEndsWithinAMinute)
{
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    GameProcess game(m_home, m_home, display.GetName().c_str());
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks"))
        << game.ErrorOutput();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForLogLine(m_home, game, "mod_harbour: a line the game never writes"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
    EXPECT_FALSE(game.TryWait()) << "the game ran on quietly all along";
    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// The sample game's save folder and its list of players, whose names the list holds
// in Base64; the first one listed is current unless iCurrent names another.
fs::path WriteThePlayers(const fs::path& home, const std::vector<std::string>& vNames, int iCurrent = 0)
{
    const fs::path saveFolder = home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder);
    std::string sList = "{\"current\":" + std::to_string(iCurrent) + ",\"profiles\":[";
    for (std::size_t i = 0; i < vNames.size(); ++i)
    {
        char id[32];
        std::snprintf(id, sizeof id, "p_%06zu", i);
        sList += std::string(i ? "," : "") + "{\"id\":\"" + id + "\",\"name\":\"" + Base64Encode(vNames[i]) + "\"}";
    }
    std::ofstream(saveFolder / "profile_list.json") << sList << "]}";
    return saveFolder;
}

// The menu open over the harbour, taking clicks, for the player named.
Window OpenTheMenu(const fs::path& home, GameProcess& game, XView& view, const std::string& sPlayer)
{
    Window window = 0;
    if (!WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; }) ||
        !WaitForLogLine(home, game, "mod_harbour: the items on the hill are waiting for clicks"))
        return 0;
    view.Click(window, 990, 34);
    if (!WaitForLogLine(home, game, "mod_menu: the menu is open for " + sPlayer + " (hints used: 0)") ||
        !WaitForLogLine(home, game, "mod_menu: the menu takes clicks"))
        return 0;
    return window;
}

// The second click of a double-click lands on the page the first one opened or
// changed, and does nothing there: on "Players" it chooses nobody in the row under
// the button (Bob's), on "New player" it makes no second player. Each page takes
// clicks again a moment later.
TEST_F(GameProgramTest, TheSecondClickOfADoubleClickInTheMenuDoesNothing)
{
    const fs::path saveFolder = WriteThePlayers(m_home, {"Ann", "Bob"});
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    const Window window = OpenTheMenu(m_home, game, view, "Ann");
    ASSERT_NE(window, 0u) << game.ErrorOutput();

    // Players, and again as soon as the page is shown, as a double-click's second
    // click comes: it lands on Bob's row.
    view.Click(window, 512, 314);
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_profiles"));
    view.Click(window, 512, 314);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));

    for (const KeySym key : {XK_z, XK_o, XK_e})
        view.PressKey(window, key);
    view.Click(window, 640, 522); // New player, twice at once
    view.Click(window, 640, 522);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is zoe"));
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks", 2));
    // Back, until it is taken: so is every click before it.
    ASSERT_TRUE(WaitFor(game, [&] {
        view.Click(window, 632, 596);
        return CountLogLines(m_home, "mod_menu: showing menu_main") >= 2;
    })) << game.ErrorOutput();
    EXPECT_FALSE(LogHasLine(m_home, "mod_menu: the player is Bob"));
    EXPECT_FALSE(LogHasLine(m_home, "mod_menu: the player is Player 1"));

    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    // "Ann", "Bob" and "zoe" in Base64, zoe playing.
    EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json").string()),
              R"({"current":2,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_000001","name":"Qm9i"},)"
              R"({"id":"p_000002","name":"em9l"}]})");
}

// Fifty players, five rows a page: the page opens where the current player is, the
// arrows beside the rows turn the pages to the last player, a row's click there
// chooses that player, and Delete deletes them. Delete takes only a player whom the
// page shows as chosen: on another page it deletes nobody.
TEST_F(GameProgramTest, EveryPlayerOfAListLongerThanThePageIsReachedAndDeleteTakesOnlyOneShownChosen)
{
    std::vector<std::string> vNames;
    for (int i = 1; i <= 50; ++i)
        vNames.push_back("Player " + std::to_string(i));
    const fs::path saveFolder = WriteThePlayers(m_home, vNames, 29);
    // As the game writes it, so that saving it again keeps its bytes.
    const std::string sThirtiethsGame = Checksummed(R"({"profile":{"game_data":{"coins":30,"hints_used":0}}})");
    std::ofstream(saveFolder / "p_000029.json") << sThirtiethsGame;
    std::ofstream(saveFolder / "p_000049.json") << Checksummed(R"({"profile":{"game_data":{"coins":50}}})");
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    const Window window = OpenTheMenu(m_home, game, view, "Player 30");
    ASSERT_NE(window, 0u) << game.ErrorOutput();

    view.Click(window, 512, 314); // Players
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: players 26 to 30 of 50"));
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));
    view.Click(window, 700, 285); // the page before: Player 30, chosen, is not on it
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: players 21 to 25 of 50"));
    view.Click(window, 392, 596); // Delete
    for (int iFirst = 26; iFirst <= 46; iFirst += 5)
    {
        view.Click(window, 700, 423); // the page after
        EXPECT_TRUE(WaitForLogLine(m_home, game,
                                   "mod_menu: players " + std::to_string(iFirst) + " to " + std::to_string(iFirst + 4) +
                                       " of 50"));
    }
    view.Click(window, 512, 446); // the fifth row: Player 50
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is Player 50"));
    view.Click(window, 392, 596); // Delete
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: deleted the player Player 50"));
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: players 46 to 49 of 49"));
    EXPECT_EQ(CountLogLines(m_home, "mod_menu: deleted the player Player 30"), 0);

    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_FALSE(fs::exists(saveFolder / "p_000049.json"));
    EXPECT_EQ(ReadWholeFile((saveFolder / "p_000029.json").string()), sThirtiethsGame);
    const std::string sList = ReadWholeFile((saveFolder / "profile_list.json").string());
    EXPECT_NE(sList.find(Base64Encode("Player 49")), std::string::npos) << sList;
    EXPECT_EQ(sList.find(Base64Encode("Player 50")), std::string::npos) << sList;
}
// The number of times the sample game's log has the line, once it has it at least iTimes
// times; watched closely, for a test that acts a set moment after the line.
bool WaitCloselyForLogLine(const fs::path& home, GameProcess& game, const std::string& sLine, int iTimes)
{
    const auto end = std::chrono::steady_clock::now() + kLogLineLimit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (CountLogLines(home, sLine) >= iTimes)
            return true;
        if (game.HasFailed())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return CountLogLines(home, sLine) >= iTimes;
}

// A row of the players' page clicked a moment after the page opens, while a
// double-click's second click would still come, then Delete once the page takes
// clicks: that row's player is deleted, or nobody is, never another (the player
// playing, whom the page showed chosen before the click).
TEST_F(GameProgramTest, ARowClickedAsThePlayersPageOpensThenDeleteDeletesThatRowsPlayerOrNobody)
{
    const std::vector<std::string> vNames = {"Anna", "Ben", "Cleo", "Dan", "Eve", "Finn", "Gus"};
    const fs::path saveFolder = WriteThePlayers(m_home, vNames);
    for (std::size_t i = 1; i < vNames.size(); ++i)
    {
        char id[32];
        std::snprintf(id, sizeof id, "p_%06zu.json", i);
        std::ofstream(saveFolder / id) << Checksummed(R"({"profile":{"game_data":{"coins":)" + std::to_string(i) +
                                                      "}}}");
    }
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    const Window window = OpenTheMenu(m_home, game, view, "Anna");
    ASSERT_NE(window, 0u) << game.ErrorOutput();

    std::vector<std::string> vLeft = vNames;
    int iRound = 0;
    for (const double dDelay : {0.1, 0.3, 0.45, 0.6, 1.0})
    {
        SCOPED_TRACE("the row clicked " + std::to_string(dDelay) + " s after the page opened");
        ++iRound;
        if (iRound > 1)
        {
            ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_main takes clicks", iRound - 1));
        }
        view.Click(window, 512, 314); // Players: Anna, playing, in the first row
        ASSERT_TRUE(WaitCloselyForLogLine(m_home, game, "mod_menu: showing menu_profiles", iRound))
            << game.ErrorOutput();
        std::this_thread::sleep_for(std::chrono::duration<double>(dDelay));
        const std::string sClicked = vLeft[1];
        view.Click(window, 512, 308); // the second row
        ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks", iRound));
        view.Click(window, 392, 596); // Delete
        // Back, until it is taken: so is every click before it.
        ASSERT_TRUE(WaitFor(game, [&] {
            view.Click(window, 632, 596);
            return CountLogLines(m_home, "mod_menu: showing menu_main") >= iRound + 1;
        })) << game.ErrorOutput();
        for (const std::string& sName : vLeft)
        {
            if (sName != sClicked)
            {
                EXPECT_EQ(CountLogLines(m_home, "mod_menu: deleted the player " + sName), 0) << sName;
            }
        }
        if (CountLogLines(m_home, "mod_menu: deleted the player " + sClicked) == 1)
            vLeft.erase(vLeft.begin() + 1);
        ASSERT_EQ(vLeft[0], "Anna");
    }

    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_TRUE(fs::exists(saveFolder / "p_000000.json")) << "Anna's game is kept";
    for (std::size_t i = 1; i < vNames.size(); ++i)
    {
        char id[32];
        std::snprintf(id, sizeof id, "p_%06zu.json", i);
        const bool bLeft = std::find(vLeft.begin(), vLeft.end(), vNames[i]) != vLeft.end();
        EXPECT_EQ(fs::exists(saveFolder / id), bLeft) << vNames[i];
    }
}

// "bg_error" and "bg_noprofiles", what the game answers for nobody, are names a player
// may take: such a player plays (the game loaded, the hint counted and saved), is
// saved when another is chosen, and is deleted as any other; Play makes nobody new.
TEST_F(GameProgramTest, PlayersNamedAsTheAnswersForNobodyArePlayedSavedAndDeletedAsAnyOther)
{
    const fs::path saveFolder = WriteThePlayers(m_home, {"bg_error", "bg_noprofiles"});
    std::ofstream(saveFolder / "p_000000.json") << Checksummed(R"({"profile":{"game_data":{"coins":5}}})");
    std::ofstream(saveFolder / "p_000001.json") << Checksummed(R"({"profile":{"game_data":{"hints_used":2}}})");
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    const Window window = OpenTheMenu(m_home, game, view, "bg_error");
    ASSERT_NE(window, 0u) << game.ErrorOutput();

    view.Click(window, 512, 314); // Players
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));
    view.Click(window, 512, 308); // the second row
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is bg_noprofiles"));
    view.Click(window, 512, 262); // the first row: bg_error again, whose game was saved
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is bg_error"));
    view.Click(window, 512, 308);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is bg_noprofiles", 2));
    view.Click(window, 392, 596); // Delete
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: deleted the player bg_noprofiles"));
    view.Click(window, 632, 596); // Back
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_main", 2)) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_main takes clicks"));
    view.Click(window, 512, 250); // Play
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks", 2))
        << game.ErrorOutput();
    view.Click(window, 934, 34); // a hint
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_toolbar: the hint shows the hidden_key at 620, 612"));
    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();

    EXPECT_FALSE(LogHasLine(m_home, "mod_menu: the player is Player 1"));
    EXPECT_FALSE(fs::exists(saveFolder / "p_000001.json"));
    const std::string sGame = ReadWholeFile((saveFolder / "p_000000.json").string());
    EXPECT_NE(sGame.find(R"("coins":5)"), std::string::npos) << sGame;
    EXPECT_NE(sGame.find(R"("hints_used":1)"), std::string::npos) << sGame;
    EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json").string()),
              R"({"current":0,"profiles":[{"id":"p_000000","name":")" + Base64Encode("bg_error") + "\"}]}");
}

// While the list of players cannot be read (a folder in its place), no player is
// made: a new player could not be kept, and a save of theirs would outlive them. The
// start's box says so, and so does the menu when a player is asked for; Play plays
// on without one, and nothing is written in the save folder for a player.
TEST_F(GameProgramTest, WhileThePlayersListCannotBeReadNoPlayerIsMadeAndThePlayerIsToldWhy)
{
    const fs::path saveFolder = m_home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    fs::create_directories(saveFolder / "profile_list.json");
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    // The box of the start, closed as the player closes it. (A box whose process is
    // killed is shown again.)
    Window box = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (box = view.FindWindowTitled("Saved files cannot be read")) != 0; }))
        << game.ErrorOutput();
    view.RequestClose(box);
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks"))
        << game.ErrorOutput();
    EXPECT_TRUE(LogHasLine(m_home, "Error: the profile list save/profile_list.json cannot be read (Is a directory); "
                                   "it is left as it is, and no list is written and no player made until the game "
                                   "is started again"));
    view.Click(window, 990, 34); // the menu
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open, the players cannot be read"))
        << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks"));
    view.Click(window, 512, 314); // Players
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));
    for (const KeySym key : {XK_z, XK_o, XK_e, XK_Return})
        view.PressKey(window, key);
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: no player zoe: the players cannot be read, so none is kept"));
    view.Click(window, 632, 596); // Back
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: showing menu_main", 2)) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_main takes clicks"));
    view.Click(window, 512, 250); // Play
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: no player Player 1: the players cannot be read, so none is "
                                             "kept"));
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks", 2))
        << game.ErrorOutput();
    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();

    EXPECT_FALSE(LogHasLine(m_home, "mod_menu: the player is zoe"));
    EXPECT_TRUE(fs::is_directory(saveFolder / "profile_list.json"));
    for (const fs::directory_entry& entry : fs::directory_iterator(saveFolder))
        EXPECT_NE(entry.path().filename().string().rfind("p_", 0), 0u) << entry.path() << " is nobody's";
}

// While nobody plays, the game answers "bg_noprofiles" for the current player: a player
// of that name is chosen by their row all the same.
TEST_F(GameProgramTest, WhileNobodyPlaysARowNamedAsTheAnswerForNobodyChoosesThatPlayer)
{
    WriteThePlayers(m_home, {"bg_noprofiles", "Ann"}, -1);
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    XView view(display.GetName());
    ASSERT_TRUE(view.IsOpen());
    GameProcess game(m_home, m_home, display.GetName().c_str());
    Window window = 0;
    ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_harbour: the items on the hill are waiting for clicks"))
        << game.ErrorOutput();
    view.Click(window, 990, 34); // the menu
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu is open, no player yet")) << game.ErrorOutput();
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the menu takes clicks"));
    view.Click(window, 512, 314); // Players
    ASSERT_TRUE(WaitForLogLine(m_home, game, "mod_menu: menu_profiles takes clicks"));
    view.Click(window, 512, 262); // the first row
    EXPECT_TRUE(WaitForLogLine(m_home, game, "mod_menu: the player is bg_noprofiles"));
    view.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// What the menu's player line says of a list of players the game could not read is
// true of that list. A list that is not JSON is kept as profile_list.json.bad and a
// new one written, so a player is made and kept; a list that cannot be read at all (a
// folder in its place) is left as it is, and no player is made until the game starts
// again. The menu says at first only that the players cannot be read, and that no
// player is made once a player asked for is not.
TEST_F(GameProgramTest, WhatTheMenuSaysOfAPlayersListItCouldNotReadIsTrueOfIt)
{
    const std::string sCannotBeRead = "mod_menu: the player line reads: The players cannot be read";
    const std::string sNoneMade =
        "mod_menu: the player line reads: The players cannot be read: no player is made or kept until the game "
        "starts again";
    struct Case
    {
        const char* name;
        bool bHeld; // a folder in the list's place; else a list that is not JSON
        const char* sAfterZoe; // the player line once zoe is asked for
    };
    const std::vector<Case> vCases = {
        {"not JSON", false, "mod_menu: the player line reads: Player: zoe · hints used: 0"},
        {"a folder in its place", true, sNoneMade.c_str()},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path home = m_home / (c.bHeld ? "held" : "damaged");
        const fs::path saveFolder = home / "data" / "Lanternfold Studio" / "BrimvaultSample";
        fs::create_directories(saveFolder);
        if (c.bHeld)
            fs::create_directories(saveFolder / "profile_list.json");
        else
            std::ofstream(saveFolder / "profile_list.json") << "not json";
        VirtualDisplay display(1280, 1024);
        ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
        XView view(display.GetName());
        ASSERT_TRUE(view.IsOpen());
        GameProcess game(home, home, display.GetName().c_str());
        if (c.bHeld)
        {
            Window box = 0;
            ASSERT_TRUE(WaitFor(game, [&] { return (box = view.FindWindowTitled("Saved files cannot be read")) != 0; }))
                << game.ErrorOutput();
            view.RequestClose(box);
        }
        Window window = 0;
        ASSERT_TRUE(WaitFor(game, [&] { return (window = view.FindGameWindow()) != 0; })) << game.ErrorOutput();
        ASSERT_TRUE(WaitForLogLine(home, game, "mod_harbour: the items on the hill are waiting for clicks"))
            << game.ErrorOutput();
        view.Click(window, 990, 34); // the menu
        ASSERT_TRUE(WaitForLogLine(home, game, "mod_menu: the menu is open, the players cannot be read"))
            << game.ErrorOutput();
        ASSERT_TRUE(WaitForLogLine(home, game, "mod_menu: the menu takes clicks"));
        EXPECT_TRUE(LogHasLine(home, sCannotBeRead));
        EXPECT_FALSE(LogHasLine(home, sNoneMade)) << "no player was asked for yet";

        view.Click(window, 512, 314); // Players
        ASSERT_TRUE(WaitForLogLine(home, game, "mod_menu: menu_profiles takes clicks"));
        for (const KeySym key : {XK_z, XK_o, XK_e, XK_Return})
            view.PressKey(window, key);
        EXPECT_TRUE(WaitForLogLine(home, game, c.sAfterZoe)) << game.ErrorOutput();
        EXPECT_EQ(LogHasLine(home, "mod_menu: the player is zoe"), !c.bHeld);
        view.RequestClose(window);
        EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();

        if (c.bHeld)
        {
            EXPECT_TRUE(fs::is_directory(saveFolder / "profile_list.json"));
        }
        else
        {
            EXPECT_FALSE(LogHasLine(home, sNoneMade)) << "the menu said no player is made, yet zoe was";
            const std::string sList = ReadWholeFile((saveFolder / "profile_list.json").string());
            EXPECT_NE(sList.find("\"name\":\"" + Base64Encode("zoe") + "\""), std::string::npos) << sList;
            EXPECT_EQ(ReadWholeFile((saveFolder / "profile_list.json.bad").string()), "not json");
        }
    }
}
} // namespace
