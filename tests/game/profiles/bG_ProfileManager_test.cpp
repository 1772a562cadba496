#include "profiles/bG_ProfileManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/GameServices.h"
#include "support/SaveText.h"

namespace
{
// The names of the save folder's files that begin with sPrefix; none before the
// folder is made.
std::vector<std::string> FilesNamed(const std::string& sFolder, const std::string& sPrefix)
{
    std::vector<std::string> vNames;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(sFolder, error))
        if (entry.path().filename().string().rfind(sPrefix, 0) == 0)
            vNames.push_back(entry.path().filename().string());
    std::sort(vNames.begin(), vNames.end());
    return vNames;
}

class ProfileManagerTest : public ::testing::Test
{
protected:
    std::vector<std::string> Names(const bG_ProfileManager& profiles)
    {
        std::vector<std::string> vNames;
        for (const bG_ProfileEntry& entry : profiles.GetProfiles())
            vNames.push_back(entry.name);
        return vNames;
    }
    std::vector<std::string> Ids(const bG_ProfileManager& profiles)
    {
        std::vector<std::string> vIds;
        for (const bG_ProfileEntry& entry : profiles.GetProfiles())
            vIds.push_back(entry.id);
        return vIds;
    }
    bool LogHas(const std::string& sText) const { return m_services.LogHas(sText); }

    GameServices m_services{"{}"};
};

TEST_F(ProfileManagerTest, NewIdsCountOnFromTheLargestInUse)
{
    bG_ProfileManager profiles;
    EXPECT_TRUE(profiles.Add("Ann"));
    EXPECT_TRUE(profiles.Add("ann")) << "names differing in case are different profiles";
    EXPECT_FALSE(profiles.Add("Ann"));
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000000", "p_000001"}));
    EXPECT_EQ(profiles.GetCurrentIndex(), bG_ProfileManager::kNoProfile) << "a new profile is not made current";
    EXPECT_FALSE(m_services.SaveExists("profile_list.json")) << "adding saves nothing";

    // Numbers below the largest in use are never filled in.
    m_services.WriteSave("profile_list.json", R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},)"
                                              R"({"id":"p_000007","name":"Qm9i"}]})");
    profiles.Load();
    EXPECT_TRUE(profiles.Add("Cy"));
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000000", "p_000007", "p_000008"}));
    // Nor is the id of a save file that no entry names: it holds some player's game;
    // nor that of each one after it.
    for (const char* sOrphan : {"p_000009.json", "p_000010.json", "p_000011.json"})
        m_services.WriteSave(sOrphan, "0000000000000002{}");
    EXPECT_TRUE(profiles.Add("Dee"));
    EXPECT_EQ(Ids(profiles).back(), "p_000012");

    // The largest number an id can carry leaves no id for another profile.
    m_services.WriteSave("profile_list.json", R"({"current":0,"profiles":[{"id":"p_999999999","name":"QW5u"}]})");
    profiles.Load();
    EXPECT_FALSE(profiles.Add("Bob"));
    EXPECT_EQ(profiles.GetCount(), 1);
}

TEST_F(ProfileManagerTest, TheListIsOneLineWithSortedKeysAndBase64NamesAndReadsBack)
{
    {
        bG_ProfileManager profiles;
        profiles.Add("Zoë ✦");
        profiles.Add("Bob");
        profiles.Select("Bob");
        profiles.SaveProfile();
    }
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":1,"profiles":[{"id":"p_000000","name":"Wm/DqyDinKY="},{"id":"p_000001","name":"Qm9i"}]})");

    const bG_ProfileManager profiles;
    EXPECT_EQ(Names(profiles), (std::vector<std::string>{"Zoë ✦", "Bob"}));
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000000", "p_000001"}));
    EXPECT_EQ(profiles.GetCurrentName(), "Bob");
}

TEST_F(ProfileManagerTest, TheListFileGivesTheCurrentIndexOrAState)
{
    struct Case
    {
        const char* sWhat;
        const char* sFile; // null: no list file
        int iCurrent;
        std::vector<std::string> vNames;
        std::string sCurrentName;
    };
    const std::vector<Case> vCases = {
        {"no list file", nullptr, -1, {}, "bg_noprofiles"},
        {"not JSON", "{\"current\": ", -2, {}, "bg_error"},
        {"an array", "[1, 2]", -2, {}, "bg_error"},
        {"no current", R"({"profiles":[{"id":"p_000000","name":"QW5u"}]})", -1, {}, "bg_noprofiles"},
        {"no profile array", R"({"current":0})", -3, {}, ""},
        {"profiles not an array", R"({"current":0,"profiles":{"id":"p_000000"}})", -3, {}, ""},
        {"current past two profiles",
         R"({"current":5,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_000001","name":"Qm9i"}]})",
         0,
         {"Ann", "Bob"},
         "Ann"},
        {"current past no profile", R"({"current":5,"profiles":[]})", -3, {}, ""},
        {"a negative current stays", R"({"current":-1,"profiles":[{"id":"p_000000","name":"QW5u"}]})", -1, {"Ann"},
         "bg_noprofiles"},
        {"a missing name is empty", R"({"current":0,"profiles":[{"id":"p_000000"}]})", 0, {""}, ""},
        // A name that is not a string is decoded from its value's text.
        {"a number's digits decode", R"({"current":0,"profiles":[{"id":"p_000000","name":1234}]})", 0,
         {"\xd7\x6d\xf8"}, "\xd7\x6d\xf8"},
        {"true and a table read as empty names, the second one skipped",
         R"({"current":0,"profiles":[{"id":"p_000000","name":true},{"id":"p_000001","name":[1]}]})", 0, {""}, ""},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sWhat);
        std::filesystem::remove(m_services.SaveFolder() + "/profile_list.json");
        if (c.sFile)
            m_services.WriteSave("profile_list.json", c.sFile);
        const bG_ProfileManager profiles;
        EXPECT_EQ(profiles.GetCurrentIndex(), c.iCurrent);
        EXPECT_EQ(Names(profiles), c.vNames);
        EXPECT_EQ(profiles.GetCurrentName(), c.sCurrentName);
        if (c.sFile)
        {
            EXPECT_EQ(m_services.ReadSave("profile_list.json"), c.sFile) << "loading never rewrites the list";
        }
    }
}

