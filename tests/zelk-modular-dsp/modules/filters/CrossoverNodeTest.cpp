/*
 * Checks a two-input crossover node against the frequency response and a double-precision model of
 * four cascaded one-poles per band. The helpers turn a control value into hertz and then into each
 * band's expected complex gain, while the rig wires three sources to the node and returns lane 0
 * of its outputs. Tests that measure a tone render twice: the second render continues from the
 * filter state the first one left.
 */
#include "modules/filters/CrossoverNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace testsupport;

namespace
{
constexpr double fs = 4.0 * 44100.0;

// Crossover of the control x: notes 33.48 .. 124 less 6 (40 Hz .. 7459 Hz).
double crossoverHz(double x)
{
    // At x = 0.5 the note is 33.48 + 45.26 - 6 = 72.74, about 546 Hz. Nothing is clamped here, so
    // callers keep x within 0..1.
    return 8.1757994 * std::exp(0.057762265 * (33.48 + x * (124.0 - 33.48) - 6.0));
}

std::complex<double> onePoleLowPass(double hz, double f)
{
    // The corner uses pi hz / fs without a tangent, so the -3 dB point falls slightly below hz
    // near the top of the range. The gain is 1 at z = 1 and 0 at z = -1.
    const double g = M_PI * hz / fs;
    const double G = g / (1.0 + g);
    const std::complex<double> z = std::polar(1.0, 2.0 * M_PI * f / fs);
    return G * (z + 1.0) / (z - (1.0 - 2.0 * G));
}

std::complex<double> lowBand(double hz, double f)
{
    return std::pow(onePoleLowPass(hz, f), 4);
}

// Each stage is its input minus the low pass, so the two bands do not add up to a flat response:
// at the crossover both are about -0.25 and the mix about -0.5, or -6 dB.
std::complex<double> highBand(double hz, double f)
{
    return std::pow(1.0 - onePoleLowPass(hz, f), 4);
}

// A CrossoverNode fed by two sines and a constant crossover control.
struct CrossoverRig : ModuleRig
{
    CrossoverRig()
        : ModuleRig([](TestGraph& g) { return new zelk::CrossoverNode(&g, "crossover", 0); },
                    { zelk::CrossoverNode::inputLoPort, zelk::CrossoverNode::inputHiPort,
                      zelk::CrossoverNode::xOverFrequencyPort }),
          lo(&input(zelk::CrossoverNode::inputLoPort)),
          hi(&input(zelk::CrossoverNode::inputHiPort)),
          xover(&input(zelk::CrossoverNode::xOverFrequencyPort))
    {
        xover->set(0.5f);
    }

    struct Bands
    {
        std::vector<float> mixed, low, high;
    };

    // Lane 0 of the three outputs over `frames` internal frames (whole sub-blocks).
    Bands bands(int frames)
    {
        // Rounds up to whole sub-blocks: 35280 frames become 69 of them, so the lanes can be
        // longer than asked.
        const auto r = render((frames + 511) / 512, { zelk::CrossoverNode::mixedOutputPort, zelk::CrossoverNode::loOutputPort,
                                                      zelk::CrossoverNode::hiOutputPort });
        return { lane(r[0], 0), lane(r[1], 0), lane(r[2], 0) };
    }

    void drive(double hz, float amplitude)
    {
        for (SourceNode* s : { lo, hi })
            s->setSine(Vec4(static_cast<float>(hz)), Vec4(amplitude));
    }

    SourceNode *lo, *hi, *xover;
};
} // namespace

TEST(CrossoverNode, BandsAreFourStageOnePolesAndTheMixIsTheirSum)
{
    const double fc = crossoverHz(0.5);
    for (double ratio : { 0.125, 0.5, 1.0, 2.0, 8.0 })
    {
        CrossoverRig rig;
        const double f = ratio * fc;
        rig.drive(f, 0.1f);
        // Discarded, so that the start-up transient has died away before the measured render.
        rig.bands(static_cast<int>(fs * 0.2));
        const auto b = rig.bands(static_cast<int>(fs * 0.25));
        const auto lo = lowBand(fc, f), hi = highBand(fc, f);
        const auto level = [&](const std::vector<float>& x) { return toDb(toneAmplitude(x, fs, f) / 0.1); };
        // At ratio 8 the low band is near -72.5 dB, and at 0.125 the high band is, too faint for a
        // 0.1 dB comparison; the mix is still checked.
        if (toDb(std::abs(lo)) > -60.0)
        {
            EXPECT_NEAR(level(b.low), toDb(std::abs(lo)), 0.1) << ratio;
        }
        if (toDb(std::abs(hi)) > -60.0)
        {
            EXPECT_NEAR(level(b.high), toDb(std::abs(hi)), 0.1) << ratio;
        }
        EXPECT_NEAR(level(b.mixed), toDb(std::abs(lo + hi)), 0.1) << ratio;
        for (size_t i = 0; i < b.mixed.size(); ++i)
            ASSERT_EQ(b.mixed[i], b.low[i] + b.high[i]);
    }
}

