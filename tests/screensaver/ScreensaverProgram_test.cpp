#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/system.h"
#include "host/window.h"
#include "support/FileSandbox.h"
#include "support/ProgramProcess.h"
#include "support/RunawayParticles.h"
#include "support/VirtualDisplay.h"
#include "support/XWindowSearch.h"

// Last: Xlib defines macros (None, Status, Bool) that other headers may use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace
{
const fs::path kProgram = BV_BINARY_DIR "/bin/brimvault-screensaver";
const fs::path kGame = BV_BINARY_DIR "/bin/brimvault-game";
// The sample content's texts, from the encrypted archive.
const char* const kTitle = "Moonlit Hill Screensaver";
const char* const kSettingsBox = "Moonlit Hill Screensaver: The Moonlit Hill screensaver has nothing to set up — it "
                                 "shows the hill by night until you press a key, click or move the mouse.\n";
const char* const kStartTrace = "scr: the night over the hill begins";

class ScreensaverProgramTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kProgram)) << "build the brimvault-screensaver target first"; }

    // The screensaver's log: its save folder is the sample game's with "_scr" appended.
    std::string Log() const
    {
        return ReadWholeFile((Home() / "data/Lanternfold Studio/BrimvaultSample_scr/logfile.txt").string());
    }
    bool LogHas(const std::string& sText) const { return Log().find(sText) != std::string::npos; }
    size_t LogCount(const std::string& sText) const
    {
        const std::string sLog = Log();
        size_t uCount = 0;
        for (size_t uAt = sLog.find(sText); uAt != std::string::npos; uAt = sLog.find(sText, uAt + 1))
            ++uCount;
        return uCount;
    }
    fs::path Home() const { return fs::path(m_home.GetPath()); }

    TempFolder m_home;
};

// What the test sees and does on a display of its own, as a user at that screen would.
class Screen
{
public:
    Screen() : m_display(1280, 1024), m_pDisplay(m_display.IsRunning() ? XOpenDisplay(Name()) : nullptr) {}
    ~Screen()
    {
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool IsOpen() const { return m_pDisplay != nullptr; }
    const char* Name() const { return m_display.GetName().c_str(); }

    // The size of the viewable window of the engine's class; false while there is none.
    bool EngineWindowSize(int& riWidth, int& riHeight)
    {
        XWindowAttributes attributes;
        const Window window = FindViewableEngineWindow(m_pDisplay);
        if (!window || !XGetWindowAttributes(m_pDisplay, window, &attributes))
            return false;
        riWidth = attributes.width;
        riHeight = attributes.height;
        return true;
    }
    // Whether a viewable window of any class (a message box) has the title.
    bool ShowsWindowTitled(const std::string& sTitle) { return FindViewableWindowTitled(m_pDisplay, sTitle) != 0; }
    // Whether the keyboard focus is on a window of the engine's class.
    bool EngineWindowHasFocus()
    {
        Window focus = 0;
        int iRevert = 0;
        XGetInputFocus(m_pDisplay, &focus, &iRevert);
        return focus != PointerRoot && focus != 0 && IsEngineWindow(m_pDisplay, focus) && IsShown(m_pDisplay, focus);
    }
    // The focus handed to whatever window the pointer is over, as a click on the desktop would.
    void TakeFocusAway()
    {
        XSetInputFocus(m_pDisplay, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(m_pDisplay, False);
    }

    void PressKey(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_pDisplay, key);
        XTestFakeKeyEvent(m_pDisplay, code, True, CurrentTime);
        XTestFakeKeyEvent(m_pDisplay, code, False, CurrentTime);
        XFlush(m_pDisplay);
    }
    void MovePointer(int iX, int iY)
    {
        XTestFakeMotionEvent(m_pDisplay, -1, iX, iY, CurrentTime);
        XFlush(m_pDisplay);
    }
    // The pointer put straight at a point of the screen, as remote desktops, tablets
    // and tools such as xdotool do: no device moved, so no raw motion is reported.
    void JumpPointer(int iX, int iY)
    {
        XWarpPointer(m_pDisplay, 0, DefaultRootWindow(m_pDisplay), 0, 0, 0, 0, iX, iY);
        XFlush(m_pDisplay);
    }
    void Click(unsigned uButton)
    {
        XTestFakeButtonEvent(m_pDisplay, uButton, True, CurrentTime);
        XTestFakeButtonEvent(m_pDisplay, uButton, False, CurrentTime);
        XFlush(m_pDisplay);
    }

private:
    VirtualDisplay m_display;
    Display* m_pDisplay;
};

// Repeats the user's action every tenth of a second until the program has ended; empty
// when it does not within two minutes (a limit for a program that never ends, not for
// a busy machine).
template <typename Action>
std::optional<int> RepeatUntilEnded(ProgramProcess& program, Action action)
{
    for (int i = 0; i < 1200; ++i)
    {
        action();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (const std::optional<int> exitCode = program.TryWait())
            return exitCode;
    }
    return std::nullopt;
}

TEST_F(ScreensaverProgramTest, RunsItsModuleFullScreenAndEndsOnAKeyPress)
{
    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    // Started from any folder, with the command line the system gives a screensaver.
    ProgramProcess saver(kProgram, {"/s"}, Home(), Home(), screen.Name());
    ASSERT_TRUE(WaitUntil([&] { return LogHas(kStartTrace) || saver.TryWait(); })) << saver.ErrorOutput();
    ASSERT_TRUE(LogHas(kStartTrace)) << saver.ErrorOutput() << Log();

    int iWidth = 0, iHeight = 0;
    ASSERT_TRUE(WaitUntil([&] { return screen.EngineWindowSize(iWidth, iHeight) || saver.TryWait(); }))
        << saver.ErrorOutput();
    EXPECT_EQ(iWidth, 1280);
    EXPECT_EQ(iHeight, 1024);
    EXPECT_TRUE(LogHas("GetApplicationInfo: Display mode:  1280x  1024, fullscreen =  1, widescreen = 0")) << Log();
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));

    // A second start finds the running screensaver and ends.
    TempFolder otherHome;
    ProgramProcess second(kProgram, {"/s"}, otherHome.GetPath(), otherHome.GetPath(), screen.Name());
    EXPECT_EQ(second.Wait(), 0) << second.ErrorOutput();
    EXPECT_FALSE(saver.TryWait().has_value()) << "the first one runs on";

    const std::optional<int> exitCode = RepeatUntilEnded(saver, [&] { screen.PressKey(XK_space); });
    ASSERT_TRUE(exitCode.has_value()) << "a key press did not end the screensaver";
    EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
    EXPECT_EQ(LogCount("bG_Application::AfterInput: Quit"), 1u) << "one quit for one key press\n" << Log();
    EXPECT_FALSE(LogHas("Handle_Script_Error")) << Log();
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
}

