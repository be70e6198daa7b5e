#include "modules/utility/AccentNode.h"

#include "graph/Graph.h"

namespace zelk
{
AccentNode::AccentNode(Graph* g, const std::string& nodeName, int input, int t1, int t2, int t3, int t4, int t5,
                       int t6, int t7, int t8, int t9, int t10, int t11, int t12)
    : Node(g, input), inputPort(input), targets { t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12 }
{
    name = nodeName;
    claimPort(0, "input", 1);
}

float AccentNode::accentFactor(int target) const noexcept
{
    if (target < 6)
        return accentScale;
    if (target < 9)
        return decayScale;
    if (target == 9)
        return 1.0f; // the amplifier's sustain stays
    return 1.0f / accentScale;
}

void AccentNode::accent() noexcept
{
    for (int t = 0; t < targetCount; ++t)
    {
        Port& p = graph->getPort(targets[static_cast<size_t>(t)]);
        baseScaleEnabled[static_cast<size_t>(t)] = p.scaleEnabled;
        baseScale[static_cast<size_t>(t)] = p.scale;
        // A port without a fixed gain passes its sources at unity.
        const float base = p.scaleEnabled != 0.0f ? p.scale : 1.0f;
        p.scaleEnabled = 1.0f;
        p.scale = base * accentFactor(t);
    }
}

void AccentNode::restore() noexcept
{
    // Backwards, so that a port listed twice ends with the gain it had before the first.
    for (int t = targetCount - 1; t >= 0; --t)
    {
        Port& p = graph->getPort(targets[static_cast<size_t>(t)]);
        p.scaleEnabled = baseScaleEnabled[static_cast<size_t>(t)];
        p.scale = baseScale[static_cast<size_t>(t)];
    }
}

void AccentNode::process()
{
    const float x = graph->getPort(inputPort).collectOne()[0];
    if ((x != 0.0f && x != 1.0f) || x == lastInput)
        return;
    if (x == 1.0f)
        accent();
    else
        restore();
    lastInput = x;
}
} // namespace zelk
