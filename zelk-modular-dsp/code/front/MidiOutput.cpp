// The output side of the MIDI handler: sending bytes, the registered-parameter and MPE
// configuration messages, and the MIDI client with its virtual ports.

#include "front/Midi.h"

#include "graph/EngineLog.h"
#include "graph/Graph.h"
#include "Platform/HostClock.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"

#include <algorithm>
#include <cmath>

namespace zelk
{
// For failures the caller can go on from: it keeps the text and returns, while fail throws.
void Midi::reportError(const char* text) noexcept
{
    // errorText has room reserved for every text of this layer, so this never allocates;
    // the print waits in the engine log ring, as this may run on the audio thread.
    errorText.assign(text);
    postEngineLog("\n", text, "\n\n");
}

// Throws to the caller, so it suits setup and sending off the audio thread; sendMessage checks for
// the audio thread and uses reportError there.
void Midi::fail(const char* text)
{
    errorText.assign(text);
    MidiError::print(text);
    throw MidiError(text, MidiError::serviceError);
}

uint64_t Midi::pluginTime(uint64_t time) const noexcept
{
    // Frames from the start of the host block, placed after the block's start position.
    const double offsetTicks = static_cast<double>(static_cast<int64_t>(time - graph->blockStartTime));
    const double frames = offsetTicks * graph->secondsPerTick * static_cast<double>(graph->dspGlobals.sampleRate);
    const double position = std::max(graph->blockSamplePosition, 0.0) + frames;
    // The negated test also catches NaN. Such a value, a negative one or infinity must not reach
    // the cast to uint64_t, whose result would be undefined.
    if (!(position > 0.0) || !std::isfinite(position))
        return 0;
    return static_cast<uint64_t>(position);
}

// Takes one of three routes: a plugin, or a missing sugar, sends through the device's plugin call;
// without a usable virtual output the Audiobus call is used; otherwise the bytes go to the device,
// the virtual source and the listed destinations.
void Midi::sendMessage(uint64_t time, std::vector<uint8_t>& bytes)
{
    if (graph == nullptr)
        return;
    graph->midiOutputActivity.store(1, std::memory_order_relaxed);
    const bool ready = engineReady();
    SoundDevice* d = device();
    const unsigned char* data = bytes.data();
    const int count = static_cast<int>(bytes.size());

    if (sugar == nullptr || sugar->isPlugin != 0)
    {
        if (ready && d != nullptr)
            d->sendPluginMIDI(pluginTime(time), data, count);
        return;
    }
    if (virtualOutputEnabled == 0 || virtualSource == 0 || client == nullptr)
    {
        if (ready && d != nullptr)
            d->sendAudiobusMIDI(time, data, count);
        return;
    }

    // On this route time 0 stands for now. The Audiobus route above hands the time on as it came.
    if (time == 0)
        time = platform::hostClockTicks();
    if (ready && d != nullptr)
        d->sendStandaloneMIDI(time, data, count);
    if (bytes.empty())
    {
        reportError("MidiOutCore::sendMessage: no data in message argument!");
        return;
    }
    // The device already has the message at this point; only the virtual source and the
    // destinations go without it.
    if (count > maxPacketData)
    {
        const char* text = "MidiOutCore::sendMessage: could not allocate packet list";
        if (graph->onAudioThread())
        {
            reportError(text);
            return;
        }
        fail(text);
    }
    // A failure here is reported, and the destinations below are still served.
    if (!client->received(virtualSource, data, bytes.size(), time))
        reportError("MidiOutCore::sendMessage: error sending MIDI to virtual destinations.");
    const int destinationsNow = std::min(destinationCount.load(std::memory_order_acquire), maxDestinations);
    for (int i = 0; i < destinationsNow; ++i)
    {
        const Destination& to = destinations[static_cast<size_t>(i)];
        client->send(to.port, to.endpoint, data, bytes.size(), time);
    }
}

// Selects the parameter with controllers 101 and 100, sends the value as 6 (high 7 bits) and 38
// (low 7 bits), then selects 127/127, the null parameter, so later data entry changes nothing.
// Controller 101 is sent as 0, so rpn must be below 128. Channel 1, controller 6, value 15 packs
// to 16384 + 768 + 15 = 17167.
void Midi::sendRpnMessage(uint8_t channel, uint16_t rpn, uint16_t value) noexcept
{
    const uint64_t now = platform::hostClockTicks();
    const int base = (channel & 0x0F) * 16384;
    const int controllers[6][2] = {
        { 101, 0 },
        { 100, rpn & 0x7F },
        { 6, (value >> 7) & 0x7F },
        { 38, value & 0x7F },
        { 101, 127 },
        { 100, 127 },
    };
    for (const auto& c : controllers)
        if (engineReady())
            post(now, 176, base + c[0] * 128 + c[1], 0.0f, 0.0f);
}

void Midi::sendOutputMCM() noexcept
{
    if (outputChannel == 17 && (outputZone == 0 || outputZone == 15) && outputMemberCount > 0)
    {
        const uint8_t manager = static_cast<uint8_t>(outputZone);
        float range = 2.0f;
        if (graph != nullptr)
            range = graph->pitchBendRangeRpn != 0.0f ? graph->pitchBendRangeRpn : static_cast<float>(graph->pitchBendRange);
        // Finiteness is tested before the cast, which is undefined for NaN and infinity. The clamp
        // keeps the semitones within one 7-bit data byte: 2 semitones are sent as 256, that is
        // bytes 2 and 0.
        const int semitones = std::isfinite(range) ? std::clamp(static_cast<int>(range), 0, 127) : 0;
        // RPN 6 is the MPE configuration message, and 1920 puts 15 in its high byte. It goes
        // before the bend ranges (RPN 0), because an MPE receiver resets those to defaults when it
        // arrives.
        sendRpnMessage(manager, 6, 1920);
        sendRpnMessage(manager, 0, static_cast<uint16_t>(semitones * 128));
        // A zone has at most 15 member channels; more would name channels that do not exist.
        const int members = std::min(outputMemberCount.load(), 15);
        for (int i = 1; i <= members; ++i)
            sendRpnMessage(static_cast<uint8_t>(outputZone == 0 ? i : 15 - i), 0, 6144);
    }
    else
    {
        sendRpnMessage(0, 6, 0);
        sendRpnMessage(15, 6, 0);
    }
}

// Has to run before the two ensure methods, which treat a missing client as a failed port and
// throw. A repeated call does nothing once the client exists.
void Midi::createClient()
{
    if (sugar == nullptr || sugar->isPlugin != 0 || client != nullptr)
        return;
    client = platform::createMidiClient(clientName);
    if (client == nullptr)
        fail("MidiInCore::initialize: error creating OS-X MIDI client object.");
}

// Opens only the handles that are still 0, so it can be called again. If the input port fails
// after the virtual destination was created, the destination stays and a later call tries just the
// port.
void Midi::ensureVirtualInputDrivers()
{
    if (sugar == nullptr || sugar->isPlugin != 0 || sugar->noPatchFile != 0)
        return;
    const char* failure = "MidiInCore::openPort: error creating OS-X MIDI input port.";
    if (virtualInputEnabled != 0 && virtualDestination == 0)
    {
        virtualDestination = client != nullptr ? client->createDestination(sugar->productName, *this) : 0;
        if (virtualDestination == 0)
            fail(failure);
    }
    if (inputPort == 0)
    {
        inputPort = client != nullptr ? client->createInputPort(inputPortName, *this) : 0;
        if (inputPort == 0)
            fail(failure);
    }
}

// Until this has set virtualSource, standalone messages take the Audiobus route in sendMessage.
void Midi::ensureVirtualOutputDrivers()
{
    if (sugar == nullptr || sugar->isPlugin != 0 || sugar->noPatchFile != 0)
        return;
    if (virtualOutputEnabled != 0 && virtualSource == 0)
    {
        virtualSource = client != nullptr ? client->createSource(sugar->productName) : 0;
        if (virtualSource == 0)
            fail("MidiOutCore::openPort: error creating OS-X MIDI output port.");
    }
}
} // namespace zelk
