// The kernels that displays and tests read, measured against their formulas.

#include "dsp/CompressorCurve.h"
#include "dsp/SaturationCurves.h"
#include "dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
// The steady-state gain of the kernel at `hz`, as a complex number: a sine in, the output
// projected onto the sine and the cosine over whole periods.
std::complex<double> measuredGain(int mode, double hz, double cutoffHz, double k, double fs)
{
    zelk::StateVariableFilter filter;
    const double w = 2.0 * M_PI * hz / fs;
    const Vec4 g(static_cast<float>(M_PI * cutoffHz / fs));
    const Vec4 kk(static_cast<float>(k));
    // Half a second, 88200 frames at 176400 Hz, lets the start-up transient die away before
    // anything is summed.
    const int settle = static_cast<int>(fs / 2.0);
    const int periods = 40;
    // Whole periods make the sine and cosine sums independent of each other. At 250 Hz and 176400
    // Hz this is exactly 28224 frames.
    const int frames = static_cast<int>(std::lround(periods * fs / hz));
    double a = 0.0, b = 0.0;
    for (int i = 0; i < settle + frames; ++i)
    {
        const double x = 0.25 * std::sin(w * i);
        const Vec4 in(static_cast<float>(x));
        // Call tick once per frame, as it advances the filter's state; mix then forms the wanted
        // response from the input and the taps.
        const auto taps = filter.tick(in, g, kk);
        Vec4 y;
        // The mode is a template argument of mix, so the runtime value has to be turned into a
        // constant here. Any value not listed is measured as all-pass.
        switch (mode)
        {
            case zelk::svfLowPass: y = zelk::StateVariableFilter::mix<zelk::svfLowPass>(in, kk, taps); break;
            case zelk::svfBandPass: y = zelk::StateVariableFilter::mix<zelk::svfBandPass>(in, kk, taps); break;
            case zelk::svfHighPass: y = zelk::StateVariableFilter::mix<zelk::svfHighPass>(in, kk, taps); break;
            case zelk::svfNotch: y = zelk::StateVariableFilter::mix<zelk::svfNotch>(in, kk, taps); break;
            case zelk::svfPeak: y = zelk::StateVariableFilter::mix<zelk::svfPeak>(in, kk, taps); break;
            default: y = zelk::StateVariableFilter::mix<zelk::svfAllPass>(in, kk, taps); break;
        }
        if (i >= settle)
        {
            // An output A sin(wt + p) leaves A cos(p) in the sine sum and A sin(p) in the cosine
            // sum, the real and imaginary parts of the gain.
            a += y[0] * std::sin(w * i);
            b += y[0] * std::cos(w * i);
        }
    }
    const double n = static_cast<double>(frames);
    // A squared sine sums to n / 2 over whole periods, hence the factor 2 / n; dividing by 0.25
    // takes out the input's amplitude.
    return { 2.0 * a / n / 0.25, 2.0 * b / n / 0.25 };
}
} // namespace

TEST(StateVariableFilterKernel, EveryResponseFollowsItsTransferFunction)
{
    const double fs = 176400.0, cutoff = 1000.0;
    // Stepping through the modes relies on their values being consecutive from low-pass to
    // all-pass.
    for (int mode = zelk::svfLowPass; mode <= zelk::svfAllPass; ++mode)
        for (double k : { 1.0, 0.4 })
            for (double hz : { 250.0, 1000.0, 3000.0 })
            {
                const std::complex<double> expected = zelk::StateVariableFilter::transfer(mode, hz, cutoff, k, fs);
                const std::complex<double> measured = measuredGain(mode, hz, cutoff, k, fs);
                // The tolerance is absolute up to a gain of 1 and relative above it: a band-pass
                // peak of 2.5 at k = 0.4 may be off by 0.005.
                EXPECT_NEAR(std::abs(measured - expected), 0.0, 2e-3 * std::max(1.0, std::abs(expected)))
                    << "mode " << mode << " k " << k << " at " << hz << " Hz: " << measured << " vs " << expected;
            }
    // At the cutoff the band-pass peaks at 1/k and the low-pass is -j/k.
    EXPECT_NEAR(std::abs(zelk::StateVariableFilter::transfer(zelk::svfBandPass, 1000.0, 1000.0, 0.5, fs)), 2.0, 1e-2);
    // An unknown mode has a gain of zero.
    EXPECT_EQ(zelk::StateVariableFilter::transfer(-1, 1000.0, 1000.0, 1.0, fs), std::complex<double>(0.0));
}

