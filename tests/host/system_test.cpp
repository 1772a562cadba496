// Needs no display: every test here runs as if none were there.

#include "host/system.h"
#include "host/window.h"

#include "support/FileSandbox.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Canonical(const std::string& sPath)
{
    return fs::weakly_canonical(sPath).string();
}

TEST(SystemFolders, ProgramFolderIsTheExecutablesFolder)
{
    EXPECT_EQ(Canonical(bvhost::ProgramFolder()), Canonical(BV_BINARY_DIR "/tests"));
}

TEST(SystemFolders, CurrentFolderChangesOnlyToAnExistingFolder)
{
    const std::string sStart = bvhost::CurrentFolder();
    TempFolder temp;
    ASSERT_TRUE(bvhost::SetCurrentFolder(temp.GetPath()));
    EXPECT_EQ(Canonical(bvhost::CurrentFolder()), Canonical(temp.GetPath()));
    EXPECT_FALSE(bvhost::SetCurrentFolder(temp.GetPath() + "/missing"));
    EXPECT_EQ(Canonical(bvhost::CurrentFolder()), Canonical(temp.GetPath()));
    ASSERT_TRUE(bvhost::SetCurrentFolder(sStart));
}

TEST(SystemFolders, DataAndConfigFoldersFollowTheirXdgVariables)
{
    TempFolder home;
    ScopedEnv homeEnv("HOME", home.GetPath());
    struct Case {
        const char* pVariable;
        std::string (*pFolder)();
        const char* pDefault;
    };
    for (const Case& c : {Case{"XDG_DATA_HOME", bvhost::UserDataFolder, "/.local/share"},
                          Case{"XDG_CONFIG_HOME", bvhost::ConfigFolder, "/.config"}}) {
        {
            ScopedEnv variable(c.pVariable, home.GetPath() + "/set");
            EXPECT_EQ(c.pFolder(), home.GetPath() + "/set") << c.pVariable;
        }
        for (const char* pIgnored : {"", "relative/set"}) {
            ScopedEnv variable(c.pVariable, pIgnored);
            EXPECT_EQ(c.pFolder(), home.GetPath() + c.pDefault) << c.pVariable << " = " << pIgnored;
        }
    }
}

