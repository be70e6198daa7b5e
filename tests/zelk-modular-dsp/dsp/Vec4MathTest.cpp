/*
 * Compares four-lane exp, log, exp2 and the note-to-Hz conversion with the standard library over
 * long sweeps, and fixes what they return for NaN, infinities and values beyond the float range.
 * Where a result spans many decades the error is taken relative to the expected value, so tiny and
 * huge results count alike. The cutoff cache is exercised through successive calls on one object,
 * so the order of those calls matters. No state passes from one test to the next.
 */
#include "dsp/CutoffNoteCache.h"
#include "dsp/Vec4Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Vec4Math, ExponentialMatchesTheLibraryAcrossTheCutoffRange)
{
    double worst = 0.0;
    // exp(-80) is about 1.8e-35, still a normal float, so a relative error keeps its meaning at
    // both ends of the sweep.
    for (float x = -80.0f; x <= 80.0f; x += 0.0137f)
    {
        const Vec4 y = zelk::dsp::exp(Vec4(x, -x, x * 0.5f, 0.0f));
        const double expected[4] = { std::exp(static_cast<double>(x)), std::exp(-static_cast<double>(x)),
                                     std::exp(0.5 * x), 1.0 };
        for (int l = 0; l < 4; ++l)
            worst = std::max(worst, std::fabs(y[l] / expected[l] - 1.0));
    }
    EXPECT_LT(worst, 3e-7);
    // Beyond the float range the result saturates instead of turning into NaN.
    const Vec4 extremes = zelk::dsp::exp(Vec4(-1e30f, 1e30f, NAN, -INFINITY));
    for (int l = 0; l < 4; ++l)
        EXPECT_TRUE(std::isfinite(extremes[l])) << l;
}

TEST(Vec4Math, NoteToHzIsTheSharedCutoffFormula)
{
    for (float note : { -36.0f, 0.0f, 11.623684f, 69.0f, 135.07623f, 159.0f })
    {
        // 12 notes more add 0.057762265 * 12 = 0.693147 to the exponent, which doubles the
        // frequency; note 69 comes to 440 Hz.
        const double expected = 8.1757994 * std::exp(0.057762265 * note);
        EXPECT_NEAR(zelk::dsp::noteToHz(Vec4(note))[0] / expected, 1.0, 5e-7) << note;
    }
    EXPECT_NEAR(zelk::dsp::noteToHz(Vec4(69.0f))[0], 440.0f, 0.001f);
}

TEST(Vec4Math, GuardSignalSilencesNonFiniteAndHoldsHugeValues)
{
    // -3e38 is still a finite float, so it is clamped with its sign kept, while the infinity
    // becomes 0.
    const Vec4 y = zelk::dsp::guardSignal(Vec4(NAN, INFINITY, -3e38f, 0.25f));
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 0.0f);
    EXPECT_EQ(y[2], -zelk::dsp::signalLimit);
    EXPECT_EQ(y[3], 0.25f);
    const Vec4 m = zelk::dsp::finiteMask(Vec4(1.0f, -INFINITY, NAN, std::numeric_limits<float>::max()));
    // Lane 0 is the lowest bit of the mask, so finite lanes 0 and 3 read as 0b1001.
    EXPECT_EQ(vec4::movemask(m), 0b1001);
}

TEST(Vec4Math, CutoffCacheRecomputesOnlyWhenALaneMoves)
{
    zelk::CutoffNoteCache cache;
    const Vec4 a = cache.toHz(Vec4(60.0f, 61.0f, 62.0f, 63.0f));
    // Within 1e-5 of the cached note the cached Hz come back unchanged.
    const Vec4 b = cache.toHz(Vec4(60.000005f, 61.0f, 62.0f, 63.0f));
    EXPECT_EQ(a[0], b[0]);
    const Vec4 c = cache.toHz(Vec4(60.0f, 61.0f, 62.0f, 63.1f));
    EXPECT_NE(a[3], c[3]);
    EXPECT_NEAR(c[3], 8.1757994 * std::exp(0.057762265 * 63.1), 1e-3);
}

