#pragma once

// The 24-byte timed event records of the engine's queues.

#include <cstdint>

namespace zelk
{
class Port;

// Types of synth messages. MIDI status bytes 128 ... 239 in `type` ask for MIDI output.
enum class SynthMessageType : int32_t
{
    VOICE_ON = -144,          // data touch slot, a note, b velocity / 127
    VOICE_OFF = -128,         // data touch slot, a note, b release velocity / 127
    VOICE_NOTE_CHANGE = -129, // data touch slot, a -1, b new note
    VOICE_NOTE_OFFSET = -130, // data touch slot, b per-note pitch offset
    VOICE_PRESSURE = -131,    // data touch slot, b pressure
    VOICE_TIMBRE = -132,      // data touch slot, b timbre
    VOICE_ANGLE = -133,       // data touch slot, b angle
    GLIDE_FROM = -134,        // a note
    VOICE_HELD_RELEASE = -135,
    RELEASE_HELD = -136,
    ALL_VOICES_OFF = -137,
    CONTROLLER_CV = -138,     // data controller CV 0 ... 5, a value -5 ... +5
    CONTROL_CHANGE = -176,    // a controller number, b value
    GLOBAL_PRESSURE = -208,   // a pressure
    PITCH_BEND = -224,        // b bend value
};

struct SynthMessage
{
    uint64_t time = 0; // host clock ticks; 0 from producers without a time
    int32_t type = 0;  // SynthMessageType or a MIDI status byte to send
    int32_t data = 0;  // touch slot, controller number, or packed MIDI data
    float a = 0.0f;
    float b = 0.0f;
};
static_assert(sizeof(SynthMessage) == 24, "synth messages are 24-byte records");

// Packs the data of a MIDI-out record: bits 0-6 second data byte, bits 7-13 first data
// byte, bits 14-20 output channel - 1.
constexpr int32_t packMidiOut(int data1, int data2, int channel) noexcept
{
    return ((data1 << 7) & 0x3FFF) | (data2 & 0x7F) | (((channel - 1) << 14) & 0x1FFFFF);
}

struct WireCommand
{
    enum Op : int32_t
    {
        wire = 0,
        unwire = 1,
    };
    int32_t op = wire;
    int32_t padding = 0;
    Port* port = nullptr;   // destination
    Port* source = nullptr;
};
static_assert(sizeof(WireCommand) == 24, "wire commands are 24-byte records");
} // namespace zelk