TEST(SystemFolders, DocumentsFolderComesFromTheUserDirsFile)
{
    TempFolder home;
    ScopedEnv homeEnv("HOME", home.GetPath());
    ScopedEnv config("XDG_CONFIG_HOME", home.GetPath() + "/config");
    fs::create_directories(home.GetPath() + "/config");
    const std::string sFallback = home.GetPath() + "/Documents";
    EXPECT_EQ(bvhost::DocumentsFolder(), sFallback) << "without a user-dirs file";

    struct Case {
        const char* pLine;
        std::string sExpected;
    };
    const Case vCases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", home.GetPath() + "/Papers"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"Papers\"", sFallback},               // neither absolute nor under $HOME
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"", sFallback},          // another variable
        {"XDG_DOCUMENTS_DIR=\"$(touch pwned)\"", sFallback},       // never run by a shell
        {"# XDG_DOCUMENTS_DIR=\"/commented\"", sFallback},
        {"XDG_DOCUMENTS_DIR=\"/unterminated", sFallback},
    };
    for (const Case& c : vCases) {
        std::ofstream(home.GetPath() + "/config/user-dirs.dirs")
            << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.pLine << "\n";
        EXPECT_EQ(bvhost::DocumentsFolder(), c.sExpected) << c.pLine;
    }
    EXPECT_FALSE(fs::exists(home.GetPath() + "/config/pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(SystemMessageBox, GoesToTheHandlerOrWithoutDisplayToStderr)
{
    struct Seen {
        int iCount = 0;
        bvhost::MessageBoxRequest last;
    } seen;
    bvhost::SetMessageBoxHandler(
        [](const bvhost::MessageBoxRequest& request, void* pContext) {
            auto* pSeen = static_cast<Seen*>(pContext);
            ++pSeen->iCount;
            pSeen->last = request;
        },
        &seen);
    bvhost::ShowMessageBox({"Loading Error", "Game assets is corrupted.", bvhost::MessageBoxIcon::Error});
    EXPECT_EQ(seen.iCount, 1);
    EXPECT_EQ(seen.last.sTitle, "Loading Error");
    EXPECT_EQ(seen.last.sText, "Game assets is corrupted.");
    EXPECT_EQ(seen.last.icon, bvhost::MessageBoxIcon::Error);

    bvhost::SetMessageBoxHandler(nullptr, nullptr);
    ScopedEnv display("DISPLAY", "");
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    testing::internal::CaptureStderr();
    bvhost::ShowMessageBox({"Error", "Game may not display correctly", bvhost::MessageBoxIcon::Warning});
    const std::string sOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sOutput, "Error: Game may not display correctly\n");
    EXPECT_EQ(seen.iCount, 1);
}

TEST(SystemDisplay, WithoutDisplayQueriesAnswerNothingAndWindowsFail)
{
    ScopedEnv display("DISPLAY", "");
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const bvhost::DisplayModeInfo desktop = bvhost::DesktopMode();
    EXPECT_EQ(desktop.iWidth, 0);
    EXPECT_EQ(desktop.iHeight, 0);
    EXPECT_EQ(bvhost::CurrentDisplayMode().iWidth, 0);
    EXPECT_TRUE(bvhost::DisplayModes().empty());
    int iX = 0, iY = 0;
    EXPECT_FALSE(bvhost::PointerScreenPosition(iX, iY));
    bvhost::Window window;
    EXPECT_FALSE(window.Create({"no display", 640, 480, false}));
    EXPECT_FALSE(window.LastError().empty());
    EXPECT_FALSE(window.Exists());
}

// Without a display SDL falls back to drivers that show nothing. Video starts once
// per process, so each case runs in a process of its own, which reports what it got:
// the driver of its window (none when refused), the reason, the desktop width.
TEST(SystemDisplayDeathTest, NoInvisibleVideoDriverUnlessTheUserNamesOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv display("DISPLAY", "");
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    const auto createWindow = [] {
        bvhost::Window window;
        const bool bMade = window.Create({"invisible driver test", 64, 48, false});
        std::fprintf(stderr, "[%s] %s; desktop %d\n", bMade ? SDL_GetCurrentVideoDriver() : "",
                     window.LastError().c_str(), bvhost::DesktopMode().iWidth);
        std::_Exit(bMade ? 0 : 1);
    };
    {
        ScopedEnv driver("SDL_VIDEODRIVER", "");
        EXPECT_EXIT(createWindow(), testing::ExitedWithCode(1), "\\[\\] .*\"offscreen\".*SDL_VIDEODRIVER.*; desktop 0");
    }
    {
        ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
        EXPECT_EXIT(createWindow(), testing::ExitedWithCode(0), "\\[offscreen\\] ; desktop [1-9]");
    }
}

TEST(SystemAudio, CountsOutputsOfTheAudioDriver)
{
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        EXPECT_GE(bvhost::AudioOutputCount(), 1);
    }
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(bvhost::AudioOutputCount(), 0);
}

class InstanceTest : public ::testing::Test {
protected:
    TempFolder m_runtime;
    ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.GetPath()};

    // The socket the beacon listens on: the only file of its kind in the folder.
    std::string SocketPath() const
    {
        for (const auto& entry : fs::directory_iterator(m_runtime.GetPath()))
            if (entry.is_socket())
                return entry.path().string();
        return "";
    }
};