TEST(Vec4Math, ExpMatchesTheLibraryOverTheFloatRange)
{
    for (double x = -87.0; x <= 88.0; x += 0.0137)
    {
        const float xf = static_cast<float>(x);
        const Vec4 y = zelk::dsp::exp(Vec4(xf, -xf, 0.5f * xf, 0.0f));
        ASSERT_NEAR(y[0], std::exp(xf), 4e-7 * std::exp(xf)) << x;
        // At x = 88 the second lane gets -88, where exp falls below the smallest normal float and
        // a relative bound can no longer be met.
        if (-xf < 88.0f && -xf > -87.0f)
        {
            ASSERT_NEAR(y[1], std::exp(-xf), 4e-7 * std::exp(-xf)) << x;
        }
        ASSERT_EQ(y[3], 1.0f);
    }
    // Held within the float range; NaN reads as the floor.
    const Vec4 edge = zelk::dsp::exp(Vec4(1000.0f, -1000.0f, std::nanf(""), INFINITY));
    EXPECT_TRUE(std::isfinite(edge[0]));
    EXPECT_GT(edge[0], 1e38f);
    EXPECT_EQ(edge[1], 0.0f);
    EXPECT_TRUE(std::isfinite(edge[2]));
    EXPECT_TRUE(std::isfinite(edge[3]));
}

TEST(Vec4Math, LogMatchesTheLibraryAndStaysFinite)
{
    for (double e = -37.0; e <= 38.0; e += 0.0173)
    {
        const float x = static_cast<float>(std::pow(10.0, e));
        const Vec4 y = zelk::dsp::log(Vec4(x));
        // The absolute 1e-7 matters near x = 1, where the logarithm crosses zero and a purely
        // relative bound would vanish.
        ASSERT_NEAR(y[0], std::log(x), 2e-7 * std::fabs(std::log(x)) + 1e-7) << x;
    }
    // 0.70710677 and 0.70710683 are neighbouring floats on either side of the square root of one
    // half.
    for (float x : { 1.0f, 0.5f, 0.70710677f, 0.70710683f, 1.4142135f, 2.0f, 3.0f })
        EXPECT_NEAR(zelk::dsp::log(Vec4(x))[0], std::log(x), 2e-7f) << x;
    const Vec4 edge = zelk::dsp::log(Vec4(0.0f, -1.0f, std::nanf(""), INFINITY));
    for (int l = 0; l < 4; ++l)
        EXPECT_TRUE(std::isfinite(edge[l])) << l;
    EXPECT_NEAR(edge[0], -87.336544f, 1e-4f);
}

TEST(Vec4Math, ExpRatioIsTanhOfHalfItsArgument)
{
    // e^100 is too big for a float, so a ratio of plain exponentials would give infinity over
    // infinity at the upper end.
    for (float a = -100.0f; a <= 100.0f; a += 0.173f)
        ASSERT_NEAR(zelk::dsp::expRatio(Vec4(a))[0], std::tanh(a / 2.0f), 3e-7f) << a;
}

TEST(Vec4Math, Exp2AndTheLaneHelpers)
{
    double worst = 0.0;
    for (float x = -120.0f; x <= 120.0f; x += 0.0371f)
        worst = std::max(worst, std::fabs(zelk::dsp::exp2(Vec4(x))[0] / std::exp2(static_cast<double>(x)) - 1.0));
    EXPECT_LT(worst, 2e-7);
    EXPECT_TRUE(std::isfinite(zelk::dsp::exp2(Vec4(NAN))[0]));
    EXPECT_EQ(zelk::dsp::exp2(Vec4(3.0f))[0], 8.0f);

    const Vec4 a(1.0f, 2.0f, 3.0f, 4.0f);
    const Vec4 d = zelk::dsp::duplicateLow(a), h = zelk::dsp::lowToHigh(a);
    EXPECT_EQ(d[2], 1.0f);
    EXPECT_EQ(d[3], 2.0f);
    EXPECT_EQ(h[0], 0.0f);
    EXPECT_EQ(h[3], 2.0f);
    EXPECT_NEAR(zelk::dsp::reciprocal(Vec4(3.0f))[0], 1.0f / 3.0f, 1e-7f);
    // -1e-30 plus 1 rounds to exactly 1.0f, yet the fraction has to stay below 1.
    const Vec4 f = zelk::dsp::safeFract(Vec4(-0.75f, 2.25f, NAN, -1e-30f));
    EXPECT_FLOAT_EQ(f[0], 0.25f);
    EXPECT_FLOAT_EQ(f[1], 0.25f);
    EXPECT_TRUE(f[2] >= 0.0f && f[2] < 1.0f);
    EXPECT_LT(f[3], 1.0f);
}
