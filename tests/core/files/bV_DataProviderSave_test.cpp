/*
 * Tests bV_DataProviderSave, which maps logical paths beginning with "save" into the per-user save
 * folder named from the engine's names. It refuses any path that would end outside that folder,
 * whether through "..", a doubled separator or a symbolic link. The fixture declares m_sandbox
 * before m_provider, so the sandbox and its engine exist when the provider is built. Tests cover
 * resolving, writing and appending, folder and file operations, free space, links that cannot be
 * followed, and the log lines written for refusals.
 */
#include "core/files/bV_DataProviderSave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/bV_FileManager.h"
#include "support/FileSandbox.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

namespace
{
class SaveProviderTest : public ::testing::Test
{
protected:
    // Refusals are logged to logfile.txt in the save folder, which tests read back whole.
    std::string LogText() const { return ReadWholeFile(m_sandbox.GetSaveFolder() + "/logfile.txt"); }
    FileSandbox m_sandbox;
    bV_DataProviderSave m_provider;
};

TEST_F(SaveProviderTest, ResolvesIntoThePerUserFolder)
{
    const std::string sFolder = m_sandbox.GetSaveFolder();
    struct Case
    {
        std::string sPath;
        std::string sResolved;
    };
    // The prefix must be exactly "save", followed by a separator or by nothing. "save" and "save/"
    // both give the folder with a trailing slash, backslashes become slashes, and "..name" is an
    // ordinary name because only whole ".." steps count.
    const Case aCases[] = {
        { "save/x.json", sFolder + "/x.json" },
        { "save/profiles/p1.json", sFolder + "/profiles/p1.json" },
        { "save\\profiles\\p1.json", sFolder + "/profiles/p1.json" },
        { "save", sFolder + "/" },
        { "save/", sFolder + "/" },
        { "save/..name/x", sFolder + "/..name/x" },
        // Not save paths at all.
        { "savegame.json", "" },
        { "Save/x.json", "" },
        { "assets/x.json", "" },
        { "", "" },
    };
    for (const Case& c : aCases)
        EXPECT_EQ(m_provider.ResolvePath(c.sPath), c.sResolved) << c.sPath;
    // The folder exists after resolving, and resolving valid paths logs nothing.
    EXPECT_TRUE(fs::is_directory(sFolder));
    EXPECT_EQ(LogText(), "");
}

TEST_F(SaveProviderTest, RefusesPathsThatLeaveTheFolder)
{
    // All of these are refused, including "save/..", "save/a/.." and the doubled separator, even
    // though "save" itself resolves.
    const char* aRefused[] = { "save/../x.json", "save/a/../../x.json", "save/..", "save//etc/passwd",
                               "save\\..\\x.json", "save/a/.." };
    for (const char* pPath : aRefused)
    {
        EXPECT_EQ(m_provider.ResolvePath(pPath), "") << pPath;
        std::vector<uint8_t> vData = ToBytes("x");
        // WriteAll applies the same check and fails instead of writing anywhere.
        EXPECT_FALSE(m_provider.WriteAll(pPath, vData, false)) << pPath;
    }
    const std::string sLog = LogText();
    // Only two of the logged lines are checked; each names the path as it was requested.
    EXPECT_NE(sLog.find("Error: save path save/../x.json leaves the save folder."), std::string::npos) << sLog;
    EXPECT_NE(sLog.find("Error: save path save//etc/passwd leaves the save folder."), std::string::npos) << sLog;
    // The first refused path would have named x.json beside the save folder; no such file appears.
    EXPECT_FALSE(fs::exists(fs::path(m_sandbox.GetSaveFolder()).parent_path() / "x.json"));
}

// A symbolic link inside the folder may lead out of it: what it would reach outside
// is refused, whether the link is a folder on the way, the file itself (written
// through, or not there yet) or named in another case; a link that stays inside is
// followed.
TEST_F(SaveProviderTest, RefusesPathsThatALinkLeadsOutOfTheFolder)
{
    const fs::path folder = m_sandbox.GetSaveFolder();
    const fs::path outside = folder.parent_path() / "outside";
    fs::create_directories(folder / "inner");
    fs::create_directories(outside);
    WriteWholeFile((outside / "kept.txt").string(), "kept");
    // "link" is a folder link that leads outside, and "alias.json" is a link to an existing file
    // outside. "dangling.json" points to a file outside that does not exist yet, and "near" is a
    // folder link to "inner" inside the folder.
    fs::create_directory_symlink(outside, folder / "link");
    fs::create_symlink(outside / "kept.txt", folder / "alias.json");
    fs::create_symlink(outside / "new.txt", folder / "dangling.json");
    fs::create_directory_symlink(folder / "inner", folder / "near");
    for (const char* pPath : {"save/link/x.jpg", "save/link", "save/LINK/x.jpg", "save/alias.json",
                              "save/dangling.json", "save/link/deeper/x.json"})
    {
        SCOPED_TRACE(pPath);
        // Each path is refused by both ResolvePath and WriteAll, and each logs that it leaves the
        // save folder.
        EXPECT_EQ(m_provider.ResolvePath(pPath), "");
        std::vector<uint8_t> vData = ToBytes("x");
        EXPECT_FALSE(m_provider.WriteAll(pPath, vData, false));
        EXPECT_NE(LogText().find(std::string("Error: save path ") + pPath + " leaves the save folder."),
                  std::string::npos);
    }
    // Nothing was written through any link: kept.txt keeps its text, and the outside folder holds
    // only that one file, so no new.txt appeared through the dangling link.
    EXPECT_EQ(ReadWholeFile((outside / "kept.txt").string()), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

    // A link inside the folder resolves to the path through the link, not to its target, and the
    // write lands in "inner".
    EXPECT_EQ(m_provider.ResolvePath("save/near/x.json"), folder.string() + "/near/x.json");
    std::vector<uint8_t> vData = ToBytes("inside");
    EXPECT_TRUE(m_provider.WriteAll("save/near/x.json", vData, false));
    EXPECT_EQ(ReadWholeFile((folder / "inner/x.json").string()), "inside");
}

TEST_F(SaveProviderTest, FolderNamesFollowTheEngine)
{
    m_sandbox.GetEngine().SetGameName("Renamed Game");
    const std::string sResolved = m_provider.ResolvePath("save/x.json");
    // The save folder is named after the game and sits beside the one the sandbox made, so a
    // rename changes the resolved folder on the very next call.
    const std::string sFolder = fs::path(m_sandbox.GetSaveFolder()).parent_path().string() + "/Renamed Game";
    EXPECT_EQ(sResolved, sFolder + "/x.json");
    // The new folder is created even though the first one was made already.
    EXPECT_TRUE(fs::is_directory(sFolder));
    // With an empty game name there is no folder name, so nothing resolves.
    m_sandbox.GetEngine().SetGameName("");
    EXPECT_EQ(m_provider.ResolvePath("save/x.json"), "");
}

TEST_F(SaveProviderTest, WriteReplacesOrAppends)
{
    std::vector<uint8_t> vFirst = ToBytes("first");
    ASSERT_TRUE(m_provider.WriteAll("save/file.txt", vFirst, false));
    std::vector<uint8_t> vSecond = ToBytes("second");
    ASSERT_TRUE(m_provider.WriteAll("save/file.txt", vSecond, false));
    // The second write replaced "first" with "second", and this append adds "first" after it,
    // giving "secondfirst".
    ASSERT_TRUE(m_provider.WriteAll("save/file.txt", vFirst, true));
    EXPECT_EQ(ReadWholeFile(m_sandbox.GetSaveFolder() + "/file.txt"), "secondfirst");
    // Deeper folders are not created.
    EXPECT_FALSE(m_provider.WriteAll("save/deeper/file.txt", vFirst, false));
    // "save" resolves to the folder itself, which cannot be written as a file.
    EXPECT_FALSE(m_provider.WriteAll("save", vFirst, false));
}

TEST_F(SaveProviderTest, FolderAndFileOperationsReportTheirResult)
{
    // CreateFolder succeeds once and then fails because the folder already exists; it also fails
    // for a path outside the save area. The second argument is 0 in every call here.
    EXPECT_TRUE(m_provider.CreateFolder("save/profiles", 0));
    EXPECT_FALSE(m_provider.CreateFolder("save/profiles", 0));
    EXPECT_FALSE(m_provider.CreateFolder("assets/profiles", 0));
    m_sandbox.WriteSaveFile("profiles/p1.json", "{}");
    EXPECT_TRUE(m_provider.Exists("save/profiles/p1.json"));

    // DeleteFile reports true only when a file was removed, so the second call on the same path
    // fails.
    EXPECT_TRUE(m_provider.DeleteFile("save/profiles/p1.json"));
    EXPECT_FALSE(m_provider.DeleteFile("save/profiles/p1.json"));
    m_sandbox.WriteSaveFile("profiles/p2.json", "{}");
    // DeleteFolder removes a folder even with a file still in it.
    EXPECT_TRUE(m_provider.DeleteFolder("save/profiles"));
    EXPECT_FALSE(fs::exists(m_sandbox.GetSaveFolder() + "/profiles"));
    EXPECT_FALSE(m_provider.DeleteFolder("save/profiles"));
    // A path that climbs above the save area is refused, and the save folder itself is kept.
    EXPECT_FALSE(m_provider.DeleteFolder("save/../.."));
    EXPECT_TRUE(fs::is_directory(m_sandbox.GetSaveFolder()));
}

TEST_F(SaveProviderTest, FreeSpace)
{
    // HasFreeSpace answers false for a path outside the save area.
    EXPECT_TRUE(m_provider.HasFreeSpace("save/x.json", 1));
    EXPECT_FALSE(m_provider.HasFreeSpace("assets/x.json", 1));
}

TEST(SaveProviderWithoutEngine, ResolvesNothing)
{
    TempFolder temp;
    // No FileSandbox, and so no test engine, is set up here; the data home points at an empty
    // temporary folder for the test only. The provider then has no names to form a folder from,
    // and neither resolves nor writes.
    ScopedEnv dataHome("XDG_DATA_HOME", temp.GetPath());
    bV_DataProviderSave provider;
    EXPECT_EQ(provider.ResolvePath("save/x.json"), "");
    std::vector<uint8_t> vData = ToBytes("x");
    EXPECT_FALSE(provider.WriteAll("save/x.json", vData, false));
}

// A link that cannot be followed leads nowhere, out of the folder neither: it is
// refused with the system's cause, and a read of it says that cause. A link to nothing
// is followed to where it points: inside the folder it stays a file to be made there.
TEST_F(SaveProviderTest, ALinkThatCannotBeFollowedIsRefusedWithItsCause)
{
    const fs::path folder = m_sandbox.GetSaveFolder();
    fs::create_directories(folder);
    fs::create_symlink("loop.json", folder / "loop.json");
    fs::create_symlink("zero.json", folder / "near.json");
    // "loop.json" links to itself, so following it fails with too many link levels. "near.json"
    // points at the missing "zero.json" beside it, and "device.json" points outside at /dev/zero.
    fs::create_symlink("/dev/zero", folder / "device.json");
    struct Case
    {
        const char* sPath;
        std::string sResolved;
        std::string sFault;
        const char* sLogged;
    };
    // ReadWhole fails in every case. The fault is the system's message for the loop, a text about
    // leaving the folder for the device link, and empty for the link to nothing, whose target is
    // simply not there.
    const Case aCases[] = {
        {"save/loop.json", "", "Too many levels of symbolic links",
         "Error: save path save/loop.json cannot be followed (Too many levels of symbolic links); it is refused."},
        {"save/device.json", "", "it is a link that leads out of the save folder",
         "Error: save path save/device.json leaves the save folder."},
        {"save/near.json", (folder / "near.json").string(), "", nullptr},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sPath);
        EXPECT_EQ(m_provider.ResolvePath(c.sPath), c.sResolved);
        std::vector<uint8_t> vBytes;
        std::string sFault = "unchanged";
        EXPECT_FALSE(m_provider.ReadWhole(c.sPath, vBytes, sFault));
        EXPECT_EQ(sFault, c.sFault);
        if (c.sLogged)
            EXPECT_NE(LogText().find(c.sLogged), std::string::npos) << LogText();
    }
    // The loop is logged with its own cause and never as a path that leaves the folder.
    EXPECT_EQ(LogText().find("save/loop.json leaves"), std::string::npos) << LogText();
}
}
