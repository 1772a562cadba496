// A player's file that is there but that the player cannot read (another user's,
// mode 0600: what a start with sudo leaves) is no missing file: the game leaves it as
// it is for the run, logs it with its cause and tells the player.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "profiles/bG_ProfileManager.h"
#include "profiles/bG_UnreadFiles.h"
#include "settings/bG_Settings.h"
#include "support/GameServices.h"
#include "support/MessageBoxCapture.h"
#include "support/SaveText.h"

namespace
{
namespace fs = std::filesystem;

constexpr uid_t kPlayer = 65534; // "nobody": a user who is not the files' owner
const char* const kList = R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5uYQ=="},)"
                          R"({"id":"p_000001","name":"QmVu"}]})";

class UnreadablePlayerFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root, to make files that another user cannot read and to run as that user";
        m_sFolder = m_services.SaveFolder();
        {
            bG_Settings settings;
            settings.Load(); // the file as the game writes it
        }
        m_services.WriteSave("profile_list.json", kList);
        m_services.WriteSave("p_000000.json", Checksummed(R"({"profile":{"game_data":{"coins":250}}})"));
        m_services.WriteSave("p_000001.json", Checksummed(R"({"profile":{"game_data":{"coins":7}}})"));
        // The player's folder is the player's; the folders above it only let them through.
        fs::path above = fs::path(m_sFolder).parent_path();
        for (; above.filename() != "data"; above = above.parent_path())
            ASSERT_EQ(chown(above.c_str(), kPlayer, kPlayer), 0);
        fs::permissions(above.parent_path(), fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(chown(m_sFolder.c_str(), kPlayer, kPlayer), 0);
        fs::remove(m_sFolder + "/logfile.txt");
    }

    // The player's files: those named the root's (0600), the others the player's.
    void Own(const std::vector<std::string>& vRootsFiles)
    {
        for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
        {
            const std::string sPath = m_sFolder + "/" + sName;
            const bool bRoots = std::find(vRootsFiles.begin(), vRootsFiles.end(), sName) != vRootsFiles.end();
            ASSERT_EQ(chown(sPath.c_str(), bRoots ? 0 : kPlayer, bRoots ? 0 : kPlayer), 0);
            ASSERT_EQ(chmod(sPath.c_str(), 0600), 0);
        }
    }

    // The start of a game and a while of play, as the player, in a child process: the
    // settings are read before the run begins, the list after; the current player's
    // game is loaded (a new player is made when there is none, as the sample's Play
    // does) and saved, and so are the settings. The child reports the box it showed.
    std::string PlayAsThePlayer()
    {
        int aPipe[2];
        if (pipe(aPipe) != 0)
            return "no pipe";
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(aPipe[0]);
            if (setgid(kPlayer) != 0 || setuid(kPlayer) != 0)
                _exit(2);
            MessageBoxCapture boxes;
            bG_Settings settings;
            settings.Load();
            GetFileManager()->BeginRun();
            bG_ProfileManager profiles;
            TellOfUnreadFiles();
            if (profiles.GetCurrentIndex() < 0)
            {
                profiles.Add("Player 1");
                profiles.Select("Player 1");
            }
            if (!profiles.LoadProfile())
                m_services.Scene().Run("bg_global = {coins = 1}");
            TellOfUnreadFiles();
            profiles.SaveProfile();
            profiles.SaveListIfChanged();
            settings.Save();
            std::string sReport;
            for (const std::string& sBox : boxes.GetBoxes())
                sReport += sBox + "\n";
            const bool bWritten = write(aPipe[1], sReport.data(), sReport.size()) ==
                                  static_cast<ssize_t>(sReport.size());
            _exit(bWritten ? 0 : 3);
        }
        close(aPipe[1]);
        std::string sReport;
        char aBlock[4096];
        for (ssize_t iRead; (iRead = read(aPipe[0], aBlock, sizeof(aBlock))) > 0;)
            sReport.append(aBlock, static_cast<size_t>(iRead));
        close(aPipe[0]);
        int iStatus = 0;
        waitpid(pid, &iStatus, 0);
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0) << "the child ended with " << iStatus;
        return sReport;
    }

    bool LogHas(const std::string& sText) const { return m_services.LogHas(sText); }

    GameServices m_services{"{}"};
    std::string m_sFolder;
};

