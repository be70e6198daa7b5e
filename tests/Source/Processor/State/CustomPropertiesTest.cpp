// Reading and writing the custom root properties of the parameter state tree.

#include "CustomProperties.h"
#include "TreeWith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace brevina::state;

using statetest::treeWith;

TEST (CustomProperties, BareTreeGivesTheDefaults)
{
    // midiMap and currentPresetUuid come back without a value when the property is absent, so a
    // caller can tell that from a stored text. Plain fields get a usable default instead.
    const auto r = readCustomProperties (juce::ValueTree ("Brev"));
    EXPECT_FALSE (r.midiInChannel);
    EXPECT_FALSE (r.midiOutChannel);
    EXPECT_FALSE (r.loadMappingFromPreset);
    EXPECT_FALSE (r.loadPitchBendFromPreset);
    EXPECT_TRUE (r.activeMods.isEmpty());
    EXPECT_TRUE (r.storedMods.isEmpty());
    EXPECT_FALSE (r.duophonicEnabled);
    EXPECT_TRUE (r.accentDefaultEnabled);
    EXPECT_FALSE (r.glideOnLegatoEnabled);
    EXPECT_EQ (r.voiceAllocationMode, 1);
    EXPECT_FALSE (r.hold);
    EXPECT_FALSE (r.keyboardCorrection);
    EXPECT_FALSE (r.currentPresetUuid);
    EXPECT_FALSE (r.currentPresetFactoryIndex);
    // 4095 is twelve set bits, the full mask.
    EXPECT_EQ (r.scale, 4095);
    EXPECT_EQ (r.baseFreq, 440.0f);
    EXPECT_EQ (r.baseTuning, 0.0f);
    EXPECT_EQ (r.keyboardScrollerPos, 0.25f);
    EXPECT_EQ (r.keyboardScrollerWidth, 300.0f);
    EXPECT_FALSE (r.pitchBendRange);
    EXPECT_FALSE (r.midiMap);
}

