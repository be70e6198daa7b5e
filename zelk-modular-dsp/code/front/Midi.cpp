/*
 * Turns raw MIDI bytes into synth messages in two stages. The input thread cuts bytes into
 * messages in midiRead and queues them; the block loop pops them in processQueuedInput and passes
 * them to midiEvent, which sorts them by status. Notes are given a slot in noteMap, and later
 * pressure, bend and timbre find their voice through that slot. Expression is also stored by
 * channel or key, so that a note starting afterwards picks it up. Registered parameters depend on
 * order: controllers 101 and 100 select the number before 6 and 38 apply a value.
 */
#include "front/Midi.h"

#include "graph/Graph.h"
#include "graph/Param.h"
#include "Platform/HostClock.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelk
{
namespace
{
// Scale factors that bring 127 and 16383 to about 1, the last one to about 2 for bipolar use.
constexpr float inv127 = 0.007874016f;
constexpr float inv16383 = 6.103888e-05f;
constexpr float twoOver16383 = 0.00012207776f;

constexpr int type(SynthMessageType t) noexcept
{
    return static_cast<int>(t);
}

// NaN fails both comparisons and is returned as it came.
float clampBipolar(float x) noexcept
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}
} // namespace

Midi::Midi(Graph* g, Sugar* front) : graph(g), sugar(front)
{
    twoByteMessage.assign(2, 0);
    threeByteMessage.assign(3, 0);
    // Room for an error text of 256 characters without allocating when it is stored.
    errorText.reserve(256);
    unmapAllParams();
}

Midi::~Midi()
{
    // The client's threads may still call midiRead; stop them before anything else goes.
    client.reset();
}

bool Midi::engineReady() const noexcept
{
    return graph != nullptr && graph->ready.load(std::memory_order_acquire);
}

SoundDevice* Midi::device() const noexcept
{
    return sugar != nullptr ? sugar->soundDevice : nullptr;
}

// The meaning of data depends on the type: the touch slot for voice messages, the CV index 0 to 5
// for controller CVs, -1 for pitch bend and modulation. Without a graph the message is dropped.
void Midi::post(uint64_t time, int messageType, int data, float a, float b) noexcept
{
    if (graph == nullptr)
        return;
    SynthMessage m;
    m.time = time;
    m.type = messageType;
    m.data = data;
    m.a = a;
    m.b = b;
    graph->postSynthMessage(m);
}

// The channel is tested first. Writers store zone and member count before it, so when MPE is being
// switched on, a 17 seen here means the other two are already in place.
bool Midi::mpeInputActive() const noexcept
{
    return inputChannel == 17 && (inputZone == 0 || inputZone == 15) && inputMemberCount > 0;
}

// Channels count from 0 here but from 1 in inputChannel, so a setting of 5 accepts status channel
// 4. A setting of 17 without an active zone matches no channel. With five members the lower zone
// takes channels 0 to 5 and the upper zone 10 to 15, master included.
bool Midi::acceptsChannel(int channel, bool mpe) const noexcept
{
    if (!mpe)
        return inputChannel == 0 || inputChannel == channel + 1;
    if (inputZone == 0)
        return channel <= inputMemberCount;
    return channel >= 15 - inputMemberCount;
}

double Midi::clockTime(int i) const noexcept
{
    if (i < 0 || i >= clockStored)
        return 0.0;
    // Adding clockHistory keeps the ring index from going negative: with the newest entry at 2, i
    // = 5 reads (2 - 5 + 48) % 48 = 45.
    return clockTimes[static_cast<size_t>((clockNewest - i + clockHistory) % clockHistory)];
}

