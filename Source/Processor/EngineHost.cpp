#include "EngineHost.h"

#include "front/Midi.h"
#include "Platform/Denormals.h"
#include "front/Sugar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brevina
{
namespace
{
// A host keeps a default as a position 0 ... 1 of the range and gives back the value of that
// position, which may differ from the default in the last bit: start from that value, so
// that the tool renders exactly what a host plays.
float asHostHoldsIt(float value, float lo, float hi) noexcept
{
    if (!(hi > lo))
        return value;
    const float position = std::clamp((value - lo) / (hi - lo), 0.0f, 1.0f);
    return lo + (hi - lo) * position;
}
} // namespace

EngineHost::EngineHost(zelk::InstrumentGraph& g) : graph(g), rows(g.definitionParams.size())
{
    ownValues = std::make_unique<std::atomic<float>[]>(rows);
    hostValues = std::make_unique<std::atomic<float>*[]>(rows);
    staleHostValues = std::make_unique<std::atomic<float>[]>(rows);
    rowById.reserve(rows);
    for (size_t i = 0; i < rows; ++i)
    {
        const zelk::Param* p = graph.definitionParams[i];
        ownValues[i].store(p != nullptr ? asHostHoldsIt(p->value, p->range.min, p->range.max) : 0.0f);
        hostValues[i] = &ownValues[i];
        staleHostValues[i].store(std::numeric_limits<float>::quiet_NaN());
        // A row's engine parameter carries the row's id as its name.
        if (p != nullptr)
            rowById.emplace(p->name, static_cast<int>(i));
    }
}

void EngineHost::syncHostFrames(zelk::DspGlobals& globals, int hostFrames) noexcept
{
    globals.hostFrames = hostFrames;
    globals.dirty = 1;
    globals.sync();
}

void EngineHost::prepare(float sampleRate, int maxBlockFrames)
{
    graph.dspGlobals.sampleRate = sampleRate;
    syncHostFrames(graph.dspGlobals, maxBlockFrames);
    graph.prepareNodesForRate();
}

bool EngineHost::addStep(Step step)
{
    if (steps >= maxSteps || !step.run)
        return false;
    stepList[static_cast<size_t>(steps++)] = std::move(step);
    return true;
}

int EngineHost::rowIndex(const std::string& id) const
{
    const auto it = rowById.find(id);
    return it != rowById.end() ? it->second : -1;
}

void EngineHost::setHostValue(int row, float value) noexcept
{
    if (row >= 0 && static_cast<size_t>(row) < rows)
        hostValues[static_cast<size_t>(row)]->store(value, std::memory_order_relaxed);
}

float EngineHost::getHostValue(int row) const noexcept
{
    return row >= 0 && static_cast<size_t>(row) < rows ? hostValues[static_cast<size_t>(row)]->load(std::memory_order_relaxed)
                                                       : 0.0f;
}

void EngineHost::bindHostValue(int row, std::atomic<float>* source) noexcept
{
    if (row >= 0 && static_cast<size_t>(row) < rows)
        hostValues[static_cast<size_t>(row)] = source != nullptr ? source : &ownValues[static_cast<size_t>(row)];
}

void EngineHost::holdEngineValue(int row) noexcept
{
    if (row >= 0 && static_cast<size_t>(row) < rows)
        staleHostValues[static_cast<size_t>(row)].store(hostValues[static_cast<size_t>(row)]->load(std::memory_order_relaxed),
                                                        std::memory_order_relaxed);
}

bool EngineHost::runnable() const noexcept
{
    return graph.sugar != nullptr && graph.sugar->isStarted();
}

void EngineHost::pushRows() noexcept
{
    for (size_t i = 0; i < rows; ++i)
    {
        zelk::Param* p = graph.definitionParams[i];
        if (p == nullptr)
            continue;
        if (rowOverride != nullptr)
        {
            const float o = std::isfinite(rowOverride[i]) ? rowOverride[i] : p->resetValue;
            if (p->convertedValue() != o)
                p->setValue(o);
            continue;
        }
        float v = hostValues[i]->load(std::memory_order_relaxed);
        const float stale = staleHostValues[i].load(std::memory_order_relaxed);
        if (stale == v)
            continue; // the host has not taken the engine's value yet
        if (!std::isnan(stale))
            staleHostValues[i].store(std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        // A value that is not a number counts as the row's default.
        if (!std::isfinite(v))
            v = p->resetValue;
        if (p->convertedValue() != v)
            p->setValue(v);
    }
}

void EngineHost::runSteps(Stage stage, int index) noexcept
{
    for (int s = 0; s < steps; ++s)
        if (stepList[static_cast<size_t>(s)].stage == stage)
            stepList[static_cast<size_t>(s)].run(index);
}

void EngineHost::feedMidi(int offset, int hostFrames, const MidiEvent* events, int eventCount) noexcept
{
    zelk::Midi* midi = graph.sugar != nullptr ? graph.sugar->midi.get() : nullptr;
    if (midi == nullptr)
        return;
    midi->processQueuedInput();
    if (graph.sugar->running == 0)
        return;
    // Time stamps in the same unit as the block start and end: host clock ticks.
    const double ticksPerFrame = static_cast<double>(graph.dspGlobals.invSampleRate) * graph.ticksPerSecond;
    for (int e = 0; e < eventCount; ++e)
    {
        const MidiEvent& event = events[e];
        if (event.position < offset || event.position >= offset + hostFrames)
            continue;
        if (event.size != 2 && event.size != 3)
            continue;
        const auto time = static_cast<uint64_t>(static_cast<double>(graph.blockStartTime) + event.position * ticksPerFrame);
        midi->midiEvent(time, event.bytes[0], event.bytes[1], event.size == 3 ? event.bytes[2] : 0);
    }
}

void EngineHost::applyTiming(int frames, const BlockTiming& timing) noexcept
{
    const double rate = static_cast<double>(graph.dspGlobals.sampleRate);
    const double s = timing.samplePosition >= 0.0 ? timing.samplePosition : samplesRendered;
    // The musical clock of a stopped host runs from the first block seen.
    // (a flag, not a zero origin, marks it taken: a counter that starts at 0 keeps running).
    if (!originTaken)
    {
        originTaken = true;
        graph.firstSamplePosition = s;
    }
    const double origin = graph.firstSamplePosition;

    double startBeat = timing.startBeat;
    double endBeat = timing.endBeat;
    if (!(startBeat < endBeat))
    {
        const double beatsPerSample = static_cast<double>(graph.currentTempo()) / (60.0 * rate);
        startBeat = (s - origin) * beatsPerSample;
        endBeat = startBeat + frames * beatsPerSample;
    }

    const uint64_t start = timing.startTicks != 0 ? timing.startTicks
                                                  : static_cast<uint64_t>(std::max(0.0, s) / rate * graph.ticksPerSecond);
    graph.hostBlockSize = frames;
    graph.blockSamplePosition = s;
    graph.blockStartTime = start;
    graph.blockEndTime = start + static_cast<uint64_t>(static_cast<double>(frames) / rate * graph.ticksPerSecond);
    graph.blockEndSeconds = static_cast<double>(graph.blockEndTime) * graph.secondsPerTick;
    graph.blockStartBeat = startBeat;
    graph.blockEndBeat = endBeat;
    graph.secondTempo = 0.0f;
    graph.secondTempoSelector = 0;
}

void EngineHost::warmUp() noexcept
{
    // Controls that a node reads from a node after it come from that node's previous
    // sub-block; before any sub-block ran they read zero (an oscillator with no waveform
    // stays silent). One sub-block of one host frame, not heard, gives every such control
    // its value, so the first sound no longer depends on how long the first sub-block is.
    if (warmedUp || !runnable() || !graph.ready.load(std::memory_order_acquire))
        return;
    warmedUp = true;
    // Prepare runs on the message thread: the warm-up must not leave it marked as the audio
    // thread, or its posts and changes would take the audio thread's roads until the first
    // real block while that block may already run.
    const bool wasAudioThread = graph.onAudioThread();
    platform::ScopedNoDenormals noDenormals;
    auto& dsp = graph.dspGlobals;
    const int restoreFrames = dsp.hostFrames;
    const zelk::RateSmoother gain = graph.outputGain;
    syncHostFrames(dsp, 1);
    graph.firstSubBlock = 1;
    graph.applyPendingWrites();
    pushRows();
    graph.renderSubBlock(outputBuffer);
    lastRenderedFrames = dsp.blockFrames;
    graph.outputGain = gain;
    syncHostFrames(dsp, restoreFrames);
    if (!wasAudioThread)
        graph.releaseAudioThread();
}

bool EngineHost::processBlock(float* left, float* right, int frames, const MidiEvent* events, int eventCount,
                              const BlockTiming& timing, int stride) noexcept
{
    platform::ScopedNoDenormals noDenormals;
    graph.markAudioThread();
    if (frames < 0)
        return false;
    if (!runnable())
    {
        for (int f = 0; f < frames; ++f)
        {
            if (left != nullptr)
                left[f * stride] = 0.0f;
            if (right != nullptr)
                right[f * stride] = 0.0f;
        }
        return false;
    }

    auto& dsp = graph.dspGlobals;
    syncHostFrames(dsp, frames);
    applyTiming(frames, timing);
    samplesRendered = (timing.samplePosition >= 0.0 ? timing.samplePosition : samplesRendered) + frames;

    int offset = 0;
    int index = 0;
    while (offset < frames)
    {
        syncHostFrames(dsp, frames - offset);
        // The phase export of the modules looks at the sub-block that was rendered last.
        if (lastRenderedFrames > 0)
            dsp.previousBlockFrames = lastRenderedFrames;
        const int m = dsp.hostBlockFrames;
        graph.firstSubBlock = offset == 0 ? 1 : 0;

        graph.applyPendingWrites();
        if (!graph.stateSwitching.load(std::memory_order_relaxed))
        {
            pushRows();
            runSteps(Stage::ownParameters, index);
        }
        feedMidi(offset, m, events, eventCount);
        runSteps(Stage::cvIn, index);
        runSteps(Stage::modulation, index);

        graph.renderSubBlock(outputBuffer);
        lastRenderedFrames = dsp.blockFrames;

        for (int f = 0; f < m; ++f)
        {
            if (left != nullptr)
                left[(offset + f) * stride] = outputBuffer[2 * f];
            if (right != nullptr)
                right[(offset + f) * stride] = outputBuffer[2 * f + 1];
        }
        runSteps(Stage::cvOut, index);
        offset += m;
        ++index;
    }
    return true;
}
} // namespace brevina
