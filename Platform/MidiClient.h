#pragma once

// The operating system's MIDI service as the engine sees it: one client object that can
// open a virtual destination (other programs send to it), an input port, and a virtual
// source (other programs receive from it). Nothing here depends on a UI framework; the
// implementation on the real service is installed at start-up with setMidiClientFactory.
//
// References returned by the create calls are never 0; 0 means the call failed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
// Receives incoming MIDI bytes. Calls come from the client's input thread, one at a time,
// never from the audio thread. A time stamp of 0 means "now".
class MidiReadHandler
{
public:
    virtual ~MidiReadHandler() = default;
    virtual void midiRead(const uint8_t* bytes, size_t count, uint64_t timeStamp) noexcept = 0;
};

class MidiClient
{
public:
    virtual ~MidiClient() = default;

    // Message thread. The handler must outlive the client.
    virtual uint32_t createDestination(const std::string& name, MidiReadHandler& handler) = 0;
    virtual uint32_t createInputPort(const std::string& name, MidiReadHandler& handler) = 0;
    virtual uint32_t createSource(const std::string& name) = 0;

    // Audio thread: take the bytes for sending without blocking, allocating or calling the
    // system; false when they could not be taken.
    // Bytes offered by the virtual source to whoever listens to it.
    virtual bool received(uint32_t source, const uint8_t* bytes, size_t count, uint64_t time) noexcept = 0;
    // Bytes sent through an output port to one endpoint.
    virtual bool send(uint32_t port, uint32_t endpoint, const uint8_t* bytes, size_t count, uint64_t time) noexcept = 0;
};

// Makes a client with the given name, or returns null when the service refuses.
using MidiClientFactory = std::unique_ptr<MidiClient> (*)(const std::string& clientName);

// Installs the factory that createMidiClient uses (null: there is no MIDI service).
void setMidiClientFactory(MidiClientFactory factory) noexcept;

// A new client from the installed factory; null without a factory or when it failed.
std::unique_ptr<MidiClient> createMidiClient(const std::string& clientName);
} // namespace platform