void Midi::midiEvent(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    // Set before the filters below, so messages that are then rejected count as activity too.
    if (graph != nullptr)
        graph->midiInputActivity.store(1, std::memory_order_relaxed);

    if (status < 0x80)
        return;
    // In these messages the low four bits are part of the status and not a channel, so they must
    // bypass the channel filter.
    const bool realTime = status == 0xF8 || status == 0xFA || status == 0xFB || status == 0xFC;
    // Data bytes index per-note and per-controller tables; a byte with the top bit set is
    // no data byte, so the message is malformed.
    if (status < 0xF0 && ((data1 | data2) & 0x80) != 0)
        return;

    const bool mpe = mpeInputActive();
    const int channel = status & 0x0F;
    if (!realTime && !acceptsChannel(channel, mpe))
        return;

    switch (status & 0xF0)
    {
        case 0x90:
            // In MIDI a note-on with velocity 0 is a note-off.
            if (data2 > 0)
                noteOn(time, channel, data1, data2, mpe);
            else
                noteOff(time, channel, data1, 0);
            return;
        case 0x80:
            noteOff(time, channel, data1, data2);
            return;
        case 0xA0:
        {
            const float value = static_cast<float>(data2) * inv127;
            // Stored even when the key has no slot, because noteOn reads it for the starting
            // pressure.
            polyPressure[static_cast<size_t>(channel)][data1] = value;
            const int slot = noteMap.find(channel, data1);
            if (slot >= 0)
            {
                post(time, type(SynthMessageType::VOICE_PRESSURE), slot, static_cast<float>(data1), value);
                if (SoundDevice* d = device())
                    d->displayMidiKeyPressure(data1, value);
            }
            return;
        }
        case 0xC0:
            // The preset change that follows re-enables message delivery.
            if (graph != nullptr)
                graph->messagesEnabled.store(false);
            if (SoundDevice* d = device())
                d->notifyHandleProgramChange(data1);
            return;
        case 0xD0:
        {
            const float value = static_cast<float>(data1) * inv127;
            channelPressure[static_cast<size_t>(channel)] = value;
            noteMap.forChannel(channel, [&](int slot) {
                post(time, type(SynthMessageType::VOICE_PRESSURE), slot, -1.0f, value);
                const NoteMap::Entry e = noteMap.entry(slot);
                if (e.note >= 0)
                    if (SoundDevice* d = device())
                        d->displayMidiKeyPressure(e.note, value);
            });
            return;
        }
        case 0xE0:
        {
            // Two 7-bit halves, high byte in data2. The centre 8192 gives 0 and 16383 gives (16383
            // - 8192) / 8191 = 1.
            const int raw = (data2 << 7) | data1;
            const float value = static_cast<float>(raw - 8192) / 8191.0f;
            // The zone number is also its master channel, 0 or 15. Bend on a member channel moves
            // only that channel's notes and is kept for later ones; bend on the master, or outside
            // MPE, goes to the whole synth.
            if (mpe && channel != inputZone)
            {
                channelBend[static_cast<size_t>(channel)] = value;
                noteMap.forChannel(channel, [&](int slot) {
                    post(time, type(SynthMessageType::VOICE_NOTE_OFFSET), slot, -1.0f, value);
                });
            }
            else
            {
                post(time, type(SynthMessageType::PITCH_BEND), -1, -1.0f, value);
            }
            return;
        }
        case 0xB0:
            controlChange(time, channel, data1, data2, mpe);
            return;
        default:
            break;
    }

    // Start, continue and stop empty the clock history, so a tempo is never measured across the
    // pause.
    if (status == 0xF8)
        clock(time);
    else if (status == 0xFA || status == 0xFB || status == 0xFC)
        clockStored = 0;
}

void Midi::noteOn(uint64_t time, int channel, int note, int velocity, bool mpe) noexcept
{
    // Controller 84 named a source note. If that note still has a slot on this channel, the slot
    // moves to the new note without a VOICE_ON, and the later note-off for the new note finds it.
    // Otherwise the note starts in the usual way.
    if (portamentoNote >= 0)
    {
        const int slot = noteMap.find(channel, portamentoNote);
        if (slot >= 0)
        {
            const int from = portamentoNote;
            noteMap.assign(slot, channel, note);
            noteMap.touch(slot);
            post(time, type(SynthMessageType::VOICE_NOTE_CHANGE), slot, -1.0f, static_cast<float>(note));
            if (SoundDevice* d = device())
                d->displayMidiKeyNoteChange(note, from);
            portamentoNote = -1;
            return;
        }
    }

    int slot = -1;
    bool isNew = false;
    // In mode 4 a channel's existing slot is carried over to the new note, so isNew stays false
    // and the voice is not started again.
    if (midiMode == 4)
    {
        slot = noteMap.findOnChannel(channel);
        if (slot >= 0)
        {
            noteMap.assign(slot, channel, note);
            noteMap.touch(slot);
            post(time, type(SynthMessageType::VOICE_NOTE_CHANGE), slot, -1.0f, static_cast<float>(note));
        }
    }
    if (slot < 0)
    {
        // A key that is already down keeps its slot: its expression is sent again, but no second
        // VOICE_ON follows.
        slot = noteMap.find(channel, note);
        if (slot >= 0)
        {
            noteMap.touch(slot);
        }
        else
        {
            // When no slot is free, slot stays negative and the note posts nothing.
            slot = noteMap.firstFree();
            if (slot >= 0)
            {
                noteMap.assign(slot, channel, note);
                noteMap.touch(slot);
                isNew = true;
            }
        }
    }

    if (slot >= 0)
    {
        const size_t ch = static_cast<size_t>(channel);
        // Outside MPE the bend has already gone to the whole synth as PITCH_BEND, so the note's
        // own offset is 0.
        const float offset = mpe ? channelBend[ch] : 0.0f;
        const float timbre = mpe ? channelTimbre[ch] : 0.0f;
        const float pressure = std::max(polyPressure[ch][static_cast<size_t>(note)], channelPressure[ch]);
        const float n = static_cast<float>(note);
        // Expression first, so that the touch holds it when the voice starts.
        post(time, type(SynthMessageType::VOICE_NOTE_OFFSET), slot, -1.0f, offset);
        post(time, type(SynthMessageType::VOICE_TIMBRE), slot, n, timbre);
        post(time, type(SynthMessageType::VOICE_PRESSURE), slot, n, pressure);
        if (isNew)
        {
            post(time, type(SynthMessageType::VOICE_ON), slot, n, static_cast<float>(velocity) * inv127);
            if (SoundDevice* d = device())
                d->displayMidiKeyState(note, true);
        }
    }
    // The source note serves one note-on only, whether or not it was found.
    portamentoNote = -1;
}

