#include "dsp/TempoSync.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelk
{
namespace
{
constexpr std::array<float, bpmcalc::divisionCount> beats = {
    0.0625f, 1.0f / 12.0f, 0.09375f, 0.125f, 1.0f / 6.0f, 0.1875f, 0.25f, 1.0f / 3.0f, 0.375f, 0.5f, 2.0f / 3.0f,
    0.75f,   1.0f,         4.0f / 3.0f, 1.5f, 2.0f,       3.0f,    4.0f,  8.0f,        16.0f,  32.0f,
};

const std::array<std::string, bpmcalc::divisionCount>& names()
{
    static const std::array<std::string, bpmcalc::divisionCount> table = {
        "1/64",          "Triplet 1/32",    "Dotted 1/64", "1/32",   "Triplet 1/16", "Dotted 1/32", "1/16",
        "Triplet 1/8",   "Dotted 1/16",     "1/8",         "Triplet quarter", "Dotted 1/8", "Quarter", "Triplet Half",
        "Dotted Quarter", "Half",           "Dotted Half", "1 Bar",  "2 Bars",       "4 Bars",      "8 Bars",
    };
    return table;
}

int clampIndex(int i) noexcept
{
    return i < 0 ? 0 : (i >= bpmcalc::divisionCount ? bpmcalc::divisionCount - 1 : i);
}
} // namespace

bpmcalc::bpmcalc(DspGlobals* globals) noexcept : dsp(globals)
{
    names(); // build the table off the audio thread
}

int bpmcalc::divisionIndex(float control) noexcept
{
    float c = 1.0f - control;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    if (!(c == c))
        c = 0.0f;
    return clampIndex(static_cast<int>(c * 20.0f));
}

float bpmcalc::divisionBeats(int index) noexcept
{
    return beats[static_cast<size_t>(clampIndex(index))];
}

const std::string& bpmcalc::divisionName(int index) noexcept
{
    return names()[static_cast<size_t>(clampIndex(index))];
}

float bpmcalc::syncedRate(float bpm, int index) noexcept
{
    return bpm / (60.0f * divisionBeats(index));
}

float freeRateHz(float control) noexcept
{
    const float v = control > 0.0f ? control : 0.0f;
    const float hz = 0.05f + 49.895905f * std::pow(v, 6.265364f);
    return hz < 0.05f ? 0.05f : (hz > 50.0f ? 50.0f : hz);
}

namespace
{
// The phase wrapped into [0, 1]: the fractional part (sign kept) when outside (-1, 1), then
// plus 1 when negative.
float wrapPhase(float p) noexcept
{
    // The sine's quarter-cycle offset puts most phases in [1, 2): subtracting is exact there.
    if (p >= 1.0f && p < 2.0f)
        p -= 1.0f;
    else if (!(p > -1.0f && p < 1.0f))
        p = std::fmod(p, 1.0f);
    if (!(p == p))
        p = 0.0f;
    if (p < 0.0f)
        p += 1.0f;
    return p;
}

// Sine from the odd polynomial; the phase already carries the quarter-cycle offset that
// makes phase 0 the minimum.
float sineValue(float p) noexcept
{
    const float u = p - std::floor(p);
    const float t = std::min(0.5f - u, u);
    const float x = t * t;
    return 0.5f + 0.5f * t * (6.283185f + x * (-41.34166f + x * (81.60163f + x * (-76.56467f + x * 39.6528f))));
}

Vec4 sineValue(Vec4 p) noexcept
{
    const Vec4 u = vec4::fract(p);
    const Vec4 t = vec4::min(Vec4(0.5f) - u, u);
    const Vec4 x = t * t;
    return Vec4(0.5f) + 0.5f * t * (Vec4(6.283185f) + x * (Vec4(-41.34166f) + x * (Vec4(81.60163f) + x * (Vec4(-76.56467f) + x * 39.6528f))));
}

Vec4 shapeValue(int shape, Vec4 p) noexcept
{
    switch (shape)
    {
        case lfoShape::sine:
            return sineValue(p);
        case lfoShape::triangle:
            return vec4::select(vec4::lessThan(p, Vec4(0.5f)), p * 2.0f, Vec4(2.0f) - p * 2.0f);
        case lfoShape::rampUp:
            return p;
        case lfoShape::rampDown:
            return Vec4(1.0f) - p;
        default: // square
            return vec4::bitAnd(vec4::lessThan(p, Vec4(0.5f)), Vec4(1.0f));
    }
}
} // namespace

int32_t lfoShape::incrementFor(float f) const noexcept
{
    const float raw = f * static_cast<float>(cycle) * dsp->invFs;
    if (raw >= 0.0f && raw < static_cast<float>(cycle))
        return static_cast<int32_t>(raw);
    return raw >= static_cast<float>(cycle) ? cycle - 1 : 0;
}

float lfoShape::step(int shape, float f, float offset, bool reset) noexcept
{
    if (reset)
        accumulator = 0;
    else
        accumulator = static_cast<int32_t>(static_cast<float>(accumulator));

    const float p = wrapPhase(static_cast<float>(accumulator) * (1.0f / static_cast<float>(cycle)) + offset
                              + (shape == sine ? 0.75f : 0.0f));
    phase = p;

    const int64_t sum = static_cast<int64_t>(accumulator) + incrementFor(f);
    accumulator = static_cast<int32_t>(sum & (cycle - 1));
    const bool wrapped = sum > cycle - 1;

    float out;
    switch (shape)
    {
        case sine:
            out = sineValue(p);
            break;
        case triangle:
            out = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
            break;
        case rampUp:
            out = p;
            break;
        case rampDown:
            out = 1.0f - p;
            break;
        case square:
            out = p < 0.5f ? 1.0f : 0.0f;
            break;
        case random:
        {
            const uint32_t oldS1 = s1;
            s0 = s0 ^ s1;
            if (wrapped || forceNewRandom != 0)
                held = static_cast<float>(static_cast<int32_t>(s1)) * (1.0f / 4294967296.0f);
            s1 = s0 + oldS1;
            out = held + 0.5f;
            break;
        }
        default:
            out = lastOutput;
            break;
    }
    lastOutput = out;
    forceNewRandom = 0;
    return out;
}

void lfoShape::render(int shape, float f, const Vec4* offsets, bool reset, Vec4* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (shape < sine || shape > square)
    {
        // The random shape draws from the generator frame by frame; unknown shapes repeat.
        for (int k = 0; k < n; ++k)
            out[k] = Vec4(step(shape, f, offsets[k][0], reset && k == 0));
        return;
    }

    // The accumulator runs frame by frame (its pass through single precision is not linear);
    // the waveform is then evaluated four frames at a time.
    alignas(16) float phases[DspGlobals::maxBlockFrames + 4];
    const int32_t increment = incrementFor(f);
    const float extra = shape == sine ? 0.75f : 0.0f;
    int32_t acc = accumulator;
    for (int k = 0; k < n; ++k)
    {
        acc = reset && k == 0 ? 0 : static_cast<int32_t>(static_cast<float>(acc));
        phases[k] = wrapPhase(static_cast<float>(acc) * (1.0f / static_cast<float>(cycle)) + offsets[k][0] + extra);
        acc = static_cast<int32_t>((static_cast<int64_t>(acc) + increment) & (cycle - 1));
    }
    accumulator = acc;
    phase = phases[n - 1];
    for (int k = n; k < n + 4; ++k)
        phases[k] = phases[n - 1];

    for (int k = 0; k < n; k += 4)
    {
        const Vec4 y = shapeValue(shape, Vec4::load(phases + k));
        const int count = n - k < 4 ? n - k : 4;
        for (int j = 0; j < count; ++j)
            out[k + j] = vec4::splat(y, j);
    }
    lastOutput = out[n - 1][0];
    forceNewRandom = 0;
}

int32_t lfoShape::advanceAccumulatorToWrap(int32_t acc, int32_t increment, int64_t n, int64_t& taken,
                                           bool& wrapped) noexcept
{
    // One frame is a = rne(a) + increment (mod cycle), rne the rounding through a float. Inside
    // one binade of a the float spacing q is fixed; once a has the residue of the increment
    // modulo q (true after one frame there), rne moves every value by the same amount, so the
    // binade is crossed in a straight line. At a tie (residue q / 2) rne rounds to the even
    // multiple of q; the stride is again constant once the parity of a / q repeats, which it
    // does when (a / q + increment / q) is even. Only the last step of a line can wrap.
    auto rne = [](int64_t a) { return static_cast<int64_t>(static_cast<float>(static_cast<int32_t>(a))); };
    const int64_t end = cycle;
    const int64_t inc = increment;
    int64_t a = acc;
    taken = 0;
    wrapped = false;
    while (taken < n && !wrapped)
    {
        int64_t q = 1, top = int64_t { 1 } << 24;
        if (a >= top)
        {
            int k = 24;
            while (a >= (int64_t { 2 } << k))
                ++k;
            q = int64_t { 1 } << (k - 23);
            top = int64_t { 2 } << k;
        }
        const int64_t r = inc % q;
        const bool tie = 2 * r == q;
        int64_t next;
        if (a % q == r && (!tie || ((a / q + inc / q) & 1) == 0))
        {
            const int64_t stride = rne(a) - a + inc;
            if (stride == 0)
            {
                taken = n; // the accumulator rounds back onto itself: it stays
                break;
            }
            const int64_t inside = (top - a + stride - 1) / stride;
            const int64_t j = inside < n - taken ? inside : n - taken;
            next = a + j * stride;
            taken += j;
        }
        else
        {
            next = rne(a) + inc;
            ++taken;
        }
        wrapped = next >= end;
        a = next & (end - 1);
    }
    return static_cast<int32_t>(a);
}

int32_t lfoShape::advanceAccumulator(int32_t acc, int32_t increment, int64_t n) noexcept
{
    while (n > 0)
    {
        int64_t taken = 0;
        bool wrapped = false;
        acc = advanceAccumulatorToWrap(acc, increment, n, taken, wrapped);
        n -= taken;
    }
    return acc;
}

int lfoShape::advanceRandom(float f, int n, int* draws, float* drawn) noexcept
{
    if (n <= 0)
        return 0;
    const int32_t increment = incrementFor(f);
    int count = 0;
    int k = 0;
    int32_t a = accumulator;
    // Every frame but the last: the generator steps, and draws where the sum wrapped (or on
    // the first frame, when a new value was asked for).
    while (k < n - 1)
    {
        int64_t taken = 0;
        bool wrapped = false;
        a = advanceAccumulatorToWrap(a, increment, n - 1 - k, taken, wrapped);
        for (int64_t t = 0; t < taken; ++t, ++k)
        {
            const uint32_t oldS1 = s1;
            s0 = s0 ^ s1;
            if ((wrapped && t == taken - 1) || (k == 0 && forceNewRandom != 0))
            {
                held = static_cast<float>(static_cast<int32_t>(s1)) * (1.0f / 4294967296.0f);
                draws[count] = k;
                drawn[count++] = held;
            }
            s1 = s0 + oldS1;
        }
    }
    if (n > 1)
        forceNewRandom = 0;
    accumulator = a;
    // The last frame as step() has it: its phase and its value.
    step(random, f, 0.0f, false);
    draws[count] = n - 1;
    drawn[count++] = held;
    return count;
}

float lfoShape::advance(int shape, float f, const Vec4* offsets, bool reset, int n) noexcept
{
    if (n <= 0)
        return lastOutput;
    if (shape < sine || shape > square)
    {
        for (int k = 0; k < n; ++k)
            step(shape, f, offsets[k][0], reset && k == 0);
        return lastOutput;
    }
    const int32_t increment = incrementFor(f);
    int32_t acc = reset ? 0 : accumulator;
    // The frames before the last; the last one gives the phase and the value.
    if (n > 1)
        acc = advanceAccumulator(reset ? increment : acc, increment, n - 2 + (reset ? 0 : 1));
    const bool lastIsFirst = n == 1;
    acc = lastIsFirst && reset ? 0 : static_cast<int32_t>(static_cast<float>(acc));
    const float extra = shape == sine ? 0.75f : 0.0f;
    phase = wrapPhase(static_cast<float>(acc) * (1.0f / static_cast<float>(cycle)) + offsets[n - 1][0] + extra);
    accumulator = static_cast<int32_t>((static_cast<int64_t>(acc) + increment) & (cycle - 1));
    lastOutput = shapeValue(shape, Vec4(phase))[0];
    forceNewRandom = 0;
    return lastOutput;
}

void lfoShape::restart() noexcept
{
    accumulator = 0;
    phase = 0.0f;
    forceNewRandom = 1;
}

void lfoShape::lockToBeat(float ppq, float beats) noexcept
{
    if (!(beats > 0.0f) || !std::isfinite(ppq))
        return;
    // fmod keeps the sign of ppq: a count-in position wraps into the cycle as well.
    float p = std::fmod(ppq, beats) / beats;
    if (p < 0.0f)
        p += 1.0f;
    if (p >= 1.0f)
        p = 0.0f;
    accumulator = static_cast<int32_t>(p * static_cast<float>(cycle));
    phase = p;
}
} // namespace zelk
