/*
 * Turns a control signal into table entries, one per frame. process() deals with an empty table
 * first, then fills the block from a single lookup if the control is steady, and otherwise calls
 * entryFor() for each frame. The node owns a copy of the table, so the caller's vector need not
 * outlive the constructor.
 */
#include "modules/utility/MapperNode.h"

#include "graph/Graph.h"

namespace zelk
{
MapperNode::MapperNode(Graph* g, const std::string& nodeName, int base, const std::vector<Vec4>& entries, MapperMode)
    : Node(g, base), table(entries)
{
    name = nodeName;
    claimPort(controlPort, "control", PortDirection::input);
    claimPort(outPort, "out", PortDirection::output);
}

int MapperNode::entryFor(float control) const noexcept
{
    const int count = static_cast<int>(table.size());
    // This 0 is not a usable index; process() leaves before indexing an empty table.
    if (count == 0)
        return 0;
    const float x = mode == scaledMapping ? control * static_cast<float>(count) : control;
    // Clamping before the truncation gives the same entry and keeps NaN and huge values safe.
    const float last = static_cast<float>(count - 1);
    // NaN fails the first comparison and selects entry 0. With four entries in index mode, 1.9
    // selects 1, 9 selects 3 and -2 selects 0; in scaled mode 0.6 becomes 2.4 and selects 2.
    const float held = x > 0.0f ? (x < last ? x : last) : 0.0f;
    return static_cast<int>(held);
}

void MapperNode::process()
{
    const int n = dsp->blockFrames;
    const Vec4* control = port(controlPort).collect();
    Vec4* out = port(outPort).main;
    const bool keep = graph->holdSteadyOutputs != 0;
    if (table.empty())
    {
        // Nothing to map: silence rather than an undefined read.
        held.fill(out, n, Vec4(), keep);
        return;
    }
    Vec4 steady;
    if (dsp::steadyBlock(control, n, steady))
    {
        held.fill(out, n, table[static_cast<size_t>(entryFor(steady[0]))], keep);
        return;
    }
    held.forget();
    for (int f = 0; f < n; ++f)
        out[f] = table[static_cast<size_t>(entryFor(control[f][0]))];
}
} // namespace zelk
