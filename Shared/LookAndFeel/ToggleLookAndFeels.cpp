/*
 * Draws toggles, tags, settings buttons and a button with an icon badge from plain shapes, without
 * frame pictures. Each paint reads the button's toggle, pressed or enabled state and turns it into
 * a colour, an alpha or a font weight. Several looks share helpers: selectedFillAlpha maps the
 * state to an alpha, fillSelected paints the rounded background with it, and drawInset20 writes
 * text with side margins. JUCE paints a text button's background before its text, so the text
 * methods can count on the fill being there.
 */
#include "ToggleLookAndFeels.h"

namespace
{
// Passed as the minimum horizontal scale of drawFittedText: letters are not narrowed, and text
// that is still too long ends in an ellipsis.
constexpr auto noSquash = 1.0f;

juce::Rectangle<float> wholeButton(const juce::Button& b) { return b.getLocalBounds().toFloat(); }

// The alpha of the setting toggle, button group and selection toggle fills.
juce::uint8 selectedFillAlpha(const juce::Button& b, bool down)
{
    // Pressing is tested first, so a button gives the same half-strength fill from either state.
    // Off and not pressed gives 0, which leaves the fill invisible.
    if (down)
        return 0x80;
    return b.getToggleState() ? 0xff : 0x00;
}

void fillSelected(juce::Graphics& g, const juce::Button& b, juce::Colour c, juce::uint8 alpha, float corner)
{
    // withAlpha replaces the alpha that the colour came with; it does not multiply it.
    g.setColour(c.withAlpha(alpha));
    g.fillRoundedRectangle(wholeButton(b), corner);
}

void drawInset20(juce::Graphics& g, juce::TextButton& b, const juce::Font& font, juce::Justification j)
{
    // The width given here has to match the one in drawFittedText below, 20 px less on each side,
    // or the font would be chosen for a different space.
    g.setFont(ZKLookAndFeel::wholeTextFont(b.getButtonText(), static_cast<float>(b.getWidth() - 40), font));
    // The on colour is used in both states and made opaque, so these buttons show their state by
    // fill or weight, not by text colour.
    g.setColour(b.findColour(juce::TextButton::textColourOnId).withAlpha(1.0f));
    g.drawFittedText(b.getButtonText(), 20, 0, b.getWidth() - 40, b.getHeight(), j, 1, noSquash);
}
} // namespace

ZKJuceButtonCheckboxLookAndFeel::~ZKJuceButtonCheckboxLookAndFeel() = default;

void ZKJuceButtonCheckboxLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    const double w = b.getWidth(), h = b.getHeight();
    // The size depends on the width alone, and the circle starts at the button's middle. A 40 x 40
    // button gets a circle 16.4 across at (20, 10.2).
    const auto d = static_cast<float>(0.41 * w);
    const auto x = static_cast<float>(0.5 * w);
    const auto y = static_cast<float>((h - 0.5 * w) * 0.5 + 0.2);
    juce::Path circle;
    circle.addEllipse(x, y, d, d);
    g.setColour(b.findColour(juce::ToggleButton::tickColourId));
    g.strokePath(circle, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // The ring is drawn in both states; on only adds the filling, in the same colour.
    if (b.getToggleState())
        g.fillPath(circle);
}

SettingsToggleButtonLookAndFeel::SettingsToggleButtonLookAndFeel(juce::Colour off, juce::Colour on, juce::Colour k)
    : offTrack(off), onTrack(on), knob(k)
{
}
SettingsToggleButtonLookAndFeel::~SettingsToggleButtonLookAndFeel() = default;

void SettingsToggleButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    // 5 px are left free on every side, and the jmax calls hold the size at 0 for buttons under 10
    // px.
    const auto track = wholeButton(b).reduced(5.0f).withWidth(juce::jmax(0.0f, b.getWidth() - 10.0f))
                           .withHeight(juce::jmax(0.0f, b.getHeight() - 10.0f));
    const bool on = b.getToggleState();
    g.setColour(on ? onTrack : offTrack);
    // A radius of half the height turns the track into a pill.
    g.fillRoundedRectangle(track, track.getHeight() / 2.0f);
    const float d = track.getHeight() - 4.0f;
    g.setColour(knob);
    // The knob keeps 2 px from the track all round. A 60 x 34 button has a 50 x 24 track at (5, 5)
    // and a knob 20 across: off at x = 7, on at 50 - 24 + 7 = 33, which ends at 53 against the
    // track's 55.
    g.fillEllipse(on ? track.getWidth() - track.getHeight() + 7.0f : 7.0f, 7.0f, d, d);
}

TagButtonLookAndFeel::~TagButtonLookAndFeel() = default;

void TagButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    const bool on = b.getToggleState();
    // Both colours come from the button, so each tag can carry its own.
    const auto colour = b.findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    // Pressed and disabled share the half alpha; drawButtonText applies the same test, so fill and
    // text fade together.
    fillSelected(g, b, colour, down || !b.isEnabled() ? 0x80 : 0xff, 10.0f);
}

void TagButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    const bool on = b.getToggleState();
    const auto colour = b.findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setFont(getNimbusSansFont("Book", 28.0f));
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(down || !b.isEnabled() ? 0x80 : 0xff)));
    g.drawFittedText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, 1, noSquash);
}

SettingToggleLookAndFeel::~SettingToggleLookAndFeel() = default;
void SettingToggleLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    // Off leaves the background bare, on fills it fully, and pressing shows it at half strength.
    fillSelected(g, b, SETTING_SELECTED, selectedFillAlpha(b, down), 10.0f);
}
juce::Font SettingToggleLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Regular", 28.0f); }
void SettingToggleLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    auto font = getTextButtonFont(b, b.getHeight());
    // Made bold before drawInset20, so that the fitting there works with the wider letters.
    if (b.getToggleState())
        font = font.boldened();
    drawInset20(g, b, font, juce::Justification::topLeft);
}

ButtonGroupLookAndFeel::~ButtonGroupLookAndFeel() = default;
void ButtonGroupLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    fillSelected(g, b, SETTING_SELECTED, selectedFillAlpha(b, down), 10.0f);
}
juce::Font ButtonGroupLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Book", 28.0f); }
void ButtonGroupLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    // The weight does not change with the state, so the fill alone tells which button of the group
    // is on.
    drawInset20(g, b, getTextButtonFont(b, b.getHeight()), juce::Justification::centred);
}

SettingsLookAndFeel::~SettingsLookAndFeel() = default;
void SettingsLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    // The toggle state plays no part: the fill is always visible, at half strength at rest and
    // full while pressed, the reverse of the tag buttons.
    fillSelected(g, b, SETTING_SELECTED, down ? 0xff : 0x80, 13.25f);
}
juce::Font SettingsLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Book", 28.0f); }
void SettingsLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    drawInset20(g, b, getTextButtonFont(b, b.getHeight()), juce::Justification::centred);
}

CVButtonLookAndFeel::CVButtonLookAndFeel(juce::Image i) : icon(std::move(i)) {}
CVButtonLookAndFeel::~CVButtonLookAndFeel() = default;

void CVButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    const auto B = wholeButton(b);
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(B, 9.275f);
    // One pixel in, so the focus outline, whose stroke is centred on this edge, is not clipped by
    // the button's bounds.
    const auto R = B.reduced(1.0f);
    if (b.hasFocusOutline())
    {
        g.setColour(BASE_FONT_COLOR);
        g.drawRoundedRectangle(R, 9.275f, 1.0f);
    }
    // The badge is cut from a strip at the right end, 31.8 px wide, or less on a narrow button.
    const float bw = juce::jmin(31.8f, R.getWidth());
    auto badge = R.withLeft(R.getRight() - bw);
    // Losing 5.3 px per side leaves 21.2 px of width. On a 100 x 32 button the badge is at (72.5,
    // 6.3) and 19.4 high.
    badge = { badge.getX() + 5.3f, badge.getY() + 5.3f, juce::jmax(0.0f, badge.getWidth() - 10.6f),
              juce::jmax(0.0f, badge.getHeight() - 10.6f) };
    g.setColour(MENU_BACKGROUND);
    g.fillRoundedRectangle(badge, 5.3f);
    g.setColour(BASE_FONT_COLOR);
    setResamplingQuality(g);
    const auto inner = badge.reduced(3.0f);
    // On small buttons the inner area can shrink to nothing, and the icon is then left out.
    // Centred placement scales the icon to fit without distorting it.
    if (icon.isValid() && inner.getWidth() > 0.0f && inner.getHeight() > 0.0f)
        g.drawImage(icon, inner, juce::RectanglePlacement::centred);
}

juce::Font CVButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Book", 28.0f); }

SelectionToggleLookAndFeel::~SelectionToggleLookAndFeel() = default;
void SelectionToggleLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    // Same alpha rule as the setting toggle, but with the key highlight colour.
    fillSelected(g, b, KEY_HIGHLIGHT_COLOUR, selectedFillAlpha(b, down), 10.0f);
}
juce::Font SelectionToggleLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Regular", 28.0f); }
void SelectionToggleLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const bool on = b.getToggleState();
    auto font = getTextButtonFont(b, b.getHeight());
    if (on)
        font = font.boldened();
    g.setFont(font);
    // Dark text goes with the bright fill of the on state. It follows the toggle state only, so an
    // off button stays light while pressed.
    g.setColour(on ? DARK_FONT_COLOR : BASE_FONT_COLOR);
    g.drawFittedText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, 1, noSquash);
}