// An id names a save file: one of another form could name any file.
TEST_F(ProfileManagerTest, EntriesWhoseIdsTheGameDidNotMakeAreSkippedAndTheCurrentOneIsKept)
{
    m_services.WriteSave("profile_list.json", R"({"current":7,"profiles":[
        {"id":"p_000001","name":"QW5u"}, {"id":"../settings","name":"eA=="}, {"id":"p_","name":"eA=="},
        {"id":"p_12a","name":"eA=="}, {"id":"P_000002","name":"eA=="}, {"id":"p_0000000001","name":"eA=="},
        {"id":7,"name":"eA=="}, {"id":"p_000003","name":"Qm9i"}, {"name":"eA=="}]})");
    const bG_ProfileManager profiles;
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000001", "p_000003"}));
    EXPECT_EQ(profiles.GetCurrentName(), "Bob") << "the index follows its profile past the skipped entries";
    EXPECT_TRUE(LogHas("Error: the profile list's entry 1 has the id \"../settings\", which is no profile id"));
    EXPECT_TRUE(LogHas("Error: the profile list's entry 8 has the id \"\", which is no profile id"));

    // The current entry itself skipped: the first profile becomes current.
    m_services.WriteSave("profile_list.json",
                         R"({"current":1,"profiles":[{"id":"p_000001","name":"QW5u"},{"id":"/etc/x","name":"eA=="}]})");
    EXPECT_EQ(bG_ProfileManager().GetCurrentName(), "Ann");
}

// Two entries of one id would be two players saving into one file: the later one is
// skipped, and the current index follows its profile as for a skipped id.
TEST_F(ProfileManagerTest, AnIdThatAnEarlierEntryHasIsSkipped)
{
    m_services.WriteSave("profile_list.json", R"({"current":3,"profiles":[
        {"id":"p_000001","name":"QW5u"}, {"id":"p_000001","name":"Qm9i"}, {"id":"p_000002","name":"Q2Fy"},
        {"id":"p_000002","name":"RGF2"}, {"id":"p_000003","name":"RXZl"}]})");
    bG_ProfileManager profiles;
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000001", "p_000002", "p_000003"}));
    EXPECT_EQ(Names(profiles), (std::vector<std::string>{"Ann", "Car", "Eve"}));
    EXPECT_EQ(profiles.GetCurrentName(), "Ann") << "the current entry itself was skipped: the first is current";
    EXPECT_TRUE(LogHas("Error: the profile list's entry 1 has the id \"p_000001\" of an earlier entry; it is skipped"));
    EXPECT_TRUE(LogHas("Error: the profile list's entry 3 has the id \"p_000002\" of an earlier entry; it is skipped"));

    m_services.WriteSave("profile_list.json", R"({"current":2,"profiles":[
        {"id":"p_000001","name":"QW5u"}, {"id":"p_000001","name":"Qm9i"}, {"id":"p_000004","name":"Q2Fy"}]})");
    profiles.Load();
    EXPECT_EQ(profiles.GetCurrentName(), "Car") << "the index follows its profile past the skipped entry";
    EXPECT_TRUE(profiles.Add("Dan"));
    EXPECT_EQ(Ids(profiles).back(), "p_000005");
}