// A note-off whose channel and note have no slot posts nothing, yet still cancels a pending
// portamento source.
void Midi::noteOff(uint64_t time, int channel, int note, int velocity) noexcept
{
    const int slot = noteMap.find(channel, note);
    if (slot >= 0)
    {
        noteMap.release(slot);
        // Cleared so that the next strike of this key does not start with the old key pressure.
        polyPressure[static_cast<size_t>(channel)][static_cast<size_t>(note)] = 0.0f;
        const float n = static_cast<float>(note);
        const float v = static_cast<float>(velocity) * inv127;
        SoundDevice* d = device();
        // The slot is already free in the map in both branches. While the synth is held, the voice
        // gets a held release and the keyboard shows the key as held, not as up.
        if (graph != nullptr && graph->isSynthHeld())
        {
            post(time, type(SynthMessageType::VOICE_HELD_RELEASE), slot, n, v);
            if (d != nullptr)
                d->setMidiKeyHeld(note, true);
        }
        else
        {
            post(time, type(SynthMessageType::VOICE_OFF), slot, n, v);
            if (d != nullptr)
                d->displayMidiKeyState(note, false);
        }
    }
    portamentoNote = -1;
}

// Runs the controller's built-in function first, then hands a step to the controller map. A branch
// clears drive when it has used the message up, so that mapped parameters do not move as well.
void Midi::controlChange(uint64_t time, int channel, int cc, int value, bool mpe) noexcept
{
    const size_t c = static_cast<size_t>(cc);
    previousCC[c] = currentCC[c];
    currentCC[c] = static_cast<uint8_t>(value);
    const bool changed = previousCC[c] != currentCC[c];
    const float scaled = static_cast<float>(value) * inv127;
    bool drive = true;

    if (cc == 1)
    {
        if (changed)
            post(time, type(SynthMessageType::CONTROL_CHANGE), -1, 1.0f, scaled);
    }
    else if (cc == 33)
    {
        // Low byte of controller 1: with a high byte of 64 and a low byte of 0, 8192 * inv16383
        // gives about 0.5.
        const int fine = (currentCC[1] << 7) | currentCC[33];
        post(time, type(SynthMessageType::CONTROL_CHANGE), -1, 1.0f, static_cast<float>(fine) * inv16383);
    }
    else if (cc >= 16 && cc <= 21)
    {
        // Maps 0 to -5 and 127 to +5. In 14-bit mode a repeated high byte is skipped, as its
        // coarse value would replace the fine one set by the low byte.
        if (!cv14Bit || changed)
            post(time, type(SynthMessageType::CONTROLLER_CV), cc - 16,
                 5.0f * clampBipolar(static_cast<float>(value) * 2.0f / 127.0f - 1.0f), 0.0f);
    }
    else if (cc >= 48 && cc <= 53)
    {
        if (cv14Bit)
        {
            // Controllers 48 to 53 carry the low bytes of 16 to 21, hence c - 32 for the high
            // byte.
            const int fine = (currentCC[c - 32] << 7) | value;
            post(time, type(SynthMessageType::CONTROLLER_CV), cc - 48,
                 5.0f * clampBipolar(static_cast<float>(fine) * twoOver16383 - 1.0f), 0.0f);
        }
    }
    else if (cc == 74 && mpe)
    {
        // Kept for notes that start later on this channel; those already sounding get it now.
        channelTimbre[static_cast<size_t>(channel)] = scaled;
        noteMap.forChannel(channel, [&](int slot) {
            post(time, type(SynthMessageType::VOICE_TIMBRE), slot, -1.0f, scaled);
        });
        drive = false;
    }
    else if (cc == 84)
    {
        portamentoNote = value;
    }
    else if (cc == 101)
    {
        rpnMsb = static_cast<int16_t>(value);
    }
    else if (cc == 100)
    {
        rpnLsb = static_cast<int16_t>(value);
    }
    else if (cc == 6 || cc == 38)
    {
        // 127/127 means that no registered parameter is selected; data entry then acts as an
        // ordinary controller and may drive mapped parameters.
        if (rpnMsb != 127 || rpnLsb != 127)
        {
            if (cc == 6)
            {
                // A new high byte resets the low byte, so a fraction from an earlier value cannot
                // leak in. The value is applied after either byte: 2 and then 50 for the bend
                // range gives 2.0, then 2.5.
                dataMsb = static_cast<int16_t>(value);
                dataLsb = 0;
            }
            else
            {
                dataLsb = static_cast<int16_t>(value);
            }
            handleMidiRPNValue(channel);
            drive = false;
        }
    }
    else if (cc == 0 || cc == 32)
    {
        // A mapping on controller 0 or 32 takes precedence over bank select. Otherwise the low
        // byte completes the bank: high 1 and low 2 report 1 * 128 + 2 = 130.
        if (!controllerMapped(cc))
        {
            if (cc == 0)
            {
                bankMsb = static_cast<int16_t>(value);
            }
            else
            {
                bankLsb = static_cast<int16_t>(value);
                if (SoundDevice* d = device())
                    d->notifyHandleBankChange(bankMsb * 128 + value);
            }
            drive = false;
        }
    }
    else if (cc == 120)
    {
        if (engineReady())
            post(0, type(SynthMessageType::ALL_VOICES_OFF), 0, 0.0f, 0.0f);
    }
    else if (cc == 124)
    {
        // Controllers 124 to 127 each change one of the two flags and derive the mode from both:
        // 124 followed by 126 gives omni 0, poly 0 and so mode 4.
        omni = 0;
        midiMode = poly == 0 ? 4 : 3;
    }
    else if (cc == 125)
    {
        omni = 1;
        midiMode = poly == 0 ? 2 : 1;
    }
    else if (cc == 126)
    {
        poly = 0;
        midiMode = omni == 0 ? 4 : 2;
    }
    else if (cc == 127)
    {
        poly = 1;
        midiMode = omni == 0 ? 3 : 1;
    }

    ControllerStep step;
    step.controller = static_cast<uint8_t>(cc);
    step.value = static_cast<uint8_t>(value);
    step.changed = changed;
    // Copied now because the step may wait for the map's lock while later messages change
    // currentCC.
    step.highByte = cc >= 32 ? currentCC[c - 32] : 0;

    // While learning with a target set, the step is a capture in place of a drive, even where a
    // branch above cleared drive.
    Param* target = learnMode.load() ? learnTarget.load() : nullptr;
    if (target != nullptr)
    {
        const int last = lastCC.load();
        step.learnTarget = target;
        // Without a usable previous controller there is nothing to compare with, so this step
        // assigns nothing.
        if (last < 0 || last > 119)
            step.learnController = -1;
        else if (std::abs(cc - last) == 32)
        {
            // Two controllers 32 apart are the halves of one 14-bit controller: 1 followed by 33
            // learns controller 1 with the 14-bit flag.
            step.learnController = static_cast<int16_t>(std::min(cc, last));
            step.learn14Bit = true;
        }
        else
            step.learnController = static_cast<int16_t>(cc);
        runControllerStep(step);
    }
    else if (drive)
    {
        step.drive = true;
        runControllerStep(step);
    }
    // Stored last, since the learn code above needs the controller of the message before.
    lastCC.store(cc);
}

