/*
 * Turns mouse, touch and pen events on the on-screen keys into synth messages and MIDI-out
 * messages, and lays out, scrolls and zooms those keys. The keyboard widget converts an event into
 * a touch record and hands it to the tracker, which asks the widget for the nearest key and books
 * the finger in a slot; the slot index then names the voice in the messages. The widget owns the
 * key states, and both it and the tracker write them. The scroller writes key pitch and scroll
 * offset straight into the widget and flags the layout as needed; the keys move when
 * updateKeyFramesInternal runs.
 */
#include "ZKKeyboard.h"

#include "ZKLookAndFeel.h"

#include "Platform/HostClock.h"
#include "front/Midi.h"
#include "front/Sugar.h"
#include "graph/Graph.h"
#include "graph/SynthMessage.h"

#include <algorithm>
#include <cmath>

namespace
{
// The type of a synth message is either one of these negative numbers or, from postMidi, a MIDI
// status byte such as 0x90, so the two groups cannot collide.
constexpr int voiceOn = -144, voiceOff = -128, noteOffset = -130, voicePressure = -131, voiceTimbre = -132,
              voiceAngle = -133, allVoicesOff = -137;

// Truncates rather than rounds: 0.5 gives 63. Note-ons pass a low of 1, because MIDI reads a
// note-on with velocity 0 as a note-off.
int toMidi(float v, int low) { return juce::jlimit(low, 127, static_cast<int>(v * 127.0f)); }
} // namespace

void ZKKeyboardKeyStates::clear()
{
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 128; ++k)
            clearKey(l, k);
}

void ZKKeyboardKeyStates::clearKey(int layer, int key)
{
    auto& l = layers[static_cast<size_t>(layer)];
    const auto k = static_cast<size_t>(key);
    l.down[k] = 0;
    l.latched[k] = 0;
    l.pressure[k] = 0.0f;
    // 0 is a valid slot and a valid note, so -1 marks a key that has neither.
    l.owner[k] = -1;
    l.note[k] = -1;
}

// ---------------------------------------------------------------------------------------------

ZKKeyboardGestureRecognizer::ZKKeyboardGestureRecognizer(zelk::Sugar* e, ZKKeyboardWidget* k, ZKKeyboardKeyStates* s)
    : engine(e), keyboard(k), states(s)
{
    // useOrder holds each slot index once, the least recently pressed first; moveToEnd relies on
    // finding its slot there.
    for (int i = 0; i < slotCount; ++i)
        useOrder[static_cast<size_t>(i)] = i;
    // Links the free channels into a list: 0 leads to 1 and so on up to 14, whose -1 ends it. This
    // matches the initial freeHead of 0 and freeTail of 14.
    for (int i = 0; i < memberChannels; ++i)
        nextFree[static_cast<size_t>(i)] = i + 1 < memberChannels ? i + 1 : -1;
    // -1 equals no MIDI value, so the first pressure of a key is sent even when it is 0.
    lastPolyPressure.fill(-1);
}

bool ZKKeyboardGestureRecognizer::ready() const
{
    return engine != nullptr && engine->graph != nullptr && engine->graph->ready.load();
}

// A record posted while the graph is not ready is dropped, not queued. Engine records go out with
// time 0; postMidi passes the host clock instead.
void ZKKeyboardGestureRecognizer::post(int type, int data, float a, float b, uint64_t time)
{
    if (ready())
        engine->graph->postSynthMessage(zelk::SynthMessage { time, type, data, a, b });
}

void ZKKeyboardGestureRecognizer::postMidi(int status, int channel, int data1, int data2)
{
    // Every field is clamped before packing, so no value spills into its neighbour.
    const int ch = juce::jlimit(1, 16, channel);
    const int d1 = juce::jlimit(0, 127, data1);
    const int d2 = juce::jlimit(0, 127, data2);
    // Channel 2, key 60, velocity 100 packs as 1 << 14 | 60 << 7 | 100 = 24164. One-byte messages
    // such as channel pressure put their value in data1 and leave data2 at 0.
    post(status, (ch - 1) << 14 | d1 << 7 | d2, 0.0f, 0.0f, platform::hostClockTicks());
}

// Setting 17 lies past the 16 real channels and asks for a channel per touch. It takes effect only
// with one of the two accepted zones and at least one member channel.
bool ZKKeyboardGestureRecognizer::perTouchChannels() const
{
    if (engine == nullptr || engine->midi == nullptr)
        return false;
    const auto& m = *engine->midi;
    const int zone = m.outputZone.load(std::memory_order_relaxed);
    return m.outputChannel.load(std::memory_order_relaxed) == 17 && (zone == 0 || zone == 15)
           && m.outputMemberCount.load(std::memory_order_relaxed) > 0;
}

