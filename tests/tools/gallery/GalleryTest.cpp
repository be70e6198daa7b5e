/*
 * Writes the whole gallery to a temporary folder, then loads each sheet back at each scale and
 * checks its size and that enough is drawn on it. The sheets are made a second time in the test,
 * because the expected sizes come from their content components.
 */
#include "Gallery.h"
#include "GuiTestSupport.h"

#include <set>

TEST(Gallery, WritesEverySheetAtEveryScaleAtItsSizeAndNotBlank)
{
    // Declared first, so it is in place before any sheet is made and is destroyed after them.
    testsupport::ScopedDefaultLook look;
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("brevina-gallery", "", false);
    juce::String error;
    ASSERT_TRUE(brevina::gallery::writeAll(folder, error)) << error;

    auto sheets = brevina::gallery::makeSheets();
    ASSERT_GE(sheets.size(), 4u);
    std::set<juce::String> names;
    for (auto& sheet : sheets)
    {
        // The file name is built from the sheet name and scale, so two sheets of one name would
        // share their files.
        EXPECT_TRUE(names.insert(sheet.name).second) << sheet.name;
        for (float scale : brevina::gallery::scales)
        {
            const auto file = folder.getChildFile(brevina::gallery::fileNameFor(sheet.name, scale));
            const auto image = juce::ImageFileFormat::loadFrom(file);
            ASSERT_TRUE(image.isValid()) << file.getFullPathName();
            EXPECT_EQ(image.getWidth(), juce::roundToInt(static_cast<float>(sheet.content->getWidth()) * scale)) << file.getFileName();
            EXPECT_EQ(image.getHeight(), juce::roundToInt(static_cast<float>(sheet.content->getHeight()) * scale)) << file.getFileName();
            EXPECT_FALSE(testsupport::isBlank(image)) << file.getFileName();
            // Far more than a background: at least a twentieth of the sheet differs from it.
            const auto background = image.getPixelAt(0, 0);
            // The corner pixel stands for the background. A 500 x 300 picture needs more than
            // 150000 / 20 = 7500 differing pixels.
            EXPECT_GT(testsupport::countInk(image, background, 30), image.getWidth() * image.getHeight() / 20) << file.getFileName();
        }
    }
    EXPECT_EQ(brevina::gallery::fileNameFor("buttons", 0.5f), "buttons-0.5.png");
    EXPECT_EQ(brevina::gallery::fileNameFor("buttons", 0.375f), "buttons-0.375.png");
    EXPECT_EQ(brevina::gallery::fileNameFor("buttons", 1.0f), "buttons-1.png");
    folder.deleteRecursively();
}
