// The custom properties applied to the running instrument, and collected back from it.

#include "CustomPropertyApplier.h"

#include "ControllerMapFile.h"
#include "TreeWith.h"
#include "front/Midi.h"
#include "modulation/ZKModProcessor.h"
#include "support/InstrumentRig.h"

#include <gtest/gtest.h>

#include <map>

using namespace brevina::state;
using statetest::treeWith;

namespace
{
struct Applied
{
    testsupport::InstrumentRig rig;
    // Bound through rig.engine, so rig has to stay declared above it: members are initialised in
    // declaration order.
    zelk::ZKModProcessor& mods = rig.engine->modulation();
    zelk::RelaxedAtomic<int> scaleMask { 1 };
    zelk::RelaxedAtomic<float> scrollerPos { 0.9f };
    zelk::RelaxedAtomic<float> scrollerWidth { 10.0f };
    juce::String uuid = "old";
    int index = 5;
    std::map<juce::String, juce::String> preferences;

    // Builds a fresh set of targets for each load or capture. They hold pointers to this fixture's
    // members and lambdas that capture this, so they must not be used after the Applied is gone.
    CustomPropertyTargets targets()
    {
        CustomPropertyTargets t (rig.graph, *rig.sugar);
        t.mods = &mods;
        t.scaleMask = &scaleMask;
        t.keyboardScrollerPos = &scrollerPos;
        t.keyboardScrollerWidth = &scrollerWidth;
        // A missing key has to come back as nullopt rather than an empty string, because the
        // applier falls through to its own default only when there is no preference. Using find
        // also keeps the lookup from inserting the key.
        t.preference = [this] (const juce::String& key) -> std::optional<juce::String> {
            auto it = preferences.find (key);
            return it == preferences.end() ? std::nullopt : std::optional<juce::String> (it->second);
        };
        t.presetUniqueId = &uuid;
        t.presetIndex = &index;
        // The legacy hold and correction go to the host values, as the processor's do.
        t.hostValue = [this] (const char* id) { return rig.engine->getValue (rig.engine->valueIndex (id)); };
        t.setHostValue = [this] (const char* id, float plain) { rig.engine->setValue (id, plain); };
        return t;
    }

    // A load off the audio thread; its graph-only settings land at the next block.
    void apply (const juce::ValueTree& tree, bool scaleLocked = false)
    {
        auto t = targets();
        // Set on targets made for this one load, so a lock passed to one call does not carry over
        // to the next.
        t.scaleLocked = scaleLocked;
        applyCustomProperties (readCustomProperties (tree), t);
        rig.renderBlock();
    }

    float param (const char* id) { return rig.param (id)->value; }
    zelk::Midi& midi() { return *rig.sugar->midi; }
};
} // namespace

// Every setting that could already sit at its default is first moved away from it, then a tree
// without properties is applied. What the checks find was therefore written by the load.
TEST (CustomPropertyApplier, BareTreeTakesTheDefaults)
{
    Applied a;
    // Both switches must be on, otherwise the pitch bend range and the controller map would keep
    // what they had and the defaults would not show.
    a.rig.sugar->loadPitchBendFromPreset = 1;
    a.rig.sugar->loadMappingFromPreset = 1;
    a.rig.graph.setPolyphonic (true);
    a.midi().setMappingSnippet ("\t\t\"synth1Glide\": [7, 0],\n");
    a.rig.graph.pitchBendRange = 12;

    a.apply (juce::ValueTree ("Brev"));

    EXPECT_FALSE (a.rig.graph.getPolyphonic());
    EXPECT_EQ (a.rig.graph.accentDefaultEnabled, 1);
    EXPECT_EQ (a.rig.graph.getPort (201).scaleEnabled, 1.0f);
    EXPECT_EQ (a.rig.graph.getPort (201).scale, 1.0f);
    EXPECT_EQ (a.rig.graph.getPort (464).scale, 1.0f);
    EXPECT_EQ (a.param ("glideOnLegatoParam"), 0.0f);
    EXPECT_EQ (a.rig.graph.getVoiceAllocationMode(), 1);
    // 4095 is 0xFFF, all twelve semitones enabled.
    EXPECT_EQ (a.scaleMask, 4095);
    EXPECT_EQ (a.rig.graph.baseFreq, 440.0f);
    EXPECT_EQ (a.param ("baseTuning"), 0.0f);
    EXPECT_EQ (a.scrollerPos, 0.25f);
    EXPECT_EQ (a.scrollerWidth, 300.0f);
    EXPECT_EQ (a.rig.graph.pitchBendRange, 2);
    // The default map replaces the Glide entry set above instead of being added to it.
    EXPECT_EQ (a.midi().getMappingSnippet(), "\t\t\"syn_hold_t\": [64, 0],\n\t\t\"synth1LowPassCutoff\": [74, 0],\n");
    // The preset's id and index have no default: without their properties the earlier values stay.
    EXPECT_EQ (a.uuid, "old");
    EXPECT_EQ (a.index, 5);
}

