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
    enum PortIndex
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

    // A high-pass that the graph runs right after this low-pass. While it is fed by nothing
    // but this filter (one output to one input per layer), both run in this node's
    // process(), their recursions in one loop, and the follower's own process() does nothing
    // in that sub-block; with any other wiring they run one after another. Nothing runs in
    // between, so the follower's other inputs read the same then as they would later.
    void setSeriesFollower(VCFDualNode* next) noexcept;

    // Sub-blocks this filter ran inside the one it follows (tests, benchmarks).
    uint64_t subBlocksInSeries = 0;
    float resonanceCeiling() const noexcept { return ceiling; }

    static constexpr float lowNote = 17.623684f;
    static constexpr float highNote = 141.07623f;

private:
    void prepare();
    void unpack();
    bool canRunWithFollower() noexcept;
    void processWithFollower();

    VCF vcf;
    float ceiling;
    VCFDualNode* follower = nullptr;
    uint64_t pairedSubBlock = 0; // one past the sub-block that the filter it follows rendered it in
};
} // namespace zelk
