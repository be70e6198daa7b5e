#pragma once

// The layer's amplifier: the difference of two inputs times a gain law driven by the
// amplifier envelope, G = 3.4 * clamp(gain + 6 * fixedcv, 0, 7.6) / 7.6 (to the fourth
// power with curve 1), written once negated and once as is.

#include "modules/ClippingType.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <string>

namespace zelk
{
class VCANode : public Node
{
public:
    enum PortId
    {
        in0 = 0,
        in1 = 1,     // subtracted from in0
        curve = 2,   // exactly 1: the gain is raised to the fourth power
        fixedcv = 3, // frame 0 of lane 0, times 6, added to the gain
        gain = 4,    // control voltage 0..7.6, per frame
        outNeg = 5,  // "out_neg": (in1 - in0) * G
        outPos = 6,  // "out_pos": (in0 - in1) * G
        portCount = 7,
    };

    static constexpr float fixedmax = 6.0f;
    static constexpr float mincv = 0.0f;
    static constexpr float maxcv = 7.6f;
    static constexpr float normcv = 0.131578952f; // 1 / maxcv
    static constexpr float outputGain = 3.4f;
    static constexpr float clipLevel = 6.72f;

    VCANode(Graph* graph, const std::string& name, int basePort, ClippingType clipping);

    void process() override;
    int getPortCount() override { return portCount; }

private:
    template <bool fourthPower, bool clipped>
    void renderFrames(const Vec4* a, const Vec4* b, const Vec4* cv, float fixedOffset) noexcept;

    ClippingType clipping;
};
} // namespace zelk
