// The audition phrase, its window per host block, and the hand-over of preview values.

#include "PreviewSequence.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace brevina;

namespace
{
struct Got
{
    int offset;
    uint8_t b0, b1, b2;
};

// Each call moves the sequence's read position on by one block, so consecutive calls return
// consecutive windows.
std::vector<Got> windowOf (PreviewSequence& sequence, int frames)
{
    std::vector<Got> got;
    got.reserve (64);
    sequence.window (frames, [&] (int offset, uint8_t b0, uint8_t b1, uint8_t b2) { got.push_back ({ offset, b0, b1, b2 }); });
    return got;
}
} // namespace

TEST (PreviewSequence, EmptyUntilConfigured)
{
    PreviewSequence sequence;
    EXPECT_EQ (sequence.getLength(), 0);
    EXPECT_EQ (sequence.getSampleRate(), 44100.0f);
    EXPECT_TRUE (windowOf (sequence, 512).empty());
    EXPECT_EQ (sequence.getReadPosition(), 0);
}

// One step lasts 0.7 s (30870 frames) and each note 0.5 s (22050 frames). The last note starts at
// 7 * 30870 = 216090 and ends at 238140; a tail of 0.25 s, 11025 frames, gives the length 249165.
// One opening message, eight steps of three events and one closing message make 26.
TEST (PreviewSequence, PhraseAt44100)
{
    PreviewSequence sequence;
    sequence.configure (44100.0f);
    EXPECT_EQ (sequence.getLength(), 249165);
    ASSERT_EQ (sequence.getEventCount(), 26);

    const int notes[8] = { 36, 43, 48, 55, 55, 48, 43, 36 };
    const int wheel[8] = { 0, 0, 88, 88, 0, 0, 88, 88 };
    struct Want
    {
        int64_t time;
        int b0, b1, b2;
    };
    // Controller 123 is MIDI's All Notes Off, sent at both ends of the phrase so that no note
    // hangs across the loop.
    std::vector<Want> want { { 0, 0xB0, 123, 0 } };
    for (int i = 0; i < 8; ++i)
    {
        const int64_t t = 30870 * i;
        // The wheel value shares its time with the note-on and must come first, so that the note
        // starts with the modulation already set.
        want.push_back ({ t, 0xB0, 1, wheel[i] });
        want.push_back ({ t, 0x90, notes[i], i % 2 == 0 ? 32 : 127 });
        want.push_back ({ t + 22050, 0x80, notes[i], 0 });
    }
    want.push_back ({ 238140, 0xB0, 123, 0 });

    for (int i = 0; i < 26; ++i)
    {
        const auto& e = sequence.getEvent (i);
        EXPECT_EQ (e.time, want[(size_t) i].time) << i;
        EXPECT_EQ (e.bytes[0], want[(size_t) i].b0) << i;
        EXPECT_EQ (e.bytes[1], want[(size_t) i].b1) << i;
        EXPECT_EQ (e.bytes[2], want[(size_t) i].b2) << i;
    }
}

// The times scale with the rate: 0.7 s is 33600 frames, and the full 5.65 s are 271200.
TEST (PreviewSequence, PhraseAt48000)
{
    PreviewSequence sequence;
    sequence.configure (48000.0f);
    EXPECT_EQ (sequence.getLength(), 271200);
    EXPECT_EQ (sequence.getSampleRate(), 48000.0f);
    int ons = 0;
    for (int i = 0; i < sequence.getEventCount(); ++i)
        if (sequence.getEvent (i).bytes[0] == 0x90)
        {
            EXPECT_EQ (sequence.getEvent (i).time, 33600 * ons++);
        }
    EXPECT_EQ (ons, 8);
}

// Only 165 frames are left at 249000, fewer than the block of 512. The position then goes to 0 and
// not to 347: the rest of this block stays silent and the phrase starts again at the next block's
// first frame.
TEST (PreviewSequence, WindowWrapsAt249000)
{
    PreviewSequence sequence;
    sequence.configure (44100.0f);
    sequence.setReadPosition (249000);
    EXPECT_TRUE (windowOf (sequence, 512).empty());
    EXPECT_EQ (sequence.getReadPosition(), 0);

    const auto next = windowOf (sequence, 512);
    ASSERT_EQ (next.size(), 3u);
    EXPECT_EQ (next[0].offset, 0);
    EXPECT_EQ (next[0].b1, 123);
    EXPECT_EQ (next[1].b1, 1);
    EXPECT_EQ (next[2].b0, 0x90);
    EXPECT_EQ (next[2].b1, 36);
    EXPECT_EQ (sequence.getReadPosition(), 512);
}

// Adding the block's start to each offset gives the absolute time, so an event that is lost,
// doubled or shifted at a block border shows up. The final block reaches or passes the end for
// each size, which is why the position finishes at 0.
TEST (PreviewSequence, BlocksCoverThePhraseOnceAtTheirOffsets)
{
    for (int block : { 1, 37, 512, 4096 })
    {
        PreviewSequence sequence;
        sequence.configure (44100.0f);
        std::vector<int64_t> times;
        int64_t start = 0;
        while (start < sequence.getLength())
        {
            for (const auto& e : windowOf (sequence, block))
                times.push_back (start + e.offset);
            start += block;
        }
        ASSERT_EQ (times.size(), 26u) << block;
        for (int i = 0; i < 26; ++i)
            EXPECT_EQ (times[(size_t) i], sequence.getEvent (i).time) << block;
        EXPECT_EQ (sequence.getReadPosition(), 0) << block;
    }
}

TEST (PreviewSequence, WindowAllocatesNothingAndRestartRewinds)
{
    PreviewSequence sequence;
    sequence.configure (44100.0f);
    int count = 0;
    {
        testsupport::AllocationScope scope;
        // A pass over the phrase takes 487 blocks of 512, so 1000 calls cross the wrap twice. The
        // callback only counts, because collecting into a vector would allocate by itself.
        for (int i = 0; i < 1000; ++i)
            sequence.window (512, [&] (int, uint8_t, uint8_t, uint8_t) { ++count; });
        EXPECT_EQ (scope.count(), 0u);
    }
    EXPECT_GT (count, 0);
    // After two passes the position stands 26 blocks into the third, so the zero below comes from
    // the restart.
    sequence.restart();
    EXPECT_EQ (sequence.getReadPosition(), 0);
}

// A writer fills a table between beginWrite and publish, and a reader gets the latest published
// one from acquire. The first part checks this order step by step, the second with two threads.
TEST (PreviewValues, ReaderSeesWholeTablesOnly)
{
    PreviewValues values;
    EXPECT_EQ (values.acquire()[0], 0.0f);

    auto& first = values.beginWrite();
    first.fill (1.0f);
    values.publish();
    EXPECT_EQ (values.acquire()[153], 1.0f);

    // Until the next publish the reader keeps its table even while the writer fills another.
    auto& second = values.beginWrite();
    second.fill (2.0f);
    EXPECT_EQ (values.acquire()[0], 1.0f);
    values.publish();
    EXPECT_EQ (values.acquire()[0], 2.0f);

    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    // Each table is filled with a single number, so two different values within one table mean
    // that the reader saw a write in progress.
    std::thread reader ([&] {
        while (! stop.load())
        {
            const auto& t = values.acquire();
            const float v = t[0];
            for (float x : t)
                if (x != v)
                    torn.fetch_add (1);
        }
    });
    for (int round = 3; round < 20000; ++round)
    {
        values.beginWrite().fill ((float) round);
        values.publish();
    }
    // The reader loops until this flag is set, so it has to come before the join.
    stop = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}
