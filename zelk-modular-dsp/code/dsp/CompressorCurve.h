#pragma once

// The bus compressor's static curves, in decibels: the gain the gain computer aims at for an
// input level (a hard knee at the threshold, slope 1/ratio - 1 above it), the ratio of the
// 0..1 control and the automatic make-up gain.

#include "dsp/ControlMath.h"

#include <cmath>

namespace zelk::compressor
{
constexpr float dbPerNeper = 8.685889f;    // 20 / ln 10
constexpr float nepersPerDb = 0.11512925f; // ln 10 / 20
// The threshold control's floor (0.0316). Modulation may take the threshold lower for
// deeper compression, but the make-up grows with the distance below -6 dB and would reach
// some 190 dB at the 1e-15 floor: it is computed from this floor at most.
constexpr float makeupFloorDb = -30.006258f;

// 1 ... 10 from a 0..1 control (feed-forward), 1 ... 20 in feedback ("FET") detection.
inline float ratio(float control01, bool feedback) noexcept
{
    return 1.0f + control01 * (feedback ? 19.0f : 9.0f);
}

// The slope of the curve above the threshold.
inline float slope(float ratio) noexcept
{
    return 1.0f / ratio - 1.0f;
}

// The gain (dB, 0 or below) aimed at for an input level: 0 up to the threshold, then
// slope x (level - threshold); the excess is held within 0 ... 2000 dB (0 when not a number).
inline float targetGainDb(float levelDb, float thresholdDb, float slope) noexcept
{
    return control::clampTo(levelDb - thresholdDb, 0.0f, 2000.0f) * slope;
}

// The automatic make-up (dB): a share of the gain the curve takes at -6 dB, less for slow
// attacks; attackTime in seconds.
inline float makeupDb(float thresholdDb, float slope, float attackTime, bool feedback) noexcept
{
    const float k = feedback ? 0.49984902f : 0.707f;
    const float threshold = thresholdDb > makeupFloorDb ? thresholdDb : makeupFloorDb;
    return slope * std::fmin(threshold + 6.0f, 0.0f) * k * (1.0f - 0.25f * attackTime);
}
} // namespace zelk::compressor
