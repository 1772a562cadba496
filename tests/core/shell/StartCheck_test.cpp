#include "core/shell/StartCheck.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/strings/bV_StringTable.h"
#include "host/system.h"
#include "host/window.h"
#include "support/FileSandbox.h"
#include "support/MessageBoxCapture.h"

namespace
{
namespace fs = std::filesystem;

const char* const kAssetsBox = "Loading Error|Game assets is corrupted.\nPlease reinstall the game to fix the problem.";

// The game's two titles, as the string tables give them.
const char* const kGameTables = "<strings><table name=\"main\">"
                                "<row><id>window_title</id><text>Harbour of Lanterns</text></row>"
                                "<row><id>window_title_ce</id><text>Harbour: Lantern Night</text></row>"
                                "</table></strings>";
const char* const kTablesWithoutEdition = "<strings><table name=\"main\">"
                                          "<row><id>window_title</id><text>Harbour of Lanterns</text></row>"
                                          "</table></strings>";

TEST(StartCheck, ARunningGameOrCopyIsBroughtForwardAndMissingAssetsAreReported)
{
    const std::string sTitle = "Mondschein über dem Hügel ✦";
    struct Case
    {
        const char* name;
        const char* tables;       // the string tables' file; null: no tables
        const char* runningTitle; // the title a running program's window holds; null: none runs
        bool withConfig;
        bV_StartCheck result;
        bool broughtForward;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> vCases = {
        {"nothing runs, assets there", nullptr, nullptr, true, bV_StartCheck::Allowed, false, {}},
        {"the same program runs", nullptr, sTitle.c_str(), true, bV_StartCheck::AlreadyRunning, true, {}},
        {"only the title's beginning matches", nullptr, "Mondschein über dem Hügel", true, bV_StartCheck::Allowed,
         false, {}},
        {"a longer title holds it", nullptr, "Mondschein über dem Hügel ✦ Collector's Edition", true,
         bV_StartCheck::Allowed, false, {}},
        {"no configuration", nullptr, nullptr, false, bV_StartCheck::AssetsMissing, false, {kAssetsBox}},
        {"the game runs under its title", kGameTables, "Harbour of Lanterns", true, bV_StartCheck::AlreadyRunning,
         true, {}},
        {"the game runs under its edition's title", kGameTables, "Harbour: Lantern Night", true,
         bV_StartCheck::AlreadyRunning, true, {}},
        {"the game runs, without configuration", kGameTables, "Harbour: Lantern Night", false,
         bV_StartCheck::AlreadyRunning, true, {}},
        {"without an edition's title the id itself is looked for", kTablesWithoutEdition, "window_title_ce", true,
         bV_StartCheck::AlreadyRunning, true, {}},
        {"another title of the game's words", kGameTables, "Harbour of Lanterns Collector's Edition", true,
         bV_StartCheck::Allowed, false, {}},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        FileSandbox sandbox(false);
        if (c.withConfig)
            sandbox.WriteWorkFile("assets/config.json", R"({"save_settings": {"folder": "F"}})");
        if (c.tables)
            sandbox.WriteWorkFile("assets/strings/strings.xml", c.tables);
        sandbox.Start();
        std::optional<bV_StringTable> tables;
        if (c.tables)
        {
            tables.emplace();
            ASSERT_TRUE(tables->Load("assets/strings/strings"));
        }
        bvhost::InstanceBeacon running;
        if (c.runningTitle)
        {
            ASSERT_TRUE(running.Open(bvhost::kWindowClassName, c.runningTitle));
        }
        MessageBoxCapture boxes;

        EXPECT_EQ(CheckStart(sTitle), c.result);
        EXPECT_EQ(running.PollShowRequest(), c.broughtForward);
        EXPECT_EQ(boxes.GetBoxes(), c.boxes);
        // The check itself holds the title from then on, long before any window; a
        // start that gives way to the running game claims nothing.
        const bool bGaveWayToTheGame = c.tables && c.result == bV_StartCheck::AlreadyRunning;
        EXPECT_EQ(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle), !bGaveWayToTheGame);
        ReleaseStartClaim();
        running.Close();
        EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle)) << "released with the run";
    }
}

