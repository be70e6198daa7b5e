/*
 * Tests the modulation matrix by posting commands to its ring, rendering blocks through the rig
 * and comparing what the destinations received with values worked out here. A posted command does
 * nothing until the matrix processes the next sub-block, which applies the waiting commands in
 * order before it computes the routes. The matrix runs ahead of the sources, so a route hears the
 * previous sub-block: a changed source value needs one block to be written and a second to be
 * heard. received() points into a port buffer that the next block overwrites, so values needed
 * later are copied first.
 */
#include "zelk-modular-dsp/modulation/ModMatrixRig.h"

#include "support/AllocationCounter.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <vector>

using namespace testsupport;

namespace
{
// About 2.27e-5. The formulas below apply it once per internal frame, so a block of 128 host
// frames, 512 internal ones, advances a function by 512 dt.
constexpr float dt = 1.0f / ModMatrixRig::hostRate; // the functions' rates are per host sample

// Works on its own copy of the record, so calls can be nested around routeRecord(). It replaces
// the flags rather than adding to them.
ModRecord bipolar(ModRecord r)
{
    r.flags = ModRecord::bipolarFlag;
    return r;
}

// The controller is a row of the source table. Amounts are in hundredths of a percent, so 10000
// stands for a factor of 1.
ModRecord controlled(ModRecord r, int controller, int16_t amount)
{
    r.controller = static_cast<int16_t>(controller);
    r.controllerAmount = amount;
    return r;
}

ModRecord shaped(ModRecord r, ModFunction function, int16_t amount)
{
    r.function = static_cast<int16_t>(function);
    r.functionAmount = amount;
    return r;
}

Vec4 clampUnit(Vec4 x)
{
    return vec4::clamp(x, Vec4(-1.0f), Vec4(1.0f));
}

// std::pow gives NaN for a negative base with a fractional exponent, so the magnitude is raised
// and the sign put back. With e = 4, -0.6 gives -0.1296, where a plain power would lose the sign.
Vec4 signedPow(Vec4 x, float e)
{
    Vec4 y;
    for (int l = 0; l < 4; ++l)
        y.set(l, x[l] >= 0.0f ? std::pow(x[l], e) : -std::pow(-x[l], e));
    return y;
}

// The tolerance is absolute up to an expected size of 1 and relative above it: at 1e-5, an
// expected 8 may be off by 8e-5. A tolerance of 0 asks for equality, and a NaN result fails
// because no comparison with it holds.
void expectNear(Vec4 actual, Vec4 expected, const std::string& what, float tolerance = 1e-5f)
{
    for (int l = 0; l < 4; ++l)
        EXPECT_NEAR(actual[l], expected[l], tolerance * std::max(1.0f, std::fabs(expected[l]))) << what << ", lane " << l;
}

// GoogleTest builds a fresh fixture for each TEST_F, so a test starts with its own matrix, no live
// routes, and sources that have already rendered one block.
struct MatrixTest : ::testing::Test, ModMatrixRig
{
};

// ---- Route maths.

struct RouteCase
{
    const char* what;
    ModRecord settings;
    bool keepDefaults; // enable only: the cell's own default settings
    bool duophonic;
    Vec4 expected;
};

TEST_F(MatrixTest, RouteMathsFollowsScalesAmountsPolarityControllersAndVoices)
{
    // A controller c with amount a turns x into x * (1 - a) + clamp(x * c * a). With a = 0.5, lane
    // 2 of the LFO (0.25) and c = 2 give 0.125 + 0.25 = 0.375. With a = 1, lane 3 gives 1 * -2,
    // clamped to -1. The clamp covers the controlled part alone, so a negative amount can take the
    // sum past 1: with a = -1, lane 0 gives 1.6 - 0.4 = 1.2.
    const RouteCase cases[] = {
        { "default LFO to a cutoff moves it by five times the LFO", routeRecord(lfo1Row, cutoff1), false, false, lfo1Value * 5.0f },
        { "a bipolar LFO route is shifted by -0.5", bipolar(routeRecord(lfo1Row, level1)), false, false, lfo1Value - 0.5f },
        { "keyboard tracking starts bipolar, shifted by its scale", routeRecord(keyTrackingRow, level1), true, false,
          Vec4(keyTrackingValue[0] * 0.16f - 0.16f) },
        { "a full negative amount inverts", routeRecord(lfo1Row, level1, -10000), false, false, -lfo1Value },
        { "amount 0 silences", routeRecord(lfo1Row, level1, 0), false, false, Vec4() },
        { "half amount of a bipolar route", bipolar(routeRecord(lfo1Row, level1, 5000)), false, false, (lfo1Value - 0.5f) * 0.5f },
        { "an envelope at full output reads as 1", routeRecord(filterEnvRow, level1), false, false, filterEnvValue * envelopeScale },
        { "the bipolar switch does nothing on a unipolar source", bipolar(routeRecord(filterEnvRow, level1)), false, false,
          filterEnvValue * envelopeScale },
        { "the constant reads as 1", routeRecord(constantRow, level1, 2500), false, false, Vec4(0.25f) },
        { "the constant to a cutoff", routeRecord(constantRow, cutoff2), false, false, Vec4(5.0f) },
        { "a full controller multiplies, clamped", controlled(routeRecord(lfo1Row, level1), cvRow, 10000), false, false,
          clampUnit(lfo1Value * cvValue) },
        { "a controller at 0 does nothing", controlled(routeRecord(lfo1Row, level1), cvRow, 0), false, false, lfo1Value },
        { "a half controller mixes", controlled(routeRecord(lfo1Row, level1), cvRow, 5000), false, false,
          lfo1Value * 0.5f + clampUnit(lfo1Value * cvValue * 0.5f) },
        { "a negative controller", controlled(routeRecord(lfo1Row, level1), cvRow, -10000), false, false,
          lfo1Value * 2.0f + clampUnit(lfo1Value * cvValue * -1.0f) },
        { "velocity to layer 1 follows voice 1", routeRecord(velocityRow, level1), false, true, Vec4(velocityValue[0]) },
        { "velocity to layer 2 follows voice 1 when the layers play one note", routeRecord(velocityRow, level2), false, false,
          Vec4(velocityValue[0]) },
        { "velocity to layer 2 follows voice 2 in duophonic play", routeRecord(velocityRow, level2), false, true,
          Vec4(velocityValue[1]) },
        { "velocity to a layer-2 controller page follows voice 2", routeRecord(velocityRow, lfoRate2), false, true,
          Vec4(velocityValue[1]) },
        { "velocity to the output stage follows voice 1", routeRecord(velocityRow, masterVolume), false, true, Vec4(velocityValue[0]) },
        { "a per-voice controller follows the destination's voice", controlled(routeRecord(lfo1Row, level2), velocityRow, 10000), false,
          true, clampUnit(lfo1Value * velocityValue[1]) },
        { "a per-voice controller on layer 1", controlled(routeRecord(lfo1Row, level1), velocityRow, 10000), false, true,
          clampUnit(lfo1Value * velocityValue[0]) },
    };

    for (const RouteCase& c : cases)
    {
        engine.graph.setPolyphonic(c.duophonic);
        // The reset and the enable below wait in the ring together and are applied in this order
        // by one render, so a case starts from default cells without a block of its own for the
        // reset.
        resetAll();
        // A plain enable keeps the settings that the cell has by default, here the bipolar flag of
        // keyboard tracking. enableWithSettings would overwrite them with those of the record.
        if (c.keepDefaults)
            enable(c.settings.sourceRow, c.settings.destinationColumn);
        else
            post(ModCommandType::enableWithSettings, c.settings);
        // One block is enough, because the sources are constant and were already written when the
        // rig was built.
        render(1);
        ASSERT_TRUE(cell(c.settings.sourceRow, c.settings.destinationColumn).isEnabled()) << c.what;
        const Vec4* in = received(c.settings.destinationColumn);
        for (int f : { 0, 200, blockFrames - 1 })
            expectNear(in[f], c.expected, std::string(c.what) + ", frame " + std::to_string(f));
        // display() is compared with the same value as the port, so it includes the destination's
        // scale: 0.8 * 5 = 4 in lane 0 of the first case.
        expectNear(cell(c.settings.sourceRow, c.settings.destinationColumn).display(), c.expected, std::string(c.what) + ", display");
    }
}

TEST_F(MatrixTest, ARouteHearsItsSourceOneSubBlockLate)
{
    enable(rampRow, cutoff1);
    // Building the rig rendered frames 0 to 511, and these are what the matrix reads here before
    // the ramp writes again. At f = 511 the ramp's port holds 1023, while the route gives 5 *
    // 0.001 * 511 = 2.555.
    render(1);
    // The ramp has now written frames 512 ... 1023; the route heard the block before.
    const Vec4* in = received(cutoff1);
    const Vec4* ramped = engine.graph.getPort(rampRow).main;
    for (int f : { 0, 1, 511 })
    {
        EXPECT_FLOAT_EQ(ramped[f][0], static_cast<float>(blockFrames + f));
        EXPECT_FLOAT_EQ(in[f][0], 5.0f * rampScale * static_cast<float>(f));
    }
}

// Host blocks of these lengths, in turn, until enough sub-blocks were heard.
struct LatencyCase
{
    const char* what;
    std::vector<int> hostBlocks;
};

TEST_F(MatrixTest, ARouteHearsTheFramesJustBeforeItsSubBlockWhateverTheBlockLengths)
{
    const LatencyCase cases[] = {
        { "block 256", { 256 } },
        { "block 1000", { 1000 } },
        { "changing blocks", { 1000, 37, 256, 999, 3, 128, 700 } },
    };
    for (const LatencyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        resetAll();
        render(1);
        enable(rampRow, cutoff1);
        render(1); // the route's first sub-block hears the ramp's buffer as it was left
        // Stereo room for the longest host block in the table, 1000 frames.
        std::vector<float> out(2 * 1000);
        std::vector<int> lengths;
        int mismatches = 0;
        // Nine host blocks for a case of one length and 27 for the case of seven, which goes
        // through its list three full times and so also meets the step from the last length back
        // to the first.
        for (size_t b = 0; b < 3 * c.hostBlocks.size() + 6; ++b)
        {
            const int frames = c.hostBlocks[b % c.hostBlocks.size()];
            engine.renderHostBlock(out.data(), frames, [this](int) { matrix->process(); }, [&](int) {
                // The ramp's value is the internal frame count, so frame f of a sub-block of n
                // frames that starts at frame t must hear t - n + f.
                const int n = engine.graph.dspGlobals.blockFrames;
                // The ramp has already written this sub-block, so the first frame of its port is
                // t. With n = 148 and t = 2000, the route must have heard 1852 up to 1999. When
                // the sub-block before was shorter than n, its buffer alone does not hold that
                // many frames, so older ones must have been kept.
                const float start = engine.graph.getPort(rampRow).main[0][0];
                const Vec4* in = received(cutoff1);
                lengths.push_back(n);
                for (int f = 0; f < n; ++f)
                {
                    const float expected = 5.0f * rampScale * (start - static_cast<float>(n) + static_cast<float>(f));
                    // The allowance grows with the ramp, as float spacing does. The order of the
                    // two conditions matters: mismatches rises on a real mismatch alone, and the
                    // first three of a case are printed while the rest are just counted.
                    if (std::fabs(in[f][0] - expected) > 1e-6f * std::max(1.0f, std::fabs(expected)) && ++mismatches <= 3)
                        ADD_FAILURE() << "sub-block " << lengths.size() << " of " << n << " frames, frame " << f << ": heard "
                                      << in[f][0] << ", expected " << expected;
                }
            });
        }
        EXPECT_EQ(mismatches, 0);
        // The blocks do cut sub-blocks of several lengths, longer ones after shorter ones.
        if (c.hostBlocks.size() > 1 || c.hostBlocks[0] == 1000)
        {
            // Finds a neighbouring pair in which the first length is the smaller. Without such a
            // pair the case would pass the check above and say nothing about a growing sub-block.
            EXPECT_NE(std::adjacent_find(lengths.begin(), lengths.end(), std::less<int>()), lengths.end());
        }
    }
}

TEST_F(MatrixTest, RoutesToOneDestinationAdd)
{
    post(ModCommandType::enableWithSettings, routeRecord(lfo1Row, level1));
    post(ModCommandType::enableWithSettings, routeRecord(constantRow, level1, -5000));
    render(1);
    // Lane 1 comes to -0.6 - 0.5 = -1.1, so the sum at a destination is not held to the range -1
    // to 1.
    expectNear(received(level1)[7], lfo1Value - 0.5f, "sum of two routes");
}

// ---- Functions.

struct FunctionCase
{
    const char* what;
    ModRecord settings;
    Vec4 expected;
};

// Low Clip at 0.5 sends 0 to 0.5 and -0.2 to -0.5, and leaves 0.7 as it is. High Clip at -5000
// clips at the same 0.5 as it would at 5000, since the sign of its amount is dropped. Scale at +50
// % lies halfway between the factors 1 and 10, at 5.5.
TEST_F(MatrixTest, EveryFunctionShapesAFixedInput)
{
    // By default a route at full amount to a destination of scale 1, so the expected values show
    // the function alone.
    auto fn = [](ModFunction f, int16_t amount, int row = lfo1Row, int16_t direct = 10000) {
        return shaped(routeRecord(row, level1, direct), f, amount);
    };
    const Vec4 x = lfo1Value;
    // The normalised exponent scales its result so that the route's peak p maps onto itself; the
    // factor is p / p^4. For p = 0.5 it is 0.5 / 0.0625 = 8, so lane 3 gives 0.5^4 * 8 = 0.5 and
    // lane 0 gives 0.4^4 * 8 = 0.2048. A bipolar source reaches half as far from its centre, hence
    // p = 0.25 and a factor of 64. At p = 0 the factor would be 0 / 0, and the route must give 0
    // instead.
    const FunctionCase cases[] = {
        { "Scale at +100 % multiplies by 10", fn(ModFunction::scale, 10000), x * 10.0f },
        { "Scale at -100 % multiplies by 0.1", fn(ModFunction::scale, -10000), x * 0.1f },
        { "Scale at 0 multiplies by 1", fn(ModFunction::scale, 0), x },
        { "Scale at +50 %", fn(ModFunction::scale, 5000), x * 5.5f },
        { "Offset adds the amount", fn(ModFunction::offset, 5000), x + 0.5f },
        { "Offset below zero", fn(ModFunction::offset, -2500), x - 0.25f },
        { "Low Clip pushes values out of +-A, 0 up", fn(ModFunction::lowClip, 5000, lfo1Layer2Row), Vec4(0.5f, -0.5f, 0.5f, 0.7f) },
        { "Low Clip at 0 passes", fn(ModFunction::lowClip, 0, lfo1Layer2Row), lfo1Layer2Value },
        { "High Clip clamps to +-A", fn(ModFunction::highClip, -5000), Vec4(0.5f, -0.5f, 0.25f, 0.5f) },
        { "Expon. at +100 % raises to the 4th, keeping the sign", fn(ModFunction::exponent, 10000), signedPow(x, 4.0f) },
        { "Expon. at -100 % takes the 4th root", fn(ModFunction::exponent, -10000), signedPow(x, 0.25f) },
        { "Expon. at 0 passes", fn(ModFunction::exponent, 0), x },
        { "Norm. Expon. maps the direct amount onto itself", fn(ModFunction::normalisedExponent, 10000, lfo1Row, 5000),
          signedPow(x * 0.5f, 4.0f) * (0.5f / std::pow(0.5f, 4.0f)) },
        { "Norm. Expon. of a bipolar route halves the peak",
          bipolar(fn(ModFunction::normalisedExponent, 10000, lfo1Row, 5000)),
          signedPow((x - 0.5f) * 0.5f, 4.0f) * (0.25f / std::pow(0.25f, 4.0f)) },
        { "Norm. Expon. with a negative amount", fn(ModFunction::normalisedExponent, 10000, lfo1Row, -5000),
          signedPow(x * -0.5f, 4.0f) * (-0.5f / -std::pow(0.5f, 4.0f)) },
        { "Norm. Expon. of a silent route", fn(ModFunction::normalisedExponent, 10000, lfo1Row, 0), Vec4() },
        { "Low Pass at 0 is bypassed", fn(ModFunction::lowPass, 0), x },
        { "High Pass at 0 is bypassed", fn(ModFunction::highPass, 0), x },
        { "Slew at 0 is bypassed", fn(ModFunction::slew, 0), x },
        { "Low Slew at 0 is bypassed", fn(ModFunction::lowSlew, 0), x },
        { "High Slew at 0 is bypassed", fn(ModFunction::highSlew, 0), x },
        { "Sample & Hold at 0 passes", fn(ModFunction::sampleAndHold, 0), x },
        { "Bounce at 0 copies lane 0 to every lane", fn(ModFunction::bounce, 0), Vec4(x[0]) },
        { "the destination scale comes after the function", shaped(routeRecord(lfo1Row, cutoff1), ModFunction::offset, 1000),
          (x + 0.1f) * 5.0f },
    };
    // The last case fixes the order of function and destination scale: lane 0 must give (0.8 +
    // 0.1) * 5 = 4.5, where scaling first would give 4.1.
    for (const FunctionCase& c : cases)
    {
        resetAll();
        post(ModCommandType::enableWithSettings, c.settings);
        render(1);
        const Vec4* in = received(c.settings.destinationColumn);
        for (int f : { 0, 300, blockFrames - 1 })
            expectNear(in[f], c.expected, std::string(c.what) + ", frame " + std::to_string(f));
    }
}

TEST_F(MatrixTest, LowAndHighPassFollowTheOnePoleFormulaOnEveryLane)
{
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level1), ModFunction::lowPass, 10000));
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level2), ModFunction::highPass, -5000));
    // Both routes share a source but live in separate cells, so they filter with separate
    // memories. Three blocks are collected to follow one route across block edges.
    std::vector<Vec4> low, high;
    for (int b = 0; b < 3; ++b)
    {
        render(1);
        low.insert(low.end(), received(level1), received(level1) + blockFrames);
        high.insert(high.end(), received(level2), received(level2) + blockFrames);
    }
    // Per frame the filter covers the fraction k = (10 * (1 - |A|) + 1) * dt of the remaining
    // distance: dt itself for A = 1, six times that for A = 0.5. The high pass was posted with
    // -5000, so the sign of the amount must not matter.
    const double kLow = (10.0 * 0.0 + 1.0) * dt; // A = 1
    const double kHigh = (10.0 * 0.5 + 1.0) * dt;
    // Frames 511 and 512 lie on either side of a block edge, where lost memory would show as a
    // restart from 0.
    for (size_t m : { size_t(0), size_t(1), size_t(511), size_t(512), size_t(1535) })
        for (int l = 0; l < 4; ++l)
        {
            const double x = lfo1Value[l];
            // Closed form of y += k * (x - y) starting at y = 0; the exponent is m + 1 because
            // frame 0 has already taken a step. At m = 1535, lane 3 of the low pass has reached
            // about 0.034, and the high pass, the input minus such a low pass, has sunk to about
            // 0.811.
            const double y = x * (1.0 - std::pow(1.0 - kLow, static_cast<double>(m + 1)));
            const double yh = x - x * (1.0 - std::pow(1.0 - kHigh, static_cast<double>(m + 1)));
            EXPECT_NEAR(low[m][l], y, 1e-6) << "low pass, frame " << m << ", lane " << l;
            EXPECT_NEAR(high[m][l], yh, 1e-5) << "high pass, frame " << m << ", lane " << l;
        }
}

