#pragma once

// One signal point of the graph. A node writes an output into the main buffer of an output
// port; a node reads an input by asking the input port to collect what is connected to it.
// Connections are recorded on the destination (sources, parameter sources, modulation
// sources) and mirrored on the source (the ports it feeds and modulates).
//
// A source that has not yet run in the current sub-block is read from its history ring:
// such a read is exactly 512 internal frames late, whatever the sub-block length.

#include "graph/BoundedList.h"
#include "graph/DspGlobals.h"
#include "graph/PortDirection.h"
#include "graph/RelaxedAtomic.h"
#include "Platform/Vec4.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelk
{
class Node;
class Param;
class Port;

// What the ports of one graph share: the lists the render and the instrument walk instead
// of every port, each with a place reserved for every port, and a count of wiring changes.
struct PortTable
{
    // Every port once read late or directly, listed at its first such read: the ports whose
    // history may need a step.
    Port** historyReaders = nullptr;
    int historyReaderCount = 0;
    // Every port once read directly (the modulation step, CV outputs).
    Port** directReaders = nullptr;
    int directReaderCount = 0;
    int capacity = 0;
    // Moves with every wiring, unwiring and route change of its ports.
    uint64_t wiringCount = 0;
};

class alignas(64) Port
{
public:
    static constexpr int blockCapacity = DspGlobals::maxBlockFrames; // frames of the main buffer
    static constexpr int historyFrames = 1024;
    static_assert(historyFrames == 2 * blockCapacity, "the history holds two copies of a block");

    // List capacities, reserved when the graph's tables are allocated.
    static constexpr size_t maxSources = 32;
    static constexpr size_t maxParamSources = 16;
    static constexpr size_t maxModSources = 128;
    static constexpr size_t maxFeeds = 128;
    static constexpr size_t maxModulates = 128;

    Port();
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Connections. Each ends with the port reset of this port.
    void wire(Port& source);
    void unwire(Port& source);
    void unwireAll();
    void mod(Port& source);
    void unmod(Port& source);

    // The input signal for the current sub-block (n frames), read-only: either this port's
    // main buffer or, for a single plain source, that source's buffer itself.
    const Vec4* collect();
    // The input value for frame 0 only (control-rate inputs).
    Vec4 collectOne();

    // Clears the buffers this port holds and the history position.
    void reset() noexcept;

    // Buffers (message thread, while the graph is built). The graph's ports take zeroed
    // slices of the graph's blocks by index, whose pages become resident only once written:
    // most input ports never write their main buffer, and only ports read late their ring.
    void useBuffers(Vec4* mainBuffer, Vec4* historyRing) noexcept
    {
        main = mainBuffer;
        history = historyRing;
    }
    // A main buffer of its own (a port outside the graph's table).
    void holdMain();
    // A phase buffer, for the modules that track phase; kept once given.
    void holdPhase();
    void reserveLists();
    // Copies sub-block `subBlock`'s main buffer into the history ring (after all nodes ran).
    // With mainKept, a whole-capacity sub-block is left in the main buffer instead, which the
    // caller keeps unwritten until the owner runs again or settleRing() is called.
    void historyStep(uint64_t subBlock, bool mainKept = false) noexcept;
    // Writes into the ring the sub-block a step left in the main buffer, if any.
    void settleRing() noexcept;
    // True when the last step left its frames in the main buffer.
    bool ringBehind() const noexcept { return ringLagsMain != 0; }
    // The n frames just before sub-block `subBlock`, oldest first, when the ring holds them
    // from the sub-blocks in a row before it; null otherwise.
    const Vec4* recentHistory(int n, uint64_t subBlock) noexcept;
    // The n frames a late read takes, from historyIndex on.
    const Vec4* lateFrames(int n) noexcept;

    bool hasWiredOrParamSource() const noexcept { return !sources.empty() || !paramSources.empty(); }
    bool isUsed() const noexcept { return !feeds.empty() || !modulates.empty(); }
    // A reader that takes this port's buffer by index, outside the wiring (the modulation
    // step, which reads the previous sub-block's output before the render), marks the
    // sub-block it reads in, so the owner keeps rendering and the history keeps its frames.
    void markDirectRead(uint64_t subBlock) noexcept
    {
        directReadAt = subBlock;
        listForHistory();
        if (listedAsDirect == 0 && table != nullptr && table->directReaderCount < table->capacity)
        {
            table->directReaders[table->directReaderCount++] = this;
            listedAsDirect = 1;
        }
    }
    // True when anything reads this port in the sub-block numbered subBlock.
    bool isHeard(uint64_t subBlock) const noexcept { return isUsed() || lateRead != 0 || directReadAt == subBlock; }
    int blockFrames() const noexcept { return dsp != nullptr ? dsp->blockFrames : 0; }

    // What a collect touches, of the reading port and of each source, comes first: one cache
    // line of fields, then the source lists.
    // blockCapacity frames each, history historyFrames; phase is null unless a phase-tracking
    // module asked for it, history null on a port that is never wired as a source.
    Vec4* main = nullptr;
    Vec4* history = nullptr;
    Node* owner = nullptr;
    DspGlobals* dsp = nullptr;
    float weight = 0.0f;
    // Set from the message thread (settings, state loads) while the audio thread reads them.
    RelaxedAtomic<float> scaleEnabled { 0.0f };
    RelaxedAtomic<float> scale { 0.0f };
    int historyIndex = 0;
    int lateRead = 0;
    // The ring's second copy is brought up to date only where a read runs into it: its
    // first mirrorValid frames equal the first copy's.
    int mirrorValid = 0;
    int historyRun = 0; // frames written by consecutive sub-blocks, at most a capacity
    uint8_t listedForHistory = 0;
    uint8_t listedAsDirect = 0;
    // The last step was a whole capacity long and its frames are still only in main: the ring
    // is that buffer from historyIndex on (the index did not move).
    uint8_t ringLagsMain = 0;

    BoundedList<Port*> sources;
    BoundedList<Param*> paramSources;
    BoundedList<Port*> modSources;
    BoundedList<Port*> feeds;
    BoundedList<Port*> modulates;

    Vec4* phase = nullptr;
    Vec4 phaseValue;
    std::string name;
    int index = 0;
    int direction = 0; // a PortDirection code; the engine stores it and does not act on it

    uint64_t historyNextSubBlock = 0; // the sub-block that continues historyRun
    uint64_t directReadAt = ~uint64_t { 0 };
    // The graph's shared lists (null outside a graph's table).
    PortTable* table = nullptr;

private:
    void countWiringChange(const Port& source) noexcept;
    // Makes the second copy's first `frames` frames equal the first copy's.
    void mirrorUpTo(int frames) noexcept;
    void listForHistory() noexcept
    {
        if (listedForHistory != 0 || table == nullptr || table->historyReaderCount >= table->capacity)
            return;
        table->historyReaders[table->historyReaderCount++] = this;
        listedForHistory = 1;
    }

    friend class Graph;
    bool canAddSource(const Port& source) const noexcept;
    void reportFull(const Port& source) const;

    std::unique_ptr<Vec4[]> ownMain;
    std::unique_ptr<Vec4[]> ownPhase;
};
} // namespace zelk
