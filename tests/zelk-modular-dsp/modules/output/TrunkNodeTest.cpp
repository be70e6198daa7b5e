#include "modules/output/TrunkNode.h"

#include "dsp/SharedLaneRandom.h"
#include "dsp/SilenceRest.h"
#include "dsp/CpuPath.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>

using namespace testsupport;

namespace
{
constexpr double fs = 4.0 * 44100.0;

// A trunk with sines on left and right, a constant volume and a constant stand-in for the
// synth node's gate port; "monoPolyParam" switches duophonic play.
struct TrunkRig : ModuleRig
{
    static constexpr int gatePort = firstFreePort;

    explicit TrunkRig(bool wireLeft = true, bool wireRight = true)
        : ModuleRig([](TestGraph& g) { return new zelk::TrunkNode(&g, 0, gatePort); }, drivenInputs(wireLeft, wireRight),
                    44100.0f,
                    [](TestGraph& g) {
                        addSource(g, "gate", firstFreeNode, gatePort);
                        g.monoPolyParam = static_cast<zelk::Param*>(
                            g.addTParam("monoPolyParam", firstFreeNode + 1, firstFreePort + 1, 0.0f, 0, 0, 0, {}));
                    }),
          left(wireLeft ? &input(zelk::TrunkNode::leftPort) : nullptr),
          right(wireRight ? &input(zelk::TrunkNode::rightPort) : nullptr),
          volume(&input(zelk::TrunkNode::volumePort)),
          gate(&input(gatePort)),
          trunk(&node<zelk::TrunkNode>())
    {
        volume->set(1.0f);
    }

    static std::vector<int> drivenInputs(bool left, bool right)
    {
        std::vector<int> inputs;
        if (left)
            inputs.push_back(zelk::TrunkNode::leftPort);
        if (right)
            inputs.push_back(zelk::TrunkNode::rightPort);
        inputs.push_back(zelk::TrunkNode::volumePort);
        return inputs;
    }

    std::vector<Vec4> out(int frames) { return lanes(zelk::TrunkNode::outPort, frames); }

    SourceNode *left, *right, *volume, *gate;
    zelk::TrunkNode* trunk;
};

// The trunk's soft clip: slope 1.5 at 0, exactly 1 from 1 on.
double softClip(double x)
{
    x = std::clamp(x, -1.0, 1.0);
    return x * (1.5 - 0.5 * x * x);
}

// The trunk's one-pole DC blocker near 1 Hz at 176.4 kHz.
double dcBlockerGain(double f)
{
    const double g = M_PI / fs;
    const double G = g / (1.0 + g);
    const std::complex<double> z = std::polar(1.0, 2.0 * M_PI * f / fs);
    return std::abs(1.0 - G * (z + 1.0) / (z - (1.0 - 2.0 * G)));
}
} // namespace

TEST(TrunkNode, SmallSignalGainIsOneAndAHalfTimesTheVolumeOnLaneZeroOfEachSide)
{
    for (float v : { 1.0f, 0.5f, 0.0f, -0.7f })
    {
        TrunkRig rig;
        rig.left->setSine(Vec4(1000.0f, 300.0f, 300.0f, 300.0f), Vec4(0.01f, 0.5f, 0.5f, 0.5f)); // only lane 0 counts
        rig.right->setSine(Vec4(1500.0f, 300.0f, 300.0f, 300.0f), Vec4(0.01f, 0.5f, 0.5f, 0.5f));
        rig.volume->set(Vec4(v));
        rig.out(8192);
        const auto y = rig.out(static_cast<int>(fs * 0.2));
        const double gain = 1.5 * std::max(v, 0.0f) * dcBlockerGain(1000.0);
        const auto l = lane(y, 0), r = lane(y, 1);
        EXPECT_NEAR(toneAmplitude(l, fs, 1000.0), 0.01 * gain, 2e-5) << v;
        EXPECT_NEAR(toneAmplitude(r, fs, 1500.0), 0.01 * gain, 2e-5) << v;
        EXPECT_LT(toneAmplitude(l, fs, 300.0), 1e-6) << v;
        EXPECT_LT(toneAmplitude(l, fs, 1500.0), 1e-6) << v;
        for (const Vec4& x : y)
        {
            ASSERT_EQ(x[2], 0.0f); // lanes 2 and 3 are not dithered
            ASSERT_EQ(x[3], 0.0f);
        }
    }
}

