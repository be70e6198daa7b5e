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
// Host values (by row or id) may be set from any thread; processBlock runs on the audio
// thread. The host adds its own sub-block steps (own parameters, CV in and out) through
// host().addStep before the first block; the modulation step is this class's.

#include "BrevinaGraph.h"
#include "EngineHost.h"
#include "front/SoundDevice.h"
#include "front/Sugar.h"
#include "modulation/ZKModProcessor.h"

#include <memory>
#include <string>

namespace brevina
{
class InstrumentEngine
{
public:
    using MidiEvent = EngineHost::MidiEvent;
    using BlockTiming = EngineHost::BlockTiming;

    static constexpr const char* settingsName = "brevinaSettings";
    static constexpr const char* patchName = "brevinaPatch";
    static constexpr const char* productName = "Brevina";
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

    // Host values of the definition rows: by row (row order) or by id; -1 for no such id.
    int rowCount() const noexcept { return loop->rowCount(); }
    int rowIndex(const std::string& id) const { return loop->rowIndex(id); }
    void setValue(int row, float value) noexcept { loop->setHostValue(row, value); }
    float getValue(int row) const noexcept { return loop->getHostValue(row); }
    // False when no row has this id.
    bool setValue(const std::string& id, float value);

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
};
} // namespace brevina
