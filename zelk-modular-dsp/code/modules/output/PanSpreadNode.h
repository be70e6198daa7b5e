#pragma once

// Places one voice lane of a layer's left and right signals into a stereo pair (left in
// lane 0, right in lane 2): spread 1 passes left/right, 0 gives the halved mono sum on both
// sides, -1 swaps them.

#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>
#include <string>

namespace zelk
{
class PanSpreadNode : public Node
{
public:
    enum Ports
    {
        inLPort = 0,
        inRPort,
        spreadControlPort,
        outPort,
        portCount
    };

    PanSpreadNode(Graph* graph, const std::string& name, int basePort);
    ~PanSpreadNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    // The voice lane taken from both inputs (0..3); the patch switches it with duophonic play.
    void setSourceLane(int lane) noexcept { sourceLane.store(lane & 3, std::memory_order_relaxed); }
    int getSourceLane() const noexcept { return sourceLane.load(std::memory_order_relaxed); }

private:
    std::atomic<int> sourceLane { 0 };
};
} // namespace zelk
