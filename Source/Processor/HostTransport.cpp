/*
 * Turns the position a host reports into tempo, sequencer calls and timing for one block, and
 * keeps tempo-synced modulators on the beat. Each block goes through read, beginBlock and endBlock
 * in that order: read fills the current snapshot, beginBlock compares it with the previous one,
 * and endBlock makes it the previous one. Without that last step, a playing host would count as
 * newly started at every block.
 */
#include "HostTransport.h"

#include "BrevinaGraph.h"
#include "dsp/TempoSync.h"
#include "graph/Graph.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace brevina
{
void HostTransport::read(const HostPosition* position, float fallbackTempo) noexcept
{
    if (position == nullptr)
        return;
    // A tempo or position that is not a number is ignored: the snapshot keeps the last one.
    if (!position->tempo.has_value())
        current.tempo = fallbackTempo;
    else if (std::isfinite(*position->tempo))
        current.tempo = static_cast<float>(*position->tempo);
    if (!position->ppq.has_value())
        current.ppq = -1.0;
    else if (std::isfinite(*position->ppq))
        current.ppq = *position->ppq;
    hasSamplePosition = position->samplePosition.has_value();
    current.samplePosition = hasSamplePosition ? *position->samplePosition : -1;
    current.playing = position->playing;
}

HostBlockTiming HostTransport::beginBlock(zelk::Graph& graph, int frames, uint64_t startTicks, bool frontReady,
                                          SequencerListener& listener) noexcept
{
    const double rate = static_cast<double>(graph.dspGlobals.sampleRate);
    const float bpm = current.tempo;
    // The comparison with the graph's own tempo catches a change that was held back while the
    // front was not ready, even if the host's tempo has not moved since.
    if (bpm > 0.0f && (bpm != previous.tempo || bpm != graph.tempo) && frontReady)
        graph.tempo = bpm;

    HostBlockTiming timing;
    timing.startTicks = startTicks;
    if (current.playing)
    {
        // Without a positive tempo both beats stay 0, and the block loop derives them from the
        // sample position instead.
        if (bpm > 0.0f)
        {
            timing.startBeat = current.ppq;
            // For example, 512 frames at 120 bpm and 48000 Hz span 512 * 120 / (60 * 48000), about
            // 0.0213 quarter notes.
            timing.endBeat = current.ppq + frames * static_cast<double>(bpm) / (60.0 * rate);
        }
        const auto ppq = static_cast<float>(current.ppq);
        if (!previous.playing)
            listener.hostSequencerStarted(ppq);
        listener.hostSequencerSync(ppq);
    }
    // Without the host's sample position the loop's own count of rendered samples runs on.
    timing.samplePosition = hasSamplePosition && current.samplePosition >= 0 ? static_cast<double>(current.samplePosition) : -1.0;
    return timing;
}

SyncedSources::SyncedSources(BrevinaGraph& graph)
{
    static constexpr std::array<const char*, 10> names { "synth1Lfo1", "synth1Lfo2", "synth1Lfo3", "synth2Lfo1", "synth2Lfo2",
                                                         "synth2Lfo3", "synth1Random1", "synth1Random2", "synth2Random1",
                                                         "synth2Random2" };
    for (size_t i = 0; i < sources.size(); ++i)
    {
        Source& s = sources[i];
        if (i < 6)
            s.shape = graph.lfos[i] != nullptr ? &graph.lfos[i]->stepper : nullptr;
        else
        {
            // The order must match the names above: i = 8 gives layer 1 and random1, which is
            // "synth2Random1".
            const SynthLayerNodes& l = graph.layers[(i - 6) / 2];
            zelk::RandomCVNode* node = (i - 6) % 2 == 0 ? l.random1 : l.random2;
            s.shape = node != nullptr ? &node->sampleHold : nullptr;
        }
        s.sync = graph.getParam(std::string(names[i]) + "Sync");
        s.rate = graph.getParam(std::string(names[i]) + "Rate");
    }
}

void SyncedSources::lock(float ppq, bool started) noexcept
{
    // A source whose node or parameter was not found is skipped. The sync switch is read at every
    // call, so a change counts from the next one.
    auto synced = [](const Source& s) {
        return s.shape != nullptr && s.sync != nullptr && s.rate != nullptr && s.sync->convertedValue() > 0.0f;
    };
    // All restarts run before the locks, so the beat position is applied last.
    if (started)
        for (const Source& s : sources)
            if (synced(s))
                s.shape->restart();
    for (const Source& s : sources)
        if (synced(s))
            s.shape->lockToBeat(ppq, zelk::bpmcalc::divisionBeats(zelk::bpmcalc::divisionIndex(s.rate->convertedValue())));
}
} // namespace brevina
