// Layer copy and swap over parameter state trees, with the instrument's real ids.

#include "LayerCopy.h"

#include "BrevinaGraph.h"

#include <gtest/gtest.h>

using namespace brevina::state;

namespace
{
// The host parameter ids: the 154 definition rows, then the processor's own 19.
juce::StringArray hostIds()
{
    // Built once and then shared, because constructing a whole graph for each call would be
    // wasteful. The ids are copied into the array, so the graph can go when the lambda returns.
    static const juce::StringArray ids = [] {
        juce::StringArray result;
        brevina::BrevinaGraph graph;
        for (const auto& row : graph.parameterDefinitions)
            result.add (row->id);
        for (auto id : { "synth1LegatoMode", "synth2LegatoMode", "synth1FilterOrder", "synth2FilterOrder",
                         "synth1OscCrossoverEnabled", "synth2OscCrossoverEnabled", "synth1SubFilterMode",
                         "synth2SubFilterMode", "synth1Osc2Octave", "synth2Osc2Octave", "synth1SubOctave",
                         "synth2SubOctave", "synth1Accent", "synth2Accent", "synth1DelayStereo", "synth2ChorusExpand",
                         "compEnabled", "syn_hold_t", "keyboardCorrection" })
            result.add (id);
        return result;
    }();
    return ids;
}

// Each parameter gets its position times 0.001, from 0.001 for the first to 0.173 for the last.
// All values are distinct and none is zero, so a value taken from the wrong id or from a missing
// one is noticed.
juce::ValueTree stateTree()
{
    juce::ValueTree tree ("Brev");
    int i = 0;
    for (const auto& id : hostIds())
    {
        juce::ValueTree p ("PARAM");
        p.setProperty ("id", id, nullptr);
        p.setProperty ("value", 0.001 * ++i, nullptr);
        tree.appendChild (p, nullptr);
    }
    return tree;
}

// A missing id yields 0.0 here, since an invalid tree returns a void property; no parameter of
// stateTree has that value.
double valueOf (const juce::ValueTree& tree, const juce::String& id)
{
    return (double) tree.getChildWithProperty ("id", id).getProperty ("value");
}
} // namespace

// Of the 82 ids that belong to a layer, 75 may be copied and 7 are held back. Each passing id must
// have its counterpart among the host ids, otherwise the copy would drop it silently.
TEST (LayerCopy, SeventyFiveIdsPerLayerPassAndHaveCounterparts)
{
    const auto ids = hostIds();
    ASSERT_EQ (ids.size(), 173);
    for (int source : { 0, 1 })
    {
        int layerIds = 0, passing = 0;
        for (const auto& id : ids)
        {
            if (id.contains (layerPrefix (source)))
                ++layerIds;
            if (! layerCopyPasses (id, source))
                continue;
            ++passing;
            EXPECT_TRUE (ids.contains (layerCounterpart (id, source))) << id;
        }
        EXPECT_EQ (layerIds, 82) << source;
        EXPECT_EQ (passing, 75) << source;
    }
    // Delay and chorus parameters stay with their layer, including the modulation delay that both
    // layers have.
    for (auto id : { "synth1DelayTime", "synth2ChorusRate", "synth1ModDelay", "synth2ModDelay", "synth1DelayStereo",
                     "synth2ChorusExpand" })
        EXPECT_FALSE (layerCopyPasses (id, juce::String (id).startsWith ("synth1") ? 0 : 1)) << id;
    EXPECT_EQ (layerCounterpart ("synth1LowPassCutoff", 0), "synth2LowPassCutoff");
    EXPECT_EQ (layerCounterpart ("synth2Mute", 1), "synth1Mute");
}

// Source and destination are the same tree here, and the whole copy has to come back with one undo
// step.
TEST (LayerCopy, CopyCarriesValuesAsSinglePrecisionThroughUndo)
{
    auto tree = stateTree();
    // 0.2 has no exact binary form, so after passing through a float it reads 0.20000000298 as a
    // double. Comparing as doubles shows that the copy really narrowed the value.
    tree.getChildWithProperty ("id", "synth1LowPassCutoff").setProperty ("value", 0.2, nullptr);
    // A deep copy is needed: a plain assignment would refer to the same data and change along with
    // the tree.
    const auto before = tree.createCopy();

    juce::UndoManager undo;
    undo.beginNewTransaction ("Copy Synth 1 -> 2");
    EXPECT_EQ (copyLayerValues (0, tree, tree, &undo), 75);

    EXPECT_EQ (valueOf (tree, "synth2LowPassCutoff"), (double) 0.2f);
    EXPECT_EQ (valueOf (tree, "synth2MixerLevel"), (double) (float) valueOf (tree, "synth1MixerLevel"));
    EXPECT_EQ (valueOf (tree, "synth2ModDelay"), valueOf (before, "synth2ModDelay"));
    for (const auto& child : tree)
    {
        const auto id = child.getProperty ("id").toString();
        // Everything outside the destination layer, and its chorus parameters, must keep the exact
        // double, not even rounded to float.
        if (id.contains ("Chorus") || ! id.startsWith ("synth2"))
        {
            EXPECT_EQ (child.getProperty ("value"), before.getChildWithProperty ("id", id).getProperty ("value")) << id;
        }
    }

    ASSERT_TRUE (undo.undo());
    EXPECT_TRUE (tree.isEquivalentTo (before));
}

// With one destination parameter removed the count falls from 75 to 74. The copy writes only to
// parameters that exist and does not create the missing one.
TEST (LayerCopy, MissingCounterpartIsSkipped)
{
    auto tree = stateTree();
    tree.removeChild (tree.getChildWithProperty ("id", "synth2LowPassCutoff"), nullptr);
    const auto before = tree.createCopy();
    EXPECT_EQ (copyLayerValues (0, before, tree, nullptr), 74);
    EXPECT_FALSE (tree.getChildWithProperty ("id", "synth2LowPassCutoff").isValid());
}

// Both directions are compared with the untouched input, so a swap that overwrote one layer before
// reading it would fail.
TEST (LayerCopy, SwapTwiceRestoresAndKeepsDelayAndChorus)
{
    const auto live = stateTree();
    auto once = swappedLayers (live);
    EXPECT_EQ (valueOf (once, "synth1LowPassCutoff"), (double) (float) valueOf (live, "synth2LowPassCutoff"));
    EXPECT_EQ (valueOf (once, "synth2LowPassCutoff"), (double) (float) valueOf (live, "synth1LowPassCutoff"));
    EXPECT_EQ (valueOf (once, "synth1DelayTime"), valueOf (live, "synth1DelayTime"));
    EXPECT_EQ (valueOf (once, "synth2ChorusExpand"), valueOf (live, "synth2ChorusExpand"));

    auto twice = swappedLayers (once);
    for (const auto& child : live)
    {
        const auto id = child.getProperty ("id").toString();
        // The first swap has already rounded the values to float, so the restored ones can match
        // the originals only in single precision.
        EXPECT_FLOAT_EQ ((float) valueOf (twice, id), (float) (double) child.getProperty ("value")) << id;
    }
}
