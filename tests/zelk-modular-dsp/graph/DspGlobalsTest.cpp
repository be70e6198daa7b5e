/*
 * Checks the rate constants and block sizes that sync() derives from sampleRate and hostFrames.
 * Internal lengths are host lengths times factor, 4 here, so 128 host frames become 512 internal
 * ones. Changing hostFrames has no effect until dirty is set or the rate changes, so the tests set
 * dirty before they sync a new length.
 */
#include "graph/DspGlobals.h"

#include <gtest/gtest.h>

#include <vector>

using zelk::DspGlobals;

namespace
{
// The internal sub-block lengths of one host block, as the processor cuts it.
std::vector<int> split(DspGlobals& g, int hostFrames)
{
    std::vector<int> lengths;
    int left = hostFrames;
    while (left > 0)
    {
        // All frames still left are offered each round and sync() may take fewer. It has to take
        // at least one, or the loop would not end.
        g.hostFrames = left;
        g.dirty = 1;
        g.sync();
        lengths.push_back(g.blockFrames);
        left -= g.hostBlockFrames;
    }
    return lengths;
}
} // namespace

TEST(DspGlobals, SyncDerivesTheRateConstants)
{
    DspGlobals g;
    g.sampleRate = 48000.0f;
    g.sync();
    EXPECT_FLOAT_EQ(g.fs, 192000.0f);
    // 4 * 44100 although the host runs at 48000: the reference rate does not follow the sample
    // rate.
    EXPECT_FLOAT_EQ(g.refRate, 176400.0f);
    EXPECT_FLOAT_EQ(g.invFs, 1.0f / 192000.0f);
    EXPECT_FLOAT_EQ(g.piOverFs, 3.1415927f / 192000.0f);
    EXPECT_EQ(g.rate300, 14400000);
    EXPECT_EQ(g.rateHundredth, 480);
    EXPECT_EQ(g.rate256, 278);
}

TEST(DspGlobals, HostBlocksSplitIntoSubBlocksThatAddUp)
{
    struct Case
    {
        int hostFrames;
        std::vector<int> internal;
    };
    // 100 host frames come out as 64 + 32 + 4, and a sub-block stops at 512 internal frames, so
    // 4096 needs 32 of them.
    const std::vector<Case> cases = {
        { 512, { 512, 512, 512, 512 } },
        { 100, { 256, 128, 16 } },
        { 17, { 64, 4 } },
        { 1, { 4 } },
        { 4096, std::vector<int>(32, 512) },
    };
    for (const auto& c : cases)
    {
        DspGlobals g;
        g.sampleRate = 44100.0f;
        const auto lengths = split(g, c.hostFrames);
        EXPECT_EQ(lengths, c.internal) << c.hostFrames;
        int total = 0;
        for (int n : lengths)
            total += n / g.factor;
        EXPECT_EQ(total, c.hostFrames);
    }
}

TEST(DspGlobals, SyncWithoutChangeKeepsTheBlockSizes)
{
    DspGlobals g;
    g.hostFrames = 512;
    g.dirty = 1;
    g.sync();
    EXPECT_EQ(g.blockFrames, 512);
    EXPECT_EQ(g.hostBlockFrames, 128);
    g.hostFrames = 3; // not marked dirty: ignored
    g.sync();
    EXPECT_EQ(g.blockFrames, 512);
    g.sampleRate = 96000.0f; // a rate change marks it dirty by itself
    g.sync();
    // The 3 ignored above was still stored, so this sync picks it up: 3 * 4 = 12.
    EXPECT_EQ(g.blockFrames, 12);
}

TEST(DspGlobals, CvPointsPerBlock)
{
    DspGlobals g;
    EXPECT_EQ(g.cvPointsPerBlock, 15);
    // Ten points for each started run of 256 host frames: 257 starts a second run and gives 20.
    // The whole host block counts, not the sub-block.
    for (auto [frames, points] : std::vector<std::pair<int, int>> { { 64, 10 }, { 256, 10 }, { 257, 20 }, { 1024, 40 } })
    {
        g.hostFrames = frames;
        g.dirty = 1;
        g.sync();
        EXPECT_EQ(g.cvPointsPerBlock, points) << frames;
    }
}
