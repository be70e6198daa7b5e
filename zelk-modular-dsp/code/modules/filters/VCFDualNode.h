#pragma once

// The main resonant filter module: two ladder filters, one per synth layer, computed in a
// single four-lane pass. Each layer arrives as a stereo pair in lanes 0 and 2; the node
// packs layer 2 into the odd lanes, filters all four lanes at once and unpacks again.
// Type 0 is the low-pass (resonance up to 1), any other type the high-pass (up to 0.74,
// just below the point where the loop would sustain an oscillation).

#include "graph/Node.h"
#include "Platform/Vec4.h"
#include "dsp/VCF.h"

namespace zelk
{
enum VCFType : int
{
    lowPassVCF = 0,
    highPassVCF = 1,
};

class VCFDualNode : public Node
{
public:
    enum Ports
    {
        in1Port = 0,
        in2Port,
        freq1Port,
        freq2Port,
        rangePort, // claimed for the layout; the fixed note range makes it unused
        regen1Port,
        regen2Port,
        control1Port,
        control2Port,
        out1Port,
        out2Port,
        portCount
    };

    // The two float arguments are ignored: the note range is fixed.
    VCFDualNode(Graph* graph, int basePort, float unusedLow, float unusedHigh, VCFType type);
    ~VCFDualNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    VCF& kernel() noexcept { return vcf; }
    float resonanceCeiling() const noexcept { return ceiling; }

    static constexpr float lowNote = 17.623684f;
    static constexpr float highNote = 141.07623f;

private:
    VCF vcf;
    float ceiling;
};
} // namespace zelk
