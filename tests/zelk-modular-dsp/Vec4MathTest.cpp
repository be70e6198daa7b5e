#include "Vec4Math.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Vec4Math, ExpMatchesTheLibraryOverTheFloatRange)
{
    for (double x = -87.0; x <= 88.0; x += 0.0137)
    {
        const float xf = static_cast<float>(x);
        const Vec4 y = vec4math::exp(Vec4(xf, -xf, 0.5f * xf, 0.0f));
        ASSERT_NEAR(y[0], std::exp(xf), 4e-7 * std::exp(xf)) << x;
        if (-xf < 88.0f && -xf > -87.0f)
        {
            ASSERT_NEAR(y[1], std::exp(-xf), 4e-7 * std::exp(-xf)) << x;
        }
        ASSERT_EQ(y[3], 1.0f);
    }
    // Held within the float range; NaN reads as the floor.
    const Vec4 edge = vec4math::exp(Vec4(1000.0f, -1000.0f, std::nanf(""), INFINITY));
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
        const Vec4 y = vec4math::log(Vec4(x));
        ASSERT_NEAR(y[0], std::log(x), 2e-7 * std::fabs(std::log(x)) + 1e-7) << x;
    }
    for (float x : { 1.0f, 0.5f, 0.70710677f, 0.70710683f, 1.4142135f, 2.0f, 3.0f })
        EXPECT_NEAR(vec4math::log(Vec4(x))[0], std::log(x), 2e-7f) << x;
    const Vec4 edge = vec4math::log(Vec4(0.0f, -1.0f, std::nanf(""), INFINITY));
    for (int l = 0; l < 4; ++l)
        EXPECT_TRUE(std::isfinite(edge[l])) << l;
    EXPECT_NEAR(edge[0], -87.336544f, 1e-4f);
}

TEST(Vec4Math, ExpRatioIsTanhOfHalfItsArgument)
{
    for (float a = -100.0f; a <= 100.0f; a += 0.173f)
        ASSERT_NEAR(vec4math::expRatio(Vec4(a))[0], std::tanh(a / 2.0f), 3e-7f) << a;
}