TEST_F(ProfileManagerTest, RemovingKeepsTheCurrentProfileOrFallsBackToTheFirst)
{
    struct Case
    {
        const char* sWhat;
        const char* sSelected;
        const char* sRemoved;
        std::string sCurrentAfter;
        int iCurrentAfter;
    };
    const std::vector<Case> vCases = {
        {"the current one", "Bob", "Bob", "Ann", 0},
        {"one before the current one", "Cy", "Ann", "Cy", 1},
        {"one after the current one", "Ann", "Cy", "Ann", 0},
        {"the first while it is current", "Ann", "Ann", "Bob", 0},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sWhat);
        // The last case's save files would hold their ids from new profiles.
        for (const char* sFile : {"profile_list.json", "p_000000.json", "p_000001.json", "p_000002.json"})
            std::filesystem::remove(m_services.SaveFolder() + "/" + sFile);
        bG_ProfileManager profiles;
        for (const char* sName : {"Ann", "Bob", "Cy"})
            profiles.Add(sName);
        for (const char* sId : {"p_000000", "p_000001", "p_000002"})
            m_services.WriteSave(std::string(sId) + ".json", "kept");
        profiles.Select(c.sSelected);
        const std::vector<std::string> vNames = Names(profiles);
        const auto itRemoved = std::find(vNames.begin(), vNames.end(), c.sRemoved);
        const std::string sRemovedId = Ids(profiles)[static_cast<size_t>(itRemoved - vNames.begin())];

        profiles.Remove(c.sRemoved);
        EXPECT_EQ(profiles.GetCurrentName(), c.sCurrentAfter);
        EXPECT_EQ(profiles.GetCurrentIndex(), c.iCurrentAfter);
        EXPECT_EQ(profiles.GetCount(), 2);
        EXPECT_FALSE(m_services.SaveExists(sRemovedId + ".json")) << "its save file goes with it";
        for (const std::string& sId : Ids(profiles))
            EXPECT_EQ(m_services.ReadSave(sId + ".json"), "kept");
        EXPECT_EQ(bG_ProfileManager().GetCurrentName(), c.sCurrentAfter) << "the list was saved";
    }
}

TEST_F(ProfileManagerTest, RemovingTheLastProfileLeavesNoneAndUnknownNamesChangeNothing)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    profiles.Remove("Nobody");
    EXPECT_FALSE(m_services.SaveExists("profile_list.json")) << "nothing removed, nothing saved";
    profiles.Select("ann");
    profiles.Select("Nobody");
    EXPECT_EQ(profiles.GetCurrentName(), "Ann") << "Select compares names exactly";

    profiles.Remove("Ann");
    EXPECT_EQ(profiles.GetCurrentIndex(), bG_ProfileManager::kNoProfile);
    EXPECT_EQ(profiles.GetCurrentName(), "bg_noprofiles");
    EXPECT_EQ(m_services.ReadSave("profile_list.json"), R"({"current":-1,"profiles":[]})");
}

TEST_F(ProfileManagerTest, CheaterInAnyCaseIsTheCheaterProfile)
{
    bG_ProfileManager profiles;
    for (const char* sName : {"cheater", "ChEaTeR", "cheaters", "Ann"})
        profiles.Add(sName);
    const struct
    {
        const char* sName;
        bool bCheater;
    } kCases[] = {{"cheater", true}, {"ChEaTeR", true}, {"cheaters", false}, {"Ann", false}};
    for (const auto& c : kCases)
    {
        profiles.Select(c.sName);
        EXPECT_EQ(profiles.IsCheaterProfile(), c.bCheater) << c.sName;
    }
}

TEST_F(ProfileManagerTest, GameDataAreSavedBehindTheirChecksumAndReadBackIntoTheGlobalTable)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    m_services.Scene().Run("bg_global = {coins = 3, room = 'harbour'}");
    profiles.SaveProfile();
    // The header is the text's byte sum in sixteen decimal digits.
    EXPECT_EQ(m_services.ReadSave("p_000000.json"),
              std::string("0000000000004819") + R"({"profile":{"game_data":{"coins":3,"room":"harbour"}}})");
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})");

    m_services.Scene().Run("bg_global = nil");
    EXPECT_TRUE(profiles.LoadProfile());
    EXPECT_EQ(m_services.Lua("bg_global.coins"), "3");
    EXPECT_EQ(m_services.Lua("bg_global.room"), "harbour");
}

TEST_F(ProfileManagerTest, AProfileFileThatIsMissingDamagedOrWithoutAProfileIsNotRead)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    struct Case
    {
        const char* sWhat;
        const char* sFile; // null: no file
        bool bLogged;
    };
    const std::string sGood = R"({"profile":{"game_data":{"coins":3,"room":"harbour"}}})";
    const std::string sFlipped =
        "0000000000004819" + std::string(R"({"profile":{"game_data":{"coins":4,"room":"harbour"}}})");
    const std::string sNoProfile = R"(0000000000001537{"game_data":{}})";
    const std::string sUnheaded = sGood;
    const std::vector<Case> vCases = {
        {"missing", nullptr, false},
        {"a changed byte", sFlipped.c_str(), true},
        {"no checksum header", sUnheaded.c_str(), true},
        {"no profile object", sNoProfile.c_str(), true},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sWhat);
        std::filesystem::remove(m_services.SaveFolder() + "/logfile.txt");
        std::filesystem::remove(m_services.SaveFolder() + "/p_000000.json");
        if (c.sFile)
            m_services.WriteSave("p_000000.json", c.sFile);
        m_services.Scene().Run("bg_global = {kept = true}");
        EXPECT_FALSE(profiles.LoadProfile());
        EXPECT_EQ(m_services.Lua("bg_global.kept"), "true");
        EXPECT_EQ(LogHas("Error: the save file save/p_000000.json of the profile \"Ann\" is damaged"), c.bLogged);
        // The damaged file stays as it was, for the player or support to look at, until
        // the game next saves this profile.
        if (c.sFile)
        {
            EXPECT_EQ(m_services.ReadSave("p_000000.json"), c.sFile);
        }
    }
}