// A screensaver started while the game runs gives way to the game: the game's window
// comes to the front and the screensaver ends without showing anything.
TEST_F(ScreensaverProgramTest, StartedWhileTheGameRunsItBringsTheGameForwardAndEnds)
{
    ASSERT_TRUE(fs::exists(kGame)) << "build the brimvault-game target first";
    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    TempFolder gameHome;
    ProgramProcess game(kGame, {}, gameHome.GetPath(), gameHome.GetPath(), screen.Name());
    const fs::path gameLog = fs::path(gameHome.GetPath()) / "data/Lanternfold Studio/BrimvaultSample/logfile.txt";
    int iWidth = 0, iHeight = 0;
    ASSERT_TRUE(WaitUntil([&] {
        return (ReadWholeFile(gameLog.string()).find("bG_Application::AfterInit") != std::string::npos &&
                screen.EngineWindowSize(iWidth, iHeight)) ||
               game.TryWait();
    })) << game.ErrorOutput();
    ASSERT_FALSE(game.TryWait().has_value()) << game.ErrorOutput();
    screen.TakeFocusAway();
    ASSERT_FALSE(screen.EngineWindowHasFocus());

    ProgramProcess saver(kProgram, {"/s"}, Home(), Home(), screen.Name());
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitUntil([&] { return (exitCode = saver.TryWait()).has_value(); })) << "the screensaver runs";
    EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
    EXPECT_FALSE(LogHas(kStartTrace)) << Log();
    EXPECT_TRUE(WaitUntil([&] { return screen.EngineWindowHasFocus(); })) << "the game's window came to the front";
    EXPECT_FALSE(game.TryWait().has_value()) << "the game runs on";

    game.Terminate();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
}

