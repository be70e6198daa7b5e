/*
 * Checks the byte ring and the record queue with 24-byte messages. produce and consume turn the
 * ring's calls into whole-record steps: ask for the position and byte count, copy, then commit.
 * The ring tests run on one thread and cover capacity, a record across the end and a long run. The
 * queue tests cover two posting threads against one draining thread, and the capacity of its
 * rings.
 */
#include "Platform/CircularBuffer.h"
#include "graph/RecordQueue.h"
#include "graph/SynthMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using platform::TPCircularBuffer;
using zelk::SynthMessage;

namespace
{
// Writes a whole record or nothing: with fewer than 24 bytes free it returns false and commits
// nothing. The copy must come before the Produce call, which hands the bytes to the reader.
bool produce(TPCircularBuffer& ring, const SynthMessage& m)
{
    int32_t space = 0;
    void* head = platform::TPCircularBufferHead(&ring, &space);
    if (head == nullptr || space < 24)
        return false;
    std::memcpy(head, &m, 24);
    platform::TPCircularBufferProduce(&ring, 24);
    return true;
}

// Reads a whole record or nothing. The copy must come before the Consume call, because after it
// the producer may overwrite those bytes.
bool consume(TPCircularBuffer& ring, SynthMessage& m)
{
    int32_t filled = 0;
    void* tail = platform::TPCircularBufferTail(&ring, &filled);
    if (tail == nullptr || filled < 24)
        return false;
    std::memcpy(&m, tail, 24);
    platform::TPCircularBufferConsume(&ring, 24);
    return true;
}

// Ties the ring's buffer to a scope, so that cleanup also runs when an ASSERT leaves the test
// early.
struct Ring
{
    Ring() { EXPECT_TRUE(platform::TPCircularBufferInit(&ring, 16384)); }
    ~Ring() { platform::TPCircularBufferCleanup(&ring); }
    TPCircularBuffer ring;
};
} // namespace

TEST(CircularBuffer, SixteenKilobytesHold682RecordsAndDropThe683rd)
{
    Ring r;
    EXPECT_EQ(r.ring.length, 16384);
    // 682 records take 16368 of the 16384 bytes; the 16 left over cannot hold another 24.
    for (int i = 0; i < 682; ++i)
        ASSERT_TRUE(produce(r.ring, SynthMessage { 0, i, i, 0, 0 })) << i;
    EXPECT_FALSE(produce(r.ring, SynthMessage { 0, 682, 682, 0, 0 }));

    SynthMessage m;
    ASSERT_TRUE(consume(r.ring, m));
    EXPECT_EQ(m.type, 0);
    EXPECT_TRUE(produce(r.ring, SynthMessage { 0, 999, 0, 0, 0 })); // space freed by the consumer
}

TEST(CircularBuffer, RecordCrossingTheEndIsContiguousThroughTheMirror)
{
    Ring r;
    // Move the offsets to 8 bytes before the end.
    const int32_t offset = r.ring.length - 8;
    // Head and tail move together, so the ring still counts as empty and agrees with its fill
    // count of 0.
    r.ring.head = r.ring.tail = offset;
    const SynthMessage sent { 0x1122334455667788ull, -144, 7, 60.0f, 0.5f };
    ASSERT_TRUE(produce(r.ring, sent));
    // The record starts at 16376 and ends at 16400, which wraps to 16.
    EXPECT_EQ(r.ring.head, 16);

    SynthMessage got;
    ASSERT_TRUE(consume(r.ring, got));
    EXPECT_EQ(got.time, sent.time);
    EXPECT_EQ(got.type, sent.type);
    EXPECT_EQ(got.data, sent.data);
    EXPECT_EQ(got.a, sent.a);
    EXPECT_EQ(got.b, sent.b);
    // The last 8 bytes of the ring and its first 16 are the same record.
    EXPECT_EQ(std::memcmp(static_cast<char*>(r.ring.buffer) + offset, &sent, 24), 0);
}

