#include "modules/effects/SaturationNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

#include <cmath>
#include <cstring>

namespace zelk
{
SaturationNode::SaturationNode(Graph* g, const std::string& nodeName, int base, ClippingType) : Node(g, base)
{
    name = nodeName;
    static constexpr PortSpec ports[] = {
        { inPort, "in", PortDirection::input },
        { typePort, "type", PortDirection::input },
        { drivePort, "drive", PortDirection::input },
        { outPort, "out", PortDirection::output },
    };
    claimPorts(ports);
}

namespace
{
template <int C>
void applyCurve(const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    for (int f = 0; f < n; ++f)
        out[f] = saturation::shape<C>(in[f], saturation::driveFactor(drive[f], scale));
}

// out = curve(in) * fadeIn + out * (1 - fadeIn), fadeIn rising by 1/512 per frame.
template <int C>
void fadeInCurve(const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    constexpr float step = 1.0f / static_cast<float>(DspGlobals::maxBlockFrames);
    for (int f = 0; f < n; ++f)
    {
        const Vec4 fadeIn(static_cast<float>(f) * step);
        const Vec4 shaped = saturation::shape<C>(in[f], saturation::driveFactor(drive[f], scale));
        out[f] = shaped * fadeIn + out[f] * (Vec4(1.0f) - fadeIn);
    }
}

void applyCurve(int c, const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    switch (c)
    {
        case SaturationNode::bypass: applyCurve<SaturationNode::bypass>(in, drive, scale, out, n); break;
        case SaturationNode::asymmetric: applyCurve<SaturationNode::asymmetric>(in, drive, scale, out, n); break;
        case SaturationNode::symmetric: applyCurve<SaturationNode::symmetric>(in, drive, scale, out, n); break;
        case SaturationNode::hardClip: applyCurve<SaturationNode::hardClip>(in, drive, scale, out, n); break;
        default: applyCurve<-1>(in, drive, scale, out, n); break;
    }
}

void fadeInCurve(int c, const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    switch (c)
    {
        case SaturationNode::bypass: fadeInCurve<SaturationNode::bypass>(in, drive, scale, out, n); break;
        case SaturationNode::asymmetric: fadeInCurve<SaturationNode::asymmetric>(in, drive, scale, out, n); break;
        case SaturationNode::symmetric: fadeInCurve<SaturationNode::symmetric>(in, drive, scale, out, n); break;
        case SaturationNode::hardClip: fadeInCurve<SaturationNode::hardClip>(in, drive, scale, out, n); break;
        default: fadeInCurve<-1>(in, drive, scale, out, n); break;
    }
}
} // namespace

void SaturationNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    const int mode = control::truncToInt(port(typePort).collectOne()[0], -1);

    if (mode == previousCurve && mode == bypass)
    {
        std::memcpy(static_cast<void*>(out), in, sizeof(Vec4) * static_cast<size_t>(n));
        activity.store(0.0f, std::memory_order_relaxed);
        return;
    }

    const Vec4* drive = port(drivePort).collect();
    const float scale = driveScale(mode); // a crossfade uses the new curve's scale for both
    applyCurve(mode == previousCurve ? mode : previousCurve, in, drive, scale, out, n);
    // A change fades to the new curve over this block (ramps of 512 frames; a shorter block
    // ends part way and the new curve takes over at the next).
    if (mode != previousCurve)
        fadeInCurve(mode, in, drive, scale, out, n);

    // Two running maxima halve the dependency chain.
    Vec4 peakEven, peakOdd;
    int f = 0;
    for (; f + 1 < n; f += 2)
    {
        peakEven = vec4::max(peakEven, vec4::abs(in[f] - out[f]));
        peakOdd = vec4::max(peakOdd, vec4::abs(in[f + 1] - out[f + 1]));
    }
    if (f < n)
        peakEven = vec4::max(peakEven, vec4::abs(in[f] - out[f]));
    const float peak = vec4::max(peakEven, peakOdd)[0];
    const float previous = activity.load(std::memory_order_relaxed);
    activity.store(previous < peak ? peak : previous * 0.9f, std::memory_order_relaxed);
    curve = mode;
    previousCurve = mode;
}
} // namespace zelk
