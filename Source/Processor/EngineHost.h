#pragma once

// Drives an instrument graph the way a host drives the plug-in: prepare at a host rate, then
// per host block the sub-block split, the push of changed parameter values into the graph,
// the block's MIDI events to the MIDI parser at their sample positions, the render and the
// copy into the host's channels, with denormals flushed for the call.
//
// The processor's block processing is built on it; the offline render tool and the tests
// use it directly. processBlock runs on the audio thread and allocates nothing; host values
// may be set from any thread.

#include "instrument/InstrumentGraph.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brevina
{
class EngineHost
{
public:
    struct MidiEvent
    {
        int position = 0; // host frame within the block
        int size = 0;     // bytes used (1 ... 3)
        uint8_t bytes[3] {};
    };

    // Steps a host adds around each sub-block (CV link, modulation matrix, own parameters).
    class SubBlockSteps
    {
    public:
        virtual ~SubBlockSteps() = default;
        // Before the MIDI of sub-block `index`, after the definition rows were pushed.
        virtual void updateOwnParameters() {}
        // After the sub-block's MIDI, right before the graph renders.
        virtual void beforeRender(int index) { (void) index; }
        // After the sub-block was copied into the host channels.
        virtual void afterRender(int index) { (void) index; }
    };

    // The graph must have its engine front (graph.sugar) and its signal path built.
    explicit EngineHost(zelk::InstrumentGraph& graph);

    void setSubBlockSteps(SubBlockSteps* steps) noexcept { subBlockSteps = steps; }

    // As prepareToPlay: host rate and the largest block to come.
    void prepare(float sampleRate, int maxBlockFrames);

    // Host parameter values, one per definition row, in row order; -1 when `id` names no row.
    int rowIndex(const std::string& id) const;
    int rowCount() const noexcept { return static_cast<int>(rows); }
    void setHostValue(int row, float value) noexcept;
    float getHostValue(int row) const noexcept;

    // The engine front is started and may render.
    bool runnable() const noexcept;

    // Renders one host block into `left` and `right` (either may be null). Events must be in
    // position order; events at or beyond `frames` and one-byte messages are not passed on.
    void processBlock(float* left, float* right, int frames, const MidiEvent* events, int eventCount) noexcept;

    zelk::InstrumentGraph& getGraph() noexcept { return graph; }

private:
    void pushParameters() noexcept;
    void feedMidi(int offset, int hostFrames, const MidiEvent* events, int eventCount) noexcept;

    zelk::InstrumentGraph& graph;
    size_t rows = 0;
    std::unique_ptr<std::atomic<float>[]> hostValues;
    SubBlockSteps* subBlockSteps = nullptr;
    float outputBuffer[2 * 128] {};
    double samplePosition = 0.0;
};
} // namespace brevina
