#pragma once

// Accent: when its input switches to exactly 1 the node scales a fixed set of other ports
// (filter controls and amplifier inputs up, envelope decays and sustains down); when it
// switches back to exactly 0 each port returns to the gain it had before. Values in
// between change nothing.

#include "graph/Node.h"

#include <array>
#include <string>

namespace zelk
{
class AccentNode : public Node
{
public:
    static constexpr int targetCount = 12;

    // Targets in this order: low-pass control, sub filter control, oscillator amplifier in0
    // and in1, noise/sub amplifier in0 and in1, decay of the amplifier, filter and
    // modulation envelopes, sustain of the amplifier, filter and modulation envelopes.
    AccentNode(Graph* graph, const std::string& name, int inputPort, int target1, int target2, int target3,
               int target4, int target5, int target6, int target7, int target8, int target9, int target10,
               int target11, int target12);

    void process() override;
    int getPortCount() override { return 1; }

    float accentScale = 2.0f; // A: filter controls and amplifier inputs while accented
    float decayScale = 0.5f;  // D: envelope decays while accented

private:
    // Factor of each target's own gain while accented.
    float accentFactor(int target) const noexcept;
    void accent() noexcept;
    void restore() noexcept;

    int inputPort;
    std::array<int, targetCount> targets;
    // The gain each target had when the accent came on, restored when it goes off.
    std::array<float, targetCount> baseScale {};
    std::array<float, targetCount> baseScaleEnabled {};
    float lastInput = 0.0f;
};
} // namespace zelk
