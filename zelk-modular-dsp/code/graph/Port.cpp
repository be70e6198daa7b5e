/*
 * Connects ports, sums the signals an input receives and keeps an output's past frames readable.
 * wire() and mod() record a connection on both ends, then reset the destination. During the
 * render, collect() and collectOne() pull from the sources; where a source's owner has not run
 * yet, collect() reads its ring through lateFrames(). historyStep() feeds that ring once the nodes
 * have run, or leaves a full block in main, which settleRing() copies over when a reader needs it.
 */
#include "graph/Port.h"

#include "graph/EngineLog.h"
#include "graph/Node.h"
#include "graph/Param.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace zelk
{
Port::Port() = default;

namespace
{
// Clears a buffer unless it is zero already: a reset then never touches a page that was
// never written.
void clearUnlessZero(Vec4* buffer, int frames) noexcept
{
    // Bits, not values: a -0.0 is cleared too.
    __m128i any = _mm_setzero_si128();
    for (int f = 0; f < frames; ++f)
        any = _mm_or_si128(any, _mm_castps_si128(buffer[f].v));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF)
        std::memset(static_cast<void*>(buffer), 0, sizeof(Vec4) * static_cast<size_t>(frames));
}
} // namespace

// Allocates on the first call only; a later call points main back at the same buffer with its
// contents kept.
void Port::holdMain()
{
    if (ownMain == nullptr)
        ownMain = std::make_unique<Vec4[]>(blockCapacity); // Vec4 starts at zero
    main = ownMain.get();
}

void Port::holdPhase()
{
    if (ownPhase == nullptr)
        ownPhase = std::make_unique<Vec4[]>(blockCapacity);
    phase = ownPhase.get();
}

void Port::reserveLists()
{
    sources.reserve(maxSources);
    paramSources.reserve(maxParamSources);
    modSources.reserve(maxModSources);
    feeds.reserve(maxFeeds);
    modulates.reserve(maxModulates);
}

void Port::reset() noexcept
{
    if (main != nullptr)
        clearUnlessZero(main, blockCapacity);
    if (history != nullptr)
        clearUnlessZero(history, blockCapacity);
    if (phase != nullptr)
        std::memset(static_cast<void*>(phase), 0, sizeof(Vec4) * blockCapacity);
    phaseValue = Vec4();
    historyIndex = 0;
    mirrorValid = 0;
    // With no run recorded, recentHistory() returns null until the next historyStep().
    historyRun = 0;
    lateRead = 0;
    // Drops a pending copy: main was just zeroed, so there are no frames left to move into the
    // ring.
    ringLagsMain = 0;
}

bool Port::canAddSource(const Port& source) const noexcept
{
    const bool fromParam = source.owner != nullptr && source.owner->kind == parameterNode;
    // A source without a history ring could not be read late.
    if (!fromParam && source.history == nullptr)
        return false;
    return !(fromParam ? paramSources.isFull() : sources.isFull()) && !source.feeds.isFull();
}

void Port::reportFull(const Port& source) const
{
    // Rewiring runs on the audio thread too: the text waits in the ring.
    postEngineLog("Can't connect port '", name, "' with index '", index, "' to source '", source.name,
                  "' with index '", source.index, "' because a connection list is full.");
}

void Port::countWiringChange(const Port& source) noexcept
{
    // Two ports of one table count as one change; a port without a table counts nothing.
    if (table != nullptr)
        ++table->wiringCount;
    if (source.table != nullptr && source.table != table)
        ++source.table->wiringCount;
}

void Port::wire(Port& source)
{
    // Both ends are tested before either list changes, so a refused connection leaves no half-made
    // entry, no owner callback and no reset.
    if (!canAddSource(source))
    {
        reportFull(source);
        return;
    }
    // A parameter is stored as the node, not its port, because collect() asks it for a constant or
    // a rendered glide instead of reading a buffer.
    if (source.owner != nullptr && source.owner->kind == parameterNode)
        paramSources.push(static_cast<Param*>(source.owner));
    else
        sources.push(&source);
    source.feeds.push(this);
    if (owner != nullptr)
        owner->addedConnection(index, source.index);
    countWiringChange(source);
    reset();
}

void Port::unwire(Port& source)
{
    source.feeds.removeAll(this);
    sources.removeAll(&source);
    if (source.owner != nullptr && source.owner->kind == parameterNode)
        paramSources.removeAll(static_cast<Param*>(source.owner));
    if (owner != nullptr)
        owner->removedConnection(index, source.index);
    countWiringChange(source);
    reset();
}

