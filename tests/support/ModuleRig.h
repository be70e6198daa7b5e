#pragma once

// A graph around one module under test: every driven input port is wired from its own
// source node (a constant, or a function of the internal frame index), the sources run
// before the module, and the module's ports start at port 0.

#include "support/EngineFixture.h"
#include "support/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport
{
class ModuleRig
{
public:
    using MakeModule = std::function<zelk::Node*(TestGraph&)>;
    static constexpr int sourcePortBase = 400;

    // `inputs`: the module's port indices to drive; `prelude` adds nodes that run before the
    // sources and the module (node indices from 40 up and ports 450 ... 499 are free).
    ModuleRig(MakeModule make, std::vector<int> inputs, float hostRate = 44100.0f, TestGraph::Builder prelude = {})
        : drivenPorts(std::move(inputs)),
          engine({ 64, 512, 511 },
                 [this, make, prelude](TestGraph& g) {
                     if (prelude)
                         prelude(g);
                     for (size_t i = 0; i < drivenPorts.size(); ++i)
                     {
                         auto* s = new SourceNode(&g, sourcePortBase + static_cast<int>(i));
                         g.addNode("source" + std::to_string(i), s, 1 + static_cast<int>(i));
                         sources[drivenPorts[i]] = s;
                     }
                     module = make(g);
                     g.addNode("module", module, 0);
                     for (size_t i = 0; i < drivenPorts.size(); ++i)
                         g.getPort(drivenPorts[i]).wire(g.getPort(sourcePortBase + static_cast<int>(i)));
                 },
                 hostRate)
    {
    }

    SourceNode& input(int portIndex) { return *sources.at(portIndex); }
    void set(int portIndex, float v) { input(portIndex).set(v); }

    // All four lanes of a port for `frames` internal frames, rendered in host blocks.
    std::vector<Vec4> lanes(int portIndex, int frames, int hostBlock = 128)
    {
        return engine.capturePortLanes(portIndex, frames, hostBlock);
    }
    // One lane of a port.
    std::vector<float> capture(int portIndex, int frames, int lane = 0, int hostBlock = 128)
    {
        return engine.capturePort(portIndex, frames, lane, hostBlock);
    }
    // Renders without capturing.
    void skip(int frames, int hostBlock = 128) { (void) engine.capturePortLanes(0, frames, hostBlock); }

    float internalRate() const { return engine.graph.dspGlobals.fs; }

    template <typename T>
    T& node()
    {
        return *static_cast<T*>(module);
    }

    std::vector<int> drivenPorts;
    std::map<int, SourceNode*> sources;
    zelk::Node* module = nullptr;
    EngineHarness engine;
};

// Control values for sweeps: the usual ranges and well beyond them, as modulation can push.
inline const std::vector<float>& sweepValues()
{
    static const std::vector<float> values = { -1e6f, -10.0f, -1.0f, -0.5f, 0.0f,  0.25f, 0.5f,
                                               0.75f, 1.0f,   1.5f,  2.7f,  5.0f, 10.0f, 1e6f };
    return values;
}

// Heap allocations made while rendering `blocks` host blocks of varying size, after one
// block rendered outside the count.
inline size_t allocationsWhileRendering(EngineHarness& engine, int blocks = 16);

} // namespace testsupport

#include "support/AllocationCounter.h"

inline size_t testsupport::allocationsWhileRendering(EngineHarness& engine, int blocks)
{
    std::vector<float> out(2 * 512);
    engine.renderHostBlock(out.data(), 128);
    AllocationScope scope;
    for (int b = 0; b < blocks; ++b)
        engine.renderHostBlock(out.data(), b % 2 == 0 ? 128 : 37 + b);
    return scope.count();
}
