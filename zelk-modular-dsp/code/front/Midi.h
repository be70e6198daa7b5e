#pragma once

// The engine's MIDI handler. One object per engine front (Sugar owns it).
//
// Input: midiEvent parses one channel or system message into synth messages for the synth
// node and its keyboard: touch slots per note and channel, MPE zones, registered
// parameters, MIDI clock tempo, mapped controllers and MIDI learn. Every piece of parser
// state (note map, controller values, RPN bytes, clock history, byte parser) belongs to
// this object and is used by one thread at a time: the audio thread. The MIDI service's
// input thread only cuts its bytes into messages and queues them; the block loop hands
// them to midiEvent with processQueuedInput() before the host's events of each sub-block.
//
// Controller map: 128 lists of mapped parameters. The message thread changes them under
// mappingLock; the audio thread only ever try-locks it, and a controller step that finds
// the lock taken waits in a fixed ring and is replayed, in order, at the next chance.
//
// Output: sendMessage hands the bytes of MIDI-output synth messages to the plug-in hook or,
// in the standalone application, to the virtual source of the MIDI client.
//
// Inside a plug-in no MIDI client is created and no port is opened. A standalone host
// clears the front's isPlugin flag, calls createClient() and then starts the engine.

#include "midi/MidiByteParser.h"
#include "midi/MidiError.h"
#include "midi/MidiNoteMap.h"
#include "graph/SpscQueue.h"

