#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/system.h"
#include "platform/host/window.h"

namespace fs = std::filesystem;

namespace
{
const char* const kGamePath = BV_BINARY_DIR "/bin/brimvault-game";
const char* const kTitle = "Brimvault Sample";

// The game program started in its own process, with its per-user folders inside
// a private folder of the test. Its standard error goes to a file.
class GameProcess
{
public:
    GameProcess(const fs::path& home, const fs::path& workingFolder, bool bWithDisplay)
        : m_errFile(home / "stderr.txt")
    {
        const std::string sSuppressions = "suppressions=" BV_SOURCE_DIR "/tests/game/lsan.supp";
        m_pid = fork();
        if (m_pid != 0)
            return;
        const int iErr = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(iErr, STDERR_FILENO);
        if (chdir(workingFolder.c_str()) != 0)
            _exit(120);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("LSAN_OPTIONS", sSuppressions.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!bWithDisplay)
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        execl(kGamePath, kGamePath, static_cast<char*>(nullptr));
        _exit(121);
    }

    ~GameProcess()
    {
        if (m_pid > 0 && !m_bReaped)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    void RequestClose() { kill(m_pid, SIGTERM); }

    // The exit code, or -1 when the program did not end by itself.
    int Wait()
    {
        int iStatus = 0;
        waitpid(m_pid, &iStatus, 0);
        m_bReaped = true;
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    }

    std::string ErrorOutput() const
    {
        std::ifstream in(m_errFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path m_errFile;
    pid_t m_pid = -1;
    bool m_bReaped = false;
};

class GameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kGamePath)) << "build the brimvault-game target first";
        m_home = fs::temp_directory_path() / ("bv-game-test-" + std::to_string(getpid()));
        fs::create_directories(m_home / "run");
        fs::permissions(m_home / "run", fs::perms::owner_all);
        // The window's single-instance beacon lives here; the test looks it up here too.
        setenv("XDG_RUNTIME_DIR", (m_home / "run").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_home); }

    fs::path m_home;
};

// Waits for a condition that the program reaches on its own; the limit only keeps a
// broken build from hanging the suite.
template <typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 1200; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(GameProgramTest, StartsFromAnyFolderShowsItsWindowAndQuitsCleanlyOnClose)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under a display (xvfb-run)";
    // Started from a folder without assets: the program moves to its own folder.
    GameProcess game(m_home, m_home, true);
    ASSERT_TRUE(WaitFor([] { return bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle); }))
        << game.ErrorOutput();

    // A second start finds the first one's window and ends without opening another.
    GameProcess second(m_home, m_home, true);
    EXPECT_EQ(second.Wait(), 0) << second.ErrorOutput();

    game.RequestClose();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    EXPECT_FALSE(bvhost::FindRunningWindow(bvhost::kWindowClassName, kTitle));
}

TEST_F(GameProgramTest, DamagedAssetsEndTheStartWithTheLoadingErrorBox)
{
    struct Case
    {
        const char* name;
        const char* config; // null: no configuration file at all
    };
    const std::vector<Case> vCases = {
        {"no configuration", nullptr},
        {"no save folder key", R"({"Brimvault": {"publisherName": "P", "gameName": "G"}})"},
        {"empty save folder", R"({"save_settings": {"folder": ""}})"},
        {"not JSON", "{ this is not"},
    };
    for (const Case& c : vCases)
    {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_home / "game";
        fs::remove_all(folder);
        fs::create_directories(folder / "assets");
        if (c.config)
            std::ofstream(folder / "assets" / "config.json") << c.config;
        // Without a display the box is written to standard error, so nothing waits.
        GameProcess game(m_home, folder, false);
        EXPECT_EQ(game.Wait(), 1);
        const std::string sErrors = game.ErrorOutput();
        EXPECT_NE(sErrors.find("Loading Error"), std::string::npos) << sErrors;
        EXPECT_NE(sErrors.find("Game assets is corrupted.\nPlease reinstall the game to fix the problem."),
                  std::string::npos)
            << sErrors;
    }
}
} // namespace