TEST_F(UnreadablePlayerFilesTest, AFileThePlayerCannotReadIsLeftAsItIsLoggedAndTold)
{
    struct Case
    {
        const char* sFile;
        const char* sLogged;
    };
    const Case aCases[] = {
        {"profile_list.json", "Error: the profile list save/profile_list.json cannot be read (Permission denied); "
                              "it is left as it is"},
        {"p_000000.json", "Error: the save file save/p_000000.json of the profile \"Anna\" cannot be read "
                          "(Permission denied); it is left as it is"},
        {"settings.json", "Error: bG_Settings::Load: save/settings.json cannot be read (Permission denied); it is "
                          "left as it is"},
    };
    std::vector<std::string> vBefore;
    for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
        vBefore.push_back(m_services.ReadSave(sName));
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sFile);
        Own({c.sFile});
        const std::string sBoxes = PlayAsThePlayer();
        size_t i = 0;
        for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
            EXPECT_EQ(m_services.ReadSave(sName), vBefore[i++]) << sName << " is byte for byte as it was";
        struct stat st;
        ASSERT_EQ(stat((m_sFolder + "/" + c.sFile).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << "the very file stays, not one written in its place";
        EXPECT_TRUE(LogHas(c.sLogged));
        EXPECT_FALSE(LogHas("file not found")) << "a file that is there is not said to be missing";
        EXPECT_EQ(sBoxes.rfind("Saved files cannot be read|", 0), 0u) << sBoxes;
        EXPECT_NE(sBoxes.find(m_sFolder + "/" + c.sFile + ": Permission denied\n"), std::string::npos) << sBoxes;
        EXPECT_EQ(sBoxes.find("Saved files cannot be read|", 1), std::string::npos) << "one box: " << sBoxes;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_sFolder))
            EXPECT_EQ(entry.path().filename().string().find(".bad"), std::string::npos) << entry.path();
        fs::remove(m_sFolder + "/logfile.txt");
        fs::remove(m_sFolder + "/p_000002.json"); // the new player of the unread list's round
    }
}
// After a start with sudo the list, the current player's save and the settings are
// root's. The list names nobody then, but the box names every save of the folder that
// cannot be read beside it, so that the player learns of all the files to take back.
TEST_F(UnreadablePlayerFilesTest, AfterTheSudoRoadTheBoxNamesTheListTheSettingsAndTheSave)
{
    std::vector<std::string> vBefore;
    for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
        vBefore.push_back(m_services.ReadSave(sName));
    Own({"profile_list.json", "p_000000.json", "settings.json"});
    const std::string sBoxes = PlayAsThePlayer();
    size_t i = 0;
    for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
        EXPECT_EQ(m_services.ReadSave(sName), vBefore[i++]) << sName << " is byte for byte as it was";
    EXPECT_EQ(sBoxes.find("Saved files cannot be read|", 1), std::string::npos) << "one box: " << sBoxes;
    for (const char* sName : {"profile_list.json", "p_000000.json", "settings.json"})
        EXPECT_NE(sBoxes.find(m_sFolder + "/" + sName + ": Permission denied\n"), std::string::npos)
            << sName << ": " << sBoxes;
    EXPECT_EQ(sBoxes.find("p_000001.json"), std::string::npos) << "Ben's save can be read: " << sBoxes;
    EXPECT_TRUE(LogHas("Error: the save file save/p_000000.json cannot be read (Permission denied); it is left as "
                       "it is"));
}

// A save folder that its owner cannot search (mode 0600 or 0000, or its parent's 0600)
// holds the settings, the list and the saves out of the game's reach: the box names
// each that the game looked for, and all stay as they were.
TEST_F(UnreadablePlayerFilesTest, ASaveFolderThatCannotBeSearchedIsToldFileByFile)
{
    Own({});
    std::vector<std::string> vBefore;
    for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
        vBefore.push_back(m_services.ReadSave(sName));
    const fs::path parent = fs::path(m_sFolder).parent_path();
    struct Case
    {
        const char* sWhat;
        fs::path folder;
        fs::perms mode;
    };
    const Case aCases[] = {
        {"the folder 0600", m_sFolder, fs::perms::owner_read | fs::perms::owner_write},
        {"the folder 0000", m_sFolder, fs::perms::none},
        {"its parent 0600", parent, fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        fs::permissions(c.folder, c.mode);
        const std::string sBoxes = PlayAsThePlayer();
        fs::permissions(c.folder, fs::perms::owner_all);
        size_t i = 0;
        for (const char* sName : {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"})
            EXPECT_EQ(m_services.ReadSave(sName), vBefore[i++]) << sName << " is byte for byte as it was";
        EXPECT_EQ(sBoxes.find("Saved files cannot be read|", 1), std::string::npos) << "one box: " << sBoxes;
        for (const char* sName : {"profile_list.json", "settings.json"})
            EXPECT_NE(sBoxes.find(m_sFolder + "/" + sName + ": Permission denied\n"), std::string::npos)
                << sName << ": " << sBoxes;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_sFolder))
            EXPECT_EQ(entry.path().filename().string().find(".bad"), std::string::npos) << entry.path();
    }
}
} // namespace
