#pragma once

// Moves lanes: output lane i = input lane src[i] x gain[i]. A configuration rewrites some
// of the source lanes and gains each block and leaves the rest as earlier configurations
// set them; the configuration may change while the node runs.

#include "graph/Node.h"
#include "dsp/HeldOutput.h"
#include "dsp/ZeroRest.h"
#include "Platform/Vec4.h"

#include <array>
#include <atomic>
#include <string>

namespace zelk
{
// Output lanes 0..3 take the listed input lanes ("-" = silent):
enum ChannelerConfiguration : int
{
    channelerSpreadPairs = 0,  // 0, 0, 1, 1
    channelerFirstPair = 1,    // 0, 1, -, -
    channelerFirstPairB = 2,   // 0, 1, -, -
    channelerLanes01 = 3,      // 0, 1, -, -
    channelerLanes23 = 4,      // 2, 3, -, -
    channelerLane0 = 5,        // 0, 0, 0, 0
    channelerLane1 = 6,        // 1, 1, 1, 1
    channelerLane2 = 7,        // 2, 2, 2, 2
    channelerLane3 = 8,        // 3, 3, 3, 3
    channelerPackStereo = 9,   // 0, 2, -, -
    channelerUnpackStereo = 10, // 0, -, 1, -
    channelerKeepPair = 11,    // 0, 1, -, -
    channelerIdentity = 12,    // (any other value) 0, 1, 2, 3
};

class ChannelerNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        outPort,
        portCount
    };

    ChannelerNode(Graph* graph, const std::string& name, int basePort, ChannelerConfiguration configuration);
    ~ChannelerNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    void setConfiguration(int c) noexcept { configuration.store(c, std::memory_order_relaxed); }
    int getConfiguration() const noexcept { return configuration.load(std::memory_order_relaxed); }

    // The lane map as the last block applied it.
    const std::array<int, 4>& sourceLanes() const noexcept { return src; }
    const std::array<float, 4>& laneGains() const noexcept { return gain; }

private:
    void applyConfiguration(int c) noexcept;

    std::atomic<int> configuration;
    std::array<int, 4> src { 0, 1, 2, 3 };
    std::array<float, 4> gain { 1.0f, 1.0f, 1.0f, 1.0f };
    dsp::HeldOutput held; // zeros at rest, or any steady block
};
} // namespace zelk
