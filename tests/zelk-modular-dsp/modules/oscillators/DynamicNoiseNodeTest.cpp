/*
 * Checks the noise generator by its statistics and spectrum, using closed-form levels for its
 * colour blend and a model of its filter. NoiseRig seeds the node while building it, so rigs with
 * the fixed seed produce the same draws; the tests rely on this to compare a filtered render with
 * an unfiltered one and to test for exact equality. render() sets all three controls and then
 * captures, but noise and filter state run on between calls on the same rig. Comparisons of
 * identical draws therefore start from fresh rigs.
 */
#include "modules/oscillators/DynamicNoiseNode.h"

#include "Platform/Random.h"
#include "support/ModuleRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace testsupport;
using zelk::DynamicNoiseNode;

namespace
{
struct NoiseRig : ModuleRig
{
    explicit NoiseRig(float hostRate = 44100.0f, bool fixedSeed = true)
        : ModuleRig(
              [fixedSeed](TestGraph& g) {
                  // The seed sequence is global state, so it is set just for this construction and
                  // cleared straight after. Otherwise nodes built later would be seeded from it
                  // too.
                  if (fixedSeed)
                      platform::setRandomSeedSequence(42u);
                  auto* node = new DynamicNoiseNode(&g, 0);
                  platform::setRandomSeedSequence(std::nullopt);
                  return node;
              },
              { DynamicNoiseNode::tonePort, DynamicNoiseNode::colorPort, DynamicNoiseNode::filterPort }, hostRate)
    {
    }

    std::vector<float> output(int frames) { return capture(DynamicNoiseNode::outputPort, frames); }

    std::vector<float> render(float color, float filter, float tone, int frames)
    {
        set(DynamicNoiseNode::colorPort, color);
        set(DynamicNoiseNode::filterPort, filter);
        set(DynamicNoiseNode::tonePort, tone);
        return output(frames);
    }
};

// RMS of a one-pole low-pass y += (x - y) a of uniform noise in [-1, 1): var = a / (2 - a) / 3.
double lowPassRms(double a)
{
    // At a = 1 the low-pass passes its input, and the result is 1 / sqrt(3) = 0.577, the RMS of
    // the uniform noise itself.
    return std::sqrt(a / (2.0 - a) / 3.0);
}

// RMS of x - y for the same one-pole: var = (1 - a)^2 * 2 / (2 - a) / 3.
double highPassRms(double a)
{
    return (1.0 - a) * std::sqrt(2.0 / (2.0 - a) / 3.0);
}

// Magnitude of the state-variable filter (damping 2) at `hz`: the analog responses with the
// trapezoidal s = (1/g)(1 - z^-1)/(1 + z^-1), g = pi fc / fs.
double svfGain(int mode, double hz, double fc, double fs)
{
    // g is used without the usual tangent prewarping, so the response sits slightly off fc; the
    // reference has to include that shift to match within 0.5 dB.
    const double g = M_PI * fc / fs;
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / fs);
    const std::complex<double> s = (1.0 - z1) / (1.0 + z1) / g;
    // Damping 2 makes this (s + 1)^2. Near fc, where s is close to i, its magnitude is 2, so
    // low-pass, band-pass and high-pass all come out near 0.5.
    const std::complex<double> d = s * s + 2.0 * s + 1.0;
    const std::complex<double> lp = 1.0 / d, bp = s / d;
    switch (mode)
    {
        case 1: return std::abs(lp);
        case 2: return std::abs(bp);
        // 1 - 2 bp equals (s^2 + 1) / d, a notch that vanishes at s = i. Subtracting lp as well
        // leaves s^2 / d, the high-pass.
        case 3: return std::abs(1.0 - 2.0 * bp);
        default: return std::abs(1.0 - 2.0 * bp - lp);
    }
}

// Mean power ratio of two signals at `hz`, over segments (Hann-windowed DFT of each).
double powerRatio(const std::vector<float>& a, const std::vector<float>& b, double fs, double hz, size_t segment = 2048)
{
    // Powers are summed before dividing, so a segment in which the reference happens to be weak
    // cannot dominate. Both signals are cut at the same places, b must be at least as long as a,
    // and an incomplete last segment is left out.
    double pa = 0.0, pb = 0.0;
    for (size_t start = 0; start + segment <= a.size(); start += segment)
    {
        const std::vector<float> sa(a.begin() + static_cast<long>(start), a.begin() + static_cast<long>(start + segment));
        const std::vector<float> sb(b.begin() + static_cast<long>(start), b.begin() + static_cast<long>(start + segment));
        pa += std::pow(toneAmplitude(sa, fs, hz), 2.0);
        pb += std::pow(toneAmplitude(sb, fs, hz), 2.0);
    }
    return pa / pb;
}
} // namespace

