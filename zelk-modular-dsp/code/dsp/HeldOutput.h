#pragma once

// An output buffer that holds one value: a block that would write the same value again leaves
// the buffer as it is. Only the owning node writes its output buffers, so the buffer still
// holds what the last fill wrote; leaving it untouched spares the stores and the cache
// traffic, and every sample stays as it was.

#include "dsp/BlockScan.h"
#include "dsp/Vec4Math.h"

namespace zelk::dsp
{
// True when there are frames and every one of the n equals the first, bit for bit; `value` is
// that frame.
inline bool steadyBlock(const Vec4* x, int n, Vec4& value) noexcept
{
    if (n < 1)
        return false;
    value = x[0];
    const __m128i first = _mm_castps_si128(x[0].v);
    return noFrameMarked(x, 1, n, [first](const Vec4& v) { return _mm_xor_si128(_mm_castps_si128(v.v), first); });
}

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
    const Vec4* buffer = nullptr;
    Vec4 value;
    int frames = 0;
};
} // namespace zelk::dsp
