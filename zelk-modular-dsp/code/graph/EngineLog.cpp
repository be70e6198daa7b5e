/*
 * Takes log texts without making the caller wait and writes them to standard error later.
 * postEngineLogText() copies a text into one of a fixed set of slots, and drainEngineLog() prints
 * what is ready and frees those slots. Texts that find no slot are counted, and the next drain
 * reports the count.
 */
#include "graph/EngineLog.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace zelk
{
namespace
{
// free -> writing (one producer) -> ready -> free (the drain).
enum SlotState : int
{
    freeSlot,
    writingSlot,
    readySlot
};

struct Slot
{
    std::atomic<int> state { freeSlot };
    uint64_t sequence = 0;
    EngineLogText text;
};

constexpr size_t slotCount = 32;
std::array<Slot, slotCount> slots;
std::atomic<uint64_t> nextSequence { 0 };
std::atomic<uint64_t> dropped { 0 };
std::atomic<uint64_t> droppedReported { 0 };
} // namespace

bool postEngineLogText(const EngineLogText& text) noexcept
{
    // The ticket gives both the print order and the first slot to try: ticket 40 starts at slot 8
    // and, if that is taken, goes on to 9, wrapping after 31.
    const uint64_t sequence = nextSequence.fetch_add(1, std::memory_order_relaxed);
    for (size_t probe = 0; probe < slotCount; ++probe)
    {
        Slot& slot = slots[(sequence + probe) % slotCount];
        int expected = freeSlot;
        if (slot.state.compare_exchange_strong(expected, writingSlot, std::memory_order_acquire))
        {
            slot.sequence = sequence;
            slot.text = text;
            // The release store publishes the sequence and text written above to the drain's
            // acquire load.
            slot.state.store(readySlot, std::memory_order_release);
            return true;
        }
    }
    dropped.fetch_add(1, std::memory_order_relaxed);
    return false;
}

size_t drainEngineLog()
{
    std::array<Slot*, slotCount> ready {};
    size_t count = 0;
    for (Slot& slot : slots)
        if (slot.state.load(std::memory_order_acquire) == readySlot)
            ready[count++] = &slot;
    // Slots are reused, so their position says nothing about age; the ticket does.
    std::sort(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(count),
              [](const Slot* a, const Slot* b) { return a->sequence < b->sequence; });
    for (size_t i = 0; i < count; ++i)
    {
        std::fwrite(ready[i]->text.text, 1, ready[i]->text.length, stderr);
        ready[i]->state.store(freeSlot, std::memory_order_release);
    }
    const uint64_t total = dropped.load(std::memory_order_relaxed);
    // Reports just the increase: a total of 5 after 3 already reported prints 2.
    const uint64_t before = droppedReported.exchange(total, std::memory_order_relaxed);
    if (total > before)
        std::fprintf(stderr, "%llu engine log texts found no room and were dropped.\n",
                     static_cast<unsigned long long>(total - before));
    std::fflush(stderr);
    return count;
}

uint64_t droppedEngineLogTexts() noexcept
{
    return dropped.load(std::memory_order_relaxed);
}
} // namespace zelk