int ZKKeyboardGestureRecognizer::midiChannelOf(const Slot& slot) const
{
    if (engine == nullptr || engine->midi == nullptr)
        return 1;
    const int setting = engine->midi->outputChannel.load(std::memory_order_relaxed);
    if (setting != 17)
        return juce::jlimit(1, 16, setting);
    // Per-touch channels: the touch's member channel; without one, channel 1.
    return perTouchChannels() && slot.channel != 0 ? slot.channel : 1;
}

bool ZKKeyboardGestureRecognizer::echo() const
{
    if (!ready())
        return false;
    auto* g = engine->graph;
    return g->sendNotes != 0 && !(g->sendArpNotes != 0 && g->isArpOn());
}

// The slots behind it move up and keep their order: 0 1 2 3 with slot 1 pressed becomes 0 2 3 1.
void ZKKeyboardGestureRecognizer::moveToEnd(int slot)
{
    auto it = std::find(useOrder.begin(), useOrder.end(), slot);
    std::rotate(it, it + 1, useOrder.end());
}

// Takes the head of the free list, the channel that has been free longest, since returnChannel
// appends at the tail. A slot that has a channel keeps it. With 18 slots and 15 channels the list
// can run dry; the slot then stays at 0 and midiChannelOf falls back to channel 1.
void ZKKeyboardGestureRecognizer::takeChannel(Slot& slot)
{
    if (slot.channel != 0 || freeHead < 0)
        return;
    const int c = freeHead;
    freeHead = nextFree[static_cast<size_t>(c)];
    if (freeHead < 0)
        freeTail = -1;
    nextFree[static_cast<size_t>(c)] = -1;
    ++useCount[static_cast<size_t>(c)];
    slot.channel = static_cast<uint8_t>(c + 1);
}

// Does nothing for a slot without a channel, so a latched slot that gave its channel back on the
// lift can pass through here again.
void ZKKeyboardGestureRecognizer::returnChannel(Slot& slot)
{
    if (slot.channel == 0)
        return;
    const int c = slot.channel - 1;
    slot.channel = 0;
    if (--useCount[static_cast<size_t>(c)] > 0)
        return;
    useCount[static_cast<size_t>(c)] = 0;
    nextFree[static_cast<size_t>(c)] = -1;
    // An empty list has no tail to link from, so the returned channel becomes its head as well.
    if (freeTail >= 0)
        nextFree[static_cast<size_t>(freeTail)] = c;
    else
        freeHead = c;
    freeTail = c;
}

// A slide can bring two fingers onto one key. Callers ask this before they clear the key, so that
// it stays down until the last finger has left.
bool ZKKeyboardGestureRecognizer::keyHeldByOther(int key, int slot) const
{
    for (int i = 0; i < slotCount; ++i)
        if (i != slot && slots[static_cast<size_t>(i)].key == key)
            return true;
    return false;
}

int ZKKeyboardGestureRecognizer::findTouchIndex(int64_t sourceKey, int& key) const
{
    for (int i = 0; i < slotCount; ++i)
        if (sourceKey != 0 && slots[static_cast<size_t>(i)].sourceKey == sourceKey)
        {
            key = slots[static_cast<size_t>(i)].key;
            return i;
        }
    key = -1;
    return -1;
}

// Picks the source of pressure: the touch's force if the setting says so, else the height on the
// key unless height already drives timbre. If neither applies, the value stays -1, which means no
// pressure, and the senders skip it.
void ZKKeyboardGestureRecognizer::handleTouchPressure(const ZKTouchRecord& touch, int slot, int key, float v)
{
    auto& s = slots[static_cast<size_t>(slot)];
    float pressure = -1.0f;
    if (engine != nullptr && engine->touchForceIsPressure.load(std::memory_order_relaxed) != 0)
        pressure = juce::jlimit(0.0f, 1.0f, touch.force);
    else if (engine == nullptr || engine->verticalDrivesTimbre.load(std::memory_order_relaxed) == 0)
        pressure = v;
    // A pen reaches full pressure at about a third of its force: 0.165 / 0.33 gives 0.5. Its force
    // counts under both settings, so a pen never ends up at -1.
    if (touch.kind == ZKTouchRecord::pen)
        pressure = std::max(pressure, juce::jlimit(0.0f, 1.0f, touch.force / 0.33f));
    s.pressure = pressure;
    if (pressure >= 0.0f && key >= 0 && key < 128)
        states->layers[0].pressure[static_cast<size_t>(key)] = pressure;
}

