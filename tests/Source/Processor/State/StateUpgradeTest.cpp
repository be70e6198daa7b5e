// The version upgrade of older parameter state trees: which steps run per version, each
// step's numbers, and that only the tree changes.

#include "StateUpgrade.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brevina::state;

namespace
{
// Values keep the type they are given. oldTree passes numbers as text and other tests pass
// doubles, so the upgrade is exercised with both.
void addParam (juce::ValueTree& tree, const char* id, juce::var value)
{
    juce::ValueTree p ("PARAM");
    p.setProperty ("id", id, nullptr);
    p.setProperty ("value", value, nullptr);
    tree.appendChild (p, nullptr);
}

// Text converts to a number here. An id without a PARAM child also reads as 0.0, because JUCE
// returns an invalid tree whose property is void.
double valueOf (const juce::ValueTree& tree, const char* id)
{
    return (double) tree.getChildWithProperty ("id", id).getProperty ("value");
}

struct Upgrades
{
    std::vector<std::pair<juce::String, int>> calls;
    // The returned lambda holds a pointer to this object, so the object must outlive the upgrade
    // call. The added "+" shows that the returned text, not the original one, was stored in the
    // tree.
    ModRouteUpgrade fn()
    {
        return [this] (const juce::String& text, int version) {
            calls.emplace_back (text, version);
            return text + "+";
        };
    }
};

juce::ValueTree oldTree (juce::var version)
{
    juce::ValueTree tree ("Brev");
    // A void version leaves the property out altogether, which is how the tests make a tree
    // without a version.
    if (! version.isVoid())
        tree.setProperty ("version", version, nullptr);
    tree.setProperty ("activeMods", "ab", nullptr);
    tree.setProperty ("storedMods", "", nullptr);
    addParam (tree, "synth1HighPassRes", "0.9");
    addParam (tree, "synth2HighPassRes", "0.5");
    addParam (tree, "synth1LowPassCutoff", "0.5");
    addParam (tree, "synth1SubCutoff", "0.25");
    addParam (tree, "synth1Lfo1Phase", "0.9");
    addParam (tree, "synth1Lfo1Wave", "0");
    return tree;
}
} // namespace

TEST (StateUpgrade, CurrentAndNewerVersionsStayUnchanged)
{
    // Version 5 is not in this list: it changes no numbers but still has its mod text converted,
    // as the next test shows.
    for (int version : { 6, 7, 100 })
    {
        auto tree = oldTree (version);
        // At version 4 a root "hold" is moved into a parameter, so its presence here would reveal
        // a step that ran by mistake.
        tree.setProperty ("hold", "1", nullptr);
        const auto before = tree.createCopy();
        Upgrades upgrades;
        upgradePresetVersion (tree, upgrades.fn());
        EXPECT_TRUE (tree.isEquivalentTo (before)) << version;
        EXPECT_TRUE (upgrades.calls.empty());
    }
}

