// The game writes over a file of the player's (the profile list, a save, the settings)
// only when it read every byte of it and took in all it read. A read that fails for
// want of memory or comes short leaves the file as it is; bytes the reader did not
// take in (what follows a zero byte) are kept beside it before it is written again.
// Either way the cause is logged and the player is told in the box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/bV_FileManager.h"
#include "host/files.h"
#include "profiles/bG_ProfileManager.h"
#include "profiles/bG_UnreadFiles.h"
#include "settings/bG_Settings.h"
#include "support/GameServices.h"
#include "support/MessageBoxCapture.h"
#include "support/SaveText.h"

namespace
{
namespace fs = std::filesystem;

const std::string kList = R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5uYQ=="},)"
                          R"({"id":"p_000001","name":"QmVu"}]})";
const std::string kAnnasGame = R"({"profile":{"game_data":{"coins":250}}})";
const std::string kBensGame = R"({"profile":{"game_data":{"coins":7}}})";
const char* const kFiles[] = {"profile_list.json", "p_000000.json", "p_000001.json", "settings.json"};

// What a read meets: the system's trouble, or bytes after a zero byte.
enum class Trouble
{
    NoMemory,
    EndsEarly,
    AfterAZeroByte,
};

// Clears the host's read trouble however the test ends.
class ScopedReadTrouble
{
public:
    ScopedReadTrouble(const std::string& sPathEnd, bvhost::ReadTrouble eTrouble) : m_sPathEnd(sPathEnd)
    {
        bvhost::SetReadTrouble(sPathEnd, eTrouble);
    }
    ~ScopedReadTrouble() { bvhost::SetReadTrouble(m_sPathEnd, bvhost::ReadTrouble::None); }
    ScopedReadTrouble(const ScopedReadTrouble&) = delete;
    ScopedReadTrouble& operator=(const ScopedReadTrouble&) = delete;

private:
    std::string m_sPathEnd;
};

class PlayerFilesReadInPartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sFolder = m_services.SaveFolder();
        {
            bG_Settings settings;
            settings.Load(); // the file as the game writes it
        }
    }

    // The player's files as a start finds them, the one named holding sTail after a
    // zero byte when it is given.
    void WriteTheFiles(const std::string& sTroubled, const std::string& sTail)
    {
        for (const std::string& sName : FilesThere())
            if (sName != "settings.json")
                fs::remove(m_sFolder + "/" + sName);
        if (m_sSettings.empty())
            m_sSettings = m_services.ReadSave("settings.json");
        const auto withTail = [&](const std::string& sName, const std::string& sText) {
            return sName == sTroubled && !sTail.empty() ? sText + std::string(1, '\0') + sTail : sText;
        };
        m_services.WriteSave("profile_list.json", withTail("profile_list.json", kList));
        m_services.WriteSave("p_000000.json", Checksummed(withTail("p_000000.json", kAnnasGame)));
        m_services.WriteSave("p_000001.json", Checksummed(kBensGame));
        m_services.WriteSave("settings.json", withTail("settings.json", m_sSettings));
        fs::remove(m_sFolder + "/logfile.txt");
    }

    std::vector<std::string> FilesThere() const
    {
        std::vector<std::string> vNames;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_sFolder))
            vNames.push_back(entry.path().filename().string());
        return vNames;
    }

    // A start and a while of play: the settings are read before the run begins (in the
    // first), the list after; Anna's game is loaded (a new one when it cannot be), she plays, and
    // her game, the list and the settings are saved. The boxes shown, as
    // "title|text".
    std::vector<std::string> Play()
    {
        MessageBoxCapture boxes;
        bG_Settings settings;
        settings.Load();
        // The run begins once in the test program: a second beginning would delete the
        // log of this one.
        if (!GetFileManager()->HasRunBegun())
            GetFileManager()->BeginRun();
        bG_ProfileManager profiles;
        TellOfUnreadFiles();
        if (!profiles.LoadProfile())
            m_services.Scene().Run("bg_global = {coins = 1}");
        TellOfUnreadFiles();
        m_services.Scene().Run("bg_global.coins = (bg_global.coins or 0) + 1");
        profiles.SaveProfile();
        profiles.SaveListIfChanged();
        settings.Save();
        return boxes.GetBoxes();
    }

    // Whether one line of the log holds every text given.
    bool LogHasLineWith(const std::vector<std::string>& vTexts) const
    {
        for (const std::string& sLine : m_services.LogLines())
        {
            bool bAll = true;
            for (const std::string& sText : vTexts)
                bAll = bAll && sLine.find(sText) != std::string::npos;
            if (bAll)
                return true;
        }
        return false;
    }

    GameServices m_services{"{}"};
    std::string m_sFolder;
    std::string m_sSettings;
};

