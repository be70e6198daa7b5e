#pragma once

// Looks up a table of four-lane values: lane 0 of the control selects the entry (index
// mode: trunc(x); scaled mode: trunc(x N)), held to the table; all four lanes come from it.

#include "graph/Node.h"
#include "dsp/HeldOutput.h"
#include "Platform/Vec4.h"

#include <string>
#include <vector>

namespace zelk
{
enum MapperMode : int
{
    scaledMapping = 0,
    indexMapping = 1,
};

class MapperNode : public Node
{
public:
    enum PortIndex
    {
        controlPort = 0,
        outPort,
        portCount
    };

    // The mode argument is not kept: the node always maps by index.
    MapperNode(Graph* graph, const std::string& name, int basePort, const std::vector<Vec4>& table,
               MapperMode mode = indexMapping);
    ~MapperNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    // The entry that a control value selects (0 for an empty table).
    int entryFor(float control) const noexcept;

    MapperMode mode = indexMapping;
    const std::vector<Vec4>& entries() const noexcept { return table; }

private:
    std::vector<Vec4> table;
    dsp::HeldOutput held;
};
} // namespace zelk
