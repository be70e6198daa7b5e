#pragma once

// A fixed-capacity queue between exactly one producer thread and one consumer thread,
// lock-free and allocation-free after construction. A full queue refuses the new item.

#include <array>
#include <atomic>
#include <cstddef>

namespace zelk
{
template <typename T, size_t Capacity>
class SpscQueue
{
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

public:
    // Producer side.
    bool push(const T& item) noexcept
    {
        const size_t head = writeIndex.load(std::memory_order_relaxed);
        if (head - readIndex.load(std::memory_order_acquire) >= Capacity)
            return false;
        items[head & (Capacity - 1)] = item;
        writeIndex.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool pop(T& item) noexcept
    {
        const size_t tail = readIndex.load(std::memory_order_relaxed);
        if (tail == writeIndex.load(std::memory_order_acquire))
            return false;
        item = items[tail & (Capacity - 1)];
        readIndex.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Either side; a snapshot.
    size_t size() const noexcept
    {
        return writeIndex.load(std::memory_order_acquire) - readIndex.load(std::memory_order_acquire);
    }
    bool empty() const noexcept { return size() == 0; }
    static constexpr size_t capacity() noexcept { return Capacity; }

private:
    std::array<T, Capacity> items {};
    alignas(64) std::atomic<size_t> writeIndex { 0 };
    alignas(64) std::atomic<size_t> readIndex { 0 };
};
} // namespace zelk