TEST_F(MatrixTest, SlewsMoveByAFixedStepPerFrameOnEveryLane)
{
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level1), ModFunction::slew, 10000));
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level2), ModFunction::lowSlew, 10000));
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, lfoRate1), ModFunction::highSlew, -10000));
    // After two blocks the ports show frames 512 to 1023 of the routes, hence the blockFrames in
    // the step count below.
    render(2);
    // About 2.27e-6, so the 1024 steps of two blocks come to 0.0023 and no slewed lane has reached
    // its input yet.
    const float k = 0.1f * dt; // (1.1 - A) per host sample, A = 1
    const Vec4 x = lfo1Value;
    for (int f : { 0, 100, 511 })
    {
        const float step = static_cast<float>(blockFrames + f + 1) * k; // frames since the route began
        for (int l = 0; l < 4; ++l)
        {
            // A slew moves towards the input from a memory of 0 and must not overshoot it. Low
            // Slew limits falling and High Slew rising, so in the checks below the negative lanes
            // of the first and the positive lanes of the second creep, while the others stand at
            // the input.
            const float towards = x[l] >= 0.0f ? std::min(x[l], step) : std::max(x[l], -step);
            EXPECT_NEAR(received(level1)[f][l], towards, 1e-6f) << "slew, lane " << l;
            EXPECT_NEAR(received(level2)[f][l], x[l] >= 0.0f ? x[l] : -step, 1e-6f) << "low slew rises at once, lane " << l;
            EXPECT_NEAR(received(lfoRate1)[f][l], x[l] >= 0.0f ? step : x[l], 1e-6f) << "high slew falls at once, lane " << l;
        }
    }
}