TEST(TrunkNode, DuophonicPlaySumsAllLanesAtFourTenthsReachedSmoothly)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(1000.0f), Vec4(0.004f, 0.003f, 0.002f, 0.001f));
    rig.right->setSine(Vec4(2000.0f), Vec4(0.001f));
    rig.engine.graph.setPolyphonic(true);
    ASSERT_TRUE(rig.engine.graph.isOperatingAsPoly());

    // Shortly after the switch the gain is still on its way from 1 to 0.4.
    const auto early = rig.out(1024);
    rig.out(static_cast<int>(fs * 0.5));
    const auto late = rig.out(static_cast<int>(fs * 0.2));
    const double expectedL = 1.5 * 0.4 * 0.010 * dcBlockerGain(1000.0);
    const double expectedR = 1.5 * 0.4 * 0.004 * dcBlockerGain(2000.0);
    EXPECT_NEAR(toneAmplitude(lane(late, 0), fs, 1000.0), expectedL, 2e-6);
    EXPECT_NEAR(toneAmplitude(lane(late, 1), fs, 2000.0), expectedR, 2e-6);
    EXPECT_GT(peak(lane(early, 0)), 1.2 * expectedL);
}

TEST(TrunkNode, OneInputAloneFillsAllFourLanes)
{
    for (bool poly : { false, true })
    {
        TrunkRig rig(true, false);
        rig.engine.graph.setPolyphonic(poly);
        rig.left->setSine(Vec4(500.0f), Vec4(0.01f, 0.02f, 0.0f, 0.0f));
        rig.out(static_cast<int>(fs * 0.5));
        const auto y = rig.out(8192);
        const double expected = 1.5 * (poly ? 0.4 * 0.03 : 0.01) * dcBlockerGain(500.0);
        for (int l = 0; l < 4; ++l)
            EXPECT_NEAR(toneAmplitude(lane(y, l), fs, 500.0), expected, 2e-6) << poly << " " << l;
    }
}

TEST(TrunkNode, LoudInputIsSoftClippedToExactlyOne)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(200.0f), Vec4(5.0f));
    rig.out(8192);
    const auto l = lane(rig.out(8192), 0);
    EXPECT_LE(peak(l), 1.0 + 1.2e-7);
    EXPECT_GE(peak(l), 1.0 - 1.2e-7);
}

TEST(TrunkNode, DcIsBlockedWithAOneHertzTimeConstant)
{
    TrunkRig rig;
    rig.left->set(0.1f);
    rig.right->set(0.1f);
    const auto y = lane(rig.out(static_cast<int>(fs * 3.0)), 0);
    EXPECT_NEAR(y[0], softClip(0.1), 1e-4);
    // The one-pole high-pass at 1 Hz decays with e^(-2 pi t).
    const size_t half = static_cast<size_t>(fs * 0.5);
    EXPECT_NEAR(y[half], softClip(0.1 * std::exp(-M_PI)), 2e-4);
    // What is left is the float state's resolution limit (an offset near 1e-4 of the 0.1).
    EXPECT_LT(std::fabs(y.back()), 5e-4);
}

TEST(TrunkNode, FadeTakesTheOutputToSilenceAndBack)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(300.0f), Vec4(0.3f));
    rig.out(8192);
    rig.trunk->setFadeTarget(0.0f);
    rig.out(2048); // a time constant of about 110 frames
    EXPECT_LT(rig.trunk->fadeLevel(), 1e-7f);
    // Only the DC blocker's state still bleeds out, far below the faded tone.
    const auto faded = lane(rig.out(8192), 0);
    EXPECT_LT(toneAmplitude(faded, fs, 300.0), 1e-7);
    EXPECT_LT(peak(faded), 1e-3);
    rig.trunk->setFadeTarget(1.0f);
    rig.out(2048);
    EXPECT_NEAR(peak(lane(rig.out(8192), 0)), softClip(0.3), 1e-3);
    EXPECT_EQ(rig.trunk->fadeLevel(), 1.0f);
}