// Handles two registered parameters, 0 for the bend range and 6 for the MPE zone; others are
// ignored. It runs once for each data-entry byte, so a sender of both bytes triggers it twice.
void Midi::handleMidiRPNValue(int channel) noexcept
{
    const int rpn = rpnMsb * 128 + rpnLsb;
    SoundDevice* d = device();
    if (rpn == 0)
    {
        if (graph == nullptr)
            return;
        // Whole semitones plus hundredths. On an MPE member channel it sets the per-note range,
        // otherwise the range of the common bend.
        const float range = static_cast<float>(dataMsb) + static_cast<float>(dataLsb) * 0.01f;
        if (mpeInputActive() && channel != inputZone)
            graph->perNoteBendRange = range;
        else
            graph->pitchBendRangeRpn = range;
        if (d != nullptr)
            d->notifyMIDIInputSettingsChanged(3);
    }
    else if (rpn == 6)
    {
        if (engineReady())
            post(0, type(SynthMessageType::ALL_VOICES_OFF), 0, 0.0f, 0.0f);
        // Only the two possible master channels can open a zone, and the data byte is its member
        // count: channel 0 with 5 gives a lower zone on channels 0 to 5. A count of 0, or another
        // channel, turns MPE off and returns the input to omni.
        if ((channel == 0 || channel == 15) && dataMsb > 0)
        {
            inputZone = channel;
            inputMemberCount = dataMsb;
            inputChannel = 17;
            if (graph != nullptr)
            {
                graph->pitchBendRangeRpn = 2.0f;
                graph->perNoteBendRange = 48.0f;
            }
        }
        else
        {
            inputZone = -1;
            inputMemberCount = 0;
            inputChannel = 0;
            if (graph != nullptr)
            {
                graph->pitchBendRangeRpn = 0.0f;
                graph->perNoteBendRange = 0.0f;
            }
        }
        if (d != nullptr)
        {
            d->notifyMIDIInputSettingsChanged(3);
            d->notifyMIDIInputSettingsChanged(3);
        }
        if (graph != nullptr)
            graph->saveSettings();
        if (d != nullptr)
            d->notifyMIDIInputSettingsChanged(4);
    }
}

