#include "dsp/VCF.h"

#include "dsp/SharedLaneRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using zelk::VCF;

// Restores the default path when a test ends.
struct PathSetting
{
    explicit PathSetting(VCF::VectorPath path) { VCF::setVectorPath(path); }
    ~PathSetting() { VCF::setVectorPath(VCF::defaultVectorPath()); }
};

// Restores Newton's solve, the default, when a test ends.
struct SolveSetting
{
    explicit SolveSetting(VCF::FeedbackSolve solve) { VCF::setFeedbackSolve(solve); }
    ~SolveSetting() { VCF::setFeedbackSolve(VCF::FeedbackSolve::newton); }
};

constexpr VCF::FeedbackSolve bothSolves[] = { VCF::FeedbackSolve::newton, VCF::FeedbackSolve::steffensen };

struct PairRun
{
    std::vector<Vec4> first, second;
    uint64_t firstPasses = 0, secondPasses = 0;
    std::vector<Vec4> draws; // the shared generator's next draw after each sub-block
    uint64_t residualFrames = 0, framesOverTolerance = 0; // with the residual tracked
    float worstResidual = 0.0f;
};

// How the pair gets its frames: prepared frame by frame from the kernel's lanes, or by
// preparePair() from two layers' buffers (whose unused lanes hold junk).
enum class Feed
{
    kernelLanes,
    layerBuffers,
};

