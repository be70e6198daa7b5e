#include "dsp/SampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Line = NRDX::DSP::Tool::Buffer<float>::State;

namespace
{
// A buffer of `length` samples that has been written with 0, 1, 2, ... up to `count` - 1.
Line rampBuffer(size_t length, int count)
{
    Line b;
    Line::Resize(b, length);
    for (int i = 0; i < count; ++i)
        Line::Write(b, static_cast<float>(i));
    return b;
}
} // namespace

TEST(SampleBuffer, HermiteReadIsExactOnARampAcrossTheWrapAround)
{
    constexpr size_t length = 16;
    // 37 writes: the write index has wrapped twice and sits at 5, so reads straddle the end.
    const Line b = rampBuffer(length, 37);
    ASSERT_EQ(b.w, 5);
    const float newest = 36.0f;
    for (float delay = 1.0f; delay <= static_cast<float>(length - 3); delay += 0.125f)
        EXPECT_NEAR(Line::ReadHermite(delay, b), newest - delay, 1e-5f) << "delay " << delay;
}

TEST(SampleBuffer, DelayZeroIsTheNewestSampleAndHalfwayPointsInterpolate)
{
    Line b;
    Line::Resize(b, 8);
    const float values[] = { 3.0f, -1.0f, 4.0f, 1.0f, -5.0f, 9.0f };
    for (float v : values)
        Line::Write(b, v);
    // buffer[w - 1] = 9, [w - 2] = -5, [w - 3] = 1, [w - 4] = 4, [w - 5] = -1, [w - 6] = 3.
    EXPECT_EQ(Line::ReadHermite(0.0f, b), 9.0f);
    EXPECT_EQ(Line::ReadHermite(2.0f, b), 1.0f);

    // At x = 0.5 with y0..y3 = buffer[w-1 .. w-4] the curve gives
    // y1 + 0.25 (y2 - y0) + 0.125 (2y0 - 5y1 + 4y2 - y3) + 0.0625 (3 (y1 - y2) + y3 - y0).
    const double y0 = 9, y1 = -5, y2 = 1, y3 = 4;
    const double expected = y1 + 0.25 * (y2 - y0) + 0.125 * (2 * y0 - 5 * y1 + 4 * y2 - y3)
                            + 0.0625 * (3 * (y1 - y2) + y3 - y0);
    EXPECT_NEAR(Line::ReadHermite(1.5f, b), expected, 1e-5);

    // On a straight line the halfway point is the mean of its neighbours.
    const Line ramp = rampBuffer(8, 6);
    EXPECT_NEAR(Line::ReadHermite(1.5f, ramp), 0.5f * (4.0f + 3.0f), 1e-6f);
}

TEST(SampleBuffer, DelaysAreClampedIntoTheReadablePartOfTheBuffer)
{
    const Line b = rampBuffer(16, 40);
    const float newest = 39.0f;
    // The oldest readable four-point window ends at the oldest sample: delay L - 3.
    EXPECT_EQ(Line::MaxDelay(b), 13.0f);
    EXPECT_NEAR(Line::ReadHermite(13.0f, b), newest - 13.0f, 1e-5f);
    for (float far : { 13.5f, 15.0f, 1e6f, std::numeric_limits<float>::infinity() })
        EXPECT_NEAR(Line::ReadHermite(far, b), newest - 13.0f, 1e-5f) << far;
    for (float below : { -0.5f, -1e9f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ(Line::ReadHermite(below, b), newest) << below;

    Line empty;
    EXPECT_EQ(Line::ReadHermite(3.0f, empty), 0.0f);
    Line::Write(empty, 1.0f); // no storage: nothing happens
    EXPECT_EQ(empty.w, 0);
}

TEST(SampleBuffer, ResizeWithinTheReservedCapacityKeepsTheStorage)
{
    Line b;
    Line::Reserve(b, 4096);
    const float* storage = b.data.data();
    Line::Resize(b, 530);
    Line::Write(b, 1.0f);
    Line::Resize(b, 1000);
    EXPECT_EQ(b.data.data(), storage);
    EXPECT_EQ(b.Length(), 1000);
    EXPECT_EQ(b.w, 0);
    EXPECT_EQ(b.data[0], 0.0f);
}
