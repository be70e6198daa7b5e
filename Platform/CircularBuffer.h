#pragma once

// A byte ring whose memory is mapped twice in a row, so a record can always be written and
// read as one contiguous block, even where it crosses the end of the ring.
//
// One producer and one consumer at a time: the producer writes the record and the head with
// plain stores and publishes with an atomic add of fillCount; the consumer reads fillCount
// before reading and releases space with an atomic subtract.

#include <atomic>
#include <cstdint>

namespace platform
{
struct TPCircularBuffer
{
    void* buffer = nullptr;        // start of the ring; the `length` bytes after it are the same memory
    int32_t length = 0;            // ring size in bytes, whole pages
    int32_t tail = 0;              // read offset
    int32_t head = 0;              // write offset
    std::atomic<int32_t> fillCount { 0 };
    bool atomic = false;
};

// Creates the mirrored ring with at least `length` bytes (rounded up to whole pages). Tries
// three times more before it reports the failing step on standard output and returns false.
bool TPCircularBufferInit(TPCircularBuffer* ring, int32_t length) noexcept;

// Releases the mapping and zeroes the fields.
void TPCircularBufferCleanup(TPCircularBuffer* ring) noexcept;

// Producer side: where the next bytes go and how many are free.
inline void* TPCircularBufferHead(TPCircularBuffer* ring, int32_t* availableBytes) noexcept
{
    const int32_t space = ring->length - ring->fillCount.load(std::memory_order_acquire);
    *availableBytes = space;
    if (ring->buffer == nullptr || space <= 0)
        return nullptr;
    return static_cast<char*>(ring->buffer) + ring->head;
}

inline void TPCircularBufferProduce(TPCircularBuffer* ring, int32_t amount) noexcept
{
    ring->head = (ring->head + amount) % ring->length;
    ring->fillCount.fetch_add(amount, std::memory_order_release);
}

// Consumer side: where the oldest bytes are and how many are there.
inline void* TPCircularBufferTail(TPCircularBuffer* ring, int32_t* availableBytes) noexcept
{
    const int32_t filled = ring->fillCount.load(std::memory_order_acquire);
    *availableBytes = filled;
    if (ring->buffer == nullptr || filled <= 0)
        return nullptr;
    return static_cast<char*>(ring->buffer) + ring->tail;
}

inline void TPCircularBufferConsume(TPCircularBuffer* ring, int32_t amount) noexcept
{
    ring->tail = (ring->tail + amount) % ring->length;
    if (ring->atomic)
        ring->fillCount.fetch_add(-amount, std::memory_order_release);
    else
        ring->fillCount.fetch_sub(amount, std::memory_order_release);
}

inline void TPCircularBufferClear(TPCircularBuffer* ring) noexcept
{
    int32_t filled = 0;
    if (TPCircularBufferTail(ring, &filled) != nullptr)
        TPCircularBufferConsume(ring, filled);
}
} // namespace platform