TEST(CrossoverNode, ControlEndsGiveFortyHertzAndSevenKilohertz)
{
    EXPECT_NEAR(crossoverHz(0.0), 40.0, 0.05);
    EXPECT_NEAR(crossoverHz(1.0), 7459.0, 1.0);
    // At the crossover each band is 4 x 3 dB down.
    for (float x : { 0.0f, 1.0f, -2.0f, 3.0f })
    {
        CrossoverRig rig;
        rig.xover->set(Vec4(x));
        const double fc = crossoverHz(std::clamp(x, 0.0f, 1.0f));
        rig.drive(fc, 0.1f);
        rig.bands(static_cast<int>(fs * 0.3));
        const auto b = rig.bands(static_cast<int>(fs * 0.4));
        EXPECT_NEAR(toDb(toneAmplitude(b.low, fs, fc) / 0.1), toDb(std::abs(lowBand(fc, fc))), 0.1) << x;
        // At 7459 Hz the corner without a tangent gives about -12.14 dB instead of -12.04, hence
        // the wider tolerance.
        EXPECT_NEAR(toDb(toneAmplitude(b.low, fs, fc) / 0.1), -12.04, 0.15) << x;
    }
}

TEST(CrossoverNode, ControlSteppingInsideSubBlocksTakesEffectOnItsFrame)
{
    // The control holds each value for 300 frames, so its steps fall anywhere in a sub-block
    // and values come back; the bands follow the one-pole cascade of each frame's crossover.
    const std::vector<float> steps = { 0.5f, 0.2f, 0.5f, 0.8f, 0.8f, 0.2f, 0.35f };
    const int hold = 300;
    // Frame 1500 reads entry 5 (0.2) and frame 2100 wraps to entry 0, so 4096 frames pass through
    // the list almost twice.
    const auto at = [&](int64_t k) { return steps[static_cast<size_t>(k / hold) % steps.size()]; };
    CrossoverRig rig;
    rig.drive(900.0, 0.3f);
    rig.xover->setFunction([&](int64_t k) { return Vec4(at(k)); });
    const int frames = 4096;
    const auto b = rig.bands(frames);
    double low[4] = {}, high[4] = {};
    for (int k = 0; k < frames; ++k)
    {
        const double g = M_PI * crossoverHz(at(k)) / fs;
        const double G = g / (1.0 + g);
        const double x = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 900.0 * k / fs));
        double l = x, h = x;
        for (int i = 0; i < 4; ++i)
        {
            // v is half the state's change: with G = 0.5, state 0 and input 1, the output is 0.5
            // and the state becomes 1. The states carry over when G changes, so a step in the
            // control causes no reset.
            const double v = (l - low[i]) * G;
            l = low[i] + v;
            low[i] = l + v;
            const double w = (h - high[i]) * G;
            const double y = high[i] + w;
            high[i] = y + w;
            h -= y;
        }
        ASSERT_NEAR(b.low[static_cast<size_t>(k)], l, 1e-5) << k;
        ASSERT_NEAR(b.high[static_cast<size_t>(k)], h, 1e-5) << k;
    }
}

TEST(CrossoverNode, EachBandHearsOnlyItsOwnInput)
{
    CrossoverRig rig;
    rig.hi->setSine(Vec4(1000.0f), Vec4(0.5f));
    const auto b = rig.bands(8192);
    for (size_t i = 0; i < b.low.size(); ++i)
    {
        ASSERT_EQ(b.low[i], 0.0f);
        ASSERT_EQ(b.mixed[i], b.high[i]);
    }
    // Silent outputs would also pass the equalities above; a working high band gives about 0.21
    // here.
    EXPECT_GT(rms(b.high), 0.1);
}

TEST(CrossoverNode, EveryControlWithinAndBeyondItsRangeKeepsTheOutputsFiniteAndBounded)
{
    CrossoverRig rig;
    const Vec4 loHz(40.0f, 400.0f, 4000.0f, 20000.0f), hiHz(60.0f, 600.0f, 6000.0f, 16000.0f);
    float worst = 0.0f;
    for (float a : { 0.0f, 1.0f, 1e4f, 1e9f })
        for (float x : { -1e6f, -10.0f, -1.0f, 0.0f, 0.5f, 1.0f, 10.0f, 1e6f, NAN })
        {
            rig.lo->setSine(loHz, Vec4(a));
            rig.hi->setSine(hiHz, Vec4(-a));
            // Lane 2 stays at 0.5 beside NaN and huge values in the other lanes. One rig serves
            // all cases, so a state spoiled by one would show in the next.
            rig.xover->set(Vec4(x, -x, 0.5f, x * 0.5f));
            std::vector<float> out(2 * 128);
            for (int block = 0; block < 4; ++block)
            {
                rig.engine.renderHostBlock(out.data(), 128);
                for (int p : { zelk::CrossoverNode::mixedOutputPort, zelk::CrossoverNode::loOutputPort,
                               zelk::CrossoverNode::hiOutputPort })
                    for (int f = 0; f < rig.engine.graph.dspGlobals.blockFrames; ++f)
                        for (int l = 0; l < 4; ++l)
                        {
                            const float v = rig.engine.graph.getPort(p).main[f][l];
                            ASSERT_TRUE(std::isfinite(v)) << a << " " << x;
                            worst = std::max(worst, std::fabs(v));
                        }
            }
        }
    // Inputs are held to +-1e6; each band may overshoot a little.
    EXPECT_LE(worst, 6e6f);
}

TEST(CrossoverNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    CrossoverRig rig;
    rig.drive(200.0, 0.5f);
    // Moving the crossover in each block keeps the count from covering a constant control alone.
    const size_t allocations = allocationsWhileRendering(rig.engine, 512, 20, growingBlocks, [&](int block) {
        rig.xover->set(Vec4(static_cast<float>(block) * 0.05f));
    });
    EXPECT_EQ(allocations, 0u);
}
