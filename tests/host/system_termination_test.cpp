// Termination requests, each taken in a child process of its own: taking them changes
// the process for good.

#include "host/system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

// The child's exit code; -1 when a signal ended it.
int ExitCodeInAChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int iStatus = 0;
    waitpid(child, &iStatus, 0);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

// SIGTERM and SIGINT become a request to quit instead of ending the process; one that
// the process was started with ignored (a shell's background job ignores SIGINT) stays
// ignored and is no request.
TEST(TerminationRequests, SigtermAndSigintAreRequestsUnlessTheProgramWasStartedIgnoringThem)
{
    constexpr int kRequested = 1;
    constexpr int kNotRequested = 2;
    struct Case {
        const char* name;
        int iSignal;
        bool bIgnoredAtTheStart;
        int iExitCode;
    };
    const Case aCases[] = {
        {"SIGTERM", SIGTERM, false, kRequested},
        {"SIGINT", SIGINT, false, kRequested},
        {"SIGTERM ignored at the start", SIGTERM, true, kNotRequested},
        {"SIGINT ignored at the start", SIGINT, true, kNotRequested},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExitCodeInAChild([&] {
                      if (c.bIgnoredAtTheStart)
                          std::signal(c.iSignal, SIG_IGN);
                      bvhost::TakeTerminationRequests();
                      if (bvhost::IsTerminationRequested())
                          return 3;
                      raise(c.iSignal);
                      return bvhost::IsTerminationRequested() ? kRequested : kNotRequested;
                  }),
                  c.iExitCode);
    }
}

} // namespace
