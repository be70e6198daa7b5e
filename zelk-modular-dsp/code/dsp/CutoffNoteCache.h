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
} // namespace zelk
