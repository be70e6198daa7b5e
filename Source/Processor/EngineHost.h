#pragma once

// The one block loop of the running instrument: a host block cut into engine sub-blocks,
// and for each sub-block the globals sync, the push of changed host values into the
// graph's definition rows, the named steps of the host (own parameters, CV in, modulation,
// CV out), the block's MIDI events to the parser at their sample positions, the render and
// the copy into the host's channels, with denormals flushed for the call.
//
// The plug-in processor, the offline render tool, the test rigs and the benchmarks all
// render through this loop. processBlock runs on the audio thread and allocates nothing;
// host values may be set from any thread. Steps are added before the first block.

#include "instrument/InstrumentGraph.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace brevina
{
// The timing of one host block, given by the caller: the host's transport, or a counter.
struct HostBlockTiming
{
    // Sample position of the block start; negative: the loop's own count of rendered samples.
    double samplePosition = -1.0;
    // Host clock ticks at the block start; 0: derived from the sample position, so that
    // offline renders do not depend on the wall clock.
    uint64_t startTicks = 0;
    // Musical position (quarter notes) of the block start and end while a host plays;
    // start >= end: derived from the sample position and the graph's tempo.
    double startBeat = 0.0;
    double endBeat = 0.0;
};

class EngineHost
{
public:
    struct MidiEvent
    {
        int position = 0; // host frame within the block
        int size = 0;     // bytes used (1 ... 3)
        uint8_t bytes[3] {};
    };

    // Where a step runs within a sub-block, in this order.
    enum class Stage
    {
        ownParameters, // after the definition rows were pushed (skipped while a state switches)
        cvIn,          // after the sub-block's MIDI
        modulation,    // right before the render
        cvOut,         // after the copy into the host channels
    };

    // A named step; `run` gets the sub-block index within the host block.
    struct Step
    {
        std::string name;
        Stage stage = Stage::modulation;
        std::function<void(int)> run;
    };
    static constexpr int maxSteps = 16;

    using BlockTiming = HostBlockTiming;

    // The graph must have its engine front (graph.sugar) and its signal path built.
    explicit EngineHost(zelk::InstrumentGraph& graph);

    // As prepareToPlay: host rate and the largest block to come.
    void prepare(float sampleRate, int maxBlockFrames);

    // Adds a named step (message thread, before processing); false when the list is full.
    bool addStep(Step step);
    int stepCount() const noexcept { return steps; }
    const Step& stepAt(int index) const noexcept { return stepList[static_cast<size_t>(index)]; }

    // Host values, one per definition row in row order, by default held here; a host that
    // keeps its own atomics (the processor's parameter state) binds them instead.
    int rowIndex(const std::string& id) const;
    int rowCount() const noexcept { return static_cast<int>(rows); }
    void setHostValue(int row, float value) noexcept;
    float getHostValue(int row) const noexcept;
    void bindHostValue(int row, std::atomic<float>* source) noexcept;
    // The engine set the row's parameter itself (a mapped controller): until the host value
    // moves away from what it holds now, the push leaves the parameter alone, so the stale
    // host value does not undo the engine's (any thread).
    void holdEngineValue(int row) noexcept;
    // Row values that replace the host values in the push while set (a previewed preset's
    // table, rowCount() floats); null returns to the host values. Set by the thread that
    // calls processBlock, before the call; the table must stay unchanged during the call.
    void setRowValueOverride(const float* values) noexcept { rowOverride = values; }

    // The engine front is started and may render.
    bool runnable() const noexcept;

    // Renders one host block into `left` and `right` (either may be null), `stride` floats
    // apart from frame to frame. Events must be in position order; events at or beyond
    // `frames` and one-byte messages are not passed on. When the engine is not runnable the
    // channels are cleared. Returns whether the engine rendered.
    bool processBlock(float* left, float* right, int frames, const MidiEvent* events, int eventCount,
                      const BlockTiming& timing = {}, int stride = 1) noexcept;

    // Renders one unheard sub-block of one host frame, once, when the engine can run:
    // controls that nodes read from nodes after them then hold their values at the first
    // audible block, whatever its length.
    void warmUp() noexcept;

    // Samples rendered so far (the musical clock and sample position of hosts without a transport).
    double renderedSamples() const noexcept { return samplesRendered; }

    zelk::InstrumentGraph& getGraph() noexcept { return graph; }

    // The one way to set the globals' host frame count: marks them dirty and syncs.
    static void syncHostFrames(zelk::DspGlobals& globals, int hostFrames) noexcept;

private:
    void applyTiming(int frames, const BlockTiming& timing) noexcept;
    void pushRows() noexcept;
    void runSteps(Stage stage, int index) noexcept;
    void feedMidi(int offset, int hostFrames, const MidiEvent* events, int eventCount) noexcept;

    zelk::InstrumentGraph& graph;
    size_t rows = 0;
    std::unique_ptr<std::atomic<float>[]> ownValues;
    std::unique_ptr<std::atomic<float>*[]> hostValues;
    std::unique_ptr<std::atomic<float>[]> staleHostValues;
    std::unordered_map<std::string, int> rowById;
    const float* rowOverride = nullptr;
    std::array<Step, maxSteps> stepList;
    int steps = 0;
    // One sub-block of stereo frames at the internal rate: the largest a graph with any
    // oversampling can render.
    float outputBuffer[2 * zelk::DspGlobals::maxBlockFrames] {};
    double samplesRendered = 0.0;
    int lastRenderedFrames = 0;
    bool warmedUp = false;
    bool originTaken = false;
};
} // namespace brevina
