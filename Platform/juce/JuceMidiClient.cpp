/*
 * Connects the MidiClient interface to JUCE devices in both directions. Incoming messages arrive
 * on JUCE's thread, where they are matched by device pointer and passed to the handler registered
 * for that device. Outgoing bytes are copied by received() into a fixed ring, which the client's
 * own thread empties into the output device. That thread starts in createSource(), once the output
 * exists; until then received() refuses everything.
 */
#include "Platform/juce/JuceMidiClient.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform
{
namespace
{
// Outgoing bytes wait here between the audio thread and the sending thread, so that the
// audio thread never calls into the sequencer.
struct OutgoingMessage
{
    static constexpr size_t maxBytes = 256;
    uint32_t size = 0;
    std::array<uint8_t, maxBytes> bytes {};
};

// A ring for one producer and one consumer. Both indices only count upwards and are reduced modulo
// capacity when a slot is touched, so index 300 means slot 44. As capacity is a power of two, the
// slot order also survives a wrap of size_t.
class OutgoingQueue
{
public:
    static constexpr size_t capacity = 256;

    bool push(const uint8_t* data, size_t count) noexcept
    {
        if (count == 0 || count > OutgoingMessage::maxBytes)
            return false;
        const size_t head = writeIndex.load(std::memory_order_relaxed);
        // Full when 256 messages are unread; the new message is then refused and nothing old is
        // overwritten. The acquire pairs with the release in drain(), so a slot is reused only
        // after its delivery has finished.
        if (head - readIndex.load(std::memory_order_acquire) >= capacity)
            return false;
        OutgoingMessage& slot = items[head % capacity];
        slot.size = static_cast<uint32_t>(count);
        std::memcpy(slot.bytes.data(), data, count);
        // The release makes the size and bytes visible before the new index; stored earlier, it
        // would let the consumer read a half-written slot.
        writeIndex.store(head + 1, std::memory_order_release);
        return true;
    }

    template <typename Deliver>
    void drain(Deliver&& deliver)
    {
        size_t tail = readIndex.load(std::memory_order_relaxed);
        while (tail != writeIndex.load(std::memory_order_acquire))
        {
            const OutgoingMessage& m = items[tail % capacity];
            deliver(m.bytes.data(), static_cast<int>(m.size));
            // Advanced only after deliver() returns, because deliver() reads the bytes in place in
            // the slot.
            readIndex.store(++tail, std::memory_order_release);
        }
    }

private:
    std::array<OutgoingMessage, capacity> items {};
    std::atomic<size_t> writeIndex { 0 };
    std::atomic<size_t> readIndex { 0 };
};

class JuceMidiClient final : public MidiClient, private juce::MidiInputCallback, private juce::Thread
{
public:
    explicit JuceMidiClient(const std::string& name) : juce::Thread(juce::String(name) + " out"), clientName(name) {}

    ~JuceMidiClient() override
    {
        // The thread goes first because run() uses output and outgoing, which are destroyed after
        // this body. It checks for exit between waits of 1 ms, well within the 1000 ms limit.
        stopThread(1000);
        // Taken out under the lock, closed outside it: closing waits for a callback in
        // progress, which may itself be waiting for the lock.
        std::vector<Input> closing;
        {
            std::lock_guard<std::mutex> lock(inputsLock);
            closing.swap(inputs);
        }
        for (auto& input : closing)
            if (input.device != nullptr)
                input.device->stop();
    }

    uint32_t createDestination(const std::string& name, MidiReadHandler& handler) override
    {
        std::unique_ptr<juce::MidiInput> device = juce::MidiInput::createNewDevice(juce::String(name), this);
        if (device == nullptr)
            return 0;
        juce::MidiInput* started = device.get();
        // Registered before it is started, so that the first callback already finds its entry. The
        // raw pointer is kept because ownership moves into the list.
        const uint32_t reference = addInput(std::move(device), handler);
        started->start();
        return reference;
    }

    uint32_t createInputPort(const std::string&, MidiReadHandler& handler) override
    {
        // Sources are connected to an input port one by one; until then it receives nothing.
        return addInput(nullptr, handler);
    }

    uint32_t createSource(const std::string& name) override
    {
        if (output != nullptr)
            return 0;
        output = juce::MidiOutput::createNewDevice(juce::String(name));
        if (output == nullptr)
            return 0;
        // Started only with a valid output, since run() uses the pointer without a check.
        startThread();
        return sourceReference;
    }

    bool received(uint32_t source, const uint8_t* bytes, size_t count, uint64_t) noexcept override
    {
        if (source != sourceReference || output == nullptr || bytes == nullptr)
            return false;
        // One producer at a time; a second one is refused instead of waited for.
        if (producing.test_and_set(std::memory_order_acquire))
            return false;
        const bool taken = outgoing.push(bytes, count);
        producing.clear(std::memory_order_release);
        return taken;
    }

    bool send(uint32_t, uint32_t, const uint8_t*, size_t, uint64_t) noexcept override
    {
        return false; // this client has no output ports
    }

private:
    struct Input
    {
        uint32_t reference = 0;
        std::unique_ptr<juce::MidiInput> device;
        MidiReadHandler* handler = nullptr;
    };

    uint32_t addInput(std::unique_ptr<juce::MidiInput> device, MidiReadHandler& handler)
    {
        std::lock_guard<std::mutex> lock(inputsLock);
        Input input;
        input.reference = nextReference++;
        input.device = std::move(device);
        input.handler = &handler;
        inputs.push_back(std::move(input));
        return inputs.back().reference;
    }

    // JUCE's MIDI input thread.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        // Held while the handler runs, so a handler must not create a destination or input port
        // from here: addInput() takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(inputsLock);
        for (const auto& input : inputs)
            if (input.device.get() == source && input.handler != nullptr)
                input.handler->midiRead(message.getRawData(), static_cast<size_t>(message.getRawDataSize()), 0);
    }

    // The sending thread.
    void run() override
    {
        while (!threadShouldExit())
        {
            outgoing.drain([this](const uint8_t* bytes, int count) { output->sendMessageNow(juce::MidiMessage(bytes, count)); });
            wait(1);
        }
    }

    static constexpr uint32_t sourceReference = 1;

    std::string clientName;
    std::mutex inputsLock;
    std::vector<Input> inputs;
    // Starts at 2 because 0 reports failure and 1 is the source's fixed reference.
    uint32_t nextReference = 2;
    std::unique_ptr<juce::MidiOutput> output;
    OutgoingQueue outgoing;
    std::atomic_flag producing = ATOMIC_FLAG_INIT;
};
} // namespace

std::unique_ptr<MidiClient> createJuceMidiClient(const std::string& clientName)
{
    return std::make_unique<JuceMidiClient>(clientName);
}

void installJuceMidiClient() noexcept
{
    setMidiClientFactory(&createJuceMidiClient);
}
} // namespace platform
