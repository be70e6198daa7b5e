#pragma once

// Records from the engine to the user interface (a parameter's new value, a MIDI program
// change), made on the audio thread and taken on the message thread by a timer. A bounded
// queue of fixed records, allocated once: producers never allocate, lock or wait; a full
// queue drops the record and counts it. Several producers may post (the audio thread and,
// for controller-map changes, the message thread); one consumer drains.

#include <atomic>
#include <cstdint>
#include <memory>

namespace brevina
{
struct UiEvent
{
    enum class Kind : int32_t
    {
        parameter,     // `index`: host parameter index, `value`: normalised 0 ... 1
        programChange, // `index`: program number
    };
    Kind kind = Kind::parameter;
    int32_t index = 0;
    float value = 0.0f;
};

class UiEventQueue
{
public:
    explicit UiEventQueue(int capacityPowerOfTwo = 1024);

    // Any thread; false when the queue was full (the record is dropped).
    bool post(const UiEvent& event) noexcept;
    // The consumer: the oldest record, or false when empty.
    bool take(UiEvent& event) noexcept;

    uint64_t dropped() const noexcept { return droppedCount.load(std::memory_order_relaxed); }

private:
    struct Cell
    {
        std::atomic<uint64_t> sequence { 0 };
        UiEvent event;
    };
    std::unique_ptr<Cell[]> cells;
    uint64_t mask = 0;
    alignas(64) std::atomic<uint64_t> head { 0 };
    alignas(64) std::atomic<uint64_t> tail { 0 };
    std::atomic<uint64_t> droppedCount { 0 };
};
} // namespace brevina
