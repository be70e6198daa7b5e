#pragma once

// The five nodes of one control-voltage input mini-patch: the CV node whose input the CV
// link writes, and the four sources that can recreate a remote signal locally. The graph
// owns the nodes; the CV link reads this record to wire and unwire them.

namespace zelk
{
class CVNode;
class DynamicNoiseNode;
class EnvFollowerNode;
class LFOShapeNode;
class RandomCVNode;

struct CVPorts
{
    CVNode* cv = nullptr;
    DynamicNoiseNode* noise = nullptr;
    EnvFollowerNode* env = nullptr;
    LFOShapeNode* lfo = nullptr;
    RandomCVNode* random = nullptr;
};
} // namespace zelk
