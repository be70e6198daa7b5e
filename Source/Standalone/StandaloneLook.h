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

    // The no-output notice's bar.
    static constexpr int noticeHeight = 30;
    static juce::Font noticeFont() { return juce::Font(15.0f); }
    static const juce::Colour noticeBackground, noticeEdge, noticeText;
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

    juce::Label& label() noexcept { return message; }
    juce::TextButton& button() noexcept { return settings; }

private:
    juce::Label message;
    juce::TextButton settings { "Settings..." };
};
} // namespace brevina
