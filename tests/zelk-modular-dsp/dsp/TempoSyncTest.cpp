/*
 * Checks the conversion from tempo and control values to modulation rates, and the oscillator that
 * runs on those rates. The frame-by-frame step is first held against ideal waveforms and then
 * serves as the model for the faster routes: block rendering is compared with steps, and advancing
 * without output is compared with rendering. Because a block starts from the state the last one
 * left, these tests compare the stored state as well as the output. Locking to a beat position and
 * restarting are checked at the end.
 */
#include "dsp/TempoSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zelk;

namespace
{
// Length is counted in quarter notes, so a bar is 4 beats. The rate in hertz is tempo / (60 *
// beats).
struct Division
{
    const char* name;
    double beats;
};

// The 21 divisions, shortest first.
const Division divisions[bpmcalc::divisionCount] = {
    { "1/64", 1.0 / 16 },        { "Triplet 1/32", 1.0 / 12 }, { "Dotted 1/64", 3.0 / 32 }, { "1/32", 1.0 / 8 },
    { "Triplet 1/16", 1.0 / 6 }, { "Dotted 1/32", 3.0 / 16 },  { "1/16", 1.0 / 4 },         { "Triplet 1/8", 1.0 / 3 },
    { "Dotted 1/16", 3.0 / 8 },  { "1/8", 1.0 / 2 },           { "Triplet quarter", 2.0 / 3 }, { "Dotted 1/8", 3.0 / 4 },
    { "Quarter", 1.0 },          { "Triplet Half", 4.0 / 3 },  { "Dotted Quarter", 1.5 },   { "Half", 2.0 },
    { "Dotted Half", 3.0 },      { "1 Bar", 4.0 },             { "2 Bars", 8.0 },           { "4 Bars", 16.0 },
    { "8 Bars", 32.0 },
};

// The curve reaches only 49.945905 at v = 1, so the upper limit matters just for controls above 1.
// Negative controls are raised to 0 first, since a negative base with a fractional exponent would
// give NaN.
double expectedFreeRate(double v)
{
    return std::clamp(0.05 + 49.895905 * std::pow(std::max(v, 0.0), 6.265364), 0.05, 50.0);
}

// The sample rate must be set before sync. The tests then take the oscillator's own rate from fs:
// 441 Hz taking 400 frames below means 176400 for a 44100 host.
DspGlobals globalsAt(float hostRate)
{
    DspGlobals g;
    g.sampleRate = hostRate;
    g.sync();
    return g;
}
} // namespace

TEST(TempoSync, DivisionTableNamesBeatsAndRatesAt120Bpm)
{
    for (int i = 0; i < bpmcalc::divisionCount; ++i)
    {
        EXPECT_EQ(bpmcalc::divisionName(i), divisions[i].name) << i;
        EXPECT_NEAR(bpmcalc::divisionBeats(i), divisions[i].beats, 1e-7) << i;
        // At 120 BPM two beats pass each second, so the rate is 2 / beats: 1/16 of a beat gives 32
        // Hz and 32 beats give 0.0625 Hz.
        EXPECT_NEAR(bpmcalc::syncedRate(120.0f, i), 120.0 / (60.0 * divisions[i].beats), 1e-4) << i;
    }
    EXPECT_FLOAT_EQ(bpmcalc::syncedRate(120.0f, 0), 32.0f);    // "1/64"
    EXPECT_FLOAT_EQ(bpmcalc::syncedRate(120.0f, 20), 0.0625f); // "8 Bars"
}

