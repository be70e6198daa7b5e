/*
 * Turns note events into calls on the voice-expression group while keeping two linked records:
 * what each touch plays and which touch owns each voice. voiceOn stores the touch, gets a voice
 * from chooseVoice and sounds it; voiceOff frees the voice or hands it to a touch that lost it.
 * The two records may disagree, because a stolen touch keeps its voice number while voiceOwner
 * names the newer touch. While arpRunning is nonzero, note-on and note-off only update the
 * records, which the arpeggiator reads.
 */
#include "instrument/KeyBoard.h"

#include "instrument/InstrumentGraph.h"

namespace zelk
{
KeyBoard::Tracker::Tracker(InstrumentGraph* g) : graph(g)
{
    for (int t = 0; t < touchCount; ++t)
    {
        touches[t] = Touch {};
        touches[t].index = static_cast<int16_t>(t);
        touchOrder.pushBack(t);
    }
    resetVoices();
}

void KeyBoard::Tracker::resetVoices()
{
    voiceOrder.clear();
    int count = graph->dspGlobals.voices;
    // The count is held to 0 ... 4, the size of voiceOwner; a setting of 6 gives 4 voices.
    voiceCount = count < 0 ? 0 : (count > maxVoices ? maxVoices : count);
    for (int v = 0; v < maxVoices; ++v)
        voiceOwner[v] = -1;
    for (int v = 0; v < voiceCount; ++v)
        voiceOrder.pushBack(v);
    // Mode 3 offers voice 1 first, the mirror of mode 2.
    if (graph->getVoiceAllocationMode() == 3)
        voiceOrder.moveToFront(1);
}

KeyBoard::KeyBoard(InstrumentGraph* g, VoiceExpressionGroup* group, ArpParameters* parameters)
    : graph(g), dspGlobals(&g->dspGlobals), voices(group), arpParameters(parameters), tracker(g)
{
    initArpSettings();
    expressionScale = 1.0f;
}

void KeyBoard::resetVoices()
{
    const int oldCount = tracker.voiceCount;
    tracker.resetVoices();
    // Going from 4 voices to 2 silences voices 2 and 3 here, because validVoice refuses them from
    // now on and no later note-off would reach them.
    for (int v = tracker.voiceCount; v < oldCount; ++v)
        voices->withVoice(v, [](int, VoiceExpression* e) {
            e->voiceOff(0.0f);
            e->noteOff(0.0f);
        });
}

void KeyBoard::applyPendingReset()
{
    // The exchange takes and clears the request in one step, so a request arriving during the
    // reset stays set for the next call.
    if (resetPending.exchange(false, std::memory_order_acq_rel))
    {
        voiceOffAll();
        resetVoices();
    }
}

// Returns the voice for touch t, or -1 if there is none. Mono play uses voice 0. Otherwise a voice
// that t already owns decides first, then the first acceptable voice in voiceOrder, then a
// fallback that may steal.
int KeyBoard::chooseVoice(int t, int mode)
{
    if (!graph->isOperatingAsPoly())
        return 0;

    auto& order = tracker.voiceOrder;
    for (int v = 0; v < tracker.voiceCount; ++v)
    {
        if (tracker.voiceOwner[v] != t)
            continue;
        switch (mode)
        {
            case 0: order.moveToBack(v); return v;
            case 1: return order.empty() ? -1 : order.back();
            case 2: return 1;
            case 3: return 0;
            default: return v;
        }
    }

    // Hold skips this pass and goes straight to the fallback below.
    if (!graph->isSynthHeld() && !order.empty())
    {
        for (int i = 0; i < order.size(); ++i)
        {
            const int u = order[i];
            const bool closed = graph->isVoiceGateClosed(u);
            // Modes 0 and 1 accept only a closed gate here. Mode 2 also accepts any voice but 0
            // with its gate open, and mode 3 any voice but 1. In mode 2 with order 0, 1 and both
            // gates open, voice 0 is passed over and voice 1 is stolen.
            const bool takes = (mode == 0 || mode == 1) ? closed : mode == 2 ? (closed || u != 0) : mode == 3 ? (closed || u != 1) : false;
            if (takes)
            {
                order.moveToBack(u);
                return u;
            }
        }
    }

    int found = -1;
    for (int i = 0; i < order.size(); ++i)
        if (graph->isVoiceGateClosed(order[i]))
        {
            found = order[i];
            break;
        }

    int v;
    switch (mode)
    {
        // Mode 0 steals the front voice, the one moved to the back longest ago, without looking at
        // its gate; the other modes prefer a closed voice.
        case 0: v = order.empty() ? -1 : order.front(); break;
        case 1: v = found >= 0 ? found : (order.empty() ? -1 : order.back()); break;
        case 2: v = found >= 0 ? found : 1; break;
        case 3: v = found >= 0 ? found : 0; break;
        default: return -1;
    }
    // At the back, this voice is the last one the next search looks at.
    if (v >= 0)
        order.moveToBack(v);
    return v;
}

void KeyBoard::voiceOn(int t, float note, float velocity)
{
    if (!validTouch(t))
        return;
    Touch& touch = tracker.touches[t];
    touch.down = true;
    touch.note = note;
    touch.velocity = velocity * expressionScale;

    const int mode = graph->getVoiceAllocationMode();
    const int v = chooseVoice(t, mode);

    int previous = -1;
    bool reassigned = false;
    if (validVoice(v))
    {
        previous = tracker.voiceOwner[v];
        // Outside mode 0, a touch that still remembers a voice keeps that link, and ownership is
        // left as it was. The previous owner's own voice number is not cleared, which is how
        // voiceOff finds it later.
        if (!(mode != 0 && touch.voice != -1))
        {
            touch.voice = static_cast<int16_t>(v);
            tracker.voiceOwner[v] = t;
            reassigned = true;
        }
        tracker.touchOrder.moveToFront(t);
        // The arpeggiator picks the new touch up from touchOrder, so nothing sounds here.
        if (arpRunning != 0)
            return;
    }
    else if (arpRunning != 0)
    {
        return;
    }

    // With hold on, the stolen note does not come back: its key is dropped.
    if (previous != -1 && previous != t && graph->isSynthHeld())
    {
        if (reassigned)
        {
            Touch& dropped = tracker.touches[previous];
            dropped.down = false;
            dropped.voice = -1;
            dropped.held = false;
        }
        // Slot n sets bit n + 1: slot 0 sets bit 1 and slot 17 sets bit 18.
        graph->droppedTouchMask.fetch_or(1 << (previous + 1));
    }

    // In modes 1 to 3, voices other than 0 follow the auxiliary legato switch.
    const bool legato = ((mode == 1 || mode == 2 || mode == 3) && v != 0) ? graph->getLegatoAux() : graph->getLegato();
    const bool jump = (legato && !graph->isVoiceGateClosed(v)) ? false : graph->getGlideOnLegato();
    const Touch& played = touch;
    InstrumentGraph* g = graph;
    voices->withVoice(v, [&](int voice, VoiceExpression* e) {
        e->noteOn(t, g->scaleVoiceNote(voice, played.note + played.noteOffset), played.velocity, played.pressure,
                  played.timbre, played.angle, jump);
    });
}

// Plays the note of the voice's owner, not of the touch that changed, so a stolen touch can be
// updated without being heard.
void KeyBoard::playOwnerNote(int v)
{
    const int owner = tracker.owner(v);
    if (!validVoice(v) || owner < 0)
        return;
    const Touch& o = tracker.touches[owner];
    InstrumentGraph* g = graph;
    voices->withVoice(v, [&](int voice, VoiceExpression* e) { e->pitch(g->scaleVoiceNote(voice, o.note + o.noteOffset)); });
}

void KeyBoard::voiceNoteChange(int t, float note)
{
    if (!validTouch(t))
        return;
    tracker.touches[t].note = note;
    if (arpRunning == 0)
        playOwnerNote(tracker.touches[t].voice);
}

void KeyBoard::voiceNoteOffset(int t, float offset)
{
    if (!validTouch(t))
        return;
    const float perNote = graph->perNoteBendRange.load(std::memory_order_relaxed);
    // A per-note range of 0 falls back to the common bend range: an offset of 0.5 is 24 semitones
    // with a per-note range of 48, but 1 semitone with 0 and a common range of 2.
    const float range = perNote != 0.0f ? perNote : static_cast<float>(graph->pitchBendRange);
    Touch& touch = tracker.touches[t];
    touch.noteOffset = offset * range;
    if (arpRunning == 0)
    {
        playOwnerNote(touch.voice);
    }
    else if (t == arpTouch)
    {
        // The arpeggiated note sounds on arpVoice, whoever owns that voice, and needs the step's
        // pitch offset added again to stay in its octave.
        InstrumentGraph* g = graph;
        const float pitchOffset = arp.pitchOffset;
        voices->withVoice(arpVoice, [&](int voice, VoiceExpression* e) {
            e->pitch(g->scaleVoiceNote(voice, touch.note + touch.noteOffset) + pitchOffset);
        });
    }
}

// The field and the send function must belong to the same expression; the value is stored already
// scaled, so it is forwarded as it is.
void KeyBoard::forwardExpression(int t, float Touch::*field, void (VoiceExpression::*send)(float), float value)
{
    if (!validTouch(t))
        return;
    Touch& touch = tracker.touches[t];
    touch.*field = value * expressionScale;
    if (arpRunning == 0)
    {
        // The voice plays its owner's value: a stolen touch changes nothing audible.
        const int v = touch.voice;
        const int owner = tracker.owner(v);
        if (!validVoice(v) || owner < 0)
            return;
        const float ownerValue = tracker.touches[owner].*field;
        voices->withVoice(v, [&](int, VoiceExpression* e) { (e->*send)(ownerValue); });
    }
    else if (t == arpTouch)
    {
        const float own = touch.*field;
        voices->withVoice(arpVoice, [&](int, VoiceExpression* e) { (e->*send)(own); });
    }
}

void KeyBoard::voicePressure(int t, float p)
{
    forwardExpression(t, &Touch::pressure, &VoiceExpression::pressure, p);
}

void KeyBoard::voiceTimbre(int t, float value)
{
    forwardExpression(t, &Touch::timbre, &VoiceExpression::timbre, value);
}

void KeyBoard::voiceAngle(int t, float a)
{
    forwardExpression(t, &Touch::angle, &VoiceExpression::angle, a);
}

// Reaches the voices directly and stores nothing in the touches, so a later note-on sends the
// touch's own pressure again.
void KeyBoard::globalPressure(float p)
{
    const float value = p * expressionScale;
    for (int v = 0; v < graph->dspGlobals.voices; ++v)
        voices->withVoice(v, [&](int, VoiceExpression* e) { e->pressure(value); });
}

void KeyBoard::voiceOff(int t, float releaseVelocity)
{
    if (!validTouch(t))
        return;
    Touch& touch = tracker.touches[t];
    const int v = touch.voice;
    touch.down = false;
    // This has to be cleared before the search below, or the released touch would find itself and
    // get the voice back.
    touch.voice = -1;
    touch.held = false;

    bool returned = false;
    if (v != -1)
    {
        if (v >= 0 && v < maxVoices)
            tracker.voiceOwner[v] = -1;
        auto& order = tracker.voiceOrder;
        order.remove(v);
        const int mode = graph->getVoiceAllocationMode();
        // In poly play, voice 0 of mode 2 and voice 1 of mode 3 go to the front as next candidate
        // and are not handed back to an older touch.
        const bool firstPriority = graph->getPolyphonic() && ((mode == 2 && v == 0) || (mode == 3 && v == 1));
        if (firstPriority)
        {
            order.insert(0, v);
        }
        else
        {
            // Free voices stay ahead of busy ones; v becomes the last of the free ones.
            int position = 0;
            // With voice 2 free and 0 and 1 busy, in that order, releasing 3 gives 2, 3, 0, 1. If
            // no voice is free, v goes to the front.
            for (int i = order.size() - 1; i >= 0; --i)
            {
                const int u = order[i];
                if (!validVoice(u) || tracker.voiceOwner[u] == -1)
                {
                    position = i + 1;
                    break;
                }
            }
            order.insert(position, v);

            // A held touch that lost v to a later note gets it back.
            for (int i = 0; i < tracker.touchOrder.size(); ++i)
            {
                const int u = tracker.touchOrder[i];
                if (tracker.touches[u].voice == v)
                {
                    if (v >= 0 && v < maxVoices)
                        tracker.voiceOwner[v] = u;
                    order.moveToBack(v);
                    returned = true;
                    break;
                }
            }
        }
    }

    if (arpRunning != 0)
        return;

    // A returned voice gets a note change instead of a release, so the release velocity is not
    // used.
    if (returned && validVoice(v))
    {
        const Touch& u = tracker.touches[tracker.owner(v)];
        InstrumentGraph* g = graph;
        voices->withVoice(v, [&](int voice, VoiceExpression* e) {
            e->noteChange(g->scaleVoiceNote(voice, u.note + u.noteOffset), u.velocity, u.pressure, u.timbre, u.angle);
        });
        return;
    }
    if (v != -1)
        voices->withVoice(v, [&](int, VoiceExpression* e) { e->voiceOff(releaseVelocity); });
}

void KeyBoard::voiceOffAll()
{
    voices->voiceOffAll();
    for (int v = 0; v < tracker.voiceCount && v < maxVoices; ++v)
        tracker.voiceOwner[v] = -1;
    for (int t = 0; t < touchCount; ++t)
    {
        tracker.touches[t] = Touch {};
        // The index must be restored after the reset, because the arpeggiator passes it on as the
        // touch number.
        tracker.touches[t].index = static_cast<int16_t>(t);
    }
    // This also zeroes arpRunning, so an arpeggiator that is still switched on goes through its
    // start branch in the next handleArp.
    resetArp();
}

void KeyBoard::setHeld(int t)
{
    if (validTouch(t))
        tracker.touches[t].held = true;
}

// A voice freed here may pass to another touch that is still down; touches already released have
// no voice number left and cannot get it back.
void KeyBoard::releaseHeld()
{
    for (int t = 0; t < touchCount; ++t)
        if (tracker.touches[t].down && tracker.touches[t].held)
            voiceOff(t, 0.0f);
}

void KeyBoard::processArpUI()
{
    if (arpParameters != nullptr)
        arpParameters->processArpUI();
}
} // namespace zelk