// A save that the game cannot read still holds a player's game: the player starts with
// empty game data, and the file is kept beside it, once, before the game first writes
// that profile's data over it. An empty file holds nothing to keep.
TEST_F(ProfileManagerTest, ADamagedSaveIsKeptBesideItBeforeItIsFirstWrittenOver)
{
    const std::string sFolder = m_services.SaveFolder();
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    const std::string sGame = R"({"profile":{"game_data":{"coins":3,"room":"harbour"}}})";
    const std::string sDeep = R"({"profile":{"game_data":)" + std::string(600, '[') + std::string(600, ']') + "}}";
    struct Case
    {
        const char* sWhat;
        std::string sFile;
        bool bKept;
    };
    const std::vector<Case> vCases = {
        {"a changed digit", "0000000000004818" + sGame, true},
        {"cut short", Checksummed(sGame).substr(0, 40), true},
        {"no checksum header", sGame, true},
        {"nested too deep", Checksummed(sDeep), true},
        {"empty", "", false},
        {"a profile that is no object", Checksummed(R"({"profile":[{"game_data":{}}]})"), true},
        {"game data that are a number", Checksummed(R"({"profile":{"game_data":5}})"), true},
        {"game data that are text", Checksummed(R"({"profile":{"game_data":"harbour"}})"), true},
        {"no game data", Checksummed(R"({"profile":{}})"), true},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sWhat);
        std::filesystem::remove(sFolder + "/logfile.txt");
        for (const std::string& sName : FilesNamed(sFolder, "p_000000.json"))
            std::filesystem::remove(sFolder + "/" + sName);
        m_services.WriteSave("p_000000.json", c.sFile);
        m_services.Scene().Run("bg_global = {}");
        EXPECT_FALSE(profiles.LoadProfile());
        EXPECT_EQ(m_services.Lua("type(bg_global) == 'table' and next(bg_global)"), "nil")
            << "the player starts with empty game data";
        EXPECT_TRUE(
            LogHas("Error: the save file save/p_000000.json of the profile \"Ann\" is damaged; it is not read"));
        EXPECT_EQ(FilesNamed(sFolder, "p_000000.json"), std::vector<std::string>{"p_000000.json"})
            << "nothing is kept or written before the profile is saved";

        m_services.Scene().Run("bg_global = {coins = 1}");
        profiles.SaveProfile();
        EXPECT_EQ(m_services.ReadSave("p_000000.json.bad"), c.sFile);
        EXPECT_EQ(LogHas("Error: the damaged save file save/p_000000.json of the profile \"Ann\" is kept as "
                         "save/p_000000.json.bad before the profile is saved"),
                  c.bKept);
        m_services.Scene().Run("bg_global = nil");
        EXPECT_TRUE(profiles.LoadProfile()) << "the profile's new save is sound";
        EXPECT_EQ(m_services.Lua("bg_global.coins"), "1");
        profiles.SaveProfile();
        std::vector<std::string> vFiles = {"p_000000.json"};
        if (c.bKept)
            vFiles.push_back("p_000000.json.bad");
        EXPECT_EQ(FilesNamed(sFolder, "p_000000.json"), vFiles) << "kept once";
    }

    // Damaged again: kept under the next free name, when that profile is saved, not
    // another.
    profiles.Add("Bob");
    m_services.WriteSave("p_000000.json", "damaged again");
    EXPECT_FALSE(profiles.LoadProfile());
    profiles.Select("Bob");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), "damaged again");
    EXPECT_FALSE(m_services.SaveExists("p_000000.json.bad.2"));
    profiles.Select("Ann");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json.bad.2"), "damaged again");
    EXPECT_EQ(m_services.ReadSave("p_000000.json.bad"), vCases.back().sFile);

    // The last name for a copy is taken as any other.
    for (int i = 3; i <= 98; ++i)
        m_services.WriteSave("p_000000.json.bad." + std::to_string(i), "taken");
    m_services.WriteSave("p_000000.json", "damaged at the last name");
    EXPECT_FALSE(profiles.LoadProfile());
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json.bad.99"), "damaged at the last name");
    EXPECT_NE(m_services.ReadSave("p_000000.json"), "damaged at the last name");

    // With every name for a copy taken, the damaged file is not written over.
    m_services.WriteSave("p_000000.json", "damaged once more");
    EXPECT_FALSE(profiles.LoadProfile());
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), "damaged once more");
    EXPECT_TRUE(LogHas("Error: the damaged save file save/p_000000.json of the profile \"Ann\" cannot be kept "
                       "beside it; it is not written over"));
}

