#pragma once

// The voice front end of an instrument graph. It takes every message of the engine's queue,
// dispatches voice messages to its keyboard, controller messages to the wheel parameters
// and MIDI-output messages to the MIDI handler; in process() it runs the arpeggiator step
// and turns the voice-expression group into per-voice control signals (pitch with glide in
// double precision, gate, trigger, velocity, pressure, timbre) that every note-following
// module reads.

#include "instrument/KeyBoard.h"
#include "dsp/HeldOutput.h"
#include "graph/Node.h"
#include "instrument/VoiceExpression.h"

#include <cstdint>
#include <memory>

namespace zelk
{
class InstrumentGraph;
class Param;

class SynthNode : public Node
{
public:
    // Port offsets from the base port.
    enum PortIndex
    {
        pitchPort = 0,       // main pitch, octaves above the base note, per voice
        gatePort = 1,        // frame 0: 1 while a voice is gated
        triggerPort = 2,     // frame 0: 1 during the block that handles a note-on
        pitchWheelPort = 3,  // collected pitch-wheel signal
        modWheelPort = 4,    // mod wheel (plus timbre outside MPE) x mod-wheel scale
        velocityPort = 5,
        pressurePort = 6,
        ribbon1Port = 7,
        ribbon1GatePort = 8,
        ribbon2Port = 9,
        ribbon2GatePort = 10,
        glidePort = 11,      // input: per-frame glide coefficient of the main pitch
        pitchAuxPort = 12,
        glideAuxPort = 13,   // input: per-frame glide coefficient of the auxiliary pitch
        keyTrackingPort = 14,
        velocityOffPort = 15,
        mpeDim3Port = 16,
        portCount = 17,
    };

    SynthNode(InstrumentGraph* graph, int basePort, Param* modWheel, Param* pitchWheel, ArpParameters* arpParameters);
    ~SynthNode() override;

    using Node::onMessage;
    void onMessage(unsigned long long time, int type, int data, float a, float b) override;
    void process() override;
    int getPortCount() override { return portCount; }

    KeyBoard& getKeyBoard() noexcept { return *keyBoard; }
    ModularVoiceExpressionGroup& getVoices() noexcept { return *voices; }

    float basePitch = 48.0f;
    Param* modWheel;
    Param* pitchWheel;
    Node* controllerTargets[6] {};
    int ribbonMuteParam = -1;
    int ribbonScaleParam = -1;

private:
    void sendMidiOut(unsigned long long time, int type, int data);
    bool mpeInput() const noexcept;

    std::unique_ptr<ModularVoiceExpressionGroup> voices;
    std::unique_ptr<KeyBoard> keyBoard;
    // The control outputs that stand still between notes.
    dsp::HeldOutput heldPitch, heldPitchAux, heldKeyTracking, heldVelocity, heldVelocityOff, heldPressure,
        heldModWheel, heldMpeDim3, heldRibbon1, heldRibbon2;
};
} // namespace zelk
