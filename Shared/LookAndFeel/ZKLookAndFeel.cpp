#include "ZKLookAndFeel.h"

#include "BrevinaAssets.h"
#include "Palette.h"

#include <iostream>

const juce::Colour ZKLookAndFeel::FOREGROUND { brevina::palette::foreground };
const juce::Colour ZKLookAndFeel::MENU_SEPARATOR { brevina::palette::menuSeparator };
const juce::Colour ZKLookAndFeel::MENU_BACKGROUND { brevina::palette::menuBackground };
const juce::Colour ZKLookAndFeel::MENU_HIGHLIGHT { brevina::palette::menuHighlight };
const juce::Colour ZKLookAndFeel::MENU_SELECTED { brevina::palette::menuSelected };
const juce::Colour ZKLookAndFeel::COMBOBOX_BACKGROUND { brevina::palette::comboBoxBackground };
const juce::Colour ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR { brevina::palette::modGroupGlobal };
const juce::Colour ZKLookAndFeel::MOD_GROUP_ENV_COLOUR { brevina::palette::modGroupEnv };
const juce::Colour ZKLookAndFeel::MOD_GROUP_LFO_COLOUR { brevina::palette::modGroupLfo };
const juce::Colour ZKLookAndFeel::MOD_GROUP_CV_COLOUR { brevina::palette::modGroupCv };
const juce::Colour ZKLookAndFeel::KEY_HIGHLIGHT_COLOUR { brevina::palette::keyHighlight };
const juce::Colour ZKLookAndFeel::SETTING_SELECTED { brevina::palette::settingSelected };
const juce::Colour ZKLookAndFeel::BASE_FONT_COLOR { brevina::palette::baseFont };
const juce::Colour ZKLookAndFeel::DARK_FONT_COLOR { brevina::palette::darkFont };
const juce::Colour ZKLookAndFeel::INACTIVE_FONT_COLOR { brevina::palette::inactiveFont };
const juce::Colour ZKLookAndFeel::NOTIFICATION_COLOR { brevina::palette::notification };
const juce::Colour ZKLookAndFeel::COUNT_COLOR { brevina::palette::count };

juce::Typeface::Ptr ZKLookAndFeel::Pimpl::nimbusSansRegular_;
juce::Typeface::Ptr ZKLookAndFeel::Pimpl::nimbusSansBold_;

ZKLookAndFeel::ZKLookAndFeel()
{
    setColourScheme({ 0xff1e1e1e, 0xff323232, 0xff1e1e1e, 0xff989898, 0xffffffff, 0xffa2a2a2, 0xffffffff, 0xff4f4f4f,
                      0xffffffff });
    setColour(juce::ResizableWindow::backgroundColourId, MENU_BACKGROUND);
    setColour(juce::AlertWindow::backgroundColourId, MENU_BACKGROUND);
    setColour(juce::AlertWindow::textColourId, BASE_FONT_COLOR);
    setColour(juce::AlertWindow::outlineColourId, MENU_BACKGROUND);
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xff555555));
    setColour(juce::PopupMenu::backgroundColourId, MENU_BACKGROUND);
    setColour(juce::PopupMenu::textColourId, BASE_FONT_COLOR);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, MENU_HIGHLIGHT);
    setColour(juce::TooltipWindow::backgroundColourId, MENU_BACKGROUND);
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff000000));
    setColour(juce::ComboBox::textColourId, BASE_FONT_COLOR);
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff555555));
    setColour(juce::TextButton::textColourOnId, FOREGROUND);
    setColour(juce::ToggleButton::textColourId, FOREGROUND);
    setColour(juce::ToggleButton::tickColourId, FOREGROUND);
    setColour(juce::ToggleButton::tickDisabledColourId, FOREGROUND);
    setColour(juce::ListBox::backgroundColourId, MENU_BACKGROUND);
    setColour(juce::ListBox::outlineColourId, FOREGROUND);
    setColour(juce::ListBox::textColourId, FOREGROUND);
    setColour(juce::ScrollBar::thumbColourId, FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    setColour(juce::Label::textColourId, BASE_FONT_COLOR);
}

ZKLookAndFeel::~ZKLookAndFeel() = default;

juce::Font ZKLookAndFeel::getNimbusSansFont(const juce::String& style, float height)
{
    auto on = [](const juce::Typeface::Ptr& face) { return face != nullptr ? juce::Font(face) : juce::Font(); };
    if (style.equalsIgnoreCase("Bold"))
        return on(Pimpl::nimbusSansBold_).withHeight(height);
    if (style.equalsIgnoreCase("Regular") || style.equalsIgnoreCase("Book"))
        return on(Pimpl::nimbusSansRegular_).withHeight(height);
    std::cout << "WARNING: font style not found" << std::endl;
    return on(Pimpl::nimbusSansRegular_);
}

