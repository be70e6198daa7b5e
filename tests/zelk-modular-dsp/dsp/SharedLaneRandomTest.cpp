#include "dsp/SharedLaneRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace zelk;

namespace
{
// The generator's definition, one lane at a time.
struct ScalarLanes
{
    uint32_t s[4] = { SharedLaneRandom::initialLanes[0], SharedLaneRandom::initialLanes[1],
                      SharedLaneRandom::initialLanes[2], SharedLaneRandom::initialLanes[3] };

    void draw(float out[4])
    {
        for (int i = 0; i < 4; ++i)
        {
            s[i] = s[i] * 1103515245u + 12345u;
            out[i] = static_cast<float>(static_cast<int32_t>(s[i])) * 4.656613e-10f;
        }
    }
};

void expectSame(const float expected[4], Vec4 v, int draw)
{
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(expected[i], v[i]) << "draw " << draw << " lane " << i;
}
} // namespace

// A run of draws kept in a register, single or paired, gives exactly the sequence of next(),
// and leaves the generator where next() would have.
TEST(SharedLaneRandom, RunsOfDrawsFollowTheScalarDefinition)
{
    enum class Way
    {
        next,
        run,
        pairs
    };
    for (Way way : { Way::next, Way::run, Way::pairs })
    {
        SharedLaneRandom generator;
        ScalarLanes reference;
        float expected[4];
        constexpr int draws = 20000;
        SharedLaneRandom::Lanes lanes = generator.take();
        for (int d = 0; d < draws; d += 2)
        {
            Vec4 first, second;
            if (way == Way::next)
                first = generator.next(), second = generator.next();
            else if (way == Way::run)
                first = SharedLaneRandom::draw(lanes), second = SharedLaneRandom::draw(lanes);
            else
                SharedLaneRandom::drawTwo(lanes, first, second);
            reference.draw(expected);
            expectSame(expected, first, d);
            reference.draw(expected);
            expectSame(expected, second, d + 1);
        }
        if (way != Way::next)
            generator.give(lanes);
        reference.draw(expected);
        expectSame(expected, generator.next(), draws);
    }
}

// Skipping k draws leaves the generator where k draws of the definition would, for counts
// with every bit pattern of a block's draws.
TEST(SharedLaneRandom, SkipLandsWhereTheDrawsWould)
{
    for (uint32_t count : { 0u, 1u, 2u, 3u, 7u, 8u, 255u, 512u, 1023u, 2048u, 4097u, 65535u })
    {
        SharedLaneRandom generator;
        ScalarLanes reference;
        float expected[4];
        for (uint32_t d = 0; d < count; ++d)
            reference.draw(expected);
        generator.give(SharedLaneRandom::skip(generator.take(), count));
        reference.draw(expected);
        expectSame(expected, generator.next(), static_cast<int>(count));
    }
}
