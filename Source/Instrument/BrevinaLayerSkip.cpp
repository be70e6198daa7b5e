// A muted layer is not heard, so its nodes are left out of the render, but for those whose
// outputs something else reads: the final channeler (layer 2's carries the master right
// channel), any node whose output a route, a direct reader, a CV output or the
// other layer takes, and every node of the layer those read in turn. The down-mixer ignores
// a muted input, and the shared ladders compute each layer in its own lanes, so neither
// counts as a reader.

#include "BrevinaGraph.h"

#include "modules/output/StereoDownMixerNode.h"

#include <array>

namespace brevina
{
namespace
{
constexpr int layerNodes = plan::layerNodeStride;

bool readerIgnoresLayer(int nodeIndex) noexcept
{
    return nodeIndex == plan::downMixer.node || nodeIndex == plan::lowPassFilter.node ||
           nodeIndex == plan::highPassFilter.node;
}
} // namespace

void BrevinaGraph::planSubBlock() noexcept
{
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        const int first = plan::layer::vco0.node + layer * layerNodes; // the layer's lowest node index
        const auto inLayer = [first](const zelk::Node* n) { return n != nullptr && n->nodeIndex >= first && n->nodeIndex < first + layerNodes; };
        const int mutePort = plan::downMixer.port + zelk::StereoDownMixerNode::mute0Port + layer;
        const bool muted = leaveOutMutedLayer != 0 && getPort(mutePort).collectOne()[0] != 0.0f;

        std::array<uint8_t, layerNodes> keep {};
        if (muted)
        {
            keep[static_cast<size_t>(plan::inLayer(plan::layer::finalChanneler, layer).node - first)] = 1;
            for (int i = 0; i < layerNodes; ++i)
            {
                zelk::Node* node = getNodeByIndex(first + i);
                if (node == nullptr)
                    continue;
                for (int p = node->firstClaimedPort; p < node->endClaimedPort && keep[static_cast<size_t>(i)] == 0; ++p)
                {
                    zelk::Port& port = getPort(p);
                    if (port.owner != node)
                        continue;
                    // Late reads go through the wiring, so the feeds name every reader but routes and direct readers.
                    if (!port.modulates.empty() || port.directReadAt == subBlocksRendered)
                        keep[static_cast<size_t>(i)] = 1;
                    for (zelk::Port* fed : port.feeds)
                        if (fed->owner != nullptr && !inLayer(fed->owner) && !readerIgnoresLayer(fed->owner->nodeIndex))
                            keep[static_cast<size_t>(i)] = 1;
                }
            }
            // What a kept node reads within the layer is kept too.
            for (bool changed = true; changed;)
            {
                changed = false;
                for (int i = 0; i < layerNodes; ++i)
                {
                    zelk::Node* node = getNodeByIndex(first + i);
                    if (node == nullptr || keep[static_cast<size_t>(i)] == 0)
                        continue;
                    for (int p = node->firstClaimedPort; p < node->endClaimedPort; ++p)
                    {
                        zelk::Port& port = getPort(p);
                        if (port.owner != node)
                            continue;
                        for (const auto& list : { &port.sources, &port.modSources })
                            for (zelk::Port* source : *list)
                                if (inLayer(source->owner) && keep[static_cast<size_t>(source->owner->nodeIndex - first)] == 0)
                                {
                                    keep[static_cast<size_t>(source->owner->nodeIndex - first)] = 1;
                                    changed = true;
                                }
                    }
                }
            }
        }
        for (int i = 0; i < layerNodes; ++i)
            if (zelk::Node* node = getNodeByIndex(first + i))
                node->leftOut = muted && keep[static_cast<size_t>(i)] == 0 ? 1 : 0;
    }
}
} // namespace brevina
