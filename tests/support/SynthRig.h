#pragma once

// A synth node at port 0 with its wheels, a glide parameter (per-frame coefficient, 1 by
// default: pitch follows at once) and the instrument switches, rendered one 512-frame
// sub-block at a time.

#include "instrument/SynthNode.h"
#include "support/EngineFixture.h"

namespace testsupport
{
using zelk::SynthNode;

// A synth node at port 0 with its wheels, a glide parameter and the instrument switches.
struct SynthRig
{
    explicit SynthRig(int mode = 1, bool duophonic = true)
        : engine({ 32, 64, 0 }, [duophonic, this](TestGraph& g) {
              auto* modWheel = static_cast<zelk::Param*>(g.addKParam("modWheel", 1, 20, 0.0f, 1.0f, 0.0f, 0, {}));
              auto* pitchWheel = static_cast<zelk::Param*>(g.addKParam("pitchWheelParam", 2, 21, -1.0f, 1.0f, 0.0f, 0, {}));
              g.modWheelParam = modWheel;
              g.pitchWheelParam = pitchWheel;
              synth = new SynthNode(&g, 0, modWheel, pitchWheel, g.arpParameters.get());
              g.addNode("syn", synth, 0);
              g.synth = synth;
              g.getPort(SynthNode::modWheelPort).wire(g.getPort(20));
              g.getPort(SynthNode::pitchWheelPort).wire(g.getPort(21));
              glide = static_cast<zelk::Param*>(g.addKParam("glide", 3, 22, 0.0f, 1.0f, 1.0f, 0, {}));
              g.getPort(SynthNode::glidePort).wire(g.getPort(22));
              g.getPort(SynthNode::glideAuxPort).wire(g.getPort(22));
              g.monoPolyParam = static_cast<zelk::Param*>(g.addTParam("monoPolyParam", 4, 23, duophonic ? 1.0f : 0.0f, 0, 0, 0, {}));
              g.legatoParam = static_cast<zelk::Param*>(g.addTParam("legatoParam", 5, 24, 0.0f, 0, 0, 0, {}));
              g.legatoAuxParam = static_cast<zelk::Param*>(g.addTParam("legatoAuxParam", 6, 25, 0.0f, 0, 0, 0, {}));
              g.glideOnLegatoParam = static_cast<zelk::Param*>(g.addTParam("glideOnLegatoParam", 7, 26, 0.0f, 0, 0, 0, {}));
          })
    {
        engine.graph.voiceAllocationMode = mode;
        synth->getKeyBoard().resetVoices();
    }

    void post(int type, int data, float a, float b) { engine.graph.postSynthMessage(zelk::SynthMessage { 0, type, data, a, b }); }
    void on(int slot, float note, float velocity = 1.0f) { post(-144, slot, note, velocity); }
    void off(int slot) { post(-128, slot, 0.0f, 0.0f); }
    void block(const brevina::EngineHost::BlockTiming& timing = {}) { engine.renderHostBlock(out.data(), 128, {}, {}, timing); }
    // Sets a parameter without its glide.
    void setNow(zelk::Param* p, float v)
    {
        engine.graph.stateSwitching.store(true);
        p->setValue(v);
        engine.graph.stateSwitching.store(false);
    }
    float gate(int lane) { return engine.graph.getPort(SynthNode::gatePort).main[0][lane]; }
    float trigger(int lane) { return engine.graph.getPort(SynthNode::triggerPort).main[0][lane]; }
    // The note a lane's pitch output stands for at the end of the last block.
    float note(int lane, int port = SynthNode::pitchPort)
    {
        return engine.graph.getPort(port).main[engine.graph.dspGlobals.blockFrames - 1][lane] * 12.0f + 48.0f;
    }
    // Lanes whose gates are open, as a bit mask.
    int gates() { return (gate(0) == 1.0f ? 1 : 0) | (gate(1) == 1.0f ? 2 : 0); }

    SynthNode* synth = nullptr;
    zelk::Param* glide = nullptr;
    std::vector<float> out = std::vector<float>(256);
    EngineHarness engine;
};
} // namespace testsupport
