#pragma once

// The stereo trunk: sums the voice lanes of its left and right inputs into left (lane 0) and
// right (lane 1), applies the master volume, the voice-count gain and the state-switch fade,
// blocks DC near 1 Hz (settling quickly on a lane whose input has been silent for a whole
// block), soft-clips to +-1 and dithers the last bit. On exact zeros, with everything
// settled, it gives zeros and only the dither's generator runs on. It also keeps the graph's
// smoothed output level and its output state (0 no gate, 1 a held note not heard yet,
// 2 held notes sounding).

#include "graph/Node.h"
#include "Platform/Vec4.h"
#include "graph/RateSmoother.h"
#include "dsp/ZeroRest.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class TrunkNode : public Node
{
public:
    enum PortIndex
    {
        leftPort = 0,
        rightPort,
        volumePort,
        outPort,
        portCount
    };

    // gatePort: the port whose frame 0 holds one gate value per voice lane.
    TrunkNode(Graph* graph, int basePort, int gatePort);
    ~TrunkNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    // The state-switch fade (message thread): 0 fades the output out, 1 brings it back.
    void setFadeTarget(float target) noexcept { fadeTarget.store(target, std::memory_order_relaxed); }
    // The fade's value at the end of the last block.
    float fadeLevel() const noexcept { return fadeCurrent.load(std::memory_order_relaxed); }
    // The last block had exact zeros in and gave zeros out.
    bool restedLastBlock() const noexcept { return rested; }

    static constexpr float polyGain = 0.4f;
    static constexpr float silenceLevel = 2e-6f;
    // Input below the engine's rest threshold (-120 dBFS) for a whole block rests the lane:
    // its DC blocker moves to restCorner (Hz) and its state, once below restFloor, is 0.
    static constexpr float restCorner = 5.0f;
    static constexpr float restFloor = 1e-10f;

    // One dither step: adds a random value of about one unit in the last place of x
    // (5.5e-36 x 2^(e + 62) x (u - 2147483647), e the binary exponent of x).
    static float dither(float x, uint32_t& state) noexcept;

private:
    // True when this block's inputs are exact zeros with the gains and the DC blocker
    // settled: the output is then zeros (where the full render gives the dither of 0).
    bool restsOnZeros(const Vec4* left, const Vec4* right, bool hasLeft, bool hasRight) noexcept;

    int gatePort;
    Vec4 dcState;
    Vec4 resting; // all-ones on lanes whose input was silent for the whole last block
    RateSmoother voiceGain;
    RateSmoother fade;
    std::atomic<float> fadeTarget { 1.0f };
    std::atomic<float> fadeCurrent { 1.0f };
    uint32_t ditherState = 0;
    bool rested = false;
    dsp::ZeroedOutput zeroed;
    uint8_t silent[4] {};
    uint8_t heard[4] {};
};
} // namespace zelk
