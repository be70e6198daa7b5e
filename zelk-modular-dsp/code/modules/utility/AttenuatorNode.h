#pragma once

// Three level controls: out_k = in_k x curve(level_k). An input without a wire or parameter
// of its own takes the signal of the input before it, so one input can feed three outputs.

#include "graph/Node.h"
#include "dsp/HeldOutput.h"
#include "Platform/Vec4.h"

#include <string>

namespace zelk
{
enum LevelType : int
{
    shapedLevel = 0,   // sign(x) m / (2 - m), m = min(|x|, 1.99999): unity at +-1, steep towards +-2
    linearLevel = 1,   // x, bipolar
    unipolarLevel = 2, // max(x, 0)
};

class AttenuatorNode : public Node
{
public:
    enum PortIndex
    {
        in0Port = 0,
        in1Port,
        in2Port,
        level0Port,
        level1Port,
        level2Port,
        out0Port,
        out1Port,
        out2Port,
        portCount
    };

    AttenuatorNode(Graph* graph, const std::string& name, int basePort, LevelType levelType);
    ~AttenuatorNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    LevelType levelType;

private:
    template <int Curve>
    void apply(const Vec4* in, const Vec4* level, Vec4* out, int n) noexcept;
    void applyCurve(const Vec4* in, const Vec4* level, Vec4* out, int n) noexcept;

    dsp::HeldOutput held[3];
};
} // namespace zelk
