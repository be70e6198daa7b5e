// The committed editor pictures are what the screenshot tool draws now, pixel for pixel.

#include "GuiTestSupport.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace
{
const juce::File committed = juce::File(BREVINA_SOURCE_DIR).getChildFile("docs/screenshots");
}

TEST(Screenshots, RegeneratedPicturesEqualTheCommittedOnes)
{
    const auto shots = brevina::screenshots::allShots();
    ASSERT_EQ(shots.size(), 99u);
    for (const auto& shot : shots)
    {
        const auto file = committed.getChildFile(brevina::screenshots::fileNameOf(shot));
        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        const auto stored = juce::ImageFileFormat::loadFrom(file).convertedToFormat(juce::Image::ARGB);
        const auto fresh = brevina::screenshots::render(shot).convertedToFormat(juce::Image::ARGB);
        ASSERT_EQ(fresh.getWidth(), shot.width);
        ASSERT_EQ(fresh.getHeight(), shot.height);
        ASSERT_EQ(stored.getBounds(), fresh.getBounds()) << file.getFileName();
        EXPECT_EQ(testsupport::countDifferent(stored, fresh, 0), 0) << file.getFileName();
    }
}

TEST(Screenshots, TheReadmeShowsThem)
{
    const auto readme = juce::File(BREVINA_SOURCE_DIR).getChildFile("README.md").loadFileAsString();
    for (const char* name : { "page-synth1-1024x605.png", "action-menu-1024x605.png", "intro-0-1024x605.png",
                              "mode-select-1024x605.png", "library-1024x605.png" })
        EXPECT_TRUE(readme.contains(juce::String("docs/screenshots/") + name)) << name;
}
