#pragma once

// A queue of fixed-size records into the render, built on two mirrored rings of RingBytes
// bytes (16384 unless chosen): one that only the rendering (audio) thread posts into,
// lock-free, and one for every other thread, whose producers are serialised by a mutex. The
// audio thread is the one consumer; it drains both rings at the same points and never takes
// the lock.
//
// With the default size each ring holds 682 records of 24 bytes; a record that does not fit
// is dropped.

#include "Platform/CircularBuffer.h"
#include "Platform/Locks.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace zelk
{
template <typename Record, int32_t RingBytes = 16384>
class RecordQueue
{
public:
    static constexpr int32_t ringBytes = RingBytes;
    static constexpr int32_t recordBytes = static_cast<int32_t>(sizeof(Record));

    explicit RecordQueue(const char* what)
    {
        if (!platform::TPCircularBufferInit(&audioRing, ringBytes) || !platform::TPCircularBufferInit(&sharedRing, ringBytes))
        {
            platform::TPCircularBufferCleanup(&audioRing);
            platform::TPCircularBufferCleanup(&sharedRing);
            throw std::runtime_error(std::string("Can't create the ring of ") + what + ".");
        }
    }

    ~RecordQueue()
    {
        platform::TPCircularBufferCleanup(&audioRing);
        platform::TPCircularBufferCleanup(&sharedRing);
    }

    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;

    // The calling thread becomes the rendering thread whose posts need no lock.
    void markAudioThread() noexcept { audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    // No thread renders for now: every thread posts through the lock until the next mark.
    void releaseAudioThread() noexcept { audioThread.store(std::thread::id(), std::memory_order_relaxed); }
    bool onAudioThread() const noexcept { return audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    // Posts one record from whichever thread calls; false when it was dropped.
    bool post(const Record& record) noexcept
    {
        if (onAudioThread())
            return write(audioRing, record);
        platform::ScopedLock lock(producerLock);
        return write(sharedRing, record);
    }

    // Delivers, in order, the records present on entry: first those of other threads, then
    // those of the audio thread. Stops early when keepGoing() turns false.
    template <typename Deliver, typename KeepGoing>
    void drain(Deliver&& deliver, KeepGoing&& keepGoing) noexcept
    {
        const int32_t sharedBytes = sharedRing.fillCount.load(std::memory_order_acquire);
        const int32_t audioBytes = audioRing.fillCount.load(std::memory_order_acquire);
        drainRing(sharedRing, sharedBytes, deliver, keepGoing);
        drainRing(audioRing, audioBytes, deliver, keepGoing);
    }

    // Bytes waiting in both rings.
    int32_t fillCount() const noexcept
    {
        return sharedRing.fillCount.load(std::memory_order_acquire) + audioRing.fillCount.load(std::memory_order_acquire);
    }

    platform::TPCircularBuffer& audioThreadRing() noexcept { return audioRing; }
    platform::TPCircularBuffer& otherThreadsRing() noexcept { return sharedRing; }

private:
    static bool write(platform::TPCircularBuffer& ring, const Record& record) noexcept
    {
        int32_t space = 0;
        void* head = platform::TPCircularBufferHead(&ring, &space);
        if (head == nullptr || space < recordBytes)
            return false;
        std::memcpy(head, &record, sizeof(Record));
        platform::TPCircularBufferProduce(&ring, recordBytes);
        return true;
    }

    template <typename Deliver, typename KeepGoing>
    static void drainRing(platform::TPCircularBuffer& ring, int32_t presentOnEntry, Deliver& deliver, KeepGoing& keepGoing) noexcept
    {
        int32_t remaining = presentOnEntry;
        while (remaining >= recordBytes && keepGoing())
        {
            int32_t filled = 0;
            const void* tail = platform::TPCircularBufferTail(&ring, &filled);
            if (tail == nullptr || filled < recordBytes)
                return;
            Record record;
            std::memcpy(&record, tail, sizeof(Record));
            platform::TPCircularBufferConsume(&ring, recordBytes);
            remaining -= recordBytes;
            deliver(record);
        }
    }

    platform::TPCircularBuffer audioRing;
    platform::TPCircularBuffer sharedRing;
    platform::Mutex producerLock;
    std::atomic<std::thread::id> audioThread {};
};
} // namespace zelk
