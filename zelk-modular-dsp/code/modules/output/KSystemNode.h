#pragma once

// The output meter: per block, the RMS of left (lane 0) and right (lane 1) smoothed by a
// one-pole at 1.6667 Hz of the block rate, and peaks that jump to each new maximum and decay
// by 0.998^F per block otherwise (F the oversampling factor). Published for the editor as
// linear values.

#include "graph/Node.h"
#include "Platform/Vec4.h"

#include <atomic>

namespace zelk
{
class KSystemNode : public Node
{
public:
    enum Ports
    {
        inPort = 0,
        outPort, // laid out, never written
        portCount
    };

    KSystemNode(Graph* graph, int basePort);
    ~KSystemNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    float rmsCoefficient() const noexcept { return coefficient; }
    float peakDecay() const noexcept { return decay; }

    std::atomic<float> rmsL { 0.0f };
    std::atomic<float> rmsR { 0.0f };
    std::atomic<float> peakL { 0.0f };
    std::atomic<float> peakR { 0.0f };

private:
    float coefficient;
    float decay;
    float stateL = 0.0f;
    float stateR = 0.0f;
};
} // namespace zelk