#include "graph/BoundedList.h"
#include "Platform/Locks.h"
#include "Platform/MidiClient.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelk
{
class Graph;
class Param;
class SoundDevice;
class Sugar;

class Midi : public platform::MidiReadHandler
{
public:
    using NoteMap = MidiNoteMap;

    static constexpr int controllerCount = 128;
    static constexpr int clockHistory = 48;
    static constexpr int packetListBytes = 272;
    static constexpr int packetHeaderBytes = 14; // packet count, time stamp and length
    static constexpr int maxPacketData = packetListBytes - packetHeaderBytes;
    static constexpr int maxDestinations = 16;

    Midi(Graph* graph, Sugar* front);
    ~Midi() override;
    Midi(const Midi&) = delete;
    Midi& operator=(const Midi&) = delete;

    // ---- Input (audio thread).
    // Parses one message; `time` is the host time in clock ticks.
    void midiEvent(uint64_t time, uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    // Applies the selected registered parameter with the data-entry bytes.
    void handleMidiRPNValue(int channel) noexcept;
    // Delivers the messages the input thread queued, and any controller steps that waited
    // for the controller map. Called by the block loop before each sub-block's host events.
    void processQueuedInput() noexcept;
    bool mpeInputActive() const noexcept;

    // The MIDI service's read callback (input thread): packet bytes into queued messages.
    void midiRead(const uint8_t* bytes, size_t count, uint64_t timeStamp) noexcept override;

    // ---- Controller map (message thread).
    std::string getMappingSnippet();
    void setMappingSnippet(const std::string& snippet);
    // fourteenBit: 0 or 1 sets the parameter's 14-bit flag with the mapping, -1 keeps it.
    void setMappingForParam(int paramIndex, int cc, int fourteenBit = -1);
    // A parameter's controller and 14-bit flag read under the map's lock; false (and -1, 0)
    // without that parameter.
    bool mappingOfParam(int paramIndex, int& cc, int& fourteenBit);
    // Sizes the controller lists for the graph's parameters, so that learning on the audio
    // thread never allocates. The engine start calls it once the signal path is built.
    void prepareControllerLists();
    // The parameters mapped to a controller, in list order.
    std::vector<Param*> paramsForController(int cc);

    // MIDI learn, driven by the editor.
    void beginLearn() noexcept;
    void setLearnTarget(Param* target) noexcept { learnTarget.store(target); }
    void endLearn() noexcept;

    // ---- Output.
    // Sends bytes of a MIDI-output message (audio thread through the synth node). On the
    // audio thread it never allocates or throws; elsewhere an oversized message throws.
    void sendMessage(uint64_t time, std::vector<uint8_t>& bytes);
    // Posts the six controller messages of one registered parameter (channel 0-based).
    void sendRpnMessage(uint8_t channel, uint16_t rpn, uint16_t value) noexcept;
    // Announces the output's MPE configuration.
    void sendOutputMCM() noexcept;

    // ---- MIDI client (message thread; each throws MidiError when the service refuses).
    void createClient();
    void ensureVirtualInputDrivers();
    void ensureVirtualOutputDrivers();
    platform::MidiClient* midiClient() const noexcept { return client.get(); }

    // ---- Settings (message thread writes, audio thread reads; the channel grids store the
    // zone and member count first and the channel last).
    std::atomic<int> inputZone { -1 };        // 0 lower zone, 15 upper zone, -1 none
    std::atomic<int> inputMemberCount { 0 };
    std::atomic<int> inputChannel { 0 };      // 0 omni, 1 ... 16, 17 MPE
    std::atomic<int> outputZone { -1 };
    std::atomic<int> outputMemberCount { 15 };
    std::atomic<int> outputChannel { 1 };     // 1 ... 16, 17 MPE
    int omni = 0;
    int poly = 1;
    int midiMode = 3;          // 1 omni/poly, 2 omni/mono, 3 poly, 4 mono

    Graph* graph = nullptr;
    NoteMap noteMap;

    // ---- Controller state (audio thread).
    std::array<uint8_t, controllerCount> previousCC {};
    std::array<uint8_t, controllerCount> currentCC {};
    std::atomic<int> lastCC { -1 };
    std::array<float, 16> channelBend {};
    std::array<float, 16> channelPressure {};
    std::array<std::array<float, 128>, 16> polyPressure {};
    std::array<float, 16> channelTimbre {};

    int virtualInputEnabled = 1;
    int virtualOutputEnabled = 1;
    std::atomic<bool> learnMode { false };
    std::atomic<bool> ccMapActive { true };
    std::atomic<Param*> learnTarget { nullptr };
    bool cv14Bit = false;

    int16_t rpnMsb = 127;
    int16_t rpnLsb = 127;
    int16_t dataMsb = 0;
    int16_t dataLsb = 0;
    int16_t bankMsb = 0;
    int16_t bankLsb = 0;
    int portamentoNote = -1;

    // Arrival times of MIDI clock in seconds, newest first.
    int clockCount() const noexcept { return clockStored; }
    double clockTime(int i) const noexcept;

    // ---- Output buffers and names.
    std::vector<uint8_t> twoByteMessage;
    std::vector<uint8_t> threeByteMessage;
    std::string errorText; // the last error, for diagnostics
    std::string clientName = "ZKMidiClient";
    std::string inputPortName = "ZKMIDIIn";
    std::string outputPortName = "ZKMIDIOut";
    uint32_t inputPort = 0;
    uint32_t virtualDestination = 0;
    uint32_t virtualSource = 0;

    struct Destination
    {
        uint32_t port = 0;
        uint32_t endpoint = 0;
    };
    // Output destinations besides the virtual source; entries below destinationCount are
    // complete (the count is published after the entry is written), so the audio thread
    // reads them without a lock.
    std::array<Destination, maxDestinations> destinations {};
    std::atomic<int> destinationCount { 0 };

    // Messages the input thread could not queue because the queue was full.
    std::atomic<uint32_t> droppedInputMessages { 0 };
    // Controller steps lost because the waiting ring was full.
    uint32_t droppedControllerSteps = 0;

private:
    // One control change's work on the controller map, recorded so that it can wait for
    // the map's lock without losing anything.
    struct ControllerStep
    {
        Param* learnTarget = nullptr; // set: a learn capture
        int16_t learnController = -1; // the controller to map to; -1 nothing to assign
        bool learn14Bit = false;
        bool drive = false;           // drive the mapped parameters
        bool changed = false;         // the controller's value changed with this message
        uint8_t controller = 0;
        uint8_t value = 0;
        uint8_t highByte = 0;         // last value of controller - 32 (14-bit low-byte path)
    };

    struct QueuedMessage
    {
        uint64_t time = 0;
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    void post(uint64_t time, int type, int data, float a, float b) noexcept;
    SoundDevice* device() const noexcept;
    bool engineReady() const noexcept;
    bool acceptsChannel(int channel, bool mpe) const noexcept;

    void noteOn(uint64_t time, int channel, int note, int velocity, bool mpe) noexcept;
    void noteOff(uint64_t time, int channel, int note, int velocity) noexcept;
    void controlChange(uint64_t time, int channel, int controller, int value, bool mpe) noexcept;
    void clock(uint64_t time) noexcept;

    // Controller map, with mappingLock held.
    void runControllerStep(const ControllerStep& step) noexcept;
    void flushWaitingSteps() noexcept;
    void applyControllerStep(const ControllerStep& step) noexcept;
    void driveMapped(const ControllerStep& step) noexcept;
    void unlist(Param* param) noexcept;
    bool list(Param* param, int cc) noexcept;
    void refreshMappedMask() noexcept;
    bool controllerMapped(int cc) const noexcept;
    void unmapAllParams() noexcept;
    void clearMapping() noexcept; // every parameter unmapped, lists emptied

    // Records an error: keeps the text and prints it (no allocation).
    void reportError(const char* text) noexcept;
    [[noreturn]] void fail(const char* text);
    uint64_t pluginTime(uint64_t time) const noexcept;

    Sugar* sugar = nullptr;

    platform::Mutex mappingLock;
    std::array<BoundedList<Param*>, controllerCount> ccParams;
    std::array<std::atomic<uint32_t>, controllerCount / 32> mappedMask {};
    static constexpr int waitingCapacity = 1024;
    std::array<ControllerStep, waitingCapacity> waitingSteps {};
    int waitingStart = 0;
    int waitingCount = 0;

    std::array<double, clockHistory> clockTimes {};
    int clockNewest = 0;
    int clockStored = 0;

    // Input thread side.
    platform::Mutex inputLock;
    MidiByteParserState parserState;
    SpscQueue<QueuedMessage, 1024> inputQueue;

    std::unique_ptr<platform::MidiClient> client;
};
} // namespace zelk
