#include "host/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

std::uint64_t MonotonicMsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

TEST(Clock, ReadsTheMonotonicClockInWholeMilliseconds)
{
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t uBefore = MonotonicMsNow();
        const std::uint64_t uNow = bvhost::NowMs();
        const std::uint64_t uAfter = MonotonicMsNow();
        ASSERT_LE(uBefore, uNow);
        ASSERT_LE(uNow, uAfter);
    }
}

TEST(Clock, NeverStepsBack)
{
    std::uint64_t uLast = bvhost::NowMs();
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t uNow = bvhost::NowMs();
        ASSERT_GE(uNow, uLast);
        uLast = uNow;
    }
}

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// However late the thread gets the processor back, it never returns early; a moment
// already past returns at once.
TEST(Clock, WaitUntilReturnsOnceTheMomentHasCome)
{
    for (const long long iAhead : {-1000LL, -1LL, 0LL, 1LL, 3LL, 17LL}) {
        SCOPED_TRACE(iAhead);
        const std::uint64_t uDue = static_cast<std::uint64_t>(static_cast<long long>(bvhost::NowMs()) + iAhead);
        bvhost::WaitUntilMs(uDue);
        EXPECT_GE(bvhost::NowMs(), uDue);
    }
}

// Waiting sleeps: the thread takes a small part of the time it waits, where watching
// the clock all along would take all of it.
TEST(Clock, WaitUntilSleepsThroughMostOfTheWait)
{
    const double fCpuBefore = ThreadCpuMs();
    for (int i = 0; i < 5; ++i)
        bvhost::WaitUntilMs(bvhost::NowMs() + 20);
    EXPECT_LT(ThreadCpuMs() - fCpuBefore, 40.0) << "of 100 ms waited";
}

} // namespace
