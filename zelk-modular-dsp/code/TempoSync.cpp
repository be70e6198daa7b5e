/*
 * Turns 0..1 rate controls into tempo divisions or free rates in Hz, gives their display text, and
 * steps an LFO. Division lookups share one clamped index into two parallel tables. The LFO takes
 * its rate in Hz and keeps its position between calls, so it has to be stepped once per frame, in
 * order.
 */
#include "TempoSync.h"

#include <cmath>
#include <cstdio>

namespace zelk
{
namespace
{
// Lengths in quarter notes, shortest first; the order must match the name table, since one index
// reads both.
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

// The control runs backwards, so that higher means faster: 1 gives index 0 (1/64), 0.25 gives 15
// (Half) and 0 gives 20 (8 Bars).
int bpmcalc::divisionIndex(float control) noexcept
{
    float c = 1.0f - control;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    // NaN slips through the comparisons above and must be caught before the integer cast, which is
    // undefined for it.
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

// At 120 bpm a quarter (index 12) gives 2 Hz and one bar (index 17) 0.5 Hz. The clamped index
// keeps the divisor above zero.
float bpmcalc::syncedRate(float bpm, int index) noexcept
{
    return bpm / (60.0f * divisionBeats(index));
}

float freeRateHz(float control) noexcept
{
    // Negative and NaN controls become 0, as pow of a negative base with this exponent is NaN. A
    // control of 0.5 gives about 0.70 Hz.
    const float v = control > 0.0f ? control : 0.0f;
    const float hz = 0.05f + 49.895905f * std::pow(v, 6.265364f);
    return hz < 0.05f ? 0.05f : (hz > 50.0f ? 50.0f : hz);
}

std::string rateText(float control, bool synced)
{
    if (synced)
        return bpmcalc::divisionName(bpmcalc::divisionIndex(control));
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f Hz", static_cast<double>(freeRateHz(control)));
    return text;
}

float lfoShape::step(int shape, float f, float offset, bool reset) noexcept
{
    if (reset)
        accumulator = 0;
    else
        accumulator = static_cast<int32_t>(static_cast<float>(accumulator));

    float p = static_cast<float>(accumulator) * (1.0f / static_cast<float>(cycle)) + offset;
    // Three quarters of a turn puts the sine at its minimum, so with no offset it starts at 0 and
    // rises.
    if (shape == sine)
        p += 0.75f;
    // The negated test also sends NaN to fmod; that and an infinite phase come out as NaN and are
    // zeroed next.
    if (!(p > -1.0f && p < 1.0f))
        p = std::fmod(p, 1.0f);
    if (!(p == p))
        p = 0.0f;
    if (p < 0.0f)
        p += 1.0f;
    phase = p;

    const float rawIncrement = f * static_cast<float>(cycle) * dsp->invFs;
    // Negative or NaN rates stand still, and rates at or above the sample rate are held just under
    // one cycle per frame.
    const int32_t increment = rawIncrement >= 0.0f && rawIncrement < static_cast<float>(cycle) ? static_cast<int32_t>(rawIncrement)
                              : rawIncrement >= static_cast<float>(cycle)                     ? cycle - 1
                                                                                              : 0;
    const int64_t sum = static_cast<int64_t>(accumulator) + increment;
    // The mask wraps correctly only while cycle is a power of two.
    accumulator = static_cast<int32_t>(sum & (cycle - 1));
    const bool wrapped = sum > cycle - 1;

    float out;
    switch (shape)
    {
        case sine:
        {
            const float u = p - std::floor(p);
            const float t = std::min(0.5f - u, u);
            const float x = t * t;
            out = 0.5f + 0.5f * t * (6.283185f + x * (-41.34166f + x * (81.60163f + x * (-76.56467f + x * 39.6528f))));
            break;
        }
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
            // The generator advances on each call with this shape, but a value is latched only on
            // a wrap or on request. Read as signed, s1 = 0x40000000 gives 0.25, hence an output of
            // 0.75.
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
} // namespace zelk
