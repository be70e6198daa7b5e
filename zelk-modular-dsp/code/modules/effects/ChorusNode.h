#pragma once

// The chorus effect, with two algorithms:
// - normal: a four-tap modulated delay over all four lanes (tap m reads lane m) with a sine
//   LFO, slowly wandering random tap offsets, negative feedback, a soft saturator and a
//   tunable high-pass on the wet signal;
// - expand (while the expand flag is set): a two-line stereo chorus (lanes 0 and 1) whose
//   triangle LFO moves the two delays in opposite directions, read with Hermite
//   interpolation, with input smoothing, low and high shelves and a depth-controlled width.
// The dry signal always passes at unity; "mix" scales only the wet part.
//
// Ports: 0 "in", 1 "rate", 2 "depth", 3 "rateCv", 4 "sync", 5 "hpfreq", 6 "mix", 7 "out".
// "rate", "depth" and "sync" are read at frame 0; "rateCv" and "mix" per frame (lane 0);
// "hpfreq" per frame and lane.

#include "graph/Node.h"
#include "graph/RateSmoother.h"
#include "dsp/SampleBuffer.h"
#include "dsp/SecondOrder.h"
#include "dsp/TempoSync.h"

#include "dsp/SharedLaneRandom.h"
#include "dsp/LineStorage.h"
#include "dsp/SilenceRest.h"
#include "Platform/Vec4.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zelk
{
// The state of both chorus algorithms, driven by ChorusNode.
class chorus : public syncedEffect
{
public:
    static constexpr int capacity = 537600; // frames of the normal line: 1.4 s at 384 kHz
    // The expand buffers are reserved for host rates up to this; above it the delays are
    // limited to what the buffers hold.
    static constexpr float maxExpandRate = 384000.0f;

    explicit chorus(DspGlobals* dsp);
    chorus(const chorus&) = delete;
    chorus& operator=(const chorus&) = delete;

    struct Controls
    {
        float rate = 0.0f;  // frame 0
        float depth = 0.0f; // frame 0
        bool sync = false;
        float tempo = 120.0f;
        const Vec4* rateCv = nullptr;
        const Vec4* hpfreq = nullptr;
        const Vec4* mix = nullptr;
    };

    // One sub-block of the algorithm the expand flag selects; `silence` replaces the input.
    void process(const Vec4* in, const Controls& controls, Vec4* out, bool expand, bool silence) noexcept;

    // Empties the normal line (the frames that may hold sound), the expand buffers and the
    // feedback and wet filter states.
    void clearLines() noexcept;

    // Rest on silence (the normal chorus): with the input and the line and the feedback and
    // wet filters below -120 dBFS, the line is left as it is and the output is
    // zero, while the glides, the LFO, the random offsets (and the shared generator) and the
    // write position run on. `quietInput` false renders normally at once.
    void updateRest(bool quietInput) noexcept;
    bool isResting() const noexcept { return rest.resting; }

    // Host-rate dependent constants of the feedback high-pass, the random offsets and the
    // expand algorithm; called at construction and whenever the host rate changes.
    void setUpForHostRate(float sr) noexcept;

    // The frames 1.4 s take at the internal rate fs, within [1, capacity].
    static int framesFor(float fs) noexcept;
    // Frames of the normal line in use: framesFor(fs), within the line (a rate raised
    // without a prepare keeps to the line it has).
    int lengthFor(float fs) const noexcept { return std::min(framesFor(fs), line.size); }

    // Sizes the normal line for the current rate (message thread, nothing renders); the
    // frames that both sizes share keep their sound.
    void sizeLine();
    int lineFrames() const noexcept { return line.size; }

    // Published for the editor: the LFO value of the last block.
    std::atomic<float> lfoValue { 0.0f };
    // And the modulator's rate in Hz at the block's first frame, max(0, 50 rate CV + base).
    std::atomic<float> lfoRate { 0.0f };
    std::atomic<bool> synced { false };

    // Expand delay range: mode and variant select the minimum and maximum delay
    // (0.00528 ... 0.00912 s).
    static constexpr int delayMode = 1;
    static constexpr int delayVariant = 9;

    // Fixed expand constants of the current host rate (readable for the editor and tests).
    float setUpRate = 0.0f;
    float delaySmoothing = 0.0f; // kd
    float inputSmoothing = 0.0f; // ki
    NRDX::DSP::Filter::SecondOrder<float>::State lowShelf;
    NRDX::DSP::Filter::SecondOrder<float>::State highShelf;

    int32_t modulationPhase() const noexcept { return lfo.accumulator; }
    void restartModulationPhase() noexcept
    {
        lfo.accumulator = 0;
        lfo.phase = 0.0f;
    }

private:
    // The wet high-pass of both algorithms: a one-pole per lane from 40 Hz to 2 kHz.
    struct WetFilter
    {
        Vec4 state;
        Vec4 coeff;
        Vec4 lastNote;
        void update(Vec4 h, bool first, float piOverFs) noexcept;
        Vec4 run(Vec4 x) noexcept;
    };

    float baseRate(const Controls& c) const noexcept;
    void processNormal(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept;
    template <bool rest>
    void runNormal(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept;
    bool tailBelowRest() const noexcept;
    dsp::RestGate rest;
    void processExpand(const Vec4* in, const Controls& c, Vec4* out, float w, bool silence) noexcept;

    // Normal chorus.
    dsp::LineStorage line;
    int32_t length = 1;
    int32_t writeIndex = 0;
    int32_t framesInUse = 0;
    lfoShape lfo;
    // The modulator's block at a steady rate (one value per frame in every lane), and the
    // zero phase offsets it is rendered with.
    Vec4 lfoFrames[DspGlobals::maxBlockFrames];
    Vec4 noOffsets[DspGlobals::maxBlockFrames];
    RateSmoother lfoSmoother;
    RateSmoother depthSmoother;
    RateSmoother centreSmoother;
    RateSmoother feedbackSmoother;
    SharedLaneRandom& random;
    Vec4 randomPhase;
    Vec4 randomHeld;
    Vec4 randomSmoothed;
    float randomSmoothing = 0.0f; // c_r
    float feedbackK1 = 0.0f;
    float feedbackK2 = 0.0f;
    Vec4 feedbackState;
    Vec4 feedbackPrevious;

    WetFilter wetFilter;
    Vec4 lastWet;

    // Expand chorus.
    NRDX::DSP::Tool::Buffer<float>::State left;
    NRDX::DSP::Tool::Buffer<float>::State right;
    float expandPhase = 0.0f;
    float delayLeft = 0.0f;
    float delayRight = 0.0f;
    float minDelayFrames = 0.0f;
    float delaySpanFrames = 0.0f;
    Vec4 smooth1, smooth2, smooth3, smooth4; // lanes 0 left, 1 right
    Vec4 lowW1, lowW2, highW1, highW2;
};

class ChorusNode : public Node, public syncedEffect
{
public:
    enum PortIndex
    {
        inPort = 0,
        ratePort,
        depthPort,
        rateCvPort,
        syncPort,
        highPassPort,
        mixPort,
        outPort,
        portCount
    };

    ChorusNode(Graph* graph, int basePort, const std::string& nodeName = "chorus");
    ~ChorusNode() override;

    void process() override;
    void prepareForRate() override { effect.sizeLine(); }
    int getPortCount() override { return portCount; }

    // The processor sets this from "synth2ChorusExpand"; read at the start of each block.
    void setExpand(bool on) noexcept { expand.store(on, std::memory_order_relaxed); }
    bool getExpand() const noexcept { return expand.load(std::memory_order_relaxed); }

    // Asks the next process() to empty the lines once (any thread); isCleared() tells when
    // it has happened.
    void requestClear() noexcept;
    bool isCleared() const noexcept { return cleared.load(std::memory_order_acquire) != 0; }

    float getLfoValue() const noexcept { return effect.lfoValue.load(std::memory_order_relaxed); }
    float getLfoRate() const noexcept { return effect.lfoRate.load(std::memory_order_relaxed); }
    // The normal chorus's LFO phase accumulator (28-bit, one cycle = 2^28); the processor
    // restarts it when the expand switch changes (audio thread, between node runs).
    int32_t getModulationPhase() const noexcept { return effect.modulationPhase(); }
    void restartModulationPhase() noexcept { effect.restartModulationPhase(); }
    bool isSynced() const noexcept { return effect.synced.load(std::memory_order_relaxed); }

    chorus effect;

private:
    std::atomic<bool> expand { false };
    std::atomic<int32_t> clearRequest { 0 };
    std::atomic<int32_t> cleared { 0 };
    bool switchCleared = false;
};
} // namespace zelk