TEST(TempoSync, RateControlSelectsDivisionsAndClampsBeyondTheRange)
{
    struct Case
    {
        float control;
        int index;
    };
    // The control runs backwards over the table, and these cases match the whole part of 20 * (1 -
    // control): 0.42 gives 11.6 and so 11, while 0.951 and 0.949 fall on either side of the step
    // from 0 to 1. NaN selects entry 0.
    for (const Case c : { Case { 1.0f, 0 }, Case { 0.0f, 20 }, Case { 0.42f, 11 }, Case { 0.4f, 12 }, Case { 0.96f, 0 },
                          Case { 0.951f, 0 }, Case { 0.949f, 1 }, Case { 5.0f, 0 }, Case { -3.0f, 20 },
                          Case { std::nanf(""), 0 } })
        EXPECT_EQ(bpmcalc::divisionIndex(c.control), c.index) << c.control;
    // Out-of-table indices read the nearest entry.
    EXPECT_EQ(bpmcalc::divisionName(-4), "1/64");
    EXPECT_EQ(bpmcalc::divisionName(99), "8 Bars");
}

TEST(TempoSync, FreeRateFollowsThePowerCurveWithin005To50Hz)
{
    for (float v : { 0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f })
        EXPECT_NEAR(freeRateHz(v), expectedFreeRate(v), 1e-4 * expectedFreeRate(v)) << v;
    EXPECT_FLOAT_EQ(freeRateHz(0.0f), 0.05f);
    EXPECT_NEAR(freeRateHz(1.0f), 49.945905f, 1e-4f);
    EXPECT_FLOAT_EQ(freeRateHz(-2.0f), 0.05f);
    EXPECT_FLOAT_EQ(freeRateHz(1.5f), 50.0f);
    // NaN must come out as the lowest rate, because an ordinary clamp may let it through.
    EXPECT_FLOAT_EQ(freeRateHz(std::nanf("")), 0.05f);
}

TEST(LfoStepper, SixShapesFollowTheirWaveformsOverACycle)
{
    DspGlobals g = globalsAt(44100.0f);
    const double f = 100.0;
    const double fs = g.fs;
    for (int shape = 0; shape <= 4; ++shape)
    {
        lfoShape lfo(&g);
        for (int k = 0; k < 4000; ++k)
        {
            // A step reports the phase it starts with and moves on afterwards, so frame k belongs
            // at k * f / fs and frame 0 at phase 0.
            const double p = std::fmod(k * f / fs, 1.0);
            const float out = lfo.step(shape, static_cast<float>(f), 0.0f, false);
            double expected = 0.0;
            switch (shape)
            {
                case 0: expected = 0.5 - 0.5 * std::cos(2.0 * M_PI * p); break; // from its minimum; polynomial within 1.6e-3
                case 1: expected = p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p; break;
                case 2: expected = p; break;
                case 3: expected = 1.0 - p; break;
                case 4: expected = p < 0.5 ? 1.0 : 0.0; break;
            }
            // The integer accumulator and this double-precision phase may cross an edge on
            // different frames, and there the square differs by a full 1. The margin of 2e-3 of a
            // 1764-frame cycle skips about 3.5 frames on each side.
            const bool nearSquareEdge = shape == 4 && (std::fabs(p - 0.5) < 2e-3 || p < 2e-3 || p > 1.0 - 2e-3);
            if (!nearSquareEdge)
            {
                ASSERT_NEAR(out, expected, 2e-3) << "shape " << shape << " frame " << k;
            }
        }
    }
}

TEST(LfoStepper, RandomShapeHoldsOneValuePerCycle)
{
    DspGlobals g = globalsAt(44100.0f);
    lfoShape lfo(&g);
    const float f = 441.0f; // a cycle every 400 internal frames
    std::vector<float> out;
    for (int k = 0; k < 4000; ++k)
        out.push_back(lfo.step(lfoShape::random, f, 0.0f, false));
    std::vector<int> changes;
    for (size_t k = 1; k < out.size(); ++k)
        if (out[k] != out[k - 1])
            changes.push_back(static_cast<int>(k));
    // Ten cycles fit into 4000 frames. Asking for eight changes leaves room at the ends while
    // ensuring that there are enough intervals to measure.
    ASSERT_GE(changes.size(), 8u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], 400, 1);
    for (float v : out)
    {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // A forced draw changes the value without a wrap.
    const float before = lfo.step(lfoShape::random, 0.0f, 0.0f, false);
    // The rate is 0, so no wrap can occur and only this flag can cause a new value. The step must
    // clear it, or every later frame would draw again.
    lfo.forceNewRandom = 1;
    EXPECT_NE(lfo.step(lfoShape::random, 0.0f, 0.0f, false), before);
    EXPECT_EQ(lfo.forceNewRandom, 0);
}