TEST_F(MatrixTest, BypassedFiltersAndSlewsKeepTheirMemory)
{
    for (ModFunction f : { ModFunction::lowPass, ModFunction::highPass, ModFunction::slew, ModFunction::lowSlew, ModFunction::highSlew })
    {
        resetAll();
        post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level1), f, 10000));
        render(1);
        const Vec4 memory = cell(lfo1Row, level1).memory.state;
        // Written into the live cell without a command. The next block reads the new amount, while
        // the function stays selected and its memory stays in place.
        cell(lfo1Row, level1).record.functionAmount.store(0); // the route editor's store
        render(1);
        expectNear(received(level1)[9], lfo1Value, "bypassed passes the input");
        // Zero tolerance: the state must be untouched, not merely close, so that raising the
        // amount again resumes from where the filter or slew stood.
        expectNear(cell(lfo1Row, level1).memory.state, memory, "bypassed keeps the memory", 0.0f);
    }
}

TEST_F(MatrixTest, SampleAndHoldTakesASampleEveryTenthOfAHostSecondAtFullAmount)
{
    post(ModCommandType::enableWithSettings, shaped(routeRecord(rampRow, level1), ModFunction::sampleAndHold, 10000));
    // The ramp counts internal frames and the route hears it one block late, so an unheld
    // value would be the captured frame's number (scaled).
    const std::vector<Vec4> out = captureDestination(level1, 20);
    // 4410 frames. The 20 captured blocks hold 10240, enough for samples near frames 0, 4411 and
    // 8822, which is why at least three are asked for.
    const double period = 1.0 / (10.0 * dt); // frames per sample: r = 10 dt
    // Frame 0 counts as a sample because it has no frame before it to differ from. Later samples
    // show as a change of the output, which works because the ramp keeps rising and so does not
    // give the same value twice.
    std::vector<size_t> samples { 0 };
    for (size_t m = 1; m < out.size(); ++m)
        if (out[m][0] != out[m - 1][0])
            samples.push_back(m);
    ASSERT_GE(samples.size(), 3u);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_FLOAT_EQ(out[samples[i]][0], rampScale * static_cast<float>(samples[i])) << "a sample is the input of its frame";
        if (i > 0)
        {
            // One frame to take the sample, and the countdown runs in single precision.
            EXPECT_NEAR(static_cast<double>(samples[i] - samples[i - 1]), period + 1.0, 1.5);
        }
    }
    EXPECT_EQ(out[5][3], out[5][0]); // all lanes held alike
}

