#pragma once

// An output buffer that holds one value: a block that would write the same value again leaves
// the buffer as it is. Only the owning node writes its output buffers, so the buffer still
// holds what the last fill wrote; leaving it untouched spares the stores and the cache
// traffic, and every sample stays as it was.

#include "Platform/Vec4.h"

namespace zelk::dsp
{
class HeldOutput
{
public:
    // Writes v into the first n frames, unless `keep` and they hold v, bit for bit, from an
    // earlier block.
    void fill(Vec4* out, int n, Vec4 v, bool keep) noexcept
    {
        const bool same = out == buffer && frames > 0 && sameBits(v, value);
        if (keep && same && n <= frames)
            return;
        for (int f = 0; f < n; ++f)
            out[f] = v;
        if (!same)
        {
            buffer = out;
            value = v;
            frames = 0;
        }
        if (n > frames)
            frames = n;
    }
    // The node wrote something else.
    void forget() noexcept { frames = 0; }

private:
    static bool sameBits(Vec4 a, Vec4 b) noexcept
    {
        const __m128i eq = _mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v));
        return _mm_movemask_epi8(eq) == 0xFFFF;
    }

    const Vec4* buffer = nullptr;
    Vec4 value;
    int frames = 0;
};
} // namespace zelk::dsp
