#include "support/VirtualDisplay.h"

#include "support/ProgramProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Xvfb writes its display number once it takes connections; the bound only keeps a
// broken installation from hanging the test.
constexpr int kStartLimitMs = 60000;

std::string ReadDisplayNumber(int iFd)
{
    std::string sNumber;
    pollfd pfd{iFd, POLLIN, 0};
    while (poll(&pfd, 1, kStartLimitMs) > 0)
    {
        char c = 0;
        if (read(iFd, &c, 1) != 1)
            return std::string();
        if (c == '\n')
            return sNumber;
        sNumber += c;
    }
    return std::string();
}
} // namespace

VirtualDisplay::VirtualDisplay(int iWidth, int iHeight)
{
    int aPipe[2];
    if (pipe(aPipe) != 0)
        return;
    const std::string sScreen = std::to_string(iWidth) + "x" + std::to_string(iHeight) + "x24";
    const std::string sFd = std::to_string(aPipe[1]);
    const pid_t testProgram = getpid();
    m_pid = fork();
    if (m_pid == 0)
    {
        // SIGTERM, as the destructor sends: the server removes its lock file.
        EndWithTestProgram(testProgram, SIGTERM);
        close(aPipe[0]);
        const int iNull = open("/dev/null", O_WRONLY);
        dup2(iNull, STDOUT_FILENO);
        dup2(iNull, STDERR_FILENO);
        // -noreset: a program that connects while the test's own connection is down
        // finds the server, not one resetting.
        execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-screen", "0", sScreen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(aPipe[1]);
    if (m_pid > 0)
    {
        const std::string sNumber = ReadDisplayNumber(aPipe[0]);
        if (!sNumber.empty())
            m_sName = ":" + sNumber;
    }
    close(aPipe[0]);
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

bool UsePrivateDisplay(int iWidth, int iHeight)
{
    static const std::unique_ptr<VirtualDisplay> s_pDisplay = std::make_unique<VirtualDisplay>(iWidth, iHeight);
    return s_pDisplay->IsRunning() && setenv("DISPLAY", s_pDisplay->GetName().c_str(), 1) == 0;
}