TEST (StateUpgrade, StepsRunFromTheFirstThatApplies)
{
    struct Case
    {
        juce::var version;
        // One flag per step: a is high-pass resonance (below version 2), b filter cutoff (below
        // 3), c LFO phase (below 4) and d the keyboard settings (below 5). A version of 3
        // therefore runs only c and d.
        bool a, b, c, d;
    };
    const Case cases[] = {
        { juce::var(), true, true, true, true }, { 0, true, true, true, true },   { -3, true, true, true, true },
        { "abc", true, true, true, true },       { 1, true, true, true, true },   { 2, false, true, true, true },
        { 3, false, false, true, true },         { 4, false, false, false, true }, { 5, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version.toString());
        auto tree = oldTree (c.version);
        Upgrades upgrades;
        upgradePresetVersion (tree, upgrades.fn());

        // A changed value is a float widened to double, hence the cast: 0.74f and 0.74 differ as
        // doubles and this comparison is exact.
        EXPECT_EQ (valueOf (tree, "synth1HighPassRes"), c.a ? (double) 0.74f : 0.9);
        EXPECT_EQ (valueOf (tree, "synth1LowPassCutoff") != 0.5, c.b);
        EXPECT_EQ (valueOf (tree, "synth1Lfo1Phase") != 0.9, c.c);
        EXPECT_EQ (tree.hasProperty ("keyboardScrollerWidth"), c.d);
        // The upgrade leaves the version as it found it, and a tree without one still has none
        // afterwards.
        EXPECT_EQ (tree.getProperty ("version"), c.version);

        // The mod text is converted once for each of these versions, 5 included, even where no
        // numeric step applies.
        ASSERT_EQ (upgrades.calls.size(), 1u);
        EXPECT_EQ (upgrades.calls[0].first, "ab");
        // A missing or unreadable version reaches the callback as 0, while a negative one is
        // passed on unchanged, so -3 arrives as -3.
        const int expectedVersion = c.version.isVoid() || c.version.toString() == "abc" ? 0 : (int) c.version;
        EXPECT_EQ (upgrades.calls[0].second, expectedVersion);
        EXPECT_EQ (tree.getProperty ("activeMods").toString(), "ab+");
        EXPECT_EQ (tree.getProperty ("storedMods").toString(), "");
    }
}

TEST (StateUpgrade, HighPassResonanceAndCutoffNumbers)
{
    struct Case
    {
        const char* id;
        double in;
        double out;
    };
    // Filter cutoffs drop by about 0.0486 and stop at 0: 0.5 becomes 0.4514. Sub cutoffs follow a
    // line of slope about 1.1202 and offset -0.1315, also stopped at 0: 0.5 gives 0.5601 - 0.1315
    // = 0.4286, while 0.1 would fall below zero and gives 0.
    const Case cases[] = {
        { "synth1HighPassRes", 0.9, 0.7400000095367432 }, { "synth2HighPassRes", 0.5, 0.5 },
        { "synth1LowPassCutoff", 0.0, 0.0 },             { "synth1LowPassCutoff", 0.05, 0.0013983 },
        { "synth1HighPassCutoff", 0.5, 0.4513984 },      { "synth2LowPassCutoff", 1.0, 0.9513983 },
        { "synth2HighPassCutoff", 0.5, 0.4513984 },      { "synth1SubCutoff", 0.0, 0.0 },
        { "synth1SubCutoff", 0.1, 0.0 },                 { "synth2SubCutoff", 0.25, 0.1485864 },
        { "synth2SubCutoff", 0.5, 0.4286325 },           { "synth1SubCutoff", 1.0, 0.9887248 },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("Brev");
        tree.setProperty ("version", 1, nullptr);
        addParam (tree, c.id, c.in);
        // No callback is needed, as this tree has neither activeMods nor storedMods.
        upgradePresetVersion (tree, {});
        EXPECT_NEAR (valueOf (tree, c.id), c.out, 2e-7) << c.id << " " << c.in;
        // Stored as a double holding a single-precision number.
        EXPECT_EQ (valueOf (tree, c.id), (double) (float) valueOf (tree, c.id));
    }
}

TEST (StateUpgrade, LfoPhases)
{
    struct Case
    {
        juce::var wave;
        double phase;
        double out;
    };
    // The wave chooses the shift, and the sum wraps at 1. Waves 0 and 1 add 0.25, so 0.9 becomes
    // 1.15 and then 0.15; waves 2 and 3 add 0.5, so 0.75 becomes 0.25. Waves 4 and -1 leave the
    // phase where it was.
    const Case cases[] = {
        { 0, 0.9, (double) 0.14999998f }, { 1, 0.5, 0.75 }, { 3, 0.75, 0.25 }, { 2, 0.25, 0.75 },
        { 4, 0.3, (double) 0.3f },        { -1, 0.3, (double) 0.3f },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree ("Brev");
        tree.setProperty ("version", 3, nullptr);
        addParam (tree, "synth2Lfo3Phase", c.phase);
        addParam (tree, "synth2Lfo3Wave", c.wave);
        upgradePresetVersion (tree, {});
        EXPECT_NEAR (valueOf (tree, "synth2Lfo3Phase"), c.out, 1e-7) << c.wave.toString();
        EXPECT_EQ ((int) tree.getChildWithProperty ("id", "synth2Lfo3Wave").getProperty ("value"), (int) c.wave);
    }

    // Without the matching wave parameter the shift is unknown, so the phase must stay exactly
    // 0.9, not even rounded to single precision.
    juce::ValueTree lonely ("Brev");
    lonely.setProperty ("version", 3, nullptr);
    addParam (lonely, "synth1Lfo2Phase", 0.9);
    upgradePresetVersion (lonely, {});
    EXPECT_EQ (valueOf (lonely, "synth1Lfo2Phase"), 0.9);
}

