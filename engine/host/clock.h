#pragma once

#include <cstdint>

namespace bvhost {

// Milliseconds on the system's monotonic clock. 64 bits wide, so it never wraps
// around in the life of a process, and never steps back when the wall clock is set.
std::uint64_t NowMs();

// Returns once NowMs answers at least uMs (at once for a moment already past). The
// thread sleeps until shortly before that moment and watches the clock only for the
// rest, so it returns within microseconds of the moment without holding a processor
// while it waits.
void WaitUntilMs(std::uint64_t uMs);

} // namespace bvhost
