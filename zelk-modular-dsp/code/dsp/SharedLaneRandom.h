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

    // Four lanes of state held in a register for a run of draws (see take()).
    using Lanes = __m128i;

    Vec4 next() noexcept
    {
        Lanes s = take();
        const Vec4 v = draw(s);
        give(s);
        return v;
    }

    // A run of draws in a frame loop: take() the lanes, draw() from them as next() would,
    // give() them back. Nothing else may draw from this generator in between.
    Lanes take() const noexcept
    {
        return _mm_setr_epi32(static_cast<int>(lanes[0].load(std::memory_order_relaxed)),
                              static_cast<int>(lanes[1].load(std::memory_order_relaxed)),
                              static_cast<int>(lanes[2].load(std::memory_order_relaxed)),
                              static_cast<int>(lanes[3].load(std::memory_order_relaxed)));
    }

    void give(Lanes s) noexcept
    {
        alignas(16) uint32_t v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), s);
        for (int i = 0; i < 4; ++i)
            lanes[i].store(v[i], std::memory_order_relaxed);
    }

    static Vec4 draw(Lanes& s) noexcept
    {
        s = step(s, multiplier, increment);
        return value(s);
    }

    // Two draws in a row; both come from the state before them, so a frame loop that takes
    // two per frame carries one multiplication per frame instead of two.
    static void drawTwo(Lanes& s, Vec4& first, Vec4& second) noexcept
    {
        first = value(step(s, multiplier, increment));
        s = step(s, multiplier * multiplier, multiplier * increment + increment);
        second = value(s);
    }

    // One draw's step on every lane: s a + c (32-bit wrap).
    static constexpr uint32_t multiplier = 1103515245u;
    static constexpr uint32_t increment = 12345u;

    // `draws` steps composed into one, s a + c, found by squaring: a skipped block costs a
    // few multiplications instead of one per draw.
    struct Affine
    {
        uint32_t a = 1u, c = 0u;
    };
    static constexpr Affine composedSteps(uint32_t draws) noexcept
    {
        Affine taken;                                      // the steps taken so far
        uint32_t pa = multiplier, pc = increment;          // 2^k steps composed
        for (; draws != 0u; draws >>= 1)
        {
            if ((draws & 1u) != 0u)
            {
                taken.a = taken.a * pa;
                taken.c = taken.c * pa + pc;
            }
            pc = pc * pa + pc;
            pa = pa * pa;
        }
        return taken;
    }

    // The state `draws` draws later, in closed form.
    static Lanes skip(Lanes s, uint32_t draws) noexcept
    {
        const Affine steps = composedSteps(draws);
        return step(s, steps.a, steps.c);
    }

    void restart() noexcept
    {
        for (int i = 0; i < 4; ++i)
            lanes[i].store(initialLanes[i], std::memory_order_relaxed);
    }

private:
    // s a + c per lane with 32-bit wrap (SSE2 has no 32-bit low multiply: two 32 x 32 -> 64).
    static Lanes step(Lanes s, uint32_t a, uint32_t c) noexcept
    {
        const __m128i factor = _mm_set1_epi32(static_cast<int>(a));
        const __m128i even = _mm_mul_epu32(s, factor);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(s, 32), factor);
        const __m128i low = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                               _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
        return _mm_add_epi32(low, _mm_set1_epi32(static_cast<int>(c)));
    }

    static Vec4 value(Lanes s) noexcept { return _mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(4.656613e-10f)); }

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
