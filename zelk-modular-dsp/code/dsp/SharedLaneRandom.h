#pragma once

// The fixed-seed random generators that whole module classes share (one per class): four
// lanes of signed 32-bit state, each draw advancing every lane as s x 1103515245 + 12345
// (32-bit wrap) and giving s x 2^-31, in [-1, 1). They start from the same four words in
// every process and are never reset while the program runs, so a render repeats exactly.
// Several engines in one process may draw at once: the lanes are relaxed atomics, so the
// draws stay well defined (only their interleaving differs).

#include "Platform/Vec4.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class SharedLaneRandom
{
public:
    static constexpr uint32_t initialLanes[4] = { 1137007256u, 371872225u, 574573927u, 777384087u };

    constexpr SharedLaneRandom() noexcept = default;
    SharedLaneRandom(const SharedLaneRandom&) = delete;
    SharedLaneRandom& operator=(const SharedLaneRandom&) = delete;

    Vec4 next() noexcept
    {
        float v[4];
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t s = lanes[i].load(std::memory_order_relaxed) * 1103515245u + 12345u;
            lanes[i].store(s, std::memory_order_relaxed);
            v[i] = static_cast<float>(static_cast<int32_t>(s)) * 4.656613e-10f;
        }
        return Vec4(v[0], v[1], v[2], v[3]);
    }

    void restart() noexcept
    {
        for (int i = 0; i < 4; ++i)
            lanes[i].store(initialLanes[i], std::memory_order_relaxed);
    }

private:
    std::atomic<uint32_t> lanes[4] = { initialLanes[0], initialLanes[1], initialLanes[2], initialLanes[3] };
};

// The classes that own one shared generator each.
enum class SharedGenerator
{
    vco4Node,
    vcoDualNode,
    ladderFilter,
    chorus,
    count
};

SharedLaneRandom& sharedGenerator(SharedGenerator owner) noexcept;

// The C library generator's draw that seeds the trunk's dither.
int libraryRand() noexcept;

// Test-only: puts every shared generator (and the C library generator) back to its start,
// for tests that render twice in one process.
void restartSharedGeneratorsForTesting() noexcept;
} // namespace zelk
