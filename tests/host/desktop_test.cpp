// Needs no display. Programs the desktop module starts are stand-ins put on PATH
// that record how they were started.

#include "host/desktop.h"

#include "support/FileSandbox.h"
#include "support/ProgramProcess.h"
#include "support/StandInProgram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A folder tree of files from (relative path, content) pairs.
void WriteTree(const std::string& sRoot, const std::vector<std::pair<std::string, std::string>>& vFiles)
{
    // Each pair becomes one file under sRoot; folders are named only as parts of each file's path,
    // so a tree written this way holds no empty folders.
    for (const auto& [sPath, sContent] : vFiles)
        WriteWholeFile(sRoot + "/" + sPath, sContent);
}

TEST(DesktopFiles, CopyTreeCopiesFilesAndMergesFoldersReplacingOldFiles)
{
    TempFolder temp;
    const std::string sRoot = temp.GetPath();
    // The destination already holds a.txt, which the copy must replace, and kept.txt, which the
    // source lacks, so a merge and a clear-then-copy give different results.
    WriteTree(sRoot, {{"src/a.txt", "new a"}, {"src/sub/b.txt", "new b"}, {"src/sub/deep/c.txt", "c"},
                      {"dst/a.txt", "old a"}, {"dst/kept.txt", "kept"}, {"one.png", "picture"}});
    std::string sError;
    ASSERT_TRUE(bvhost::CopyTree(sRoot + "/src", sRoot + "/dst", sError)) << sError;
    EXPECT_EQ(ReadWholeFile(sRoot + "/dst/a.txt"), "new a");
    EXPECT_EQ(ReadWholeFile(sRoot + "/dst/sub/b.txt"), "new b");
    EXPECT_EQ(ReadWholeFile(sRoot + "/dst/sub/deep/c.txt"), "c");
    // kept.txt surviving shows that the destination folder is merged into, not emptied first.
    EXPECT_EQ(ReadWholeFile(sRoot + "/dst/kept.txt"), "kept");

    // A single file copies to a file path. Copying it again after one.png changed shows that an
    // existing destination file is overwritten, not skipped.
    ASSERT_TRUE(bvhost::CopyTree(sRoot + "/one.png", sRoot + "/dst/copy.png", sError)) << sError;
    WriteWholeFile(sRoot + "/one.png", "changed");
    ASSERT_TRUE(bvhost::CopyTree(sRoot + "/one.png", sRoot + "/dst/copy.png", sError)) << sError;
    EXPECT_EQ(ReadWholeFile(sRoot + "/dst/copy.png"), "changed");

    sError.clear();
    // A missing source fails, fills sError and leaves nothing behind at the destination.
    EXPECT_FALSE(bvhost::CopyTree(sRoot + "/missing", sRoot + "/dst/missing", sError));
    EXPECT_FALSE(sError.empty());
    EXPECT_FALSE(fs::exists(sRoot + "/dst/missing"));
    // The destination's parent folders do not exist, and the copy fails rather than making them.
    EXPECT_FALSE(bvhost::CopyTree(sRoot + "/one.png", sRoot + "/no/such/folder/x.png", sError));
}

TEST(DesktopFiles, RemoveEntryDeletesOnlyAPlainNameInsideItsFolder)
{
    TempFolder temp;
    const std::string sRoot = temp.GetPath();
    WriteTree(sRoot, {{"outside.txt", "o"}, {"docs/game/saver/x.scr", "x"}, {"docs/game/saver/sub/y", "y"},
                      {"docs/game/keep.txt", "k"}, {"target/precious.txt", "p"}});
    // The link leads to a folder outside docs/game, so removal that followed it would lose
    // precious.txt, which the test can detect.
    fs::create_directory_symlink(sRoot + "/target", sRoot + "/docs/game/link");
    const std::string sFolder = sRoot + "/docs/game";
    std::string sError;

    // Every name here is refused because it is not a single plain entry of sFolder: it is empty, a
    // dot entry, or holds a slash that reaches below, to the root or back up. Each refusal must
    // also fill sError.
    for (const char* pName : {"", ".", "..", "saver/sub", "/", "../game"}) {
        sError.clear();
        EXPECT_FALSE(bvhost::RemoveEntry(sFolder, pName, sError)) << pName;
        EXPECT_FALSE(sError.empty()) << pName;
    }
    // The refused names removed nothing, neither below the folder nor beside it.
    EXPECT_TRUE(fs::exists(sRoot + "/docs/game/saver/sub/y"));
    EXPECT_TRUE(fs::exists(sRoot + "/outside.txt"));

    // saver is a folder with nested contents; removing it by its plain name takes everything below
    // it.
    ASSERT_TRUE(bvhost::RemoveEntry(sFolder, "saver", sError)) << sError;
    EXPECT_FALSE(fs::exists(sFolder + "/saver"));
    EXPECT_TRUE(fs::exists(sFolder + "/keep.txt"));
    ASSERT_TRUE(bvhost::RemoveEntry(sFolder, "link", sError)) << sError;
    EXPECT_FALSE(fs::exists(sFolder + "/link"));
    EXPECT_EQ(ReadWholeFile(sRoot + "/target/precious.txt"), "p") << "a link goes, not what it points to";
    // sError is not cleared here; only the true result is checked.
    EXPECT_TRUE(bvhost::RemoveEntry(sFolder, "never-there", sError)) << "nothing to delete is no error";
}

