// The desktop services against a private HOME and XDG folders, with stand-ins for
// the desktop's tools on PATH. No window is needed; the display queries use the
// virtual display the suite runs under.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/system.h"
#include "platform/window/Brimvault_Impl.h"
#include "support/Display.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/ProgramProcess.h"
#include "support/StandInProgram.h"

namespace
{
namespace fs = std::filesystem;

// Exposes RunFrame and lets the tests set the publisher and game names that choose the game's
// documents folder.
class DesktopEngine : public Brimvault_Impl
{
public:
    using Brimvault_Impl::RunFrame;
    // Every look at the clock finds a frame due.
    uint64_t NowMs() override { return m_uNow += 20; }
    // Starting at 1000, NowMs returns 1020 on its first call and 20 more on each later one.
    uint64_t m_uNow = 1000;

    // Lets a test pass an empty or path-like game name to check the refusals.
    void UseGameName(const std::string& sName) { m_sGameName = sName; }
    void UseNames(const std::string& sPublisher, const std::string& sGame)
    {
        m_sPublisherName = sPublisher;
        m_sGameName = sGame;
    }
};

class DesktopServices : public ::testing::Test
{
protected:
    // Runs after every member is built, so HOME, XDG_CONFIG_HOME and BV_RECORD are already set
    // when the files are written.
    DesktopServices()
    {
        // The log goes where the capture reads it.
        m_engine.UseNames(FileSandbox::kPublisher, FileSandbox::kGame);
        const FileSandbox& box = m_log.GetSandbox();
        // The work folder holds the game's files: a single file, a file two folders down, and a
        // folder with a nested file for the folder copies.
        box.WriteWorkFile("wall.png", "wall v1");
        box.WriteWorkFile("assets/wallpapers/sea.jpg", "sea");
        box.WriteWorkFile("assets/scr/saver.scr", "saver v1");
        box.WriteWorkFile("assets/scr/data/scene.xml", "scene");
    }

    // Documents sits under the private HOME, so the copies stay inside the temporary folder.
    std::string Documents() const { return m_home.GetPath() + "/Documents"; }
    std::string GameDocs() const { return Documents() + "/" + FileSandbox::kGame; }
    // Under XDG_CONFIG_HOME, which m_configEnv points at m_home/config.
    std::string SettingsFile() const { return m_home.GetPath() + "/config/brimvault/settings.ini"; }
    // Searches the whole captured log; tests call m_log.Clear() to look at one step on its own.
    bool Logged(const std::string& sText) const { return m_log.Text().find(sText) != std::string::npos; }

    // Members are built in this order, so the environment variables are set before m_engine is
    // constructed, and m_engine is destroyed before them.
    LogCapture m_log;
    TempFolder m_home;
    TempFolder m_bin;
    ScopedEnv m_homeEnv{"HOME", m_home.GetPath()};
    ScopedEnv m_configEnv{"XDG_CONFIG_HOME", m_home.GetPath() + "/config"};
    // The recording scripts write to the file named here, record in m_bin.
    ScopedEnv m_recordEnv{"BV_RECORD", m_bin.GetPath() + "/record"};
    DesktopEngine m_engine;
};

TEST_F(DesktopServices, FilesAndFoldersAreCopiedIntoTheGamesDocumentsFolder)
{
    struct Case
    {
        const char* pPath;
        const char* pCopy;     // the returned copy, under the game's documents
        const char* pFile;     // a file of the copy, under the game's documents
        const char* pContent;
    };
    // Backslashes count as separators, a folder is copied whole under its last name, and a leading
    // slash still means the working folder.
    const Case vCases[] = {
        {"wall.png", "wall.png", "wall.png", "wall v1"},
        {"assets\\wallpapers\\sea.jpg", "sea.jpg", "sea.jpg", "sea"},
        {"assets/scr", "scr", "scr/data/scene.xml", "scene"},
        {"/wall.png", "wall.png", "wall.png", "wall v1"}, // still from the working folder
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.pPath);
        // The returned path is the copy under the game's documents folder.
        EXPECT_EQ(m_engine.CopyFileToMyDocs(c.pPath), GameDocs() + "/" + c.pCopy);
        EXPECT_EQ(ReadWholeFile(GameDocs() + "/" + c.pFile), c.pContent);
    }
    // Changing the source and copying again replaces the earlier copy.
    m_log.GetSandbox().WriteWorkFile("wall.png", "wall v2");
    m_engine.CopyFileToMyDocs("wall.png");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/wall.png"), "wall v2") << "a copy replaces the earlier one";
}