TEST(LfoStepper, OutputsStayWithin0And1ForAnyOffsetAndRate)
{
    DspGlobals g = globalsAt(48000.0f);
    for (int shape = 0; shape <= 7; ++shape)
    {
        // One oscillator lives through all combinations of a shape, so an extreme rate or offset
        // that damaged its state would also show in the cases after it. Every fifth step resets.
        lfoShape lfo(&g);
        int k = 0;
        for (float offset : { -1e9f, -3.75f, -1.0f, -0.5f, -1e-9f, 0.0f, 0.25f, 0.999999f, 1.0f, 7.5f, 1e9f,
                              std::nanf(""), INFINITY })
            for (float rate : { -5.0f, 0.0f, 0.05f, 3.0f, 5000.0f, 1e9f, std::nanf("") })
            {
                // The comparison is written so that NaN fails it. Shapes 6 and 7 lie beyond those
                // named in these tests and must keep to the range too.
                const float out = lfo.step(shape, rate, offset, (++k % 5) == 0);
                ASSERT_TRUE(out >= 0.0f && out <= 1.0f) << shape << " " << offset << " " << rate << " " << out;
            }
    }
}

TEST(LfoStepper, BlockRenderMatchesFrameSteps)
{
    DspGlobals g = globalsAt(44100.0f);
    std::vector<Vec4> offsets(512);
    // Only the first lane is the offset; the 9s would show up if another lane were read. The
    // change from zero to moving offsets at frame 256 covers both kinds within one block.
    for (int k = 0; k < 512; ++k)
        offsets[k] = Vec4(k < 256 ? 0.0f : 0.37f * std::sin(0.01f * k), 9.0f, 9.0f, 9.0f);
    for (int shape = -1; shape <= 6; ++shape)
        for (int n : { 512, 64, 3 })
        {
            lfoShape stepped(&g), rendered(&g);
            std::vector<Vec4> out(512);
            for (int block = 0; block < 6; ++block)
            {
                const float rate = 17.3f * static_cast<float>(block + 1);
                const bool reset = block == 3;
                rendered.render(shape, rate, offsets.data(), reset, out.data(), n);
                for (int k = 0; k < n; ++k)
                {
                    // A block's reset belongs to its first frame only. Resetting on every frame
                    // would pin the stepped oscillator to the start of the cycle.
                    const float expected = stepped.step(shape, rate, offsets[k][0], reset && k == 0);
                    for (int lane = 0; lane < 4; ++lane)
                        ASSERT_EQ(out[k][lane], expected) << shape << " " << n << " " << block << " " << k;
                }
                // Exact equality is needed, since any difference would carry into the following
                // blocks.
                ASSERT_EQ(rendered.accumulator, stepped.accumulator);
                ASSERT_EQ(rendered.phase, stepped.phase);
            }
        }
}