TEST (CustomProperties, BaseFrequencyGivesTheTuning)
{
    struct Case
    {
        // A var, because the property may hold a number or, after a trip through XML, text.
        juce::var baseFreq;
        float frequency;
        float tuning;
    };
    // Zero, negative, infinite, overflowing and non-numeric frequencies all fall back to 440,
    // which gives tuning 0.
    const Case cases[] = {
        { "430.0", 430.0f, -0.016583443f }, { "450", 450.0f, 0.016210794f }, { 440.0, 440.0f, 0.0f },
        { "0", 440.0f, 0.0f },              { "-5", 440.0f, 0.0f },           { "nan", 440.0f, 0.0f },
        { "inf", 440.0f, 0.0f },            { "1e999", 440.0f, 0.0f },        { "abc", 440.0f, 0.0f },
        { "", 440.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto r = readCustomProperties (treeWith ({ { "baseFreq", c.baseFreq } }));
        EXPECT_EQ (r.baseFreq, c.frequency) << c.baseFreq.toString();
        EXPECT_NEAR (r.baseTuning, c.tuning, 1e-8) << c.baseFreq.toString();
        EXPECT_TRUE (std::isfinite (r.baseTuning));
    }
    // The results fit 2.875 - x / 24 with x = 69 - 12 * log2 (f / 440), which comes to half of
    // log2 (f / 440) inside the range. 440 gives x = 69 and tuning 0; 450 gives about 0.0324 / 2 =
    // 0.0162.
    EXPECT_EQ (baseTuningForFrequency (430.0), -0.016583443f);
    EXPECT_EQ (baseTuningForFrequency (450.0), 0.016210794f);
    // x clamped to 0..127: far outside the keyboard the tuning stops at its ends.
    EXPECT_EQ (baseTuningForFrequency (1.0e9), 2.875f);
    // x falls as the frequency rises. 1.0e9 is held at x = 0, which gives 2.875, and 1.0e-9 at x =
    // 127, which gives about -2.417.
    EXPECT_FLOAT_EQ (baseTuningForFrequency (1.0e-9), 2.875f - 127.0f / 24.0f);
}

TEST (CustomProperties, OutOfRangeValuesAreMended)
{
    struct Case
    {
        const char* key;
        juce::var value;
        // The fields differ in type, so a row brings its own check instead of an expected value.
        std::function<void (const CustomPropertiesRead&)> check;
    };
    // The rules differ by key. An allocation mode out of range returns to 1, but "abc" reads as 0,
    // which is itself a valid mode. Pitch bend is clamped to 0..96, yet infinity leaves it unset.
    // The scale is masked with 4095, not clamped: 8192 has no bit in the mask and gives 0, while
    // -1 has them all. The input channel is clamped to 0..17 and the output channel to 1..17. A
    // number followed by a letter, such as "0.34644f", keeps its numeric part.
    const Case cases[] = {
        { "voiceAllocationMode", "7", [] (auto& r) { EXPECT_EQ (r.voiceAllocationMode, 1); } },
        { "voiceAllocationMode", "-1", [] (auto& r) { EXPECT_EQ (r.voiceAllocationMode, 1); } },
        { "voiceAllocationMode", "3", [] (auto& r) { EXPECT_EQ (r.voiceAllocationMode, 3); } },
        { "voiceAllocationMode", "abc", [] (auto& r) { EXPECT_EQ (r.voiceAllocationMode, 0); } },
        { "voiceAllocationMode", "nan", [] (auto& r) { EXPECT_EQ (r.voiceAllocationMode, 1); } },
        { "pitchBendRange", "1e9", [] (auto& r) { EXPECT_EQ (r.pitchBendRange, 96.0f); } },
        { "pitchBendRange", "-4", [] (auto& r) { EXPECT_EQ (r.pitchBendRange, 0.0f); } },
        { "pitchBendRange", "12", [] (auto& r) { EXPECT_EQ (r.pitchBendRange, 12.0f); } },
        { "pitchBendRange", "inf", [] (auto& r) { EXPECT_FALSE (r.pitchBendRange); } },
        { "scale", "65535", [] (auto& r) { EXPECT_EQ (r.scale, 4095); } },
        { "scale", "8192", [] (auto& r) { EXPECT_EQ (r.scale, 0); } },
        { "scale", "abc", [] (auto& r) { EXPECT_EQ (r.scale, 0); } },
        { "scale", "-1", [] (auto& r) { EXPECT_EQ (r.scale, 4095); } },
        { "midiInChannel", "17", [] (auto& r) { EXPECT_EQ (r.midiInChannel, 17); } },
        { "midiInChannel", "20", [] (auto& r) { EXPECT_EQ (r.midiInChannel, 17); } },
        { "midiInChannel", "-3", [] (auto& r) { EXPECT_EQ (r.midiInChannel, 0); } },
        { "midiInChannel", "0", [] (auto& r) { EXPECT_EQ (r.midiInChannel, 0); } },
        { "midiOutChannel", "0", [] (auto& r) { EXPECT_EQ (r.midiOutChannel, 1); } },
        { "midiOutChannel", "17", [] (auto& r) { EXPECT_EQ (r.midiOutChannel, 17); } },
        { "keyboardCorrection", "nan", [] (auto& r) { EXPECT_EQ (r.keyboardCorrection, 1.0f); } },
        { "keyboardCorrection", "0.5", [] (auto& r) { EXPECT_EQ (r.keyboardCorrection, 0.5f); } },
        { "keyboardScrollerPos", "inf", [] (auto& r) { EXPECT_EQ (r.keyboardScrollerPos, 0.25f); } },
        { "keyboardScrollerWidth", "1e999", [] (auto& r) { EXPECT_EQ (r.keyboardScrollerWidth, 300.0f); } },
        { "keyboardScrollerPos", "0.34644f", [] (auto& r) { EXPECT_FLOAT_EQ (r.keyboardScrollerPos, 0.34644f); } },
        { "hold", "1", [] (auto& r) { EXPECT_EQ (r.hold, true); } },
        { "hold", "0", [] (auto& r) { EXPECT_EQ (r.hold, false); } },
        { "duophonicEnabled", "1", [] (auto& r) { EXPECT_TRUE (r.duophonicEnabled); } },
        { "accentDefaultEnabled", "0", [] (auto& r) { EXPECT_FALSE (r.accentDefaultEnabled); } },
        { "loadMappingFromPreset", "0", [] (auto& r) { EXPECT_EQ (r.loadMappingFromPreset, false); } },
        { "currentPresetFactoryIndex", "12", [] (auto& r) { EXPECT_EQ (r.currentPresetFactoryIndex, 12); } },
    };
    for (const auto& c : cases)
    {
        // A failing check reports the line of its lambda, so the trace adds the key and value of
        // the row.
        SCOPED_TRACE (std::string (c.key) + " = " + c.value.toString().toStdString());
        c.check (readCustomProperties (treeWith ({ { c.key, c.value } })));
    }
}

TEST (CustomProperties, WriterKeepsTheOrderAndWritesIdentityOnlyWhenAsked)
{
    CustomPropertiesLive live;
    live.midiMap = "\t\t\"syn_hold_t\": [64, 0],\n";
    // Zero is the edge case here: the writer stores a tiny positive tempo in its place.
    live.tempo = 0.0f;

    juce::ValueTree tree ("Brev");
    tree.setProperty ("name", "Bass", nullptr);
    // scale is set before the writer runs. Setting an existing property replaces the value where
    // it stands, so scale stays second in the expected order and changes from 1 to 4095.
    tree.setProperty ("scale", 1, nullptr);
    writeCustomProperties (tree, live, false);

    const char* expected[] = { "name", "scale", "activeMods", "storedMods", "duophonicEnabled", "accentDefaultEnabled",
                               "glideOnLegatoEnabled", "voiceAllocationMode", "keyboardScrollerPos",
                               "keyboardScrollerWidth", "baseFreq", "loadPitchBendFromPreset", "loadMappingFromPreset",
                               "pitchBendRange", "midiMap", "tempo" };
    // An ASSERT, since the loop below indexes expected by the number of properties in the tree.
    ASSERT_EQ (tree.getNumProperties(), (int) std::size (expected));
    for (int i = 0; i < tree.getNumProperties(); ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), expected[i]);
    EXPECT_EQ ((int) tree.getProperty ("scale"), 4095);
    EXPECT_EQ (tree.getProperty ("loadMappingFromPreset").toString(), "1");
    // The float literal is widened for the compare, because 0.00001 written as a double is a
    // slightly different number.
    EXPECT_EQ ((double) tree.getProperty ("tempo"), (double) 0.00001f);
    EXPECT_FALSE (tree.hasProperty ("currentPresetUuid"));
    EXPECT_FALSE (tree.hasProperty ("midiInChannel"));

    // The second write goes to the same tree: properties already there keep their places, and the
    // four identity ones are added at the end, with midiOutChannel last.
    writeCustomProperties (tree, live, true);
    for (auto key : { "currentPresetUuid", "currentPresetFactoryIndex", "midiInChannel", "midiOutChannel" })
        EXPECT_TRUE (tree.hasProperty (key)) << key;
    EXPECT_EQ (tree.getPropertyName (tree.getNumProperties() - 1).toString(), "midiOutChannel");
}