TEST(DynamicNoiseNode, WhiteAtColourHalfWithAmplitudeHalf)
{
    NoiseRig rig;
    const auto out = rig.render(0.5f, 0.0f, 0.0f, 200000);
    // Uniform noise in [-1, 1) has an RMS of 1 / sqrt(3), so at half amplitude about 0.289 is
    // expected.
    EXPECT_NEAR(rms(out), 0.5 / std::sqrt(3.0), 0.003);
    EXPECT_LE(peak(out), 0.5);
    EXPECT_NEAR(mean(out), 0.0, 0.003);
    const std::vector<float> head(out.begin(), out.begin() + 4096);
    // A flat spectrum from 0 to fs / 2 has its centre of gravity at fs / 4.
    EXPECT_NEAR(spectralCentroid(head, rig.fs()), rig.fs() / 4.0, rig.fs() * 0.02);
}

TEST(DynamicNoiseNode, ColourTiltsFromDarkToBrightWithTheLevelsOfItsBlend)
{
    NoiseRig rig;
    // The coefficients follow from the host rate, not from rig.fs(). They are 200 / 44100 = 0.0045
    // and 20000 / 44100 = 0.454, which give levels of about 0.083 and 0.718.
    const double sr = 44100.0;
    const double dark = 3.0 * lowPassRms(200.0 / sr);       // colour 0: 3 x low-passed white
    const double bright = 2.0 * highPassRms(20000.0 / sr);  // colour 1: 2 x high-passed white
    EXPECT_NEAR(rms(rig.render(0.0f, 0.0f, 0.0f, 400000), 20000), dark, 0.04 * dark);
    EXPECT_NEAR(rms(rig.render(1.0f, 0.0f, 0.0f, 200000), 1000), bright, 0.02 * bright);

    double previous = 0.0;
    for (float c : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        // This render is discarded: it lets the colour filters settle, so the measurement after it
        // does not contain the previous colour.
        rig.render(c, 0.0f, 0.0f, 20000);
        const auto out = rig.output(2048);
        const double centroid = spectralCentroid(out, rig.fs());
        EXPECT_GT(centroid, previous) << c;
        previous = centroid;
    }
    // Continuous across white.
    const double below = rms(rig.render(0.499f, 0.0f, 0.0f, 100000), 1000);
    const double above = rms(rig.render(0.501f, 0.0f, 0.0f, 100000), 1000);
    EXPECT_NEAR(below, above, 0.01);
    EXPECT_NEAR(below, 0.5 / std::sqrt(3.0), 0.01);
}

TEST(DynamicNoiseNode, AllLanesCarryTheSameNoise)
{
    NoiseRig rig;
    rig.set(DynamicNoiseNode::colorPort, 0.3f);
    rig.set(DynamicNoiseNode::filterPort, 2.0f);
    for (const Vec4& v : rig.lanes(DynamicNoiseNode::outputPort, 4096))
        for (int l = 1; l < 4; ++l)
            ASSERT_EQ(v[l], v[0]);
}

TEST(DynamicNoiseNode, FilterResponsesMatchTheStateVariableFilter)
{
    const int frames = 512 * 64;
    NoiseRig whiteRig;
    const auto white = whiteRig.render(0.5f, 0.0f, 0.5f, frames); // the same draws as the filtered renders
    const double fs = whiteRig.fs();
    // The tone control maps linearly onto 200 ... 12000 Hz, so 0.5 gives 6100 Hz.
    const double fc = 200.0 + 11800.0 * 0.5;
    for (int mode = 1; mode <= 4; ++mode)
    {
        // A new rig per mode restarts the fixed seed, so the draws line up frame by frame with
        // those of whiteRig.
        NoiseRig rig;
        const auto filtered = rig.render(0.5f, static_cast<float>(mode), 0.5f, frames);
        for (double hz : { 0.3 * fc, 0.7 * fc, fc, 1.5 * fc, 4.0 * fc })
        {
            // The filter takes half the noise.
            const double expected = 0.5 * svfGain(mode, hz, fc, fs);
            // In the notch the expected gain is almost 0, and a decibel comparison there would
            // mostly measure leakage from neighbouring frequencies.
            if (expected < 0.01)
                continue;
            const double measured = std::sqrt(powerRatio(filtered, white, fs, hz));
            EXPECT_NEAR(toDb(measured), toDb(expected), 0.5) << "mode " << mode << " at " << hz << " Hz";
        }
    }
}

