/*
 * Checks the four-lane maths helpers against double-precision library results, and the cache that
 * spares repeated note-to-Hz conversions. Non-finite and huge inputs are tried as well as the
 * ordinary range.
 */
#include "CutoffNote.h"
#include "Vec4Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Vec4Math, ExponentialMatchesTheLibraryAcrossTheCutoffRange)
{
    double worst = 0.0;
    for (float x = -80.0f; x <= 80.0f; x += 0.0137f)
    {
        // Each lane gets a different argument, so a result in the wrong lane would fail.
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
        const double expected = 8.1757994 * std::exp(0.057762265 * note);
        EXPECT_NEAR(zelk::dsp::noteToHz(Vec4(note))[0] / expected, 1.0, 5e-7) << note;
    }
    EXPECT_NEAR(zelk::dsp::noteToHz(Vec4(69.0f))[0], 440.0f, 0.001f);
}

TEST(Vec4Math, GuardSignalSilencesNonFiniteAndHoldsHugeValues)
{
    const Vec4 y = zelk::dsp::guardSignal(Vec4(NAN, INFINITY, -3e38f, 0.25f));
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 0.0f);
    // A finite but huge value keeps its sign and is held to the limit; only NaN and infinity
    // become zero.
    EXPECT_EQ(y[2], -zelk::dsp::signalLimit);
    EXPECT_EQ(y[3], 0.25f);
    const Vec4 m = zelk::dsp::finiteMask(Vec4(1.0f, -INFINITY, NAN, std::numeric_limits<float>::max()));
    // Lane 0 is the lowest bit. Lanes 0 and 3 are finite, the largest float included, which gives
    // 1001.
    EXPECT_EQ(vec4::movemask(m), 0b1001);
}

TEST(Vec4Math, CutoffCacheRecomputesOnlyWhenALaneMoves)
{
    zelk::CutoffNoteCache cache;
    const Vec4 a = cache.toHz(Vec4(60.0f, 61.0f, 62.0f, 63.0f));
    // Within 1e-5 of the cached note the cached Hz come back unchanged.
    const Vec4 b = cache.toHz(Vec4(60.000005f, 61.0f, 62.0f, 63.0f));
    // Floats near 60 are about 3.8e-6 apart, so 60.000005 really is a different input and not
    // rounded back to 60.
    EXPECT_EQ(a[0], b[0]);
    const Vec4 c = cache.toHz(Vec4(60.0f, 61.0f, 62.0f, 63.1f));
    EXPECT_NE(a[3], c[3]);
    EXPECT_NEAR(c[3], 8.1757994 * std::exp(0.057762265 * 63.1), 1e-3);
}
