// The game's desktop functions from Lua, over the platform engine's desktop
// services, against a private HOME and stand-ins for the desktop's tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/Brimvault_Impl.h"
#include "script/bG_ScriptFunctions.h"
#include "support/FileSandbox.h"
#include "support/LogCapture.h"
#include "support/ScriptedScene.h"
#include "support/StandInProgram.h"

namespace
{
namespace fs = std::filesystem;

class DesktopEngine : public Brimvault_Impl
{
public:
    DesktopEngine()
    {
        m_sPublisherName = FileSandbox::kPublisher;
        m_sGameName = FileSandbox::kGame;
    }
};

// Each run: its arguments, NUL-terminated, then a mark that it ran. The arguments file
// is replaced whole, so a reader never sees one run's half-written file (the wallpaper
// tool runs once per key while the test reads).
constexpr const char* kRecordingTool = R"(#!/bin/sh
printf '%s\0' "$@" > "$BV_RECORD.args.$$"
mv "$BV_RECORD.args.$$" "$BV_RECORD.args"
touch "$BV_RECORD"
)";

class DesktopScriptFunctionsTest : public ::testing::Test
{
protected:
    DesktopScriptFunctionsTest()
    {
        RegisterGameScriptFunctions();
        const FileSandbox& box = m_log.GetSandbox();
        box.WriteWorkFile("assets/wallpapers/Hafen bei Nacht – groß.jpg", "harbour");
        box.WriteWorkFile("assets/scr/saver.scr", "saver v1");
        box.WriteWorkFile("assets/scr/data/scene.xml", "scene");
    }

    std::string GameDocs() const { return m_home.GetPath() + "/Documents/" + FileSandbox::kGame; }
    std::string Record() const { return m_bin.GetPath() + "/record"; }

    LogCapture m_log;
    TempFolder m_home;
    TempFolder m_bin;
    ScopedEnv m_homeEnv{"HOME", m_home.GetPath()};
    ScopedEnv m_configEnv{"XDG_CONFIG_HOME", m_home.GetPath() + "/config"};
    ScopedEnv m_recordEnv{"BV_RECORD", m_bin.GetPath() + "/record"};
    DesktopEngine m_engine;
    ScriptedScene m_scripts;
};

TEST_F(DesktopScriptFunctionsTest, FilesGoToTheDocumentsFolderUnderTheirUtf8Names)
{
    const StandInProgram gsettings(m_bin.GetPath(), "gsettings", kRecordingTool);
    const ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    m_scripts.Run("CopyFileToMyDocs('assets/scr/data/scene.xml')");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/scene.xml"), "scene");

    m_scripts.Run("SetWallpaper('assets/wallpapers/Hafen bei Nacht – groß.jpg')");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/Hafen bei Nacht – groß.jpg"), "harbour");
    ASSERT_TRUE(WaitForFile(Record()));
    const std::vector<std::string> vArgs = SplitNul(ReadWholeFile(Record() + ".args"));
    ASSERT_EQ(vArgs.size(), 4u);
    EXPECT_EQ(vArgs[3], "'file://" + m_home.GetPath() + "/Documents/Test%20Game/" +
                            "Hafen%20bei%20Nacht%20%E2%80%93%20gro%C3%9F.jpg'");
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Text();
}

// Installed again, the screensaver's folder replaces the earlier copy; a path without
// a folder part is refused and deletes nothing.
TEST_F(DesktopScriptFunctionsTest, TheScreensaverIsInstalledAfreshAndNothingElseIsDeleted)
{
    WriteWholeFile(GameDocs() + "/scr/stale.txt", "from an older version");
    WriteWholeFile(GameDocs() + "/saver.scr", "kept");
    m_scripts.Run("SetScreensaver('assets/scr/saver.scr')");
    EXPECT_FALSE(fs::exists(GameDocs() + "/scr/stale.txt"));
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/saver.scr"), "saver v1");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/data/scene.xml"), "scene");
    EXPECT_NE(ReadWholeFile(m_home.GetPath() + "/config/brimvault/settings.ini").find("/scr/saver.scr"),
              std::string::npos);

    m_log.Clear();
    m_scripts.Run("SetScreensaver('saver.scr'); SetScreensaver('')");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/saver.scr"), "kept");
    EXPECT_EQ(ReadWholeFile(GameDocs() + "/scr/saver.scr"), "saver v1");
    EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{
                                 "Error: SetScreensaver: \"saver.scr\" is not a folder and a file name",
                                 "Error: SetScreensaver: \"\" is not a folder and a file name",
                             }));
}

// The link reaches the desktop's opener as one argument, through no shell.
TEST_F(DesktopScriptFunctionsTest, OpenBrowserHandsTheLinkToTheDesktopAsItIs)
{
    const StandInProgram xdgOpen(m_bin.GetPath(), "xdg-open", kRecordingTool);
    const std::string sUrl = "https://example.org/führer?q=\"a b\";rm -rf ~ & $(echo x)";
    m_scripts.Hub().SetGlobal(bV_DataString(sUrl), "url");
    m_scripts.Run("OpenBrowser(url)");
    ASSERT_TRUE(WaitForFile(Record()));
    EXPECT_EQ(SplitNul(ReadWholeFile(Record() + ".args")), std::vector<std::string>{sUrl});
}
} // namespace
