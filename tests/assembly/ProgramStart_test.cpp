// Both programs started as a player starts them, with whatever runtime folder the
// system hands them: one copy at a time runs on a save folder, however long that
// folder's path is and whoever left a lock file in it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/system.h"
#include "host/window.h"
#include "support/FileSandbox.h"
#include "support/ProgramProcess.h"
#include "support/VirtualDisplay.h"

namespace
{
namespace fs = std::filesystem;

struct Program
{
    const char* name;
    fs::path path;
    std::vector<std::string> vArgs;
    const char* saveFolder;  // under <home>/data
    const char* runningLine; // in its log once it runs
};

void PrintTo(const Program& program, std::ostream* pOut)
{
    *pOut << program.name;
}

const Program kGame{"Game", BV_BINARY_DIR "/bin/brimvault-game", {}, "Lanternfold Studio/BrimvaultSample",
                    "bG_Application::AfterInit"};
const Program kScreensaver{"Screensaver", BV_BINARY_DIR "/bin/brimvault-screensaver", {"/s"},
                           "Lanternfold Studio/BrimvaultSample_scr", "scr: the night over the hill begins"};
// The game's window title, which its claim holds.
const char* const kGameTitle = "Brimvault Sample: Moonlit Hill";
constexpr uid_t kPlayer = 65534; // "nobody"

std::size_t CountInText(const std::string& sText, const std::string& sPart)
{
    std::size_t uCount = 0;
    for (std::size_t uAt = sText.find(sPart); uAt != std::string::npos; uAt = sText.find(sPart, uAt + 1))
        ++uCount;
    return uCount;
}

std::size_t LogCount(const fs::path& home, const Program& program)
{
    return CountInText(ReadWholeFile((home / "data" / program.saveFolder / "logfile.txt").string()),
                       program.runningLine);
}

// A folder of the test's alone (mode 0700) whose path has exactly uLength characters,
// removed with the object.
class FolderOfLength
{
public:
    explicit FolderOfLength(std::size_t uLength)
    {
        std::string sPath = (fs::temp_directory_path() / ("bv-run-" + std::to_string(getpid()) + "-")).string();
        if (sPath.size() < uLength)
            sPath.append(uLength - sPath.size(), 'r');
        m_path = sPath;
        fs::create_directory(m_path);
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::replace);
    }
    ~FolderOfLength() { fs::remove_all(m_path); }
    FolderOfLength(const FolderOfLength&) = delete;
    FolderOfLength& operator=(const FolderOfLength&) = delete;

    const fs::path& GetPath() const { return m_path; }

private:
    fs::path m_path;
};

// Far beyond what a start takes on a busy machine: the bound is for a program that
// hangs.
constexpr std::chrono::minutes kPatience(5);

// Waits until the program has ended; its exit code, or none when it runs on.
std::optional<int> EndOf(ProgramProcess& program)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    std::optional<int> ended;
    while (!(ended = program.TryWait()) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ended;
}

// Waits until the program runs; false (with what it said) when it ended instead.
::testing::AssertionResult StartsAndRuns(ProgramProcess& program, const fs::path& home, const Program& which)
{
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    std::optional<int> ended;
    while (LogCount(home, which) == 0 && !(ended = program.TryWait()) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended)
        return ::testing::AssertionFailure() << "it ended with " << *ended << ": " << program.ErrorOutput();
    if (LogCount(home, which) == 0)
        return ::testing::AssertionFailure() << "it never began its run: " << program.ErrorOutput();
    return ::testing::AssertionSuccess();
}

class ProgramStartTest : public ::testing::TestWithParam<Program>
{
};

