#pragma once

// The whole instrument, as its one owner makes it (the render tool's engine), in the scenes
// the performance figures and the sound comparisons are taken in, each from the plug-in's
// first sound (System Bass) but the presets':
//   A synth 2 muted, playing a sixteenth-note bass line,
//   B both layers (synth 2 unmuted) with delay, chorus and compressor on and a two-voice
//     duophonic line,
//   C silence after the tails have decayed,
//   D both layers' ladders at full cutoff and resonance on a held note,
//   a factory preset playing the bass line of A,
//   the bass line of A in one-second phrases with two-second rests between them.
// Every note-on's host frame is kept, for the onsets of the sound prints.

#include "InstrumentEngine.h"

#include <cstdint>
#include <vector>

namespace benchsupport
{
enum class Scene
{
    firstSoundBassLine,
    bothLayersEffects,
    silence,
    ladderWorstCase,
    presetBassLine,
    bassLineWithRests
};

// The notes playing on a line.
struct LineState
{
    int playing = -1, second = -1;
};

// The MIDI events of the scene's line in the host block starting at `frame` (and the frames
// of its note-ons).
void lineEvents(Scene scene, float rate, int block, int64_t frame, LineState& state,
                std::vector<brevina::InstrumentEngine::MidiEvent>& events, std::vector<int64_t>* noteOns = nullptr);

struct InstrumentScene
{
    // `program` is the factory program of presetBassLine. `renderUnheard` and
    // `renderSilence` switch off the skips and rests, for renders to compare against.
    // `leadIn`, when given, receives the interleaved samples the scene renders before it is
    // ready (C's note and its decay); `levers` is setLevers' switch, from the first block on.
    InstrumentScene(Scene s, float sampleRate, int hostBlock, uint32_t seed = 1, bool renderUnheard = false,
                    bool renderSilence = false, int program = -1, std::vector<float>* leadIn = nullptr,
                    bool levers = true);

    // One host block of the scene.
    void step();
    void renderSeconds(double seconds);
    void note(int key, int velocity);
    void noteOff(int key);

    // The muted layer is the one most lines play without; unmuting it mid-phrase is a test case.
    void setValue(const char* id, float value) { engine.setValue(id, value); }

    struct Seeded
    {
        explicit Seeded(uint32_t seed);
    };

    Scene scene;
    float rate;
    int block;
    Seeded seeded; // the seed sequence starts before the graph draws its seeds
    brevina::InstrumentEngine engine;
    brevina::BrevinaGraph& graph;
    std::vector<float> left, right;
    std::vector<brevina::InstrumentEngine::MidiEvent> events;
    std::vector<int64_t> noteOns; // host frames of the note-ons of step()
    int64_t frame = 0;
    LineState line;

private:
    void processLeadInBlock(const brevina::InstrumentEngine::MidiEvent* events, int count);
    std::vector<float>* leadIn;
};

// Switches the skips and bypasses that leave the sound bit-identical on or off.
void setLevers(InstrumentScene& s, bool on);

// Applies a factory program to an engine through the state code a program load takes.
void loadFactoryProgram(brevina::InstrumentEngine& engine, int program);
// The factory program with the largest value of a host parameter (the first on a tie).
int programWithLargest(const char* id);
// The factory program of that name; -1 when none has it.
int programNamed(const char* name);
} // namespace benchsupport
