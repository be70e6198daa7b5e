/*
 * Checks how a preset's sound state and its identity become one XML text and how the identity is
 * read back. PresetFile::makeTree merges a Preset record into a state tree, toText writes that
 * tree, and readMetadata takes either the text or a tree. The tests fix the exact layout, the
 * tolerance for missing or broken input, and the differing tag order between writing and reading.
 * The last one runs the whole circle and expects identical bytes.
 */
#include "PresetFile.h"
#include "support/FaultyFileStore.h"

#include <gtest/gtest.h>

namespace brevina
{
namespace
{
// Kept to one property and one child so that the expected text can be written out in full. The
// layout test spells out these values, so a change here changes that text too.
juce::ValueTree smallState()
{
    juce::ValueTree state("Brev");
    state.setProperty("duophonicEnabled", false, nullptr);
    juce::ValueTree param("PARAM");
    param.setProperty("id", "synth1LowPassCutoff", nullptr);
    param.setProperty("value", 0.5, nullptr);
    state.appendChild(param, nullptr);
    return state;
}

// A fixed date makes the written text repeatable. The other fields keep the Preset defaults, which
// show up in the layout test as the name "Init" and the author "User".
Preset recordAt(juce::int64 date)
{
    Preset record;
    record.date = date;
    return record;
}

TEST(PresetFileText, DefaultRecordGivesTheDocumentedLayout)
{
    const auto text = PresetFile::toText(PresetFile::makeTree(smallState(), recordAt(1700524800000)));
    // The state's own properties come first and the identity follows in a fixed order. "version"
    // appears although neither helper sets it. Lines end in CR LF unless the caller asks
    // otherwise.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<Brev duophonicEnabled=\"0\" version=\"6\" name=\"Init\" date=\"1700524800000\"\r\n"
                                  "      notes=\"\" author=\"User\" tags=\"\">\r\n"
                                  "  <PARAM id=\"synth1LowPassCutoff\" value=\"0.5\"/>\r\n"
                                  "</Brev>\r\n";
    EXPECT_EQ(text, expected);
}

TEST(PresetFileText, FactoryTextsUseLineFeedsAndReadTheSame)
{
    Preset record = recordAt(5);
    record.name = "System Bass";
    const auto tree = PresetFile::makeTree(smallState(), record);
    const auto lf = PresetFile::toText(tree, PresetFile::LineEnds::lf);
    EXPECT_FALSE(lf.containsChar('\r'));
    // Turning each line feed into CR LF must give the default text exactly, so the two forms
    // differ in line ends and in nothing else.
    EXPECT_EQ(lf.replace("\n", "\r\n"), PresetFile::toText(tree));
    EXPECT_EQ(PresetFile::readMetadata(lf), PresetFile::readMetadata(PresetFile::toText(tree)));
}

TEST(PresetFileText, ExistingIdentityPropertiesKeepTheirPlace)
{
    auto state = smallState();
    state.setProperty("name", "Old", nullptr);
    state.setProperty("tempo", 120.0, nullptr);
    const auto tree = PresetFile::makeTree(state, recordAt(1));
    // Three properties from the state plus version, date, notes, author and tags, as "name" is
    // overwritten where it stood. Removing and adding it again would move it behind "tempo" and
    // break byte-identical rewriting.
    ASSERT_EQ(tree.getNumProperties(), 8);
    EXPECT_EQ(tree.getPropertyName(0).toString(), "duophonicEnabled");
    EXPECT_EQ(tree.getPropertyName(1).toString(), "name");
    EXPECT_EQ(tree.getPropertyName(2).toString(), "tempo");
    EXPECT_EQ(tree.getPropertyName(3).toString(), "version");
    EXPECT_EQ(tree["name"].toString(), "Init");
    EXPECT_EQ(tree.getNumChildren(), 1);
}

TEST(PresetFileText, TagsAreJoinedAndReadBackInNaturalOrder)
{
    Preset record;
    record.tags = { "Bass", "Dark" };
    // Writing keeps the record's order; sorting happens on reading.
    EXPECT_EQ(PresetFile::makeTree(smallState(), record)["tags"].toString(), "Bass;Dark");

    struct Case
    {
        const char* tags;
        juce::StringArray expected;
    };
    // Reading sorts without regard to case, so "bass" falls between "Acid" and "Dark". A quoted
    // semicolon does not split. Doubled or trailing semicolons leave an empty tag, which sorts
    // first, while empty text gives no tags.
    const Case cases[] = {
        { "Dark;bass;Acid", { "Acid", "bass", "Dark" } },
        { "\"a;b\";c", { "\"a;b\"", "c" } },
        { "a;;b", { "", "a", "b" } },
        { "", {} },
        { "Bass;", { "", "Bass" } },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree("Brev");
        tree.setProperty("tags", c.tags, nullptr);
        EXPECT_EQ(PresetFile::readMetadata(tree).tags, c.expected) << c.tags;
    }
}

TEST(PresetFileText, MetadataReaderEdgeCases)
{
    {
        const auto preset = PresetFile::readMetadata(juce::String("<Brev version=\"6\" extra=\"1\"/>"));
        // A missing name reads as empty, not as the "Init" a default record carries.
        EXPECT_EQ(preset.name, "");
        EXPECT_EQ(preset.author, "");
        EXPECT_EQ(preset.date, 0);
        EXPECT_TRUE(preset.tags.isEmpty());
        EXPECT_EQ(preset.index, -1);
        // Reading does not fill in the id; updateUniqueId has to be called for that.
        EXPECT_TRUE(preset.uniqueId.isEmpty());
    }
    {
        auto preset = PresetFile::readMetadata(juce::String("this is not XML"));
        EXPECT_EQ(preset.name, "");
        EXPECT_TRUE(preset.tags.isEmpty());
        preset.updateUniqueId();
        // The id is author, colon, name. With both empty just the colon is left, so unreadable
        // text still yields a usable record.
        EXPECT_EQ(preset.uniqueId, ":");
    }
    {
        const auto preset = PresetFile::readMetadata(
            juce::String("<Brev name=\"Deep;Sub\" date=\"2023-11-21\" notes=\"n\" author=\"Zelk\" tags=\"x\"/>"));
        EXPECT_EQ(preset.name, "Deep;Sub");
        // The date is read as a leading integer, so "2023-11-21" stops at the first hyphen and
        // gives 2023.
        EXPECT_EQ(preset.date, 2023);
        EXPECT_EQ(preset.notes, "n");
        EXPECT_EQ(preset.author, "Zelk");
        EXPECT_EQ(preset.tags, juce::StringArray { "x" });
    }
}

TEST(PresetFileText, NameWithSemicolonAndEscapedCharactersSurvive)
{
    Preset record = recordAt(7);
    record.name = "Deep;Sub <\"&'>";
    // By the XML standard a raw line break in an attribute is read as a space, so notes survive
    // only if the break is written as a character reference.
    record.notes = "line one\nline two";
    const auto text = PresetFile::toText(PresetFile::makeTree(smallState(), record));
    const auto back = PresetFile::readMetadata(text);
    EXPECT_EQ(back.name, record.name);
    EXPECT_EQ(back.notes, record.notes);
}

TEST(PresetFileText, WrittenLoadedAndWrittenAgainIsByteIdentical)
{
    Preset record = recordAt(1700524800000);
    record.name = "Round Trip";
    record.notes = "a note";
    record.tags = { "Bass", "Acid" };
    const auto first = PresetFile::toText(PresetFile::makeTree(smallState(), record));

    const auto tree = juce::ValueTree::fromXml(first);
    auto again = PresetFile::readMetadata(tree);
    // Written as "Bass;Acid" but read back sorted.
    EXPECT_EQ(again.tags, (juce::StringArray { "Acid", "Bass" }));
    // Restores the written order. With the sorted tags the text would hold "Acid;Bass" and the
    // comparison of bytes would fail.
    again.tags = record.tags;
    EXPECT_EQ(PresetFile::toText(PresetFile::makeTree(tree, again)), first);
}
} // namespace
} // namespace brevina