TEST(CircularBuffer, AMillionRecordsPassTheWrapAroundIntact)
{
    Ring r;
    uint32_t written = 0, read = 0;
    while (read < 1000000)
    {
        // Bursts of up to 100 records are written and then drained completely. As 24 does not
        // divide 16384, records keep landing across the end of the ring.
        for (int k = 0; k < 100 && written < 1000000; ++k)
        {
            if (!produce(r.ring, SynthMessage { written, static_cast<int32_t>(written), static_cast<int32_t>(~written),
                                                static_cast<float>(written % 1000), 1.0f }))
                break;
            ++written;
        }
        SynthMessage m;
        while (consume(r.ring, m))
        {
            ASSERT_EQ(m.time, read);
            ASSERT_EQ(m.type, static_cast<int32_t>(read));
            ASSERT_EQ(m.data, static_cast<int32_t>(~read));
            ASSERT_EQ(m.a, static_cast<float>(read % 1000));
            ++read;
        }
    }
    EXPECT_EQ(r.ring.fillCount.load(), 0);
}

TEST(RecordQueue, TwoProducerThreadsLoseAndCorruptNothing)
{
    zelk::RecordQueue<SynthMessage> queue("test records");
    constexpr int perProducer = 200000;
    std::atomic<bool> stop { false };
    std::vector<int> nextExpected(2, 0);
    int delivered = 0;
    bool corrupt = false;

    std::thread consumer([&] {
        queue.markAudioThread();
        // The fill count is tested as well as the flag, so records still queued when stop is set
        // are delivered too.
        while (!stop.load() || queue.fillCount() > 0)
        {
            queue.drain(
                [&](const SynthMessage& m) {
                    const int producer = m.data;
                    // The two threads may interleave, so order is checked per producer: a lost,
                    // repeated or swapped record breaks the count in type, and a mixed-up one
                    // breaks the fields derived from it. The float comparison is exact because the
                    // numbers stay far below 2^24.
                    if (producer < 0 || producer > 1 || m.type != nextExpected[static_cast<size_t>(producer)]
                        || m.a != static_cast<float>(m.type) || m.time != static_cast<uint64_t>(m.type) * 3)
                        corrupt = true;
                    else
                        ++nextExpected[static_cast<size_t>(producer)];
                    ++delivered;
                },
                [] { return true; });
        }
    });

    auto producer = [&](int id) {
        for (int i = 0; i < perProducer; ++i)
        {
            const SynthMessage m { static_cast<uint64_t>(i) * 3, i, id, static_cast<float>(i), 0.0f };
            while (!queue.post(m))
                std::this_thread::yield(); // full: the record was dropped, so send it again
        }
    };
    std::thread p0(producer, 0), p1(producer, 1);
    p0.join();
    p1.join();
    // Set only after both producers have finished, so no record can arrive once the consumer has
    // seen the flag.
    stop.store(true);
    consumer.join();

    EXPECT_FALSE(corrupt);
    EXPECT_EQ(delivered, 2 * perProducer);
    EXPECT_EQ(nextExpected[0], perProducer);
    EXPECT_EQ(nextExpected[1], perProducer);
}

TEST(RecordQueue, EachRingKeepsTheCapacityAndDropRule)
{
    zelk::RecordQueue<SynthMessage> queue("test records");
    int accepted = 0;
    for (int i = 0; i < 700; ++i)
        accepted += queue.post(SynthMessage { 0, i, 0, 0, 0 }) ? 1 : 0;
    EXPECT_EQ(accepted, 682);

    // From here this thread's posts go to another ring: nothing has been drained, yet 682 more
    // records fit.
    queue.markAudioThread();
    accepted = 0;
    for (int i = 0; i < 700; ++i)
        accepted += queue.post(SynthMessage { 0, i, 0, 0, 0 }) ? 1 : 0;
    EXPECT_EQ(accepted, 682);
}