TEST(TrunkNode, DitherAddsAboutOneUnitInTheLastPlace)
{
    uint32_t state = 123456789u;
    for (float x : { 0.0f, 1e-6f, -0.3f, 0.5f, 0.99f, -1.0f, 1.0f })
    {
        int e = 0;
        std::frexp(x, &e);
        const double bound = 5.46e-8 * std::ldexp(1.0, e);
        double largest = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            const float d = zelk::TrunkNode::dither(x, state);
            largest = std::max(largest, std::fabs(static_cast<double>(d) - x));
            ASSERT_LE(std::fabs(static_cast<double>(d) - x), bound + std::fabs(x) * 6e-8) << x;
        }
        EXPECT_GT(largest, 0.0) << x;
    }
    // Silence comes out as dither noise below -140 dB on lanes 0 and 1; with the output stage
    // resting on the same exact zeros, as zeros.
    for (uint8_t rest : { 0, 1 })
    {
        TrunkRig rig;
        rig.engine.graph.restOutputStage = rest;
        const auto y = rig.out(8192);
        EXPECT_LT(peak(lane(y, 0)), 5.5e-8);
        if (rest == 0)
        {
            EXPECT_GT(peak(lane(y, 0)), 0.0);
            EXPECT_GT(peak(lane(y, 1)), 0.0);
        }
        else
            EXPECT_EQ(peak(lane(y, 0)) + peak(lane(y, 1)), 0.0);
    }
}

// The dither seed comes from the C library generator, which starts alike in every process.
TEST(TrunkNode, DitherRepeatsFromTheLibraryGeneratorsStart)
{
    std::vector<float> renders[2];
    for (int r = 0; r < 2; ++r)
    {
        zelk::restartSharedGeneratorsForTesting();
        TrunkRig rig;
        renders[r] = lane(rig.out(2048), 0);
    }
    EXPECT_EQ(renders[0], renders[1]);
}

TEST(TrunkNode, OutputLevelFollowsTheBlockRms)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(1000.0f), Vec4(0.2f));
    rig.out(512);
    // One block: 0.1 of the block RMS.
    double squares = 0.0;
    for (int i = 0; i < 1000; ++i)
        squares += std::pow(softClip(0.2 * std::sin(2.0 * M_PI * i / 1000.0)), 2.0);
    const double blockRms = std::sqrt(squares / 1000.0);
    EXPECT_NEAR(rig.engine.graph.outputLevel, 0.1 * blockRms, 0.01 * blockRms);
    rig.out(512 * 200);
    EXPECT_NEAR(rig.engine.graph.outputLevel, blockRms, 0.01 * blockRms);
}

TEST(TrunkNode, OutputStateTellsHeldNotesThatAreNotHeardYet)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(1000.0f), Vec4(0.2f));
    rig.volume->set(Vec4(0.0f));
    rig.out(512);
    EXPECT_EQ(rig.engine.graph.outputState, 0); // no gate

    rig.gate->set(Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    rig.out(512 * 20);
    EXPECT_EQ(rig.engine.graph.outputState, 1); // held, silent

    rig.volume->set(Vec4(1.0f));
    rig.out(512 * 5);
    EXPECT_EQ(rig.engine.graph.outputState, 2); // held and heard
    rig.volume->set(Vec4(0.0f));
    rig.out(512 * 400);
    EXPECT_LT(rig.engine.graph.outputLevel, 2e-6f);
    EXPECT_EQ(rig.engine.graph.outputState, 2); // stays while the gate is held

    rig.gate->set(Vec4(0.0f, 1.0f, 0.0f, 0.0f)); // a new note on lane 1, still silent
    rig.out(512);
    EXPECT_EQ(rig.engine.graph.outputState, 1);
    rig.gate->set(Vec4());
    rig.out(512);
    EXPECT_EQ(rig.engine.graph.outputState, 0);
}

TEST(TrunkNode, NonFiniteInputIsSilencedAndDoesNotStickInTheDcBlocker)
{
    TrunkRig rig(true, false);
    std::vector<Vec4> frames(4096, Vec4(0.1f));
    for (size_t i = 512; i < 1024; ++i)
        frames[i] = Vec4(i % 2 == 0 ? NAN : INFINITY);
    for (size_t i = 1024; i < 1536; ++i)
        frames[i] = Vec4(-INFINITY);
    rig.left->play(frames, Vec4(0.1f));
    const auto y = rig.out(8192);
    for (const Vec4& v : y)
        for (int l = 0; l < 4; ++l)
            ASSERT_TRUE(std::isfinite(v[l]));
    EXPECT_GT(y.back()[0], 0.1f); // the constant comes through again
}

