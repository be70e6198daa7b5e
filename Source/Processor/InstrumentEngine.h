#pragma once

// The running instrument, owned in one place: the device facade, the instrument patch, the
// engine front (with its MIDI handler), the modulation processor and the block loop, made
// and started in this order and torn down in the reverse one. JUCE-free: the plug-in
// processor, the offline render tool, the test rigs and the benchmarks each make one.
//
//     brevina::InstrumentEngine engine;
//     engine.prepare(48000.0f, 512);
//     engine.setValue("synth1LowPassCutoff", 0.3f);
//     engine.processBlock(left, right, 512, events, eventCount);
//
// Host values (173: the 154 definition rows, then the 19 own parameters; by index or id) may
// be set from any thread; processBlock runs on the audio thread. The loop's steps: the own
// parameters' push and the modulation processor are this class's; a host adds its CV in and
// out steps through host().addStep before the first block.

#include "BrevinaGraph.h"
#include "EngineHost.h"
#include "OwnParameters.h"
#include "ProductNames.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"
#include "modulation/ZKModProcessor.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace brevina
{
class InstrumentEngine
{
public:
    using MidiEvent = EngineHost::MidiEvent;
    using BlockTiming = EngineHost::BlockTiming;

    static constexpr const char* settingsName = names::settings;
    static constexpr const char* patchName = names::patch;
    static constexpr const char* productName = names::product;
    static constexpr const char* modulationName = "Mod Processor";

    InstrumentEngine();
    ~InstrumentEngine();
    InstrumentEngine(const InstrumentEngine&) = delete;
    InstrumentEngine& operator=(const InstrumentEngine&) = delete;

    // As prepareToPlay: host rate and the largest block to come.
    void prepare(float sampleRate, int maxBlockFrames);

    // One host block through the one block loop (see EngineHost::processBlock).
    bool processBlock(float* left, float* right, int frames, const MidiEvent* events, int eventCount,
                      const BlockTiming& timing = {}, int stride = 1) noexcept
    {
        return loop->processBlock(left, right, frames, events, eventCount, timing, stride);
    }

    // Host values in host order: definition rows first, then the own parameters; by index or
    // by id (-1 for no such id, through a map built once).
    static constexpr int ownCount = own::count;
    int rowCount() const noexcept { return loop->rowCount(); }
    int valueCount() const noexcept { return rowCount() + ownCount; }
    int rowIndex(const std::string& id) const { return loop->rowIndex(id); }
    int valueIndex(const std::string& id) const;
    const std::string& valueId(int index) const;
    void setValue(int index, float value) noexcept;
    float getValue(int index) const noexcept;
    // A host that keeps its own atomics (the processor's parameter state) binds them here.
    void bindValue(int index, std::atomic<float>* source) noexcept;
    // False when no host value has this id.
    bool setValue(const std::string& id, float value);

    OwnParameterPush& ownParameters() noexcept { return *ownPush; }

    BrevinaGraph& patch() noexcept { return graph; }
    zelk::SoundDevice& device() noexcept { return soundDevice; }
    zelk::Sugar& front() noexcept { return *sugar; }
    zelk::ZKModProcessor& modulation() noexcept { return *modProcessor; }
    EngineHost& host() noexcept { return *loop; }

private:
    zelk::SoundDevice soundDevice;
    BrevinaGraph graph;
    std::unique_ptr<zelk::Sugar> sugar;
    std::unique_ptr<zelk::ZKModProcessor> modProcessor;
    std::unique_ptr<EngineHost> loop;
    std::unique_ptr<OwnParameterPush> ownPush;
    std::vector<std::string> ids;
    std::unordered_map<std::string, int> indexById;
};
} // namespace brevina
