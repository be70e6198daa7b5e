#pragma once

// The per-layer waveshaper: bypass, asymmetric soft clip, symmetric soft clip or hard clip,
// with a drive control, and a linear crossfade over one block whenever the curve changes.

#include "modules/ClippingType.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>
#include <string>

namespace zelk
{
class SaturationNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        typePort,
        drivePort,
        outPort,
        portCount
    };

    enum Curve
    {
        bypass = 0,
        asymmetric = 1,
        symmetric = 2,
        hardClip = 3,
    };

    // The clipping argument is accepted for the common constructor form and not used.
    SaturationNode(Graph* graph, const std::string& name, int basePort, ClippingType clipping);

    void process() override;
    int getPortCount() override { return portCount; }

    // How much the curve changes the signal (peak difference, decaying), for the meter.
    float activityLevel() const noexcept { return activity.load(std::memory_order_relaxed); }

    // The drive factor d = drive * scale + 1 of a curve.
    static float driveScale(int curve) noexcept;

    int curve = asymmetric;
    int previousCurve = asymmetric;
    static constexpr float hardClipBound = 0.5f;
    std::atomic<float> activity { 0.0f };
};
} // namespace zelk