// A low-pass into a high-pass, as a layer runs them, over sub-blocks of every awkward length:
// a swept and stepped cutoff, resonance up to self-oscillation, an input from silence to far
// beyond full scale.
PairRun renderPair(VCF::VectorPath path, float hostRate, Feed feed = Feed::kernelLanes,
                   VCF::FeedbackSolve solve = VCF::FeedbackSolve::newton, bool trackResidual = false)
{
    const PathSetting setting(path);
    const SolveSetting solveSetting(solve);
    zelk::restartSharedGeneratorsForTesting();
    zelk::DspGlobals dsp;
    dsp.sampleRate = hostRate;
    dsp.sync();
    auto lowPass = std::make_unique<VCF>(&dsp, 12345u);
    auto highPass = std::make_unique<VCF>(&dsp, 67890u);
    highPass->highPass = 1;
    lowPass->trackResidual = trackResidual;
    highPass->trackResidual = trackResidual;
    EXPECT_TRUE(VCF::canPair(*lowPass, *highPass));

    PairRun run;
    const int lengths[] = { 1, 2, 3, 512, 17, 256, 4, 511, 64, 5, 512, 512, 300 };
    int64_t t = 0;
    std::vector<Vec4> a(512), b(512);
    const auto firstFrame = [&](int f, Vec4& in, Vec4& freq, Vec4& regen, Vec4& control) {
        const double k = static_cast<double>(t + f);
        const double silent = (t + f) % 40000 < 8000 ? 0.0 : 1.0;
        in = Vec4(static_cast<float>(silent * 0.8 * std::sin(k * 0.013)),
                  static_cast<float>(silent * 3.0 * std::sin(k * 0.0021)),
                  static_cast<float>(silent * ((t + f) / 97 % 2 == 0 ? 1.0 : -1.0)), static_cast<float>(silent * 40.0 * std::sin(k * 0.0007)));
        freq = Vec4(static_cast<float>(0.5 + 0.5 * std::sin(k * 1e-4)), 1.0f, static_cast<float>((t + f) / 3000 % 3) * 0.5f, 0.2f);
        regen = Vec4(1.0f, 0.95f, static_cast<float>(0.5 + 0.5 * std::sin(k * 3e-5)), 0.0f);
        control = Vec4(0.0f, static_cast<float>(0.3 * std::sin(k * 2e-3)), 0.0f, -0.5f);
        if (feed == Feed::layerBuffers && (t + f) % 5000 < 50)
        {
            // Out of range and not finite, which the layers' path guards and clamps.
            freq = Vec4(1.7f, -0.4f, freq[2], freq[3]);
            regen = Vec4(3.0f, -1.0f, regen[2], regen[3]);
            control = Vec4(std::nanf(""), std::numeric_limits<float>::infinity(), -3.0e7f, control[3]);
        }
    };
    const auto secondFrame = [&](int f, Vec4& freq, Vec4& regen, Vec4& control) {
        const double k = static_cast<double>(t + f);
        freq = Vec4(0.1f, static_cast<float>(0.4 + 0.4 * std::sin(k * 7e-5)), 0.9f, 0.0f);
        regen = Vec4(0.8f, 1.0f, 0.3f, 0.99f);
        control = Vec4(0.0f, 0.0f, static_cast<float>(0.5 * std::sin(k * 1e-3)), 1.0f);
    };

    // The layers' buffers: kernel lanes 0 and 2 from layer 1's lanes 0 and 2, lanes 1 and 3
    // from layer 2's.
    std::vector<Vec4> layerIn[2], layerFreq[2][2], layerRegen[2][2], layerControl[2][2];
    const auto split = [](Vec4 v, std::vector<Vec4>* layers, int f) {
        layers[0][static_cast<size_t>(f)] = Vec4(v[0], -7.0f, v[2], std::nanf(""));
        layers[1][static_cast<size_t>(f)] = Vec4(v[1], 1e30f, v[3], -0.0f);
    };
    for (int layer = 0; layer < 2; ++layer)
    {
        layerIn[layer].resize(512);
        for (int i = 0; i < 2; ++i)
        {
            layerFreq[i][layer].resize(512);
            layerRegen[i][layer].resize(512);
            layerControl[i][layer].resize(512);
        }
    }
    VCF::PairSources sources {};
    for (int layer = 0; layer < 2; ++layer)
    {
        sources.in[layer] = layerIn[layer].data();
        for (int i = 0; i < 2; ++i)
        {
            sources.freq[i][layer] = layerFreq[i][layer].data();
            sources.regen[i][layer] = layerRegen[i][layer].data();
            sources.control[i][layer] = layerControl[i][layer].data();
        }
    }
    sources.ceiling[0] = 1.0f;
    sources.ceiling[1] = 0.74f;

    for (int round = 0; round < 6; ++round)
        for (int n : lengths)
        {
            lowPass->beginBlock();
            highPass->beginBlock();
            if (feed == Feed::kernelLanes)
            {
                lowPass->prepareFrames(n, firstFrame);
                highPass->prepareControls(n, secondFrame);
            }
            else
            {
                for (int f = 0; f < n; ++f)
                {
                    Vec4 in, freq, regen, control;
                    firstFrame(f, in, freq, regen, control);
                    split(in, layerIn, f);
                    split(freq, layerFreq[0], f);
                    split(regen, layerRegen[0], f);
                    split(control, layerControl[0], f);
                    secondFrame(f, freq, regen, control);
                    split(freq, layerFreq[1], f);
                    split(regen, layerRegen[1], f);
                    split(control, layerControl[1], f);
                }
                VCF::preparePair(*lowPass, *highPass, sources, n);
            }
            VCF::solvePair(*lowPass, *highPass, Vec4(1.0f, 0.5f, 1.0f, 0.5f), a.data(), b.data(), n);
            run.first.insert(run.first.end(), a.begin(), a.begin() + n);
            run.second.insert(run.second.end(), b.begin(), b.begin() + n);
            run.draws.push_back(zelk::sharedGenerator(zelk::SharedGenerator::ladderFilter).next());
            t += n;
        }
    run.firstPasses = lowPass->solvePasses;
    run.secondPasses = highPass->solvePasses;
    for (const VCF* filter : { lowPass.get(), highPass.get() })
    {
        run.residualFrames += filter->residualFrames;
        run.framesOverTolerance += filter->framesOverTolerance;
        run.worstResidual = std::max(run.worstResidual, filter->worstResidual);
    }
    return run;
}

size_t differingLanes(const std::vector<Vec4>& x, const std::vector<Vec4>& y)
{
    size_t differing = 0;
    for (size_t f = 0; f < x.size(); ++f)
        differing += std::memcmp(&x[f], &y[f], sizeof(Vec4)) != 0 ? 1u : 0u;
    return differing;
}

