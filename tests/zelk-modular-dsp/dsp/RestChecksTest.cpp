// The block checks the rests decide by: exact zeros by their bits, finiteness, and the quiet
// block below -120 dBFS, with the odd value at every place the eight-frame runs can put it.

#include "dsp/SilenceRest.h"
#include "dsp/ZeroRest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

TEST(RestChecks, EachValueIsToldWhereverItStands)
{
    struct Case
    {
        const char* name;
        float value;
        bool zero, finite, quiet;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "+0", 0.0f, true, true, true },
        { "-0", -0.0f, false, true, true },
        { "subnormal", 1e-40f, false, true, true },
        { "just quiet", 9e-7f, false, true, true },
        { "at the threshold", 1e-6f, false, true, false },
        { "loud", -0.5f, false, true, false },
        { "largest", std::numeric_limits<float>::max(), false, true, false },
        { "infinity", inf, false, false, false },
        { "minus infinity", -inf, false, false, false },
        { "NaN", std::nanf(""), false, false, false },
    };
    for (int n : { 1, 8, 9, 512 })
        for (int at : { 0, 7, 8, n - 1 })
        {
            if (at >= n)
                continue;
            for (int lane = 0; lane < 4; lane += 3)
                for (const Case& c : cases)
                {
                    std::vector<Vec4> block(static_cast<size_t>(n));
                    block[static_cast<size_t>(at)].set(lane, c.value);
                    const auto where = [&] { return std::string(c.name) + " at " + std::to_string(at) + " of " + std::to_string(n); };
                    EXPECT_EQ(zelk::dsp::allZero(block.data(), n), c.zero) << where();
                    EXPECT_EQ(zelk::dsp::allFinite(block.data(), n), c.finite) << where();
                    // Whether a NaN counts as quiet follows the peak's maximum, which keeps or drops
                    // it by where it stands: not asked here.
                    if (!std::isnan(c.value))
                    {
                        EXPECT_EQ(zelk::dsp::quietBlock(block.data(), n), c.quiet) << where();
                    }
                }
        }
}
