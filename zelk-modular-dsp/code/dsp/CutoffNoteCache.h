#pragma once

// The cutoff-note cache shared by the filters: the exponential of the note mapping is
// recomputed only when some lane of the note moved by more than 1e-5 since the last
// computation, which spares it for a resting cutoff.

#include "dsp/Vec4Math.h"

#include <emmintrin.h>

namespace zelk
{
struct CutoffNoteCache
{
    Vec4 note;
    Vec4 hz;
    bool valid = false;

    void invalidate() noexcept { valid = false; }

    Vec4 toHz(Vec4 newNote) noexcept
    {
        const Vec4 moved = vec4::greaterThan(vec4::abs(newNote - note), Vec4(1e-5f));
        // A NaN note compares as unmoved; it cannot arise from the clamped mappings.
        if (!valid || vec4::anyTrue(moved))
        {
            valid = true;
            note = newNote;
            hz = dsp::noteToHz(newNote);
        }
        return hz;
    }
};

// Whether two vectors hold the same bits in every lane (NaNs and signed zeros included):
// a coefficient that is a function of its inputs alone can then be kept from the frame before.
inline bool sameBits(Vec4 a, Vec4 b) noexcept
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v))) == 0xFFFF;
}
} // namespace zelk
