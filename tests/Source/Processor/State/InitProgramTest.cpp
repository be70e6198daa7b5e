// The processor's one-program source: the init program as the factory keeps it.

#include "InitProgram.h"

#include <gtest/gtest.h>

using namespace brevina::state;

// In this version the hold and the correction are attributes of the root element. The same two ids
// must therefore be absent from the PARAM children, or one setting would have two sources.
TEST (ProgramSource, InitProgramIsVersionFourWithItsLegacyProperties)
{
    InitProgramSource source;
    EXPECT_EQ (source.size(), 1);
    EXPECT_EQ (programName (source, 0), "Init");
    auto element = parseProgram (source, 0);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "Brev");
    EXPECT_EQ (element->getIntAttribute ("version"), 4);
    EXPECT_EQ (element->getStringAttribute ("hold"), "0");
    EXPECT_EQ (element->getStringAttribute ("keyboardCorrection"), "1.0");
    EXPECT_TRUE (element->hasAttribute ("path"));
    EXPECT_EQ (element->getDoubleAttribute ("keyboardScrollerPos"), 0.1);
    // Left out on purpose of the expected program: a load without this property ends at allocation
    // mode 1.
    EXPECT_FALSE (element->hasAttribute ("voiceAllocationMode"));
    EXPECT_FALSE (element->hasAttribute ("midiMap"));

    // Returns the text as stored, so "0" and "0.0" count as different, and gives "absent" for a
    // missing id so that it cannot be confused with an empty value.
    auto value = [&] (const char* id) -> juce::String {
        for (auto* child : element->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");
        return "absent";
    };
    EXPECT_EQ (value ("syn_hold_t"), "absent");
    EXPECT_EQ (value ("keyboardCorrection"), "absent");
    EXPECT_EQ (value ("showOutputVu"), "1.0");
    for (auto layer : { "synth1", "synth2" })
    {
        const juce::String l (layer);
        // The pointer belongs to a temporary string that lives until the end of this statement,
        // long enough for the lookup but not to be kept.
        EXPECT_EQ (value ((l + "Osc1Level").toRawUTF8()), "0.707");
        EXPECT_EQ (value ((l + "Osc2Level").toRawUTF8()), "0.0");
        EXPECT_EQ (value ((l + "NoiseLevel").toRawUTF8()), "0.0");
        EXPECT_EQ (value ((l + "SubLevel").toRawUTF8()), "0.0");
        EXPECT_EQ (value ((l + "OscSpread").toRawUTF8()), "0.0");
        EXPECT_EQ (value ((l + "MixerPan").toRawUTF8()), "0.5");
        EXPECT_EQ (value ((l + "MixerLevel").toRawUTF8()), "0.707");
    }
    EXPECT_EQ (value ("synth1MixerMute"), "0.0");
    // The second layer has the same mixer level as the first and is silenced by its mute alone.
    EXPECT_EQ (value ("synth2MixerMute"), "1.0");
    EXPECT_EQ (value ("synth1Glide"), "0.0");
    EXPECT_EQ (value ("synth1LegatoMode"), "0");
    EXPECT_EQ (element->getNumChildElements(), 172);
}
