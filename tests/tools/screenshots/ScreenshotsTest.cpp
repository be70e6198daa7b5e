// The committed editor pictures are what the screenshot tool draws now, pixel for pixel.

#include "GuiTestSupport.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace
{
const juce::File committed = juce::File(BREVINA_SOURCE_DIR).getChildFile("docs/screenshots");
}

// Sizes are asserted before pixels, so a picture of the wrong size stops the test with a clear
// message instead of a pixel count.
TEST(Screenshots, RegeneratedPicturesEqualTheCommittedOnes)
{
    const auto shots = brevina::screenshots::allShots();
    ASSERT_FALSE(shots.empty());
    ASSERT_EQ(shots.size() % 3, 0u) << "every view at three sizes";
    for (const auto& shot : shots)
    {
        const auto file = committed.getChildFile(brevina::screenshots::fileNameOf(shot));
        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        // Both sides go to ARGB because a stored picture without alpha may load as RGB, and the
        // format alone must not count as a difference.
        const auto stored = juce::ImageFileFormat::loadFrom(file).convertedToFormat(juce::Image::ARGB);
        const auto fresh = brevina::screenshots::render(shot).convertedToFormat(juce::Image::ARGB);
        ASSERT_EQ(fresh.getWidth(), shot.width);
        ASSERT_EQ(fresh.getHeight(), shot.height);
        // A file that exists but can't be decoded gives a null image with empty bounds, and is
        // caught here.
        ASSERT_EQ(stored.getBounds(), fresh.getBounds()) << file.getFileName();
        EXPECT_EQ(testsupport::countDifferent(stored, fresh, 0), 0) << file.getFileName();
    }
}

// A missing README loads as an empty string, so every name below would then be reported.
TEST(Screenshots, TheReadmeShowsThem)
{
    const auto readme = juce::File(BREVINA_SOURCE_DIR).getChildFile("README.md").loadFileAsString();
    for (const char* name : { "page-synth1-1024x605.png", "action-menu-1024x605.png", "intro-0-1024x605.png",
                              "mode-select-1024x605.png", "library-1024x605.png",
                              "library-filters-1024x605.png", "store-1024x605.png", "store-pack-1024x605.png",
                              "store-form-1024x605.png", "page-output-1024x605.png",
                              "page-output-vu-1024x605.png", "page-scale-1024x605.png", "strip-scale-1024x185.png" })
        EXPECT_TRUE(readme.contains(juce::String("docs/screenshots/") + name)) << name;
}

// The first thing a reader sees, before any section: the synth 1 page, and no other picture.
TEST(Screenshots, TheReadmeOpensWithTheSynthOnePage)
{
    const auto readme = juce::File(BREVINA_SOURCE_DIR).getChildFile("README.md").loadFileAsString();
    // The line break and the space after the two hashes matter: only a second-level heading at the
    // start of a line matches, not a deeper one. Without any, indexOf gives -1 and the assertion
    // stops the test.
    const auto firstSection = readme.indexOf("\n## ");
    ASSERT_GT(firstSection, 0);
    const auto opening = readme.substring(0, firstSection);
    const auto firstPicture = readme.indexOf("![");
    EXPECT_GE(firstPicture, 0);
    EXPECT_LT(firstPicture, firstSection) << "no picture before the first section";
    EXPECT_TRUE(opening.contains("](docs/screenshots/page-synth1-1024x605.png)"));
    // Equal first and last positions also hold when there is no picture at all (-1 and -1); the
    // checks on firstPicture rule that out.
    EXPECT_EQ(opening.indexOf("!["), opening.lastIndexOf("![")) << "one picture only";
    EXPECT_LT(opening.upToFirstOccurrenceOf("![", false, false).length(), 1000) << "near the top";
}
