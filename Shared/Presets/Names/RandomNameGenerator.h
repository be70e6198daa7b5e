#pragma once

// Made-up preset names from English words: "Adjective Noun", "Noun Verb" or
// "Adjective Noun Verb". The three word lists are embedded text (one entry a line) and are
// read once when the code is loaded. Message thread; a generator is not shared between
// threads.

#include <juce_core/juce_core.h>

namespace brevina
{
class RandomNameGenerator
{
public:
    RandomNameGenerator();                          // seeded randomly
    explicit RandomNameGenerator(juce::int64 seed); // the same seed gives the same names

    // A new name; always takes four draws: adjective, noun, verb, pattern.
    juce::String randomName();

    // The four draws of one name: list positions and the pattern (0, 1 or 2).
    struct Draw
    {
        int adjective = 0;
        int noun = 0;
        int verb = 0;
        int pattern = 0;
    };
    Draw nextDraw();
    static juce::String nameFor(const Draw& draw);

    // First code point upper case, the rest lower case; empty stays empty.
    static juce::String capitalize(const juce::String& word);

    static const juce::StringArray ADJECTIVES;
    static const juce::StringArray NOUNS;
    static const juce::StringArray VERBS;

private:
    juce::Random random;
};
} // namespace brevina