// Disconnects the plain sources only; parameter and modulation sources stay in their lists.
void Port::unwireAll()
{
    for (Port* s : sources)
    {
        s->feeds.removeAll(this);
        if (owner != nullptr)
            owner->removedConnection(index, s->index);
    }
    if (table != nullptr)
        ++table->wiringCount;
    sources.clear();
    reset();
}

// Needs no history ring on the source, since modulation is read straight from the source's main
// buffer. The owner is not told.
void Port::mod(Port& source)
{
    if (modSources.isFull() || source.modulates.isFull())
    {
        reportFull(source);
        return;
    }
    modSources.push(&source);
    source.modulates.push(this);
    countWiringChange(source);
    reset();
}

void Port::unmod(Port& source)
{
    source.modulates.removeAll(this);
    modSources.removeAll(&source);
    countWiringChange(source);
    reset();
}

const Vec4* Port::collect()
{
    const int n = blockFrames();
    const size_t bytes = sizeof(Vec4) * static_cast<size_t>(n);
    Vec4* dst = main;

    // A lone resting parameter costs no write to main. While it moves, restingBlock() gives null
    // and the general path below renders it.
    if (paramSources.size() == 1 && sources.empty() && modSources.empty())
        if (const Vec4* constant = paramSources[0]->restingBlock(n, scale))
            return constant;

    // The sum so far: nothing, a constant not yet written, or in dst. A constant is added
    // within the first pass that writes dst, each frame summed in the same order as before.
    enum : int
    {
        empty,
        constantOnly,
        inBuffer
    } state = empty;
    Vec4 constant;

    for (Param* p : paramSources)
    {
        float v;
        // Resting parameters only add up in constant: 0.25 and 0.5 give 0.75 with dst still
        // untouched.
        if (p->restingContribution(scale, v))
        {
            const Vec4 vv(v);
            if (state == inBuffer)
                for (int f = 0; f < n; ++f)
                    dst[f] += vv;
            else
            {
                constant = state == empty ? vv : constant + vv;
                state = constantOnly;
            }
            continue;
        }
        // The parameter adds into dst itself, so a pending constant must be written out first. The
        // count passed tells it whether dst already holds a sum (1) or nothing (0).
        if (state == constantOnly)
            for (int f = 0; f < n; ++f)
                dst[f] = constant;
        int count = state == empty ? 0 : 1;
        p->collect(count, dst, scale);
        state = inBuffer;
    }

    for (Port* m : modSources)
    {
        const Vec4* src = m->main;
        if (state == empty)
            std::memcpy(static_cast<void*>(dst), src, bytes);
        else if (state == constantOnly)
            for (int f = 0; f < n; ++f)
                dst[f] = constant + src[f];
        else
            for (int f = 0; f < n; ++f)
                dst[f] += src[f];
        state = inBuffer;
    }

    const size_t plainSources = sources.size() + paramSources.size();
    for (Port* s : sources)
    {
        const Vec4* src;
        // In a feedback loop, the node that runs first finds the other unprocessed and takes its
        // late frames; the second then reads the first one's current block.
        if (s->owner != nullptr && s->owner->processed != 0)
        {
            src = s->main;
        }
        else
        {
            src = s->lateFrames(n);
            if (s->lateRead == 0)
                s->listForHistory();
            s->lateRead = 1;
        }

        // An enabled scale overrides the weights. Otherwise, with both weights non-zero, this
        // port's weight 1 against a source's 3 gives 1 / (3 + 1) = 0.25; if either is zero, the
        // gain is 1.
        float g = 1.0f;
        if (scaleEnabled != 0.0f)
            g = scale;
        else if (weight != 0.0f && s->weight != 0.0f)
            g = weight / (s->weight + weight);

        if (g == 1.0f)
        {
            // An empty state rules out parameters and modulation, and the count rules out a second
            // source, so the source's buffer can be handed out without a copy.
            if (state == empty && plainSources == 1)
                return src;
            if (state == empty)
                std::memcpy(static_cast<void*>(dst), src, bytes);
            else if (state == constantOnly)
                for (int f = 0; f < n; ++f)
                    dst[f] = constant + src[f];
            else
                for (int f = 0; f < n; ++f)
                    dst[f] += src[f];
        }
        else
        {
            const Vec4 gain(g);
            if (state == empty)
                for (int f = 0; f < n; ++f)
                    dst[f] = src[f] * gain;
            else if (state == constantOnly)
                for (int f = 0; f < n; ++f)
                    dst[f] = constant + src[f] * gain;
            else
                for (int f = 0; f < n; ++f)
                    dst[f] += src[f] * gain;
        }
        state = inBuffer;
    }

    if (state == constantOnly)
        for (int f = 0; f < n; ++f)
            dst[f] = constant;
    // With nothing connected, main is returned as it stands, so a value written there serves as
    // the input.
    return dst;
}

