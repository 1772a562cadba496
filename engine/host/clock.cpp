#include "host/clock.h"

#include <cerrno>
#include <ctime>

namespace bvhost {

namespace {

constexpr std::uint64_t kNsPerMs = 1000000u;
constexpr std::uint64_t kNsPerSecond = 1000000000u;
// A sleep ends up to some tens of microseconds after the moment asked for (the
// kernel's timer slack, the scheduler): it ends this much early, and the clock is
// watched for the rest.
constexpr std::uint64_t kWakeAheadNs = 200000u;

std::uint64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * kNsPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace

std::uint64_t NowMs()
{
    return NowNs() / kNsPerMs;
}

void WaitUntilMs(std::uint64_t uMs)
{
    const std::uint64_t uDueNs = uMs * kNsPerMs;
    if (uDueNs > NowNs() + kWakeAheadNs) {
        const std::uint64_t uWakeNs = uDueNs - kWakeAheadNs;
        timespec wake{};
        wake.tv_sec = static_cast<time_t>(uWakeNs / kNsPerSecond);
        wake.tv_nsec = static_cast<long>(uWakeNs % kNsPerSecond);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
        }
    }
    while (NowMs() < uMs) {
    }
}

} // namespace bvhost