TEST(DynamicNoiseNode, FilterSelectionTruncatesAndZeroIgnoresTheTone)
{
    // A fresh rig per call begins with the same seed, which is what allows exact comparison of
    // whole renders.
    auto render = [](float filter, float tone) { return NoiseRig().render(0.3f, filter, tone, 4096); };
    EXPECT_EQ(render(0.0f, 0.0f), render(0.0f, 1.0f));
    EXPECT_EQ(render(2.7f, 0.4f), render(2.0f, 0.4f));
    EXPECT_EQ(render(7.0f, 0.4f), render(0.0f, 0.4f)); // unknown responses pass the noise
    EXPECT_NE(render(1.0f, 0.4f), render(0.0f, 0.4f));
}

TEST(DynamicNoiseNode, FixedSeedsReproduceAndInstancesDiffer)
{
    EXPECT_EQ(NoiseRig().render(0.5f, 0.0f, 0.0f, 2048), NoiseRig().render(0.5f, 0.0f, 0.0f, 2048));
    EXPECT_NE(NoiseRig(44100.0f, false).render(0.5f, 0.0f, 0.0f, 2048), NoiseRig().render(0.5f, 0.0f, 0.0f, 2048));
}

TEST(DynamicNoiseNode, StaysStableAtLowHostRates)
{
    // Scaled as at 44.1 kHz, the bright coefficient 20000 / rate would be 2.5 at 8000 Hz and 1.81
    // at 11025 Hz. A one-pole y += (x - y) a overshoots above 1 and grows without limit above 2,
    // so these rates test whether the output stays bounded.
    for (float hostRate : { 8000.0f, 11025.0f, 16000.0f, 22050.0f })
    {
        NoiseRig rig(hostRate);
        for (float c : { 0.0f, 0.75f, 1.0f })
        {
            const auto out = rig.render(c, 0.0f, 0.0f, 100000);
            EXPECT_TRUE(allFinite(out)) << hostRate << " " << c;
            EXPECT_LE(peak(out), 3.0) << hostRate << " " << c;
        }
    }
}

TEST(DynamicNoiseNode, ControlSweepStaysFiniteAndBounded)
{
    for (float hostRate : { 8000.0f, 44100.0f, 192000.0f })
    {
        NoiseRig rig(hostRate);
        int combination = 0;
        // Includes response numbers on both sides of the valid 1 ... 4, while the tone steps
        // through the sweep values at a stride of 5 so that it does not move in parallel with the
        // colour.
        for (float filter : { -1.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 1e9f })
            for (float c : sweepValues())
            {
                const auto& values = sweepValues();
                ++combination;
                rig.set(DynamicNoiseNode::filterPort, filter);
                rig.set(DynamicNoiseNode::colorPort, c);
                rig.set(DynamicNoiseNode::tonePort, values[static_cast<size_t>(combination * 5) % values.size()]);
                const auto out = rig.lanes(DynamicNoiseNode::outputPort, 1024);
                ASSERT_TRUE(allFinite(out)) << filter << " " << c;
                ASSERT_LE(peak(out), 4.0) << filter << " " << c;
            }
    }
}

TEST(DynamicNoiseNode, SkipsWhileUnconnectedOnlyWhenAsked)
{
    NoiseRig rig;
    // Renders a block normally first, so that there is real noise in the output for the skipped
    // blocks to repeat. Newly drawn noise would differ from block to block.
    rig.render(0.5f, 0.0f, 0.0f, 512);
    rig.node<DynamicNoiseNode>().skipWhenUnconnected = 1; // nothing reads the output here
    const auto out = rig.output(1024);
    for (size_t k = 0; k < 512; ++k)
        ASSERT_EQ(out[k], out[k + 512]);
}

TEST(DynamicNoiseNode, RendersWithoutAllocating)
{
    NoiseRig rig;
    // Colour away from 0.5 and a filter mode other than 0 bring both the tilt and the filter into
    // the counted rendering.
    rig.set(DynamicNoiseNode::filterPort, 2.0f);
    rig.set(DynamicNoiseNode::colorPort, 0.8f);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 16, mixedBlocks), 0u);
}