TEST (CustomProperties, WrittenValuesReadBack)
{
    // Fields not set below keep their defaults, and three of those are checked after the round
    // trip: preset index -1, pitch bend loading off and mapping loading on.
    CustomPropertiesLive live;
    live.activeMods = "00ff";
    live.duophonicEnabled = true;
    live.accentDefaultEnabled = false;
    live.glideOnLegatoEnabled = true;
    live.voiceAllocationMode = 3;
    // 2741 lies within the twelve bits of the mask, so reading does not change it.
    live.scale = 2741;
    live.keyboardScrollerPos = 0.4f;
    live.baseFreq = 432.0f;
    live.pitchBendRange = 12;
    live.midiMap = "x";
    live.currentPresetUuid = "Zelk:Bass";
    // 17 is the top of the allowed range and must come back unclamped.
    live.midiInChannel = 17;
    live.midiOutChannel = 3;

    // In XML the values become attribute texts, so the reader has to parse numbers and switches
    // back from strings, and 0.4f has to survive being printed.
    juce::ValueTree tree ("Brev");
    writeCustomProperties (tree, live, true);
    // Through text, as a chunk would carry it.
    const auto r = readCustomProperties (juce::ValueTree::fromXml (tree.toXmlString()));
    EXPECT_EQ (r.activeMods, "00ff");
    EXPECT_TRUE (r.duophonicEnabled);
    EXPECT_FALSE (r.accentDefaultEnabled);
    EXPECT_TRUE (r.glideOnLegatoEnabled);
    EXPECT_EQ (r.voiceAllocationMode, 3);
    EXPECT_EQ (r.scale, 2741);
    EXPECT_EQ (r.keyboardScrollerPos, 0.4f);
    EXPECT_EQ (r.baseFreq, 432.0f);
    EXPECT_EQ (r.pitchBendRange, 12.0f);
    EXPECT_EQ (r.midiMap, juce::String ("x"));
    EXPECT_EQ (r.currentPresetUuid, juce::String ("Zelk:Bass"));
    // An index of -1 is written and read as a real value, unlike the bare tree, where the index is
    // unset.
    EXPECT_EQ (r.currentPresetFactoryIndex, -1);
    EXPECT_EQ (r.midiInChannel, 17);
    EXPECT_EQ (r.midiOutChannel, 3);
    EXPECT_EQ (r.loadPitchBendFromPreset, false);
    EXPECT_EQ (r.loadMappingFromPreset, true);
}

TEST (CustomProperties, ParameterValuesFromStoredTexts)
{
    struct Case
    {
        juce::var value;
        // No value means that the stored text or number cannot be used, so the caller can tell it
        // from a genuine 0.
        std::optional<double> expected;
    };
    // Leading spaces and a trailing letter are accepted, and true counts as 1. Text without a
    // number gives no value here, whereas readCustomProperties turns "abc" into 0 for the
    // allocation mode and the scale. NaN and infinity are refused both as text and as a double,
    // and "1e999" is refused because it overflows to infinity.
    const Case cases[] = {
        { "0.5", 0.5 },       { "0.34644f", 0.34644 }, { " 3", 3.0 },         { "-1.5", -1.5 },    { ".5", 0.5 },
        { "1e3", 1000.0 },    { 2, 2.0 },              { 0.25, 0.25 },        { true, 1.0 },       { "nan", std::nullopt },
        { "inf", std::nullopt }, { "-inf", std::nullopt }, { "1e999", std::nullopt }, { "", std::nullopt },
        { "abc", std::nullopt }, { juce::var(), std::nullopt }, { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
    };
    // The compare covers the optional itself, so an empty result matches only an expected nullopt,
    // and numbers must be equal without tolerance.
    for (const auto& c : cases)
        EXPECT_EQ (readParameterValue (c.value), c.expected) << c.value.toString();
}