// What a stand-in xdg-open saw: its arguments, its process and session ids, and
// the files it had open.
struct OpenRecord {
    // The arguments as the script received them, split on the NUL bytes it printed after each one.
    std::vector<std::string> vArgs;
    int iPid = 0;
    int iSession = 0;
    std::set<int> files;
};

// Reads three files the script leaves in sFolder: args, NUL-separated; ids, holding "pid session";
// and fds, one descriptor number per line.
OpenRecord ReadOpenRecord(const std::string& sFolder)
{
    OpenRecord record;
    record.vArgs = SplitNul(ReadWholeFile(sFolder + "/args"));
    // If ids is empty or short, the fields keep the zeros they were initialised with.
    std::istringstream(ReadWholeFile(sFolder + "/ids")) >> record.iPid >> record.iSession;
    std::istringstream files(ReadWholeFile(sFolder + "/fds"));
    for (int iFile = 0; files >> iFile;)
        record.files.insert(iFile);
    return record;
}

// Session id: the sixth field of /proc/<pid>/stat (the command name has no blank).
constexpr const char* kRecordingOpen = R"(#!/bin/sh
printf '%s\0' "$@" > "$BV_RECORD/args"
set -- $(cat /proc/$$/stat)
echo "$1 $6" > "$BV_RECORD/ids"
ls /proc/$$/fd > "$BV_RECORD/fds"
touch "$BV_RECORD/done"
)";

TEST(DesktopOpen, XdgOpenGetsTheTargetAsOneArgumentInASessionOfItsOwnAndIsReaped)
{
    TempFolder temp;
    const StandInProgram xdgOpen(temp.GetPath(), "xdg-open", kRecordingOpen);
    ScopedEnv record("BV_RECORD", temp.GetPath());
    const std::string sOldFolder = fs::current_path().string();
    fs::current_path(temp.GetPath()); // where an injected command would leave its file

    // A file opened without close-on-exec, as a library might: the child must not keep it.
    const int iOpened = open("/dev/null", O_RDONLY);
    const int iStray = fcntl(iOpened, F_DUPFD, 100); // clear of the few a shell uses itself
    close(iOpened);
    ASSERT_GE(iStray, 100);
    // The URL mixes blanks, both kinds of quote, $(...), backticks, ';' and '|'. Any shell between
    // the call and xdg-open would split it or run a touch, leaving an injected file in the current
    // folder.
    const std::string sUrl = "https://example.com/a b?q=\"x\";y='z'&w=$(touch injected)`touch injected2`|true";
    std::string sError;
    int iPid = 0;
    const bool bOpened = bvhost::OpenWithDesktop(sUrl, sError, &iPid);
    // Closed straight after the call, so the descriptor can only show up in the child's list if
    // the child inherited it during the start.
    close(iStray);
    ASSERT_TRUE(bOpened) << sError;
    // The script touches done last, so once it exists the other record files are complete.
    ASSERT_TRUE(WaitForFile(temp.GetPath() + "/done"));

    const OpenRecord seen = ReadOpenRecord(temp.GetPath());
    EXPECT_EQ(seen.vArgs, std::vector<std::string>{sUrl});
    EXPECT_FALSE(fs::exists(temp.GetPath() + "/injected"));
    EXPECT_FALSE(fs::exists(temp.GetPath() + "/injected2"));
    // The recorded pid is the script shell's own $$, so the pid reported back belongs to the very
    // process that ran xdg-open.
    EXPECT_EQ(seen.iPid, iPid);
    // A session id equal to the process's own pid means it leads a new session, which must also
    // differ from the test's session.
    EXPECT_EQ(seen.iSession, iPid) << "it leads a session of its own";
    EXPECT_NE(seen.iSession, getsid(0));
    EXPECT_EQ(seen.files.count(iStray), 0u) << "the game's files stay with the game";
    // Standard input is still open in the child.
    EXPECT_EQ(seen.files.count(0), 1u);

    // A process that has ended but was not reaped still answers kill(pid, 0).
    bool bReaped = false;
    // Polls up to 6000 times, 10 ms apart, about 60 s in all, until kill reports that the process
    // no longer exists.
    for (int i = 0; i < 6000 && !bReaped; ++i) {
        // ESRCH comes only after the ended process has been reaped, and the test never waits for
        // it itself.
        bReaped = kill(iPid, 0) != 0 && errno == ESRCH;
        if (!bReaped)
            usleep(10000);
    }
    EXPECT_TRUE(bReaped) << "the ended xdg-open is reaped";
    fs::current_path(sOldFolder);
}

