#include "dsp/HeldOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using zelk::dsp::HeldOutput;

namespace
{
// Frames still holding the marker, i.e. not written by the fill.
int untouched(const std::vector<Vec4>& buffer, float marker)
{
    int count = 0;
    for (const Vec4& v : buffer)
        count += v[0] == marker ? 1 : 0;
    return count;
}
} // namespace

// A fill writes unless the buffer holds the same value in at least as many frames from the
// fill before; the marker tells which frames a second fill wrote.
TEST(HeldOutput, WritesOnlyWhatTheBufferDoesNotHoldAlready)
{
    const float marker = -7.0f;
    struct Case
    {
        const char* what;
        int firstFrames, secondFrames;
        Vec4 firstValue, secondValue;
        bool keep, forgetBetween, otherBuffer;
        int expectUntouched; // of the second fill's frames
    } cases[] = {
        { "same value, same length", 64, 64, Vec4(0.25f), Vec4(0.25f), true, false, false, 64 },
        { "same value, shorter", 64, 16, Vec4(0.25f), Vec4(0.25f), true, false, false, 16 },
        { "same value, longer", 16, 64, Vec4(0.25f), Vec4(0.25f), true, false, false, 0 },
        { "other value", 64, 64, Vec4(0.25f), Vec4(0.5f), true, false, false, 0 },
        { "other lane", 64, 64, Vec4(0.25f), Vec4(0.25f, 0.25f, 0.25f, 0.0f), true, false, false, 0 },
        { "minus zero after zero", 64, 64, Vec4(0.0f), Vec4(-0.0f), true, false, false, 0 },
        { "kept off", 64, 64, Vec4(0.25f), Vec4(0.25f), false, false, false, 0 },
        { "forgotten", 64, 64, Vec4(0.25f), Vec4(0.25f), true, true, false, 0 },
        { "another buffer", 64, 64, Vec4(0.25f), Vec4(0.25f), true, false, true, 0 },
    };
    for (const Case& c : cases)
    {
        std::vector<Vec4> a(64), b(64);
        HeldOutput held;
        held.fill(a.data(), c.firstFrames, c.firstValue, true);
        if (c.forgetBetween)
            held.forget();
        std::vector<Vec4>& target = c.otherBuffer ? b : a;
        for (int f = 0; f < c.secondFrames; ++f)
            target[static_cast<size_t>(f)].set(0, marker);
        held.fill(target.data(), c.secondFrames, c.secondValue, c.keep);
        EXPECT_EQ(untouched(target, marker), c.expectUntouched) << c.what;
        if (c.expectUntouched == 0)
        {
            for (int f = 0; f < c.secondFrames; ++f)
                ASSERT_EQ(std::memcmp(&target[static_cast<size_t>(f)], &c.secondValue, sizeof(Vec4)), 0) << c.what;
        }
    }
}

// After a longer fill the shorter and equal fills that follow are spared; a different value
// starts the count again from its own length.
TEST(HeldOutput, RemembersTheLongestFillOfItsValue)
{
    std::vector<Vec4> a(512);
    HeldOutput held;
    held.fill(a.data(), 128, Vec4(1.0f), true);
    held.fill(a.data(), 512, Vec4(1.0f), true);
    a[300].set(0, -7.0f);
    held.fill(a.data(), 256, Vec4(1.0f), true);
    held.fill(a.data(), 512, Vec4(1.0f), true);
    EXPECT_EQ(a[300][0], -7.0f);
    held.fill(a.data(), 64, Vec4(2.0f), true);
    held.fill(a.data(), 512, Vec4(2.0f), true);
    EXPECT_EQ(a[300][0], 2.0f);
}
