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
    vcf.prepareFrames(n, [&](int f, Vec4& in, Vec4& freq, Vec4& regen, Vec4& control) {
        in = pack(in1[f], in2[f]);
        freq = pack(freq1[f], freq2[f]);
        regen = vec4::clamp(pack(regen1[f], regen2[f]), zero, top);
        control = pack(control1[f], control2[f]);
    });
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
