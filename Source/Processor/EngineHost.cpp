#include "EngineHost.h"

#include "front/Midi.h"
#include "Platform/Denormals.h"
#include "Platform/HostClock.h"
#include "front/Sugar.h"

#include <algorithm>
#include <cstring>

namespace brevina
{
EngineHost::EngineHost(zelk::InstrumentGraph& g) : graph(g), rows(g.definitionParams.size())
{
    hostValues = std::make_unique<std::atomic<float>[]>(rows);
    for (size_t i = 0; i < rows; ++i)
    {
        const zelk::Param* p = graph.definitionParams[i];
        hostValues[i].store(p != nullptr ? p->value : 0.0f);
    }
}

void EngineHost::prepare(float sampleRate, int maxBlockFrames)
{
    auto& dsp = graph.dspGlobals;
    dsp.sampleRate = sampleRate;
    dsp.hostFrames = maxBlockFrames;
    dsp.dirty = 1;
    dsp.sync();
}

int EngineHost::rowIndex(const std::string& id) const
{
    // A row's engine parameter carries the row's id as its name.
    for (size_t i = 0; i < rows; ++i)
        if (graph.definitionParams[i] != nullptr && graph.definitionParams[i]->name == id)
            return static_cast<int>(i);
    return -1;
}

void EngineHost::setHostValue(int row, float value) noexcept
{
    if (row >= 0 && static_cast<size_t>(row) < rows)
        hostValues[static_cast<size_t>(row)].store(value, std::memory_order_relaxed);
}

float EngineHost::getHostValue(int row) const noexcept
{
    return row >= 0 && static_cast<size_t>(row) < rows ? hostValues[static_cast<size_t>(row)].load(std::memory_order_relaxed) : 0.0f;
}

bool EngineHost::runnable() const noexcept
{
    return graph.sugar != nullptr && graph.sugar->isStarted();
}

void EngineHost::pushParameters() noexcept
{
    for (size_t i = 0; i < rows; ++i)
    {
        zelk::Param* p = graph.definitionParams[i];
        const float v = hostValues[i].load(std::memory_order_relaxed);
        if (p != nullptr && p->convertedValue() != v)
            p->setValue(v);
    }
}

void EngineHost::feedMidi(int offset, int hostFrames, const MidiEvent* events, int eventCount) noexcept
{
    zelk::Midi* midi = graph.sugar != nullptr ? graph.sugar->midi.get() : nullptr;
    if (midi == nullptr)
        return;
    midi->processQueuedInput();
    if (graph.sugar->running == 0)
        return;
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

void EngineHost::processBlock(float* left, float* right, int frames, const MidiEvent* events, int eventCount) noexcept
{
    platform::ScopedNoDenormals noDenormals;
    graph.markAudioThread();
    const uint64_t t0 = platform::hostClockTicks();
    if (!runnable())
        return;

    auto& dsp = graph.dspGlobals;
    dsp.hostFrames = frames;
    dsp.dirty = 1;
    dsp.sync();

    graph.hostBlockSize = frames;
    graph.blockStartTime = t0;
    graph.blockEndTime = t0 + static_cast<uint64_t>(static_cast<double>(frames) * 1e9 / static_cast<double>(dsp.sampleRate));
    graph.blockEndSeconds = static_cast<double>(graph.blockEndTime) * graph.secondsPerTick;
    graph.secondTempo = 0.0f;
    graph.secondTempoSelector = 0;
    // Without a host transport the musical position follows the rendered samples.
    graph.blockSamplePosition = samplePosition;
    if (graph.firstSamplePosition == 0.0)
        graph.firstSamplePosition = samplePosition;
    const double beatsPerSample = static_cast<double>(graph.currentTempo()) / 60.0 / static_cast<double>(dsp.sampleRate);
    graph.blockStartBeat = (samplePosition - graph.firstSamplePosition) * beatsPerSample;
    graph.blockEndBeat = graph.blockStartBeat + frames * beatsPerSample;
    samplePosition += frames;

    int offset = 0;
    int index = 0;
    while (offset < frames)
    {
        dsp.hostFrames = frames - offset;
        dsp.dirty = 1;
        dsp.sync();
        const int m = dsp.hostBlockFrames;
        graph.firstSubBlock = offset == 0 ? 1 : 0;

        if (!graph.stateSwitching.load(std::memory_order_relaxed))
        {
            pushParameters();
            if (subBlockSteps != nullptr)
                subBlockSteps->updateOwnParameters();
        }
        feedMidi(offset, m, events, eventCount);
        if (subBlockSteps != nullptr)
            subBlockSteps->beforeRender(index);

        graph.renderSubBlock(outputBuffer);

        for (int f = 0; f < m; ++f)
        {
            if (left != nullptr)
                left[offset + f] = outputBuffer[2 * f];
            if (right != nullptr)
                right[offset + f] = outputBuffer[2 * f + 1];
        }
        if (subBlockSteps != nullptr)
            subBlockSteps->afterRender(index);
        offset += m;
        ++index;
    }
}
} // namespace brevina