juce::Font ZKLookAndFeel::wholeTextFont(const juce::String& text, float width, juce::Font font)
{
    const float natural = font.getStringWidthFloat(text);
    if (natural <= width || natural <= 0.0f)
        return font;
    juce::GlyphArrangement capital;
    capital.addLineOfText(font.withHorizontalScale(1.0f), "H", 0.0f, 0.0f);
    juce::Path ink;
    capital.createPath(ink);
    const float capShare = ink.getBounds().getHeight() / font.getHeight();
    const float floor = capShare > 0.0f ? minimumCapHeight / capShare : font.getHeight();
    // A hair under the exact ratio, so rounding never lets the layout cut the last glyph.
    const float needed = width / natural * 0.999f;
    if (needed < minimumTextSquash)
    {
        const float height = juce::jmax(floor, font.getHeight() * needed / minimumTextSquash);
        const float squash = font.getHorizontalScale();
        font = font.withHeight(juce::jmin(font.getHeight(), height));
        font.setHorizontalScale(squash);
    }
    const float scaled = font.getStringWidthFloat(text);
    if (scaled > width)
        font.setHorizontalScale(font.getHorizontalScale() * juce::jmax(minimumTextSquash, width / scaled * 0.999f));
    return font;
}

void ZKLookAndFeel::drawWholeText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification j)
{
    g.setFont(wholeTextFont(text, static_cast<float>(box.getWidth()), g.getCurrentFont()));
    g.drawText(text, box, j, true);
}

void ZKLookAndFeel::setResamplingQuality(juce::Graphics& g)
{
    g.setImageResamplingQuality(juce::Desktop::getInstance().getGlobalScaleFactor() > 1.0f ? juce::Graphics::highResamplingQuality
                                                                                            : juce::Graphics::mediumResamplingQuality);
}

int ZKLookAndFeel::getDefaultScrollbarWidth() { return 5; }

juce::Typeface::Ptr ZKLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    auto face = font.getTypefaceStyle() == "Bold" ? Pimpl::nimbusSansBold_ : Pimpl::nimbusSansRegular_;
    if (face == nullptr)
        return LookAndFeel_V4::getTypefaceForFont(font);
    return face;
}

void ZKLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool,
                                         bool down)
{
    auto colour = background;
    if (down && !button.getToggleState())
        colour = juce::Colours::black.interpolatedWith(FOREGROUND, 0.3f);
    g.setColour(colour);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(button.getWidth()), static_cast<float>(button.getHeight()), 4.0f);
}

juce::Font ZKLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Regular", 28.0f); }

void ZKLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const float h = static_cast<float>(button.getHeight());
    drawTickBox(g, button, 4.0f, h * 0.5f - 15.4f, 30.8f, 30.8f, button.getToggleState(), button.isEnabled(), highlighted, down);
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(g.getCurrentFont().withHeight(28.0f));
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.drawFittedText(button.getButtonText(), 39, 0, juce::jmax(0, button.getWidth() - 41), button.getHeight(),
                     juce::Justification::centredLeft, 1, 1.0f);
}

void ZKLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                                bool, bool, bool)
{
    if (ticked)
    {
        const auto tick = getTickShape(0.75f);
        g.setColour(component.findColour(juce::ToggleButton::tickColourId));
        g.fillPath(tick, tick.getTransformToScaleToFit(x + 4.0f, y + 5.0f, juce::jmax(0.0f, w - 8.0f), juce::jmax(0.0f, h - 10.0f),
                                                       false));
    }
    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle(x + 3.0f, y + 3.0f, juce::jmax(0.0f, w - 6.0f), juce::jmax(0.0f, h - 6.0f), 3.0f, 1.0f);
}

int ZKLookAndFeel::getAlertWindowButtonHeight() { return 40; }
juce::Font ZKLookAndFeel::getAlertWindowTitleFont() { return getNimbusSansFont("Bold", 44.0f); }
juce::Font ZKLookAndFeel::getAlertWindowMessageFont() { return getNimbusSansFont("Regular", 44.0f); }

void ZKLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // The colour table entry, black if it were missing; no border.
    g.fillAll(isColourSpecified(juce::PopupMenu::backgroundColourId) ? findColour(juce::PopupMenu::backgroundColourId)
                                                                      : juce::Colours::black);
}

void ZKLookAndFeel::drawCornerResizer(juce::Graphics&, int, int, bool, bool) {}

// ---- The shared default look.

ZKDefaultLookOwner::ZKDefaultLookOwner()
{
    // Made here, on first use, rather than at load time: hosts load and unload plug-in
    // libraries, and framework objects outliving the framework crash there.
    ZKLookAndFeel::Pimpl::nimbusSansRegular_ = juce::Typeface::createSystemTypefaceFor(
        BrevinaAssets::LiberationSansRegular_ttf, static_cast<size_t>(BrevinaAssets::LiberationSansRegular_ttfSize));
    ZKLookAndFeel::Pimpl::nimbusSansBold_ = juce::Typeface::createSystemTypefaceFor(
        BrevinaAssets::LiberationSansBold_ttf, static_cast<size_t>(BrevinaAssets::LiberationSansBold_ttfSize));
    juce::Typeface::clearTypefaceCache();
    lookAndFeel = std::make_unique<ZKLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel.get());
}

ZKDefaultLookOwner::~ZKDefaultLookOwner()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    lookAndFeel.reset();
    // Fonts cached with our faces would keep them alive past this point.
    juce::Typeface::clearTypefaceCache();
    ZKLookAndFeel::Pimpl::nimbusSansRegular_ = nullptr;
    ZKLookAndFeel::Pimpl::nimbusSansBold_ = nullptr;
}
