/*
 * Hands out seeds from the system or from a repeatable sequence kept in two process-wide atomics.
 */
#include "Platform/Random.h"

#include <atomic>
#include <cstdlib>

namespace platform
{
namespace
{
std::atomic<bool> injected { false };
std::atomic<uint32_t> nextSeed { 0 };
} // namespace

uint32_t systemRandom() noexcept
{
    return arc4random();
}

uint32_t randomSeed() noexcept
{
    // fetch_add returns the value before the step, so a start of 1 gives 1, then 0x9E3779BA.
    if (injected.load(std::memory_order_acquire))
        return nextSeed.fetch_add(0x9E3779B9u, std::memory_order_relaxed);
    return systemRandom();
}

void setRandomSeedSequence(std::optional<uint32_t> seed) noexcept
{
    if (seed)
    {
        // Stored before the flag's release, so a thread that sees the flag also sees this start
        // value.
        nextSeed.store(*seed, std::memory_order_relaxed);
        injected.store(true, std::memory_order_release);
    }
    else
    {
        injected.store(false, std::memory_order_release);
    }
}
} // namespace platform
