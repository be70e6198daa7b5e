#pragma once

// A random modulation source: stepped sample-and-hold values, white noise or a smooth sum
// of three sines, at a free or tempo-synced rate, optionally slewed. The output is folded
// to non-negative values (unipolar).

#include "graph/Node.h"
#include "graph/RateSmoother.h"
#include "dsp/TempoSync.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class RandomCVNode : public Node
{
public:
    enum PortIndex
    {
        freqPort = 0,
        slewPort,
        syncEnablePort,
        typePort,
        controlPort,
        outputPort,
        portCount
    };

    enum Mode
    {
        stepped = 0,
        noise = 1,
        smooth = 2,
    };

    RandomCVNode(Graph* graph, int basePort);

    void process() override;
    void wake() override;
    int getPortCount() override { return portCount; }

    float publishedValue() const noexcept { return published.load(std::memory_order_relaxed); }

    uint8_t bipolar = 0; // keeps the sign of the noise and smooth modes when set
    // With skipWhenUnconnected: 0 stands still unheard (the CV inputs), 1 keeps its state
    // running (stepped values without slew; other settings render).
    uint8_t keepsStateUnheard = 0;
    syncedEffect sync;
    lfoShape sampleHold;
    float lastRate = 3.0f;
    double smoothPhase = 0.0;
    double smoothIncrement = 0.0;
    float incrementFs = 0.0f; // the internal rate smoothIncrement was computed for
    uint32_t noiseWords[4] {};
    RateSmoother4 slew;
    std::atomic<int> mode { 0 };
    std::atomic<float> published { 0.0f };
    uint8_t syncFlag = 0;

private:
    // The smoother rate with its coefficient as given at the reference rate.
    void installSlewRate(float rate) noexcept;

    // The three sines of the smooth mode turn frame by frame by a fixed rotation (set anew
    // at every rate change), anchored to the exact phase at every block start.
    struct Phasor
    {
        double c = 1.0, s = 0.0;   // cos, sin of the current angle
        double dc = 1.0, ds = 0.0; // cos, sin of the angle step
    };
    void anchorSmooth() noexcept;
    void setSmoothStep() noexcept;
    float smoothValue() noexcept;

    Phasor sines[3];

    // Everything a sub-block changes, for wake() to render the last slept one.
    struct Running
    {
        lfoShape sampleHold { nullptr };
        float lastRate = 0.0f;
        double smoothPhase = 0.0;
        double smoothIncrement = 0.0;
        float incrementFs = 0.0f;
        uint32_t noiseWords[4] {};
        RateSmoother4 slew;
    };
    Running running() const noexcept;
    void resume(const Running& r) noexcept;
    void renderFrames(const Vec4* freq, const Vec4* controlIn, int m, bool synced, bool slewOn, float tempo, Vec4* out,
                      int n) noexcept;
    bool sleep(float f, float c, bool synced, float tempo, int n) noexcept;

    struct Asleep
    {
        bool valid = false;
        Running from;
        float freq = 0.0f, control = 0.0f, tempo = 0.0f;
        bool synced = false;
        int frames = 0;
    } asleep;
    int longestBlock = 0;
};
} // namespace zelk