TEST_F(MatrixTest, BounceDropsABallFromTheInputLevelAndBouncesToAboutTwoThirds)
{
    sourceNodes[cvRow]->value = Vec4(0.8f, 9.0f, 9.0f, 9.0f); // only lane 0 drives the ball
    // Puts 0.8 into the source's port before the route exists, so that the ball is launched from
    // it in the route's first frame.
    render(1);
    post(ModCommandType::enableWithSettings, shaped(routeRecord(cvRow, level1), ModFunction::bounce, 10000));
    // The port still holds 0.8 while the first captured block is computed, so the ball is launched
    // anew throughout that block. The 0 set here is written during it and is heard from frame 512
    // on, which lets the ball fall.
    sourceNodes[cvRow]->value = Vec4();
    // 51200 frames: room for the fall to about frame 18331, the rise to the next peak near 32586,
    // and the fall after it.
    const std::vector<Vec4> out = captureDestination(level1, 100);

    // Launched at 0.8 during the first block, then falling freely under 9.8 m/s^2.
    EXPECT_NEAR(out[0][0], 0.8f, 1e-6f);
    EXPECT_EQ(out[0][2], out[0][0]);
    // From h = g * t^2 / 2: t = sqrt(1.6 / 9.8), about 0.404 s, which is about 17819 steps of dt.
    const double fall = std::sqrt(2.0 * 0.8 / 9.8) / dt; // internal frames from the last launch to the floor
    size_t floor = 0;
    // Starts behind the launch block. floor stays 0 until the ball lands, which ends the loop; if
    // it did not land at all, the 0 would fail the check below.
    for (size_t m = blockFrames; m < out.size() && floor == 0; ++m)
        if (out[m][0] <= 0.0f)
            floor = m;
    EXPECT_NEAR(static_cast<double>(floor), blockFrames + fall, 5.0); // last launched near the end of block 0
    for (size_t m = blockFrames; m < floor; m += 997)
    {
        // The + 1 counts the step that the first free frame has already taken.
        const double t = static_cast<double>(m - blockFrames + 1) * dt;
        EXPECT_NEAR(out[m][0], 0.8 - 4.9 * t * t, 2e-3) << "frame " << m;
    }
    float nextPeak = 0.0f;
    size_t nextPeakAt = floor;
    // The strict comparison keeps the first frame of the highest value. Later bounces are lower
    // again, so the search can run on to the end of the capture.
    for (size_t m = floor; m < out.size(); ++m)
        if (out[m][0] > nextPeak)
        {
            nextPeak = out[m][0];
            nextPeakAt = m;
        }
    EXPECT_NEAR(nextPeak, 0.64f * 0.8f, 1e-3f);
    // Rising to 0.512 takes as long as falling from it: about 0.323 s, or 14255 frames.
    EXPECT_NEAR(static_cast<double>(nextPeakAt - floor), std::sqrt(2.0 * 0.512 / 9.8) / dt, 5.0);

    // A negative launch bounces below zero.
    resetAll();
    // The new value needs a block of its own before the route is enabled; otherwise the launch
    // would start from the 0 still in the port.
    sourceNodes[cvRow]->value = Vec4(-0.5f);
    render(1);
    post(ModCommandType::enableWithSettings, shaped(routeRecord(cvRow, level1), ModFunction::bounce, 10000));
    render(1);
    EXPECT_NEAR(received(level1)[0][0], -0.5f, 1e-6f);
}

// ---- Lifecycle.

TEST_F(MatrixTest, EnablingTakesAPoolPortAndDisablingKeepsTheSettings)
{
    const ModRecord settings =
        bipolar(shaped(controlled(routeRecord(lfo1Row, level1, 3000), cvRow, 2000), ModFunction::offset, -1500));
    post(ModCommandType::enableWithSettings, settings);
    render(1);
    zelk::ModCell& c = cell(lfo1Row, level1);
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isStored());
    EXPECT_EQ(c.poolPort, 0);
    EXPECT_EQ(matrix->poolPortsInUse(), 1);
    // Held by reference, so the checks after the disable see the port's list as it is then.
    const zelk::Port& destination = engine.graph.getPort(destinationInputPort(level1));
    ASSERT_EQ(destination.modSources.size(), 1u);
    // The destination receives a route by having the route's pool port in its list of sources. The
    // index check below shows that the first pool port is numbered directly behind the graph's own
    // ports.
    EXPECT_EQ(destination.modSources[0], &matrix->poolPort(0));
    EXPECT_EQ(matrix->poolPort(0).index, engine.graph.getPortIndexMax());
    const Vec4 live = received(level1)[0];

    disable(lfo1Row, level1);
    render(1);
    EXPECT_FALSE(c.isEnabled());
    EXPECT_TRUE(c.isStored()) << "a disabled route is remembered";
    EXPECT_EQ(c.poolPort, -1);
    EXPECT_EQ(matrix->poolPortsInUse(), 0);
    EXPECT_TRUE(destination.modSources.empty());
    expectNear(received(level1)[0], Vec4(), "nothing reaches the destination");

    // The record posted here carries a direct amount of 10000. The 3000 found below shows that a
    // plain enable leaves the settings of the cell alone.
    enable(lfo1Row, level1);
    render(1);
    const ModRecord kept = c.record.load();
    EXPECT_EQ(kept.directAmount, 3000);
    EXPECT_EQ(kept.controller, cvRow);
    EXPECT_EQ(kept.controllerAmount, 2000);
    EXPECT_EQ(kept.function, static_cast<int16_t>(ModFunction::offset));
    EXPECT_EQ(kept.functionAmount, -1500);
    EXPECT_EQ(kept.flags, ModRecord::bipolarFlag);
    expectNear(received(level1)[0], live, "re-enabled sounds the same");
}

