#pragma once

// The keyboard gate routing shared by the gated modules (oscillators, envelopes): while
// the gate-routing parameter reads 0, the synth node's gate and trigger are added to the
// module's own gate and trigger inputs. The parameter is found by node index once the
// signal path is ready; without it (or when that node is no parameter) nothing is added.

#include "graph/Graph.h"
#include "graph/Param.h"

namespace zelk
{
class GateRouting
{
public:
    GateRouting(int keyboardGatePortIndex, int keyboardTriggerPortIndex, int routingParamNodeIndex) noexcept
        : keyboardGatePort(keyboardGatePortIndex),
          keyboardTriggerPort(keyboardTriggerPortIndex),
          routingParamNode(routingParamNodeIndex)
    {
    }

    // True when the keyboard gate and trigger are added in this block.
    bool keyboardRouted(Graph& graph) noexcept
    {
        if (!resolved)
        {
            if (!graph.ready.load(std::memory_order_acquire))
                return false;
            Node* node = graph.getNodeByIndex(routingParamNode);
            routingParam = (node != nullptr && node->kind != 0) ? static_cast<Param*>(node) : nullptr;
            resolved = true;
        }
        return routingParam != nullptr && routingParam->convertedValue() == 0.0f;
    }

    // Frame 0 of the keyboard's gate (or trigger) when routed, else zeros.
    Vec4 gateAddend(Graph& graph) noexcept
    {
        return keyboardRouted(graph) ? graph.getPort(keyboardGatePort).main[0] : Vec4();
    }

    const int keyboardGatePort;
    const int keyboardTriggerPort; // read by the envelopes only
    const int routingParamNode;

private:
    Param* routingParam = nullptr;
    bool resolved = false;
};
} // namespace zelk
