/*
 * Bends a four-lane signal block through one of several waveshaping curves and measures how far
 * the result moved from the input. process() picks the curve once per block, renders the block
 * with the curve of the block before, and on a change blends the new curve over that result in
 * place. The run-time choice is turned into a template argument outside the frame loops, so the
 * loops carry no curve branch. previousCurve links one block to the next, and activity hands the
 * measured peak to the meter.
 */
#include "modules/effects/SaturationNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "dsp/Vec4Math.h"

#include <cmath>
#include <cstring>

namespace zelk
{
namespace
{
// Drive beyond this cannot change any curve further; holding it keeps d^2 finite.
constexpr float driveLimit = 1000.0f;
} // namespace

SaturationNode::SaturationNode(Graph* g, const std::string& nodeName, int base, ClippingType) : Node(g, base)
{
    name = nodeName;
    claimPort(inPort, "in", 1);
    claimPort(typePort, "type", 1);
    claimPort(drivePort, "drive", 1);
    claimPort(outPort, "out", 2);
}

// The scales turn a drive of 1 into d = 3, 21 and 16 for the asymmetric, symmetric and hard
// curves. The default covers bypass and unknown values, whose curves ignore d.
float SaturationNode::driveScale(int c) noexcept
{
    switch (c)
    {
        case asymmetric:
            return 2.0f;
        case symmetric:
            return 20.0f;
        case hardClip:
            return 15.0f;
        default:
            return 1.0f;
    }
}

namespace
{
template <int C>
inline Vec4 curveOf(Vec4 x, Vec4 d) noexcept
{
    if constexpr (C == SaturationNode::bypass)
        return x;
    else if constexpr (C == SaturationNode::asymmetric)
        // tanh(a / 2) shifted so that a zero input gives 0.
        return dsp::expRatio(d * d * x * 2.8288543f - 0.7072136f) + 0.3395703f;
    else if constexpr (C == SaturationNode::symmetric)
        return dsp::expRatio(d * x * 2.0f); // tanh(d x)
    else if constexpr (C == SaturationNode::hardClip)
        return vec4::clamp(d * x, Vec4(-SaturationNode::hardClipBound), Vec4(SaturationNode::hardClipBound));
    else
        return Vec4();
}

// The clamp comes before the scale, so at scale 2 the largest d is 2001. Drive 0 gives d = 1;
// drive -0.1 at scale 20 gives d = -1, which flips the symmetric and hard curves.
inline Vec4 driveFactor(Vec4 drive, float scale) noexcept
{
    return vec4::clamp(drive, Vec4(-driveLimit), Vec4(driveLimit)) * scale + 1.0f;
}

template <int C>
void applyCurve(const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    for (int f = 0; f < n; ++f)
        out[f] = curveOf<C>(in[f], driveFactor(drive[f], scale));
}

// out = curve(in) * fadeIn + out * (1 - fadeIn), fadeIn rising by 1/512 per frame.
template <int C>
void fadeInCurve(const Vec4* in, const Vec4* drive, float scale, Vec4* out, int n) noexcept
{
    // Frame 0 has weight 0 and frame 128 weight 0.25; a full block ends at 511/512, one step short
    // of the new curve alone.
    constexpr float step = 1.0f / static_cast<float>(DspGlobals::maxBlockFrames);
    for (int f = 0; f < n; ++f)
    {
        const Vec4 fadeIn(static_cast<float>(f) * step);
        // out must already hold the old curve for this frame, since it is read here as the
        // outgoing side of the blend.
        out[f] = curveOf<C>(in[f], driveFactor(drive[f], scale)) * fadeIn + out[f] * (Vec4(1.0f) - fadeIn);
    }
}

// Values without a case share the -1 instance and render silence.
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
    // The type is read once per block from lane 0 and applies to all four lanes.
    const int mode = control::truncToInt(port(typePort).collectOne()[0], -1);

    // Both tests are needed: a block that has just switched to bypass must still fade out of the
    // old curve.
    if (mode == previousCurve && mode == bypass)
    {
        std::memcpy(static_cast<void*>(out), in, sizeof(Vec4) * static_cast<size_t>(n));
        activity.store(0.0f, std::memory_order_relaxed);
        return;
    }

    const Vec4* drive = port(drivePort).collect();
    const float scale = driveScale(mode); // a crossfade uses the new curve's scale for both
    // Whichever way the condition goes, this renders previousCurve; on a change it becomes the
    // outgoing side of the fade.
    applyCurve(mode == previousCurve ? mode : previousCurve, in, drive, scale, out, n);
    // A change fades to the new curve over this block (ramps of 512 frames; a shorter block
    // ends part way and the new curve takes over at the next).
    if (mode != previousCurve)
        fadeInCurve(mode, in, drive, scale, out, n);

    // Two running maxima halve the dependency chain.
    Vec4 peakEven, peakOdd;
    // f outlives the loop so that an odd last frame is still measured: with n = 5 the pairs cover
    // frames 0 to 3 and frame 4 is taken afterwards.
    int f = 0;
    for (; f + 1 < n; f += 2)
    {
        peakEven = vec4::max(peakEven, vec4::abs(in[f] - out[f]));
        peakOdd = vec4::max(peakOdd, vec4::abs(in[f + 1] - out[f + 1]));
    }
    if (f < n)
        peakEven = vec4::max(peakEven, vec4::abs(in[f] - out[f]));
    // The meter follows lane 0 only.
    const float peak = vec4::max(peakEven, peakOdd)[0];
    const float previous = activity.load(std::memory_order_relaxed);
    // A higher peak is taken at once, otherwise the value falls by a tenth per block: 1, 0.9,
    // 0.81.
    activity.store(previous < peak ? peak : previous * 0.9f, std::memory_order_relaxed);
    curve = mode;
    // Set after the fade, which needs the old value to know that the curve changed.
    previousCurve = mode;
}
} // namespace zelk
