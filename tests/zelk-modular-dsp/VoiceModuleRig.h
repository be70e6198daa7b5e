#pragma once

// A graph around one sound module: each fed input port takes a SourceNode whose value
// the test changes between sub-blocks, a keyboard gate and trigger stand in for the synth
// node's ports, and the gate-routing toggle sits at node index 12 as in the instrument.

#include "support/EngineFixture.h"
#include "support/SignalAnalysis.h"

#include <functional>
#include <map>
#include <vector>

namespace testsupport
{
class VoiceModuleRig
{
public:
    static constexpr int moduleNode = 0;
    static constexpr int routingNode = 12;
    static constexpr int keyboardGatePort = 200;
    static constexpr int keyboardTriggerPort = 201;
    static constexpr int routingPort = 202;

    using Factory = std::function<zelk::Node*(TestGraph& graph)>;

    // The module's ports start at 0; `fed` lists the inputs that get a constant source. The
    // instrument runs with phase tracking off; tests of the exported phases switch it on.
    VoiceModuleRig(std::vector<int> fed, Factory factory, float hostRate = 44100.0f, float routingDefault = 1.0f,
                   bool phaseTracking = true)
        : engine({ 64, 256, 0 },
                 [this, fed, factory, routingDefault, phaseTracking](TestGraph& g) {
                     g.phaseTracking = phaseTracking ? 1 : 0;
                     int nodeIndex = 20;
                     int portIndex = 100;
                     for (int input : fed)
                     {
                         auto* source = new SourceNode(&g, portIndex, Vec4());
                         g.addNode("source" + std::to_string(input), source, nodeIndex++);
                         sources[input] = source;
                         sourcePorts[input] = portIndex++;
                     }
                     keyboardGate = new SourceNode(&g, keyboardGatePort, Vec4());
                     g.addNode("keyboardGate", keyboardGate, nodeIndex++);
                     keyboardTrigger = new SourceNode(&g, keyboardTriggerPort, Vec4());
                     g.addNode("keyboardTrigger", keyboardTrigger, nodeIndex++);
                     g.addTParam("controlsto0_envelopes_t", routingNode, routingPort, routingDefault, 0.0f, 1.0f, 2, {});
                     module = factory(g);
                     g.addNode("module", module, moduleNode);
                     for (int input : fed)
                         g.getPort(input).wire(g.getPort(sourcePorts[input]));
                 },
                 hostRate)
    {
    }

    void set(int input, Vec4 value) { sources.at(input)->value = value; }
    void set(int input, float value) { set(input, Vec4(value)); }
    void setKeyboard(Vec4 gate, Vec4 trigger)
    {
        keyboardGate->value = gate;
        keyboardTrigger->value = trigger;
    }
    zelk::Param* routing() { return engine.graph.getParamByIndex(0); }
    zelk::Port& port(int index) { return engine.graph.getPort(index); }
    float fs() const { return engine.graph.dspGlobals.fs; }

    // Renders `blocks` sub-blocks of 512 internal frames and returns what the ports held,
    // one entry per frame. `between` runs before each sub-block with its number.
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
                    const zelk::Port& p = engine.graph.getPort(ports[k]);
                    for (int f = 0; f < engine.graph.dspGlobals.blockFrames; ++f)
                        captured[k].push_back(p.main[f]);
                }
            });
        }
        return captured;
    }

    // One port, one lane.
    std::vector<float> renderLane(int blocks, int portIndex, int lane, const std::function<void(int)>& between = {})
    {
        const auto lanes = render(blocks, { portIndex }, between)[0];
        std::vector<float> one(lanes.size());
        for (size_t i = 0; i < lanes.size(); ++i)
            one[i] = lanes[i][lane];
        return one;
    }

    std::map<int, SourceNode*> sources;
    std::map<int, int> sourcePorts;
    SourceNode* keyboardGate = nullptr;
    SourceNode* keyboardTrigger = nullptr;
    zelk::Node* module = nullptr;
    EngineHarness engine;
};
} // namespace testsupport
