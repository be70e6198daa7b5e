/*
 * Filters two stereo layers in one four-lane kernel pass. process() takes one of three routes: it
 * returns at once if the preceding filter has already rendered this node, renders itself and its
 * follower together if the wiring allows, or runs alone. Alone, prepare() interleaves the layers,
 * the kernel solves into out1, and unpack() separates them again. The joint route does the same
 * for both nodes and stamps the follower's pairedSubBlock, which makes the follower's own
 * process() return early.
 */
#include "modules/filters/VCFDualNode.h"

#include "graph/Graph.h"

namespace zelk
{
VCFDualNode::VCFDualNode(Graph* g, int base, float, float, VCFType type)
    : Node(g, base), vcf(&g->dspGlobals), ceiling(type == lowPassVCF ? 1.0f : 0.74f)
{
    name = "vcf";
    static constexpr PortSpec ports[] = {
        { in1Port, "in1", PortDirection::input, 9200.0f },
        { in2Port, "in2", PortDirection::input, 9200.0f },
        { freq1Port, "freq1", PortDirection::input },
        { freq2Port, "freq2", PortDirection::input },
        { rangePort, "range", PortDirection::input },
        { regen1Port, "regen1", PortDirection::input },
        { regen2Port, "regen2", PortDirection::input },
        { control1Port, "control1", PortDirection::input, 100000.0f },
        { control2Port, "control2", PortDirection::input, 100000.0f },
        { out1Port, "out1", PortDirection::output, 680.0f },
        { out2Port, "out2", PortDirection::output, 680.0f },
    };
    claimPorts(ports);
    vcf.highPass = type == lowPassVCF ? 0 : 1;
    vcf.low = lowNote;
    vcf.high = highNote;
}

void VCFDualNode::process()
{
    // Already rendered in this sub-block by the low-pass it follows.
    if (pairedSubBlock == graph->subBlocksRendered + 1)
        return;
    // Tested in every sub-block, so a change of wiring falls back to separate runs without another
    // call to setSeriesFollower().
    if (follower != nullptr && canRunWithFollower())
    {
        processWithFollower();
        return;
    }

    const int n = dsp->blockFrames;
    vcf.low = lowNote;
    vcf.high = highNote;
    vcf.beginBlock();
    prepare();
    // out1 serves as the scratch buffer for all four lanes. Until unpack() has run it holds both
    // layers interleaved.
    vcf.solveBlock(port(out1Port).main, n);
    unpack();
}

void VCFDualNode::prepare()
{
    const int n = dsp->blockFrames;
    const Vec4* control1 = port(control1Port).collect();
    const Vec4* control2 = port(control2Port).collect();
    const Vec4* freq1 = port(freq1Port).collect();
    const Vec4* freq2 = port(freq2Port).collect();
    const Vec4* regen1 = port(regen1Port).collect();
    const Vec4* regen2 = port(regen2Port).collect();
    const Vec4* in1 = port(in1Port).collect();
    const Vec4* in2 = port(in2Port).collect();
    const Vec4 zero, top(ceiling);
    vcf.prepareFrames(n, [&](int f, Vec4& in, Vec4& freq, Vec4& regen, Vec4& control) {
        in = VCF::packLayers(in1[f], in2[f]);
        freq = VCF::packLayers(freq1[f], freq2[f]);
        // Limited to this type's ceiling: a regen of 0.9 stays 0.9 in the low-pass and becomes
        // 0.74 in the high-pass.
        regen = vec4::clamp(VCF::packLayers(regen1[f], regen2[f]), zero, top);
        control = VCF::packLayers(control1[f], control2[f]);
    });
}

void VCFDualNode::unpack()
{
    // Layer 2 goes back to lanes 0 and 2 of out2, whose odd lanes are left as they are.
    const int n = dsp->blockFrames;
    const Vec4 evenLanes = vec4::equal(Vec4(1.0f, 0.0f, 1.0f, 0.0f), Vec4(1.0f));
    Vec4* out1 = port(out1Port).main;
    Vec4* out2 = port(out2Port).main;
    for (int f = 0; f < n; ++f)
    {
        // Read before out1 is overwritten, as it carries both layers. A packed (a, b, c, d) leaves
        // (a, 0, c, 0) in out1 and puts b and d into lanes 0 and 2 of out2.
        const Vec4 y = out1[f];
        const Vec4 previous2 = out2[f];
        out2[f] = Vec4(y[1], previous2[1], y[3], previous2[3]);
        out1[f] = vec4::bitAnd(evenLanes, y);
    }
}

namespace
{
// The gain the port's collect() gives its one source.
float gainOfOnlySource(const Port& in, const Port& source) noexcept
{
    // An enabled scale takes precedence over the weights. Otherwise, an input weight of 1 with a
    // source weight of 3 gives 1 / (3 + 1) = 0.25, and a zero on either side gives 1. This must
    // agree with collect(), which the joint route does not call for the follower's audio inputs.
    if (in.scaleEnabled != 0.0f)
        return in.scale;
    if (in.weight != 0.0f && source.weight != 0.0f)
        return in.weight / (source.weight + in.weight);
    return 1.0f;
}

// Whether any source of the port belongs to the node.
bool readsFrom(const Port& p, const Node* node) noexcept
{
    for (const Port* s : p.sources)
        if (s->owner == node)
            return true;
    for (const Port* m : p.modSources)
        if (m->owner == node)
            return true;
    return false;
}
} // namespace

bool VCFDualNode::canRunWithFollower() noexcept
{
    VCFDualNode& next = *follower;
    if (!VCF::canPair(vcf, next.vcf))
        return false;
    // The follower's inputs are exactly this filter's outputs, one to one.
    for (int k = 0; k < 2; ++k)
    {
        const Port& in = next.port(in1Port + k);
        // Compared by address and by layer: out1 must feed in1 and out2 must feed in2, so a
        // crossed connection is refused, as is a second source or any modulation.
        if (in.sources.size() != 1 || in.sources[0] != &port(out1Port + k) || !in.paramSources.empty()
            || !in.modSources.empty())
            return false;
    }
    // This filter's own outputs would read differently before and after it has run.
    for (int i : { freq1Port, freq2Port, regen1Port, regen2Port, control1Port, control2Port })
        if (readsFrom(next.port(i), this))
            return false;
    return true;
}

void VCFDualNode::setSeriesFollower(VCFDualNode* next) noexcept
{
    // Cleared first, so every early exit leaves the node without a follower.
    follower = nullptr;
    if (next == nullptr || next == this)
        return;
    // Only the module node right after this one in the graph's order.
    bool afterThis = false;
    for (uint32_t i = 0; i < graph->getNodeCount(); ++i)
    {
        Node* node = graph->nodeAt(i);
        if (node == nullptr || node->kind != moduleNode)
            continue;
        // The first module node after this one ends the search, whether it matches or not. Null
        // entries and other kinds of node in between are passed over.
        if (afterThis)
        {
            if (node == next)
                follower = next;
            return;
        }
        afterThis = node == this;
    }
}

void VCFDualNode::processWithFollower()
{
    VCFDualNode& next = *follower;
    const int n = dsp->blockFrames;
    vcf.low = lowNote;
    vcf.high = highNote;
    vcf.beginBlock();
    next.vcf.low = lowNote;
    next.vcf.high = highNote;
    next.vcf.beginBlock();
    VCF::PairSources sources;
    VCFDualNode* nodes[2] = { this, &next };
    for (int i = 0; i < 2; ++i)
    {
        VCFDualNode& node = *nodes[i];
        // The follower's controls are collected here, before either filter is solved. That is why
        // canRunWithFollower() refuses controls that read this node's outputs: they would still
        // hold the previous values.
        for (int layer = 0; layer < 2; ++layer)
            sources.control[i][layer] = node.port(control1Port + layer).collect();
        for (int layer = 0; layer < 2; ++layer)
            sources.freq[i][layer] = node.port(freq1Port + layer).collect();
        for (int layer = 0; layer < 2; ++layer)
            sources.regen[i][layer] = node.port(regen1Port + layer).collect();
        // Only the first filter collects audio; the second one's input comes into being inside the
        // joint solve.
        if (i == 0)
            for (int layer = 0; layer < 2; ++layer)
                sources.in[layer] = node.port(in1Port + layer).collect();
        sources.ceiling[i] = node.ceiling;
    }
    VCF::preparePair(vcf, next.vcf, sources, n);

    // The follower's packed input is this filter's four lanes, each with its layer's gain.
    Port& in1 = next.port(in1Port);
    Port& in2 = next.port(in2Port);
    const float g1 = gainOfOnlySource(in1, port(out1Port));
    const float g2 = gainOfOnlySource(in2, port(out2Port));
    // Lanes 0 and 2 carry layer 1 and lanes 1 and 3 layer 2, hence the alternating gains. Both
    // results are still packed afterwards, so each node has to unpack its own.
    VCF::solvePair(vcf, next.vcf, Vec4(g1, g2, g1, g2), port(out1Port).main, next.port(out1Port).main, n);
    unpack();
    next.unpack();

    // The follower's input buffers as its own collect() would have left them.
    for (int k = 0; k < 2; ++k)
    {
        const float g = k == 0 ? g1 : g2;
        if (g == 1.0f)
            continue;
        // Has to come after unpack(), since the follower's inputs are copies of the separated
        // layers and not of the packed lanes.
        const Vec4* src = port(out1Port + k).main;
        Vec4* dst = next.port(in1Port + k).main;
        for (int f = 0; f < n; ++f)
            dst[f] = src[f] * g;
    }
    // One above the count, so the initial 0 cannot pass for sub-block 0. With 7 sub-blocks
    // rendered the stamp is 8, which matches in the follower's process() until the count moves on.
    next.pairedSubBlock = graph->subBlocksRendered + 1;
    ++next.subBlocksInSeries;
}
} // namespace zelk
