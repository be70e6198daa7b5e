/*
 * Gives the standalone window's controls their colours and fonts, and builds the no-output bar.
 * The font overrides all end in font(), which picks one of two typefaces made once in the
 * constructor and sets the height. The bar reads its colours from the look's static constants but
 * gets its font by casting whatever look it currently has, so it takes that font only under a
 * StandaloneLook.
 */
#include "StandaloneLook.h"

#include "BrevinaAssets.h"

namespace brevina
{
// The leading ff is full alpha. NoOutputNotice declares itself opaque and fills itself with the
// first two, so those must stay opaque.
const juce::Colour StandaloneLook::noticeBackground { 0xfffaf0c8 };
const juce::Colour StandaloneLook::noticeEdge { 0xffb8860b };
const juce::Colour StandaloneLook::noticeText { 0xff000000 };

StandaloneLook::StandaloneLook()
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::ColourScheme(0xff202124, // window background
                                                             0xff2b2c30, // widget background
                                                             0xff26272b, // menu background
                                                             0xff4a4c52, // outline
                                                             0xffe6e6e6, // default text
                                                             0xff3d5a80, // default fill
                                                             0xffffffff, // highlighted text
                                                             0xff4f6d94, // highlighted fill
                                                             0xffe6e6e6)), // menu text
      regular(juce::Typeface::createSystemTypefaceFor(BrevinaAssets::LiberationSansRegular_ttf,
                                                      static_cast<size_t>(BrevinaAssets::LiberationSansRegular_ttfSize))),
      bold(juce::Typeface::createSystemTypefaceFor(BrevinaAssets::LiberationSansBold_ttf,
                                                   static_cast<size_t>(BrevinaAssets::LiberationSansBold_ttfSize)))
{
}

juce::Font StandaloneLook::font(float height, bool isBold) const { return juce::Font(isBold ? bold : regular).withHeight(height); }

juce::Font StandaloneLook::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Six tenths of the height, capped at 16: the notice's 22-pixel button gets 13.2, and the cap
    // holds from 27 pixels up.
    return font(juce::jmin(16.0f, static_cast<float>(buttonHeight) * 0.6f));
}

juce::Font StandaloneLook::getComboBoxFont(juce::ComboBox& box)
{
    return font(juce::jmin(16.0f, static_cast<float>(box.getHeight()) * 0.85f));
}

juce::Font StandaloneLook::getLabelFont(juce::Label& label)
{
    // Carries the label's height and weight over to the embedded face; other styling, such as
    // underline, is dropped.
    return font(label.getFont().getHeight(), label.getFont().isBold());
}

const juce::String NoOutputNotice::text = "No audio output is open: choose one under Options > Audio/MIDI Settings...";

NoOutputNotice::NoOutputNotice()
{
    setOpaque(true);
    message.setText(text, juce::dontSendNotification);
    message.setMinimumHorizontalScale(1.0f);
    message.setColour(juce::Label::textColourId, StandaloneLook::noticeText);
    settings.onClick = [this]
    {
        if (onSettings)
            onSettings();
    };
    addAndMakeVisible(message);
    addAndMakeVisible(settings);
}

void NoOutputNotice::paint(juce::Graphics& g)
{
    auto r = getLocalBounds();
    g.setColour(StandaloneLook::noticeEdge);
    // The edge takes the bottom row first and the background the rest, so the two fills cover the
    // whole opaque area.
    g.fillRect(r.removeFromBottom(1));
    g.setColour(StandaloneLook::noticeBackground);
    g.fillRect(r);
}

void NoOutputNotice::lookAndFeelChanged()
{
    if (auto* look = dynamic_cast<StandaloneLook*>(&getLookAndFeel()))
        message.setFont(look->noticeFont());
}

void NoOutputNotice::resized()
{
    auto r = getLocalBounds().reduced(5, 4);
    // Cut from the right: a 600-pixel bar leaves 590 after the margins, then 80 for the button, 6
    // for the gap and 504 for the message.
    settings.setBounds(r.removeFromRight(80));
    r.removeFromRight(6);
    message.setBounds(r);
}
} // namespace brevina
