#pragma once

// Tempo-sync building blocks shared by the modulation sources and the chorus: the division
// table (bpmcalc) and its owner (syncedEffect), the free-rate mapping of a rate control, and
// the waveform stepper lfoShape.

#include "graph/DspGlobals.h"
#include "Platform/Vec4.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace zelk
{
class bpmcalc
{
public:
    static constexpr int divisionCount = 21;

    explicit bpmcalc(DspGlobals* dsp) noexcept;

    // The division a rate control 0..1 selects: 1 is "1/64", 0 is "8 Bars".
    static int divisionIndex(float control) noexcept;
    static float divisionBeats(int index) noexcept;
    static const std::string& divisionName(int index) noexcept;

    // Hz of division `index` at `bpm` beats per minute.
    static float syncedRate(float bpm, int index) noexcept;

    float getTempo() const noexcept { return tempo.load(std::memory_order_relaxed); }
    void setTempo(float bpm) noexcept { tempo.store(bpm, std::memory_order_relaxed); }

    DspGlobals* dsp;
    std::atomic<float> tempo { 111.0f };
    std::atomic<float> beatsPerBar { 4.0f };
};

// The base of tempo-synced processors.
class syncedEffect
{
public:
    explicit syncedEffect(DspGlobals* dsp) noexcept : dsp(dsp), bpm(dsp) {}
    virtual ~syncedEffect() = default;

    DspGlobals* dsp;
    bpmcalc bpm;
};

// Free rate of a rate control v: 0.05 + 49.895905 v^6.265364 Hz, held within 0.05 ... 50.
float freeRateHz(float control) noexcept;

// Waveform stepper: a 28-bit phase accumulator and six shapes, all in [0, 1].
class lfoShape
{
public:
    enum Shape
    {
        sine = 0,
        triangle = 1,
        rampUp = 2,
        rampDown = 3,
        square = 4,
        random = 5,
    };

    explicit lfoShape(DspGlobals* dsp) noexcept : dsp(dsp) {}

    // The next output; the phase of this call is computed before the increment.
    float step(int shape, float freqHz, float phaseOffset, bool reset) noexcept;

    // n steps at one rate, the same values as n calls of step() (reset applies to the
    // first): the phase offset is lane 0 of offsets[k], the output of step k goes to all
    // four lanes of out[k].
    void render(int shape, float freqHz, const Vec4* offsets, bool reset, Vec4* out, int n) noexcept;

    // The state n render() frames leave, without the waveform: the accumulator jumps in
    // closed form, the random shape steps its generator. Returns the last frame's value.
    float advance(int shape, float freqHz, const Vec4* offsets, bool reset, int n) noexcept;

    // The accumulator after n frames from acc at one increment, exactly as the frame loop
    // rounds it through single precision.
    static int32_t advanceAccumulator(int32_t acc, int32_t increment, int64_t n) noexcept;
    // The same, stopping after the first frame whose sum passes the end of the cycle:
    // `taken` frames were stepped, `wrapped` tells whether the last of them wrapped.
    static int32_t advanceAccumulatorToWrap(int32_t acc, int32_t increment, int64_t n, int64_t& taken,
                                            bool& wrapped) noexcept;

    // n frames of the random shape at phase offset 0 without a reset, as n step() calls:
    // the generator steps every frame, the accumulator jumps from wrap to wrap. The frames
    // that drew a new held value go to draws[] with the values to drawn[], and the last frame
    // always (with the value it holds); returns their count.
    int advanceRandom(float freqHz, int n, int* draws, float* drawn) noexcept;

    // Host transport: start the cycle again (the next random step draws a new value), and
    // lock the phase to a musical position `ppq` in a cycle of `beats` quarter notes.
    void restart() noexcept;
    void lockToBeat(float ppq, float beats) noexcept;

    DspGlobals* dsp;
    float held = 0.0f;
    int32_t accumulator = 0;
    uint32_t s0 = 0x67452301u;
    uint32_t s1 = 0xEFCDAB89u;
    float lastOutput = 0.0f;
    float phase = 0.0f;
    int forceNewRandom = 0;

    static constexpr int32_t cycle = 1 << 28;

private:
    int32_t incrementFor(float freqHz) const noexcept;
};
} // namespace zelk
