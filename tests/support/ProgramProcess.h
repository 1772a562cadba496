#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Another user than the test program's, for a program started as that user: its
// HOME is home, its runtime folder (XDG_RUNTIME_DIR) home/run, which the test makes
// theirs.
struct ProgramUser
{
    uid_t uid = 0;
    gid_t gid = 0;
    std::filesystem::path home;
};

// One of the built programs started in a process of its own, as a player would start
// it: with arguments, from a working folder, on the display named (none when null),
// with its per-user files under <home>/data and its standard error in
// <home>/stderr.txt. Sound goes to SDL's dummy output. SDL picks its video driver
// itself unless pVideoDriver names one. It runs as the test program's user, or as
// pUser when given. The destructor kills a program that has not ended, and so does
// the end of the test program.
class ProgramProcess
{
public:
    ProgramProcess(const std::filesystem::path& program, const std::vector<std::string>& vArgs,
                   const std::filesystem::path& home, const std::filesystem::path& workingFolder,
                   const char* pDisplay, const char* pVideoDriver = nullptr, const ProgramUser* pUser = nullptr);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Asks the program to end as the system does at logout: SIGTERM.
    void Terminate();
    // The exit code, or -1 when the program did not end by itself.
    int Wait();
    // Without blocking: empty while the program runs.
    std::optional<int> TryWait();
    std::string ErrorOutput() const;
    pid_t GetPid() const { return m_pid; }

private:
    std::filesystem::path m_errFile;
    pid_t m_pid = -1;
    bool m_bReaped = false;
};

// Called in a child between fork and exec (pid of the test program as it was before the
// fork): the child gets iSignal when the test program ends, however it ends. A
// sanitizer report or an abort runs no destructor, and a program left running would
// keep ctest waiting on its output. (The signal comes when the thread that forked
// ends; the tests start their programs on the main thread.)
void EndWithTestProgram(pid_t testProgram, int iSignal);

// The processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid);
// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool HasEnded(pid_t pid);
// Waits, far longer than a process takes to end on a loaded machine, until it has.
bool EndsSoon(pid_t pid);

// Waits for a condition that a program reaches on its own; the limit (a minute) only
// keeps a broken build from hanging the suite. Answers whether it was reached.
bool WaitUntil(const std::function<bool()>& condition);
