#pragma once

// A graph around one module under test, with the control values for sweeps (and, through
// AllocationCounter.h, the allocation check). The module is node 0, under the name it was
// made with, and its ports start at port 0. Each driven input is wired from its own
// SourceNode (nodes 20 ..., ports 100 ..., up to 20 inputs), a constant until the test
// gives it a function; the sources run before the module. Node indices 1 ... 19 and 40 ... 63 and ports
// 200 ... 254 are free for the stand-ins a prelude adds (parameters, sources in place of
// other nodes' ports).

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/SignalAnalysis.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{
class ModuleRig
{
public:
    using MakeModule = std::function<zelk::Node*(TestGraph&)>;
    static constexpr int sourceNodeBase = 20;
    static constexpr int sourcePortBase = 100;
    static constexpr int firstFreeNode = 40;
    static constexpr int firstFreePort = 200;
    static constexpr int quietPort = 255; // the host output plays it unless a test picks a port

    // `inputs`: the module's ports to drive; `prelude` runs first, before the sources and
    // the module are added.
    ModuleRig(MakeModule make, std::vector<int> inputs, float hostRate = 44100.0f, TestGraph::Builder prelude = {})
        : drivenPorts(std::move(inputs)),
          engine({ 64, 256, quietPort },
                 [this, make, prelude](TestGraph& g) {
                     if (prelude)
                         prelude(g);
                     for (size_t i = 0; i < drivenPorts.size(); ++i)
                         sources[drivenPorts[i]] = addSource(g, "source" + std::to_string(i), sourceNodeBase + static_cast<int>(i),
                                                             sourcePortBase + static_cast<int>(i));
                     module = make(g);
                     g.addNode(module->name.empty() ? "module" : module->name, module, 0);
                     for (size_t i = 0; i < drivenPorts.size(); ++i)
                         g.getPort(drivenPorts[i]).wire(g.getPort(sourcePortBase + static_cast<int>(i)));
                 },
                 hostRate)
    {
    }

    // Adds a source at `portIndex`; in a prelude, a stand-in that nothing is wired from.
    static SourceNode* addSource(TestGraph& g, const std::string& name, int nodeIndex, int portIndex, Vec4 value = Vec4())
    {
        auto* source = new SourceNode(&g, portIndex, value);
        g.addNode(name, source, nodeIndex);
        return source;
    }

    // The source on a driven input of the module, or a stand-in source by its own port.
    SourceNode& input(int portIndex)
    {
        if (const auto it = sources.find(portIndex); it != sources.end())
            return *it->second;
        if (auto* standIn = dynamic_cast<SourceNode*>(engine.graph.getPort(portIndex).owner))
            return *standIn;
        throw std::out_of_range("no source drives port " + std::to_string(portIndex));
    }
    void set(int portIndex, Vec4 value) { input(portIndex).set(value); }
    void set(int portIndex, float value) { input(portIndex).set(value); }

    zelk::Port& port(int index) { return engine.graph.getPort(index); }
    float fs() const { return engine.graph.dspGlobals.fs; }
    template <typename T>
    T& node()
    {
        return *static_cast<T*>(module);
    }
    // Lanes 0 and 1 of `portIndex` become the host output.
    void playOnHostOutput(int portIndex) { engine.graph.capacities.mainOutput = portIndex; }

    // All four lanes of a port for `frames` internal frames, rendered in host blocks.
    std::vector<Vec4> lanes(int portIndex, int frames, int hostBlock = 128)
    {
        return engine.capturePortLanes(portIndex, frames, hostBlock);
    }
    // One lane of a port.
    std::vector<float> capture(int portIndex, int frames, int laneIndex = 0, int hostBlock = 128)
    {
        return engine.capturePort(portIndex, frames, laneIndex, hostBlock);
    }
    // Renders without capturing.
    void skip(int frames, int hostBlock = 128) { (void) engine.capturePortLanes(0, frames, hostBlock); }
    // Renders `count` host blocks of 128 frames.
    void renderBlocks(int count) { skip(512 * count); }
    // Renders one host block of 128 frames and returns frame `frame` of the port then.
    Vec4 nextBlockFrame(int portIndex, int frame)
    {
        renderBlocks(1);
        return port(portIndex).main[frame];
    }

    // Renders `blocks` host blocks of 128 frames (sub-blocks of 512 internal frames) and
    // returns what the ports held, one entry per frame. `between` runs before each block
    // with its number.
    std::vector<std::vector<Vec4>> render(int blocks, const std::vector<int>& ports,
                                          const std::function<void(int)>& between = {})
    {
        std::vector<std::vector<Vec4>> captured(ports.size());
        for (auto& c : captured)
            c.reserve(static_cast<size_t>(blocks) * 512);
        std::vector<float> out(2 * 128);
        for (int b = 0; b < blocks; ++b)
        {
            if (between)
                between(b);
            engine.renderHostBlock(out.data(), 128, {}, [&](int) {
                for (size_t k = 0; k < ports.size(); ++k)
                {
                    const zelk::Port& p = port(ports[k]);
                    for (int f = 0; f < engine.graph.dspGlobals.blockFrames; ++f)
                        captured[k].push_back(p.main[f]);
                }
            });
        }
        return captured;
    }

    std::vector<int> drivenPorts;
    std::map<int, SourceNode*> sources;
    zelk::Node* module = nullptr;
    EngineHarness engine;
};

// A rig for the sound modules of a voice: a keyboard gate and trigger stand in for the synth
// node's ports, and the gate-routing toggle sits at node index 12 as in the instrument. The
// instrument runs with phase tracking off; tests of the exported phases keep it on.
class VoiceModuleRig : public ModuleRig
{
public:
    static constexpr int routingNode = 12;
    static constexpr int keyboardGatePort = firstFreePort;
    static constexpr int keyboardTriggerPort = firstFreePort + 1;
    static constexpr int routingPort = firstFreePort + 2;

    VoiceModuleRig(MakeModule make, std::vector<int> inputs, float hostRate = 44100.0f, float routingDefault = 1.0f,
                   bool phaseTracking = true)
        : ModuleRig(std::move(make), std::move(inputs), hostRate, [routingDefault, phaseTracking](TestGraph& g) {
              g.phaseTracking = phaseTracking ? 1 : 0;
              addSource(g, "keyboardGate", firstFreeNode, keyboardGatePort);
              addSource(g, "keyboardTrigger", firstFreeNode + 1, keyboardTriggerPort);
              g.addTParam("controlsto0_envelopes_t", routingNode, routingPort, routingDefault, 0.0f, 1.0f, 2, {});
          })
    {
    }

    void setKeyboard(Vec4 gate, Vec4 trigger)
    {
        set(keyboardGatePort, gate);
        set(keyboardTriggerPort, trigger);
    }
    zelk::Param* routing() { return engine.graph.getParamByIndex(0); }
};

// Control values for sweeps: the usual ranges and well beyond them, as modulation can push.
inline const std::vector<float>& sweepValues()
{
    static const std::vector<float> values = { -1e6f, -10.0f, -1.0f, -0.5f, 0.0f,  0.25f, 0.5f,
                                               0.75f, 1.0f,   1.5f,  2.7f,  5.0f, 10.0f, 1e6f };
    return values;
}
} // namespace testsupport
