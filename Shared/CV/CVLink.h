#pragma once

// The CV link of one plug-in instance without the parts that need JUCE: the slot table, the
// eight CV inputs and outputs, the pending input selections and the graph wiring.
//
// Threads:
// - audio thread: processCVIn(k) before and processCVOut(k) after each engine sub-block;
//   no allocation, no lock, no system call but the clock.
// - message thread (or any one thread at a time; a mutex of the message side serialises
//   them, the audio thread never takes it): setSelectedCVInput, updateWires, update,
//   liveInstances, restoreRouting. Wires go through the graph's wire-command road.
// Everything the audio thread reads from the routing is atomic.
//
// Whatever another instance wrote into its slot is copied out once and validated before
// use: counts are clamped to their arrays, non-finite values silence the input, integer
// node settings are clamped to the node's range, unknown output indexes give silence.

#include "CVInput.h"
#include "CVLayout.h"
#include "CVOutput.h"
#include "ZKSharedMemory.h"

#include "Platform/Vec4.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zelk
{
class InstrumentGraph;
class Node;
class LFOShapeNode;
class RandomCVNode;
class Param;
class Port;
struct CVPorts;
} // namespace zelk

namespace brevina::cv
{
// Plug-in code to type: "TKA01S" ... "TKA08S" 1 ... 8, "Brev" 9, anything else 0.
ZKPluginsTypes pluginTypeForCode(const std::string& code) noexcept;
// The type code of a slot type for the instance list ("None" for other values).
const char* pluginTypeName(int type) noexcept;
// The output names of an instance type (empty for 0 and above 9).
std::vector<std::string> getCVOutNames(int type);
int outputCountFor(int type) noexcept;

// Text a peer wrote into a fixed field, cut at the field's end and made valid UTF-8
// (invalid bytes dropped).
std::string sanitisedName(const char* field, size_t fieldBytes);

struct LiveInstance
{
    int slot = 0;
    int type = 0;
    int64_t uniqueId = 0;
    bool self = false;
    // Output names in order; for an instrument instance "CVn" plus ": " and the record's
    // name when it has 1 to 19 characters.
    std::vector<std::string> outputs;
};

struct RoutingState
{
    struct Input
    {
        int64_t sourceId = 0;
        int32_t outputIndex = 0;
        int32_t mode = 1;
        bool enabled = false;
    };
    struct Output
    {
        int32_t source = 0;
        bool enabled = false;
    };
    std::array<Input, inputCount> inputs {};
    std::array<Output, outputCount> outputs {};
};

struct CVLinkOptions
{
    std::string segmentName; // the whole POSIX name
    Clock clock = nullptr;   // the wall clock in epoch milliseconds; the system's when null
};

class CVLink
{
public:
    // Which companion node feeds a CV node.
    enum Companion
    {
        noCompanion = 0,
        envCompanion,
        lfoCompanion,
        noiseCompanion,
        randomCompanion,
    };

    CVLink(ZKPluginsTypes type, const CVLinkOptions& options);
    ~CVLink();
    CVLink(const CVLink&) = delete;
    CVLink& operator=(const CVLink&) = delete;

    // Binds the graph (signal path built): resolves the CV input nodes and the output
    // sources once, creates inputs and outputs.
    void initGraph(zelk::InstrumentGraph* graph);

    // ---- Audio thread.
    void processCVIn(int subBlock) noexcept;
    void processCVOut(int subBlock) noexcept;

    // ---- Any thread: the 4000 ms publish request.
    void requestPublish() noexcept { publishRequest.store(1); }
    bool publishPending() const noexcept { return publishRequest.load() != 0; }