TEST_F(MatrixTest, ResetsAndForgettingRestoreTheDefaults)
{
    auto settings = [](int row, int column) { return shaped(routeRecord(row, column, 1234), ModFunction::scale, 500); };
    // A default cell still carries its own row and column in its record, so a reset cannot simply
    // blank the record. The live state, the stored mark, the pool port and the display must be
    // back at rest as well.
    auto isDefault = [this](int row, int column) {
        const zelk::ModCell& c = cell(row, column);
        const ModRecord r = c.record.load();
        return !c.isEnabled() && !c.isStored() && c.poolPort == -1 && !r.hasNonDefaultSettings() && r.sourceRow == row
            && r.destinationColumn == column && c.display()[0] == 0.0f;
    };
    post(ModCommandType::enableWithSettings, settings(lfo1Row, level1));        // layer 1, live
    post(ModCommandType::enableWithSettings, settings(lfo1Row, level2));        // layer 2, live
    post(ModCommandType::storeSettings, settings(cvRow, lfoRate2));             // layer 2, remembered
    post(ModCommandType::storeSettings, settings(cvRow, lfoRate1));             // layer 1, remembered
    post(ModCommandType::enableWithSettings, bipolar(settings(keyTrackingRow, level1)));
    post(ModCommandType::enableWithSettings, settings(keyTrackingRow, level2)); // polarity switched off
    render(1);
    // Cleared once the set-up has been applied, so that a flag found set further down comes from
    // the reset.
    matrix->routesChanged.store(false);
    matrix->routesReset.store(false);

    // Layer 2 only.
    ModRecord category = routeRecord(-1, zelk::ModEndpoint::categoryLayer2);
    // For this command the destinationColumn field carries a category, not a column.
    post(ModCommandType::resetCategory, category);
    render(1);
    EXPECT_TRUE(isDefault(lfo1Row, level2));
    EXPECT_TRUE(isDefault(cvRow, lfoRate2));
    EXPECT_TRUE(isDefault(keyTrackingRow, level2));
    // The default flags depend on the source row, so a reset must not just write 0: this cell was
    // switched to unipolar above and has to come back bipolar.
    EXPECT_EQ(cell(keyTrackingRow, level2).record.load().flags, ModRecord::bipolarFlag) << "keyboard tracking starts bipolar again";
    EXPECT_TRUE(cell(lfo1Row, level1).isEnabled());
    EXPECT_TRUE(cell(cvRow, lfoRate1).isStored());
    // What remains are the two routes to level1, from the LFO and from keyboard tracking.
    EXPECT_EQ(matrix->poolPortsInUse(), 2);
    EXPECT_TRUE(matrix->routesChanged.load());
    EXPECT_TRUE(matrix->routesReset.load());

    // Forgetting touches only remembered routes that are off.
    post(ModCommandType::forgetStored, routeRecord(-1, -1));
    render(1);
    EXPECT_TRUE(isDefault(cvRow, lfoRate1));
    EXPECT_TRUE(cell(lfo1Row, level1).isEnabled());
    EXPECT_EQ(cell(lfo1Row, level1).record.load().directAmount, 1234);

    resetAll();
    render(1);
    // The sweep includes the empty row and the empty column, whose cells must be at rest like the
    // others.
    for (int row = 0; row < rigSourceCount; ++row)
        for (int column = 0; column < rigDestinationCount; ++column)
            EXPECT_TRUE(isDefault(row, column)) << row << " " << column;
    EXPECT_EQ(matrix->poolPortsInUse(), 0);
    EXPECT_TRUE(engine.graph.getPort(destinationInputPort(level1)).modSources.empty());
}

// One step of a route sequence: a command on a cell (amount for the commands with settings).
struct RouteStep
{
    ModCommandType type;
    int row;
    int column;
    // The model below reads it for the commands that bring settings with them, and ignores it for
    // enable, disable and the resets.
    int16_t amount;
};

TEST_F(MatrixTest, EveryLiveRouteSoundsThroughAnyOrderOfEnablesDisablesAndResets)
{
    const int columns[] = { cutoff1, level1, cutoff2, level2, masterVolume };
    const int rows[] = { lfo1Row, cvRow, constantRow };
    // What each row's route at full amount gives before the destination's scale.
    auto sourceValue = [](int row) { return row == lfo1Row ? lfo1Value : (row == cvRow ? cvValue : Vec4(1.0f)); };
    // The order makes routes share a destination, leave it and come back, with freed pool ports
    // taken over by other cells in between.
    const RouteStep steps[] = {
        { ModCommandType::enableWithSettings, constantRow, masterVolume, 1000 },
        { ModCommandType::enableWithSettings, lfo1Row, cutoff1, 2000 },
        { ModCommandType::enableWithSettings, cvRow, level2, -3000 },
        { ModCommandType::enableWithSettings, lfo1Row, level1, 4000 },
        { ModCommandType::enableWithSettings, constantRow, cutoff2, 500 },
        { ModCommandType::disable, lfo1Row, cutoff1, 0 },
        { ModCommandType::enableWithSettings, cvRow, cutoff1, 700 },
        { ModCommandType::enable, lfo1Row, cutoff1, 0 }, // back with its kept amount
        { ModCommandType::storeSettings, cvRow, level2, 900 },
        { ModCommandType::enableCopy, cvRow, masterVolume, -800 },
        { ModCommandType::resetCategory, -1, zelk::ModEndpoint::categoryLayer2, 0 },
        { ModCommandType::enableWithSettings, lfo1Row, level2, 600 },
        { ModCommandType::disable, constantRow, masterVolume, 0 },
        { ModCommandType::resetAll, -1, -1, 0 },
        { ModCommandType::enableWithSettings, cvRow, level1, 1500 },
    };
    // The model: the amount of every live cell and of every cell's settings.
    std::map<std::pair<int, int>, int16_t> live, kept;
    // live decides what must sound, while kept holds what a plain enable brings back. After each
    // step both the port count and the sound of each listed column are compared with the model, so
    // an error shows at the step that causes it.
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const RouteStep& s = steps[i];
        post(s.type, routeRecord(s.row, s.column, s.amount));
        const auto key = std::make_pair(s.row, s.column);
        switch (s.type)
        {
            case ModCommandType::enableWithSettings:
            case ModCommandType::enableCopy:
                kept[key] = live[key] = s.amount;
                break;
            case ModCommandType::enable:
                // A cell without kept settings starts at its default, full amount; otherwise the
                // kept amount returns, such as 2000 at step 7.
                live[key] = kept.count(key) != 0 ? kept[key] : ModRecord::fullAmount;
                break;
            case ModCommandType::disable:
                live.erase(key);
                break;
            case ModCommandType::storeSettings:
                // Storing settings onto a live route also switches it off.
                live.erase(key);
                kept[key] = s.amount;
                break;
            case ModCommandType::resetCategory:
                // The layer-2 columns among those that the steps use.
                for (int c : { cutoff2, level2 })
                    for (int r : rows)
                        live.erase({ r, c }), kept.erase({ r, c });
                break;
            // resetAll is the command in the table that ends up here.
            default:
                live.clear();
                kept.clear();
                break;
        }
        render(1);
        // One pool port per live cell. A port that a disable or a reset failed to give back would
        // show here as a surplus.
        EXPECT_EQ(matrix->poolPortsInUse(), static_cast<int>(live.size())) << "step " << i;
        for (int column : columns)
        {
            // Stays zero for a column without live routes, which must then be silent. With two
            // routes they add before the scale: at step 7, lane 0 of cutoff1 is (0.8 * 0.2 + 0.5 *
            // 0.07) * 5 = 0.975.
            Vec4 expected;
            for (const auto& [cellKey, amount] : live)
                if (cellKey.second == column)
                    expected = expected + sourceValue(cellKey.first) * (static_cast<float>(amount) * 0.0001f);
            const float scale = destinations[static_cast<size_t>(column)].scale;
            expectNear(received(column)[5], expected * scale, "step " + std::to_string(i) + ", column " + std::to_string(column));
        }
    }
}

