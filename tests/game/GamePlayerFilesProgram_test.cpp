// The game program and the player's files that another user's start left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/FileSandbox.h"
#include "support/ProgramProcess.h"
#include "support/SaveText.h"

namespace
{
namespace fs = std::filesystem;

const char* const kGamePath = BV_BINARY_DIR "/bin/brimvault-game";
constexpr uid_t kPlayer = 65534; // "nobody"
const char* const kFailed = "Not played: ";
const char* const kHarbourReady = "mod_harbour: the items on the hill are waiting for clicks";

bool LogHas(const fs::path& saveFolder, const std::string& sText)
{
    std::ifstream in(saveFolder / "logfile.txt");
    for (std::string sLine; std::getline(in, sLine);)
        if (sLine.find(sText) != std::string::npos)
            return true;
    return false;
}

// Starts the game (on SDL's invisible video, so that a box goes to standard error and
// nothing waits for a click), lets it reach its first level and ends it as a logout
// does. Its standard error, or what went wrong after kFailed.
std::string PlayOnce(const fs::path& home, const fs::path& saveFolder, const ProgramUser* pUser)
{
    ProgramProcess game(kGamePath, {}, home, home, nullptr, "offscreen", pUser);
    if (!WaitUntil([&] { return LogHas(saveFolder, kHarbourReady) || game.TryWait(); }))
        return kFailed + std::string("the game never reached its first level: ") + game.ErrorOutput();
    game.Terminate();
    const int iExit = game.Wait();
    return iExit == 0 ? game.ErrorOutput()
                      : kFailed + std::string("the game ended with ") + std::to_string(iExit) + ": " + game.ErrorOutput();
}

struct Owned
{
    uid_t uid;
    unsigned mode;
    std::string sBytes;
    bool operator==(const Owned& other) const
    {
        return uid == other.uid && mode == other.mode && sBytes == other.sBytes;
    }
};

Owned Look(const fs::path& file)
{
    struct stat st = {};
    stat(file.c_str(), &st);
    return {st.st_uid, st.st_mode & 07777u, ReadWholeFile(file.string())};
}

void PrintTo(const Owned& owned, std::ostream* pOut)
{
    *pOut << "uid " << owned.uid << ", mode " << std::oct << owned.mode << std::dec << ": " << owned.sBytes;
}

// Started once with root's rights on the player's folders (as sudo does where it keeps
// the player's HOME), the game leaves the list, the current save and the settings
// root's, mode 0600. The player's next start cannot read them: it leaves them as they
// are, says why in the log and tells the player; both players are still there.
TEST(GamePlayerFilesProgramTest, AfterAStartWithRootsRightsThePlayersNextStartKeepsEveryPlayer)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to start the game as root and then as another user";
    const fs::path home = fs::temp_directory_path() / ("bv-player-files-" + std::to_string(getpid()));
    struct Remover
    {
        fs::path path;
        ~Remover() { fs::remove_all(path); }
    } remover{home};
    const fs::path saveFolder = home / "data" / "Lanternfold Studio" / "BrimvaultSample";
    const fs::path playerHome = home / "player";
    fs::create_directories(saveFolder);
    fs::create_directories(playerHome / "run");
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(playerHome / "run", fs::perms::owner_all);
    const std::string sList = R"({"current":0,"profiles":[{"id":"p_000000","name":"QW5uYQ=="},)"
                              R"({"id":"p_000001","name":"QmVu"}]})";
    WriteWholeFile((saveFolder / "profile_list.json").string(), sList);
    WriteWholeFile((saveFolder / "p_000000.json").string(), Checksummed(R"({"profile":{"game_data":{"coins":250}}})"));
    WriteWholeFile((saveFolder / "p_000001.json").string(), Checksummed(R"({"profile":{"game_data":{"coins":7}}})"));
    for (const fs::path& path : {home / "data", home / "data" / "Lanternfold Studio", saveFolder, playerHome,
                                 playerHome / "run", saveFolder / "profile_list.json", saveFolder / "p_000000.json",
                                 saveFolder / "p_000001.json"})
        ASSERT_EQ(chown(path.c_str(), kPlayer, kPlayer), 0) << path;

    const std::string sRootsErrors = PlayOnce(home, saveFolder, nullptr);
    ASSERT_NE(sRootsErrors.rfind(kFailed, 0), 0u) << sRootsErrors;
    std::map<std::string, Owned> mBefore;
    for (const char* sName : {"profile_list.json", "p_000000.json", "settings.json"})
    {
        mBefore[sName] = Look(saveFolder / sName);
        ASSERT_EQ(mBefore[sName].uid, 0u) << sName << " is root's after root's start";
        ASSERT_EQ(mBefore[sName].mode, 0600u) << sName;
    }
    mBefore["p_000001.json"] = Look(saveFolder / "p_000001.json");
    fs::remove(saveFolder / "logfile.txt");

    const ProgramUser player{kPlayer, kPlayer, playerHome};
    const std::string sErrors = PlayOnce(home, saveFolder, &player);
    ASSERT_NE(sErrors.rfind(kFailed, 0), 0u) << sErrors;
    for (const auto& [sName, before] : mBefore)
        EXPECT_EQ(Look(saveFolder / sName), before) << sName << " is as the player's start found it";
    const std::string sListAfter = ReadWholeFile((saveFolder / "profile_list.json").string());
    EXPECT_NE(sListAfter.find(R"("name":"QW5uYQ==")"), std::string::npos) << "Anna is there: " << sListAfter;
    EXPECT_NE(sListAfter.find(R"("name":"QmVu")"), std::string::npos) << "Ben is there: " << sListAfter;
    EXPECT_TRUE(LogHas(saveFolder, "Error: the profile list save/profile_list.json cannot be read (Permission "
                                   "denied); it is left as it is"));
    EXPECT_TRUE(LogHas(saveFolder, "Error: bG_Settings::Load: save/settings.json cannot be read (Permission "
                                   "denied); it is left as it is"));
    EXPECT_NE(sErrors.find("Saved files cannot be read: The game cannot read these files of yours:\n"),
              std::string::npos)
        << sErrors;
    for (const char* sName : {"profile_list.json", "settings.json", "p_000000.json"})
        EXPECT_NE(sErrors.find((saveFolder / sName).string() + ": Permission denied\n"), std::string::npos)
            << sName << ": " << sErrors;
}
} // namespace
