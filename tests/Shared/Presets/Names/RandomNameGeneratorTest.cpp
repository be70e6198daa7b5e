/*
 * Checks random names from the word lists up to the finished text. A draw holds three list indices
 * and a pattern; nameFor turns a draw into words, and randomName gives the name of the next draw.
 * The list sizes set the range of each index, and the order of the draws decides which random
 * number feeds which field. The tests pin both, since changing either one changes the names that a
 * given seed yields.
 */
#include "RandomNameGenerator.h"

#include <gtest/gtest.h>

#include <set>

using brevina::RandomNameGenerator;

namespace
{
bool isCapitalisedListWord(const juce::String& word, const juce::StringArray& list)
{
    if (word.isEmpty() || ! juce::CharacterFunctions::isUpperCase(word[0]))
        return false;
    if (word.substring(1) != word.substring(1).toLowerCase())
        return false;
    return list.contains(word.toLowerCase());
}
} // namespace

TEST(RandomNames, ListsHaveTheirSizesInTheLineFormatWithoutDuplicates)
{
    struct Case
    {
        const juce::StringArray* list;
        int size;
    };
    for (const auto& c : { Case { &RandomNameGenerator::ADJECTIVES, 1681 }, Case { &RandomNameGenerator::NOUNS, 4623 },
                           Case { &RandomNameGenerator::VERBS, 1041 } })
    {
        ASSERT_EQ(c.list->size(), c.size);
        // The set drops repeats, so its size equals the list's only when no word occurs twice.
        std::set<juce::String> distinct;
        for (const auto& w : *c.list)
        {
            EXPECT_FALSE(w.isEmpty());
            EXPECT_FALSE(w.containsAnyOf("\r\n"));
            distinct.insert(w);
        }
        EXPECT_EQ((int) distinct.size(), c.size);
    }
}

TEST(RandomNames, EveryNameIsTwoOrThreeCapitalisedListWords)
{
    // The fixed seed makes the 3000 names the same on every run, so a failure can be reproduced.
    RandomNameGenerator generator(1234);
    for (int i = 0; i < 3000; ++i)
    {
        const auto name = generator.randomName();
        juce::StringArray words;
        words.addTokens(name, " ", "");
        ASSERT_TRUE(words.size() == 2 || words.size() == 3) << name;
        EXPECT_FALSE(name.contains("  ")) << name;
        if (words.size() == 3)
        {
            EXPECT_TRUE(isCapitalisedListWord(words[0], RandomNameGenerator::ADJECTIVES)) << name;
            EXPECT_TRUE(isCapitalisedListWord(words[1], RandomNameGenerator::NOUNS)) << name;
            EXPECT_TRUE(isCapitalisedListWord(words[2], RandomNameGenerator::VERBS)) << name;
        }
        else
        {
            // A word may stand in more than one list, so two words alone do not reveal their
            // pattern; either reading is accepted.
            const bool adjectiveNoun = isCapitalisedListWord(words[0], RandomNameGenerator::ADJECTIVES)
                                       && isCapitalisedListWord(words[1], RandomNameGenerator::NOUNS);
            const bool nounVerb = isCapitalisedListWord(words[0], RandomNameGenerator::NOUNS)
                                  && isCapitalisedListWord(words[1], RandomNameGenerator::VERBS);
            EXPECT_TRUE(adjectiveNoun || nounVerb) << name;
        }
    }
}

TEST(RandomNames, AFixedSeedFixesTheFirstNameThroughItsFourDraws)
{
    // The four draws of juce::Random with this seed, mapped as x * n / 2^32.
    juce::Random reference(42);
    // The calls must stay in this order, as each advances the generator. By the mapping above, x =
    // 2^31 gives 840 for n = 1681 (840.5 rounded down) and 1 for n = 3.
    const int adjective = reference.nextInt(1681);
    const int noun = reference.nextInt(4623);
    const int verb = reference.nextInt(1041);
    const int pattern = reference.nextInt(3);

    // Two generators are needed because nextDraw moves a past its first name, while b can still
    // produce that name for comparison.
    RandomNameGenerator a(42), b(42);
    const auto draw = a.nextDraw();
    EXPECT_EQ(draw.adjective, adjective);
    EXPECT_EQ(draw.noun, noun);
    EXPECT_EQ(draw.verb, verb);
    EXPECT_EQ(draw.pattern, pattern);
    EXPECT_EQ(RandomNameGenerator::nameFor(draw), b.randomName());

    const auto adj = RandomNameGenerator::capitalize(RandomNameGenerator::ADJECTIVES[adjective]);
    const auto nn = RandomNameGenerator::capitalize(RandomNameGenerator::NOUNS[noun]);
    const auto vb = RandomNameGenerator::capitalize(RandomNameGenerator::VERBS[verb]);
    // Keeps the drawn indices and varies just the pattern, so all three values that nextInt(3) can
    // give are covered whatever the seed picked.
    auto forced = draw;
    forced.pattern = 0;
    EXPECT_EQ(RandomNameGenerator::nameFor(forced), adj + " " + nn);
    forced.pattern = 1;
    EXPECT_EQ(RandomNameGenerator::nameFor(forced), nn + " " + vb);
    forced.pattern = 2;
    EXPECT_EQ(RandomNameGenerator::nameFor(forced), adj + " " + nn + " " + vb);

    // Two generators seeded alike give the same names in the same order.
    RandomNameGenerator c(7), d(7);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(c.randomName(), d.randomName());
}

TEST(RandomNames, RandomlySeededGeneratorsDiffer)
{
    RandomNameGenerator a, b;
    juce::StringArray first, second;
    // Five names are compared as a sequence, since a single name could coincide by chance.
    for (int i = 0; i < 5; ++i)
    {
        first.add(a.randomName());
        second.add(b.randomName());
    }
    EXPECT_NE(first, second);
}

TEST(RandomNames, CapitalizeMakesOneCapitalThenLowerCase)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Only the first character of the whole string is raised, so "two WORDS" becomes "Two words".
    // A leading digit has no capital and stays, and empty input gives empty output.
    for (const auto& c : { Case { "", "" }, Case { "BASS", "Bass" }, Case { "bass", "Bass" }, Case { "a", "A" },
                           Case { "mIxEd", "Mixed" }, Case { "two WORDS", "Two words" }, Case { "1abc", "1abc" } })
        EXPECT_EQ(RandomNameGenerator::capitalize(c.in), juce::String(c.out)) << c.in;
}
