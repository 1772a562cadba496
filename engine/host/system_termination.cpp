// Termination requests. The handler only sets a flag and ends the process of a box
// that is up (a box waits for its process, which would otherwise wait for a click):
// both are safe in a signal handler, and the code waiting for the box goes on as after
// an answer. The window's message pump reads the flag and closes every window.

#include "host/system.h"
#include "host/system_termination.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace bvhost {

namespace {

std::atomic<bool> s_bRequested{false};
std::atomic<pid_t> s_box{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "read in a signal handler");

void OnTerminationSignal(int)
{
    const int iSavedError = errno;
    s_bRequested = true;
    if (const pid_t box = s_box.load(); box > 0)
        kill(box, SIGTERM);
    errno = iSavedError;
}

} // namespace

void TakeTerminationRequests()
{
    // SDL would turn the signals into a quit event of its own, which nothing reads
    // while a box waits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action{};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int iSignal : {SIGTERM, SIGINT}) {
        // A signal the program was started with ignored stays so (a shell's background
        // job ignores SIGINT, so that Ctrl+C in the terminal leaves it running).
        struct sigaction current{};
        if (sigaction(iSignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(iSignal, &action, nullptr);
    }
}

bool IsTerminationRequested()
{
    return s_bRequested;
}

void WatchBoxProcess(pid_t box)
{
    s_box = box;
    // A request that came before the box's process was known.
    if (s_bRequested)
        kill(box, SIGTERM);
}

void ForgetBoxProcess()
{
    s_box = 0;
}

} // namespace bvhost
