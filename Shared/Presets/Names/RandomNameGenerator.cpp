/*
 * Draws four random numbers for a name and then turns them into words, two separate steps, so
 * nameFor gives the same text for the same Draw. After construction only nextDraw advances the
 * generator; the word lists are constants shared by all instances.
 */
#include "RandomNameGenerator.h"

#include "BrevinaWords.h"

namespace brevina
{
namespace
{
juce::StringArray linesOf(const char* data, int size)
{
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(data, size));
    return lines;
}
} // namespace

const juce::StringArray RandomNameGenerator::ADJECTIVES = linesOf(BrevinaWords::adjectives_txt, BrevinaWords::adjectives_txtSize);
const juce::StringArray RandomNameGenerator::NOUNS = linesOf(BrevinaWords::nouns_txt, BrevinaWords::nouns_txtSize);
const juce::StringArray RandomNameGenerator::VERBS = linesOf(BrevinaWords::verbs_txt, BrevinaWords::verbs_txtSize);

RandomNameGenerator::RandomNameGenerator() { random.setSeedRandomly(); }

RandomNameGenerator::RandomNameGenerator(juce::int64 seed) : random(seed) {}

RandomNameGenerator::Draw RandomNameGenerator::nextDraw()
{
    // The order of these calls is part of what a seed means: swapping two, or skipping the verb
    // when the pattern drops it, would change the names that follow.
    Draw d;
    d.adjective = random.nextInt(ADJECTIVES.size());
    d.noun = random.nextInt(NOUNS.size());
    d.verb = random.nextInt(VERBS.size());
    d.pattern = random.nextInt(3);
    return d;
}

juce::String RandomNameGenerator::nameFor(const Draw& d)
{
    // A position outside its list gives an empty word.
    const auto adjective = capitalize(ADJECTIVES[d.adjective]);
    const auto noun = capitalize(NOUNS[d.noun]);
    const auto verb = capitalize(VERBS[d.verb]);
    switch (d.pattern)
    {
        case 0: return adjective + " " + noun;
        case 1: return noun + " " + verb;
        default: return adjective + " " + noun + " " + verb;
    }
}

juce::String RandomNameGenerator::randomName() { return nameFor(nextDraw()); }

juce::String RandomNameGenerator::capitalize(const juce::String& word)
{
    if (word.isEmpty())
        return word;
    const auto first = juce::String::charToString(juce::CharacterFunctions::toUpperCase(word[0]));
    return first + word.toLowerCase().substring(1);
}
} // namespace brevina
