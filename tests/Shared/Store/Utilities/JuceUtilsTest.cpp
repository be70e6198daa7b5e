/*
 * Checks how 64-bit ids are folded, made non-negative and shortened to four letters, and how the
 * CI variable is read. The arithmetic is tested on fixed inputs with known results, and the random
 * generator only for the properties its ids must have. The environment test changes the whole
 * process's variable and puts it back at the end.
 */
#include "JuceUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

using brevina::Environment;
using brevina::JuceUtils;

TEST(JuceUtils, AbbreviationOfZeroIsFourAtSigns)
{
    EXPECT_EQ(JuceUtils::abbreviateUuid(0), "@@@@");
}

TEST(JuceUtils, AbbreviationTakesChunksLowestFirstModulo26From64)
{
    struct Case
    {
        uint64_t chunks[4];
    };
    // In the third case 52 leaves 0, 51 leaves 25, 2 stays 2 and 0x8000 leaves 8, which gives
    // @YBH.
    const Case cases[] = { { { 1, 25, 26, 27 } }, { { 0xffff, 0, 0, 0 } }, { { 52, 51, 2, 0x8000 } }, { { 0xffff, 0xffff, 0xffff, 0xffff } } };
    for (const auto& c : cases)
    {
        // Chunk 0 fills the lowest 16 bits and becomes the first letter of the tag.
        const uint64_t bits = c.chunks[0] | (c.chunks[1] << 16) | (c.chunks[2] << 32) | (c.chunks[3] << 48);
        const auto tag = JuceUtils::abbreviateUuid(static_cast<int64_t>(bits));
        ASSERT_EQ(tag.length(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ((int) tag[k], 64 + (int) (c.chunks[k] % 26)) << k;
    }
    EXPECT_EQ(JuceUtils::abbreviateUuid(static_cast<int64_t>(1 | (25ull << 16) | (26ull << 32) | (27ull << 48))), "AY@A");
}

// A remainder is at most 25, and 64 + 25 is Y.
TEST(JuceUtils, AbbreviationNeverHoldsZ)
{
    for (int64_t id : { INT64_MIN, INT64_MAX, int64_t { -1 }, int64_t { 25 }, int64_t { 0x0019001900190019 } })
        EXPECT_FALSE(JuceUtils::abbreviateUuid(id).containsChar('Z')) << id;
}

TEST(JuceUtils, FoldIsTheProductSumOverTheSixteenBytes)
{
    uint8_t bytes[16] {};
    EXPECT_EQ(JuceUtils::foldUuidBytes(bytes), 0u);
    bytes[15] = 7;
    EXPECT_EQ(JuceUtils::foldUuidBytes(bytes), 7u);
    // One step away from the last byte multiplies the weight by 101.
    bytes[14] = 1;
    EXPECT_EQ(JuceUtils::foldUuidBytes(bytes), 101u + 7u);
}

TEST(JuceUtils, IdClearsTheSignBitWhereAnAbsoluteValueWouldOverflow)
{
    // The fold that becomes the most negative number after adding 11.
    const uint64_t mostNegativeFold = 0x8000000000000000ull - 11u;
    // Adding 11 gives exactly the sign bit, and clearing it leaves 0. An absolute value would fail
    // here, as the most negative number has no positive counterpart.
    EXPECT_EQ(JuceUtils::idFromFold(mostNegativeFold), 0);
    EXPECT_EQ(JuceUtils::idFromFold(0), 11);
    EXPECT_EQ(JuceUtils::idFromFold(UINT64_MAX), 10); // wraps to 10
    // The sum carries into the sign bit, so the masked result is 10.
    EXPECT_EQ(JuceUtils::idFromFold(0x7fffffffffffffffull), (int64_t) ((0x7fffffffffffffffull + 11u) & 0x7fffffffffffffffull));
    EXPECT_GE(JuceUtils::idFromFold(0xfffffffffffffff0ull), 0);
}

TEST(JuceUtils, GeneratedIdsAreNonNegativeAndFresh)
{
    std::set<int64_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        const auto id = JuceUtils::generateUUID();
        EXPECT_GE(id, 0);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Environment, CiSwitchTakesOnlyOneAndLowerCaseTrue)
{
    struct Case
    {
        const char* value; // null: unset
        bool expected;
    };
    const Case cases[] = { { nullptr, false }, { "", false }, { "1", true }, { "true", true }, { "TRUE", false },
                           { "True", false }, { "yes", false }, { "0", false }, { "1 ", false }, { "11", false } };
    const char* before = std::getenv("CI");
    const std::string saved = before != nullptr ? before : "";
    for (const auto& c : cases)
    {
        // Unset and empty are separate cases, so null must not be turned into an empty value.
        if (c.value == nullptr)
            unsetenv("CI");
        else
            setenv("CI", c.value, 1);
        EXPECT_EQ(Environment::isCI(), c.expected) << (c.value != nullptr ? c.value : "(unset)");
    }
    if (before != nullptr)
        setenv("CI", saved.c_str(), 1);
    else
        unsetenv("CI");
}
