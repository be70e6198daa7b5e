/*
 * Pins down the Preset record: its default values, the independence of copies, how updateUniqueId
 * builds an id, and the order given by its comparators. The tests work on plain values in memory,
 * with named() building the records for the ordering tests. Those check the sign of
 * compareElements, not its size.
 */
#include "Preset.h"

#include <gtest/gtest.h>

namespace brevina
{
namespace
{
TEST(PresetRecord, DefaultRecordHasTheDocumentedFields)
{
    const Preset preset;
    EXPECT_EQ(preset.name, "Init");
    EXPECT_EQ(preset.index, -1);
    EXPECT_TRUE(preset.uniqueId.isEmpty());
    EXPECT_EQ(preset.date, 0);
    EXPECT_TRUE(preset.file.isEmpty());
    EXPECT_EQ(preset.author, "User");
    EXPECT_TRUE(preset.notes.isEmpty());
    // StringArray gives an empty string for an index out of range, so the size check is what tells
    // one empty tag from no tags.
    ASSERT_EQ(preset.tags.size(), 1);
    EXPECT_TRUE(preset.tags[0].isEmpty());
    EXPECT_EQ(preset.tagsText(), "");
}

TEST(PresetRecord, CopiesAreIndependent)
{
    Preset a;
    a.tags = juce::StringArray { "Bass" };
    Preset b = a;
    b.tags.add("Dark");
    b.name = "Other";
    EXPECT_EQ(a.tags.size(), 1);
    EXPECT_EQ(a.name, "Init");
    EXPECT_NE(a, b);
}

TEST(PresetRecord, UniqueIdJoinsAuthorAndNameWithoutSemicolons)
{
    struct Case
    {
        const char* author;
        const char* name;
        const char* id;
    };
    // Each semicolon becomes one underscore, so "x;;y" gives "x__y"; spaces stay, and two empty
    // parts still give ":".
    const Case cases[] = {
        { "User", "Deep;Sub", "User:Deep_Sub" },
        { "", "", ":" },
        { "Zelk", "Acid Bass 1", "Zelk:Acid Bass 1" },
        { "A;B", "x;;y", "A_B:x__y" },
    };
    for (const auto& c : cases)
    {
        Preset preset;
        preset.author = c.author;
        preset.name = c.name;
        preset.updateUniqueId();
        EXPECT_EQ(preset.uniqueId, c.id) << c.author << " / " << c.name;
        // The replacement touches the id alone; the name keeps its semicolons.
        EXPECT_EQ(preset.name, c.name);
    }
}

Preset named(const char* name, const char* author = "User", juce::StringArray tags = {})
{
    Preset preset;
    preset.name = name;
    preset.author = author;
    preset.tags = tags;
    return preset;
}

TEST(PresetRecord, FullListOrderIsPlainCodePointOrder)
{
    const Preset::Comparator order;
    EXPECT_LT(order.compareElements(named("Zap"), named("acid")), 0);
    EXPECT_LT(order.compareElements(named("Acid"), named("Acid Bass")), 0);
    // '1' sorts before '2', so "Bass 10" comes first; NameSorter below gives the opposite.
    EXPECT_LT(order.compareElements(named("Bass 10"), named("Bass 2")), 0);
    EXPECT_EQ(order.compareElements(named("Same"), named("Same")), 0);
}

TEST(PresetRecord, SortersCompareNaturallyAndCaseSensitively)
{
    const Preset::NameSorter up;
    // Constructed with 1, a sorter reverses its order.
    const Preset::NameSorter down { 1 };
    EXPECT_LT(up.compareElements(named("Bass 2"), named("Bass 10")), 0);
    EXPECT_LT(up.compareElements(named("Zap"), named("acid")), 0);
    EXPECT_LT(up.compareElements(named(""), named("A")), 0);
    EXPECT_GT(down.compareElements(named("Bass 2"), named("Bass 10")), 0);

    const Preset::TagsSorter tagsUp;
    EXPECT_LT(tagsUp.compareElements(named("x", "User", {}), named("y", "User", { "Acid" })), 0);
    // "Acid" ties, then 'D' sorts before 'd'.
    EXPECT_LT(tagsUp.compareElements(named("x", "User", { "Acid", "Dark" }), named("y", "User", { "Acid", "dark" })), 0);

    const Preset::AuthorSorter authorsDown { 1 };
    EXPECT_LT(authorsDown.compareElements(named("x", "Zelk"), named("y", "User")), 0);
}
} // namespace
} // namespace brevina