// The stored property wins, then the preference, then 2, and the result is capped at 96. A stored
// "1e9" still counts as a number, so it becomes 96 and the preference "5" is not consulted; a
// stored "nan" counts as absent, so the preference "7" is used.
TEST (CustomPropertyApplier, PitchBendRangeFromStatePreferenceOrTwo)
{
    struct Case
    {
        juce::var stored;      // void: absent
        const char* preference; // null: absent
        int expected;
    };
    const Case cases[] = {
        { 12, nullptr, 12 }, { juce::var(), "24", 24 }, { juce::var(), nullptr, 2 }, { "1e9", "5", 96 },
        { juce::var(), "1000", 96 }, { "nan", "7", 7 },
    };
    for (const auto& c : cases)
    {
        // A new rig for each row, so a range left by one case cannot pass for the result of the
        // next.
        Applied a;
        a.rig.sugar->loadPitchBendFromPreset = 1;
        if (c.preference != nullptr)
            a.preferences["pitchBendRange"] = c.preference;
        auto tree = juce::ValueTree ("Brev");
        // A void case must leave the property out altogether; setting it to a void value would
        // test something else.
        if (! c.stored.isVoid())
            tree.setProperty ("pitchBendRange", c.stored, nullptr);
        a.apply (tree);
        EXPECT_EQ (a.rig.graph.pitchBendRange, c.expected) << c.stored.toString() << " " << (c.preference ? c.preference : "-");
    }

    // With the switch off the stored 12 is ignored and the range set beforehand stays, with no
    // fallback to a preference or to 2.
    Applied off;
    off.rig.sugar->loadPitchBendFromPreset = 0;
    off.rig.graph.pitchBendRange = 5;
    off.apply (treeWith ({ { "pitchBendRange", 12 } }));
    EXPECT_EQ (off.rig.graph.pitchBendRange, 5);
}

// The same tree is loaded twice and only the lock differs, so the first result is due to the lock
// and not to values the applier would have refused.
TEST (CustomPropertyApplier, ScaleLockKeepsScaleTuningAndScroller)
{
    Applied a;
    a.scaleMask = 2741;
    a.apply (treeWith ({ { "scale", 129 }, { "baseFreq", 430.0 }, { "keyboardScrollerPos", 0.5 } }), true);
    EXPECT_EQ (a.scaleMask, 2741);
    EXPECT_EQ (a.rig.graph.baseFreq, 440.0f);
    EXPECT_EQ (a.scrollerPos, 0.9f);

    a.apply (treeWith ({ { "scale", 129 }, { "baseFreq", 430.0 }, { "keyboardScrollerPos", 0.5 } }), false);
    EXPECT_EQ (a.scaleMask, 129);
    EXPECT_EQ (a.rig.graph.baseFreq, 430.0f);
    // The parameter holds half the distance from 440 Hz in octaves: log2(430 / 440) is about
    // -0.03317, and half of that is -0.01658.
    EXPECT_FLOAT_EQ (a.param ("baseTuning"), -0.016583443f);
    EXPECT_EQ (a.scrollerPos, 0.5f);
}