TEST_F(DesktopServices, NothingIsCopiedForAPathThatNamesNothingOrAGameWithoutAFolderName)
{
    // A missing file, an empty path, a trailing slash, and paths whose last part is . or .., none
    // of which gives the copy a name.
    for (const char* pPath : {"missing.png", "", "assets/", "assets/..", "."})
    {
        m_log.Clear();
        EXPECT_EQ(m_engine.CopyFileToMyDocs(pPath), "") << pPath;
        EXPECT_TRUE(Logged("Error: CopyFileToMyDocs")) << pPath;
    }
    EXPECT_FALSE(fs::exists(GameDocs() + "/assets"));

    // Game names that are empty, climb up or contain a separator give no documents folder, so
    // nothing is copied anywhere.
    for (const char* pGame : {"", "..", "a/b"})
    {
        m_engine.UseGameName(pGame);
        EXPECT_EQ(m_engine.CopyFileToMyDocs("wall.png"), "") << pGame;
    }
    // Checks that none of these names put the copy in HOME, in Documents or in a nested folder a.
    EXPECT_FALSE(fs::exists(m_home.GetPath() + "/wall.png"));
    EXPECT_FALSE(fs::exists(Documents() + "/wall.png"));
    EXPECT_FALSE(fs::exists(Documents() + "/a"));
}

// Content is the game folder's: a path that climbs out of it reaches nothing, copied
// or installed, whatever lies there.
TEST_F(DesktopServices, APathThatLeavesTheGameFolderIsRefused)
{
    // A sibling of the work folder, reachable only by climbing out with ..
    const fs::path outside = fs::path(m_log.GetSandbox().GetWorkFolder()).parent_path() / "outside";
    WriteWholeFile((outside / "secret.txt").string(), "private");
    WriteWholeFile((outside / "scr/saver.scr").string(), "foreign saver");
    // Forward-slash, backslash and leading-slash spellings of the same climb out.
    for (const char* pPath : {"assets/../../outside/secret.txt", "../outside/secret.txt", "/../outside/secret.txt",
                              "assets\\..\\..\\outside\\secret.txt"})
    {
        SCOPED_TRACE(pPath);
        m_log.Clear();
        EXPECT_EQ(m_engine.CopyFileToMyDocs(pPath), "");
        // The log quotes the path exactly as it was given.
        EXPECT_TRUE(Logged("Error: CopyFileToMyDocs: \"" + std::string(pPath) + "\" leaves the game folder"))
            << m_log.Text();
    }
    EXPECT_FALSE(fs::exists(GameDocs() + "/secret.txt"));

    m_log.Clear();
    // The screensaver is refused the same way, before anything is deleted or written.
    m_engine.SetScreensaver("assets/../../outside/scr/saver.scr");
    EXPECT_TRUE(Logged("Error: SetScreensaver: \"assets/../../outside/scr/saver.scr\" leaves the game folder"))
        << m_log.Text();
    EXPECT_FALSE(fs::exists(GameDocs() + "/scr"));
    EXPECT_FALSE(fs::exists(SettingsFile()));
}

// One line per run of gsettings: each argument in brackets.
constexpr const char* kRecordingSettings = R"(#!/bin/sh
for a in "$@"; do printf '[%s]' "$a"; done >> "$BV_RECORD"
echo >> "$BV_RECORD"
)";