TEST_F(PlayerFilesReadInPartTest, AFileNotReadWholeIsLeftOrKeptLoggedWithItsCauseAndTold)
{
    const std::string sTail = R"({"current":0,"profiles":[{"id":"p_000002","name":"Q2xlbw=="}]})";
    struct Case
    {
        const char* sFile;
        Trouble eTrouble;
    };
    std::vector<Case> vCases;
    for (const char* sFile : {"profile_list.json", "p_000000.json", "settings.json"})
        for (const Trouble eTrouble : {Trouble::NoMemory, Trouble::EndsEarly, Trouble::AfterAZeroByte})
            vCases.push_back({sFile, eTrouble});
    for (const Case& c : vCases)
    {
        const bool bTail = c.eTrouble == Trouble::AfterAZeroByte;
        SCOPED_TRACE(std::string(c.sFile) + (bTail ? ", data after a zero byte"
                                             : c.eTrouble == Trouble::NoMemory ? ", no memory"
                                                                               : ", a short read"));
        WriteTheFiles(c.sFile, bTail ? sTail : std::string());
        const std::string sPath = m_sFolder + "/" + c.sFile;
        const std::string sBefore = m_services.ReadSave(c.sFile);
        std::string sCause;
        std::vector<std::string> vBoxes;
        if (bTail)
        {
            const size_t uEnd = sBefore.find('\0');
            sCause = std::to_string(sBefore.size() - uEnd) + " bytes after its end (from byte " +
                     std::to_string(uEnd) + " on) are not read";
            vBoxes = Play();
            EXPECT_EQ(m_services.ReadSave(std::string(c.sFile) + ".bad"), sBefore)
                << "kept whole before it was written again";
        }
        else
        {
            sCause = c.eTrouble == Trouble::NoMemory ? "Cannot allocate memory"
                                                     : "it ends after " + std::to_string(sBefore.size() / 2) +
                                                           " of its " + std::to_string(sBefore.size()) + " bytes";
            const ScopedReadTrouble trouble(sPath, c.eTrouble == Trouble::NoMemory ? bvhost::ReadTrouble::NoMemory
                                                                                  : bvhost::ReadTrouble::EndsEarly);
            vBoxes = Play();
            EXPECT_EQ(m_services.ReadSave(c.sFile), sBefore) << "byte for byte as it was";
            EXPECT_FALSE(m_services.SaveExists(std::string(c.sFile) + ".bad"));
        }
        EXPECT_TRUE(LogHasLineWith({"Error", std::string("save/") + c.sFile, "(" + sCause + ")"})) << sCause;
        EXPECT_FALSE(m_services.LogHas("file not found")) << "a file that is there is not said to be missing";
        EXPECT_EQ(vBoxes.size(), 1u) << "one box";
        const std::string sBox = vBoxes.empty() ? std::string() : vBoxes[0];
        EXPECT_EQ(sBox.rfind("Saved files cannot be read|", 0), 0u) << sBox;
        EXPECT_NE(sBox.find(sPath + ": " + sCause + "\n"), std::string::npos) << sBox;
        EXPECT_EQ(m_services.ReadSave("p_000001.json"), Checksummed(kBensGame)) << "Ben's game is nobody's business";
    }
}
// A link in place of a player's file that leads nowhere readable (a link loop, a link
// out of the save folder to a device) stays as it is; the log and the box say why.
TEST_F(PlayerFilesReadInPartTest, ALinkThatCannotBeFollowedStaysAndIsLoggedAndToldAsItIs)
{
    struct Case
    {
        const char* sFile;
        bool bLoop; // else a link to /dev/zero
    };
    std::vector<Case> vCases;
    for (const char* sFile : {"profile_list.json", "p_000000.json", "settings.json"})
        for (const bool bLoop : {true, false})
            vCases.push_back({sFile, bLoop});
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(std::string(c.sFile) + (c.bLoop ? ", a link loop" : ", a link to /dev/zero"));
        WriteTheFiles(c.sFile, "");
        const std::string sPath = m_sFolder + "/" + c.sFile;
        fs::remove(sPath);
        const fs::path target = c.bLoop ? fs::path(c.sFile) : fs::path("/dev/zero");
        fs::create_symlink(target, sPath);
        const std::string sCause =
            c.bLoop ? "Too many levels of symbolic links" : "it is a link that leads out of the save folder";
        const std::vector<std::string> vBoxes = Play();
        EXPECT_TRUE(fs::is_symlink(sPath));
        EXPECT_EQ(fs::read_symlink(sPath), target);
        EXPECT_FALSE(fs::exists(fs::symlink_status(sPath + ".bad")));
        EXPECT_TRUE(LogHasLineWith({"Error", std::string("save/") + c.sFile, "(" + sCause + ")"})) << sCause;
        if (c.bLoop)
            EXPECT_FALSE(LogHasLineWith({"leaves the save folder"})) << "a loop leads nowhere";
        EXPECT_FALSE(m_services.LogHas("file not found"));
        EXPECT_EQ(vBoxes.size(), 1u) << "one box";
        const std::string sBox = vBoxes.empty() ? std::string() : vBoxes[0];
        EXPECT_NE(sBox.find(sPath + ": " + sCause + "\n"), std::string::npos) << sBox;
        fs::remove(sPath);
    }
}

