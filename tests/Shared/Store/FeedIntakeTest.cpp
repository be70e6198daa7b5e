// The feed's intake checks on their own: nesting before parsing, entries, moments, versions.

#include "FeedIntake.h"

#include <gtest/gtest.h>

using namespace brevina;

TEST(FeedIntake, NestingIsCountedOutsideStrings)
{
    EXPECT_TRUE(FeedIntake::nestingWithin("[[[]]]", 3));
    EXPECT_FALSE(FeedIntake::nestingWithin("[[[[]]]]", 3));
    // The six brackets sit inside a string, so only the outer array counts and a limit of 1 is
    // enough.
    EXPECT_TRUE(FeedIntake::nestingWithin("[\"[[[[[[\"]", 1));
    // The text is ["\"[[[["]. The escaped quote does not end the string, so the brackets after it
    // still belong to it; a scan that ignored the backslash would reach depth 5 here.
    EXPECT_TRUE(FeedIntake::nestingWithin("[\"\\\"[[[[\"]", 1));
    EXPECT_FALSE(FeedIntake::nestingWithin(juce::String::repeatedString("{\"a\":", 40), 32));

    FeedLimits limits;
    const auto deep = juce::String::repeatedString("[", 10000) + juce::String::repeatedString("]", 10000);
    // Nesting over the limit and malformed text both come back as a void var, so the result alone
    // does not tell them apart. 32 levels still parse under the default limits.
    EXPECT_TRUE(FeedIntake::parse(deep, limits).isVoid());
    const auto ok = juce::String::repeatedString("[", 32) + juce::String::repeatedString("]", 32);
    EXPECT_TRUE(FeedIntake::parse(ok, limits).isArray());
    EXPECT_TRUE(FeedIntake::parse("{ not json", limits).isVoid());
}

TEST(FeedIntake, EntriesNeedAStringIdAndShortStrings)
{
    FeedLimits limits;
    struct Case
    {
        const char* json;
        bool accepted;
    };
    const Case cases[] = {
        { "{\"id\":\"a\",\"title\":\"t\"}", true },
        { "{\"title\":\"no id\"}", false },
        { "{\"id\":\"\"}", false },
        { "{\"id\":7}", false },
        { "[1,2]", false },
        { "{\"id\":\"a\",\"nested\":{\"deep\":[\"fine\"]}}", true },
    };
    for (const auto& c : cases)
    {
        juce::var v;
        ASSERT_TRUE(juce::JSON::parse(c.json, v).wasOk()) << c.json;
        EXPECT_EQ(FeedIntake::acceptEntry(v, limits).getDynamicObject() != nullptr, c.accepted) << c.json;
    }
    EXPECT_EQ(FeedIntake::acceptEntry(juce::var("text"), limits).getDynamicObject(), nullptr);
    // The same 4097-character string is tried as the id, as another value, as a property name and
    // inside a nested list. One such string anywhere refuses the entire entry.
    const auto longText = juce::String::repeatedString("x", 4097);
    for (const auto& json : { "{\"id\":\"" + longText + "\"}", "{\"id\":\"a\",\"body\":\"" + longText + "\"}",
                              "{\"id\":\"a\",\"" + longText + "\":1}", "{\"id\":\"a\",\"list\":[\"" + longText + "\"]}" })
    {
        juce::var v;
        ASSERT_TRUE(juce::JSON::parse(json, v).wasOk());
        EXPECT_EQ(FeedIntake::acceptEntry(v, limits).getDynamicObject(), nullptr);
    }
}

TEST(FeedIntake, MomentsAndPrintableVersions)
{
    EXPECT_TRUE(FeedIntake::isValidMoment(juce::var("2023-11-21T10:00:00.5_z")));
    for (const auto& bad : { juce::var("../x?y#z"), juce::var(""), juce::var(5), juce::var("a/b"), juce::var("a%2e"),
                             juce::var(juce::String(juce::CharPointer_UTF8("caf\xc3\xa9"))) })
        EXPECT_FALSE(FeedIntake::isValidMoment(bad)) << bad.toString();
    // Only the colon is escaped here; letters, the dot, the underscore and the hyphen pass through
    // as they are.
    EXPECT_EQ(FeedIntake::encodeMoment("a:b.c_d-e"), "a%3Ab.c_d-e");
    // The escape character and the newline each turn into one question mark, while "[31m" stays as
    // ordinary text, so a terminal would not act on it.
    EXPECT_EQ(FeedIntake::printable("1.2\x1b[31m\n"), "1.2?[31m?");
    EXPECT_EQ(FeedIntake::atoiSaturated("  -12abc"), -12);
    EXPECT_EQ(FeedIntake::atoiSaturated("99999999999999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal; the value is the
    // smallest int.
    EXPECT_EQ(FeedIntake::atoiSaturated("-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(FeedIntake::atoiSaturated("x1"), 0);
}
