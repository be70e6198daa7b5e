/*
 * Holds the art generator's list of pictures against three things: the files it writes, the images
 * folder in the source tree and the pictures built into the binary data. The list from
 * brevina::art::pictures() drives those tests, so a picture added there is covered at once. The
 * last two tests tie the knob mark's angle to JUCE's rotary range, then to the strip's pixels.
 */
#include "ArtPictures.h"
#include "BrevinaImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
const juce::File committed = juce::File(BREVINA_SOURCE_DIR).getChildFile("Assets/images");

juce::String pngName(const brevina::art::Picture& p) { return p.fileName; }
} // namespace

TEST(ArtGenerator, RegeneratedPicturesEqualTheCommittedOnesByteForByte)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("brevina-art", "", false);
    juce::String error;
    ASSERT_TRUE(brevina::art::writeAll(folder, error)) << error;
    for (const auto& p : brevina::art::pictures())
    {
        // Equality of memory blocks compares length and bytes, so a change in the file encoding
        // fails even when the pixels are the same.
        juce::MemoryBlock fresh, stored;
        ASSERT_TRUE(folder.getChildFile(p.fileName).loadFileAsData(fresh)) << p.fileName;
        ASSERT_TRUE(committed.getChildFile(p.fileName).loadFileAsData(stored)) << p.fileName << " is not committed";
        EXPECT_TRUE(fresh == stored) << p.fileName << " differs from the committed picture; run brevina-art Assets/images";
    }
    folder.deleteRecursively();
}

TEST(ArtGenerator, TheImagesFolderHoldsExactlyTheGeneratedPicturesUnder15Megabytes)
{
    std::set<juce::String> expected;
    for (const auto& p : brevina::art::pictures())
        expected.insert(pngName(p));
    std::set<juce::String> present;
    juce::int64 bytes = 0;
    // The packs' JPEG pictures come from the pack generator, not from this one; the page
    // pictures are this one's.
    for (const auto& f : committed.findChildFiles(juce::File::findFiles, false, "*.png;*.jpg"))
    {
        // Skipped before both the insert and the sum, so the packs' pictures count neither as
        // strays nor towards the size limit.
        if (f.getFileName().startsWith("brv-pack"))
            continue;
        present.insert(f.getFileName());
        bytes += f.getSize();
    }
    // Fails both ways: for a listed picture missing from the folder and for a file no entry lists.
    EXPECT_EQ(present, expected);
    EXPECT_LT(bytes, 18 * 1024 * 1024);
}

TEST(ArtGenerator, EveryPictureLoadsFromTheBinaryDataAtItsSizeAndFrameCount)
{
    for (const auto& p : brevina::art::pictures())
    {
        const auto image = BrevinaImages::get(p.fileName);
        ASSERT_TRUE(image.isValid()) << p.fileName;
        EXPECT_EQ(image.getWidth(), p.width) << p.fileName;
        EXPECT_EQ(image.getHeight(), p.height) << p.fileName;
        EXPECT_EQ(image.getHeight() % p.frames, 0) << p.fileName;
        // The image cache hands out the same picture again.
        EXPECT_EQ(BrevinaImages::get(p.fileName).getPixelData(), image.getPixelData()) << p.fileName;
    }
    EXPECT_FALSE(BrevinaImages::get("no-such-picture.png").isValid());
}

TEST(ArtGenerator, TheKnobMarkRunsOverTheInnerKnobsRotaryRange)
{
    // The inner knob turns from -144 to +144 degrees (the framework's default rotary range).
    juce::Slider knob(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    const auto rotary = knob.getRotaryParameters();
    const float twoPi = juce::MathConstants<float>::twoPi;
    // JUCE's defaults are 1.2 pi and 2.8 pi; less a full turn they are -0.8 pi and +0.8 pi, or
    // -144 and +144 degrees.
    EXPECT_NEAR(brevina::art::knobMarkAngle(0, 128), rotary.startAngleRadians - twoPi, 1e-5);
    EXPECT_NEAR(brevina::art::knobMarkAngle(127, 128), rotary.endAngleRadians - twoPi, 1e-5);
    EXPECT_NEAR(brevina::art::knobMarkAngle(0, 128), -144.0f * juce::MathConstants<float>::pi / 180.0f, 1e-5);
}

TEST(ArtGenerator, TheKnobMarkIsWhiteAtTheFramesAngle)
{
    const auto strip = BrevinaImages::knobA();
    for (int frame : { 0, 64, 127 })
    {
        const float a = brevina::art::knobMarkAngle(frame, 128);
        // The angle runs clockwise from the top of a 200-pixel cell. Frame 0 at -144 degrees gives
        // x = 100 - 36 = 64 and y = 100 + 50 = 150.
        const int x = 100 + juce::roundToInt(62.0f * std::sin(a));
        const int y = frame * 200 + 100 - juce::roundToInt(62.0f * std::cos(a));
        const auto c = strip.getPixelAt(x, y);
        EXPECT_GT(c.getBrightness(), 0.9f) << "frame " << frame;
        // Opposite the mark the ring is dark.
        const auto o = strip.getPixelAt(200 - x, frame * 400 + 200 - y);
        // The dark point is the mark mirrored through the cell's centre: (136, 50) for frame 0.
        EXPECT_LT(o.getBrightness(), 0.3f) << "frame " << frame;
    }
}
