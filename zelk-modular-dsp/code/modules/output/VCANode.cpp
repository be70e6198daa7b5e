/*
 * Renders a block of the amplifier in two steps. process() gathers the four signal inputs and
 * reduces the fixed CV and the curve to one value per block. It then picks one of four
 * renderFrames() variants, so curve and clipping are decided outside the frame loop.
 */
#include "modules/output/VCANode.h"

#include "graph/Graph.h"

namespace zelk
{
VCANode::VCANode(Graph* g, const std::string& nodeName, int base, ClippingType c) : Node(g, base), clipping(c)
{
    name = nodeName;
    claimPort(in0, "in0", 1);
    claimPort(in1, "in1", 1);
    claimPort(curve, "curve", 1);
    claimPort(fixedcv, "fixedcv", 1);
    claimPort(gain, "gain", 1);
    claimPort(outNeg, "out_neg", 2);
    claimPort(outPos, "out_pos", 2);
}

template <bool fourthPower, bool clipped>
void VCANode::renderFrames(const Vec4* a, const Vec4* b, const Vec4* cv, float fixedOffset) noexcept
{
    const int n = dsp->blockFrames;
    Vec4* negative = port(outNeg).main;
    Vec4* positive = port(outPos).main;
    const Vec4 offset(fixedOffset);
    const Vec4 lo(mincv), hi(maxcv);
    for (int i = 0; i < n; ++i)
    {
        // The clamp follows the sum, so a negative total gives silence and cannot turn positive in
        // the squarings below. With curve 1, a sum of 3.8 becomes 0.5, then 0.0625, and 0.2125
        // after outputGain.
        Vec4 g = vec4::clamp(cv[i] + offset, lo, hi) * normcv;
        if constexpr (fourthPower)
        {
            g = g * g;
            g = g * g;
        }
        Vec4 y = (b[i] - a[i]) * (g * outputGain);
        // The limits are symmetric, so the negated copy stays within them too.
        if constexpr (clipped)
            y = vec4::clamp(y, Vec4(-clipLevel), Vec4(clipLevel));
        negative[i] = y;
        positive[i] = -y;
    }
}

void VCANode::process()
{
    if (skipIdle(outNeg, 2))
        return;

    const Vec4* a = port(in0).collect();
    const Vec4* b = port(in1).collect();
    const Vec4* fixed = port(fixedcv).collect();
    const Vec4* cv = port(gain).collect();
    // The fixed CV acts as a block constant.
    const float fixedOffset = fixed[0][0] * fixedmax;
    // An exact match: 0.99 still selects the linear gain.
    const bool fourthPower = port(curve).collectOne()[0] == 1.0f;
    const bool clipped = clipping == ClippingType::hardClipping;

    if (fourthPower)
        clipped ? renderFrames<true, true>(a, b, cv, fixedOffset) : renderFrames<true, false>(a, b, cv, fixedOffset);
    else
        clipped ? renderFrames<false, true>(a, b, cv, fixedOffset) : renderFrames<false, false>(a, b, cv, fixedOffset);
}
} // namespace zelk