    // ---- Message thread.
    void setSelectedCVInput(int input, int64_t sourceId, int outputIndex);
    void updateWires();
    // The 33 ms work: the pending selections, then the instrument-record rewiring. Skipped
    // while a state restore holds the message side.
    void update();
    std::vector<LiveInstance> liveInstances() const;
    RoutingState routing() const;
    // Applies a restored routing as one step: id, selections, modes, outputs, wires.
    void restoreRouting(int64_t restoredId, const RoutingState& state);
    void setInputMode(int input, int mode) noexcept;
    void setOutput(int output, int source, bool enabled) noexcept;

    ZKSharedMemory& sharedMemory() noexcept { return *shm; }
    const ZKSharedMemory& sharedMemory() const noexcept { return *shm; }
    CVInput& input(int i) noexcept { return inputs[static_cast<size_t>(i)]; }
    CVOutputState& output(int i) noexcept { return outputs[static_cast<size_t>(i)]; }
    const CVOutRecord& record(int i) const noexcept { return records[static_cast<size_t>(i)]; }
    ZKPluginsTypes pluginType() const noexcept { return type; }
    zelk::InstrumentGraph* getGraph() const noexcept { return graph; }
    // Side-chain buffers: nothing fills them; they stay cleared.
    Vec4* sideChain(int which) noexcept { return sideChainBuffers[which & 1]; }
    int lastEnvelopeDecimation() const noexcept { return envelopeDecimation; }
    size_t pendingSelections() const;

private:
    struct Selection
    {
        int32_t input;
        int32_t outputIndex;
        int64_t sourceId;
    };
    struct OutputSource
    {
        enum Kind
        {
            none,
            lfo,
            envelope,
            random,
        } kind = none;
        zelk::LFOShapeNode* lfoNode = nullptr;
        zelk::RandomCVNode* randomNode = nullptr;
        zelk::Port* envelopePort = nullptr;
        zelk::Param* p[4] {}; // lfo: wave, rate; random: rate, slew, mode, sync
    };

    void hearSource(zelk::Node& node, int outputPort) noexcept;
    void processInput(int i, int k, int n, int64_t now) noexcept;
    void silence(CVInput& in, Vec4* buffer, int n, zelk::CVPorts& ports) noexcept;
    bool decodeSlot(CVInput& in, const ZKSlot& slot, int type, int k, int n, Vec4* buffer,
                    zelk::CVPorts& ports) noexcept;
    bool decodeLFO(const ZKSlot& slot, size_t offset, int k, int entries, int n, zelk::LFOShapeNode* lfo) noexcept;
    bool decodeOsc(CVInput& in, const ZKSlot& slot, size_t offset, int n, Vec4* buffer) noexcept;
    bool decodeEnvelopeStream(CVInput& in, const ZKSlot& slot, zelk::CVPorts& ports) noexcept;
    bool decodeNoise(CVInput& in, const ZKSlot& slot, int k, int n, zelk::CVPorts& ports) noexcept;
    bool decodeRecord(CVInput& in, const ZKSlot& slot, int k, int n, Vec4* buffer, zelk::CVPorts& ports) noexcept;
    void answerPublishRequest(int64_t now) noexcept;
    void publishHeader(int64_t now, bool newData) noexcept;
    int historyLength() const noexcept;

    void applySelection(const Selection& s);
    void wireCompanion(int input, Companion companion, bool forRecord);
    void updateRecordWires();
    void updateLocked();

    ZKPluginsTypes type;
    zelk::InstrumentGraph* graph = nullptr;
    std::unique_ptr<ZKSharedMemory> shm;
    alignas(16) Vec4 sideChainBuffers[2][512];
    std::array<CVOutRecord, outputCount> records {};
    std::unique_ptr<CVInput[]> inputs;
    std::unique_ptr<CVOutputState[]> outputs;
    std::vector<Selection> pending;
    int envelopeDecimation = 0;
    std::atomic<uint8_t> publishRequest { 0 };

    std::array<zelk::CVPorts*, inputCount> cvPorts {};
    std::array<OutputSource, outputSourceCount + 1> sources {};
    mutable std::mutex messageSide;
};
} // namespace brevina::cv