TEST(VCFSeriesPaths, EightLanesWhereTheProcessorHasAvx2AndFourElsewhere)
{
    const bool avx2 = __builtin_cpu_supports("avx2");
    EXPECT_EQ(VCF::hasEightLanes(), avx2);
    EXPECT_EQ(VCF::vectorPath(), avx2 ? VCF::VectorPath::eightLanes : VCF::VectorPath::fourLanes);
    for (VCF::VectorPath path : { VCF::VectorPath::fourLanes, VCF::VectorPath::eightLanes })
    {
        const PathSetting setting(path);
        EXPECT_EQ(VCF::vectorPath(), avx2 ? path : VCF::VectorPath::fourLanes);
    }
    EXPECT_EQ(VCF::vectorPath(), VCF::defaultVectorPath());
}

TEST(VCFSeriesPaths, EightLanesGiveTheFourLaneSamplesAndPasses)
{
    for (VCF::FeedbackSolve solve : bothSolves)
        for (float rate : { 44100.0f, 96000.0f })
        {
            const PairRun four = renderPair(VCF::VectorPath::fourLanes, rate, Feed::kernelLanes, solve);
            // The solve did iterate (Newton's passes count its steps beyond the first guess).
            EXPECT_GT(four.firstPasses, solve == VCF::FeedbackSolve::newton ? four.first.size() / 4 : four.first.size());
            const PairRun eight = renderPair(VCF::VectorPath::eightLanes, rate, Feed::kernelLanes, solve);
            ASSERT_EQ(four.first.size(), eight.first.size());
            EXPECT_EQ(differingLanes(four.first, eight.first), 0u) << rate;
            EXPECT_EQ(differingLanes(four.second, eight.second), 0u) << rate;
            EXPECT_EQ(four.firstPasses, eight.firstPasses) << rate;
            EXPECT_EQ(four.secondPasses, eight.secondPasses) << rate;
        }
}

// Either solve lands on a fixed point of each ladder, |F(y) - y| within the tolerance of the
// terms of F, on every frame of the pair; Newton's from the last solution, with fewer
// evaluations of the drive.
TEST(VCFSeriesPaths, BothFeedbackSolvesLandWithinTheResidualBoundOnEveryFrame)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        const PairRun newton
            = renderPair(VCF::VectorPath::fourLanes, rate, Feed::kernelLanes, VCF::FeedbackSolve::newton, true);
        const PairRun steffensen
            = renderPair(VCF::VectorPath::fourLanes, rate, Feed::kernelLanes, VCF::FeedbackSolve::steffensen, true);
        for (const PairRun* run : { &newton, &steffensen })
        {
            EXPECT_EQ(run->residualFrames, 2 * run->first.size()) << rate;
            EXPECT_EQ(run->framesOverTolerance, 0u) << rate << ": worst " << run->worstResidual;
        }
        EXPECT_NE(differingLanes(newton.first, steffensen.first), 0u) << rate << ": the switch chose no other solve";
        // Drive evaluations beyond each frame's first: one per Newton step, two per Steffensen pass.
        EXPECT_LT(newton.firstPasses + newton.secondPasses, 2 * (steffensen.firstPasses + steffensen.secondPasses))
            << rate;
    }
}

TEST(VCFSeriesPaths, PairPreparedFromLayerBuffersOnEightLanesGivesTheFourLaneSamples)
{
    // Both filters' cutoffs, drifts and resonances at once on eight lanes, from the layers'
    // buffers, against the two four-lane preparations.
    for (float rate : { 44100.0f, 96000.0f })
    {
        const PairRun four = renderPair(VCF::VectorPath::fourLanes, rate, Feed::layerBuffers);
        const PairRun eight = renderPair(VCF::VectorPath::eightLanes, rate, Feed::layerBuffers);
        ASSERT_EQ(four.first.size(), eight.first.size());
        EXPECT_EQ(differingLanes(four.first, eight.first), 0u) << rate;
        EXPECT_EQ(differingLanes(four.second, eight.second), 0u) << rate;
        EXPECT_EQ(four.firstPasses, eight.firstPasses) << rate;
        // The shared generator left where the four-lane draws leave it.
        EXPECT_EQ(differingLanes(four.draws, eight.draws), 0u) << rate;
    }
}

} // namespace