TEST(TrunkNode, ExtremeVolumesAndInputsStayFiniteAndWithinOne)
{
    for (bool poly : { false, true })
    {
        TrunkRig rig;
        rig.engine.graph.setPolyphonic(poly);
        const Vec4 leftHz(100.0f, 200.0f, 300.0f, 400.0f), rightHz(150.0f);
        for (float a : { 0.0f, 1.0f, 1e6f, 3e38f })
            for (float v : { -1e6f, -1.0f, 0.0f, 0.75f, 1.0f, 10.0f, 1e6f, 3e38f })
            {
                rig.left->setSine(leftHz, Vec4(a));
                rig.right->setSine(rightHz, Vec4(-a));
                rig.volume->set(Vec4(v));
                for (const Vec4& x : rig.out(512))
                    for (int l = 0; l < 4; ++l)
                    {
                        ASSERT_TRUE(std::isfinite(x[l])) << a << " " << v;
                        ASSERT_LE(std::fabs(x[l]), 1.0f + 1.2e-7f) << a << " " << v;
                    }
                ASSERT_TRUE(std::isfinite(rig.engine.graph.outputLevel));
            }
    }
}

TEST(TrunkNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    TrunkRig rig;
    rig.left->setSine(Vec4(100.0f), Vec4(0.5f));
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        rig.trunk->setFadeTarget(block % 2 == 0 ? 0.0f : 1.0f);
    });
    EXPECT_EQ(allocations, 0u);
}

namespace
{
// The trunk's 1 Hz blocker and soft clip, frame by frame in the node's own float arithmetic:
// what an undithered lane gives while its input keeps sounding.
struct PlainBlocker
{
    explicit PlainBlocker(float invFs)
    {
        const float a = 3.1415927f * invFs;
        g = a / (1.0f + a);
    }
    float step(float x)
    {
        const float w = (x - s) * g;
        const float lp = s + w;
        s = lp + w;
        const float y = std::clamp(x - lp, -1.0f, 1.0f);
        return y * (1.5f - y * y * 0.5f);
    }
    float g = 0.0f;
    float s = 0.0f;
};

constexpr int subBlock = 512;

// Frames from `from` up to the end of the first whole sub-block at or after `from`.
int64_t endOfFirstWholeBlockFrom(int64_t from)
{
    return (from + subBlock - 1) / subBlock * subBlock + subBlock;
}

struct QuietCase
{
    const char* name;
    double hz;
    float amplitude;
    int64_t stop;   // first frame of the quiet input; -1: it never goes quiet
    float residue;  // what comes in after `stop`, alternating in sign
    int64_t gapEnd; // a quiet gap from `stop` up to here, then the tone again; 0: no gap
};

float quietCaseInput(const QuietCase& c, int64_t k)
{
    const bool quiet = c.stop >= 0 && k >= c.stop && (c.gapEnd == 0 || k < c.gapEnd);
    if (quiet)
        return k % 2 == 0 ? c.residue : -c.residue;
    return static_cast<float>(c.amplitude * std::sin(2.0 * M_PI * c.hz * static_cast<double>(k) / fs));
}
} // namespace

