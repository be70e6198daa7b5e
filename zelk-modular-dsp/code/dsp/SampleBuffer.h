#pragma once

// A circular sample buffer with a four-point Hermite read at a fractional delay. The owner
// writes one sample per step (Write) and reads behind the write position; only Resize and
// Reserve allocate.

#include "Platform/Vec4.h"

#include <cstdint>
#include <vector>

namespace NRDX::DSP::Tool
{
template <typename T>
struct Buffer
{
    struct State
    {
        std::vector<T> data; // its size is the buffer length L
        int64_t w = 0;       // next index to write

        int64_t Length() const noexcept { return static_cast<int64_t>(data.size()); }

        // Sets the length and clears the contents. Within the reserved capacity this does
        // not allocate.
        static void Resize(State& s, size_t length);
        static void Reserve(State& s, size_t capacity) { s.data.reserve(capacity); }
        static void Clear(State& s) noexcept;

        // Writes x at the write index and advances it (wrapping at L).
        static void Write(State& s, T x) noexcept;

        // The largest delay whose four points all lie in the written part of the buffer.
        static float MaxDelay(const State& s) noexcept;

        // The four points y0..y3 around `delay` (clamped to 0 ... MaxDelay) and the fraction.
        static void Points(float delay, const State& s, T y[4], float& fraction) noexcept;

        // Hermite interpolation at `delay` samples behind the newest sample; delay 0 returns
        // the newest sample, buffer[w - 1].
        static T ReadHermite(float delay, const State& s) noexcept;
    };
};

// The Hermite curve through four points at fraction x, for four lanes at once.
inline Vec4 HermiteCurve(Vec4 x, Vec4 y0, Vec4 y1, Vec4 y2, Vec4 y3) noexcept
{
    const Vec4 c3 = (y1 - y2) * 3.0f + y3 - y0;
    const Vec4 c2 = y0 * 2.0f - y1 * 5.0f + y2 * 4.0f - y3;
    return y1 + x * 0.5f * (y2 - y0 + x * (c2 + x * c3));
}

extern template struct Buffer<float>;
} // namespace NRDX::DSP::Tool
