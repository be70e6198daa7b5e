// The previewed preset's tree and its row table.

#include "PreviewState.h"

#include <gtest/gtest.h>

using namespace brevina::state;
using brevina::PreviewValues;

// The missing version counts as 1, so all upgrade steps run: the resonance of 0.9 becomes 0.74,
// stored as a float, and the root's hold turns into the parameter syn_hold_t.
TEST (PreviewState, TreeWithoutVersionIsUpgradedFromVersionOne)
{
    auto xml = juce::parseXML ("<Brev hold=\"1\"><PARAM id=\"synth1HighPassRes\" value=\"0.9\"/></Brev>");
    ASSERT_NE (xml, nullptr);
    // No version is negative, so -1 afterwards means that the callback was not called.
    int seenVersion = -1;
    auto tree = previewTree (*xml, [&] (const juce::String& t, int v) { seenVersion = v; return t; });
    EXPECT_EQ ((int) tree.getProperty ("version"), 6);
    EXPECT_EQ ((double) tree.getChildWithProperty ("id", "synth1HighPassRes").getProperty ("value"), (double) 0.74f);
    EXPECT_FALSE (tree.hasProperty ("hold"));
    EXPECT_TRUE (tree.getChildWithProperty ("id", "syn_hold_t").isValid());
    EXPECT_EQ (seenVersion, -1); // no route texts to convert
    // The element itself is only read.
    EXPECT_TRUE (xml->hasAttribute ("hold"));
}

// The same content as above but marked version 6: the old hold property and the 0.9 stay, so the
// version alone decides about the upgrade.
TEST (PreviewState, CurrentTreesPassUnchanged)
{
    auto xml = juce::parseXML ("<Brev version=\"6\" hold=\"1\"><PARAM id=\"synth1HighPassRes\" value=\"0.9\"/></Brev>");
    auto tree = previewTree (*xml, {});
    EXPECT_TRUE (tree.hasProperty ("hold"));
    EXPECT_EQ ((double) tree.getChildWithProperty ("id", "synth1HighPassRes").getProperty ("value"), 0.9);
}

// A row without a parameter becomes 0, not its default. Values that are not finite, "nan" and the
// overflowing "1e999", take the row's default. Of two parameters with one id the later wins, and
// an id without a row is ignored.
TEST (PreviewState, TableInRowOrderWithZerosAndDefaults)
{
    auto xml = juce::parseXML ("<Brev version=\"6\"><PARAM id=\"b\" value=\"0.25\"/><PARAM id=\"c\" value=\"nan\"/>"
                               "<PARAM id=\"d\" value=\"1e999\"/><PARAM id=\"e\" value=\"0.5\"/><PARAM id=\"e\" value=\"0.75\"/>"
                               "<PARAM id=\"zz\" value=\"9\"/></Brev>");
    auto tree = previewTree (*xml, {});
    const std::vector<PreviewRow> rows { { "a", 0.3f }, { "b", 0.3f }, { "c", 0.3f }, { "d", 0.4f }, { "e", 0.0f } };
    PreviewValues::Table table;
    // Filling with 7 first reveals any slot left unwritten; those beyond the five rows must be
    // cleared too.
    table.fill (7.0f);
    fillPreviewValues (tree, rows, table);
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_EQ (table[1], 0.25f);
    EXPECT_EQ (table[2], 0.3f);
    EXPECT_EQ (table[3], 0.4f);
    EXPECT_EQ (table[4], 0.75f);
    EXPECT_EQ (table[5], 0.0f);
    EXPECT_EQ (table[153], 0.0f);
}