TEST_F(DesktopServices, TheWallpaperIsTheCopyInDocumentsAndOnlyAFileThatArrived)
{
    // The script records every gsettings run as one bracketed line in the record file.
    const StandInProgram gsettings(m_bin.GetPath(), "gsettings", kRecordingSettings);
    const std::string sRecord = m_bin.GetPath() + "/record";
    // On GNOME both the light and the dark picture keys are set.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    m_engine.SetWallpaper("assets\\wallpapers\\sea.jpg");
    // The URI is single-quoted for gsettings, and the space in the game's folder name is
    // percent-encoded.
    const std::string sUri = "'file://" + Documents() + "/Test%20Game/sea.jpg'";
    const std::string sBoth = "[set][org.gnome.desktop.background][picture-uri][" + sUri + "]\n" +
                              "[set][org.gnome.desktop.background][picture-uri-dark][" + sUri + "]\n";
    // The tool runs in the background, so the test waits for both lines instead of reading the
    // record at once.
    EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(sRecord) == sBoth; })) << ReadWholeFile(sRecord);
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/sea.jpg"), "sea");

    // A missing file and a folder make no wallpaper.
    fs::remove(sRecord);
    // Both fail before any tool runs, so the record file never reappears.
    for (const char* pPath : {"missing.jpg", "assets/wallpapers"})
    {
        m_log.Clear();
        m_engine.SetWallpaper(pPath);
        EXPECT_TRUE(Logged("Error:")) << pPath;
    }
    EXPECT_FALSE(fs::exists(sRecord));

    // An unsupported desktop is logged by name, yet the file is still copied to the documents
    // folder.
    ScopedEnv otherDesktop("XDG_CURRENT_DESKTOP", "KDE");
    m_log.Clear();
    m_engine.SetWallpaper("wall.png");
    EXPECT_TRUE(Logged("not supported on this desktop (KDE)")) << m_log.Text();
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/wall.png"), "wall v1") << "the copy is made all the same";
}

// A gsettings that waits until the test lets it go, then records its run and fails.
constexpr const char* kHeldSettings = R"(#!/bin/sh
i=0
while [ ! -e "$BV_RECORD.go" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done
printf '[%s]' "$3" >> "$BV_RECORD"
exit 1
)";

// The game goes on while the desktop's tool runs; its failure is logged in a frame
// after it has ended.
TEST_F(DesktopServices, TheWallpaperToolRunsWhileTheFramesGoOnAndItsFailureIsLoggedWhenItEnds)
{
    // The script polls up to 3000 times every 0.01 s, about 30 s, for the .go file, then records
    // its third argument and exits with 1.
    const StandInProgram gsettings(m_bin.GetPath(), "gsettings", kHeldSettings);
    const std::string sRecord = m_bin.GetPath() + "/record";
    // On MATE the wallpaper goes through one key, picture-filename, as the record shows.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "MATE");
    m_engine.SetWallpaper("wall.png");
    // SetWallpaper has returned while the script is still waiting.
    EXPECT_FALSE(fs::exists(sRecord)) << "SetWallpaper returned before the tool ended";
    m_engine.RunFrame();
    // A frame run while the tool is still going reports nothing.
    EXPECT_FALSE(Logged("SetWallpaper")) << m_log.Text();

    // Creating the .go file releases the script.
    WriteWholeFile(sRecord + ".go", "");
    // Frames run inside the wait, because the failure is logged only from a frame after the tool
    // has ended.
    EXPECT_TRUE(WaitUntil([&] {
        m_engine.RunFrame();
        return Logged("Error: SetWallpaper: the desktop did not take \"" + GameDocs() +
                      "/wall.png\": gsettings failed");
    })) << m_log.Text();
    EXPECT_EQ(ReadWholeFile(sRecord), "[picture-filename]");
    m_log.Clear();
    // A further frame does not log the same failure again.
    m_engine.RunFrame();
    EXPECT_FALSE(Logged("SetWallpaper")) << "told once";
}