TEST (StateUpgrade, KeyboardSettingsMoveIntoParameters)
{
    juce::ValueTree tree ("Brev");
    tree.setProperty ("version", 4, nullptr);
    tree.setProperty ("keyboardCorrection", "0.5", nullptr);
    tree.setProperty ("hold", "0.5", nullptr);
    addParam (tree, "keyboardCorrection", 1.0);
    addParam (tree, "synth1LowPassCutoff", 0.5);
    upgradePresetVersion (tree, {});

    // Two parameters existed and two are appended, so the old keyboardCorrection child remains.
    // The new one is read by index because a search by id would find the older 1.0 first.
    ASSERT_EQ (tree.getNumChildren(), 4);
    EXPECT_EQ (tree.getChild (2).getProperty ("id").toString(), "keyboardCorrection");
    EXPECT_EQ ((double) tree.getChild (2).getProperty ("value"), 0.5);
    EXPECT_EQ (tree.getChild (3).getProperty ("id").toString(), "syn_hold_t");
    EXPECT_EQ ((double) tree.getChild (3).getProperty ("value"), 0.5);
    EXPECT_FALSE (tree.hasProperty ("keyboardCorrection"));
    EXPECT_FALSE (tree.hasProperty ("hold"));
    EXPECT_EQ ((double) tree.getProperty ("keyboardScrollerWidth"), 300.0);
    // This is 0.21 in single precision, widened to double.
    EXPECT_EQ ((double) tree.getProperty ("keyboardScrollerPos"), 0.20999999344348907);
    // The cutoff step applies only below version 3, so it must not touch this tree.
    EXPECT_EQ (valueOf (tree, "synth1LowPassCutoff"), 0.5);

    juce::ValueTree bare ("Brev");
    bare.setProperty ("version", 4, nullptr);
    upgradePresetVersion (bare, {});
    EXPECT_EQ (bare.getNumChildren(), 0);
    // The version and the two scroller properties. With no root settings to move, no parameters
    // are created.
    EXPECT_EQ (bare.getNumProperties(), 3);
}

TEST (StateUpgrade, BadNumbersAndEmptyTrees)
{
    // No version is set, so every step runs on these values.
    juce::ValueTree tree ("Brev");
    addParam (tree, "synth1LowPassCutoff", "nan");
    addParam (tree, "synth1HighPassRes", "1e999");
    addParam (tree, "synth2LowPassCutoff", "abc");
    tree.setProperty ("hold", "inf", nullptr);
    upgradePresetVersion (tree, {});
    // Text that does not convert to a finite number is left as written instead of being replaced
    // by a computed result.
    EXPECT_EQ (tree.getChildWithProperty ("id", "synth1LowPassCutoff").getProperty ("value").toString(), "nan");
    EXPECT_EQ (tree.getChildWithProperty ("id", "synth1HighPassRes").getProperty ("value").toString(), "1e999");
    EXPECT_EQ (valueOf (tree, "synth2LowPassCutoff"), 0.0);
    EXPECT_EQ (valueOf (tree, "syn_hold_t"), 0.0);

    juce::ValueTree invalid;
    upgradePresetVersion (invalid, {});
    EXPECT_FALSE (invalid.isValid());
}
