/*
 * Starts a program in a forked child with a prepared environment, and lets a test wait for it,
 * signal it or read its standard error. The constructor builds every string before fork, then the
 * child sets up signals, files, environment and user, and execs. Wait and TryWait mark the child
 * as reaped, so the destructor kills and reaps only a child that is still unreaped. The free
 * functions read /proc to find a process's children, see whether a process has ended, and poll
 * with time limits.
 */
#include "support/ProgramProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

ProgramProcess::ProgramProcess(const fs::path& program, const std::vector<std::string>& vArgs, const fs::path& home,
                               const fs::path& workingFolder, const char* pDisplay, const char* pVideoDriver,
                               const ProgramUser* pUser)
    : m_errFile(home / "stderr.txt")
{
    // Everything the child needs is made before fork: it only calls what is safe there.
    std::vector<std::string> vArgv = {program.string()};
    vArgv.insert(vArgv.end(), vArgs.begin(), vArgs.end());
    std::vector<char*> vPointers;
    for (std::string& sArg : vArgv)
        vPointers.push_back(sArg.data());
    // execv needs the argument array to end in a null pointer.
    vPointers.push_back(nullptr);
    const std::string sDataHome = (home / "data").string();
    const std::string sUserHome = pUser ? pUser->home.string() : std::string();
    const std::string sUserRuntime = pUser ? (pUser->home / "run").string() : std::string();
    // Taken before fork so the child can compare it with its own getppid.
    const pid_t testProgram = getpid();

    // The parent gets the child's pid, or -1 on failure (which Terminate and the destructor then
    // ignore), and returns. Only the child goes on.
    m_pid = fork();
    if (m_pid != 0)
        return;
    EndWithTestProgram(testProgram, SIGKILL);
    // Standard error goes to the file before exec, so ErrorOutput can read what the program wrote.
    const int iErr = open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(iErr, STDERR_FILENO);
    // Each failure exits with its own code (120 chdir, 121 exec, 122 parent gone, 123 user
    // switch), so Wait shows which step failed.
    if (chdir(workingFolder.c_str()) != 0)
        _exit(120);
    setenv("XDG_DATA_HOME", sDataHome.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("WAYLAND_DISPLAY");
    if (pVideoDriver)
    {
        setenv("SDL_VIDEODRIVER", pVideoDriver, 1);
        // The GL driver behind SDL's offscreen video keeps allocations of its own to
        // the end; the leak checker of sanitizer builds would count them.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    else
        unsetenv("SDL_VIDEODRIVER");
    if (pDisplay)
        setenv("DISPLAY", pDisplay, 1);
    else
        unsetenv("DISPLAY");
    if (pUser)
    {
        setenv("HOME", sUserHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", sUserRuntime.c_str(), 1);
        // Groups, then group id, then user id: once setuid drops root, the group ids can no longer
        // be changed.
        if (setgroups(0, nullptr) != 0 || setgid(pUser->gid) != 0 || setuid(pUser->uid) != 0)
            _exit(123);
    }
    // vPointers[0] is the program path, which execv uses as given, without a PATH search.
    execv(vPointers[0], vPointers.data());
    _exit(121);
}

ProgramProcess::~ProgramProcess()
{
    if (m_pid > 0 && !m_bReaped)
    {
        // Killed and then reaped, so no zombie is left behind.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void ProgramProcess::Terminate()
{
    if (m_pid > 0 && !m_bReaped)
        kill(m_pid, SIGTERM);
}

int ProgramProcess::Wait()
{
    int iStatus = 0;
    waitpid(m_pid, &iStatus, 0);
    m_bReaped = true;
    // A child ended by a signal reports -1.
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

std::optional<int> ProgramProcess::TryWait()
{
    int iStatus = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, and that case stays unreaped.
    if (waitpid(m_pid, &iStatus, WNOHANG) != m_pid)
        return std::nullopt;
    m_bReaped = true;
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

std::string ProgramProcess::ErrorOutput() const
{
    std::ifstream in(m_errFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void EndWithTestProgram(pid_t testProgram, int iSignal)
{
    // Asks the kernel to send iSignal to this process when the thread that forked it ends.
    prctl(PR_SET_PDEATHSIG, iSignal);
    // The test program may have ended before the request was made.
    if (getppid() != testProgram)
        _exit(122);
}

namespace
{
// The text of /proc/<pid>/stat; empty once the process is gone, and while it goes
// (reading fails then).
std::string ProcessStat(const std::string& sPid)
{
    const int iFd = open(("/proc/" + sPid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (iFd < 0)
        return std::string();
    std::string sStat;
    char buffer[512];
    ssize_t iRead = 0;
    // Reads until end of file; a failed read makes the whole result empty.
    while ((iRead = read(iFd, buffer, sizeof buffer)) > 0)
        sStat.append(buffer, static_cast<std::size_t>(iRead));
    close(iFd);
    return iRead < 0 ? std::string() : sStat;
}
} // namespace

std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> vChildren;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc"))
    {
        const std::string sName = entry.path().filename().string();
        // Only entries with all-digit names are processes.
        if (sName.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string sStat = ProcessStat(sName);
        // "pid (command) state ppid ...": the command may hold spaces and brackets.
        const std::size_t uEnd = sStat.rfind(')');
        char cState = 0;
        int iParent = 0;
        // Everything after the last ')' is " state ppid ...", so "12 (a) b) S 45 ..." gives state
        // S and parent 45.
        if (uEnd != std::string::npos &&
            std::sscanf(sStat.c_str() + uEnd + 1, " %c %d", &cState, &iParent) == 2 && iParent == pid)
            vChildren.push_back(std::stoi(sName));
    }
    return vChildren;
}

bool HasEnded(pid_t pid)
{
    const std::string sStat = ProcessStat(std::to_string(pid));
    const std::size_t uEnd = sStat.rfind(')');
    // The state letter sits two characters after the last ')'. An empty stat has no ')' and so
    // counts as ended.
    return uEnd == std::string::npos || (uEnd + 2 < sStat.size() && sStat[uEnd + 2] == 'Z');
}

bool EndsSoon(pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 50 ms for at most 30 s, then checks one last time.
    while (!HasEnded(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return HasEnded(pid);
}

bool WaitUntil(const std::function<bool()>& condition)
{
    // 1200 polls 50 ms apart make the one-minute limit.
    for (int i = 0; i < 1200; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