TEST_F(DesktopServices, TheScreensaverFolderReplacesTheEarlierCopyAndItsFileIsRecorded)
{
    // An older install with a file that the new copy lacks, plus a file beside the scr folder that
    // must survive.
    WriteWholeFile(GameDocs() + "/scr/stale.txt", "from an older version");
    WriteWholeFile(GameDocs() + "/scr/saver.scr", "saver v0");
    WriteWholeFile(GameDocs() + "/keep.txt", "kept");
    // The settings file is an ini section holding the installed file's canonical path.
    const std::string sExpected = "[Control Panel\\Desktop]\nSCRNSAVE.EXE=" +
                                  fs::canonical(GameDocs()).string() + "/scr/saver.scr\n";
    // Run twice, once with each separator; the second run replaces the first one's copy again.
    for (const char* pPath : {"assets/scr/saver.scr", "assets\\scr\\saver.scr"})
    {
        SCOPED_TRACE(pPath);
        m_engine.SetScreensaver(pPath);
        EXPECT_FALSE(fs::exists(GameDocs() + "/scr/stale.txt")) << "the earlier copy was deleted first";
        EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/saver.scr"), "saver v1");
        EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/data/scene.xml"), "scene");
        EXPECT_EQ(ReadWholeFile(GameDocs() + "/keep.txt"), "kept");
        EXPECT_EQ(ReadWholeFile(SettingsFile()), sExpected);
    }
}

TEST_F(DesktopServices, AScreensaverPathThatNamesNoFolderAndFileOrNothingToCopyDeletesNothing)
{
    WriteWholeFile(GameDocs() + "/scr/saver.scr", "saver v0");
    WriteWholeFile(Documents() + "/Other Game/kept.txt", "kept");
    WriteWholeFile(SettingsFile(), "[Control Panel\\Desktop]\nSCRNSAVE.EXE=earlier\n");
    // Paths with no folder part or no file part, a climb out, an empty path, or a folder that does
    // not exist; each is refused before anything is deleted.
    for (const char* pPath : {"saver.scr", "assets/scr/", "assets/scr/..", "assets/../saver.scr", "../saver.scr",
                              "/saver.scr", "", "assets/missing/saver.scr"})
    {
        SCOPED_TRACE(pPath);
        m_log.Clear();
        m_engine.SetScreensaver(pPath);
        EXPECT_TRUE(Logged("Error: SetScreensaver")) << m_log.Text();
        // The earlier install, the other game's folder and the earlier setting all stay as they
        // were.
        EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/saver.scr"), "saver v0");
        EXPECT_EQ(ReadWholeFile(Documents() + "/Other Game/kept.txt"), "kept");
        EXPECT_EQ(ReadWholeFile(SettingsFile()), "[Control Panel\\Desktop]\nSCRNSAVE.EXE=earlier\n");
    }

    // The folder is there but not the file: the folder is installed, the setting
    // is not pointed at a file that does not exist.
    m_log.Clear();
    // The folder exists but the named file does not.
    m_engine.SetScreensaver("assets/scr/absent.scr");
    // The folder copy replaced saver v0, yet the setting keeps its earlier value.
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/saver.scr"), "saver v1");
    EXPECT_TRUE(Logged("absent.scr\" is missing after the copy")) << m_log.Text();
    EXPECT_EQ(ReadWholeFile(SettingsFile()), "[Control Panel\\Desktop]\nSCRNSAVE.EXE=earlier\n");
}

// Writes each argument followed by a NUL to $BV_RECORD.args, then touches $BV_RECORD; because the
// touch comes last, once $BV_RECORD exists the arguments are complete.
constexpr const char* kRecordingOpen = R"(#!/bin/sh
printf '%s\0' "$@" > "$BV_RECORD.args"
touch "$BV_RECORD"
)";

