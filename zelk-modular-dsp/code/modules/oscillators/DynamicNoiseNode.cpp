/*
 * Generates a block of noise frames: two generator steps per frame give two white values, the
 * colour control blends one of them, low-passed or high-passed, with the other, and a
 * state-variable filter may follow. process() works on local copies of the generator, one-pole and
 * filter states and writes them back after the loop, so an early return leaves the noise where it
 * stopped.
 */
#include "modules/oscillators/DynamicNoiseNode.h"

#include "dsp/ControlMath.h"
#include "graph/Graph.h"
#include "Platform/Random.h"

namespace zelk
{
namespace
{
constexpr uint32_t lcg(uint32_t w) noexcept
{
    return w * 1103515245u + 12345u;
}

constexpr float twoToMinus31 = 4.656613e-10f;
} // namespace

DynamicNoiseNode::DynamicNoiseNode(Graph* g, int base) : Node(g, base)
{
    name = "noise";
    static constexpr PortSpec ports[] = {
        { tonePort, "tone", PortDirection::input },
        { colorPort, "color", PortDirection::input },
        { filterPort, "filter", PortDirection::input },
        { outputPort, "output", PortDirection::output, 600.0f },
    };
    claimPorts(ports);
    const uint32_t s = platform::randomSeed();
    for (uint32_t& lane : seed)
        lane = s;
}

void DynamicNoiseNode::process()
{
    if (skipIdle(outputPort, 1))
        return;
    if (skipWhenUnconnected != 0 && outputsUnused(outputPort, 1))
        return;

    const int n = dsp->blockFrames;
    // The colour one-poles step at the internal rate with host-rate coefficients. Below a
    // 20 kHz host rate the bright one would pass 1 and ring (or diverge past 2): hold both
    // at 1, where the low-pass simply follows its input.
    const float cl = control::clampTo(200.0f * dsp->invSampleRate, 0.0f, 1.0f);
    const float cb = control::clampTo(20000.0f * dsp->invSampleRate, 0.0f, 1.0f);

    const Vec4* tone = port(tonePort).collect();
    const Vec4* color = port(colorPort).collect();
    // Truncated, so 2.7 picks the band-pass. A value outside 0 to 4 still updates the coefficients
    // but leaves the noise unfiltered.
    const int mode = control::truncToInt(port(filterPort).collectOne()[0], none);
    const bool filtered = mode >= lowPass && mode <= highPass;

    Vec4* out = port(outputPort).main;
    uint32_t s = seed[0];
    Vec4 z = colorState;
    Vec4 c1 = ic1, c2 = ic2;
    const Vec4 damping(k);
    for (int f = 0; f < n; ++f)
    {
        s = lcg(s);
        const Vec4 w1(static_cast<float>(static_cast<int32_t>(s)) * twoToMinus31);
        s = lcg(s);
        const Vec4 w2(static_cast<float>(static_cast<int32_t>(s)) * twoToMinus31);

        if (mode != none)
        {
            // Tone 0 gives 200 Hz, 0.5 gives 6100 Hz and 1 gives 12000 Hz.
            const float fHz = 200.0f + 11800.0f * control::clampTo(tone[f][0], 0.0f, 1.0f);
            const float g = dsp->piOverFs * fHz;
            // The 2.0 is the default of k; the notch and high-pass outputs below rely on the two
            // being equal.
            a1 = 1.0f / (1.0f + g * (g + 2.0f));
            a2 = a1 * g;
            a3 = a2 * g;
        }

        const float c = control::clampTo(color[f][0], 0.0f, 1.0f);
        Vec4 noise;
        if (c > 0.5f)
        {
            // Bright: white minus its one-pole low-pass, blended with white.
            z = z + (w1 - z) * cb;
            // At c = 1, t is 0 and the result is 2 * (w1 - z); towards 0.5, t nears 1 and just w2
            // * 0.5 remains.
            const float t = (2.0f - 2.0f * c) * (2.0f - 2.0f * c);
            noise = (w1 - z) * (2.0f - 2.0f * t) + w2 * (0.5f * t);
        }
        else
        {
            // Dark: the one-pole low-pass of white, blended with white.
            z = z + (w1 - z) * cl;
            // At c = 0 this is 3 * z; at 0.5, t is 0.25, z drops out and w2 * 0.5 is left, so both
            // branches meet without a step.
            const float t = c * c;
            noise = z * (3.0f - 12.0f * t) + w2 * (2.0f * t);
        }

        if (filtered)
        {
            const Vec4 x = noise * 0.5f;
            const Vec4 e = x - c2;
            const Vec4 bp = c1 * a1 + e * a2;
            const Vec4 lp = c2 + c1 * a2 + e * a3;
            // Both updates overwrite the old states, so bp and lp have to be computed first.
            c1 = bp * 2.0f - c1;
            c2 = lp * 2.0f - c2;
            switch (mode)
            {
                case lowPass:
                    noise = lp;
                    break;
                case bandPass:
                    noise = bp;
                    break;
                case notch:
                    noise = x - damping * bp;
                    break;
                default:
                    noise = x - damping * bp - lp;
                    break;
            }
        }
        out[f] = noise;
    }
    for (uint32_t& lane : seed)
        lane = s;
    colorState = z;
    ic1 = c1;
    ic2 = c2;
}
} // namespace zelk