// A list that the game read as JSON but not in full (no current index, no profile
// array, entries skipped, a name that is no text) names players whom a new list would
// forget: it is kept beside it before a new list is first written over it.
TEST_F(ProfileManagerTest, AListNotReadInFullIsKeptBeforeItIsWrittenOver)
{
    struct Case
    {
        const char* sWhat;
        const char* sFile;
        bool bKept;
    };
    const std::vector<Case> vCases = {
        {"no current", R"({"profiles":[{"id":"p_000000","name":"QW5u"}]})", true},
        {"profiles that are an object", R"({"current":0,"profiles":{"0":{"id":"p_000000","name":"QW5u"}}})", true},
        {"an id that is no profile id",
         R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_x","name":"Qm9i"}]})", true},
        {"the id of an earlier entry",
         R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_000000","name":"Qm9i"}]})", true},
        {"an entry that is no object", R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},"p_000001"]})",
         true},
        {"a name that is no text", R"({"current":0,"profiles":[{"id":"p_000000","name":12}]})", true},
        {"a member the game does not know", R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}],"version":2})",
         true},
        {"an entry's member the game does not know",
         R"({"current":0,"profiles":[{"avatar":"fox","id":"p_000000","name":"QW5u"}]})", true},
        {"a name whose Base64 reads as less than it spells",
         R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u bmE="}]})", true},
        {"a current index past the list", R"({"current":4,"profiles":[{"id":"p_000000","name":"QW5u"}]})", true},
        {"a list read whole", R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})", false},
        {"a list written otherwise", "{ \"profiles\" : [ { \"name\" : \"QW5u\", \"id\" : \"p_000000\" } ], "
                                     "\"current\" : 0 }", false},
        {"an empty list", "{}", false},
        {"an entry without a name", R"({"current":0,"profiles":[{"id":"p_000000"}]})", false},
    };
    const std::string sFolder = m_services.SaveFolder();
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.sWhat);
        std::filesystem::remove(sFolder + "/logfile.txt");
        for (const std::string& sName : FilesNamed(sFolder, "profile_list.json"))
            std::filesystem::remove(sFolder + "/" + sName);
        m_services.WriteSave("profile_list.json", c.sFile);
        bG_ProfileManager profiles;
        ASSERT_TRUE(profiles.Add("Zed"));
        profiles.Select("Zed");
        profiles.SaveProfile();
        profiles.SaveProfile();
        EXPECT_NE(m_services.ReadSave("profile_list.json").find("\"name\":\"WmVk\""), std::string::npos)
            << "the new list is written";
        if (c.bKept)
        {
            EXPECT_EQ(FilesNamed(sFolder, "profile_list.json"),
                      (std::vector<std::string>{"profile_list.json", "profile_list.json.bad"}))
                << "kept once";
            EXPECT_EQ(m_services.ReadSave("profile_list.json.bad"), c.sFile);
            EXPECT_TRUE(LogHas("Error: the profile list save/profile_list.json was not read in full; it is kept as "
                               "save/profile_list.json.bad before a new list is written"));
        }
        else
        {
            EXPECT_EQ(FilesNamed(sFolder, "profile_list.json"), std::vector<std::string>{"profile_list.json"});
        }
    }
}

// Names that read the same ("QW5uYQ==" and "QW5uYQ" are both "Anna"; any two that are
// no text both read as "") would be players whom the scripts, which name players,
// cannot tell apart. The current entry is the player playing and stays; of the others
// the later is skipped. So deleting the current player deletes that player's save and
// nobody else's, and the kept copy of the list holds the skipped entry.
TEST_F(ProfileManagerTest, OfEntriesWhoseNamesReadAlikeTheCurrentOneStaysSoDeletingTakesOnlyItsSave)
{
    struct Case
    {
        int iCurrent;
        std::vector<std::string> vIds;
        const char* sLogged;
    };
    const Case aCases[] = {
        {1, {"p_000001", "p_000002"},
         "Error: the profile list's entry 0 has the name \"Anna\" of the current entry 1; it is skipped"},
        {0, {"p_000000", "p_000002"},
         "Error: the profile list's entry 1 has the name \"Anna\" of an earlier entry; it is skipped"},
    };
    const std::string sFolder = m_services.SaveFolder();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.iCurrent);
        for (const std::string& sName : FilesNamed(sFolder, "profile_list.json"))
            std::filesystem::remove(sFolder + "/" + sName);
        const std::string sList = R"({"current":)" + std::to_string(c.iCurrent) +
                                  R"(,"profiles":[{"id":"p_000000","name":"QW5uYQ=="},)"
                                  R"({"id":"p_000001","name":"QW5uYQ"},{"id":"p_000002","name":"Qm9i"}]})";
        m_services.WriteSave("profile_list.json", sList);
        m_services.WriteSave("p_000000.json", Checksummed(R"({"profile":{"game_data":{"coins":250}}})"));
        m_services.WriteSave("p_000001.json", Checksummed(R"({"profile":{"game_data":{"coins":7}}})"));
        m_services.WriteSave("p_000002.json", "p_000002");
        bG_ProfileManager profiles;
        EXPECT_EQ(Ids(profiles), c.vIds);
        EXPECT_EQ(Names(profiles), (std::vector<std::string>{"Anna", "Bob"}));
        EXPECT_TRUE(LogHas(c.sLogged));
        ASSERT_EQ(profiles.GetCurrentName(), "Anna");
        EXPECT_EQ(profiles.GetCurrentIndex(), 0);
        EXPECT_TRUE(profiles.LoadProfile());
        EXPECT_EQ(m_services.Lua("bg_global.coins"), c.iCurrent == 1 ? "7" : "250") << "the player's own game";

        profiles.Remove(profiles.GetCurrentName());
        const std::string sDeleted = c.vIds[0];
        const std::string sSkipped = c.iCurrent == 1 ? "p_000000" : "p_000001";
        EXPECT_FALSE(m_services.SaveExists(sDeleted + ".json"));
        EXPECT_TRUE(m_services.SaveExists(sSkipped + ".json")) << "the skipped entry's save stays";
        EXPECT_EQ(m_services.ReadSave("p_000002.json"), "p_000002");
        EXPECT_EQ(m_services.ReadSave("profile_list.json.bad"), sList) << "the list is kept with the skipped entry";
        EXPECT_EQ(m_services.ReadSave("profile_list.json"),
                  R"({"current":0,"profiles":[{"id":"p_000002","name":"Qm9i"}]})");
    }

    m_services.WriteSave("profile_list.json", R"({"current":2,"profiles":[{"id":"p_000003","name":7},)"
                                              R"({"id":"p_000004","name":{}},{"id":"p_000005","name":"Q3k="}]})");
    bG_ProfileManager profiles;
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000003", "p_000005"}));
    EXPECT_EQ(profiles.GetCurrentName(), "Cy") << "the index follows its profile past the skipped entry";
    EXPECT_TRUE(LogHas("Error: the profile list's entry 1 has the name \"\" of an earlier entry; it is skipped"));
}

