#pragma once

// The callbacks through which the engine informs the processor (and through it the user
// interface). The processor implements them; the engine reaches them through the device
// facade. They may be called on the audio thread.

#include <string>

namespace zelk
{
class SynthUIProtocol
{
public:
    virtual ~SynthUIProtocol() = default;

    // An engine parameter reported a new value; mirror it into the host parameter of that id.
    virtual void uiCallback(const std::string& name, float value) = 0;
    // A MIDI program change arrived; select that preset on the message thread.
    virtual void notifyHandleProgramChange(int program) = 0;
    // A MIDI input setting changed: 3 after a bend-range change, 4 after an MPE configuration.
    virtual void notifyMIDIInputSettingsChanged(int kind) = 0;
};

// The standalone application's MIDI output.
class StandaloneMIDIProtocol
{
public:
    virtual ~StandaloneMIDIProtocol() = default;
    virtual void sendStandaloneMIDI(unsigned long long time, const unsigned char* bytes, int count) = 0;
};
} // namespace zelk