// Frequency and tuning parameter must move together. Zero, negative and non-numeric input all end
// at 440 Hz with a tuning of 0, which also keeps the logarithm away from values it cannot take.
TEST (CustomPropertyApplier, BaseFrequencyTable)
{
    struct Case
    {
        juce::var freq;
        float hz;
        float tuning;
    };
    const Case cases[] = { { 430.0, 430.0f, -0.016583443f }, { 450.0, 450.0f, 0.016210794f }, { 440.0, 440.0f, 0.0f },
                           { "0", 440.0f, 0.0f },            { "-5", 440.0f, 0.0f },          { "nan", 440.0f, 0.0f } };
    for (const auto& c : cases)
    {
        Applied a;
        a.apply (treeWith ({ { "baseFreq", c.freq } }));
        EXPECT_EQ (a.rig.graph.baseFreq, c.hz) << c.freq.toString();
        EXPECT_FLOAT_EQ (a.param ("baseTuning"), c.tuning) << c.freq.toString();
    }
}

// The switch stored in a state is applied before that state's map is considered, so it decides
// about the map beside it and not only about later loads.
TEST (CustomPropertyApplier, MappingSwitchOfTheStateGovernsItsMap)
{
    Applied a;
    a.rig.sugar->loadMappingFromPreset = 1;
    a.midi().setMappingSnippet ("\t\t\"synth1Glide\": [7, 0],\n");
    // The rig's switch is on before this load, yet the OscWave map is refused because the state
    // itself brings "0".
    a.apply (treeWith ({ { "loadMappingFromPreset", "0" }, { "midiMap", "\t\t\"synth1OscWave\": [9, 0],\n" } }));
    EXPECT_EQ (a.rig.sugar->loadMappingFromPreset, 0);
    EXPECT_EQ (a.midi().getMappingSnippet(), "\t\t\"synth1Glide\": [7, 0],\n");

    // The reverse case: the switch was off, and the state that turns it on gets its own map loaded
    // in the same call.
    a.apply (treeWith ({ { "loadMappingFromPreset", "1" }, { "midiMap", "\t\t\"synth1OscWave\": [9, 1],\n" } }));
    EXPECT_EQ (a.rig.sugar->loadMappingFromPreset, 1);
    EXPECT_EQ (a.midi().getMappingSnippet(), "\t\t\"synth1OscWave\": [9, 1],\n");

    // A controller beyond the 128 lists leaves the parameter unmapped.
    a.apply (treeWith ({ { "midiMap", "\t\t\"synth1OscWave\": [128, 0],\n\t\t\"synth1Glide\": [3, 0],\n" } }));
    // Only the entry with controller 128 is dropped, the valid one after it is still read. The
    // OscWave entry of the previous load is gone too, since a map replaces the old one as a whole.
    EXPECT_EQ (a.midi().getMappingSnippet(), "\t\t\"synth1Glide\": [3, 0],\n");
}

// Input channels are limited to 0..17, so 20 becomes 17 and -3 becomes 0. Channel 17 selects zone
// 0 with 15 member channels and a per-note bend range of 48; the other values give zone -1, no
// members and a range of 0.
TEST (CustomPropertyApplier, MidiChannels)
{
    struct Case
    {
        juce::var in;
        int channel, zone, members;
        float perNote;
    };
    const Case cases[] = { { 17, 17, 0, 15, 48.0f }, { 20, 17, 0, 15, 48.0f }, { -3, 0, -1, 0, 0.0f }, { 0, 0, -1, 0, 0.0f },
                           { 5, 5, -1, 0, 0.0f } };
    for (const auto& c : cases)
    {
        Applied a;
        // Channel 3 is not an expected result in the table, so a load that changed nothing would
        // fail in each row.
        a.midi().inputChannel = 3;
        a.apply (treeWith ({ { "midiInChannel", c.in } }));
        EXPECT_EQ (a.midi().inputChannel, c.channel) << c.in.toString();
        EXPECT_EQ (a.midi().inputZone, c.zone) << c.in.toString();
        EXPECT_EQ (a.midi().inputMemberCount, c.members) << c.in.toString();
        EXPECT_EQ (a.rig.graph.perNoteBendRange, c.perNote) << c.in.toString();
    }

    Applied out;
    out.midi().outputChannel = 4;
    out.apply (treeWith ({ { "midiOutChannel", 0 } }));
    // The output has no channel 0: its lower limit is 1, while the input accepts 0.
    EXPECT_EQ (out.midi().outputChannel, 1);
    EXPECT_EQ (out.midi().outputZone, -1);
    out.apply (treeWith ({ { "midiOutChannel", 17 } }));
    EXPECT_EQ (out.midi().outputChannel, 17);
    EXPECT_EQ (out.midi().outputZone, 0);
    EXPECT_EQ (out.midi().outputMemberCount, 15);
}