// The game's own start finds its title among the game's titles: that is its claim's
// business, which lets the one copy that holds it run.
TEST(StartCheck, TheGameClaimsItsOwnTitleAmongTheGamesTitles)
{
    FileSandbox sandbox(false);
    sandbox.WriteWorkFile("assets/config.json", R"({"save_settings": {"folder": "F"}})");
    sandbox.WriteWorkFile("assets/strings/strings.xml", kGameTables);
    sandbox.Start();
    bV_StringTable tables;
    ASSERT_TRUE(tables.Load("assets/strings/strings"));
    MessageBoxCapture boxes;

    EXPECT_EQ(CheckStart("Harbour: Lantern Night"), bV_StartCheck::Allowed);
    EXPECT_TRUE(bvhost::FindRunningWindow(bvhost::kWindowClassName, "Harbour: Lantern Night"));
    EXPECT_EQ(CheckStart("Harbour: Lantern Night"), bV_StartCheck::Allowed) << "a check again in the same run";
    ReleaseStartClaim();
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
// A start whose claim cannot tell whether a copy holds the title does not start, and
// says why and what the player can do: a look-up by another process held a shared lock
// on the title's lock file through the whole claim (it can tell neither that it may run
// nor that a copy runs), or the lock file cannot be used at all. A start that ran
// unclaimed would let the next one claim the title and run beside it.
TEST(StartCheck, AStartThatCannotTellWhetherACopyRunsDoesNotStartAndSaysWhy)
{
    FileSandbox sandbox(false);
    sandbox.WriteWorkFile("assets/config.json", R"({"save_settings": {"folder": "F"}})");
    sandbox.Start();
    const std::string sTitle = "Undecided " + std::to_string(getpid());
    const fs::path runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::set<fs::path> before{fs::directory_iterator(runtime), fs::directory_iterator()};
    {
        bvhost::InstanceBeacon makesTheLockFile;
        ASSERT_TRUE(makesTheLockFile.Open(bvhost::kWindowClassName, sTitle));
    }
    fs::path lock;
    for (const auto& entry : fs::directory_iterator(runtime))
        if (entry.path().extension() == ".lock" && !before.count(entry.path()))
            lock = entry.path();
    ASSERT_FALSE(lock.empty());
    struct Case
    {
        const char* name;
        std::function<int()> makeIt; // answers a descriptor to close afterwards, or -1
        std::string sWhy;            // what the box says besides the lock file's path
    };
    const Case aCases[] = {
        {"a look-up holds the lock shared",
         [&] {
             const int iLookUp = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
             EXPECT_EQ(flock(iLookUp, LOCK_SH | LOCK_NB), 0);
             return iLookUp;
         },
         "Please try again."},
        {"a folder in place of the lock file",
         [&] {
             fs::remove(lock);
             fs::create_directory(lock);
             return -1;
         },
         "cannot be used: Is a directory."},
        {"a link in place of the lock file",
         [&] {
             fs::remove(lock);
             fs::create_symlink(runtime / "elsewhere.lock", lock);
             return -1;
         },
         "cannot be used: it is a symbolic link."},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        const int iOpen = c.makeIt();
        MessageBoxCapture boxes;

        EXPECT_EQ(CheckStart(sTitle), bV_StartCheck::Undecided);
        if (iOpen >= 0)
            close(iOpen);
        EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, sTitle)) << "nothing claimed";
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        const std::string& sBox = boxes.GetBoxes()[0];
        EXPECT_EQ(sBox.rfind("Error|This program cannot tell whether another copy of it is running, so it does not "
                             "start.\n",
                             0),
                  0u)
            << sBox;
        EXPECT_NE(sBox.find(lock.string()), std::string::npos) << sBox;
        EXPECT_NE(sBox.find(c.sWhy), std::string::npos) << sBox;
        EXPECT_EQ(sBox.find("write to"), std::string::npos) << "the folder is no cause here: " << sBox;
        ReleaseStartClaim();
    }
    fs::remove_all(lock);
}
} // namespace