// Two starts at the same moment: one ends at once, the other runs on alone.
TEST_F(ScreensaverProgramTest, OfTwoStartsTogetherOnlyOneRuns)
{
    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    TempFolder otherHome;
    ProgramProcess first(kProgram, {"/s"}, Home(), Home(), screen.Name());
    ProgramProcess second(kProgram, {"/s"}, otherHome.GetPath(), otherHome.GetPath(), screen.Name());
    std::optional<int> firstCode;
    std::optional<int> secondCode;
    ASSERT_TRUE(WaitUntil([&] {
        firstCode = first.TryWait();
        secondCode = second.TryWait();
        return firstCode || secondCode;
    })) << "both copies run\n" << first.ErrorOutput() << second.ErrorOutput();
    ASSERT_FALSE(firstCode && secondCode) << "neither runs\n" << first.ErrorOutput() << second.ErrorOutput();
    ProgramProcess& running = firstCode ? second : first;
    EXPECT_EQ(firstCode ? *firstCode : *secondCode, 0);
    ASSERT_TRUE(WaitUntil([] { return bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle); }));
    EXPECT_FALSE(running.TryWait().has_value()) << "the copy that took the claim runs on";

    const std::optional<int> exitCode = RepeatUntilEnded(running, [&] { screen.PressKey(XK_space); });
    ASSERT_TRUE(exitCode.has_value()) << "a key press did not end the screensaver";
    EXPECT_EQ(*exitCode, 0) << running.ErrorOutput();
}

// The pointer is read from the screen, as the user moves it.
TEST_F(ScreensaverProgramTest, EndsWhenThePointerMovesAcrossTheScreen)
{
    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    ProgramProcess saver(kProgram, {}, Home(), Home(), screen.Name());
    ASSERT_TRUE(WaitUntil([&] { return LogHas(kStartTrace) || saver.TryWait(); })) << saver.ErrorOutput();
    int iStep = 0;
    const std::optional<int> exitCode = RepeatUntilEnded(saver, [&] {
        ++iStep;
        screen.MovePointer(100 + 37 * (iStep % 20), 100 + 23 * (iStep % 20));
    });
    ASSERT_TRUE(exitCode.has_value()) << "moving the pointer did not end the screensaver";
    EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
    EXPECT_TRUE(LogHas("bG_Application::AfterInput: Quit")) << Log();
}

// Pointers that jump (remote desktops, tablets, virtual machines) and the buttons that
// make no input event of their own end it too, each once the grace time is over.
TEST_F(ScreensaverProgramTest, EndsOnAPointerJumpAcrossTheScreenAndOnARightOrMiddleClick)
{
    struct Case
    {
        const char* pWhat;
        std::function<void(Screen&, int)> act; // the user's action, the how-manieth time
    };
    const std::vector<Case> vCases = {
        {"a jump across both axes", [](Screen& screen, int iStep) {
             screen.JumpPointer(iStep % 2 ? 300 : 700, iStep % 2 ? 300 : 600);
         }},
        {"a right click", [](Screen& screen, int) { screen.Click(Button3); }},
        {"a middle click", [](Screen& screen, int) { screen.Click(Button2); }},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.pWhat);
        Screen screen;
        ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
        TempFolder home;
        ProgramProcess saver(kProgram, {"/s"}, home.GetPath(), home.GetPath(), screen.Name());
        const fs::path log = fs::path(home.GetPath()) / "data/Lanternfold Studio/BrimvaultSample_scr/logfile.txt";
        ASSERT_TRUE(WaitUntil([&] {
            return ReadWholeFile(log.string()).find(kStartTrace) != std::string::npos || saver.TryWait();
        })) << saver.ErrorOutput();
        int iStep = 0;
        const std::optional<int> exitCode = RepeatUntilEnded(saver, [&] { c.act(screen, ++iStep); });
        ASSERT_TRUE(exitCode.has_value()) << "it did not end";
        EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
        EXPECT_NE(ReadWholeFile(log.string()).find("bG_Application::AfterInput: Quit"), std::string::npos);
    }
}

TEST_F(ScreensaverProgramTest, SettingsAndPreviewStartNoScreensaver)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string errors; // what reaches standard error (boxes, without a display)
    };
    const std::vector<Case> vCases = {
        {{"/c"}, kSettingsBox},
        {{"/c:4242"}, kSettingsBox},
        {{"/p", "4242"}, ""},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.args[0]);
        TempFolder home;
        ProgramProcess saver(kProgram, c.args, home.GetPath(), home.GetPath(), nullptr);
        EXPECT_EQ(saver.Wait(), 0);
        EXPECT_EQ(saver.ErrorOutput(), c.errors);
        EXPECT_FALSE(fs::exists(fs::path(home.GetPath()) / "data/Lanternfold Studio/BrimvaultSample_scr/logfile.txt"))
            << "no screensaver ran";
    }
}

