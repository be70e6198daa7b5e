// A muted layer is not heard, so its nodes are left out of the render, but for those whose
// outputs something else reads: the final channeler (layer 2's carries the master right
// channel), any node whose output a route, a direct reader, a CV output or the
// other layer takes, and every node of the layer those read in turn. The down-mixer ignores
// a muted input, and the shared ladders compute each layer in its own lanes, so neither
// counts as a reader.
//
// What the wiring and the routes keep changes only with them, so it is worked out again only
// when the graph's wiring count moves; a direct read outside it, which can come and go from
// one sub-block to the next, is checked every sub-block and then adds to it for that one.

#include "BrevinaGraph.h"

#include "modules/output/StereoDownMixerNode.h"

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

int firstNodeOf(int layer) noexcept
{
    return plan::layer::vco0.node + layer * layerNodes; // the layer's lowest node index
}
} // namespace

void BrevinaGraph::findKeptNodes(int layer, bool withDirectReads, LayerKeep& keep) noexcept
{
    const int first = firstNodeOf(layer);
    const auto inLayer = [first](const zelk::Node* n) { return n != nullptr && n->nodeIndex >= first && n->nodeIndex < first + layerNodes; };
    keep.fill(0);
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
            if (!port.modulates.empty() || (withDirectReads && port.directReadAt == subBlocksRendered))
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

bool BrevinaGraph::directReadOutside(int layer, const LayerKeep& keep) noexcept
{
    const int first = firstNodeOf(layer);
    const zelk::PortTable& table = portTable();
    for (int k = 0; k < table.directReaderCount; ++k)
    {
        const zelk::Port& port = *table.directReaders[k];
        const zelk::Node* owner = port.owner;
        if (port.directReadAt != subBlocksRendered || owner == nullptr || owner->nodeIndex < first || owner->nodeIndex >= first + layerNodes)
            continue;
        // Only the node registered at its index is one of the layer's.
        if (getNodeByIndex(owner->nodeIndex) == owner && keep[static_cast<size_t>(owner->nodeIndex - first)] == 0)
            return true;
    }
    return false;
}

void BrevinaGraph::planSubBlock() noexcept
{
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        const int first = firstNodeOf(layer);
        const int mutePort = plan::downMixer.port + zelk::StereoDownMixerNode::mute0Port + layer;
        const bool muted = leaveOutMutedLayer != 0 && getPort(mutePort).collectOne()[0] != 0.0f;

        LayerKeep keep {};
        if (muted)
        {
            KeptByWiring& byWiring = keptByWiring[static_cast<size_t>(layer)];
            if (!byWiring.valid || byWiring.wiringCount != portTable().wiringCount)
            {
                findKeptNodes(layer, false, byWiring.keep);
                byWiring.wiringCount = portTable().wiringCount;
                byWiring.valid = true;
            }
            keep = byWiring.keep;
            // A set closed under what its nodes read stays so with seeds already inside it.
            if (directReadOutside(layer, keep))
                findKeptNodes(layer, true, keep);
        }
        for (int i = 0; i < layerNodes; ++i)
            if (zelk::Node* node = getNodeByIndex(first + i))
                node->leftOut = muted && keep[static_cast<size_t>(i)] == 0 ? 1 : 0;
    }
}
} // namespace brevina
