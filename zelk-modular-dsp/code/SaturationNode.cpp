/*
 * Bends each frame of a block through a waveshaping curve chosen by a control, with a second
 * control setting how hard the signal is driven. The process method reads the type once per block
 * and the drive per frame, turns the drive into a gain with driveScale, and passes both to shape.
 * It remembers the last block's curve, so a change is crossfaded and a steady bypass is a plain
 * copy.
 */
#include "SaturationNode.h"

#include "ControlMath.h"
#include "Graph.h"
#include "Vec4Math.h"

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

// One unit of drive adds this much to a gain of 1: drive 1 gives d = 3, 21 or 16, and the
// asymmetric curve then squares its 3 to 9.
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

Vec4 SaturationNode::shape(int c, Vec4 x, Vec4 d) noexcept
{
    switch (c)
    {
        case bypass:
            return x;
        case asymmetric:
            // tanh(a / 2) shifted so that a zero input gives 0.
            return vec4math::expRatio(d * d * x * 2.8288543f - 0.7072136f) + 0.3395703f;
        case symmetric:
            return vec4math::expRatio(d * x * 2.0f); // tanh(d x)
        case hardClip:
            return vec4::clamp(d * x, Vec4(-hardClipBound), Vec4(hardClipBound));
        default:
            return Vec4();
    }
}

void SaturationNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    // Lane 0 of one frame decides for the whole block: 1.9 truncates to 1, and NaN gives -1.
    const int mode = control::truncToInt(port(typePort).collectOne()[0], -1);

    // Both must be bypass, or a switch into bypass would jump instead of fading.
    if (mode == previousCurve && mode == bypass)
    {
        std::memcpy(static_cast<void*>(out), in, sizeof(Vec4) * static_cast<size_t>(n));
        activity.store(0.0f, std::memory_order_relaxed);
        return;
    }

    const Vec4* drive = port(drivePort).collect();
    const float scale = driveScale(mode);
    const Vec4 limit(driveLimit);
    const Vec4 zero;

    if (mode == previousCurve)
    {
        for (int f = 0; f < n; ++f)
        {
            const Vec4 d = vec4::clamp(drive[f], -limit, limit) * scale + 1.0f;
            out[f] = shape(mode, in[f], d);
        }
    }
    else
    {
        // Fade from the old curve to the new one over this block (ramps of 512 frames; a
        // shorter block ends part way and the new curve takes over at the next).
        constexpr float step = 1.0f / static_cast<float>(DspGlobals::maxBlockFrames);
        for (int f = 0; f < n; ++f)
        {
            const Vec4 d = vec4::clamp(drive[f], -limit, limit) * scale + 1.0f;
            // With 512-frame ramps, a 128-frame block starts wholly on the old curve and ends at
            // 127/512, about a quarter of the new one.
            const Vec4 fadeIn(static_cast<float>(f) * step);
            out[f] = shape(previousCurve, in[f], d) * (Vec4(1.0f) - fadeIn) + shape(mode, in[f], d) * fadeIn;
        }
    }

    float peak = 0.0f;
    for (int f = 0; f < n; ++f)
    {
        const float diff = std::fabs(in[f][0] - out[f][0]);
        peak = diff > peak ? diff : peak;
    }
    const float previous = activity.load(std::memory_order_relaxed);
    // A larger peak is taken at once; otherwise the value decays per block, so 0.5 with a peak of
    // 0.2 becomes 0.45.
    activity.store(previous < peak ? peak : previous * 0.9f, std::memory_order_relaxed);
    curve = mode;
    previousCurve = mode;
}
} // namespace zelk
