/*
 * Checks which preset texts and files PresetText turns into an element and which give null. Table
 * cases sit on both sides of the nesting and element limits, and the file cases add encoding, size
 * and a missing path.
 */
#include "PresetText.h"

#include <gtest/gtest.h>

namespace brevina
{
namespace
{
// The root counts as the first level, so nested(3) gives <Brev><a><a></a></a></Brev>.
juce::String nested(int depth)
{
    juce::String text = "<Brev>";
    for (int i = 1; i < depth; ++i)
        text << "<a>";
    for (int i = 1; i < depth; ++i)
        text << "</a>";
    return text + "</Brev>";
}

TEST(PresetTextIntake, AcceptsPresetTextsAndRefusesOutsideAbuse)
{
    struct Case
    {
        const char* label;
        juce::String text;
        bool accepted;
    };
    // 4095 PARAM elements plus the root make exactly 4096, the largest accepted count.
    juce::String manyElements = "<Brev>";
    for (int i = 0; i < 4095; ++i)
        manyElements << "<PARAM id=\"x\" value=\"0\"/>";
    // Must be built before the closing tag is appended to manyElements; its extra PARAM makes
    // 4097.
    auto tooMany = manyElements + "<PARAM id=\"x\" value=\"0\"/></Brev>";
    manyElements << "</Brev>";
    // The '>' inside an attribute and the nine tags inside a comment must not count as markup. In
    // the size case the notes value alone fills 1 MiB, so the tag around it goes over.
    const Case cases[] = {
        { "preset", "<?xml version=\"1.0\"?>\n\n<Brev name=\"a > b\">\n  <PARAM id=\"x\" value=\"1\"/>\n</Brev>\n", true },
        { "comment", "<Brev><!-- <a><a><a><a><a><a><a><a><a> --></Brev>", true },
        { "nesting 8", nested(8), true },
        { "nesting 9", nested(9), false },
        { "doctype", "<!DOCTYPE x [<!ENTITY e \"boom\">]><Brev name=\"&e;\"/>", false },
        { "entity", "<Brev><!ENTITY e \"x\"></Brev>", false },
        { "other root", "<Other name=\"x\"/>", false },
        { "4096 elements", manyElements, true },
        { "4097 elements", tooMany, false },
        { "over 1 MiB", "<Brev notes=\"" + juce::String::repeatedString("x", 1024 * 1024) + "\"/>", false },
        { "not XML", "plain words", false },
        { "empty", "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetText::parse(c.text, c.label) != nullptr, c.accepted) << c.label;
}

TEST(PresetTextIntake, FilesMustBeUtf8AndSmall)
{
    const auto file = juce::File::createTempFile("brevinaPreset");
    // 0xC3 opens a two-byte sequence, but 0x28 is no continuation byte, so the text is not valid
    // UTF-8.
    const unsigned char bad[] = { '<', 'B', ' ', 'n', '=', '"', 0xC3, 0x28, '"', '/', '>' };
    ASSERT_TRUE(file.replaceWithData(bad, sizeof(bad)));
    EXPECT_EQ(PresetText::parseFile(file), nullptr);

    ASSERT_TRUE(file.replaceWithText(juce::String::fromUTF8("<Brev name=\"K\xc3\xa4se\"/>")));
    const auto element = PresetText::parseFile(file);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("name"), juce::String::fromUTF8("K\xc3\xa4se"));

    juce::MemoryBlock huge(1024 * 1024 + 1, true);
    std::memset(huge.getData(), 'x', huge.getSize());
    ASSERT_TRUE(file.replaceWithData(huge.getData(), huge.getSize()));
    EXPECT_EQ(PresetText::parseFile(file), nullptr);
    EXPECT_EQ(PresetText::parseFile(file.getSiblingFile("missing-file")), nullptr);
    file.deleteFile();
}
} // namespace
} // namespace brevina