TEST_F(MatrixTest, ARouteEnabledAgainRunsOncePerSubBlock)
{
    // A slew's memory moves by one step per computed frame and stays while the route is off.
    post(ModCommandType::enableWithSettings, shaped(routeRecord(lfo1Row, level1), ModFunction::slew, 10000));
    render(1);
    // The slew serves as a counter of computed frames. A route that ran twice per sub-block would
    // add 1024 steps for each block it is on, and one that ran while switched off would gain 512
    // extra steps per cycle.
    for (int cycle = 1; cycle <= 3; ++cycle)
    {
        disable(lfo1Row, level1);
        render(1);
        enable(lfo1Row, level1);
        render(1);
        const float k = 0.1f * dt;
        for (int f : { 0, 511 })
        {
            // Cycle 3 at f = 511 gives 2048 steps, about 0.0046, far below the input's 0.8, so the
            // count is not hidden by the slew arriving.
            const float step = static_cast<float>((cycle * blockFrames) + f + 1) * k;
            EXPECT_NEAR(received(level1)[f][0], std::min(lfo1Value[0], step), 1e-6f) << "cycle " << cycle << ", frame " << f;
        }
    }
}

TEST_F(MatrixTest, StoringOrCopyingOntoALiveRouteNeverLeaksAPoolPort)
{
    post(ModCommandType::enableWithSettings, routeRecord(lfo1Row, level1));
    // Waits behind the enable, so it meets a route that is already live. It must replace the
    // settings without taking another pool port for the cell.
    post(ModCommandType::enableCopy, routeRecord(lfo1Row, level1, 4000));
    render(1);
    EXPECT_TRUE(cell(lfo1Row, level1).isEnabled());
    EXPECT_EQ(matrix->poolPortsInUse(), 1) << "no second port for one cell";
    EXPECT_EQ(cell(lfo1Row, level1).record.load().directAmount, 4000);

    // Settings stored this way belong to a route that is off, so the live one must be detached
    // from its destination and its port returned.
    post(ModCommandType::storeSettings, routeRecord(lfo1Row, level1, 3000));
    render(1);
    EXPECT_FALSE(cell(lfo1Row, level1).isEnabled());
    EXPECT_TRUE(cell(lfo1Row, level1).isStored());
    EXPECT_EQ(matrix->poolPortsInUse(), 0);
    EXPECT_TRUE(engine.graph.getPort(destinationInputPort(level1)).modSources.empty());
}

TEST_F(MatrixTest, CommandsOutsideTheTableOrOfUnknownTypeChangeNothing)
{
    // A check of the flattened cell index alone would not do: row 0, column 9 would land on index
    // 9, which is row 1, column 0. Row and column are therefore each tried directly past their end
    // and below 0.
    for (const ModRecord& r : { routeRecord(rigSourceCount, 0), routeRecord(0, rigDestinationCount), routeRecord(-1, 0),
                                routeRecord(0, -3), routeRecord(32767, 32767) })
        for (ModCommandType t : { ModCommandType::enable, ModCommandType::enableWithSettings, ModCommandType::storeSettings,
                                  ModCommandType::enableCopy, ModCommandType::disable })
            post(t, r);
    render(1);
    EXPECT_EQ(matrix->poolPortsInUse(), 0);
    // exchange() also clears the flag for the second half, where commands of unknown type must
    // leave it false.
    EXPECT_TRUE(matrix->routesChanged.exchange(false)) << "every command of a known type counts as a change";
    EXPECT_FALSE(matrix->routesReset.load());
    // Covers the whole table, because a wrongly computed address would mark some other cell than
    // the one named.
    for (int i = 0; i < matrix->getCellCount(); ++i)
        EXPECT_FALSE(matrix->getCell(i)->isStored());

    // The known types run from 1 to 8, so 0 and 9 are the nearest unknown ones. The ring accepts
    // them, and they are dropped when their turn comes.
    for (uint16_t type : { 0, 9, 0xFFFF })
    {
        zelk::ModCommand c;
        c.type = type;
        c.record = routeRecord(lfo1Row, level1);
        ASSERT_TRUE(matrix->postCommand(c));
    }
    render(1);
    EXPECT_FALSE(matrix->routesChanged.load());
    EXPECT_FALSE(cell(lfo1Row, level1).isEnabled());
    EXPECT_EQ(matrix->getCell(-1), nullptr);
    EXPECT_EQ(matrix->getCell(matrix->getCellCount()), nullptr);
}

TEST_F(MatrixTest, SettingsBeyondTheRangeAreHeldToFullAmountAndUnknownChoicesDropped)
{
    // An amount out of range is held to the nearest end, 32767 to 10000 and -32768 to -10000. An
    // unknown function or controller becomes -1, meaning none, since no nearest choice would make
    // sense.
    ModRecord wild = routeRecord(lfo1Row, level1, 32767);
    wild.controllerAmount = -32768;
    wild.functionAmount = 20000;
    wild.function = 99;
    wild.controller = 500;
    post(ModCommandType::enableWithSettings, wild);
    // The empty row lies inside the table but cannot be a controller, and 0 is not a function.
    // Both must come out as -1, also when the settings are stored without enabling.
    ModRecord emptyController = controlled(routeRecord(cvRow, level1), emptySourceRow, 5000);
    emptyController.function = 0;
    post(ModCommandType::storeSettings, emptyController);
    render(1);
    const ModRecord r = cell(lfo1Row, level1).record.load();
    EXPECT_EQ(r.directAmount, 10000);
    EXPECT_EQ(r.controllerAmount, -10000);
    EXPECT_EQ(r.functionAmount, 10000);
    EXPECT_EQ(r.function, -1);
    EXPECT_EQ(r.controller, -1);
    EXPECT_EQ(cell(cvRow, level1).record.load().controller, -1);
    EXPECT_EQ(cell(cvRow, level1).record.load().function, -1);
    expectNear(received(level1)[0], lfo1Value, "held to 100 %");

    // The route editor writes fields straight into the cell; the route reads them safely.
    zelk::ModCell& c = cell(lfo1Row, level1);
    c.record.directAmount.store(-30000);
    c.record.function.store(static_cast<int16_t>(ModFunction::lowPass));
    c.record.functionAmount.store(-32768); // beyond -100 % the filter would run away
    // Held to A = 1, the filter moves by dt of the distance per frame. Taken as it stands, 3.2768
    // would make the factor 10 * (1 - 3.2768) + 1 = -21.8, so the output would run from its target
    // and grow, within these 20480 frames, to thousands of times the input.
    render(40);
    for (int f = 0; f < blockFrames; ++f)
        for (int l = 0; l < 4; ++l)
            ASSERT_LE(std::fabs(received(level1)[f][l]), std::fabs(lfo1Value[l]) + 1e-6f);
    // The direct amount of -30000 is still in the cell and is held to -1 when read, hence the
    // negated input below.
    c.record.function.store(1234);
    render(1);
    expectNear(received(level1)[0], -lfo1Value, "an unknown function is none");
}