TEST(DesktopOpen, NothingToOpenAnOptionOrNoXdgOpenIsAFailure)
{
    TempFolder temp;
    // PATH holds only the empty temp folder, so no xdg-open can be found and the error must name
    // it.
    ScopedEnv path("PATH", temp.GetPath());
    std::string sError;
    EXPECT_FALSE(bvhost::OpenWithDesktop("https://example.com", sError));
    EXPECT_NE(sError.find("xdg-open"), std::string::npos) << sError;
    sError.clear();
    EXPECT_FALSE(bvhost::OpenWithDesktop("", sError));
    EXPECT_FALSE(sError.empty());
    // A target that xdg-open would take for one of its options never reaches it.
    sError.clear();
    EXPECT_FALSE(bvhost::OpenWithDesktop("--manual", sError));
    // The message quotes '-', which tells this refusal apart from the missing-program error.
    EXPECT_NE(sError.find("'-'"), std::string::npos) << sError;
}

// One line per run: each argument in brackets. Exits 1 for the key in BV_FAIL_KEY.
constexpr const char* kRecordingSettings = R"(#!/bin/sh
for a in "$@"; do printf '[%s]' "$a"; done >> "$BV_RECORD"
echo >> "$BV_RECORD"
[ "$3" != "$BV_FAIL_KEY" ]
)";

TEST(DesktopWallpaper, EachDesktopsSettingToolGetsThePictureOrNotSupported)
{
    TempFolder temp;
    const StandInProgram gsettings(temp.GetPath(), "gsettings", kRecordingSettings);
    const std::string sRecord = temp.GetPath() + "/record";
    ScopedEnv record("BV_RECORD", sRecord);
    // The path holds a blank, an apostrophe and a percent sign. The URI keys receive them
    // percent-encoded as %20, %27 and %25 inside a quoted string, while MATE's filename key gets
    // the raw path with its apostrophe backslash-escaped.
    const std::string sImage = "/home/pat/My Pictures/it's 100%.png";
    const std::string sUri = "'file:///home/pat/My%20Pictures/it%27s%20100%25.png'";
    const std::string sGnome = "[set][org.gnome.desktop.background][picture-uri][" + sUri + "]\n"
                               "[set][org.gnome.desktop.background][picture-uri-dark][" + sUri + "]\n";
    struct Case {
        const char* pDesktop;
        const char* pFailKey;
        bvhost::WallpaperResult eResult;
        std::string sRuns;
    };
    // "ubuntu:GNOME" shows that a colon-separated list is matched. A failing dark key still counts
    // as Set, but a failing picture-uri stops before the dark key is tried. KDE and an empty
    // desktop never run gsettings.
    const Case vCases[] = {
        {"GNOME", "", bvhost::WallpaperResult::Set, sGnome},
        {"ubuntu:GNOME", "", bvhost::WallpaperResult::Set, sGnome},
        {"GNOME", "picture-uri-dark", bvhost::WallpaperResult::Set, sGnome},
        {"GNOME", "picture-uri", bvhost::WallpaperResult::Failed,
         "[set][org.gnome.desktop.background][picture-uri][" + sUri + "]\n"},
        {"X-Cinnamon", "", bvhost::WallpaperResult::Set,
         "[set][org.cinnamon.desktop.background][picture-uri][" + sUri + "]\n"},
        {"mate", "", bvhost::WallpaperResult::Set,
         "[set][org.mate.background][picture-filename]['/home/pat/My Pictures/it\\'s 100%.png']\n"},
        {"KDE", "", bvhost::WallpaperResult::NotSupported, ""},
        {"", "", bvhost::WallpaperResult::NotSupported, ""},
    };
    for (const Case& c : vCases) {
        SCOPED_TRACE(std::string(c.pDesktop) + " failing " + c.pFailKey);
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.pDesktop);
        ScopedEnv failKey("BV_FAIL_KEY", c.pFailKey);
        // Removing the record makes each case's expected text cover only its own runs.
        fs::remove(sRecord);
        std::string sDetail;
        EXPECT_EQ(bvhost::SetDesktopWallpaper(sImage, sDetail), c.eResult);
        EXPECT_EQ(ReadWholeFile(sRecord), c.sRuns);
        // sDetail is empty exactly when the result is Set, so every other result carries some
        // detail.
        EXPECT_EQ(sDetail.empty(), c.eResult == bvhost::WallpaperResult::Set);
    }
}