// The current entry keeps its name against the others only when it can be a profile
// itself: a current entry that is skipped (an id that is no profile id, or an earlier
// entry's) claims nothing, and the sound player of that name stays, current.
TEST_F(ProfileManagerTest, ACurrentEntryThatIsSkippedTakesNoNameFromASoundPlayer)
{
    struct Case
    {
        const char* sWhat;
        const char* sList;
        std::vector<std::string> vIds;
    };
    const Case aCases[] = {
        {"an id that is no profile id",
         R"({"current":0,"profiles":[{"id":"p_x","name":"QW5u"},{"id":"p_000001","name":"QW5u"}]})",
         {"p_000001"}},
        {"the id of an earlier entry",
         R"({"current":1,"profiles":[{"id":"p_000000","name":"Qm9i"},{"id":"p_000000","name":"QW5u"},)"
         R"({"id":"p_000002","name":"QW5u"}]})",
         {"p_000000", "p_000002"}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        m_services.WriteSave("profile_list.json", c.sList);
        const bG_ProfileManager profiles;
        EXPECT_EQ(Ids(profiles), c.vIds);
        EXPECT_EQ(profiles.GetCount() > 0 ? profiles.GetName(profiles.GetCount() - 1) : "none", "Ann");
        EXPECT_GE(profiles.GetCurrentIndex(), 0) << "current " << profiles.GetCurrentIndex();
    }
}

TEST_F(ProfileManagerTest, WithoutACurrentProfileOnlyTheListIsSavedAndNothingIsRead)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    m_services.WriteSave("p_000000.json", "0000000000000002{}");
    m_services.Scene().Run("bg_global = {coins = 1}");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":-1,"profiles":[{"id":"p_000000","name":"QW5u"}]})");
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), "0000000000000002{}");
    EXPECT_FALSE(profiles.LoadProfile());

    // An unreadable list keeps its state, saved with the profiles added since (whose
    // ids are of no save file there).
    m_services.WriteSave("profile_list.json", "garbage");
    profiles.Load();
    profiles.Add("Bob");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":-2,"profiles":[{"id":"p_000001","name":"Qm9i"}]})");
}

// A new player may get the id of a player of this run whose save is gone (the list read
// again after the files were changed by hand): what the game found under that id no
// longer holds, so a save that turns up under it is read before the new player's first
// save, and kept when it is damaged.
TEST_F(ProfileManagerTest, ANewPlayerWithTheIdOfAnEarlierOneOfTheRunReadsTheSaveFoundUnderIt)
{
    namespace fs = std::filesystem;
    const std::string sFolder = m_services.SaveFolder();
    const std::string sSave = sFolder + "/p_000000.json";
    struct Case
    {
        const char* sWhat; // Ann's save as her load found it
        void (*place)(const GameServices& services, const std::string& sSave);
    };
    const Case aCases[] = {
        {"a folder", [](const GameServices&, const std::string& sSave) { fs::create_directories(sSave); }},
        {"damaged", [](const GameServices& services, const std::string&) {
             services.WriteSave("p_000000.json", "damaged");
         }},
        {"sound", [](const GameServices& services, const std::string&) {
             services.WriteSave("p_000000.json", Checksummed(R"({"profile":{"game_data":{"coins":40}}})"));
         }},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        for (const std::string& sName : FilesNamed(sFolder, "p_000000.json"))
            fs::remove_all(sFolder + "/" + sName);
        m_services.WriteSave("profile_list.json", R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"}]})");
        c.place(m_services, sSave);
        bG_ProfileManager profiles;
        m_services.Scene().Run("bg_global = {}");
        profiles.LoadProfile();
        // By hand: Ann and her save go.
        fs::remove_all(sSave);
        m_services.WriteSave("profile_list.json", R"({"current":-1,"profiles":[]})");
        profiles.Load();
        ASSERT_TRUE(profiles.Add("Cy"));
        ASSERT_EQ(Ids(profiles), std::vector<std::string>{"p_000000"});
        profiles.Select("Cy");
        m_services.WriteSave("p_000000.json", "no profile at all");
        m_services.Scene().Run("bg_global = {coins = 2}");
        profiles.SaveProfile();
        EXPECT_EQ(m_services.ReadSave("p_000000.json.bad"), "no profile at all");
        EXPECT_EQ(m_services.ReadSave("p_000000.json"), Checksummed(R"({"profile":{"game_data":{"coins":2}}})"));
    }
}