TEST(CompressorCurve, KneeSlopeRatioAndMakeUp)
{
    struct Case
    {
        float levelDb, thresholdDb, ratio, gainDb;
    };
    const Case cases[] = {
        { -40.0f, -20.0f, 4.0f, 0.0f },    // below the threshold: nothing
        { -20.0f, -20.0f, 4.0f, 0.0f },    // at the knee
        { -8.0f, -20.0f, 4.0f, -9.0f },    // 12 dB over at 4:1 leaves 3 dB over
        { 0.0f, -10.0f, 10.0f, -9.0f },    // 10 dB over at 10:1
        { 5000.0f, 0.0f, 2.0f, -1000.0f }, // the excess is held to 2000 dB
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(zelk::compressor::targetGainDb(c.levelDb, c.thresholdDb, zelk::compressor::slope(c.ratio)), c.gainDb)
            << c.levelDb << " dB over " << c.thresholdDb << " dB at " << c.ratio << ":1";
    // A NaN level counts as no excess. Zero times a negative slope is minus zero, which compares
    // equal to plain zero.
    EXPECT_EQ(zelk::compressor::targetGainDb(std::numeric_limits<float>::quiet_NaN(), -20.0f, -0.5f), -0.0f);

    // The control runs from 0, no compression at 1:1, up to a top ratio that the flag raises from
    // 10 to 20.
    EXPECT_FLOAT_EQ(zelk::compressor::ratio(0.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(zelk::compressor::ratio(1.0f, false), 10.0f);
    EXPECT_FLOAT_EQ(zelk::compressor::ratio(1.0f, true), 20.0f);

    // Make-up: slope x min(threshold + 6, 0) x k x (1 - attack / 4), the threshold held to its floor.
    const float slope = zelk::compressor::slope(4.0f);
    // Here -26 + 6 = -20, times the slope of -0.75 gives 15 dB, and 0.707 and 0.95 bring it to
    // about 10.07 dB. The flag in the next check only changes k, for about 7.12 dB.
    EXPECT_FLOAT_EQ(zelk::compressor::makeupDb(-26.0f, slope, 0.2f, false), slope * -20.0f * 0.707f * 0.95f);
    EXPECT_FLOAT_EQ(zelk::compressor::makeupDb(-26.0f, slope, 0.2f, true), slope * -20.0f * 0.49984902f * 0.95f);
    EXPECT_FLOAT_EQ(zelk::compressor::makeupDb(-90.0f, slope, 0.0f, false),
                    zelk::compressor::makeupDb(zelk::compressor::makeupFloorDb, slope, 0.0f, false));
    // A threshold of 0 dB would give +6, which is held to 0, so the make-up never turns into a
    // cut.
    EXPECT_FLOAT_EQ(zelk::compressor::makeupDb(0.0f, slope, 0.0f, false), 0.0f);
}

TEST(SaturationCurves, EachCurveFollowsItsFormula)
{
    for (float x : { -2.0f, -0.5f, -0.05f, 0.0f, 0.05f, 0.3f, 1.0f, 3.0f })
        for (float drive : { 0.0f, 0.5f, 2.0f })
        {
            namespace s = zelk::saturation;
            // The drive factor is 1 at zero drive, so the curves then see the input at its own
            // level.
            const double dSym = drive * s::driveScale(s::symmetric) + 1.0;
            const double dAsym = drive * s::driveScale(s::asymmetric) + 1.0;
            const double dHard = drive * s::driveScale(s::hardClip) + 1.0;
            const Vec4 in(x);
            // Bypass has to return the input exactly, whatever the drive.
            EXPECT_EQ(s::shape<s::bypass>(in, s::driveFactor(Vec4(drive), 1.0f))[0], x);
            EXPECT_NEAR(s::shape<s::symmetric>(in, s::driveFactor(Vec4(drive), s::driveScale(s::symmetric)))[0],
                        std::tanh(dSym * x), 2e-6);
            // This curve applies the drive factor squared. The added 0.3395703 is tanh(0.3536068),
            // which cancels the shift inside the tanh, so an input of zero comes out as zero.
            EXPECT_NEAR(s::shape<s::asymmetric>(in, s::driveFactor(Vec4(drive), s::driveScale(s::asymmetric)))[0],
                        std::tanh(1.41442715 * dAsym * dAsym * x - 0.3536068) + 0.3395703, 2e-6);
            // The limit is 0.5 on either side: at zero drive 0.3 passes unchanged and 1.0 becomes
            // 0.5.
            EXPECT_FLOAT_EQ(s::shape<s::hardClip>(in, s::driveFactor(Vec4(drive), s::driveScale(s::hardClip)))[0],
                            static_cast<float>(std::clamp(dHard * x, -0.5, 0.5)));
        }
    // Silence stays silent; absurd drive is held.
    EXPECT_NEAR(zelk::saturation::shape<zelk::saturation::asymmetric>(Vec4(0.0f), Vec4(1.0f))[0], 0.0f, 1e-6f);
    // The drive is held to 1000 before scaling: 1000 x 2 + 1 = 2001.
    EXPECT_FLOAT_EQ(zelk::saturation::driveFactor(Vec4(1e30f), 2.0f)[0], 2001.0f);
    // A curve number that does not exist gives silence, not the dry input.
    EXPECT_EQ(zelk::saturation::shape<-1>(Vec4(0.7f), Vec4(1.0f))[0], 0.0f);
}