TEST(LfoStepper, AccumulatorJumpsExactlyAsTheFrameLoopRoundsIt)
{
    // The frame loop: a = rne(a) + increment, wrapped to the cycle.
    auto loop = [](int32_t a, int32_t increment, int64_t n) {
        // The detour through float is the point. Above 2^27 floats are 16 apart, so from 2^27 an
        // increment of 7 is rounded away every frame and the accumulator stalls, while 9 is
        // rounded up and moves it 16 per frame. The mask works as a wrap because the cycle is a
        // power of two.
        for (int64_t k = 0; k < n; ++k)
            a = static_cast<int32_t>((static_cast<int64_t>(static_cast<int32_t>(static_cast<float>(a))) + increment)
                                     & (lfoShape::cycle - 1));
        return a;
    };
    uint32_t w = 12345u;
    auto draw = [&w](uint32_t range) {
        // A fixed seed makes failures repeatable, and unsigned overflow is well defined. The shift
        // drops the lowest bits, which repeat quickly in a generator of this kind.
        w = w * 1664525u + 1013904223u;
        return static_cast<int32_t>((w >> 4) % range);
    };
    // Increments of every binade, ties (half a float step at the top: 8, 4, 2, 1), exact
    // multiples, a stalled accumulator (0 and below half a step) and the largest.
    std::vector<int32_t> increments = { 0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 1398, 1400, 46603, 699051, 1 << 24,
                                        (1 << 24) + 3, (1 << 27) + 5, lfoShape::cycle - 1 };
    for (int i = 0; i < 200; ++i)
        increments.push_back(draw(1u << (4 + i % 24)));
    for (int32_t increment : increments)
        for (int trial = 0; trial < 12; ++trial)
        {
            // The last position of the cycle, 2^28 - 1, has no exact float and rounds up to the
            // full cycle, so it tests wrapping caused by rounding alone.
            const int32_t start = trial == 0 ? 0 : (trial == 1 ? lfoShape::cycle - 1 : draw(lfoShape::cycle));
            // Zero frames must return the start unrounded, even where a single frame would round
            // it.
            for (int64_t n : { int64_t { 0 }, int64_t { 1 }, int64_t { 2 }, int64_t { 511 }, int64_t { 512 },
                               int64_t { 1 + draw(40000) } })
                ASSERT_EQ(lfoShape::advanceAccumulator(start, increment, n), loop(start, increment, n))
                    << start << " " << increment << " " << n;
        }
}

TEST(LfoStepper, AdvanceLeavesTheStateARenderLeaves)
{
    DspGlobals g = globalsAt(48000.0f);
    std::vector<Vec4> offsets(512);
    for (int k = 0; k < 512; ++k)
        offsets[k] = Vec4(k < 200 ? 0.0f : 0.29f * std::sin(0.013f * k));
    for (int shape = -1; shape <= 6; ++shape)
        for (int n : { 512, 257, 2, 1 })
        {
            lfoShape advanced(&g), rendered(&g);
            std::vector<Vec4> out(512);
            for (int block = 0; block < 40; ++block)
            {
                // Slow and fast rates, the top of the cycle included; resets on the way.
                const float rate = block % 5 == 4 ? 11000.0f : 0.05f + 3.7f * static_cast<float>(block % 7);
                const bool reset = block % 6 == 2;
                rendered.render(shape, rate, offsets.data(), reset, out.data(), n);
                // Returns the output of the block's last frame without writing the others, so it
                // is compared with the last rendered frame.
                const float last = advanced.advance(shape, rate, offsets.data(), reset, n);
                ASSERT_EQ(last, out[static_cast<size_t>(n - 1)][0]) << shape << " " << n << " " << block;
                ASSERT_EQ(advanced.accumulator, rendered.accumulator) << shape << " " << n << " " << block;
                ASSERT_EQ(advanced.phase, rendered.phase) << shape << " " << n << " " << block;
                // The held value and the remaining fields must agree for every shape, so that a
                // caller may change between advancing and rendering at any block.
                ASSERT_EQ(advanced.lastOutput, rendered.lastOutput);
                ASSERT_EQ(advanced.held, rendered.held);
                ASSERT_EQ(advanced.s0, rendered.s0);
                ASSERT_EQ(advanced.s1, rendered.s1);
            }
        }
}