// While anything sounds, and through the first sub-block of silence, the output is the plain
// 1 Hz blocker's to the last bit; the quick settling only starts after a whole quiet block.
TEST(TrunkNode, BlockerIsUnchangedUntilItsInputHasBeenQuietForAWholeBlock)
{
    const std::vector<QuietCase> cases = {
        { "sub note cut mid-block", 32.7, 0.22f, 100000, 0.0f, 0 },
        { "cut on a block boundary", 65.4, 0.5f, 512 * 200, 0.0f, 0 },
        { "a residue below -120 dBFS", 32.7, 0.22f, 70001, 9e-7f, 0 },
        { "a gap shorter than a block", 41.2, 0.3f, 512 * 150 + 300, 0.0f, 512 * 151 + 200 },
        { "a faint tone never rests", 110.0, 4e-6f, -1, 0.0f, 0 },
        { "a residue above -120 dBFS", 32.7, 0.22f, 70001, 1.1e-6f, 0 },
    };
    const int frames = static_cast<int>(fs * 1.5);
    for (const QuietCase& c : cases)
    {
        TrunkRig rig(true, false);
        rig.left->setFunction([&c](int64_t k) { return Vec4(quietCaseInput(c, k)); });
        const auto y = lane(rig.out(frames), 2); // lanes 2 and 3 are not dithered
        PlainBlocker plain(rig.engine.graph.dspGlobals.invFs);
        const bool rests = c.stop >= 0 && c.gapEnd == 0 && c.residue < zelk::dsp::restThreshold;
        const int64_t identicalUntil = rests ? endOfFirstWholeBlockFrom(c.stop) : frames;
        int64_t firstDifference = frames;
        for (int64_t k = 0; k < frames; ++k)
        {
            const float expected = plain.step(quietCaseInput(c, k));
            if (y[static_cast<size_t>(k)] != expected && firstDifference == frames)
                firstDifference = k;
        }
        EXPECT_EQ(firstDifference, identicalUntil) << c.name;
        if (rests)
        {
            // The plain blocker would still hold part of the tone's A fc / f after a second;
            // the resting one has let go of it and passes the residue alone (slope 1.5).
            EXPECT_GT(std::fabs(plain.step(0.0f)), 1e-6) << c.name;
            EXPECT_NEAR(std::fabs(y.back()), 1.5 * c.residue, 1e-9) << c.name;
        }
    }
}

// Resting, the blocker's state falls as the one-pole at restCorner does with nothing coming
// in, reaches exactly 0, and a new sound starts from an empty blocker.
TEST(TrunkNode, ARestingBlockerSettlesAtItsRestCornerToZeroAndWakesEmpty)
{
    TrunkRig rig(true, false);
    const int64_t stop = 512 * 100 + 17;
    const int64_t wake = 512 * 600 + 333;
    rig.left->setFunction([&](int64_t k) {
        if (k < stop)
            return Vec4(static_cast<float>(0.22 * std::sin(2.0 * M_PI * 32.7 * static_cast<double>(k) / fs)));
        return k < wake ? Vec4() : Vec4(0.1f);
    });
    const auto y = lane(rig.out(static_cast<int>(wake + 4096)), 2);

    const int64_t restStart = endOfFirstWholeBlockFrom(stop);
    const double perFrame = 1.0 - 2.0 * M_PI * zelk::TrunkNode::restCorner / fs; // 1 - 2 g to first order
    const double ratio = y[static_cast<size_t>(restStart + 1000)] / y[static_cast<size_t>(restStart)];
    EXPECT_NEAR(std::log(ratio), 1000.0 * std::log(perFrame), 1e-3);
    EXPECT_GT(std::fabs(y[static_cast<size_t>(restStart)]), 1e-3); // a tail worth settling

    // Exactly 0 well before the new sound, which then comes out as from a fresh blocker.
    for (int64_t k = wake - 4096; k < wake; ++k)
        ASSERT_EQ(y[static_cast<size_t>(k)], 0.0f) << k;
    PlainBlocker fresh(rig.engine.graph.dspGlobals.invFs);
    for (int64_t k = wake; k < wake + 4096; ++k)
        ASSERT_EQ(y[static_cast<size_t>(k)], fresh.step(0.1f)) << k;
}

// Each lane rests on its own: the left side settles while the right keeps sounding with the
// plain blocker (within the dither).
TEST(TrunkNode, EachLaneRestsOnItsOwn)
{
    TrunkRig rig;
    const int64_t stop = 512 * 100 + 17;
    rig.left->setFunction([&](int64_t k) {
        return k < stop ? Vec4(static_cast<float>(0.22f * std::sin(2.0 * M_PI * 32.7f * static_cast<double>(k) / fs))) : Vec4();
    });
    rig.right->setSine(Vec4(32.7f), Vec4(0.22f));
    const int frames = static_cast<int>(fs * 1.2);
    const auto y = rig.out(frames);
    PlainBlocker plainLeft(rig.engine.graph.dspGlobals.invFs), plainRight(rig.engine.graph.dspGlobals.invFs);
    float leftWould = 0.0f;
    for (int64_t k = 0; k < frames; ++k)
    {
        // As the source computes its sine.
        const float right = static_cast<float>(0.22f * std::sin(2.0 * M_PI * 32.7f * static_cast<double>(k) / fs));
        const float expectedRight = plainRight.step(right);
        ASSERT_NEAR(y[static_cast<size_t>(k)][1], expectedRight, 5.5e-8 + 6e-8 * std::fabs(expectedRight)) << k;
        leftWould = plainLeft.step(k < stop ? right : 0.0f);
    }
    EXPECT_GT(std::fabs(leftWould), 1e-5);
    const auto left = lane(y, 0);
    EXPECT_LT(peak(std::vector<float>(left.end() - 8192, left.end())), 5.5e-8); // dither only
}

