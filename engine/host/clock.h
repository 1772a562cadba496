#pragma once

#include <cstdint>

namespace bvhost {

// Milliseconds on the system's monotonic clock. 64 bits wide, so it never wraps
// around in the life of a process, and never steps back when the wall clock is set.
std::uint64_t NowMs();

} // namespace bvhost