// Sends a pressure only when its 7-bit value differs from the last one sent. That value is
// remembered per key for poly pressure, and per slot or once for the shared channel for channel
// pressure.
void ZKKeyboardGestureRecognizer::sendMidiPressure(int key, int slot, float pressure)
{
    if (!echo() || pressure < 0.0f || key < 0 || key > 127)
        return;
    auto* g = engine->graph;
    auto& s = slots[static_cast<size_t>(slot)];
    const int channel = midiChannelOf(s);
    if (g->sendPolyPressure != 0)
    {
        const int value = toMidi(pressure, 0);
        if (value != lastPolyPressure[static_cast<size_t>(key)])
        {
            lastPolyPressure[static_cast<size_t>(key)] = value;
            postMidi(0xA0, channel, key, value);
        }
    }
    if (g->sendChannelPressure != 0)
    {
        if (!perTouchChannels())
        {
            // A shared channel can carry just one pressure, so the hardest press among unlatched
            // fingers counts. With fingers at 0.25 and 0.75 it sends 95, and small changes of the
            // softer finger send nothing.
            float highest = 0.0f;
            for (const auto& other : slots)
                if (other.sourceKey != 0 && !other.latched)
                    highest = std::max(highest, other.pressure);
            const int value = toMidi(highest, 0);
            if (value != lastChannelPressure)
            {
                lastChannelPressure = value;
                postMidi(0xD0, channel, value, 0);
            }
        }
        else
        {
            const int value = toMidi(pressure, 0);
            if (value != s.lastPressure)
            {
                s.lastPressure = value;
                postMidi(0xD0, channel, value, 0);
            }
        }
    }
}

namespace
{
float angleOf(const ZKTouchRecord& t)
{
    if (t.kind != ZKTouchRecord::pen)
        return 0.0f;
    const float tilt = std::max(t.tiltX, t.tiltY) * 2.0f - 1.6f;
    return tilt < 0.0f ? 1.0f : 1.0f - juce::jlimit(0.0f, 1.0f, tilt);
}
} // namespace

// handleTouchPressure runs first because it sets the slot's pressure tested below. Pressure and
// timbre are posted only when the settings define them, the angle on each call.
void ZKKeyboardGestureRecognizer::postExpression(const ZKTouchRecord& t, int slot, int key, float v)
{
    auto& s = slots[static_cast<size_t>(slot)];
    handleTouchPressure(t, slot, key, v);
    const bool timbreDefined = engine != nullptr && engine->verticalDrivesTimbre.load(std::memory_order_relaxed) != 0;
    s.timbre = timbreDefined ? v : 0.0f;
    s.angle = angleOf(t);
    if (s.pressure >= 0.0f)
        post(voicePressure, slot, static_cast<float>(slot), s.pressure);
    if (timbreDefined)
        post(voiceTimbre, slot, static_cast<float>(slot), s.timbre);
    post(voiceAngle, slot, static_cast<float>(slot), s.angle);
}

void ZKKeyboardGestureRecognizer::touchesBegan(const ZKTouchRecord* touches, int count)
{
    if (keyboard == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto& t = touches[i];
        if (!keyboard->getLocalBounds().toFloat().contains(t.position))
            continue;
        float v = 0.0f, glide = 0.0f;
        const int key = keyboard->noteIndexWithPoint(t.position, v, glide);
        if (key < 0 || key > 127)
            continue;
        // The offset keeps source index 0 apart from the sourceKey 0 that marks a slot without a
        // finger.
        const int64_t sourceKey = t.sourceIndex + 1001;
        int slot = -1, ignored = -1;
        slot = findTouchIndex(sourceKey, ignored);
        // A finger landing on a key that a slot already holds takes over that slot, whether it is
        // latched or under another finger. Free slots have key -1 and cannot match, since key is
        // at least 0 here.
        for (int s = 0; slot < 0 && s < slotCount; ++s)
            if (slots[static_cast<size_t>(s)].key == key)
                slot = s;
        for (int s = 0; slot < 0 && s < slotCount; ++s)
            if (slots[static_cast<size_t>(s)].sourceKey == 0 && !slots[static_cast<size_t>(s)].latched)
                slot = s;
        // With no free slot left, the latched slot pressed longest ago gives way. Its voice is
        // ended under its old key before the slot is reset, because the reset forgets that key.
        for (int n = 0; slot < 0 && n < slotCount; ++n)
        {
            const int s = useOrder[static_cast<size_t>(n)];
            auto& candidate = slots[static_cast<size_t>(s)];
            if (candidate.latched && candidate.sourceKey == 0)
            {
                if (candidate.key >= 0)
                {
                    post(voiceOff, s, static_cast<float>(candidate.key), 0.0f);
                    if (!keyHeldByOther(candidate.key, s))
                        for (int l = 0; l < 3; ++l)
                            states->clearKey(l, candidate.key);
                }
                candidate = Slot {};
                slot = s;
            }
        }
        if (slot < 0)
            continue; // every slot has a finger on it
        auto& s = slots[static_cast<size_t>(slot)];
        s.sourceKey = sourceKey;
        if (s.key != key)
            s.firstKey = key;
        s.key = key;
        s.velocity = v;
        moveToEnd(slot);
        takeChannel(s);

        // Posted ahead of the note-on below, so the slot's expression precedes its note in the
        // message stream.
        postExpression(t, slot, key, v);

        const bool velocityFromPosition = ready() && engine->graph->sendVelocity != 0;
        auto& touchLayer = states->layers[0];
        // A key that is already down gets no second note-on. While hold is on, such a press marks
        // the slot instead, and the lift then ends it: the first tap latches a key, the second
        // releases it.
        if (touchLayer.down[static_cast<size_t>(key)] == 0)
        {
            touchLayer.down[static_cast<size_t>(key)] = 1;
            touchLayer.owner[static_cast<size_t>(key)] = slot;
            touchLayer.note[static_cast<size_t>(key)] = key;
            if (engine != nullptr && engine->keyboardPlaysEngine.load(std::memory_order_relaxed) != 0)
            {
                post(noteOffset, slot, static_cast<float>(key), 0.0f);
                post(voiceOn, slot, static_cast<float>(key), v);
            }
            if (echo())
            {
                const int channel = midiChannelOf(s);
                if (perTouchChannels())
                {
                    // A member channel may still carry the pressure and bend of its previous note,
                    // so both are reset before the note-on. Data bytes 0 and 64 are the bend
                    // centre, 64 << 7 = 8192, which lastBend records.
                    postMidi(0xD0, channel, 0, 0);
                    postMidi(0xE0, channel, 0, 64);
                    s.lastBend = 8192;
                }
                postMidi(0x90, channel, key, velocityFromPosition ? toMidi(v, 1) : 100);
            }
        }
        else if (latching)
            s.releasedWhileLatched = true;
        if (s.pressure >= 0.0f)
            sendMidiPressure(key, slot, s.pressure);
        if (key < keyboard->keys.size())
            keyboard->keys[key]->setValue(1.0, juce::dontSendNotification);
    }
}