// Exact zeros in, with the blocker settled, give zeros where the full render gives the dither
// of 0 alone (below 2^-24); the dither's generator runs on, so from the block a sound starts
// in, mid-block, every sample is the full render's, and the output level comes back to it.
TEST(TrunkNode, RestsOnExactZerosWithTheSamplesOfTheFullRender)
{
    struct Case
    {
        const char* name;
        bool right, duophonic;
        int64_t wake;
    };
    const Case cases[] = {
        { "left alone", false, false, 512 * 700 + 333 },
        { "both sides", true, false, 512 * 700 + 1 },
        { "both sides, duophonic", true, true, 512 * 701 + 511 },
    };
    const int64_t stop = 512 * 100 + 17;
    for (const Case& c : cases)
    {
        std::vector<Vec4> renders[2];
        float levels[2] {};
        bool restedBeforeWake[2] {}, restedAfterWake[2] {};
        for (int rest = 0; rest < 2; ++rest)
        {
            zelk::restartSharedGeneratorsForTesting();
            TrunkRig rig(true, c.right);
            rig.engine.graph.restOutputStage = static_cast<uint8_t>(rest);
            if (c.duophonic)
                rig.engine.graph.setPolyphonic(true);
            const auto input = [&](int64_t k) {
                if (k >= stop && k < c.wake)
                    return Vec4();
                return Vec4(static_cast<float>(0.3 * std::sin(2.0 * M_PI * 55.0 * static_cast<double>(k) / fs)));
            };
            rig.left->setFunction(input);
            if (c.right)
                rig.right->setFunction(input);
            renders[rest] = rig.out(static_cast<int>(c.wake / 512 * 512));
            restedBeforeWake[rest] = rig.trunk->restedLastBlock();
            const auto after = rig.out(512 * 20);
            renders[rest].insert(renders[rest].end(), after.begin(), after.end());
            restedAfterWake[rest] = rig.trunk->restedLastBlock();
            levels[rest] = rig.engine.graph.outputLevel;
        }
        EXPECT_FALSE(restedBeforeWake[0]) << c.name;
        EXPECT_TRUE(restedBeforeWake[1]) << c.name;
        EXPECT_FALSE(restedAfterWake[1]) << c.name;
        ASSERT_EQ(renders[0].size(), renders[1].size());
        const size_t wakeBlock = static_cast<size_t>(c.wake / 512 * 512);
        size_t differing = 0, restZeros = 0;
        for (size_t k = 0; k < renders[0].size(); ++k)
            for (int l = 0; l < 4; ++l)
            {
                const float full = renders[0][k][l], rested = renders[1][k][l];
                if (std::bit_cast<uint32_t>(full) == std::bit_cast<uint32_t>(rested))
                    continue;
                const bool restZero = k < wakeBlock && rested == 0.0f && std::fabs(full) < 5.5e-8f;
                (restZero ? restZeros : differing) += 1;
            }
        EXPECT_EQ(differing, 0u) << c.name;
        EXPECT_GT(restZeros, 0u) << c.name;
        // The rested blocks' levels were lower by at most the dither's, and the level keeps
        // 0.9 of the last block's: 20 blocks after the wake that is 5.5e-8 x 0.9^20.
        EXPECT_NEAR(levels[0], levels[1], 5.5e-8 * std::pow(0.9, 20)) << c.name;
        // The first loud sample comes where the sound starts.
        size_t onset = 0;
        while (onset < renders[1].size() && std::fabs(renders[1][onset][0]) < 1e-3f)
            ++onset;
        EXPECT_LE(static_cast<int64_t>(onset), c.wake + 40) << c.name;
    }
}

