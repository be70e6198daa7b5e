// The low-pass and high-pass ladders in series run in one loop: the whole instrument renders
// the same samples as with the two filters one after another, through route changes that
// take the pair out of series and back; the loop is really taken while they are in series and
// allocates nothing.

#include "dsp/SharedLaneRandom.h"
#include "modules/filters/VCFDualNode.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testsupport;

namespace
{
struct Take
{
    std::vector<Stereo> segments;
    std::vector<uint64_t> inSeries; // the high-pass's count after each segment
};

// A bass line with both layers sounding, resonance and a moving cutoff; layer 2's route goes
// parallel, then through the noise path, then back to series.
Take play(float rate, int block, bool paired)
{
    zelk::restartSharedGeneratorsForTesting();
    platform::setRandomSeedSequence(11u);
    InstrumentRig rig(rate, block);
    if (!paired)
        rig.graph.lowPassFilter->setSeriesFollower(nullptr);
    Take take;
    const uint64_t start = rig.graph.highPassFilter->subBlocksInSeries;
    auto segment = [&](double seconds) {
        take.segments.push_back(rig.render(seconds));
        take.inSeries.push_back(rig.graph.highPassFilter->subBlocksInSeries - start);
    };
    rig.setNow("synth2MixerMute", 0.0f);
    for (const char* id : { "synth1LowPassRes", "synth2LowPassRes" })
        rig.setNow(id, 0.8f);
    rig.setNow("synth1LowPassCutoff", 0.45f);
    rig.setNow("synth2LowPassCutoff", 0.6f);
    rig.noteOn(33);
    segment(0.3);
    rig.set("synth1LowPassCutoff", 0.9f); // a glide of the cutoff
    rig.noteOff(33);
    rig.noteOn(40);
    segment(0.3);
    rig.set("synth2FilterOrder", 1.0f); // parallel
    segment(0.2);
    rig.set("synth2FilterOrder", 2.0f); // noise through the high-pass
    segment(0.2);
    rig.set("synth2FilterOrder", 0.0f); // series again
    rig.noteOff(40);
    rig.noteOn(28);
    segment(0.3);
    platform::setRandomSeedSequence(std::nullopt);
    return take;
}
} // namespace

TEST(SeriesLadders, OneLoopRendersTheSameSamplesAsTwoFilters)
{
    struct Case
    {
        float rate;
        int block;
    };
    for (const Case c : { Case { 44100.0f, 256 }, Case { 48000.0f, 64 }, Case { 96000.0f, 100 } })
    {
        const std::string what = std::to_string(static_cast<int>(c.rate)) + "/" + std::to_string(c.block);
        const Take one = play(c.rate, c.block, true);
        const Take two = play(c.rate, c.block, false);
        ASSERT_EQ(one.segments.size(), two.segments.size());
        for (size_t k = 0; k < one.segments.size(); ++k)
        {
            const Stereo& x = one.segments[k];
            const Stereo& y = two.segments[k];
            ASSERT_EQ(x.left.size(), y.left.size());
            double energy = 0.0;
            size_t first = x.left.size();
            for (size_t i = 0; i < x.left.size(); ++i)
            {
                energy += static_cast<double>(x.left[i]) * x.left[i];
                if (first == x.left.size() && (std::memcmp(&x.left[i], &y.left[i], sizeof(float)) != 0
                                               || std::memcmp(&x.right[i], &y.right[i], sizeof(float)) != 0))
                    first = i;
            }
            EXPECT_EQ(first, x.left.size()) << what << ", segment " << k << ": first different frame";
            EXPECT_GT(energy, 0.0) << what << ", segment " << k << ": the comparison needs sound";
        }
        // In series the pair runs in one loop; while layer 2 is routed otherwise it does not.
        const std::vector<uint64_t>& n = one.inSeries;
        EXPECT_GT(n[0], 0u) << what;
        EXPECT_GT(n[1], n[0]) << what;
        EXPECT_LE(n[2] - n[1], 1u) << what << ": the parallel route takes effect within a block";
        EXPECT_EQ(n[3], n[2]) << what << ": the noise route is not in series either";
        EXPECT_GT(n[4], n[3]) << what;
        for (uint64_t v : two.inSeries)
            EXPECT_EQ(v, 0u) << what;
    }
}

TEST(SeriesLadders, TheLoopAllocatesNothing)
{
    InstrumentRig rig(48000.0f, 256);
    rig.setNow("synth2MixerMute", 0.0f);
    rig.noteOn(36);
    rig.render(0.05);
    const uint64_t before = rig.graph.highPassFilter->subBlocksInSeries;
    AllocationScope allocations;
    for (int b = 0; b < 20; ++b)
        rig.renderBlock();
    EXPECT_EQ(allocations.count(), 0u);
    EXPECT_GT(rig.graph.highPassFilter->subBlocksInSeries, before);
}