void ZKKeyboardGestureRecognizer::touchesMoved(const ZKTouchRecord* touches, int count)
{
    if (keyboard == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto& t = touches[i];
        int oldKey = -1;
        const int slot = findTouchIndex(t.sourceIndex + 1001, oldKey);
        if (slot < 0)
            continue;
        auto& s = slots[static_cast<size_t>(slot)];
        float v = 0.0f, glide = 0.0f;
        int key = keyboard->noteIndexWithPoint(t.position, v, glide);
        // A point that yields no playable key leaves the finger on its last one, so a drag does
        // not end the note.
        if (key < 0 || key > 127)
            key = oldKey;
        postExpression(t, slot, key, v);

        const bool velocityFromPosition = ready() && engine->graph->sendVelocity != 0;
        const int channel = midiChannelOf(s);
        if (key != oldKey && key >= 0)
        {
            auto& touchLayer = states->layers[0];
            // Another finger may still rest on the key being left; only the last one to leave
            // clears it.
            if (oldKey >= 0 && !keyHeldByOther(oldKey, slot))
            {
                states->clearKey(0, oldKey);
                if (oldKey < keyboard->keys.size())
                    keyboard->keys[oldKey]->setValue(0.0, juce::dontSendNotification);
            }
            touchLayer.down[static_cast<size_t>(key)] = 1;
            touchLayer.owner[static_cast<size_t>(key)] = slot;
            touchLayer.note[static_cast<size_t>(key)] = key;
            if (key < keyboard->keys.size())
                keyboard->keys[key]->setValue(1.0, juce::dontSendNotification);
            s.key = key;
            if (echo())
            {
                const int velocity = velocityFromPosition ? toMidi(v, 1) : 100;
                // Controller 84 names the note to glide from. The new note starts before the old
                // one ends, so the two overlap as in legato playing. The old note's release uses
                // the velocity stored for the old key, so s.velocity may change only afterwards.
                postMidi(0xB0, channel, 84, oldKey);
                postMidi(0x90, channel, key, velocity);
                postMidi(0x80, channel, oldKey, velocityFromPosition ? toMidi(s.velocity, 0) : 100);
            }
            s.velocity = v;
        }
        if (perTouchChannels() && echo())
        {
            // The glide, bounded however far the drag left the keys.
            const double raw = std::floor(static_cast<double>(glide) * 170.66667 + 0.5) + 8192.0;
            // One unit of glide is 8192 / 48 bend steps. A glide of 1 gives 171 + 8192 = 8363,
            // sent as low bits 43 and high bits 65. A glide that is not finite falls back to the
            // centre.
            const int bend = static_cast<int>(juce::jlimit(0.0, 16383.0, std::isfinite(raw) ? raw : 8192.0));
            if (bend != s.lastBend)
            {
                s.lastBend = bend;
                postMidi(0xE0, channel, bend & 127, bend >> 7);
            }
        }
        if (s.pressure >= 0.0f)
            sendMidiPressure(s.key, slot, s.pressure);
    }
}

