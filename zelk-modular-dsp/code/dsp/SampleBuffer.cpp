/*
 * Keeps a circular history of samples and reads it between samples. Write fills the slot at w and
 * moves on, Points turns a delay into four neighbouring samples plus a fraction, and ReadHermite
 * blends those. An empty buffer ignores writes and reads as silence.
 */
#include "dsp/SampleBuffer.h"

#include <algorithm>

namespace NRDX::DSP::Tool
{
namespace
{
// Requires length > 0. Points passes w - i, less than one length below zero while w is in range,
// so the modulo serves only a w that is out of range.
inline int64_t wrapIndex(int64_t i, int64_t length) noexcept
{
    if (i >= 0 && i < length)
        return i;
    if (i < 0 && i >= -length)
        return i + length;
    i %= length;
    return i < 0 ? i + length : i;
}
} // namespace

template <typename T>
void Buffer<T>::State::Resize(State& s, size_t length)
{
    s.data.assign(length, T(0));
    s.w = 0;
}

template <typename T>
void Buffer<T>::State::Clear(State& s) noexcept
{
    std::fill(s.data.begin(), s.data.end(), T(0));
    s.w = 0;
}

template <typename T>
void Buffer<T>::State::Write(State& s, T x) noexcept
{
    const int64_t length = s.Length();
    if (length == 0)
        return;
    if (s.w < 0 || s.w >= length)
        s.w = 0;
    s.data[static_cast<size_t>(s.w)] = x;
    if (++s.w >= length)
        s.w = 0;
}

template <typename T>
float Buffer<T>::State::MaxDelay(const State& s) noexcept
{
    const int64_t length = s.Length();
    return length > 3 ? static_cast<float>(length - 3) : 0.0f;
}

template <typename T>
void Buffer<T>::State::Points(float delay, const State& s, T y[4], float& fraction) noexcept
{
    const int64_t length = s.Length();
    if (length == 0)
    {
        y[0] = y[1] = y[2] = y[3] = T(0);
        fraction = 0.0f;
        return;
    }
    // The oldest point, w - i - 3, must not reach past the oldest sample in the buffer.
    const float limit = MaxDelay(s);
    float d = delay >= 0.0f ? delay : 0.0f; // NaN reads as 0
    d = d < limit ? d : limit;
    const int64_t i = static_cast<int64_t>(d);
    fraction = d - static_cast<float>(i);

    // Walks back in time. With L = 8, w = 2 and delay 1.25, i is 1 and the fraction 0.25, so y
    // takes indices 1, 0, 7, 6 and the curve runs from y[1] to y[2].
    int64_t k = wrapIndex(s.w - i, length);
    for (int n = 0; n < 4; ++n)
    {
        y[n] = s.data[static_cast<size_t>(k)];
        k = k == 0 ? length - 1 : k - 1;
    }
}

template <typename T>
T Buffer<T>::State::ReadHermite(float delay, const State& s) noexcept
{
    T y[4];
    float x = 0.0f;
    Points(delay, s, y, x);
    return y[1] + T(0.5) * x * (y[2] - y[0] + x * (T(2) * y[0] - T(5) * y[1] + T(4) * y[2] - y[3]
                                                  + x * (T(3) * (y[1] - y[2]) + y[3] - y[0])));
}

template struct Buffer<float>;
} // namespace NRDX::DSP::Tool
