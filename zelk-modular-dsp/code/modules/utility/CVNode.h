#pragma once

// The output point of a control-voltage input patch: copies its input; the clipping switch,
// when on, holds the output to +-13.44; silenced, it writes zeros. The level input is laid
// out but not read.

#include "modules/ClippingType.h"
#include "graph/Node.h"
#include "dsp/ZeroRest.h"
#include "Platform/Vec4.h"

#include <string>

namespace zelk
{
class CVNode : public Node
{
public:
    enum PortIndex
    {
        inPort = 0,
        levelPort,
        outPort,
        portCount
    };

    // The clipping type is accepted and not kept: the switch starts off.
    CVNode(Graph* graph, const std::string& name, int basePort, ClippingType clipping = noClipping);
    ~CVNode() override = default;

    void process() override;
    int getPortCount() override { return portCount; }

    bool clipping = false;
    // Set by the CV link on the audio thread before the nodes run: the input has no valid
    // source, so whatever is wired to it must not sound.
    uint8_t silenced = 0;
    static constexpr float clipLimit = 13.44f;

private:
    dsp::ZeroedOutput zeroed;
};
} // namespace zelk