TEST(MatrixPool, The129thRouteIsRefusedUntilAnotherIsDisabled)
{
    // 12 constant sources x 11 destinations: more cells than pool ports.
    std::vector<ModEndpoint> sources(12, ModEndpoint { ModEndpoint::constantKey, 4, 1.0f, 0, 0, "CV", "Constant" });
    std::vector<ModEndpoint> destinations;
    for (int c = 0; c < 11; ++c)
        destinations.push_back(ModEndpoint { 2 * c, 5, 1.0f, 1, 0, "synth1", "Destination " + std::to_string(c) });
    EngineHarness engine({ 16, 24, 1 }, [](TestGraph& g) {
        for (int c = 0; c < 11; ++c)
            g.addNode("destination" + std::to_string(c), new GainNode(&g, 2 * c), c);
    });
    // The graph gets raw pointers into the vectors, so these must not grow or go away while the
    // matrix is in use. They are declared first and therefore destroyed last.
    engine.graph.modSources = sources.data();
    engine.graph.modSourcesCount = 12;
    engine.graph.modDestinations = destinations.data();
    engine.graph.modDestinationsCount = 11;
    ZKModProcessor matrix(&engine.graph, "Mod Processor");

    // Goes through cells 0 to 128 in table order, so cell i takes pool port i, and cell 128, at
    // row 11 and column 7, finds none left.
    for (int i = 0; i < 129; ++i)
        ASSERT_TRUE(matrix.postCommand(ModCommandType::enable, routeRecord(i / 11, i % 11)));
    matrix.process();
    EXPECT_EQ(matrix.poolPortsInUse(), 128);
    EXPECT_TRUE(matrix.getCell(127)->isEnabled());
    EXPECT_FALSE(matrix.getCell(128)->isEnabled());
    EXPECT_FALSE(matrix.getCell(128)->isStored()) << "a refused route stays off";

    // With settings, a refused route only takes the settings.
    matrix.postCommand(ModCommandType::enableWithSettings, routeRecord(128 / 11, 128 % 11, 700));
    matrix.process();
    EXPECT_FALSE(matrix.getCell(128)->isEnabled());
    // The route stays off for want of a port, yet its new amount is kept for a later enable.
    EXPECT_EQ(matrix.getCell(128)->record.load().directAmount, 700);

    // Applied before the enable that follows it in the ring, so cell 128 finds the port that cell
    // 5 has just returned. In the other order it would be refused once more.
    matrix.postCommand(ModCommandType::disable, routeRecord(0, 5));
    matrix.postCommand(ModCommandType::enable, routeRecord(128 / 11, 128 % 11));
    matrix.process();
    EXPECT_TRUE(matrix.getCell(128)->isEnabled());
    EXPECT_EQ(matrix.getCell(128)->poolPort, 5) << "the lowest free pool port";
    EXPECT_EQ(matrix.poolPortsInUse(), 128);
}

TEST_F(MatrixTest, TheRingHolds2048CommandsAndTakesThemFromSeveralThreadsInOrder)
{
    int accepted = 0;
    for (int i = 0; i < 2100; ++i)
        accepted += matrix->postCommand(ModCommandType::storeSettings, routeRecord(lfo1Row, level1, static_cast<int16_t>(i))) ? 1 : 0;
    // No block is rendered during the loop, so nothing empties the ring: i = 0 to 2047 fit, and
    // the last 52 are refused rather than written over older commands. That is why the cell holds
    // 2047 after the render.
    EXPECT_EQ(accepted, 2048);
    EXPECT_FALSE(matrix->hasRoomForCommand());
    render(1);
    EXPECT_TRUE(matrix->hasRoomForCommand());
    EXPECT_EQ(cell(lfo1Row, level1).record.load().directAmount, 2047);

    // Four producers, each storing its own cells; each producer's last amount must win.
    constexpr int perThread = 480;
    // The four producers post 4 * 480 = 1920 commands, which fit in the ring together. They have
    // to, since the ring is emptied after the join: with more than 512 per thread the producers
    // would wait for room forever.
    auto producer = [this](int row) {
        for (int i = 0; i < perThread; ++i)
            while (!matrix->postCommand(ModCommandType::storeSettings, routeRecord(row, i % 8 == 2 ? 3 : i % 8, static_cast<int16_t>(i))))
                std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    for (int row = 0; row < 4; ++row)
        threads.emplace_back(producer, row);
    for (auto& t : threads)
        t.join();
    render(1);
    // Column 2 is the empty one, so its turns went to column 3. The last i that a producer stored
    // in column c is 472 + c, thus 472 for column 0 and 479 for column 7; a smaller amount would
    // mean that one producer's commands changed order.
    for (int row = 0; row < 4; ++row)
        for (int column : { 0, 1, 4, 7 })
            EXPECT_EQ(cell(row, column).record.load().directAmount, perThread - 8 + column) << row << " " << column;
}

TEST(MatrixTables, OversizedOrMissingTablesAreRefused)
{
    std::vector<ModEndpoint> sources(60, ModEndpoint { 0, 1, 1.0f, 0, 0, "Global", "S" });
    std::vector<ModEndpoint> destinations(70, ModEndpoint { 1, 5, 1.0f, 1, 0, "synth1", "D" });
    EngineHarness engine({ 4, 8, 0 }, [](TestGraph&) {});
    {
        // The graph has no tables at this point, so there is nothing to serve, and process() must
        // still return without touching a cell.
        ZKModProcessor none(&engine.graph, "Mod Processor");
        EXPECT_FALSE(none.isServing());
        none.process();
    }
    engine.graph.modSources = sources.data();
    engine.graph.modSourcesCount = 60;
    engine.graph.modDestinations = destinations.data();
    engine.graph.modDestinationsCount = 70;
    // Started before the constructor, because that is where the message is printed. 60 * 70 = 4200
    // cells exceed the limit of 3842.
    testing::internal::CaptureStderr();
    ZKModProcessor matrix(&engine.graph, "Mod Processor");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("at most 3842"), std::string::npos);
    EXPECT_FALSE(matrix.isServing());
    EXPECT_EQ(matrix.getCellCount(), 0);
    // A refused matrix has no cells. Commands, a string of mods and process() must all leave it
    // empty instead of reaching into a table that was not taken.
    matrix.postCommand(ModCommandType::enable, routeRecord(59, 69));
    matrix.setEnabledMods(std::string(64, '0'));
    matrix.process();
    EXPECT_EQ(matrix.poolPortsInUse(), 0);
    EXPECT_EQ(matrix.getEnabledMods(), "");

    ZKModProcessor noGraph(nullptr, "Mod Processor");
    noGraph.process();
    EXPECT_FALSE(noGraph.isServing());
}

