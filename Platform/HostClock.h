#pragma once

// The host clock: a monotonic counter in ticks of one nanosecond, so ticks and nanoseconds
// agree and the timebase ratio is 1/1.

#include <cstdint>

namespace platform
{
struct Timebase
{
    uint32_t numer = 1;
    uint32_t denom = 1;
};

uint64_t hostClockTicks() noexcept;
Timebase hostClockTimebase() noexcept;
} // namespace platform
