#pragma once

// The Standalone wrapper's own look: its window frame and title bar, the Options button and
// menu, the audio settings dialog and the no-output notice. The product look, which the
// editor installs as the default, is sized for the editor's design canvas and cuts these
// small wrapper texts short.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class StandaloneLook final : public juce::LookAndFeel_V4
{
public:
    StandaloneLook();

    // Fonts on the embedded faces, so the wrapper's texts measure and read the same on
    // every machine.
    juce::Font font(float height, bool isBold = false) const;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override { return font(17.0f); }
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getLabelFont(juce::Label& label) override;

    // The no-output notice's bar.
    static constexpr int noticeHeight = 30;
    juce::Font noticeFont() const { return font(15.0f); }
    static const juce::Colour noticeBackground, noticeEdge, noticeText;

private:
    juce::Typeface::Ptr regular, bold;
};

// The bar shown under the title while no audio output is open; its button opens the audio
// settings.
class NoOutputNotice final : public juce::Component
{
public:
    static const juce::String text;

    NoOutputNotice();
    std::function<void()> onSettings;

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    juce::Label& label() noexcept { return message; }
    juce::TextButton& button() noexcept { return settings; }

private:
    juce::Label message;
    juce::TextButton settings { "Settings..." };
};
} // namespace brevina