// A gsettings that waits until the test lets it go, then records its key; exits 1
// for the key in BV_FAIL_KEY.
constexpr const char* kHeldSettings = R"(#!/bin/sh
i=0
while [ ! -e "$BV_RECORD.go" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done
printf '[%s]' "$3" >> "$BV_RECORD"
[ "$3" != "$BV_FAIL_KEY" ]
)";

// The change answers at once; the tool's result waits until it has ended.
TEST(DesktopWallpaper, AChangeRunsTheToolWhileTheCallerGoesOn)
{
    TempFolder temp;
    const StandInProgram gsettings(temp.GetPath(), "gsettings", kHeldSettings);
    const std::string sRecord = temp.GetPath() + "/record";
    ScopedEnv record("BV_RECORD", sRecord);
    struct Case {
        const char* pDesktop;
        const char* pFailKey;
        bvhost::WallpaperResult eResult;
        const char* pRuns;
    };
    const Case vCases[] = {
        {"GNOME", "", bvhost::WallpaperResult::Set, "[picture-uri][picture-uri-dark]"},
        {"MATE", "picture-filename", bvhost::WallpaperResult::Failed, "[picture-filename]"},
    };
    for (const Case& c : vCases) {
        SCOPED_TRACE(c.pDesktop);
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.pDesktop);
        ScopedEnv failKey("BV_FAIL_KEY", c.pFailKey);
        fs::remove(sRecord);
        fs::remove(sRecord + ".go");
        // Constructing the change starts the tool and returns. The held script loops until the .go
        // file appears, for up to 3000 passes of 10 ms.
        const bvhost::WallpaperChange change("/tmp/picture.png");
        bvhost::WallpaperResult eResult = bvhost::WallpaperResult::Set;
        std::string sDetail;
        // While the tool is still running, HasEnded answers false.
        EXPECT_FALSE(change.HasEnded(eResult, sDetail)) << "the tool waits to be let go";
        // Creating the .go file releases the waiting script.
        WriteWholeFile(sRecord + ".go", "");
        ASSERT_TRUE(WaitUntil([&] { return change.HasEnded(eResult, sDetail); }));
        EXPECT_EQ(eResult, c.eResult);
        EXPECT_EQ(sDetail.empty(), c.eResult == bvhost::WallpaperResult::Set) << sDetail;
        // For GNOME both keys appear in order, so the second run follows the first in the
        // background. For MATE the one failing key ends it with Failed.
        EXPECT_EQ(ReadWholeFile(sRecord), c.pRuns);
    }
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    const bvhost::WallpaperChange unsupported("/tmp/picture.png");
    bvhost::WallpaperResult eResult = bvhost::WallpaperResult::Set;
    std::string sDetail;
    // With no tool started, the change has ended at once, and the detail is the desktop name.
    ASSERT_TRUE(unsupported.HasEnded(eResult, sDetail)) << "no tool to wait for";
    EXPECT_EQ(eResult, bvhost::WallpaperResult::NotSupported);
    EXPECT_EQ(sDetail, "KDE");
}

// Each test gets a fresh home with XDG_CONFIG_HOME pointing into it. The members are initialised
// in declaration order, so m_home exists before the other two use its path.
class DesktopSettings : public ::testing::Test {
protected:
    TempFolder m_home;
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_home.GetPath() + "/config"};
    std::string m_sFile = m_home.GetPath() + "/config/brimvault/settings.ini";
};

