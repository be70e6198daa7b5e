#pragma once

// The storage of a delay line sized for the rate it runs at. Resizing allocates, so it runs
// on the message thread while nothing renders. The frames come from calloc: a line this long
// gets untouched zero pages, resident only once the line writes them.

#include "Platform/Vec4.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace zelk::dsp
{
struct LineStorage
{
    Vec4* get() const noexcept { return frames.get(); }

    // Resizes to newSize frames, the first `kept` of them (those that may hold sound) keeping
    // their samples; true when the size changed.
    bool resize(int newSize, int kept)
    {
        if (newSize == size)
            return false;
        std::unique_ptr<Vec4, Free> resized(static_cast<Vec4*>(std::calloc(static_cast<size_t>(newSize), sizeof(Vec4))));
        if (resized == nullptr)
            throw std::bad_alloc();
        kept = std::min({ kept, newSize, size });
        if (kept > 0)
            std::memcpy(static_cast<void*>(resized.get()), frames.get(), sizeof(Vec4) * static_cast<size_t>(kept));
        frames = std::move(resized);
        size = newSize;
        return true;
    }

    struct Free
    {
        void operator()(Vec4* p) const noexcept { std::free(p); }
    };
    std::unique_ptr<Vec4, Free> frames;
    int size = 0;
};

// Line indices in vector lanes: i + length in the lanes where i is negative.
inline __m128i wrapOnce(__m128i i, __m128i length) noexcept
{
    return _mm_add_epi32(i, _mm_and_si128(_mm_cmplt_epi32(i, _mm_setzero_si128()), length));
}
} // namespace zelk::dsp