// A game maker runs the build's screensaver from a content folder of their own: its
// configuration, its module and the settings box's texts come from that folder, not
// from the build's.
TEST_F(ScreensaverProgramTest, StartedFromAContentFolderItShowsThatFoldersModuleAndTexts)
{
    const fs::path folder = Home() / "content";
    const fs::path assets = folder / "assets";
    runaway::Write(assets / "config.json",
                   R"json({"Brimvault": {"publisherName": "Spark Works", "gameName": "Lamps",
                                         "strings": ["assets/strings/strings"]},
                           "save_settings": {"folder": "Lamps"}})json");
    runaway::Write(assets / "strings/strings.xml",
                   "<strings><table name=\"main\">"
                   "<row><id>setting_title</id><text>Harbour Lamps</text></row>"
                   "<row><id>setting_message</id><text>The lamps need no setting up.</text></row>"
                   "</table></strings>");
    runaway::Write(assets / "scr/mod_scr.xml", "<module name=\"scr\"><objs><obj name=\"scr_wrapper\"><obj name=\"scr_root\"/>"
                                               "</obj></objs></module>");
    runaway::Write(assets / "scr/mod_scr.lua",
                   "-- name=scr\nfunction public.Start() bv.dbg.Trace('scr: the harbour lamps are lit') end\n");
    const std::string sLit = "scr: the harbour lamps are lit";
    const auto log = [this] { return ReadWholeFile((Home() / "data/Spark Works/Lamps_scr/logfile.txt").string()); };

    ProgramProcess box(kProgram, {"/c"}, Home(), folder, nullptr);
    EXPECT_EQ(box.Wait(), 0);
    EXPECT_EQ(box.ErrorOutput(), "Harbour Lamps: The lamps need no setting up.\n");

    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    ProgramProcess saver(kProgram, {"/s"}, Home(), folder, screen.Name());
    ASSERT_TRUE(WaitUntil([&] {
        return log().find(sLit) != std::string::npos || LogHas(kStartTrace) || saver.TryWait();
    })) << saver.ErrorOutput();
    EXPECT_NE(log().find(sLit), std::string::npos) << saver.ErrorOutput() << log() << Log();
    EXPECT_EQ(log().find("Error: file not found"), std::string::npos) << log();
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, "Harbour Lamps"));

    const std::optional<int> exitCode = RepeatUntilEnded(saver, [&] { screen.PressKey(XK_space); });
    ASSERT_TRUE(exitCode.has_value()) << "a key press did not end the screensaver";
    EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
}

// A copy of the screensaver beside a module of the test's own, whose particle effect
// would multiply its emitters every frame or two: the effect is held to its bound, the
// frames go on at their pace, and a termination request ends the screensaver at the
// next one.
TEST_F(ScreensaverProgramTest, ARunawayParticleEffectLeavesItEndingOnATerminationRequest)
{
    const fs::path folder = Home() / "runaway";
    const fs::path assets = folder / "assets";
    runaway::Write(assets / "config.json",
                   R"json({"Brimvault": {"publisherName": "Spark Works", "gameName": "Runaway"},
                           "save_settings": {"folder": "Runaway"}})json");
    runaway::Write(assets / "scr/mod_scr.xml", "<module name=\"scr\"><objs><obj name=\"scr_wrapper\">"
                                               "<obj name=\"scr_root\">" +
                                                   runaway::Objects() + "</obj></obj></objs></module>");
    runaway::Write(assets / "scr/mod_scr.lua",
                   "-- name=scr\n" + runaway::StartTicking("scr") + "function public.Start() StartTicking() end\n");
    runaway::WriteEffect(assets);
    const fs::path program = folder / kProgram.filename();
    fs::copy_file(kProgram, program);
    const auto logHas = [this](const std::string& sText) {
        return ReadWholeFile((Home() / "data/Spark Works/Runaway_scr/logfile.txt").string()).find(sText) !=
               std::string::npos;
    };

    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    ProgramProcess saver(program, {"/s"}, Home(), folder, screen.Name());
    ASSERT_TRUE(WaitUntil([&] { return logHas("scr: thirty ticks") || saver.TryWait(); })) << saver.ErrorOutput();
    ASSERT_TRUE(logHas("scr: thirty ticks")) << saver.ErrorOutput();
    EXPECT_TRUE(logHas("Error: particle system sparks: its scripts keep more than 1024 emitters; no more are made"));

    saver.Terminate();
    std::optional<int> exitCode;
    ASSERT_TRUE(WaitUntil([&] { return (exitCode = saver.TryWait()).has_value(); }))
        << "SIGTERM did not end the screensaver";
    EXPECT_EQ(*exitCode, 0) << saver.ErrorOutput();
}

