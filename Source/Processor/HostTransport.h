#pragma once

// The host transport as the processor reads it once per host block: the snapshot (tempo,
// musical position, sample position, playing), the tempo hand-over to the graph, the
// sequencer start and sync calls while the host plays, and the block timing for the one
// block loop. JUCE-free; the processor fills the snapshot from its play head.

#include "EngineHost.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zelk
{
class Graph;
class Param;
class lfoShape;
}

namespace brevina
{
struct TransportSnapshot
{
    float tempo = 0.0f;         // beats per minute
    double ppq = 0.0;           // musical position in quarter notes, -1 when the host gives none
    int64_t samplePosition = 0; // -1 when the host gives none
    bool playing = false;
};

// What the host's play head reported; fields the host leaves out stay empty.
struct HostPosition
{
    std::optional<double> tempo;
    std::optional<double> ppq;
    std::optional<int64_t> samplePosition;
    bool playing = false;
};

class SequencerListener
{
public:
    virtual ~SequencerListener() = default;
    virtual void hostSequencerStarted(float ppq) = 0;
    virtual void hostSequencerSync(float ppq) = 0;
};

class HostTransport
{
public:
    // Reads the play head's position into the current snapshot; without a play head
    // (nullptr) the snapshot keeps its values. `fallbackTempo` stands in for a missing or
    // unusable tempo. A position that is not finite is ignored.
    void read(const HostPosition* position, float fallbackTempo) noexcept;

    // Whole-block preparation: tempo into the graph, the sequencer calls while playing, and
    // the block's timing. Without a host sample position the loop counts rendered samples.
    HostBlockTiming beginBlock(zelk::Graph& graph, int frames, uint64_t startTicks, bool frontReady,
                               SequencerListener& listener) noexcept;

    // After the sub-blocks ran: the previous snapshot takes the current one.
    void endBlock() noexcept { previous = current; }

    const TransportSnapshot& snapshot() const noexcept { return current; }
    const TransportSnapshot& previousSnapshot() const noexcept { return previous; }

private:
    TransportSnapshot current;
    TransportSnapshot previous;
    bool hasSamplePosition = false;
};

// The product's answer to the sequencer calls: every tempo-synced LFO and random source of
// both layers (sync parameter above 0) locked to the host's musical position; on a start
// the cycles first restart and the random sources draw a new value. The sources and their
// parameters are looked up once, at construction (message thread).
class BrevinaGraph;
class SyncedSources
{
public:
    explicit SyncedSources(BrevinaGraph& graph);
    void lock(float ppq, bool started) noexcept;

private:
    struct Source
    {
        zelk::lfoShape* shape = nullptr;
        zelk::Param* sync = nullptr;
        zelk::Param* rate = nullptr;
    };
    std::array<Source, 10> sources {};
};
} // namespace brevina