// Every window a test opens claims a beacon; in the user's own runtime folder their
// lock files would pile up run after run. Test programs get a folder of their own,
// which they remove at their end.
TEST(InstanceFolder, TestProgramsKeepTheirBeaconsInAFolderOfTheirOwn)
{
    const char* pRuntime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(pRuntime, nullptr);
    const fs::path runtime(pRuntime);
    EXPECT_EQ(runtime.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(runtime.filename().string().rfind("bv-test-runtime-", 0), 0u) << runtime;
    struct stat info{};
    ASSERT_EQ(stat(pRuntime, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    bvhost::InstanceBeacon beacon;
    ASSERT_TRUE(beacon.Open("Brimvault", "runtime folder test " + std::to_string(getpid())));
    EXPECT_FALSE(fs::is_empty(runtime)) << "the beacon's files are in the private folder";
}

// The runtime folder the system hands a program may have any path, also one longer
// than a socket's address holds (108 bytes): the pair is held and found there all the
// same, a show request reaches its holder, and nothing is left once it is let go.
TEST(InstanceFolder, ABeaconWorksInARuntimeFolderOfAnyLength)
{
    TempFolder base;
    for (const std::size_t uLength : {20u, 75u, 76u, 108u, 200u, 700u}) {
        SCOPED_TRACE("a runtime folder of " + std::to_string(uLength) + " characters");
        // Built of names of at most 100 characters, as a folder's name is limited.
        std::string sFolder = base.GetPath();
        while (sFolder.size() < uLength)
            sFolder += "/" + std::string(std::min<std::size_t>(100, uLength - sFolder.size() - 1), 'r');
        ASSERT_EQ(sFolder.size(), uLength);
        fs::create_directories(sFolder);
        ASSERT_EQ(chmod(sFolder.c_str(), 0700), 0);
        const ScopedEnv runtime("XDG_RUNTIME_DIR", sFolder);

        const std::string sTitle = "Long folder " + std::to_string(getpid());
        bvhost::InstanceBeacon running;
        ASSERT_TRUE(running.Open("Brimvault", sTitle));
        EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", sTitle));
        bvhost::InstanceBeacon second;
        EXPECT_FALSE(second.Open("Brimvault", sTitle)) << "the pair is taken";
        ASSERT_TRUE(bvhost::ShowRunningWindow("Brimvault", sTitle));
        EXPECT_TRUE(running.PollShowRequest());
        running.Close();
        EXPECT_FALSE(bvhost::FindRunningWindow("Brimvault", sTitle));
        for (const auto& entry : fs::directory_iterator(sFolder))
            EXPECT_FALSE(entry.is_socket()) << entry.path() << " is left behind";
        fs::remove_all(sFolder);
    }
}

TEST_F(InstanceTest, ShowRequestTravelsFromOneInstanceToTheOther)
{
    bvhost::InstanceBeacon running;
    ASSERT_TRUE(running.Open("Brimvault", "Sample Game"));
    EXPECT_TRUE(running.IsOpen());
    EXPECT_FALSE(running.PollShowRequest());

    EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", "Sample Game"));
    EXPECT_FALSE(bvhost::FindRunningWindow("Brimvault", "Sample Game Collector's Edition"));
    EXPECT_FALSE(bvhost::FindRunningWindow("Other", "Sample Game"));

    ASSERT_TRUE(bvhost::ShowRunningWindow("Brimvault", "Sample Game"));
    EXPECT_TRUE(running.PollShowRequest());
    EXPECT_FALSE(running.PollShowRequest()) << "one request, one answer";

    bvhost::InstanceBeacon second;
    EXPECT_FALSE(second.Open("Brimvault", "Sample Game")) << "the pair is taken while the first runs";
    EXPECT_FALSE(second.IsOpen());

    running.Close();
    EXPECT_FALSE(bvhost::FindRunningWindow("Brimvault", "Sample Game"));
    EXPECT_FALSE(bvhost::ShowRunningWindow("Brimvault", "Sample Game"));
    EXPECT_FALSE(running.PollShowRequest());
    EXPECT_TRUE(second.Open("Brimvault", "Sample Game")) << "free again once the first is gone";
}

TEST_F(InstanceTest, OnlyAWholeShowRequestCounts)
{
    bvhost::InstanceBeacon running;
    ASSERT_TRUE(running.Open("Brimvault", "Title with \"quotes\" / slashes and \xC3\xA9"));
    const std::string sSocket = SocketPath();
    ASSERT_FALSE(sSocket.empty());
    struct stat info{};
    ASSERT_EQ(stat(sSocket.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u) << "nobody else may connect";

    auto connectPeer = [&] {
        const int iPeer = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", sSocket.c_str());
        EXPECT_EQ(connect(iPeer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return iPeer;
    };
    const int iGarbage = connectPeer();
    ASSERT_EQ(send(iGarbage, "quit\n", 5, 0), 5);
    close(iGarbage);
    EXPECT_FALSE(running.PollShowRequest());

    // A peer that connected but has not written yet is kept until it does.
    const int iSlow = connectPeer();
    EXPECT_FALSE(running.PollShowRequest());
    ASSERT_EQ(send(iSlow, "show\n", 5, 0), 5);
    EXPECT_TRUE(running.PollShowRequest());
    close(iSlow);

    const int iSilent = connectPeer();
    close(iSilent);
    EXPECT_FALSE(running.PollShowRequest());
}

TEST_F(InstanceTest, AnUnsafeRuntimeFolderIsNotUsed)
{
    ASSERT_EQ(chmod(m_runtime.GetPath().c_str(), 0777), 0);
    bvhost::InstanceBeacon running;
    ASSERT_TRUE(running.Open("Brimvault", "Open folder " + std::to_string(getpid())));
    EXPECT_TRUE(fs::is_empty(m_runtime.GetPath())) << "a folder others can write to is passed over";
    EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", "Open folder " + std::to_string(getpid())));
    ASSERT_TRUE(bvhost::ShowRunningWindow("Brimvault", "Open folder " + std::to_string(getpid())));
    EXPECT_TRUE(running.PollShowRequest());
}

// A beacon that cannot listen (here a folder stands where its socket belongs) holds
// the pair all the same: another program finds it running and cannot claim it, only
// cannot ask it to come forward.
TEST_F(InstanceTest, AnOwnerThatCannotListenStillHoldsThePair)
{
    const std::string sTitle = "No socket " + std::to_string(getpid());
    {
        bvhost::InstanceBeacon makesTheLockFile;
        ASSERT_TRUE(makesTheLockFile.Open("Brimvault", sTitle));
    }
    fs::path socketPath;
    for (const auto& entry : fs::directory_iterator(m_runtime.GetPath()))
        if (entry.path().extension() == ".lock")
            socketPath = fs::path(entry.path()).replace_extension(".sock");
    ASSERT_FALSE(socketPath.empty());
    fs::create_directory(socketPath);

    bvhost::InstanceBeacon running;
    ASSERT_TRUE(running.Open("Brimvault", sTitle));
    EXPECT_TRUE(running.IsOpen());
    EXPECT_FALSE(running.PollShowRequest());
    EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", sTitle));
    EXPECT_FALSE(bvhost::ShowRunningWindow("Brimvault", sTitle));
    bvhost::InstanceClaimFault fault;
    EXPECT_EQ(bvhost::ClaimInstance("Brimvault", sTitle, &fault), bvhost::InstanceClaim::HeldElsewhere);
    EXPECT_EQ(fault.kind, bvhost::InstanceClaimFault::Kind::None);
    running.Close();
    EXPECT_FALSE(bvhost::FindRunningWindow("Brimvault", sTitle));
    EXPECT_TRUE(fs::is_directory(socketPath)) << "what stood there is left as it was";
}

} // namespace

// The start check's claim holds the pair before any window exists; the window opened
// later answers the claim's requests, and the pair is free once the claim goes.
TEST_F(InstanceTest, AClaimHoldsThePairAndItsWindowAnswersForIt)
{
    const std::string sTitle = "Claimed " + std::to_string(getpid());
    ASSERT_EQ(bvhost::ClaimInstance("Brimvault", sTitle), bvhost::InstanceClaim::Claimed);
    EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", sTitle));
    EXPECT_EQ(bvhost::ClaimInstance("Brimvault", sTitle), bvhost::InstanceClaim::Claimed) << "claimed already";

    bvhost::InstanceBeacon window;
    ASSERT_TRUE(window.Open("Brimvault", sTitle));
    EXPECT_TRUE(window.IsOpen());
    ASSERT_TRUE(bvhost::ShowRunningWindow("Brimvault", sTitle));
    EXPECT_TRUE(window.PollShowRequest());
    window.Close();
    EXPECT_TRUE(bvhost::FindRunningWindow("Brimvault", sTitle)) << "the claim outlives the window";

    bvhost::ReleaseInstance();
    EXPECT_FALSE(bvhost::FindRunningWindow("Brimvault", sTitle));
    bvhost::InstanceBeacon other;
    ASSERT_TRUE(other.Open("Brimvault", sTitle));
    EXPECT_EQ(bvhost::ClaimInstance("Brimvault", sTitle), bvhost::InstanceClaim::HeldElsewhere);
}

// Another process's look-up holds a shared lock on the pair's lock file for a moment
// (a screensaver's start check looks for the game so): then the pair can be neither
// taken nor found held. The claim waits and tries again; while that lock stays, it
// claims nothing and says it cannot decide, for a start must not run beside a copy
// it could not rule out.
TEST_F(InstanceTest, AClaimWaitsOutASharedLockAndClaimsNothingWhileItStays)
{
    const std::string sTitle = "Looked up " + std::to_string(getpid());
    {
        bvhost::InstanceBeacon makesTheLockFile;
        ASSERT_TRUE(makesTheLockFile.Open("Brimvault", sTitle));
    }
    std::string sLock;
    for (const auto& entry : fs::directory_iterator(m_runtime.GetPath()))
        if (entry.path().extension() == ".lock")
            sLock = entry.path().string();
    ASSERT_FALSE(sLock.empty());

    struct Case {
        const char* name;
        bool bLetGo;   // the look-up ends while the claim waits
        bvhost::InstanceClaim result;
    };
    const Case kCases[] = {
        {"the look-up ends at once", true, bvhost::InstanceClaim::Claimed},
        {"the look-up holds on", false, bvhost::InstanceClaim::Unavailable},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int iLookUp = open(sLock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(iLookUp, 0);
        ASSERT_EQ(flock(iLookUp, LOCK_SH | LOCK_NB), 0);
        std::thread lookUp([&] {
            if (c.bLetGo) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                close(iLookUp);
            }
        });
        EXPECT_EQ(bvhost::ClaimInstance("Brimvault", sTitle), c.result);
        lookUp.join();
        if (!c.bLetGo)
            close(iLookUp);
        EXPECT_EQ(bvhost::FindRunningWindow("Brimvault", sTitle), c.result == bvhost::InstanceClaim::Claimed);
        bvhost::ReleaseInstance();
    }
}
