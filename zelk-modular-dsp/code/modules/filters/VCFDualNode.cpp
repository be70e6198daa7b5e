#include "modules/filters/VCFDualNode.h"

#include "graph/Graph.h"

namespace zelk
{
namespace
{
// (a0, b0, a2, b2): layer 1 in the even lanes, layer 2 in the odd ones.
inline Vec4 pack(Vec4 a, Vec4 b) noexcept
{
    return Vec4(a[0], b[0], a[2], b[2]);
}
} // namespace

VCFDualNode::VCFDualNode(Graph* g, int base, float, float, VCFType type)
    : Node(g, base), vcf(&g->dspGlobals), ceiling(type == lowPassVCF ? 1.0f : 0.74f)
{
    name = "vcf";
    claimPort(in1Port, "in1", 1, 9200.0f);
    claimPort(in2Port, "in2", 1, 9200.0f);
    claimPort(freq1Port, "freq1", 1);
    claimPort(freq2Port, "freq2", 1);
    claimPort(rangePort, "range", 1);
    claimPort(regen1Port, "regen1", 1);
    claimPort(regen2Port, "regen2", 1);
    claimPort(control1Port, "control1", 1, 100000.0f);
    claimPort(control2Port, "control2", 1, 100000.0f);
    claimPort(out1Port, "out1", 2, 680.0f);
    claimPort(out2Port, "out2", 2, 680.0f);
    vcf.highPass = type == lowPassVCF ? 0 : 1;
    vcf.low = lowNote;
    vcf.high = highNote;
}

void VCFDualNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* in1 = port(in1Port).collect();
    const Vec4* in2 = port(in2Port).collect();
    const Vec4* control1 = port(control1Port).collect();
    const Vec4* control2 = port(control2Port).collect();
    const Vec4* freq1 = port(freq1Port).collect();
    const Vec4* freq2 = port(freq2Port).collect();
    const Vec4* regen1 = port(regen1Port).collect();
    const Vec4* regen2 = port(regen2Port).collect();
    Vec4* out1 = port(out1Port).main;
    Vec4* out2 = port(out2Port).main;

    const Vec4 zero, top(ceiling);
    const Vec4 evenLanes = vec4::equal(Vec4(1.0f, 0.0f, 1.0f, 0.0f), Vec4(1.0f));

    vcf.low = lowNote;
    vcf.high = highNote;
    vcf.beginBlock();
    for (int f = 0; f < n; ++f)
    {
        const Vec4 regen = vec4::clamp(pack(regen1[f], regen2[f]), zero, top);
        vcf.prepareFrame(f, pack(in1[f], in2[f]), pack(freq1[f], freq2[f]), regen, pack(control1[f], control2[f]));
    }
    vcf.solveBlock(out1, n);

    // Layer 2 goes back to lanes 0 and 2 of out2, whose odd lanes are left as they are.
    for (int f = 0; f < n; ++f)
    {
        const Vec4 y = out1[f];
        const Vec4 previous2 = out2[f];
        out2[f] = Vec4(y[1], previous2[1], y[3], previous2[3]);
        out1[f] = vec4::bitAnd(evenLanes, y);
    }
}
} // namespace zelk
