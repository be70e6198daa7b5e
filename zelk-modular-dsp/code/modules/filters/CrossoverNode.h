#pragma once

// Two-band split at one crossover frequency (40 Hz .. 7.46 kHz from a 0..1 control): the
// low band is a four-stage one-pole low-pass of one input, the high band a four-stage
// one-pole high-pass of another, and the mixed output is their sum.

#include "dsp/CutoffNoteCache.h"
#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <string>

namespace zelk
{
class CrossoverNode : public Node
{
public:
    enum PortIndex
    {
        inputLoPort = 0,
        inputHiPort,
        xOverFrequencyPort,
        mixedOutputPort,
        loOutputPort,
        hiOutputPort,
        portCount
    };

    CrossoverNode(Graph* graph, const std::string& name, int basePort);
    ~CrossoverNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    static constexpr float lowNote = 33.48f;
    static constexpr float highNote = 124.0f;

private:
    Vec4 coefficient(Vec4 x, float piOverFs) noexcept;

    Vec4 lowStates[4];
    Vec4 highStates[4];
    CutoffNoteCache cutoffCache;
};
} // namespace zelk
