#pragma once

// The echo effect: four independent delay lines (one per lane) of up to 1.4 s with smoothed
// time, feedback and mix, tempo sync in eleven note values, optional high-pass filtering
// of the input and of the feedback, a DC blocker and a soft clipper in the feedback path,
// and a slow per-lane wobble of the read position. Echoes alternate in sign.
//
// Ports: 0 "in", 1 "clocksync" (frame 0), 2 "time" 0..1, 3 "len" (time modulation, read
// only when connected), 4 "fed" 0..1, 5 "hpfreq" 0..1, 6 "mix" 0..1, 7 "out".

#include "graph/Node.h"
#include "graph/RateSmoother.h"
#include "dsp/LineStorage.h"
#include "dsp/SilenceRest.h"
#include "dsp/ZeroRest.h"

#include "Platform/Vec4.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace zelk
{
// The delay line and its per-frame processing, driven by DelayNode.
class delay
{
public:
    static constexpr int capacity = 537600; // frames: 1.4 s at 384 kHz, the highest rate
    static constexpr float maxTime = 1.4f;
    static constexpr int syncValueCount = 11;
    static const float syncValues[syncValueCount]; // note values in sixteenths

    explicit delay(DspGlobals* dsp);
    delay(const delay&) = delete;
    delay& operator=(const delay&) = delete;

    // One sub-block. `len` may be null (no time modulation); `silence` replaces the input.
    void process(const Vec4* in, float clocksync, const Vec4* time, const Vec4* len, const Vec4* fed,
                 const Vec4* hpfreq, const Vec4* mix, Vec4* out, bool poly, bool silence) noexcept;

    // Empties the frames that may hold sound and the feedback path's filter states.
    void clearLine() noexcept;

    // Rest on silence: with the input and the line and feedback path below -120 dBFS, the
    // line is left as it is and the output is zero, while the glides, the high-pass cutoff,
    // the wobble, the write position and the blink run on. `quietInput` false (the block's
    // input reaches -120 dBFS) renders normally at once.
    void updateRest(bool quietInput) noexcept;
    bool isResting() const noexcept { return rest.resting; }

    // The frames 1.4 s take at the internal rate fs, within [1, capacity].
    static int framesFor(float fs) noexcept;
    // Frames in use at the current rate: framesFor(fs), within the line (a rate raised
    // without a prepare keeps to the line it has).
    int lengthFor(float fs) const noexcept { return std::min(framesFor(fs), line.size); }

    // Sizes the line for the current rate (message thread, nothing renders); the frames that
    // both sizes share keep their sound.
    void sizeLine();
    int lineFrames() const noexcept { return line.size; }

    DspGlobals* dsp;
    float tempo = 120.0f; // beats per minute, written by the node before each block

    // High-pass of the input and of the feedback (the instrument switches it on).
    bool highPassEnabled = false;

    // Stereo (ping-pong): each echo of lane 0 feeds lane 1 and back, so the repeats of the
    // stereo pair alternate between the sides. Off: every lane repeats into itself.
    std::atomic<bool> stereo { false };

    // Blink state for the editor: flips once per delay period.
    std::atomic<int32_t> periodToggle { 0 };
    int32_t periodCounter = 0;

    // State-switch handshake: the requester clears `cleared` and raises `clearRequest`; the
    // audio thread empties the line once and raises `cleared`.
    std::atomic<int32_t> clearRequest { 0 };
    std::atomic<int32_t> cleared { 0 };
    bool switchCleared = false; // the line was emptied during the current state switch

private:
    template <bool rest>
    void run(const Vec4* in, float clocksync, const Vec4* time, const Vec4* len, const Vec4* fed, const Vec4* hpfreq,
             const Vec4* mix, Vec4* out, bool poly, bool silence) noexcept;
    bool tailBelowRest() const noexcept;

    dsp::RestGate rest;
    dsp::ZeroedOutput restingOut; // a resting line's zeros, written once
    dsp::LineStorage line;
    int32_t length = 1;
    int32_t writeIndex = 0;
    int32_t framesInUse = 0; // high-water mark of the length since the last clear

    Vec4 wobblePhase;
    Vec4 wobbleRate;
    Vec4 wobbleDepth;
    Vec4 lastRead;
    Vec4 dcX1;
    Vec4 dcY1;
    Vec4 inputLowPass;
    Vec4 feedbackLowPass;
    Vec4 highPassCoeff;
    Vec4 lastNote;

    RateSmoother timeSmoother;
    RateSmoother feedbackSmoother;
    RateSmoother mixSmoother;
};

class DelayNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        clockSyncPort,
        timePort,
        lengthPort,
        feedbackPort,
        highPassPort,
        mixPort,
        outPort,
        portCount
    };

    DelayNode(Graph* graph, int basePort);
    ~DelayNode() override;

    void process() override;
    void prepareForRate() override { effect.sizeLine(); }
    int getPortCount() override { return portCount; }

    // Asks the next process() to empty the line once (any thread).
    void requestClear() noexcept;
    // True once the line has been emptied after the last request.
    bool isCleared() const noexcept { return effect.cleared.load(std::memory_order_acquire) != 0; }

    void setHighPassEnabled(bool on) noexcept { effect.highPassEnabled = on; }
    // "Synth 1 Delay Stereo"; read at the start of each block.
    void setStereo(bool on) noexcept { effect.stereo.exchange(on, std::memory_order_relaxed); }
    bool getStereo() const noexcept { return effect.stereo.load(std::memory_order_relaxed); }
    int getPeriodToggle() const noexcept { return effect.periodToggle.load(std::memory_order_relaxed); }

    delay effect;
};
} // namespace zelk
