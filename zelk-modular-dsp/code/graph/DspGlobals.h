#pragma once

// The graph's timing record: host and internal sample rates, the oversampling factor, the
// sub-block length and the constants derived from them. Every node keeps a pointer to it.

#include <cstdint>

namespace zelk
{
struct DspGlobals
{
    // Constants that vector routines take by address.
    alignas(16) float zero = 0.0f;
    alignas(16) float one = 1.0f;
    alignas(16) int32_t defaultSampleRate = 44100;
    alignas(16) int32_t defaultHostFrames = 256;

    float sampleRate = 44100.0f;  // host rate
    int32_t hostFrames = 256;     // host frames still to render in the current host block
    int32_t dirty = 1;            // recompute the block sizes at the next sync
    int32_t cvPointsPerBlock = 15;
    int32_t voices = 4;
    double now = 0.0;             // host clock in seconds when the current sub-block began
    int32_t factor = 4;           // oversampling factor F
    float refRate = 44100.0f * 4; // 44100 * F, the rate smoother rates are given for
    float syncedRate = 0.0f;
    int32_t blockFrames = 0;      // n: internal frames of the current sub-block, at most 512
    float invBlockFrames = 0.0f;
    int32_t blockBytes = 0;
    int32_t blockFloats = 0;
    int32_t rate256 = 0;
    int32_t hostBlockFrames = 0;  // h = n / F
    int32_t hostBlockBytes = 0;
    int32_t hostBlockFloats = 0;
    float invSampleRate = 0.0f;
    float fs = 0.0f;              // internal rate sampleRate * F
    float invFs = 0.0f;
    float piOverFs = 0.0f;
    float wTable = 0.0f;
    float wTableInverse = 0.0f;
    int32_t rate300 = 0;
    int32_t rateHundredth = 0;
    int32_t previousBlockFrames = 0;

    static constexpr int maxBlockFrames = 512;

    // Recomputes the rate constants always and the block sizes when marked dirty.
    void sync() noexcept;
};
} // namespace zelk