TEST(LfoStepper, RandomAdvanceDrawsWhereTheFrameStepsDraw)
{
    DspGlobals g = globalsAt(44100.0f);
    // Slow, fast, one draw a frame (the top of the cycle) and a stalled accumulator.
    for (float rate : { 0.05f, 3.0f, 41.0f, 700.0f, 5.0e6f, 1.0e-9f })
        for (int n : { 512, 130, 2, 1 })
        {
            lfoShape advanced(&g), stepped(&g);
            for (int block = 0; block < 30; ++block)
            {
                if (block == 4)
                {
                    advanced.restart(); // the next frame draws whatever the phase
                    stepped.restart();
                }
                // One place more than the longest block of 512.
                int draws[513];
                float drawn[513];
                const int count = advanced.advanceRandom(rate, n, draws, drawn);
                int next = 0;
                for (int k = 0; k < n; ++k)
                {
                    const float held = stepped.held;
                    stepped.step(lfoShape::random, rate, 0.0f, false);
                    // The step does not report its draws, so a change in the held value stands for
                    // one.
                    const bool drew = stepped.held != held;
                    if (next < count && draws[next] == k)
                    {
                        ASSERT_EQ(drawn[next], stepped.held) << rate << " " << n << " " << block << " " << k;
                        ++next;
                    }
                    else
                        ASSERT_FALSE(drew) << "a draw the advance missed: " << rate << " " << n << " " << block << " " << k;
                }
                ASSERT_EQ(next, count) << rate << " " << n << " " << block;
                // The list ends with the block's last frame even if nothing new was drawn there,
                // so it is never empty and its final entry is the value held at the end.
                ASSERT_EQ(draws[count - 1], n - 1);
                ASSERT_EQ(advanced.accumulator, stepped.accumulator) << rate << " " << n << " " << block;
                ASSERT_EQ(advanced.phase, stepped.phase);
                ASSERT_EQ(advanced.held, stepped.held);
                ASSERT_EQ(advanced.lastOutput, stepped.lastOutput);
                ASSERT_EQ(advanced.s0, stepped.s0);
                ASSERT_EQ(advanced.s1, stepped.s1);
                ASSERT_EQ(advanced.forceNewRandom, stepped.forceNewRandom);
            }
        }
}

TEST(LfoStepper, LocksToTheHostBeatAndRestarts)
{
    DspGlobals g = globalsAt(44100.0f);
    lfoShape lfo(&g);
    // Moves the phase off zero first, so the lock has to replace a running position.
    lfo.step(lfoShape::rampUp, 3.0f, 0.0f, false);

    lfo.lockToBeat(6.5f, 1.0f); // half way through a one-beat cycle
    // 6.5 beats in a one-beat cycle leaves a fraction of 0.5, which is half of 2^28.
    EXPECT_EQ(lfo.accumulator, 1 << 27);
    EXPECT_FLOAT_EQ(lfo.phase, 0.5f);
    // The locked phase must be heard on the very next frame, before the rate moves it on.
    EXPECT_FLOAT_EQ(lfo.step(lfoShape::rampUp, 1.0f, 0.0f, false), 0.5f);

    lfo.lockToBeat(-0.25f, 1.0f); // count-in: the position wraps into the cycle
    EXPECT_FLOAT_EQ(lfo.phase, 0.75f);
    EXPECT_EQ(lfo.accumulator, 3 << 26);
    EXPECT_FLOAT_EQ(lfo.step(lfoShape::rampUp, 1.0f, 0.0f, false), 0.75f);

    lfo.lockToBeat(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(lfo.phase, 0.75f);
    const int32_t before = lfo.accumulator;
    // Neither a NaN position nor a cycle of zero beats gives a phase, so both calls must leave the
    // accumulator alone.
    lfo.lockToBeat(std::nanf(""), 4.0f); // ignored
    lfo.lockToBeat(1.0f, 0.0f);
    EXPECT_EQ(lfo.accumulator, before);

    lfo.restart();
    EXPECT_EQ(lfo.accumulator, 0);
    EXPECT_EQ(lfo.forceNewRandom, 1);
    // The sine begins at its minimum, so a restart gives 0 rather than a midpoint.
    EXPECT_FLOAT_EQ(lfo.step(lfoShape::sine, 1.0f, 0.0f, false), 0.0f);
}
