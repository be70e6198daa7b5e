// The xorshift's jump ahead lands where that many single steps land, for the counts a rest
// skips (two draws a frame of sub-blocks up to a capacity) and beyond, from several states.

#include "dsp/XorShiftJump.h"

#include <gtest/gtest.h>

TEST(XorShiftJump, LandsWhereTheSingleStepsLand)
{
    static_assert(zelk::dsp::xorshift32Jump(1u, 1u) == zelk::dsp::xorshift32(1u));
    for (uint32_t start : { 1u, 2463534242u, 0x80000000u, 0xFFFFFFFFu })
    {
        uint32_t stepped = start;
        uint32_t steps = 0;
        for (uint32_t count : { 0u, 1u, 2u, 3u, 200u, 1024u, 1025u, 65537u, 300001u })
        {
            for (; steps < count; ++steps)
                stepped = zelk::dsp::xorshift32(stepped);
            EXPECT_EQ(zelk::dsp::xorshift32Jump(start, count), stepped) << start << " " << count;
        }
    }
    // Zero is the one state the generator never leaves.
    EXPECT_EQ(zelk::dsp::xorshift32Jump(0u, 12345u), 0u);
}
