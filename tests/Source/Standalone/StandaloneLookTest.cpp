// The wrapper's own texts read whole in its look: the title bar's Options button, the
// Options menu, the no-output notice at the smallest window and the audio settings' buttons.

#include "StandaloneLook.h"
#include "Source/Standalone/FakeAudioDevice.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

namespace
{
// The room a text button gives its text in the look (as LookAndFeel_V4 lays it out).
int textRoom(const juce::TextButton& b, const juce::Font& font)
{
    // For a 60 x 18 button the corner is 18 / 2 = 9 and each indent at most 2 + 9 / 2 = 6. A font
    // at least 10 px high does not lower that, so the text gets 60 - 6 - 6 = 48 px. The sum holds
    // for a button not connected to a neighbour, as a connected edge has a smaller indent.
    const int cornerSize = juce::jmin(b.getHeight(), b.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin(fontHeight, 2 + cornerSize / 2);
    const int rightIndent = juce::jmin(fontHeight, 2 + cornerSize / 2);
    return b.getWidth() - leftIndent - rightIndent;
}

TEST(StandaloneLook, TheOptionsButtonAndItsMenuReadWhole)
{
    brevina::StandaloneLook look;
    // The wrapper's title bar is 26 px high and puts the button at 60 x 18.
    juce::TextButton options("Options");
    options.setLookAndFeel(&look);
    options.setSize(60, 26 - 8);
    const auto font = look.getTextButtonFont(options, options.getHeight());
    // A font without glyphs would measure next to nothing and pass the upper limit, so a lower
    // limit comes first.
    EXPECT_GT(font.getStringWidthFloat("Options"), 10.0f) << "the embedded face draws the text";
    EXPECT_LE(font.getStringWidthFloat("Options"), static_cast<float>(textRoom(options, font)));
    EXPECT_GE(font.getHeight(), 10.0f);
    // The component does not own the look, so it is detached before either goes.
    options.setLookAndFeel(nullptr);

    for (const char* item : { "Audio/MIDI Settings...", "Save current state...", "Load a saved state...", "Reset to default state" })
    {
        int width = 0, height = 0;
        // The arguments say that the item is no separator and that no standard height is given, so
        // the look picks the height itself.
        look.getIdealPopupMenuItemSize(item, false, -1, width, height);
        EXPECT_GE(static_cast<float>(width), look.getPopupMenuFont().getStringWidthFloat(item)) << item;
        EXPECT_LE(height, 30) << item;
    }
}

TEST(StandaloneLook, TheNoOutputNoticeReadsWholeAtTheSmallestWindow)
{
    brevina::StandaloneLook look;
    brevina::NoOutputNotice notice;
    notice.setLookAndFeel(&look);
    // Setting the size lays out the label and the button, so it must come before their bounds are
    // read.
    notice.setSize(768, brevina::StandaloneLook::noticeHeight);
    auto& label = notice.label();
    // The label draws its text inside its border, so the border is taken off before the width is
    // compared.
    const auto room = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto labelFont = look.getLabelFont(label);
    EXPECT_GT(labelFont.getStringWidthFloat(brevina::NoOutputNotice::text), 100.0f) << "the embedded face draws the text";
    EXPECT_LE(labelFont.getStringWidthFloat(brevina::NoOutputNotice::text), static_cast<float>(room.getWidth()));
    EXPECT_GE(labelFont.getHeight(), 14.0f);
    // The notice sends the user to a menu item by its name, so the two texts must change together.
    EXPECT_TRUE(brevina::NoOutputNotice::text.contains("Options > Audio/MIDI Settings"));
    auto& button = notice.button();
    const auto font = look.getTextButtonFont(button, button.getHeight());
    EXPECT_LE(font.getStringWidthFloat(button.getButtonText()), static_cast<float>(textRoom(button, font)));
    // Each text can fit its own component and still be covered by the other, hence the check on
    // the bounds.
    EXPECT_FALSE(label.getBounds().intersects(button.getBounds()));
    notice.setLookAndFeel(nullptr);
}

TEST(StandaloneLook, TheAudioSettingsButtonsReadWholeAtTheirUsualSize)
{
    brevina::StandaloneLook look;
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType(std::make_unique<brevina::testing::FakeType>());
    devices.setCurrentAudioDeviceType("Fake", true);
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
    // As the wrapper's dialog makes it: MIDI inputs, stereo outputs, no MIDI output.
    juce::AudioDeviceSelectorComponent selector(devices, 0, 0, 0, 2, true, false, true, false);
    selector.setLookAndFeel(&look);
    selector.setSize(500, 550);
    juce::StringArray seen;
    // A std::function, because the lambda calls itself by name to walk down the whole component
    // tree.
    std::function<void(juce::Component&)> visit = [&](juce::Component& c)
    {
        // isVisible() tells only of the component's own flag, so children of a hidden component
        // are still visited and judged by theirs.
        if (auto* b = dynamic_cast<juce::TextButton*>(&c); b != nullptr && c.isVisible() && b->getButtonText().isNotEmpty())
        {
            // Kept for the check after the walk: had no button been found, none of the
            // expectations here would have run and the test would pass on nothing.
            seen.add(b->getButtonText());
            const auto font = look.getTextButtonFont(*b, b->getHeight());
            // The lower limit is smaller than in the tests above, as a label here can be as short
            // as "Test".
            EXPECT_GT(font.getStringWidthFloat(b->getButtonText()), 5.0f) << b->getButtonText();
            EXPECT_LE(font.getStringWidthFloat(b->getButtonText()), static_cast<float>(textRoom(*b, font)))
                << b->getButtonText();
            EXPECT_LE(b->getHeight(), 30) << b->getButtonText();
        }
        for (auto* child : c.getChildren())
            visit(*child);
    };
    visit(selector);
    EXPECT_TRUE(seen.contains("Test")) << seen.joinIntoString(", ");
    selector.setLookAndFeel(nullptr);
}

} // namespace
