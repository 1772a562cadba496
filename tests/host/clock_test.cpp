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

} // namespace