// A list cut short holds the names of players whose save files are still there: a new
// player gets the id of no existing save, so nobody's game is handed over or written
// over, and the unreadable list is kept beside the new one for the names.
TEST_F(ProfileManagerTest, ANewPlayerBesideAnUnreadableListTakesNobodysSaveAndTheListIsKept)
{
    const std::string sCut = R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5u"},{"id":"p_0000)";
    const std::string sAnnsGame = "0000000000003430" + std::string(R"({"profile":{"game_data":{"coins":40}}})");
    m_services.WriteSave("profile_list.json", sCut);
    m_services.WriteSave("p_000000.json", sAnnsGame);
    {
        bG_ProfileManager profiles;
        ASSERT_EQ(profiles.GetCurrentName(), "bg_error");
        ASSERT_TRUE(profiles.Add("Cy"));
        EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000001"}));
        profiles.Select("Cy");
        m_services.Scene().Run("bg_global = {coins = 2}");
        EXPECT_FALSE(profiles.LoadProfile()) << "the new player starts a new game";
        EXPECT_EQ(m_services.Lua("bg_global.coins"), "2");
        profiles.SaveProfile();
    }
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), sAnnsGame);
    EXPECT_EQ(m_services.ReadSave("profile_list.json.bad"), sCut);
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":0,"profiles":[{"id":"p_000001","name":"Q3k="}]})");
    EXPECT_TRUE(LogHas("Error: the profile list save/profile_list.json cannot be read; it is kept as "
                       "save/profile_list.json.bad"));

    // Damaged again: the list kept the first time stays, this one is kept under the next
    // free name, once, and only before the list is written.
    m_services.WriteSave("profile_list.json", "{");
    bG_ProfileManager profiles;
    EXPECT_TRUE(profiles.Add("Dee"));
    EXPECT_EQ(Ids(profiles), (std::vector<std::string>{"p_000002"}));
    EXPECT_FALSE(m_services.SaveExists("profile_list.json.bad.2")) << "nothing is written before the list";
    profiles.SaveListIfChanged();
    profiles.Select("Dee");
    profiles.SaveListIfChanged();
    EXPECT_EQ(m_services.ReadSave("profile_list.json.bad"), sCut);
    EXPECT_EQ(m_services.ReadSave("profile_list.json.bad.2"), "{");
    EXPECT_FALSE(m_services.SaveExists("profile_list.json.bad.3"));
    EXPECT_EQ(m_services.ReadSave("profile_list.json"),
              R"({"current":0,"profiles":[{"id":"p_000002","name":"RGVl"}]})");
}

// A folder or a link loop in place of the list cannot be read, and no save replaces it:
// it stays as it was. No player is made meanwhile: no list could keep them, and their
// save would outlive them, nobody's at the next start. Nobody's save is written over.
TEST_F(ProfileManagerTest, AListThatIsNoFileStaysAndNoPlayerIsMadeMeanwhile)
{
    namespace fs = std::filesystem;
    const std::string sFolder = m_services.SaveFolder();
    const std::string sAnnsGame = "0000000000003430" + std::string(R"({"profile":{"game_data":{"coins":40}}})");
    struct Case
    {
        const char* sWhat;
        void (*place)(const std::string& sList);
        bool (*isKept)(const std::string& sList);
    };
    const Case aCases[] = {
        {"a folder", [](const std::string& sList) { fs::create_directories(sList); },
         [](const std::string& sList) { return fs::is_directory(fs::symlink_status(sList)); }},
        {"a link loop", [](const std::string& sList) { fs::create_symlink("profile_list.json", sList); },
         [](const std::string& sList) { return fs::read_symlink(sList) == "profile_list.json"; }},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.sWhat);
        const std::string sList = sFolder + "/profile_list.json";
        fs::remove_all(sList);
        fs::remove(sFolder + "/p_000001.json");
        c.place(sList);
        m_services.WriteSave("p_000000.json", sAnnsGame);
        bG_ProfileManager profiles;
        EXPECT_EQ(profiles.GetCurrentName(), "bg_error");
        EXPECT_FALSE(profiles.Add("Cy"));
        EXPECT_EQ(profiles.GetCount(), 0);
        EXPECT_TRUE(LogHas("Error: no profile \"Cy\" is made: the profile list save/profile_list.json cannot be "
                           "read, and could not keep it"));
        profiles.Select("Cy");
        m_services.Scene().Run("bg_global = {coins = 2}");
        profiles.SaveProfile();
        EXPECT_EQ(m_services.ReadSave("p_000000.json"), sAnnsGame);
        EXPECT_FALSE(m_services.SaveExists("p_000001.json"));
        EXPECT_TRUE(c.isKept(sList));
        EXPECT_FALSE(fs::exists(fs::symlink_status(sList + ".bad")));
    }
}

