/*
 * Stores recorder audio in one file channel per slot and passes MIDI and interface events on to
 * protocol objects when these are attached. A slot has to be opened by initRecorderFile before
 * chunkFromFile or chunkToFile do any work; without a channel they return at once. Both move raw
 * 8-byte frames and get their results in callbacks, and only the read can wait for its end. File
 * names come from the slot and, in a plugin, the device index, with a separate text file beside
 * the audio. I/O errors are printed to stderr and not returned to the caller.
 */
#include "front/SoundDevice.h"

#include "front/Bundle.h"
#include "graph/Graph.h"
#include "front/Sugar.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>

namespace zelk
{
std::atomic<int> SoundDevice::soundDeviceCount { 0 };

namespace
{
long millisecondsSince(long startMs)
{
    using namespace std::chrono;
    const long now = static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    return now - startMs;
}
} // namespace

// fetch_add returns the old count, so the first device gets index 1. The destructor does not lower
// the count, which keeps a later device from getting an index already used.
SoundDevice::SoundDevice() : soundDeviceIndex(soundDeviceCount.fetch_add(1) + 1) {}

SoundDevice::~SoundDevice()
{
    for (auto& channel : recorderChannels)
        if (channel != nullptr)
            channel->close(false);
}

// Without a protocol object the value is dropped silently; the forwarding methods below do the
// same.
void SoundDevice::uiReceiveValueFromSynth(const std::string& name, float value)
{
    if (synthUIProtocol != nullptr)
        synthUIProtocol->uiCallback(name, value);
}

void SoundDevice::sendStandaloneMIDI(unsigned long long time, const unsigned char* bytes, int count)
{
    if (standaloneMIDIProtocol != nullptr)
        standaloneMIDIProtocol->sendStandaloneMIDI(time, bytes, count);
}

void SoundDevice::notifyHandleProgramChange(int program)
{
    if (synthUIProtocol != nullptr)
        synthUIProtocol->notifyHandleProgramChange(program);
}

void SoundDevice::notifyMIDIInputSettingsChanged(int what)
{
    if (synthUIProtocol != nullptr)
        synthUIProtocol->notifyMIDIInputSettingsChanged(what);
}

// Stores the name without checking it. getEnabledAudioDeviceInfo compares it with the identifier
// of the devices, not with the key they are listed under, so the identifier is what belongs here.
void SoundDevice::enableAudioDevice(const std::string& name)
{
    enabledAudioDevice = name;
    notifyAudioDeviceChanged();
}

// Asks for the device list on every call. An enabled device that is no longer in it gives a
// default-constructed info.
AudioDeviceInfo SoundDevice::getEnabledAudioDeviceInfo()
{
    const auto devices = getAudioDevices();
    for (const auto& entry : devices)
        if (entry.second.identifier == enabledAudioDevice)
            return entry.second;
    return {};
}

// Slot 2 gives "recorder-audio.2", or "recorder-audio-plugin-3.2" in a plugin whose device index
// is 3, so plugin devices in one process do not share a file.
std::string SoundDevice::recorderFileName(int slot)
{
    std::ostringstream name;
    if (sugar != nullptr && sugar->isPlugin)
        name << "recorder-audio-plugin-" << soundDeviceIndex << "." << slot;
    else
        name << "recorder-audio." << slot;
    return name.str();
}

std::string SoundDevice::getRecorderFilePath(int slot)
{
    const std::string name = recorderFileName(slot);
    return sugar != nullptr ? Bundle::appPath(*sugar, name) : name;
}

std::string SoundDevice::getRecorderFileMetaPath(int slot)
{
    return getRecorderFilePath(slot) + "-meta";
}

void SoundDevice::initRecorderFile(int slot)
{
    if (!validSlot(slot))
        return;
    const std::string path = getRecorderFilePath(slot);
    // Noted before the channel is replaced, because both the close of the old channel and the open
    // of the new one depend on it. If the open fails, the slot holds null and the chunk methods
    // ignore it.
    const bool reopen = recorderChannels[static_cast<size_t>(slot)] != nullptr;
    if (reopen)
        recorderChannels[static_cast<size_t>(slot)]->close(true);

    int error = 0;
    recorderChannels[static_cast<size_t>(slot)] = platform::FileChannel::open(path, reopen, error);
    if (recorderChannels[static_cast<size_t>(slot)] == nullptr)
    {
        std::fprintf(stderr, "Got an error opening recorder file: %d (%s)\n", error, std::strerror(error));
        return;
    }
    // A synchronous read of one frame settles the channel.
    chunkFromFile(slot, 0, nullptr, 1, true, -1);
}

void SoundDevice::deleteRecorderFile(int slot)
{
    if (!validSlot(slot))
        return;
    Bundle::deleteFile(getRecorderFilePath(slot));
}

// Empty text removes the file, and readRecorderFileMeta returns an empty string for a missing
// file, so both sides agree on what no text means.
void SoundDevice::writeRecorderFileMeta(int slot, const std::string& text)
{
    if (!validSlot(slot))
        return;
    const std::string path = getRecorderFileMetaPath(slot);
    if (text.empty())
    {
        Bundle::deleteFile(path);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string SoundDevice::readRecorderFileMeta(int slot)
{
    if (!validSlot(slot))
        return {};
    std::ifstream in(getRecorderFileMetaPath(slot), std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A frame is 8 bytes, two floats, so frames needs room for 2 * frameCount floats; 512 frames from
// frame 100 are 4096 bytes from byte 800. Without wait the method may return before the data
// arrives, and the buffer must stay alive until the read has completed.
void SoundDevice::chunkFromFile(int slot, int64_t frameOffset, float* frames, int64_t frameCount, bool wait, long startMs)
{
    if (!validSlot(slot) || frameOffset < 0 || frameCount <= 0)
        return;
    auto channel = recorderChannels[static_cast<size_t>(slot)];
    if (channel == nullptr)
        return;

    const size_t expected = static_cast<size_t>(frameCount) * 8;
    // The promise and the byte count are shared with the callback, so they outlive this call when
    // it does not wait.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    auto received = std::make_shared<size_t>(0);
    auto* destination = reinterpret_cast<uint8_t*>(frames);

    channel->read(frameOffset * 8, expected,
                  [done, received, destination, expected, wait, startMs](bool complete, const uint8_t* data, size_t size, int error) {
                      // Data arrives in pieces with complete false and is appended after what came
                      // before; the completing call only checks the total and releases the waiter.
                      if (!complete)
                      {
                          if (error != 0)
                              std::fprintf(stderr, "Read %zu bytes but got an error: %d!\n", size, error);
                          else if (destination != nullptr && data != nullptr)
                          {
                              const size_t room = expected - *received;
                              // Clips a piece to the space left: with 4000 of 4096 bytes received,
                              // a piece of 200 adds only 96 and cannot run past the buffer.
                              const size_t take = size < room ? size : room;
                              std::memcpy(destination + *received, data, take);
                              *received += take;
                          }
                          return;
                      }
                      if (destination != nullptr && *received != expected)
                          std::fprintf(stderr, "Read %zu bytes of the %zu expected!\n", *received, expected);
                      if (startMs != -1)
                          std::fprintf(stderr, "  => Read chunk in %ldms\n", millisecondsSince(startMs));
                      // Relies on a single completing call. Without one the wait below would not
                      // end, and a second set_value would throw.
                      if (wait)
                          done->set_value();
                  });
    if (wait)
        finished.wait();
}

void SoundDevice::chunkToFile(int slot, int64_t frameOffset, const float* frames, int64_t frameCount, long startMs)
{
    if (!validSlot(slot) || frameOffset < 0 || frameCount <= 0 || frames == nullptr)
        return;
    auto channel = recorderChannels[static_cast<size_t>(slot)];
    if (channel == nullptr)
        return;

    const size_t bytes = static_cast<size_t>(frameCount) * 8;
    const auto* src = reinterpret_cast<const uint8_t*>(frames);
    // The write may finish after this method returns, so it gets its own copy of the samples and
    // the caller can reuse its buffer at once.
    std::vector<uint8_t> copy(src, src + bytes);
    const size_t byteOffset = static_cast<size_t>(frameOffset) * 8;
    channel->write(static_cast<int64_t>(byteOffset), std::move(copy),
                   [byteOffset, startMs](bool complete, size_t written, int error) {
                       // An error is printed whether or not the write is complete; the time is
                       // printed only for a completed write without error, and a startMs of -1
                       // turns it off.
                       if (error != 0)
                           std::fprintf(stderr, "Written %zu bytes at offset %zu, but got an error: %d!\n", written, byteOffset, error);
                       else if (complete && startMs != -1)
                           std::fprintf(stderr, "  => Wrote chunk in %ldms\n", millisecondsSince(startMs));
                   });
}

void SoundDevice::processRecorderIO()
{
    // Only graphs with a recorder node have requests to service; this instrument has none.
    if (sugar == nullptr || sugar->graph == nullptr || sugar->running == 0)
        return;
    if (sugar->graph->recorderNode() == nullptr)
        return;
}
} // namespace zelk
