/*
 * Reorders and mutes the four lanes of a signal. Each heard block, process() loads the
 * configuration once, lets applyConfiguration() update the stored lane map, and packs that map
 * into a shuffle selector. Silent and steady inputs are served through the held output; only a
 * varying input has its lanes moved frame by frame. The map persists between blocks, so the result
 * can depend on the configurations applied before.
 */
#include "modules/utility/ChannelerNode.h"

#include "graph/Graph.h"
#include "dsp/ZeroRest.h"

namespace zelk
{
ChannelerNode::ChannelerNode(Graph* g, const std::string& nodeName, int base, ChannelerConfiguration c)
    : Node(g, base), configuration(c)
{
    name = nodeName;
    claimPort(inPort, "in", PortDirection::input);
    claimPort(outPort, "out", PortDirection::output);
}

// Gains are only ever set to 0 here, and lanes a case does not name keep their source and gain.
// After channelerFirstPair, channelerSpreadPairs sets the sources 0, 0, 1, 1 while output lanes 2
// and 3 stay muted.
void ChannelerNode::applyConfiguration(int c) noexcept
{
    switch (c)
    {
    case channelerSpreadPairs: src = { 0, 0, 1, 1 }; break;
    case channelerFirstPair:
    case channelerFirstPairB:
    case channelerLanes01:
    case channelerKeepPair:
        src[0] = 0;
        src[1] = 1;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerLanes23:
        src[0] = 2;
        src[1] = 3;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerLane0: src = { 0, 0, 0, 0 }; break;
    case channelerLane1: src = { 1, 1, 1, 1 }; break;
    case channelerLane2: src = { 2, 2, 2, 2 }; break;
    case channelerLane3: src = { 3, 3, 3, 3 }; break;
    case channelerPackStereo:
        src[0] = 0;
        src[1] = 2;
        gain[2] = gain[3] = 0.0f;
        break;
    case channelerUnpackStereo:
        src[0] = 0;
        src[2] = 1;
        gain[1] = gain[3] = 0.0f;
        break;
    default: src = { 0, 1, 2, 3 }; break;
    }
}

namespace
{
// The selector is a template argument because _mm_shuffle_ps needs a compile-time constant.
template <int order>
void moveLanes(const Vec4* in, Vec4* out, Vec4 gains, int n) noexcept
{
    for (int f = 0; f < n; ++f)
        out[f] = Vec4(_mm_shuffle_ps(in[f].v, in[f].v, order)) * gains;
}

void moveMaskedLanes(int order, const Vec4* in, Vec4* out, Vec4 gains, int n) noexcept
{
    // Lane masks: output lanes that take input lane j.
    Vec4 takes[3];
    // Lane 3 needs no mask: it is what remains when none of the three matches.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            takes[j].set(i, ((order >> (2 * i)) & 3) == j ? 1.0f : 0.0f);
    // Turns the 1 and 0 flags into the comparison masks that select() works with.
    for (Vec4& t : takes)
        t = vec4::equal(t, Vec4(1.0f));
    for (int f = 0; f < n; ++f)
    {
        const Vec4 x = in[f];
        const Vec4 picked = vec4::select(
            takes[0], vec4::splat(x, 0),
            vec4::select(takes[1], vec4::splat(x, 1), vec4::select(takes[2], vec4::splat(x, 2), vec4::splat(x, 3))));
        out[f] = picked * gains;
    }
}

// The configurations' own orders as fixed shuffles, any other through lane masks.
void moveLanes(int order, const Vec4* in, Vec4* out, Vec4 gains, int n) noexcept
{
    switch (order)
    {
        case 0xE4: moveLanes<0xE4>(in, out, gains, n); break;
        case 0x50: moveLanes<0x50>(in, out, gains, n); break;
        case 0xEE: moveLanes<0xEE>(in, out, gains, n); break;
        case 0x00: moveLanes<0x00>(in, out, gains, n); break;
        case 0xE8: moveLanes<0xE8>(in, out, gains, n); break;
        case 0xD4: moveLanes<0xD4>(in, out, gains, n); break;
        // Reached by the single-lane maps 1, 2 and 3, and by mixtures with kept lanes:
        // channelerPackStereo after channelerSpreadPairs leaves 0, 2, 1, 1, which is 0x58.
        default: moveMaskedLanes(order, in, out, gains, n); break;
    }
}
} // namespace

void ChannelerNode::process()
{
    // Without state: nothing to keep while nobody hears it.
    if (unheard(outPort, 1))
        return;
    // One load per block keeps the map constant within it. While the output is unheard this is not
    // reached, so sourceLanes() and laneGains() keep reporting the older map.
    applyConfiguration(configuration.load(std::memory_order_relaxed));

    Vec4 gains;
    int order = 0; // the source lanes as a shuffle selector: lane i from bits 2i, 2i + 1
    for (int i = 0; i < 4; ++i)
    {
        gains.set(i, gain[static_cast<size_t>(i)]);
        const int lane = src[static_cast<size_t>(i)];
        // The sources 0, 0, 1, 1 give 1 << 4 | 1 << 6 = 0x50.
        order |= (lane >= 0 && lane <= 2 ? lane : 3) << (2 * i);
    }

    const int n = dsp->blockFrames;
    const Vec4* in = port(inPort).collect();
    Vec4* out = port(outPort).main;
    // Zeros in give zeros out, whatever the lane map (its gains are 0 and 1).
    if (graph->restOutputStage != 0 && dsp::allZero(in, n))
    {
        held.fill(out, n, Vec4(), true);
        return;
    }
    Vec4 steady;
    if (dsp::steadyBlock(in, n, steady))
    {
        Vec4 y;
        // The moved frame is recomputed each block, so a new configuration reaches the output even
        // while the input holds still.
        moveLanes(order, &steady, &y, gains, 1);
        held.fill(out, n, y, graph->holdSteadyOutputs != 0);
        return;
    }
    held.forget();
    moveLanes(order, in, out, gains, n);
}
} // namespace zelk