// Order matters: the note-off needs the slot's key and channel, and returnChannel needs the
// channel number, so the slot is reset last.
void ZKKeyboardGestureRecognizer::release(int slot, float v)
{
    auto& s = slots[static_cast<size_t>(slot)];
    const bool velocityFromPosition = ready() && engine->graph->sendVelocity != 0;
    if (s.key >= 0)
    {
        if (echo())
            postMidi(0x80, midiChannelOf(s), s.key, velocityFromPosition ? toMidi(v, 0) : 100);
        post(voiceOff, slot, static_cast<float>(s.key), v);
        if (!keyHeldByOther(s.key, slot))
        {
            for (int l = 0; l < 3; ++l)
                states->clearKey(l, s.key);
            if (keyboard != nullptr && s.key < keyboard->keys.size())
                keyboard->keys[s.key]->setValue(0.0, juce::dontSendNotification);
        }
    }
    returnChannel(s);
    s = Slot {};
}

void ZKKeyboardGestureRecognizer::touchesStopped(const ZKTouchRecord* touches, int count)
{
    for (int i = 0; i < count; ++i)
    {
        int key = -1;
        const int slot = findTouchIndex(touches[i].sourceIndex + 1001, key);
        if (slot < 0)
            continue;
        auto& s = slots[static_cast<size_t>(slot)];
        // The height at which the finger lifts becomes the release velocity. The stored velocity
        // serves only when there is no keyboard to ask.
        float v = s.velocity, glide = 0.0f;
        if (keyboard != nullptr)
            keyboard->noteIndexWithPoint(touches[i].position, v, glide);
        if (latching)
        {
            if (!s.latched)
            {
                // The latched note needs no finger, so its member channel goes back for new
                // touches. The latched flag keeps the slot from counting as free although
                // sourceKey is 0, and layer 0 stays down so that the next press on this key is
                // recognised as a repeat.
                returnChannel(s);
                s.sourceKey = 0;
                s.latched = true;
                if (s.key >= 0)
                {
                    states->layers[1].latched[static_cast<size_t>(s.key)] = 1;
                    states->layers[1].owner[static_cast<size_t>(s.key)] = slot;
                    states->layers[1].note[static_cast<size_t>(s.key)] = s.key;
                }
                continue;
            }
            // Without the mark of a repeated press the slot stays latched and only loses its
            // finger.
            if (!s.releasedWhileLatched)
            {
                s.sourceKey = 0;
                continue;
            }
        }
        release(slot, v);
    }
}

// Skips slots that are not latched, so fingers playing normally go on when hold ends. A finger
// resting on a latched key loses its slot too; its later moves and lift then find none.
void ZKKeyboardGestureRecognizer::releaseLatched(int slot)
{
    auto& s = slots[static_cast<size_t>(slot)];
    if (s.key < 0 || !s.latched)
        return;
    const int key = s.key;
    states->clearKey(0, key);
    bool held = false;
    // The key stays lit while a layer still marks it, for instance because of another finger.
    for (int l = 0; l < 3; ++l)
        held = held || states->layers[static_cast<size_t>(l)].down[static_cast<size_t>(key)] != 0
               || states->layers[static_cast<size_t>(l)].latched[static_cast<size_t>(key)] != 0;
    if (!held && keyboard != nullptr && key < keyboard->keys.size())
        keyboard->keys[key]->setValue(0.0, juce::dontSendNotification);
    returnChannel(s);
    s = Slot {};
    post(voiceOff, slot, -1.0f, -1.0f);
}

