#pragma once

// Resting on silence: a node whose input stays below the rest threshold (-120 dBFS) for a
// whole block and whose remaining state is below it too stops computing what only that
// state would produce, and gives zero; whatever runs freely (glides, phases, generators)
// goes on as if it had rendered. The first block whose input reaches the threshold renders
// normally again, from the kept state, so a note sounds at the sample it would have.

#include "dsp/ZeroRest.h"
#include "Platform/Vec4.h"

#include <cstdint>

namespace zelk::dsp
{
inline constexpr float restThreshold = 1e-6f; // -120 dBFS

// Peak magnitude over every lane of n frames.
inline float peakOf(const Vec4* x, int n) noexcept
{
    Vec4 peak;
    for (int f = 0; f < n; ++f)
        peak = vec4::max(peak, vec4::abs(x[f]));
    return vec4::max(vec4::max(peak, Vec4(peak[1])), vec4::max(Vec4(peak[2]), Vec4(peak[3])))[0];
}

// True when every lane of every frame is below the rest threshold. Exact zeros, the usual
// quiet block, are told by their bits first, without the maximum's chain from frame to frame.
inline bool quietBlock(const Vec4* x, int n) noexcept
{
    return allZero(x, n) || peakOf(x, n) < restThreshold;
}

inline bool belowRest(Vec4 x) noexcept
{
    return vec4::allTrue(vec4::lessThan(vec4::abs(x), Vec4(restThreshold)));
}

// When a node with a tail rests: a block of loud input wakes it at once; after quiet input
// the tail is scanned only now and then (every eighth of a second of it), since a decaying
// tail takes seconds to fall.
struct RestGate
{
    bool resting = false;
    int32_t quietFrames = 0;

    template <typename TailBelowRest>
    void update(bool quietInput, int blockFrames, float fs, TailBelowRest&& tailBelowRest) noexcept
    {
        if (!quietInput)
        {
            resting = false;
            quietFrames = 0;
            return;
        }
        if (resting)
            return;
        quietFrames += blockFrames;
        if (static_cast<float>(quietFrames) >= fs * 0.125f)
        {
            quietFrames = 0;
            resting = tailBelowRest();
        }
    }
};
} // namespace zelk::dsp