TEST_F(DesktopServices, OpenBrowserHandsTheUrlOverAsItIs)
{
    {
        const StandInProgram xdgOpen(m_bin.GetPath(), "xdg-open", kRecordingOpen);
        // Quotes, spaces, a semicolon and an ampersand, which a shell would split or act on.
        const std::string sUrl = "https://example.com/find?q=\"brim vault\";page='2' & more";
        m_engine.OpenBrowser(sUrl);
        ASSERT_TRUE(WaitForFile(m_bin.GetPath() + "/record"));
        // Exactly one argument arrives, equal to the URL byte for byte.
        EXPECT_EQ(SplitNul(ReadWholeFile(m_bin.GetPath() + "/record.args")), std::vector<std::string>{sUrl});
    }
    // With PATH set to the home folder, no xdg-open is found and the failure is logged.
    ScopedEnv path("PATH", m_home.GetPath());
    m_engine.OpenBrowser("https://example.com");
    EXPECT_TRUE(Logged("Error: OpenBrowser: could not open \"https://example.com\"")) << m_log.Text();
}

bvhost::DisplayModeInfo Mode(int iWidth, int iHeight)
{
    // Refresh rate 60; only the size matters to these tests.
    return bvhost::DisplayModeInfo{iWidth, iHeight, 60};
}

TEST(DesktopSizes, TheDesktopElseTheCurrentModeAndTheFirstOfTheWidestModes)
{
    struct SizeCase
    {
        bvhost::DisplayModeInfo desktop, current;
        float width, height;
    };
    // The desktop mode is used when both sides are nonzero; a zero on either side falls back to
    // the current mode, and both zero give 0 x 0.
    for (const SizeCase& c : {SizeCase{Mode(1920, 1080), Mode(1024, 768), 1920, 1080},
                              SizeCase{Mode(0, 0), Mode(1024, 768), 1024, 768},
                              SizeCase{Mode(1920, 0), Mode(1024, 768), 1024, 768},
                              SizeCase{Mode(0, 0), Mode(0, 0), 0, 0}})
    {
        const bV_Vec3 size = Brimvault_Impl::DesktopSizeOf(c.desktop, c.current);
        EXPECT_FLOAT_EQ(size.x, c.width);
        EXPECT_FLOAT_EQ(size.y, c.height);
        EXPECT_FLOAT_EQ(size.z, 0.0f);
    }

    struct LargestCase
    {
        std::vector<bvhost::DisplayModeInfo> vModes;
        float width, height;
    };
    // The widest mode wins, and among equally wide ones the first listed, so 1920 x 1080 beats
    // 1920 x 1200; an empty list gives 0 x 0.
    for (const LargestCase& c : {LargestCase{{Mode(1920, 1080), Mode(1920, 1200)}, 1920, 1080},
                                 LargestCase{{Mode(800, 600), Mode(2560, 1440), Mode(1920, 1200)}, 2560, 1440},
                                 LargestCase{{}, 0, 0}})
    {
        const bV_Vec3 size = Brimvault_Impl::LargestModeOf(c.vModes);
        EXPECT_FLOAT_EQ(size.x, c.width);
        EXPECT_FLOAT_EQ(size.y, c.height);
    }

    // The rest needs a real display and is skipped without one.
    BV_SKIP_WITHOUT_DISPLAY();
    DesktopEngine engine;
    const bvhost::DisplayModeInfo desktop = bvhost::DesktopMode();
    ASSERT_GT(desktop.iWidth, 0) << "runs under a display";
    EXPECT_FLOAT_EQ(engine.GetDesktopSize().x, static_cast<float>(desktop.iWidth));
    EXPECT_FLOAT_EQ(engine.GetDesktopSize().y, static_cast<float>(desktop.iHeight));
    // The largest mode is at least as wide as the desktop.
    EXPECT_GE(engine.GetLargestDisplayMode().x, static_cast<float>(desktop.iWidth));
}
} // namespace