// A level that ends after a script dropped the global table must not wipe the
// profile's saved game.
TEST_F(ProfileManagerTest, AGlobalThatIsNoTableLeavesTheProfileFileAsItWas)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    m_services.Scene().Run("bg_global = {coins = 3, room = 'harbour'}");
    profiles.SaveProfile();
    const std::string sSaved = m_services.ReadSave("p_000000.json");
    for (const char* sValue : {"nil", "5", "'text'"})
    {
        SCOPED_TRACE(sValue);
        m_services.Scene().Run(std::string("bg_global = ") + sValue);
        profiles.SaveProfile();
        EXPECT_EQ(m_services.ReadSave("p_000000.json"), sSaved);
    }
    // An empty table is a table: the profile then has empty game data.
    m_services.Scene().Run("bg_global = {}");
    profiles.SaveProfile();
    EXPECT_NE(m_services.ReadSave("p_000000.json"), sSaved);
    EXPECT_TRUE(profiles.LoadProfile());
    EXPECT_EQ(m_services.Lua("next(bg_global)"), "nil");
}

// Game data cut at the conversion's cap of values (a table met along a million paths)
// are not what the script holds: the save keeps the file as it was and says why, and
// the next save of whole data writes it.
TEST_F(ProfileManagerTest, GameDataCutAtTheCapOfValuesLeaveTheProfileFileAsItWas)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    m_services.Scene().Run("bg_global = {coins = 3}");
    profiles.SaveProfile();
    const std::string sSaved = m_services.ReadSave("p_000000.json");
    m_services.Scene().Run("local paths = {} for i = 1, 20 do paths = {paths, paths} end\n"
                           "bg_global = {coins = 4, paths = paths}");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json"), sSaved);
    EXPECT_TRUE(LogHas("bg_global could not be read whole; save/p_000000.json stays as it was"));

    m_services.Scene().Run("bg_global.paths = nil");
    profiles.SaveProfile();
    EXPECT_EQ(m_services.ReadSave("p_000000.json").substr(16), R"({"profile":{"game_data":{"coins":4}}})");
}

// Saving runs in a child process that writes the profile over and over, two
// versions of about a megabyte taking turns, until it is killed. Whenever it dies,
// the file holds one whole version: the write goes to a temporary file that replaces
// the old one only once it is complete. Half the rounds kill it at some moment,
// wherever that falls; the other half kill it only when it has been stopped with its
// temporary file there, half-way through a save, however slowly a busy machine lets
// it get there.
TEST_F(ProfileManagerTest, KillingTheGameWhileItSavesLeavesTheOldOrTheNewFileWhole)
{
    bG_ProfileManager profiles;
    profiles.Add("Ann");
    profiles.Select("Ann");
    m_services.Scene().Run("versions = {{version = 'old', blob = string.rep('o', 1048576)},"
                           " {version = 'new', blob = string.rep('n', 1048576)}}");
    m_services.Scene().Run("bg_global = versions[1]");
    profiles.SaveProfile();

    namespace fs = std::filesystem;
    const auto temporaries = [&] {
        std::vector<fs::path> vFound;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_services.SaveFolder()))
            if (entry.path().filename().string().rfind(".bvsave-", 0) == 0)
                vFound.push_back(entry.path());
        return vFound;
    };
    // Stops the child at moments a few milliseconds apart until it is stopped inside
    // a save (its temporary file is there); a child that runs on is let go on. The
    // limit only keeps a save that never leaves a temporary file from hanging the suite.
    const auto stopMidSave = [&](pid_t pid, std::chrono::milliseconds pause) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(pause);
            kill(pid, SIGSTOP);
            waitpid(pid, nullptr, WUNTRACED);
            if (!temporaries().empty())
                return true;
            kill(pid, SIGCONT);
        }
        return false;
    };
    for (int iRound = 0; iRound < 20; ++iRound)
    {
        SCOPED_TRACE(iRound);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            for (int i = 0;; ++i)
            {
                m_services.Hub().Execute(m_services.Hub().CompileFunction("bg_global = versions[" +
                                                                          std::to_string(1 + (i + iRound) % 2) + "]"),
                                         nullptr);
                profiles.SaveProfile();
            }
        }
        const bool bWaitsForASave = iRound % 2 == 1;
        bool bStoppedMidSave = false;
        if (bWaitsForASave)
            bStoppedMidSave = stopMidSave(pid, std::chrono::milliseconds(1 + iRound % 7));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(30 + 7 * (iRound % 10)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ASSERT_TRUE(bStoppedMidSave || !bWaitsForASave) << "no save was seen half-way";
        for (const fs::path& left : temporaries())
            fs::remove(left);

        m_services.Scene().Run("bg_global = nil");
        ASSERT_TRUE(profiles.LoadProfile()) << "the profile file is whole";
        const std::string sVersion = m_services.Lua("bg_global.version");
        EXPECT_TRUE(sVersion == "old" || sVersion == "new") << sVersion;
        EXPECT_EQ(m_services.Lua("#bg_global.blob"), "1048576");
    }
}
} // namespace
