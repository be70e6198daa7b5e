/*
 * Passes fixed-size records through a ring of cells in which each cell's sequence number says
 * whose turn it is. post claims a position by advancing head, fills the cell and publishes it;
 * take reads the cell at tail and frees it for the next lap. With four cells, cell 0 goes from 0
 * to 1 when posted and to 4 when taken, which is the position that uses it next. The release
 * stores and acquire loads on the sequence carry the record between threads, so head and tail can
 * be relaxed.
 */
#include "UiEventQueue.h"

namespace brevina
{
UiEventQueue::UiEventQueue(int capacityPowerOfTwo)
{
    // Rounds the request up to a power of two, at least 2, because `position & mask` replaces a
    // remainder: 1000 gives 1024 cells and mask 1023.
    uint64_t capacity = 2;
    while (capacity < static_cast<uint64_t>(capacityPowerOfTwo))
        capacity *= 2;
    cells = std::make_unique<Cell[]>(capacity);
    mask = capacity - 1;
    for (uint64_t i = 0; i < capacity; ++i)
        cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool UiEventQueue::post(const UiEvent& event) noexcept
{
    // Each cell carries the turn it is free for: a producer claims the head only when the
    // cell there is free, so a full queue is seen without waiting.
    uint64_t position = head.load(std::memory_order_relaxed);
    for (;;)
    {
        Cell& cell = cells[position & mask];
        const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
        // Zero means free for this position, negative means the cell still holds a record from the
        // lap before, and positive means another producer got here first.
        const auto difference = static_cast<int64_t>(sequence - position);
        if (difference == 0)
        {
            // A failed exchange loads the current head into `position`, so the loop simply tries
            // again with it.
            if (head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.event = event;
                // Published only after the record is written; the other way round, take could read
                // a half-written event.
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            droppedCount.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
            position = head.load(std::memory_order_relaxed);
    }
}

bool UiEventQueue::take(UiEvent& event) noexcept
{
    // Only the consumer moves tail, so no exchange is needed; two threads calling take at once
    // could receive the same record.
    const uint64_t position = tail.load(std::memory_order_relaxed);
    Cell& cell = cells[position & mask];
    const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
    // Also false when a producer has claimed this cell but not yet published it. Later records
    // then wait behind it, which keeps the order, and `event` is left untouched.
    if (static_cast<int64_t>(sequence - (position + 1)) < 0)
        return false;
    event = cell.event;
    cell.sequence.store(position + mask + 1, std::memory_order_release);
    tail.store(position + 1, std::memory_order_relaxed);
    return true;
}
} // namespace brevina