// Takes frame 0 of each port source's main whether or not its owner has run; unlike collect(), it
// makes no late read and does not set lateRead.
Vec4 Port::collectOne()
{
    // The main buffer is read only when nothing is connected: most inputs never write theirs.
    Vec4 acc;
    int count = 0;

    for (Param* p : paramSources)
        p->collectOne(count, acc, scale);

    for (Port* m : modSources)
    {
        const Vec4 v = m->main[0];
        acc = count == 0 ? v : acc + v;
        ++count;
    }

    for (Port* s : sources)
    {
        float g;
        if (scaleEnabled != 0.0f)
            g = scale;
        else if (weight == 0.0f || s->weight == 0.0f)
            g = 1.0f;
        else
            g = weight / (s->weight + weight);
        const Vec4 v = s->main[0] * g;
        acc = count == 0 ? v : acc + v;
        ++count;
    }
    return count == 0 ? main[0] : acc;
}

void Port::historyStep(uint64_t subBlock, bool mainKept) noexcept
{
    const int n = std::min(blockFrames(), blockCapacity);
    // Sub-blocks of 64 frames in a row raise the run to 512 after eight steps; a skipped number
    // restarts it at 64.
    historyRun = historyNextSubBlock == subBlock ? std::min(historyRun + n, blockCapacity) : n;
    historyNextSubBlock = subBlock + 1;
    if (mainKept && n == blockCapacity)
    {
        // A whole ring's worth: the index stays, and the copy waits for a reader that needs it.
        ringLagsMain = 1;
        mirrorValid = 0;
        return;
    }
    settleRing();
    const int i = historyIndex;
    // Reads take n frames from one start, so the ring holds a second copy one capacity on;
    // only the first is written here, the second where a read reaches it (mirrorUpTo).
    const int beforeWrap = std::min(n, blockCapacity - i);
    std::memcpy(static_cast<void*>(history + i), main, sizeof(Vec4) * static_cast<size_t>(beforeWrap));
    if (beforeWrap < n)
    {
        std::memcpy(static_cast<void*>(history), main + beforeWrap, sizeof(Vec4) * static_cast<size_t>(n - beforeWrap));
        mirrorValid = 0;
    }
    else
    {
        // Frames from i on have changed, so the second copy can match only before i. After a wrap
        // the start has changed too, and nothing matches.
        mirrorValid = std::min(mirrorValid, i);
    }
    historyIndex = i + n;
    if (historyIndex > blockCapacity - 1)
        historyIndex -= blockCapacity;
}

// Must run before main is overwritten, or the delayed block is lost. At index 128, main's first
// 384 frames go to 128 to 511 and its last 128 to 0 to 127, so the oldest frame stays at the
// index.
void Port::settleRing() noexcept
{
    if (ringLagsMain == 0)
        return;
    ringLagsMain = 0;
    const int i = historyIndex;
    const size_t tail = static_cast<size_t>(blockCapacity - i);
    std::memcpy(static_cast<void*>(history + i), main, sizeof(Vec4) * tail);
    std::memcpy(static_cast<void*>(history), main + tail, sizeof(Vec4) * static_cast<size_t>(i));
    mirrorValid = 0;
}

void Port::mirrorUpTo(int frames) noexcept
{
    // A negative count, from a read that ends before the second copy, also returns here.
    if (frames <= mirrorValid)
        return;
    std::memcpy(static_cast<void*>(history + blockCapacity + mirrorValid), history + mirrorValid,
                sizeof(Vec4) * static_cast<size_t>(frames - mirrorValid));
    mirrorValid = frames;
}

const Vec4* Port::lateFrames(int n) noexcept
{
    // The owner has not run yet: main still holds the frames the ring would.
    if (ringLagsMain != 0 && n == blockCapacity)
        return main;
    settleRing();
    // The index points at the oldest frame, since the next step overwrites it. At index 480,
    // reading 64 frames needs 480 + 64 - 512 = 32 mirrored frames; at index 64 it needs none.
    mirrorUpTo(historyIndex + n - blockCapacity);
    return history + historyIndex;
}

const Vec4* Port::recentHistory(int n, uint64_t subBlock) noexcept
{
    // The request must fit the unbroken run, and subBlock must directly follow the last step;
    // otherwise the ring's latest frames are not the ones just before it.
    if (n <= 0 || n > historyRun || historyNextSubBlock != subBlock)
        return nullptr;
    settleRing();
    const int start = historyIndex - n;
    if (start >= 0)
        return history + start;
    // At index 32, the last 64 frames start at -32, which becomes 480; the read runs on to 543, so
    // 32 mirrored frames, the index itself, are enough.
    mirrorUpTo(historyIndex);
    return history + start + blockCapacity;
}
} // namespace zelk
