#pragma once

// The scan the block checks share: whether a per-frame mark leaves any bit set.

#include "Platform/Vec4.h"

#include <emmintrin.h>

namespace zelk::dsp
{
// True when `mark` gives no bit set for any of frames [from, n). Eight frames at a time in a
// loop of fixed length, which the compiler unrolls, so that a block that fails is told after
// the first few; then the frames that remain.
template <typename Mark>
inline bool noFrameMarked(const Vec4* x, int from, int n, Mark mark) noexcept
{
    const auto clear = [](__m128i bits) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) == 0xFFFF;
    };
    int f = from;
    for (; f + 8 <= n; f += 8)
    {
        __m128i bits = _mm_setzero_si128();
        for (int k = 0; k < 8; ++k)
            bits = _mm_or_si128(bits, mark(x[f + k]));
        if (!clear(bits))
            return false;
    }
    __m128i bits = _mm_setzero_si128();
    for (; f < n; ++f)
        bits = _mm_or_si128(bits, mark(x[f]));
    return clear(bits);
}
} // namespace zelk::dsp