void ZKKeyboardGestureRecognizer::allNotesOff()
{
    states->clear();
    if (keyboard != nullptr)
        for (auto* key : keyboard->keys)
            key->setValue(0.0, juce::dontSendNotification);
    for (auto& s : slots)
        s = Slot {};
    // Resetting the slots discards their channel numbers without returnChannel, so the free list
    // is rebuilt from scratch; otherwise those channels would never be handed out again. useOrder
    // can stay as it is, since it still names each slot once.
    useCount.fill(0);
    for (int i = 0; i < memberChannels; ++i)
        nextFree[static_cast<size_t>(i)] = i + 1 < memberChannels ? i + 1 : -1;
    freeHead = 0;
    freeTail = memberChannels - 1;
    post(allVoicesOff, -1, 0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------------

ZKKeyWidget::ZKKeyWidget(int n) : juce::Slider(juce::Slider::LinearVertical, juce::Slider::NoTextBox), note(n)
{
    setRange(0.0, 1.0);
    // Mouse events pass through the keys to the keyboard widget, which does all hit testing. A
    // key's slider value only shows whether it is pressed.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

ZKKeyboardWidget::ZKKeyboardWidget(zelk::Sugar* e) : engine(e)
{
    // The tracker keeps a raw pointer to the key states, so they are created before it, and the
    // destructor drops the tracker first.
    keyStates = std::make_unique<ZKKeyboardKeyStates>();
    tracker = std::make_unique<ZKKeyboardGestureRecognizer>(engine, this, keyStates.get());
    // Keys start hidden until the layout shows them. Those from 128 up can be shown but not
    // played, as noteIndexWithPoint rejects them.
    for (int n = 0; n < keyCount; ++n)
        addChildComponent(keys.add(new ZKKeyWidget(n)));
    scroller = std::make_unique<ZKKeyboardScrollerWidget>(*this);
    scroller->addChangeListener(this);
    addAndMakeVisible(*scroller);
    glideLeft.fill(1.0f);
    glideRight.fill(1.0f);
}

ZKKeyboardWidget::~ZKKeyboardWidget()
{
    // Detaches the keys from their look-and-feel before they are deleted, so none still refers to
    // it.
    for (auto* key : keys)
        key->setLookAndFeel(nullptr);
    scroller->removeChangeListener(this);
    tracker.reset();
    keyStates.reset();
    scroller.reset();
    keys.clear();
}

// Adding 12 after the first remainder keeps the index valid for negative input: -1 becomes 11.
int ZKKeyboardWidget::keyHeight(int pitchClass)
{
    static constexpr int heights[12] = { 295, 279, 295, 279, 295, 295, 279, 295, 279, 295, 279, 295 };
    return heights[((pitchClass % 12) + 12) % 12];
}

// Bit c stands for pitch class c, and bits above the twelfth are dropped. The C major scale is
// 2741 and gives seven keys per octave.
void ZKKeyboardWidget::setScaleMask(int mask)
{
    scaleMask = mask & 4095;
    updateKeyFramesInternal();
}

void ZKKeyboardWidget::updateKeyFramesInternal()
{
    for (auto* key : keys)
        key->setVisible(false);
    // Both stay -1 if no key is shown, and noteIndexWithPoint then reports no note.
    lowestVisible = highestVisible = -1;
    // Every visible key of an octave takes one place: the octave is as wide as the scale.
    keysPerOctave = juce::jmax(1, juce::countNumberOfBits(static_cast<juce::uint32>(scaleMask)));
    keyWidth = juce::jmax(1.0f, keyPitch - 10.0f);
    const int top = juce::jmin(lastNote, keyCount - 1);
    for (int o = 0; o <= 10; ++o)
    {
        int e = 0;
        for (int c = 0; c < 12; ++c)
        {
            const int n = 12 * o + c;
            if (n < firstNote || n > top || (scaleMask & (1 << c)) == 0)
                continue;
            // scrollOffset counts keys, not pixels. With 7 keys per octave, offset 20, pitch 110
            // and margin 10, note 36 lands at (21 - 20) * 110 + 10 = 120 and the next shown key at
            // 230.
            const float x = (static_cast<float>(keysPerOctave * o) - scrollOffset) * keyPitch + leftMargin
                            + static_cast<float>(e) * keyPitch;
            keys[n]->setBounds(juce::roundToInt(x), 50, juce::roundToInt(keyWidth), keyHeight(c));
            keys[n]->setVisible(true);
            if (lowestVisible < 0)
                lowestVisible = n;
            highestVisible = n;
            ++e;
        }
    }
    layoutNeeded = false;
}

// Finds the visible key whose centre is horizontally nearest, so a point in a gap, above or below
// the keys still hits one. Only the height affects velocity. Returns -1 when no key is visible or
// the nearest lies above 127.
int ZKKeyboardWidget::noteIndexWithPoint(juce::Point<float> point, float& velocity, float& glide) const
{
    velocity = 0.0f;
    if (lastNote < firstNote || lowestVisible < 0)
    {
        glide = glideShare;
        return -1;
    }
    int best = -1;
    float bestDistance = 0.0f;
    for (int n = firstNote; n <= juce::jmin(lastNote, keyCount - 1); ++n)
    {
        const auto* key = keys[n];
        if (!key->isVisible())
            continue;
        const float centre = static_cast<float>(key->getX()) + static_cast<float>(key->getWidth()) * 0.5f;
        const float d = point.x - centre;
        // The strict comparison gives a point exactly between two keys to the lower one.
        if (best < 0 || std::abs(d) < std::abs(bestDistance))
        {
            best = n;
            bestDistance = d;
        }
    }
    if (best < 0)
        return -1;
    const int pc = best % 12;
    const float range = bestDistance < 0.0f ? glideLeft[static_cast<size_t>(pc)] : glideRight[static_cast<size_t>(pc)];
    // Distance from the key's centre in key widths, scaled for its side and pitch class: 25 pixels
    // right of centre on a 100-pixel key gives 0.25 with a range of 1 and glideShare 0. A
    // glideShare of 1 leaves no glide.
    glide = (1.0f - glideShare) * bestDistance * range / juce::jmax(1.0f, keyWidth);
    if (best > 127)
        return -1;
    const auto* key = keys[best];
    const float t = static_cast<float>(key->getY()), h = static_cast<float>(key->getHeight());
    // The middle 70 percent of the key spans the whole range, with 15 percent spare at each end.
    // On a key from y 50 to 345, y 300.75 gives 0, 197.5 gives 0.5 and 94.25 gives 1.
    velocity = juce::jlimit(0.0f, 1.0f, ((t + h) - 0.15f * h - point.y) / (0.7f * h));
    return best;
}

ZKTouchRecord ZKKeyboardWidget::touchOf(const juce::MouseEvent& event)
{
    ZKTouchRecord t;
    t.sourceIndex = event.source.getIndex();
    t.kind = event.source.isTouch() ? ZKTouchRecord::touch : event.source.isPen() ? ZKTouchRecord::pen : ZKTouchRecord::mouse;
    t.position = event.position;
    // Devices that report no pressure or tilt yield 0, which keeps undefined values out of the
    // tracker.
    t.force = event.isPressureValid() ? event.pressure : 0.0f;
    t.tiltX = event.isTiltValid(true) ? event.tiltX : 0.0f;
    t.tiltY = event.isTiltValid(false) ? event.tiltY : 0.0f;
    return t;
}

void ZKKeyboardWidget::mouseDown(const juce::MouseEvent& e)
{
    if (tracker == nullptr)
        return;
    const auto t = touchOf(e);
    tracker->touchesBegan(&t, 1);
}

void ZKKeyboardWidget::mouseDrag(const juce::MouseEvent& e)
{
    if (tracker == nullptr)
        return;
    const auto t = touchOf(e);
    tracker->touchesMoved(&t, 1);
}

void ZKKeyboardWidget::mouseUp(const juce::MouseEvent& e)
{
    if (tracker == nullptr)
        return;
    const auto t = touchOf(e);
    tracker->touchesStopped(&t, 1);
}

// Turning hold on only changes how later lifts are treated. Turning it off also ends the latched
// notes.
void ZKKeyboardWidget::setHold(bool on)
{
    if (on == hold)
        return;
    hold = on;
    tracker->latching = on;
    if (on)
        return;
    for (int n = 1; n < 128; ++n)
    {
        keyStates->clearKey(1, n);
        keyStates->clearKey(2, n);
    }
    // Has to follow the clearing above, because releaseLatched leaves a key lit while a layer
    // still marks it.
    for (int s = 0; s < ZKKeyboardGestureRecognizer::slotCount; ++s)
        tracker->releaseLatched(s);
}

void ZKKeyboardWidget::resized()
{
    // The scroller is 40 high and the keys start at y 50, so they do not overlap.
    scroller->setBounds(25, 0, getWidth() > 50 ? getWidth() - 50 : 0, 40);
    leftMargin = 10.0f;
    visibleWidth = getWidth() > 20 ? static_cast<float>(getWidth() - 20) : 0.0f;
    updateKeyFramesInternal();
}

// ---------------------------------------------------------------------------------------------

ZKKeyboardScrollerWidget::ZKKeyboardScrollerWidget(ZKKeyboardWidget& k) : keyboard(k) {}

// A wider window means narrower keys, and so more of them in view: 300 gives 90 pixels per key,
// 240 gives 245 and 180 gives 400.
float ZKKeyboardScrollerWidget::keyPitchForWidth(float w)
{
    constexpr float lo = 90.0f, hi = 400.0f;
    return juce::jlimit(lo, hi, (2.5f - w / 120.0f) * (hi - lo) + lo);
}

// Octaves are converted to shown keys: first note 36 with 7 keys per octave is 36 * 7 / 12 = 21.
// With margin 10 and pitch 110 the result is about 20.09, which leaves one key pitch free before
// the first key.
float ZKKeyboardScrollerWidget::lowOffset() const
{
    const float kpo = static_cast<float>(keyboard.keysPerOctave);
    return keyboard.leftMargin / keyboard.keyPitch + static_cast<float>(keyboard.firstNote) * kpo / 12.0f - 1.0f;
}

// Subtracts the number of keys that fit the view: last note 108 with 7 per octave is 63, less 1100
// / 110 = 10, gives 53. In a wide view this can fall below lowOffset, so callers check the order
// of the two.
float ZKKeyboardScrollerWidget::highOffset() const
{
    const float kpo = static_cast<float>(keyboard.keysPerOctave);
    return static_cast<float>(keyboard.lastNote) * kpo / 12.0f - keyboard.visibleWidth / keyboard.keyPitch;
}

void ZKKeyboardScrollerWidget::updateGeometry()
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    track = { 0.0f, 10.0f, w, juce::jmax(0.0f, h - 20.0f) };
    const float size = std::round(h * 0.75f);
    const float free = w - windowWidth;
    // On a track 500 wide with a window of 300, position 0.5 puts the left handle at 100. A track
    // narrower than the window pins it at 0.
    const float left = std::round((free > 0.0f ? free : 0.0f) * position);
    leftHandle = { left, (h - size) * 0.5f, size, size };
    rightHandle = { left + windowWidth - size, (h - size) * 0.5f, size, size };
    bar = { leftHandle.getCentreX(), track.getY(), juce::jmax(0.0f, rightHandle.getCentreX() - leftHandle.getCentreX()),
            track.getHeight() };
}

void ZKKeyboardScrollerWidget::setOffsetFromPosition()
{
    const float lo = lowOffset(), hi = highOffset();
    // Written as a negation so that a NaN in either limit also ends here.
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return; // nothing to scroll: the offset stays
    keyboard.scrollOffset = juce::jlimit(lo, hi, lo + (hi - lo) * position);
}

void ZKKeyboardScrollerWidget::applyWidth(float width)
{
    const float w = juce::jlimit(180.0f, 300.0f, width);
    if (w == windowWidth)
        return;
    windowWidth = w;
    keyboard.keyPitch = keyPitchForWidth(w);
    // Tells mouseDrag to announce. A width clamped to its current value returns earlier and causes
    // no new layout.
    changed = true;
}

// The offset comes first, since its limits depend on a key pitch that may just have changed. The
// layout flag is set directly because the change message reaches its listeners later.
void ZKKeyboardScrollerWidget::announce()
{
    setOffsetFromPosition();
    updateGeometry();
    keyboard.layoutNeeded = true;
    sendChangeMessage();
    repaint();
}

void ZKKeyboardScrollerWidget::mouseDown(const juce::MouseEvent& e)
{
    dragStart = lastPoint = e.position;
    startX = e.position.x;
    startPosition = position;
    startWidth = windowWidth;
    moved = false;
    const float x = e.position.x;
    // Handles can be grabbed up to 25 pixels beside them, but the left one's zone ends where the
    // right handle begins. Mode 1 is the left handle, 2 the right one and 3 everything else.
    if (x >= leftHandle.getX() - 25.0f && x <= leftHandle.getRight() + 25.0f && x < rightHandle.getX())
        mode = 1;
    else if (x >= rightHandle.getX() - 25.0f && x <= rightHandle.getRight() + 25.0f)
        mode = 2;
    else
        mode = 3;
}

// Works from the values saved on the press, not from the previous event, so clamping at a limit
// does not accumulate into an offset from the pointer.
void ZKKeyboardScrollerWidget::mouseDrag(const juce::MouseEvent& e)
{
    lastPoint = e.position;
    const float dx = e.position.x - startX;
    if (std::abs(dx) > 5.0f)
        moved = true;
    changed = false;
    if (mode == 1)
        applyWidth(startWidth - dx);
    else if (mode == 2)
        applyWidth(startWidth + dx);
    else if (mode == 3)
    {
        const float free = static_cast<float>(getWidth()) - windowWidth;
        // A track not wider than its window cannot scroll: the position stays.
        if (free > 0.0f)
        {
            // Dragging across the whole free part of the track covers the whole range: with 200
            // pixels free, 50 pixels move the position by 0.25.
            const float p = juce::jlimit(0.0f, 1.0f, startPosition + dx / free);
            changed = p != position;
            position = p;
        }
    }
    if (changed)
        announce();
}

// A press without a real drag beside the window scrolls by one octave. Moving more than 5 pixels
// at any time makes it a drag, even if the pointer returns to its start.
void ZKKeyboardScrollerWidget::mouseUp(const juce::MouseEvent& e)
{
    const int was = mode;
    mode = 0;
    if (moved || was == 0 || std::abs(e.position.x - startX) > 5.0f)
        return;
    if (static_cast<float>(getWidth()) <= windowWidth)
        return; // the window fills the track: nothing beside it
    const float x = e.position.x;
    const float kpo = static_cast<float>(keyboard.keysPerOctave);
    float wanted;
    if (x > rightHandle.getRight() + 10.0f)
        wanted = keyboard.scrollOffset + kpo;
    else if (x < leftHandle.getX() - 10.0f)
        wanted = keyboard.scrollOffset - kpo;
    else
        return;
    const float lo = lowOffset(), hi = highOffset();
    if (!(hi > lo))
        return;
    wanted = juce::jlimit(lo, hi, wanted);
    // Inverts setOffsetFromPosition, which announce runs next: with limits 20 and 50, a wanted
    // offset of 35 gives position 0.5 and leads back to 35.
    position = (wanted - lo) / (hi - lo);
    announce();
}

// A double click between the handles returns to the widest window and the narrowest keys; the
// position stays, and announce recomputes the offset for the new pitch.
void ZKKeyboardScrollerWidget::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.position.x <= leftHandle.getRight() || e.position.x >= rightHandle.getX())
        return;
    windowWidth = 300.0f;
    keyboard.keyPitch = keyPitchForWidth(300.0f);
    announce();
}

void ZKKeyboardScrollerWidget::paint(juce::Graphics& g)
{
    g.setColour(ZKLookAndFeel::MENU_SEPARATOR);
    g.fillRoundedRectangle(track, 15.0f);
    g.setColour(ZKLookAndFeel::INACTIVE_FONT_COLOR);
    g.fillRect(bar);
    g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
    // The handles are drawn last because the bar runs from centre to centre and they cover its
    // ends.
    g.fillEllipse(leftHandle);
    g.fillEllipse(rightHandle);
}
