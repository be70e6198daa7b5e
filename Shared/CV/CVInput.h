#pragma once

// The run-time record of one CV input: its source selection (atomics the routing writes on
// the message thread), the stream readers and smoothers the audio thread keeps, and the hold
// state evaluated once per host block.

#include "graph/DspGlobals.h"
#include "Platform/Vec4.h"

#include <atomic>
#include <cstdint>

namespace brevina::cv
{
// Source ids that are not instances.
constexpr int64_t sourceNone = 0;
constexpr int64_t CV_SOURCE_DC = 11;
constexpr int64_t CV_SOURCE_SIDECHAIN_LEFT = 12;
constexpr int64_t CV_SOURCE_SIDECHAIN_RIGHT = 13;
constexpr bool isLocalSource(int64_t id) noexcept { return id >= CV_SOURCE_DC && id <= CV_SOURCE_SIDECHAIN_RIGHT; }

// A one-pole smoother whose coefficient is given for the reference rate 44100 * F.
struct CVSmoother
{
    const zelk::DspGlobals* dsp = nullptr;
    float value = 0.0f;
    float target = 0.0f;
    float reference = 0.001f;
    float lastRate = 0.0f;
    float coefficient = 0.001f;

    void init(const zelk::DspGlobals* globals, float m) noexcept
    {
        dsp = globals;
        reference = m;
        coefficient = m;
        lastRate = globals != nullptr ? globals->refRate : 176400.0f;
        value = target = 0.0f;
    }

    float step() noexcept
    {
        const float fs = dsp != nullptr ? dsp->fs : lastRate;
        if (fs != lastRate)
        {
            const float r = dsp != nullptr ? dsp->refRate : 176400.0f;
            coefficient = reference >= 1.0f ? 1.0f : [&] {
                const float a = reference * r / (1.0f - reference);
                return a / (a + fs);
            }();
            lastRate = fs;
        }
        const float next = value + (target - value) * coefficient;
        value = next == value ? target : next;
        return value;
    }
};

// Where a stream reader stands: the half it follows, the stream index of the next sample
// and the newest stamp seen.
struct StreamReader
{
    int32_t half = -1;
    int64_t readPosition = 0;
    int64_t lastStamp = 0;
};

struct CVInput
{
    std::atomic<bool> active { false };
    std::atomic<int64_t> sourceId { 0 };
    std::atomic<int32_t> outputIndex { 0 };
    std::atomic<float> value { 0.0f };
    std::atomic<int32_t> mode { 1 };
    const zelk::DspGlobals* dsp = nullptr;

    StreamReader readerA; // oscillator streams
    StreamReader readerB; // envelope records of instrument instances
    StreamReader readerEnv; // envelope streams handed to the follower
    int32_t sampleCounter = 0;
    int32_t counterB = 0;
    int32_t decimation = 71;

    CVSmoother oscA, oscB, envelope, noiseLevel;

    bool hold = false;
    int64_t prevDataMs = 0;
    int64_t playedSource = 0; // the source and output the audio thread last read
    int32_t playedOutput = 0;
    // Message thread: which companion feeds the CV node (the wire flags).
    bool wiredLfo = false;
    bool wiredRandom = false;
    int wiredCompanion = 0; // see CVLink::Companion

    // Audio thread: the frame last written, for holding.
    Vec4 lastFrame;

    void init(const zelk::DspGlobals* globals) noexcept
    {
        dsp = globals;
        oscA.init(globals, 0.001f);
        oscB.init(globals, 0.001f);
        envelope.init(globals, 0.1f);
        noiseLevel.init(globals, 0.0005f);
    }
};
} // namespace brevina::cv
