/*
 * Folds the monotonic clock's seconds and nanoseconds into one count: 2 s and 5 ns give
 * 2000000005.
 */
#include "Platform/HostClock.h"

#include <ctime>

namespace platform
{
uint64_t hostClockTicks() noexcept
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

Timebase hostClockTimebase() noexcept
{
    return Timebase { 1, 1 };
}
} // namespace platform
