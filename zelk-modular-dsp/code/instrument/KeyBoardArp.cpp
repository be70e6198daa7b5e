/*
 * Plays the held or latched notes one step at a time on arpVoice. Each block, handleArp follows
 * the on/off switch, rebuilds the note list from the touches, lines the step up with the host's
 * beat position when that is moving, and then walks the frames to release and start notes.
 * startStepNote sorts the list before it picks an index and a velocity, since both refer to the
 * sorted order. noteStarted and noteReleased carry the state of the step from block to block.
 */
#include "instrument/KeyBoard.h"

#include "instrument/InstrumentGraph.h"
#include "graph/Param.h"
#include "front/Sugar.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zelk
{
namespace
{
// Step lengths in beats; the default index 4 is half a beat.
constexpr float rateTable[10] = { 1.5f, 1.0f, 0.75f, 0.6666667f, 0.5f, 0.375f, 0.33333334f, 0.25f, 0.16666667f, 0.125f };

// Octaves the pattern spreads over in its first direction, by octave mode.
int octaveSpread(int octaveMode) noexcept
{
    switch (octaveMode)
    {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        // Mode 4 spreads one octave like mode 1, but nextNoteIndex turns it to the opposite side.
        case 4: return 1;
        default: return 0;
    }
}

bool startsDownward(int pattern) noexcept
{
    return pattern == 1 || pattern == 4 || pattern == 5;
}

bool paramOn(Param* p)
{
    // Any positive value is on here, while InstrumentGraph::isOn needs exactly 1.
    return p != nullptr && p->convertedValue() > 0.0f;
}
} // namespace

bool InstrumentArpParameters::arpLatch()
{
    return paramOn(latch);
}

bool InstrumentArpParameters::arpRetrigger()
{
    return paramOn(retrigger);
}

float InstrumentArpParameters::arpGateLength()
{
    return gateLength != nullptr ? gateLength->convertedValue() : 0.0f;
}

bool InstrumentArpParameters::arpStepActive(int)
{
    // One switch answers for all steps, so the step number is ignored.
    return paramOn(stepActive);
}

float KeyBoard::rateBeats(int rateIndex) noexcept
{
    return rateIndex >= 0 && rateIndex < 10 ? rateTable[rateIndex] : 1.0f;
}

// At rate index 4, 48000 frames per second and tempo 120, a step is 60 x 0.5 x 48000 / 120 = 12000
// frames.
int KeyBoard::stepLengthFrames(int rateIndex, float fs, float tempo) noexcept
{
    // Tempos near zero would make the step longer than any counter: hold it at 2^30 frames.
    const double frames = 60.0 * rateBeats(rateIndex) * fs / std::max(tempo, 0.00001f);
    // Written as a negation so that a NaN also ends here; a plain "less than 1" test would let it
    // through to the cast.
    if (!(frames >= 1.0))
        return 1;
    // The limit also leaves room for the longest gate, 1.9 steps: about 2.04 billion frames, still
    // below INT_MAX.
    return frames > static_cast<double>(1 << 30) ? (1 << 30) : static_cast<int>(frames);
}

void KeyBoard::initArpSettings()
{
    arpVoice = 0;
    arpTouch = -1;
    arp.orderMode = 2;
    arp.velocityMode = 0;
    arp.patternMode = 0;
    arp.rateIndex = 4;
    arp.octaveMode = 0;
    // This is the index of the last step, so 0 means a pattern of one step.
    arp.lastStep = 0;
}

void KeyBoard::resetArp()
{
    // The display entry is cleared before arp.step goes back to 0, while it still names the step
    // that was showing.
    if (arpParameters != nullptr)
        arpParameters->stepStates[std::clamp(arp.step, 0, ArpParameters::maxSteps - 1)] = ArpParameters::idle;
    arpVoice = 0;
    arpTouch = -1;
    arp.stepFrame = 0;
    arp.step = 0;
    arp.direction = 0;
    // -1 restarts the pattern, so the first step plays the pattern's first note.
    arp.noteIndex = -1;
    arpRunning = 0;
    arp.octave = 0;
    arp.octaveLevel = 0;
    arp.noteStarted = false;
    arp.noteReleased = false;
}

void KeyBoard::arpNoteOn(unsigned short touchIndex, float note, float velocity, float pressure, float timbre, float angle)
{
    // Remembering the touch lets its later bends and expression reach arpVoice, and lets
    // arpNoteOff work out which note to end.
    arpTouch = touchIndex;
    voices->withVoice(arpVoice, [&](int, VoiceExpression* e) { e->noteOn(touchIndex, note, velocity, pressure, timbre, angle, false); });
    Sugar* front = graph->sugar;
    if (front != nullptr && front->running != 0 && graph->sendNotes != 0 && graph->sendArpNotes != 0 && graph->isArpOn())
    {
        // The casts drop the fraction: velocity 0.5 is sent as 63 and note 60.7 as 60.
        const int midiVelocity = graph->sendVelocity != 0 ? static_cast<int>(velocity * 127.0f) : 100;
        front->sendMidiChannelMessage(144, static_cast<int>(note), midiVelocity);
    }
    arp.history[0].note = note;
}

void KeyBoard::arpNoteOff()
{
    voices->withVoice(arpVoice, [](int, VoiceExpression* e) { e->voiceOff(0.0f); });
    Sugar* front = graph->sugar;
    if (front != nullptr && front->running != 0 && graph->sendNotes != 0 && graph->sendArpNotes != 0 && graph->isArpOn()
        && validTouch(arpTouch))
    {
        const Touch& t = tracker.touches[arpTouch];
        // pitchOffset still belongs to the sounding step here, so the release has to come before
        // the next step replaces it.
        const float note = graph->scaleVoiceNote(arpVoice, t.note + t.noteOffset) + arp.pitchOffset;
        front->sendMidiChannelMessage(128, static_cast<int>(note), 100);
    }
    arpTouch = -1;
    // Progress is the part of the step the note lasted: released at frame 6000 of 12000, it is
    // 0.5. A step that played no note has note -1 and keeps 0.
    if (arp.history[0].note >= 0.0f)
        arp.history[0].progress = arp.stepLength > 0 ? std::clamp(static_cast<float>(arp.stepFrame) / static_cast<float>(arp.stepLength), 0.0f, 1.0f) : 0.0f;
    // Copying from the oldest end keeps each entry from being overwritten before it has moved; the
    // ninth entry drops out.
    for (int i = 8; i > 0; --i)
        arp.history[i] = arp.history[i - 1];
    arp.history[0] = ArpState::Played {};
}

// Poly play rotates through the voices, with four of them 0, 1, 2, 3, 0. Call it after
// releaseStepNote, because the note-off goes to the current arpVoice.
void KeyBoard::advanceArpVoice()
{
    if (graph->isOperatingAsPoly() && tracker.voiceCount > 0)
        arpVoice = (arpVoice + 1) % tracker.voiceCount;
    else
        arpVoice = 0;
}

void KeyBoard::releaseStepNote()
{
    // The flag lets each step send a single note-off and shift the history once.
    if (!arp.noteReleased)
    {
        arpNoteOff();
        arp.noteReleased = true;
    }
    if (arpParameters != nullptr)
        arpParameters->stepStates[std::clamp(arp.step, 0, ArpParameters::maxSteps - 1)] = ArpParameters::released;
}

// Collects the notes for this block. With latch on, notes stay listed after their keys are
// released, until a press that follows a moment with no key down starts a new chord. Holding C and
// E, then adding G, gives three notes; releasing both before pressing G gives G alone.
void KeyBoard::buildNoteList()
{
    noteCount = 0;
    const bool latchOn = arpParameters != nullptr && arpParameters->arpLatch();
    bool anyHeld = false;
    for (int i = 0; i < tracker.touchOrder.size(); ++i)
        anyHeld = anyHeld || tracker.touches[tracker.touchOrder[i]].down;

    if (latchOn)
    {
        if (anyHeld)
        {
            if (arp.nextPressStartsChord)
            {
                latchCount = 0;
                arp.chordRestarted = true;
                arp.nextPressStartsChord = false;
            }
            for (int i = 0; i < tracker.touchOrder.size(); ++i)
            {
                const Touch& t = tracker.touches[tracker.touchOrder[i]];
                if (!t.down)
                    continue;
                // A held note replaces its latched copy, which avoids duplicates and refreshes its
                // velocity and expression. Compacting in place works because kept never passes k.
                int kept = 0;
                for (int k = 0; k < latchCount; ++k)
                    if (latch[k].note != t.note)
                        latch[kept++] = latch[k];
                latchCount = kept;
                if (latchCount < touchCount)
                    latch[latchCount++] = t;
            }
        }
        else if (latchCount > 0)
        {
            arp.nextPressStartsChord = true;
        }
        std::copy(latch, latch + latchCount, noteList);
        noteCount = latchCount;
    }
    else
    {
        for (int i = 0; i < tracker.touchOrder.size(); ++i)
        {
            const Touch& t = tracker.touches[tracker.touchOrder[i]];
            if (t.down)
                noteList[noteCount++] = t;
        }
        // With latch off the stored chord is dropped, so turning latch on again does not bring it
        // back.
        latchCount = 0;
    }

    // An empty list only arms the retrigger; startStepNote carries it out once there are notes.
    if (noteCount == 0 && arpParameters != nullptr && arpParameters->arpRetrigger())
        arp.retriggerPending = true;
}

void KeyBoard::orderNotes()
{
    // The comparisons passed in are strict, which keeps equal notes in their collected order.
    auto sortBy = [this](auto less) {
        // Insertion sort: stable and allocation-free.
        for (int i = 1; i < noteCount; ++i)
        {
            const Touch t = noteList[i];
            int k = i - 1;
            while (k >= 0 && less(t, noteList[k]))
            {
                noteList[k + 1] = noteList[k];
                --k;
            }
            noteList[k + 1] = t;
        }
    };
    switch (arp.orderMode)
    {
        case 0: std::reverse(noteList, noteList + noteCount); break;
        case 2: sortBy([](const Touch& a, const Touch& b) { return a.note < b.note; }); break;
        case 3: sortBy([](const Touch& a, const Touch& b) { return a.note > b.note; }); break;
        case 4: sortBy([](const Touch& a, const Touch& b) { return a.velocity < b.velocity; }); break;
        case 5: sortBy([](const Touch& a, const Touch& b) { return a.velocity > b.velocity; }); break;
        default: break; // newest press first: the collected order
    }
}

// Needs at least one note, since it reads the last entry and divides by the count; startStepNote
// returns earlier on an empty list. Cases 1 and 2 mean first and last in the sorted order, not in
// the order of pressing.
float KeyBoard::stepVelocity()
{
    const float w = expressionScale;
    switch (arp.velocityMode)
    {
        case 1: return noteList[0].velocity;
        case 2: return noteList[noteCount - 1].velocity;
        case 3:
        {
            float v = w;
            for (int i = 0; i < noteCount; ++i)
                v = std::min(v, noteList[i].velocity);
            return v;
        }
        case 4:
        {
            float v = 0.0f;
            for (int i = 0; i < noteCount; ++i)
                v = std::max(v, noteList[i].velocity);
            return v;
        }
        case 5:
        {
            float sum = 0.0f;
            for (int i = 0; i < noteCount; ++i)
                sum += noteList[i].velocity;
            return sum / static_cast<float>(noteCount);
        }
        // With 0 here, the step's velocity offset alone sets the velocity.
        case 6: return 0.0f;
        case 7: return random.nextUnit() * w;
        default: return noteList[std::clamp(arp.noteIndex, 0, noteCount - 1)].velocity;
    }
}

// Moves the pattern on by one note, sets arp.octave to match and returns an index into the sorted
// list. The list must not be empty, or the random draw and the clamp would have no valid range.
int KeyBoard::nextNoteIndex()
{
    const int n = noteCount;
    const int pattern = arp.patternMode;
    const int spread = octaveSpread(arp.octaveMode);
    const bool downFirst = startsDownward(pattern);
    // The octave of a spread level: in the first direction, or on the other side for mode 4.
    auto octaveOf = [&](int level) {
        const bool upward = !downFirst;
        const bool otherSide = arp.octaveMode == 4;
        // At level 1 an upward pattern gives octave +1 and a downward one -1; mode 4 swaps the
        // two.
        return (upward != otherSide) ? level : -level;
    };

    if (pattern == 6)
    {
        arp.noteIndex = static_cast<int>(random.nextBelow(static_cast<uint32_t>(n)));
        int k = 0;
        switch (arp.octaveMode)
        {
            case 1: k = 2; break;
            case 2: k = 3; break;
            case 3: k = 4; break;
            case 4: k = 2; break;
            default: k = 0; break;
        }
        // Note and octave are drawn independently: mode 3 gives 0 to 3 octaves up, mode 4 gives 0
        // or 1 down.
        arp.octave = k > 0 ? static_cast<int>(random.nextBelow(static_cast<uint32_t>(k))) : 0;
        if (arp.octaveMode == 4)
            arp.octave = -arp.octave;
        return arp.noteIndex;
    }

    int i = arp.noteIndex;
    // Applies to a fresh start and also when released keys leave the index past the end, such as
    // index 3 with two notes left. Both restart the pattern at octave 0.
    if (i < 0 || i >= n)
    {
        arp.direction = downFirst ? 1 : 0;
        arp.octaveLevel = 0;
        arp.octave = 0;
        arp.noteIndex = downFirst ? n - 1 : 0;
        return arp.noteIndex;
    }

    auto stepUp = [&]() {
        if (i + 1 < n)
            return i + 1;
        return -1; // past the end
    };
    auto stepDown = [&]() {
        if (i - 1 >= 0)
            return i - 1;
        return -1;
    };

    switch (pattern)
    {
        case 0:
        case 1:
        {
            const bool up = pattern == 0;
            const int next = up ? stepUp() : stepDown();
            if (next >= 0)
            {
                i = next;
            }
            else
            {
                // Three notes with a spread of 1 play 0, 1, 2, then 0, 1, 2 an octave further, and
                // then start over at octave 0.
                arp.octaveLevel = arp.octaveLevel < spread ? arp.octaveLevel + 1 : 0;
                i = up ? 0 : n - 1;
            }
            break;
        }
        default:
        {
            // Up and down (2, 3) or down and up (4, 5); 3 and 5 repeat the end notes.
            const bool repeatEnds = pattern == 3 || pattern == 5;
            const bool movingUp = arp.direction == 0;
            // True on the outward leg, where octave levels are added; the return leg takes them
            // away again.
            const bool firstDirection = movingUp != downFirst;
            const int next = movingUp ? stepUp() : stepDown();
            if (next >= 0)
            {
                i = next;
                break;
            }
            if (firstDirection && arp.octaveLevel < spread)
            {
                ++arp.octaveLevel; // continue from the other end one octave further
                i = movingUp ? 0 : n - 1;
                break;
            }
            if (!firstDirection && arp.octaveLevel > 0)
            {
                --arp.octaveLevel; // coming back through the octaves
                i = movingUp ? 0 : n - 1;
                break;
            }
            // With three notes and no spread, pattern 2 turns as 0, 1, 2, 1, 0, 1 and pattern 3 as
            // 0, 1, 2, 2, 1, 0, 0. The checks on n keep the index in range for one or two notes.
            arp.direction = movingUp ? 1 : 0;
            if (movingUp)
                i = repeatEnds ? n - 1 : (n < 3 ? 0 : n - 2);
            else
                i = repeatEnds ? 0 : (n < 2 ? 0 : 1);
            break;
        }
    }
    arp.octave = octaveOf(arp.octaveLevel);
    arp.noteIndex = std::clamp(i, 0, n - 1);
    return arp.noteIndex;
}

void KeyBoard::startStepNote()
{
    // Set even if nothing sounds, so the frame loop does not try again in this step; a key pressed
    // in the middle of a step waits for the next one.
    arp.noteStarted = true;
    arp.noteReleased = false;
    // This comes before the gate length and the note choice, because both depend on the step and
    // index it resets.
    if (arp.retriggerPending && (noteCount > 0 || arp.chordRestarted))
    {
        arp.step = 0;
        arp.noteIndex = -1;
        arp.retriggerPending = false;
        arp.chordRestarted = false;
    }
    const float stepLength = static_cast<float>(arp.stepLength);
    const float gateFraction = arpParameters != nullptr ? arpParameters->arpGateLength(arp.step) * 0.5f + arpParameters->arpGateLength() : 0.0f;
    // A fraction of 0.5 on a 12000-frame step gives 6000 frames, within limits of 1200 and 22800.
    // A gate longer than the step is ended by handleArp when the next step begins.
    arp.gateLength = static_cast<int>(std::clamp(gateFraction * stepLength, 0.1f * stepLength, 1.9f * stepLength));
    if (arpParameters != nullptr)
        arpParameters->stepStates[std::clamp(arp.step, 0, ArpParameters::maxSteps - 1)] = ArpParameters::sounding;

    if (noteCount == 0)
        return;
    orderNotes();
    const int index = nextNoteIndex();
    const float velocity = stepVelocity();
    // The test comes after nextNoteIndex, so a silent step still uses up a note of the pattern.
    if (arpParameters == nullptr || !arpParameters->arpStepActive(arp.step))
        return;
    const Touch& t = noteList[index];
    arp.pitchOffset = arpParameters->arpPitchOffset(arp.step) + 12.0f * static_cast<float>(arp.octave);
    const float note = graph->scaleVoiceNote(arpVoice, t.note + t.noteOffset) + arp.pitchOffset;
    const float w = expressionScale;
    arpNoteOn(static_cast<unsigned short>(t.index), note, std::clamp(velocity + arpParameters->arpVelocityOffset(arp.step), -w, w),
              t.pressure, t.timbre, t.angle);
}

void KeyBoard::handleArp()
{
    if (!graph->frontStarted())
        return;

    const bool on = graph->isArpOn();
    if (!on)
        latchCount = 0;

    if ((on ? 1 : 0) != arpRunning)
    {
        for (auto& h : arp.history)
            h = ArpState::Played {};
        if (on)
        {
            // Stops the notes played from the keys but leaves voice ownership alone, so the branch
            // for switching off can sound them again.
            for (int v = 0; v < maxVoices; ++v)
                voices->withVoice(v, [](int, VoiceExpression* e) { e->voiceOff(0.0f); });
            resetArp();
            if (arpParameters != nullptr)
                arpParameters->stepStates[std::clamp(arp.step, 0, ArpParameters::maxSteps - 1)] = ArpParameters::sounding;
        }
        else
        {
            if (arpTouch != -1)
                arpNoteOff();
            if (arpParameters != nullptr)
                arpParameters->stepStates[std::clamp(arp.step, 0, ArpParameters::maxSteps - 1)] = ArpParameters::released;
            // Voices whose owner is still down return to their key's note; the others are
            // released.
            for (int v = 0; v < maxVoices; ++v)
            {
                const int owner = tracker.owner(v);
                if (validVoice(v) && owner >= 0 && tracker.touches[owner].down)
                {
                    const Touch& t = tracker.touches[owner];
                    InstrumentGraph* g = graph;
                    voices->withVoice(v, [&](int voice, VoiceExpression* e) {
                        e->noteOn(owner, g->scaleVoiceNote(voice, t.note + t.noteOffset), t.velocity, t.pressure, t.timbre, t.angle, false);
                    });
                }
                else
                {
                    voices->withVoice(v, [](int, VoiceExpression* e) { e->voiceOff(0.0f); });
                }
            }
        }
        // Set last, because resetArp above puts it back to 0.
        arpRunning = on ? 1 : 0;
    }
    if (!on)
        return;

    buildNoteList();
    arp.stepLength = stepLengthFrames(arp.rateIndex, dspGlobals->fs, graph->currentTempo());
    // Still -1 only until the first step has started.
    if (arp.gateLength == -1)
        arp.gateLength = arp.stepLength;

    const double beatSpan = graph->blockEndBeat - graph->blockStartBeat;
    // The beat positions cover the whole host block, so they are read once, in its first
    // sub-block. A span of 0 leaves the step to run on the frame counter below.
    if (graph->firstSubBlock != 0 && beatSpan != 0.0)
    {
        const double beatLength = rateBeats(arp.rateIndex);
        const double p = graph->blockStartBeat;
        const double l = std::fmod(p, beatLength);
        const double stepStart = p - l;
        // A jump in the host's position also counts as a new step. The old note is released before
        // the voice advances.
        if (stepStart != arp.stepStart)
        {
            releaseStepNote();
            arp.noteStarted = false;
            arp.stepFrame = 0;
            advanceArpVoice();
            // With half-beat steps, beat 2.6 lies 0.1 into the step that began at 2.5, the fifth
            // counting from 0; with four steps that is step 5 % 4 = 1.
            const double whole = std::floor(stepStart / beatLength);
            const int steps = arp.lastStep + 1;
            // fabs keeps the index from going negative before beat 0, and fmod keeps the value
            // within the range of long long.
            const long long index = steps > 0 ? static_cast<long long>(std::fmod(std::fabs(whole), 1e15)) % steps : 0;
            arp.step = std::clamp(std::min(arp.lastStep, static_cast<int>(index)), 0, ArpParameters::maxSteps - 1);
        }
        // Converts beats into internal frames: 0.1 beat, with factor 2 and a 512-frame host block
        // spanning 0.02 beat, is 0.1 x 1024 / 0.02 = 5120 frames.
        const double frames = l * static_cast<double>(dspGlobals->factor * graph->hostBlockSize) / beatSpan;
        arp.stepFrame = static_cast<int>(std::clamp(std::round(frames), 0.0, static_cast<double>(INT_MAX / 2)));
        arp.stepStart = stepStart;
    }

    const int n = dspGlobals->blockFrames;
    // The order within a frame matters: the gate ends first, then the step may change, then the
    // new note starts, so a voice is released before it is played again.
    for (int f = 0; f < n; ++f)
    {
        if (arp.stepFrame >= arp.gateLength && !arp.noteReleased && arp.noteStarted)
            releaseStepNote();

        // Only the free-running case changes step here; with a moving beat position the code above
        // does it.
        if (beatSpan == 0.0 && arp.stepFrame > arp.stepLength && arp.noteStarted)
        {
            if (!arp.noteReleased)
                releaseStepNote();
            arp.noteStarted = false;
            arp.stepFrame = 0;
            advanceArpVoice();
            arp.step = arp.step + 1 > arp.lastStep ? 0 : arp.step + 1;
        }

        if (!arp.noteStarted)
            startStepNote();

        // The counter stops at the top, since signed overflow is undefined.
        if (arp.stepFrame < INT_MAX)
            ++arp.stepFrame;
    }
}
} // namespace zelk