void Midi::clock(uint64_t time) noexcept
{
    if (graph == nullptr)
        return;
    const double t = static_cast<double>(time) * graph->secondsPerTick;
    clockNewest = (clockNewest + 1) % clockHistory;
    clockTimes[static_cast<size_t>(clockNewest)] = t;
    if (clockStored < clockHistory)
        ++clockStored;
    // MIDI clock sends 24 ticks per quarter note, so 25 time stamps are needed to span one whole
    // beat.
    if (clockStored <= 24)
        return;

    double span = 0.0;
    for (int i = 0; i + 1 < clockStored; ++i)
        span += std::fabs(clockTime(i) - clockTime(i + 1));
    // Repeated or non-finite time stamps measure nothing.
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    // One tick is 1/24 beat and 60 / 24 = 2.5, so 24 intervals lasting 0.5 s give 2.5 * 24 / 0.5 =
    // 120 beats per minute. Rounding to whole beats keeps small timing jitter from changing the
    // tempo at every tick.
    const double measured = std::round(2.5 * static_cast<double>(clockStored - 1) / span);
    const float tempo = static_cast<float>(std::clamp(measured, 20.0, 360.0));
    if (tempo != graph->currentTempo())
    {
        if (engineReady())
            graph->tempo = tempo;
        if (SoundDevice* d = device())
            d->notifyTempoChanged(tempo);
    }
}

void Midi::midiRead(const uint8_t* bytes, size_t count, uint64_t timeStamp) noexcept
{
    // Serialises callers, since the parser state and the producing end of the queue carry over
    // from one call to the next.
    platform::ScopedLock lock(inputLock);
    // A time stamp of 0 stands for now.
    const uint64_t time = timeStamp != 0 ? timeStamp : platform::hostClockTicks();
    parseMidiBytes(parserState, bytes, count, [&](uint8_t status, uint8_t data1, uint8_t data2) {
        if (!inputQueue.push(QueuedMessage { time, status, data1, data2 }))
            droppedInputMessages.fetch_add(1, std::memory_order_relaxed);
    });
}

void Midi::processQueuedInput() noexcept
{
    // Waiting steps are older than the queued messages, so they get their chance first. If the
    // lock is taken they stay in the ring, and the audio thread goes on without blocking.
    if (waitingCount > 0 && mappingLock.tryLock())
    {
        flushWaitingSteps();
        mappingLock.unlock();
    }
    QueuedMessage m;
    while (inputQueue.pop(m))
        midiEvent(m.time, m.status, m.data1, m.data2);
}
} // namespace zelk
