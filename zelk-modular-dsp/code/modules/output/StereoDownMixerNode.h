#pragma once

// The layer mixer: two stereo inputs (left in lane 0, right in lane 2) with level, balance
// and mute each, mixed onto a left and a right output port; meters the peaks of the input
// sum and the left/right correlation of the mix for the editor. Exact zeros in, with the
// meters fallen and the balances settled, rest it.

#include "modules/ClippingType.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"
#include "graph/RateSmoother.h"
#include "dsp/ZeroRest.h"

#include <atomic>

namespace zelk
{
class StereoDownMixerNode : public Node
{
public:
    enum PortIndex
    {
        in0Port = 0,
        in1Port,
        level0Port,
        level1Port,
        pan0Port,
        pan1Port,
        mute0Port,
        mute1Port,
        out0Port,
        out1Port,
        portCount
    };

    StereoDownMixerNode(Graph* graph, int basePort, int clippingType = noClipping);
    ~StereoDownMixerNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    // Balance law: the gain of the far side at pan p, 0.5 cos(2 pi p + pi) + 0.5.
    static float balanceGain(float p) noexcept;

    // The last block had exact zeros in and gave zeros.
    bool restedLastBlock() const noexcept { return rested; }

    int clippingType;
    static constexpr float clipLimit = 13.44f;

    // Read by the editor without a lock.
    std::atomic<float> peakL { 0.0f };
    std::atomic<float> peakR { 0.0f };
    std::atomic<float> correlation { 0.0f };

private:
    // True when this block's inputs are exact zeros (or muted), with the meters at 0 and the
    // balances settled: the outputs are zeros and the frames may be left out.
    bool restsOnZeros(const bool mute[2], const Vec4* const in[2], const Vec4* level0, const Vec4* level1,
                      const Vec4* pan0, const Vec4* pan1) noexcept;

    dsp::ZeroedOutput zeroed[2];
    bool rested = false;
    RateSmoother peakFollowerL, peakFollowerR;
    RateSmoother correlationSmoother;
    RateSmoother panSmoother0, panSmoother1;
    // Cache of the balance gain for the last smoothed pan of each input.
    float cachedPan[2] { -1.0f, -1.0f };
    float cachedGain[2] { 0.0f, 0.0f };
};
} // namespace zelk