// The AVX2 copy of the frame loop gives the SSE2 samples, dither included, with one side or
// both, mono or duophonic, through a moving volume, a fade and a rest.
TEST(TrunkNode, Avx2CopyGivesTheSse2Samples)
{
    struct Case
    {
        const char* name;
        bool left, right, poly;
    };
    const Case cases[] = {
        { "both sides, mono", true, true, false },
        { "both sides, duophonic", true, true, true },
        { "left alone, duophonic", true, false, true },
        { "right alone, mono", false, true, false },
    };
    using zelk::cpu::Path;
    for (const Case& c : cases)
    {
        std::vector<Vec4> out[2];
        for (Path path : { Path::sse2, Path::avx2 })
        {
            zelk::restartSharedGeneratorsForTesting(); // the same dither seed for both
            zelk::cpu::setPath(path);
            TrunkRig rig(c.left, c.right);
            rig.engine.graph.setPolyphonic(c.poly);
            const double hz[2] = { 41.0, 47.0 };
            SourceNode* sides[2] = { rig.left, rig.right };
            for (int s = 0; s < 2; ++s)
                if (sides[s] != nullptr)
                    sides[s]->setFunction([f = hz[s]](int64_t k) {
                        const double a = k < 60000 ? 0.9 : 0.0; // then a rest
                        const float x = static_cast<float>(a * std::sin(2.0 * M_PI * f * static_cast<double>(k) / fs));
                        return Vec4(x, 0.7f * x, -0.4f * x, 1.3f * x);
                    });
            rig.volume->setFunction([](int64_t k) { return Vec4(0.5f + 0.6f * static_cast<float>(std::sin(k * 1e-4))); });
            auto& captured = out[path == Path::sse2 ? 0 : 1];
            for (int block = 0; block < 8; ++block)
            {
                rig.trunk->setFadeTarget(block == 3 ? 0.0f : 1.0f);
                const auto y = rig.out(512 * 40);
                captured.insert(captured.end(), y.begin(), y.end());
            }
        }
        zelk::cpu::setPath(zelk::cpu::defaultPath());
        ASSERT_EQ(out[0].size(), out[1].size()) << c.name;
        for (size_t k = 0; k < out[0].size(); ++k)
            ASSERT_EQ(std::memcmp(&out[0][k], &out[1][k], sizeof(Vec4)), 0) << c.name << " frame " << k;
    }
}

// Lanes 0 and 1 are the one-sample dither of the soft-clipped blocker output, lane 0's step
// first, frame by frame: exact zeros, a tone and a short gap. The first sub-block is exact
// zeros with everything settled: it rests, gives zeros, and the dither moves on by its draws.
TEST(TrunkNode, DitheredLanesAreTheDitherStepsOfEachFrameInLaneOrder)
{
    zelk::restartSharedGeneratorsForTesting();
    uint32_t u = 0;
    do
        u = 0u - static_cast<uint32_t>(zelk::libraryRand());
    while (u < 16386u);
    zelk::restartSharedGeneratorsForTesting();

    const auto input = [](int64_t k) {
        if (k < 700 || (k > 40000 && k < 40300))
            return 0.0f;
        return static_cast<float>(0.6 * std::sin(2.0 * M_PI * 43.0 * static_cast<double>(k) / fs));
    };
    TrunkRig rig(true, false);
    rig.left->setFunction([&input](int64_t k) { return Vec4(input(k)); });
    const int frames = 512 * 100;
    const auto y = rig.out(frames);
    PlainBlocker plain(rig.engine.graph.dspGlobals.invFs);
    for (int k = 0; k < frames; ++k)
    {
        const float p = plain.step(input(k));
        float d0 = zelk::TrunkNode::dither(p, u);
        float d1 = zelk::TrunkNode::dither(p, u);
        if (k < 512)
            d0 = d1 = 0.0f;
        ASSERT_EQ(std::bit_cast<uint32_t>(y[static_cast<size_t>(k)][0]), std::bit_cast<uint32_t>(d0)) << k;
        ASSERT_EQ(std::bit_cast<uint32_t>(y[static_cast<size_t>(k)][1]), std::bit_cast<uint32_t>(d1)) << k;
    }
}