// Private runtime folders of many lengths, around the 108 bytes a socket's address
// holds: the program runs in each, and a second start on its save folder ends at once,
// leaving the first to run on alone.
TEST_P(ProgramStartTest, OneCopyRunsAtATimeWhateverTheLengthOfItsRuntimeFolder)
{
    const Program& program = GetParam();
    ASSERT_TRUE(fs::exists(program.path)) << "build " << program.path.filename() << " first";
    VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.IsRunning()) << "Xvfb did not start";
    for (const std::size_t uLength : {20u, 75u, 76u, 108u, 200u})
    {
        SCOPED_TRACE("a runtime folder of " + std::to_string(uLength) + " characters");
        const FolderOfLength runtime(uLength);
        ASSERT_EQ(runtime.GetPath().string().size(), uLength);
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.GetPath().string());
        TempFolder homeFolder;
        const fs::path home = homeFolder.GetPath();

        ProgramProcess first(program.path, program.vArgs, home, home, display.GetName().c_str());
        ASSERT_TRUE(StartsAndRuns(first, home, program));
        ProgramProcess second(program.path, program.vArgs, home, home, display.GetName().c_str());
        EXPECT_EQ(EndOf(second), 0) << second.ErrorOutput();
        EXPECT_FALSE(first.TryWait().has_value()) << "the first copy runs on";
        EXPECT_EQ(LogCount(home, program), 1u) << "the second start did not run";

        first.Terminate();
        EXPECT_EQ(EndOf(first), 0) << first.ErrorOutput();
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramStartTest, ::testing::Values(kGame, kScreensaver),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// A lock file of another user's in the runtime folder (a tool run with root's rights
// can leave the game's so, root's and 0600). A start that can still lock the file
// (reading is enough) claims the game and runs; one that cannot open it at all ends at
// once, saying once which file that is and whose, so that the player can remove it.
TEST(ProgramStartLockFileTest, ALockFileOfAnotherUserIsLockedWhereItCanBeReadElseNamedWithItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to leave a lock file of one user and start the game as another";
    ASSERT_TRUE(fs::exists(kGame.path)) << "build brimvault-game first";
    struct Case
    {
        const char* name;
        bool bPlayerStarts; // else root does
        uid_t lockOwner;
        fs::perms lockMode;
        bool bRuns;
    };
    const Case aCases[] = {
        {"the player's start, root's lock file for root alone", true, 0, fs::perms::owner_read | fs::perms::owner_write,
         false},
        {"the player's start, root's lock file that others may read", true, 0,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, true},
        {"root's start, the player's lock file for the player alone", false, kPlayer,
         fs::perms::owner_read | fs::perms::owner_write, true},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.name);
        TempFolder homeFolder;
        const fs::path home = homeFolder.GetPath();
        const fs::path runtime = home / "run"; // the player's, as ProgramProcess hands it to them
        fs::create_directories(runtime);
        fs::create_directories(home / "data");
        fs::permissions(home, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        {
            const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());
            bvhost::InstanceBeacon makesTheLockFile;
            ASSERT_TRUE(makesTheLockFile.Open(bvhost::kWindowClassName, kGameTitle));
        }
        fs::path lock;
        for (const fs::directory_entry& entry : fs::directory_iterator(runtime))
            if (entry.path().extension() == ".lock")
                lock = entry.path();
        ASSERT_FALSE(lock.empty());
        ASSERT_EQ(chown(lock.c_str(), c.lockOwner, c.lockOwner), 0);
        fs::permissions(lock, c.lockMode, fs::perm_options::replace);
        const ProgramUser player{kPlayer, kPlayer, home};
        for (const fs::path& path : {home, runtime, home / "data"})
        {
            if (c.bPlayerStarts)
            {
                ASSERT_EQ(chown(path.c_str(), kPlayer, kPlayer), 0) << path;
            }
        }
        const ProgramUser* pUser = c.bPlayerStarts ? &player : nullptr;
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());

        // On SDL's invisible video: a box goes to standard error.
        ProgramProcess first(kGame.path, {}, home, home, nullptr, "offscreen", pUser);
        if (!c.bRuns)
        {
            EXPECT_EQ(EndOf(first), 1) << first.ErrorOutput();
            const std::string sErrors = first.ErrorOutput();
            EXPECT_EQ(CountInText(sErrors, "Error: "), 1u) << "said once: " << sErrors;
            EXPECT_NE(sErrors.find(lock.string()), std::string::npos) << "the file is named: " << sErrors;
            EXPECT_NE(sErrors.find("user root"), std::string::npos) << "its owner is named: " << sErrors;
            EXPECT_FALSE(fs::exists(home / "data" / kGame.saveFolder / "logfile.txt")) << "nothing written";
            continue;
        }
        ASSERT_TRUE(StartsAndRuns(first, home, kGame));
        ProgramProcess second(kGame.path, {}, home, home, nullptr, "offscreen", pUser);
        EXPECT_EQ(EndOf(second), 0) << second.ErrorOutput();
        EXPECT_FALSE(first.TryWait().has_value()) << "the first copy runs on";
        first.Terminate();
        EXPECT_EQ(EndOf(first), 0) << first.ErrorOutput();
    }
}
} // namespace