// Content whose scripts never load the player's game, or a player switched to and
// saved at once, has the game save a player whose save it did not read in this run. It
// reads the save first: one that cannot be read stays byte for byte, one read in part
// or damaged is kept beside it before the new save is written, each logged with its
// cause and told as a load tells it; a missing one is simply written.
TEST_F(PlayerFilesReadInPartTest, ASaveNotLoadedInThisRunIsReadBeforeItIsFirstWritten)
{
    enum class Save
    {
        Folder,
        NoMemory,
        EndsEarly,
        AfterAZeroByte,
        Damaged,
        Missing,
    };
    enum class Then
    {
        LeftAsItIs,
        KeptAndWritten,
        Written,
    };
    struct Case
    {
        const char* sWhat;
        Save eSave;
        Then eThen;
        bool bTold; // listed in the box
    };
    const Case aCases[] = {
        {"a folder", Save::Folder, Then::LeftAsItIs, true},
        {"no memory", Save::NoMemory, Then::LeftAsItIs, true},
        {"a short read", Save::EndsEarly, Then::LeftAsItIs, true},
        {"data after a zero byte", Save::AfterAZeroByte, Then::KeptAndWritten, true},
        {"damaged", Save::Damaged, Then::KeptAndWritten, false},
        {"missing", Save::Missing, Then::Written, false},
    };
    const std::string sSave = m_sFolder + "/p_000000.json";
    const std::string sNewGame = Checksummed(R"({"profile":{"game_data":{"coins":1}}})");
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        fs::remove_all(sSave);
        WriteTheFiles("p_000000.json", c.eSave == Save::AfterAZeroByte ? "{\"coins\":9999}" : "");
        if (c.eSave == Save::Damaged)
        {
            m_services.WriteSave("p_000000.json", "no profile at all");
        }
        else if (c.eSave == Save::Missing)
        {
            fs::remove(sSave);
        }
        else if (c.eSave == Save::Folder)
        {
            fs::remove(sSave);
            fs::create_directories(sSave + "/inside");
        }
        const std::string sBefore = m_services.ReadSave("p_000000.json");
        std::string sCause;
        switch (c.eSave)
        {
        case Save::Folder:
            sCause = "Is a directory";
            break;
        case Save::NoMemory:
            sCause = "Cannot allocate memory";
            break;
        case Save::EndsEarly:
            sCause = "it ends after " + std::to_string(sBefore.size() / 2) + " of its " +
                     std::to_string(sBefore.size()) + " bytes";
            break;
        case Save::AfterAZeroByte:
            sCause = std::to_string(sBefore.size() - sBefore.find('\0')) + " bytes after its end (from byte " +
                     std::to_string(sBefore.find('\0')) + " on) are not read";
            break;
        case Save::Damaged:
        case Save::Missing:
            break;
        }
        const bvhost::ReadTrouble eTrouble = c.eSave == Save::NoMemory    ? bvhost::ReadTrouble::NoMemory
                                             : c.eSave == Save::EndsEarly ? bvhost::ReadTrouble::EndsEarly
                                                                          : bvhost::ReadTrouble::None;
        std::vector<std::string> vBoxes;
        {
            const ScopedReadTrouble trouble(sSave, eTrouble);
            MessageBoxCapture boxes;
            if (!GetFileManager()->HasRunBegun())
                GetFileManager()->BeginRun();
            bG_ProfileManager profiles;
            ASSERT_EQ(profiles.GetCurrentName(), "Anna");
            m_services.Scene().Run("bg_global = {coins = 1}");
            profiles.SaveProfile(); // no LoadProfile before it
            TellOfUnreadFiles();
            vBoxes = boxes.GetBoxes();
        }

        switch (c.eThen)
        {
        case Then::LeftAsItIs:
            if (c.eSave == Save::Folder)
            {
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(sSave)));
                EXPECT_TRUE(fs::is_directory(sSave + "/inside"));
            }
            else
            {
                EXPECT_EQ(m_services.ReadSave("p_000000.json"), sBefore) << "byte for byte as it was";
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(sSave + ".bad")));
            EXPECT_TRUE(LogHasLineWith({"Error", "save/p_000000.json", "(" + sCause + ")"})) << sCause;
            break;
        case Then::KeptAndWritten:
            EXPECT_EQ(m_services.ReadSave("p_000000.json.bad"), sBefore) << "kept whole before it was written";
            EXPECT_EQ(m_services.ReadSave("p_000000.json"), sNewGame);
            if (c.eSave == Save::Damaged)
            {
                EXPECT_TRUE(LogHasLineWith({"Error", "save/p_000000.json", "is damaged"}));
            }
            else
            {
                EXPECT_TRUE(LogHasLineWith({"Error", "save/p_000000.json", "(" + sCause + ")"})) << sCause;
            }
            EXPECT_TRUE(LogHasLineWith({"save/p_000000.json", "is kept as save/p_000000.json.bad"}));
            break;
        case Then::Written:
            EXPECT_EQ(m_services.ReadSave("p_000000.json"), sNewGame);
            EXPECT_FALSE(m_services.SaveExists("p_000000.json.bad"));
            EXPECT_FALSE(LogHasLineWith({"Error", "save/p_000000.json"}));
            break;
        }
        EXPECT_FALSE(m_services.LogHas("file not found")) << "a file that is there is not said to be missing";
        if (c.bTold)
        {
            EXPECT_EQ(vBoxes.size(), 1u) << "one box";
            const std::string sBox = vBoxes.empty() ? std::string() : vBoxes[0];
            EXPECT_EQ(sBox.rfind("Saved files cannot be read|", 0), 0u) << sBox;
            EXPECT_NE(sBox.find(sSave + ": " + sCause + "\n"), std::string::npos) << sBox;
        }
        else
        {
            EXPECT_TRUE(vBoxes.empty()) << vBoxes.front();
        }
        EXPECT_EQ(m_services.ReadSave("p_000001.json"), Checksummed(kBensGame)) << "Ben's game is nobody's business";
    }
}
} // namespace
