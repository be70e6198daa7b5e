/*
 * Passes its port base to Node and renders nothing itself.
 */
#include "modulation/ZKModNode.h"

namespace zelk
{
ZKModNode::ZKModNode(Graph* g, int base) : Node(g, base) {}

ZKModNode::~ZKModNode() = default;

void ZKModNode::process() {}
} // namespace zelk