TEST_F(DesktopSettings, ANewStoreGetsTheKeyAndItsValueUnderXdgConfigHome)
{
    bvhost::UserSettings settings;
    EXPECT_EQ(settings.GetFile(), m_sFile);
    // The key becomes an INI section header, its backslash written as it stands.
    ASSERT_TRUE(settings.OpenKey("Control Panel\\Desktop"));
    ASSERT_TRUE(settings.SetString("SCRNSAVE.EXE", "/home/pat/Documents/Game/scr/saver.scr"));
    // SetString only stages the value; nothing reaches the disk before Flush or Close.
    EXPECT_FALSE(fs::exists(m_sFile)) << "written by Flush";
    ASSERT_TRUE(settings.Flush());
    EXPECT_EQ(ReadWholeFile(m_sFile),
              "[Control Panel\\Desktop]\nSCRNSAVE.EXE=/home/pat/Documents/Game/scr/saver.scr\n");
    settings.Close();
    // Only the first folder entry is looked at, and it must be settings.ini.
    EXPECT_EQ(fs::directory_iterator(m_home.GetPath() + "/config/brimvault")->path().filename(), "settings.ini")
        << "no temporary file is left";
}

TEST_F(DesktopSettings, ValuesAreReplacedOrAddedToTheirKeyAndEveryOtherLineIsKept)
{
    // The existing file holds a comment, the same name under another section, blank lines and a
    // later section, all of which must survive unchanged.
    WriteWholeFile(m_sFile, "# kept comment\n[Other]\nSCRNSAVE.EXE=other\n\n[Control Panel\\Desktop]\nWallpaper=w\n"
                            "SCRNSAVE.EXE=old\n\n[Last]\nx=1\n");
    bvhost::UserSettings settings;
    ASSERT_TRUE(settings.OpenKey("Control Panel\\Desktop"));
    ASSERT_TRUE(settings.SetString("SCRNSAVE.EXE", "C:\\new\nline"));
    // A new name is added after the section's last entry, ahead of the blank line before [Last].
    ASSERT_TRUE(settings.SetString("ScreenSaveActive", "1"));
    settings.Close(); // writes what is pending
    EXPECT_EQ(ReadWholeFile(m_sFile),
              "# kept comment\n[Other]\nSCRNSAVE.EXE=other\n\n[Control Panel\\Desktop]\n"
              "Wallpaper=w\nSCRNSAVE.EXE=C:\\\\new\\nline\nScreenSaveActive=1\n\n[Last]\nx=1\n");
}

TEST_F(DesktopSettings, KeysAndNamesThatCannotBeWrittenBackAreRefused)
{
    bvhost::UserSettings settings;
    // Setting a value before any key is opened fails.
    EXPECT_FALSE(settings.SetString("SCRNSAVE.EXE", "no key open"));
    // A ']' or a line break would end or split the section header, so these keys are refused.
    for (const char* pKey : {"", "a]b", "a\nb"})
        EXPECT_FALSE(settings.OpenKey(pKey)) << pKey;
    ASSERT_TRUE(settings.OpenKey("Desktop"));
    // '=', a leading '[', ';' or '#', or a line break would read back as another value, a header
    // or a comment.
    for (const char* pName : {"", "a=b", "[a", ";a", "#a", "a\nb", "a\rb"})
        EXPECT_FALSE(settings.SetString(pName, "v")) << pName;
    settings.Close();
    // Refused calls leave nothing pending, so Close creates no file.
    EXPECT_FALSE(fs::exists(m_sFile)) << "nothing was set, nothing is written";
}

TEST_F(DesktopSettings, AStoreThatCannotBeWrittenReportsIt)
{
    // A plain file sits where the settings folder must go, so the settings file cannot be created.
    WriteWholeFile(m_home.GetPath() + "/config/brimvault", "a file where the folder should be");
    bvhost::UserSettings settings;
    ASSERT_TRUE(settings.OpenKey("Desktop"));
    ASSERT_TRUE(settings.SetString("a", "b"));
    EXPECT_FALSE(settings.Flush());
    settings.Close();
    // The failed write leaves the blocking file's content as it was.
    EXPECT_EQ(ReadWholeFile(m_home.GetPath() + "/config/brimvault"), "a file where the folder should be");
}

} // namespace