TEST (CustomPropertyApplier, LegacyHoldAndCorrectionAndVoicing)
{
    Applied a;
    // Guards the check after the load: the hold has to come from the tree and not from the rig's
    // starting state.
    ASSERT_FALSE (a.rig.graph.isSynthHeld());
    // In a version 4 state the hold and the correction are properties of the root. They reach the
    // engine through setHostValue, and the hold shows in the graph only after the block that apply
    // renders.
    a.apply (treeWith ({ { "version", 4 }, { "hold", "1" }, { "keyboardCorrection", "0.5" } }));
    EXPECT_TRUE (a.rig.graph.isSynthHeld());
    EXPECT_EQ (a.param ("keyboardCorrection"), 0.5f);

    a.apply (treeWith ({ { "duophonicEnabled", "1" }, { "accentDefaultEnabled", "0" }, { "glideOnLegatoEnabled", "1" },
                         { "voiceAllocationMode", "7" }, { "currentPresetUuid", "Zelk:Init" },
                         { "currentPresetFactoryIndex", 102 } }));
    EXPECT_TRUE (a.rig.graph.getPolyphonic());
    // Switching the accent default off shows up as a scale of 0 on ports 201 and 464, where the
    // bare tree gave 1.
    EXPECT_EQ (a.rig.graph.getPort (201).scale, 0.0f);
    EXPECT_EQ (a.rig.graph.getPort (464).scale, 0.0f);
    EXPECT_EQ (a.param ("glideOnLegatoParam"), 1.0f);
    // An unknown mode such as 7 falls back to 1; it is not cut to the nearest valid mode.
    EXPECT_EQ (a.rig.graph.getVoiceAllocationMode(), 1);
    EXPECT_EQ (a.uuid, "Zelk:Init");
    EXPECT_EQ (a.index, 102);

    a.apply (treeWith ({ { "voiceAllocationMode", "2" } }));
    EXPECT_EQ (a.rig.graph.getVoiceAllocationMode(), 2);
}

// Loads settings into one instrument, captures them into a tree and loads that tree into a second
// one. The chosen values all differ from the defaults (mode 3 against 1, 432 Hz against 440), so a
// property lost on the way would be noticed.
TEST (CustomPropertyApplier, CapturedSettingsReadBackTheSame)
{
    Applied a;
    a.rig.sugar->loadMappingFromPreset = 1;
    a.apply (treeWith ({ { "duophonicEnabled", "1" }, { "voiceAllocationMode", "3" }, { "scale", 2741 },
                         { "baseFreq", 432.0 }, { "midiMap", "\t\t\"synth1Glide\": [7, 1],\n" } }));

    juce::ValueTree tree ("Brev");
    writeCustomProperties (tree, captureCustomProperties (a.targets()), true);
    EXPECT_EQ (tree.getProperty ("duophonicEnabled").toString(), "1");
    EXPECT_EQ ((int) tree.getProperty ("voiceAllocationMode"), 3);
    EXPECT_EQ ((int) tree.getProperty ("scale"), 2741);
    EXPECT_EQ ((double) tree.getProperty ("baseFreq"), 432.0);
    EXPECT_EQ (tree.getProperty ("midiMap").toString(), "\t\t\"synth1Glide\": [7, 1],\n");
    // No tempo was loaded, so 120 is what the capture takes from the running instrument.
    EXPECT_EQ ((double) tree.getProperty ("tempo"), 120.0);

    Applied b;
    b.rig.sugar->loadMappingFromPreset = 1;
    b.apply (tree);
    EXPECT_TRUE (b.rig.graph.getPolyphonic());
    EXPECT_EQ (b.rig.graph.getVoiceAllocationMode(), 3);
    EXPECT_EQ (b.scaleMask, 2741);
    EXPECT_EQ (b.rig.sugar->midi->getMappingSnippet(), "\t\t\"synth1Glide\": [7, 1],\n");
}
