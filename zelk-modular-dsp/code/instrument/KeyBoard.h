#pragma once

// Turns touches (held notes, one per touch slot 0..17) into sounding voices: remembers every
// touch with its note and expression, picks the voice lane a new touch plays on under the
// instrument's voice-allocation mode, steals and returns voices, forwards expression to the
// voice a touch owns, and runs the step arpeggiator.
//
// Everything here belongs to the audio thread (called from the synth node). It writes no
// ports: every effect goes through the voice-expression group.

#include "instrument/ArpParameters.h"
#include "instrument/SlotOrder.h"
#include "instrument/VoiceExpression.h"

#include "Platform/Random.h"

#include <atomic>
#include <cstdint>

namespace zelk
{
class InstrumentGraph;

class KeyBoard
{
public:
    static constexpr int touchCount = 18;
    static constexpr int maxVoices = 4;

    struct Touch
    {
        bool down = false;
        int16_t index = 0;
        int16_t voice = -1; // the voice it played last; kept when another touch steals it
        float note = 0.0f;
        float noteOffset = 0.0f; // semitones (per-note bend)
        float velocity = 0.0f;   // already times expressionScale
        float pressure = 0.0f;
        float timbre = 0.0f;
        float angle = 0.0f;
        bool held = false;       // released while hold was on
    };

    struct Tracker
    {
        explicit Tracker(InstrumentGraph* graph);
        void resetVoices();
        int owner(int voice) const noexcept
        {
            return voice >= 0 && voice < maxVoices ? voiceOwner[voice] : -1;
        }

        InstrumentGraph* graph;
        int voiceCount = 0;
        SlotOrder<maxVoices> voiceOrder;  // front: the next candidate
        SlotOrder<touchCount> touchOrder; // most recently pressed first
        Touch touches[touchCount];
        int voiceOwner[maxVoices] { -1, -1, -1, -1 };
    };

    KeyBoard(InstrumentGraph* graph, VoiceExpressionGroup* voices, ArpParameters* arpParameters);
    virtual ~KeyBoard() = default;
    KeyBoard(const KeyBoard&) = delete;
    KeyBoard& operator=(const KeyBoard&) = delete;

    // Arpeggiator hooks.
    virtual void initArpSettings();
    virtual void arpNoteOn(unsigned short touchIndex, float note, float velocity, float pressure, float timbre, float angle);
    virtual void arpNoteOff();
    virtual void resetArp();
    virtual void handleArp();
    virtual void resetVoices();
    virtual void processArpUI();

    void voiceOn(int touch, float note, float velocity);
    void voiceNoteChange(int touch, float note);
    void voiceNoteOffset(int touch, float offset);
    void voicePressure(int touch, float pressure);
    void voiceTimbre(int touch, float timbre);
    void voiceAngle(int touch, float angle);
    void globalPressure(float pressure);
    void voiceOff(int touch, float releaseVelocity);
    void voiceOffAll();

    // Marks a touch released while hold is on (its voice keeps sounding).
    void setHeld(int touch);
    // Releases every touch that is down and held, in slot order.
    void releaseHeld();

    // A change of the voice-allocation mode from another thread: the audio thread applies
    // voiceOffAll and resetVoices at its next synth-node block.
    void requestReset() noexcept { resetPending.store(true, std::memory_order_release); }
    void applyPendingReset();

    Tracker& getTracker() noexcept { return tracker; }
    const Touch& touch(int slot) const noexcept { return tracker.touches[slot]; }

    // Arpeggiator state, readable for tests and displays.
    struct ArpState
    {
        int orderMode = 2;
        int velocityMode = 0;
        int patternMode = 0;
        int rateIndex = 4;
        int octaveMode = 0;
        int lastStep = 0;
        int stepFrame = 0;
        int step = 0;
        int direction = 0;
        int noteIndex = -1;
        int octave = 0;
        int octaveLevel = 0; // how many octave spreads the pattern has gone in its first direction
        bool noteStarted = false;
        bool noteReleased = false;
        int stepLength = 0;
        int gateLength = -1;
        double stepStart = -1.0;
        bool retriggerPending = false;
        bool chordRestarted = false;
        bool nextPressStartsChord = false;
        float pitchOffset = 0.0f; // of the sounding step: step offset + 12 x octave
        struct Played
        {
            float note = -1.0f;
            float progress = 0.0f;
        };
        Played history[9];
    };

    static float rateBeats(int rateIndex) noexcept;
    // Frames per step at `tempo` beats per minute and internal rate fs, never overflowing.
    static int stepLengthFrames(int rateIndex, float fs, float tempo) noexcept;

    InstrumentGraph* graph;
    DspGlobals* dspGlobals;
    VoiceExpressionGroup* voices;
    ArpParameters* arpParameters;
    int arpVoice = 0;
    int arpTouch = -1;
    int arpRunning = 0;
    float expressionScale = 1.0f;
    ArpState arp;

private:
    bool validVoice(int v) const noexcept { return v >= 0 && v < tracker.voiceCount; }
    static bool validTouch(int t) noexcept { return t >= 0 && t < touchCount; }
    int chooseVoice(int t, int mode);
    void playOwnerNote(int voice);
    void forwardExpression(int t, float Touch::*field, void (VoiceExpression::*send)(float), float value);

    // Arpeggiator internals.
    void buildNoteList();
    void orderNotes();
    int nextNoteIndex();
    float stepVelocity();
    void advanceArpVoice();
    void startStepNote();
    void releaseStepNote();

    Tracker tracker;
    std::atomic<bool> resetPending { false };

    // Notes the arpeggiator plays from (held or latched touches).
    Touch noteList[touchCount];
    int noteCount = 0;
    Touch latch[touchCount];
    int latchCount = 0;
    platform::RandomGenerator random;
};
} // namespace zelk