// Without a display SDL would run the screensaver on a driver that shows nothing.
TEST_F(ScreensaverProgramTest, WithoutADisplayItEndsAndSaysWhy)
{
    ProgramProcess saver(kProgram, {"/s"}, Home(), Home(), nullptr);
    EXPECT_NE(saver.Wait(), 0);
    const std::string sErrors = saver.ErrorOutput();
    EXPECT_NE(sErrors.find("The screensaver could not open its window."), std::string::npos) << sErrors;
    EXPECT_NE(sErrors.find("The screensaver will now close."), std::string::npos) << sErrors;
    EXPECT_EQ(sErrors.find("The game"), std::string::npos) << sErrors;
    EXPECT_NE(sErrors.find("SDL_VIDEODRIVER"), std::string::npos) << sErrors;
    EXPECT_TRUE(LogHas("Error: Could not set the display mode")) << Log();
}

// Each box the screensaver shows, up on the display when SIGTERM comes: the program
// ends within seconds (the bound is for a hang) with the code it ends with when no box
// waits (without a display the box goes to standard error), the box's process with it,
// and the box's text is on standard error.
TEST_F(ScreensaverProgramTest, ASigtermEndsItWhicheverBoxIsUp)
{
    // A copy of the program without assets beside it.
    const fs::path withoutAssets = Home() / "program" / kProgram.filename();
    fs::create_directories(withoutAssets.parent_path());
    fs::copy_file(kProgram, withoutAssets);
    struct Case
    {
        const char* name;
        fs::path program;
        std::vector<std::string> args;
        const char* title; // the box's
        int iExitCode;
    };
    const Case aCases[] = {
        {"the settings box", kProgram, {"/c"}, kTitle, 0},
        {"the loading error", withoutAssets, {"/s"}, "Loading Error", 1},
    };
    Screen screen;
    ASSERT_TRUE(screen.IsOpen()) << "Xvfb did not start";
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        ProgramProcess saver(c.program, c.args, Home(), Home(), screen.Name());
        std::optional<int> ended;
        ASSERT_TRUE(WaitUntil([&] { return screen.ShowsWindowTitled(c.title) || (ended = saver.TryWait()); }));
        ASSERT_FALSE(ended) << saver.ErrorOutput();
        const std::vector<pid_t> vBox = ChildrenOf(saver.GetPid());
        EXPECT_FALSE(vBox.empty()) << "the box is shown by a process of its own";

        saver.Terminate();
        ASSERT_TRUE(WaitUntil([&] { return (ended = saver.TryWait()).has_value(); }))
            << "SIGTERM did not end the screensaver";
        EXPECT_EQ(*ended, c.iExitCode) << saver.ErrorOutput();
        for (const pid_t box : vBox)
            EXPECT_TRUE(EndsSoon(box)) << "the box's process " << box << " outlives the screensaver";
        EXPECT_NE(saver.ErrorOutput().find(std::string(c.title) + ": "), std::string::npos) << saver.ErrorOutput();
    }
}

// A copy of the program beside assets of the test's own, started from a folder without
// assets: the screensaver reads the assets beside it.
TEST_F(ScreensaverProgramTest, DamagedAssetsEndItWithTheLoadingErrorBox)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* config; // null: no configuration at all
    };
    const std::vector<Case> vCases = {
        {"no configuration", {"/s"}, nullptr},
        {"no save folder key", {"/s"}, R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})"},
        {"settings box without configuration", {"/c"}, nullptr},
    };
    const fs::path copy = Home() / "program" / kProgram.filename();
    fs::create_directories(copy.parent_path() / "assets");
    fs::copy_file(kProgram, copy);
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(copy.parent_path() / "assets" / "config.json");
        if (c.config)
            std::ofstream(copy.parent_path() / "assets" / "config.json") << c.config;
        ProgramProcess saver(copy, c.args, Home(), Home(), nullptr);
        EXPECT_EQ(saver.Wait(), 1);
        EXPECT_NE(saver.ErrorOutput().find(
                      "Loading Error: Game assets is corrupted.\nPlease reinstall the game to fix the problem."),
                  std::string::npos)
            << saver.ErrorOutput();
    }
}
} // namespace