TEST_F(MatrixTest, ProcessAllocatesNothing)
{
    engine.graph.setPolyphonic(true);
    int column = 0;
    for (int f = -1; f <= 13; ++f)
    {
        ModRecord r = controlled(routeRecord(f == -1 ? velocityRow : lfo1Row, column % rigDestinationCount, 7000), cvRow, 3000);
        // The record's value for no function is -1, so the turn with f = 0 uses that.
        r.function = static_cast<int16_t>(f == 0 ? -1 : f);
        r.functionAmount = 4000;
        post(ModCommandType::enableWithSettings, r);
        ++column;
    }
    // Applies the set-up commands before counting starts, so what they cost is not part of the
    // result.
    render(1);
    testsupport::AllocationScope scope;
    for (int block = 0; block < 10; ++block)
    {
        // The count covers rendering as well as posting and applying commands. A command posted in
        // one turn is applied by the render of the next, so the disable of block 0 takes effect in
        // block 1.
        render(1);
        // Commands applied on the audio thread: enabling attaches, resets detach.
        matrix->postCommand(block % 2 == 0 ? ModCommandType::disable : ModCommandType::enable, routeRecord(lfo1Row, 3));
        // Category 6 is that of column 3, so this reset meets the route that the enable posted
        // just before it has switched on.
        if (block == 7)
            matrix->postCommand(ModCommandType::resetCategory, routeRecord(-1, 6));
    }
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(MatrixTest, FuzzedSettingsAndBrokenSourcesKeepEveryOutputFiniteAndBounded)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    platform::RandomGenerator random(1234u);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Huge values, a subnormal, negative zero, infinities and NaN, with the ordinary LFO value
    // among them so that some rounds return to normal input.
    const Vec4 extremes[] = { Vec4(1e30f, -1e30f, 1e-40f, -0.0f), Vec4(inf, -inf, nan, 3.0f), Vec4(10.0f, -10.0f, 1e6f, -1e6f),
                              Vec4(nan), lfo1Value };
    // Draws with equal chance from four kinds: any int16 value, the valid range, its two ends, and
    // -1, 0 or 1, where bypasses begin and a peak to divide by is smallest.
    auto randomAmount = [&]() -> int16_t {
        switch (random.nextBelow(4))
        {
            case 0: return static_cast<int16_t>(random.nextBelow(65536) - 32768);
            case 1: return static_cast<int16_t>(random.nextBelow(20001)) - 10000;
            case 2: return random.nextBelow(2) == 0 ? 10000 : -10000;
            default: return static_cast<int16_t>(random.nextBelow(3)) - 1;
        }
    };
    for (int round = 0; round < 30; ++round)
    {
        // Changes the first four sources and, in place of i = 4, the CV. The envelope and the ramp
        // keep their values.
        for (int i = 0; i < 5; ++i)
            sourceNodes[i == 4 ? cvRow : i]->value = extremes[random.nextBelow(5)];
        engine.graph.setPolyphonic(random.nextBelow(2) == 1);
        for (int k = 0; k < 12; ++k)
        {
            ModRecord r = routeRecord(static_cast<int>(random.nextBelow(rigSourceCount)), static_cast<int>(random.nextBelow(rigDestinationCount)),
                                      randomAmount());
            r.controllerAmount = randomAmount();
            r.functionAmount = randomAmount();
            // Runs from -1 to 9, one beyond the last source row; the function below runs from -1
            // to 14. Both thus include none as well as choices that exist.
            r.controller = static_cast<int16_t>(static_cast<int>(random.nextBelow(rigSourceCount + 2)) - 1);
            r.function = static_cast<int16_t>(static_cast<int>(random.nextBelow(16)) - 1);
            r.flags = static_cast<uint16_t>(random.next());
            // Draws from the eight known types, resets included, so the rounds both build up
            // routes and clear them.
            const auto type = static_cast<ModCommandType>(1 + random.nextBelow(8));
            matrix->postCommand(type, r);
        }
        // And the editor writing anything into live cells.
        for (int i = 0; i < matrix->getCellCount(); ++i)
        {
            // This round's commands are still in the ring, so the cells found live here were
            // enabled in earlier rounds.
            zelk::ModCell* c = matrix->getCell(i);
            if (c->isEnabled() && random.nextBelow(3) == 0)
            {
                c->record.functionAmount.store(randomAmount());
                c->record.function.store(static_cast<int16_t>(static_cast<int>(random.nextBelow(16)) - 1));
            }
        }
        // The first of the three blocks applies the commands but still hears the old source
        // buffers. The new values reach the routes from the second block on.
        render(3);
        for (int i = 0; i < ZKModProcessor::poolSize; ++i)
            for (int f = 0; f < blockFrames; ++f)
                for (int l = 0; l < 4; ++l)
                {
                    const float v = matrix->poolPort(i).main[f][l];
                    // Filters and slews feed on their own memory, so a NaN let in once would stay
                    // there and show in later rounds with ordinary input too. Ports that are not
                    // in use are held to the same bound.
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1000.0f) << "pool port " << i << " " << v;
                }
        // A destination adds up its routes, so its sum is checked for being finite, without the
        // bound of 1000.
        for (int column = 0; column < rigDestinationCount; ++column)
            for (int f = 0; f < blockFrames; ++f)
                for (int l = 0; l < 4; ++l)
                    ASSERT_TRUE(std::isfinite(received(column)[f][l]));
        for (int i = 0; i < matrix->getCellCount(); ++i)
            for (int l = 0; l < 4; ++l)
                ASSERT_TRUE(std::isfinite(matrix->getCell(i)->display()[l]));
    }
}

TEST_F(MatrixTest, KeyMapsAndControllerList)
{
    EXPECT_EQ(matrix->sourceRowForKey(2), lfo1Row);
    EXPECT_EQ(matrix->sourceRowForKey(-2), constantRow);
    EXPECT_EQ(matrix->sourceRowForKey(-1), emptySourceRow);
    // The fallback for an unknown key is 0, which is also a real row, velocityRow.
    EXPECT_EQ(matrix->sourceRowForKey(999), 0);
    // Destination keys are input ports: level2 is column 4, so its key is 10 + 2 * 4 = 18.
    EXPECT_EQ(matrix->destinationColumnForKey(destinationInputPort(level2)), level2);
    EXPECT_EQ(matrix->destinationColumnForKey(-1), emptyColumn);
    EXPECT_EQ(matrix->destinationColumnForKey(12345), 0);

    // The finding lookups tell a missing key from row or column 0.
    EXPECT_EQ(matrix->findSourceRow(2), lfo1Row);
    EXPECT_EQ(matrix->findSourceRow(-2), constantRow);
    EXPECT_EQ(matrix->findSourceRow(-1), emptySourceRow);
    EXPECT_EQ(matrix->findSourceRow(999), -1);
    EXPECT_EQ(matrix->findDestinationColumn(destinationInputPort(level2)), level2);
    EXPECT_EQ(matrix->findDestinationColumn(-1), emptyColumn);
    EXPECT_EQ(matrix->findDestinationColumn(12345), -1);

    std::vector<int> rows;
    // The list points into the rig's own source table, so subtracting the start of the table gives
    // the row.
    for (const ModEndpoint* e : matrix->getModControllers())
        rows.push_back(static_cast<int>(e - sources.data()));
    // Ordered by category from 1 to 4, with the table's order kept inside a category: the filter
    // envelope, category 2, comes before the LFOs of category 3. The empty row comes last, and the
    // constant is left out.
    const std::vector<int> expected { velocityRow, keyTrackingRow, filterEnvRow, lfo1Row, lfo1Layer2Row, rampRow, cvRow, emptySourceRow };
    EXPECT_EQ(rows, expected);
}
} // namespace
