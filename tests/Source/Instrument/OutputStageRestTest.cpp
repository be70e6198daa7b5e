// The output stage rests on the exact zeros that closed amplifiers and resting effects give:
// while it rests it gives zeros where the full render gives the trunk's dither of 0 (below
// 2^-19); a note after the rest, in mid-block, is the full render's sample for sample once
// the decimator's history has passed (both layers sounding and duophonic too); resting and
// waking allocate nothing.

#include "dsp/SharedLaneRandom.h"
#include "modules/output/StereoDownMixerNode.h"
#include "modules/output/TrunkNode.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

using namespace testsupport;

namespace
{
bool stageResting(InstrumentRig& rig)
{
    return rig.graph.trunk->restedLastBlock() && rig.graph.downMixer->restedLastBlock();
}

struct Take
{
    std::vector<float> left, right;
    bool rested = false;
    size_t secondNote = 0; // the sample the block with the second note starts at
};

// A note, its release and the silence after it (`silentBlocks` host blocks, at least until
// the stage rests when it may), then a second note at `frame` of a block.
Take take(bool rest, bool bothLayers, int frame, int& silentBlocks)
{
    zelk::restartSharedGeneratorsForTesting();
    platform::setRandomSeedSequence(5u);
    InstrumentRig rig(48000.0f, 256);
    rig.graph.restOutputStage = rest ? 1 : 0;
    if (bothLayers)
    {
        rig.setNow("synth2MixerMute", 0.0f);
        rig.graph.setPolyphonic(true);
    }
    Take t;
    const auto keep = [&t](const Stereo& s) {
        t.left.insert(t.left.end(), s.left.begin(), s.left.end());
        t.right.insert(t.right.end(), s.right.begin(), s.right.end());
    };
    rig.noteOn(40);
    keep(rig.render(0.2));
    rig.noteOff(40);
    if (rest)
    {
        silentBlocks = 0;
        for (; silentBlocks < 3000 && !stageResting(rig); ++silentBlocks)
            keep(rig.render(256.0 / 48000.0));
        t.rested = stageResting(rig);
    }
    else
        for (int b = 0; b < silentBlocks; ++b)
            keep(rig.render(256.0 / 48000.0));
    keep(rig.render(0.1));
    t.secondNote = t.left.size();
    rig.events.push_back({ frame, 3, { 0x90, 45, 100 } });
    if (bothLayers)
        rig.events.push_back({ frame, 3, { 0x90, 52, 90 } });
    keep(rig.render(0.3));
    platform::setRandomSeedSequence(std::nullopt);
    return t;
}

// Samples of the resting take that differ from the full take's: from `exactFrom` on any
// difference counts; before it, one within 2^-19 (the trunk's dither of 0, which the rest
// leaves out, and what the decimator's history keeps of it) does not.
size_t differing(const std::vector<float>& resting, const std::vector<float>& full, size_t exactFrom)
{
    size_t n = resting.size() == full.size() ? 0u : std::max(resting.size(), full.size());
    for (size_t i = 0; i < std::min(resting.size(), full.size()); ++i)
    {
        if (std::bit_cast<uint32_t>(resting[i]) == std::bit_cast<uint32_t>(full[i]))
            continue;
        const bool withinRest = i < exactFrom && std::fabs(resting[i] - full[i]) <= std::ldexp(1.0f, -19);
        n += withinRest ? 0u : 1u;
    }
    return n;
}
} // namespace

TEST(OutputStageRest, ANoteAfterTheRestIsTheFullRenderSampleForSample)
{
    struct Case
    {
        bool bothLayers;
        int frame;
    };
    for (const Case c : { Case { false, 0 }, Case { false, 77 }, Case { true, 200 } })
    {
        int silentBlocks = 0;
        const Take resting = take(true, c.bothLayers, c.frame, silentBlocks);
        ASSERT_TRUE(resting.rested) << c.frame;
        ASSERT_GT(resting.secondNote, 0u);
        EXPECT_EQ(resting.left[resting.secondNote - 1], 0.0f) << c.frame; // the rest gives zeros
        const Take full = take(false, c.bothLayers, c.frame, silentBlocks);
        // Exact from the note on, once the decimator's four frames of history hold only sound.
        const size_t exactFrom = resting.secondNote + static_cast<size_t>(c.frame) + 4;
        EXPECT_EQ(differing(resting.left, full.left, exactFrom), 0u) << c.frame;
        EXPECT_EQ(differing(resting.right, full.right, exactFrom), 0u) << c.frame;
    }
}

TEST(OutputStageRest, RestingAndWakingAllocateNothing)
{
    InstrumentRig rig(48000.0f, 100); // sub-blocks of changing length
    rig.setNow("synth2MixerMute", 0.0f);
    size_t allocations = 0;
    for (int round = 0; round < 3; ++round)
    {
        rig.events.push_back({ 37, 3, { 0x90, static_cast<uint8_t>(40 + round), 100 } }); // wakes in mid-block
        int b = 0;
        for (bool resting = false; b < 12000 && !resting; ++b) // a note, its release and the rest
        {
            if (b == 20)
                rig.noteOff(40 + round);
            AllocationScope allocationScope;
            rig.renderBlock();
            allocations += allocationScope.count();
            resting = b > 20 && stageResting(rig);
        }
        EXPECT_LT(b, 12000) << round;
    }
    EXPECT_EQ(allocations, 0u);
}
