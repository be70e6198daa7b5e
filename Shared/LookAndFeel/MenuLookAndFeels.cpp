/*
 * Paints text-only menu buttons, combo boxes with their popup menus, and the drop-down's button
 * and option rows. JUCE calls these overrides during painting and layout; the state comes from the
 * widget on each call, and the looks keep just their icon, justification and colour settings. The
 * text menus share drawMenuText, while the icon combo box and the drop-down button share
 * iconSquare and drawIcon, so a change there shows in both. For combo boxes the label placed by
 * positionComboBoxText also sets the row height of the popup, through
 * getOptionsForComboBoxPopupMenu and getIdealPopupMenuItemSize.
 */
#include "MenuLookAndFeels.h"

#include <cmath>

namespace
{
bool isDisabled(const juce::Component& c) { return !c.isEnabled(); }

void drawIcon(juce::Graphics& g, const juce::Image& icon, juce::Rectangle<float> square)
{
    if (!icon.isValid())
        return;
    // Takes 4 px off the left and right and 6 px off the top and bottom; the icon is then
    // stretched to fill the rest, whatever its own proportions.
    const auto r = square.reduced(4.0f, 6.0f);
    g.drawImage(icon, r, juce::RectanglePlacement::stretchToFit);
}
} // namespace

juce::Rectangle<float> iconSquare(juce::Rectangle<float> box, float bh)
{
    // Works on a strip at the right end of the box, bh wide, or the whole box if that is narrower.
    const float w = juce::jmin(box.getWidth(), bh);
    auto strip = box.withLeft(box.getRight() - w);
    const float inset = 0.2f * bh;
    // Each side loses a fifth of bh. A 200 x 50 box with bh 50 has its strip at x = 150 and
    // returns (160, 10, 30, 30). The jmax calls stop small boxes from giving a negative size.
    return { strip.getX() + inset, strip.getY() + inset, juce::jmax(0.0f, strip.getWidth() - 2.0f * inset),
             juce::jmax(0.0f, strip.getHeight() - 2.0f * inset) };
}

// ---- Text-only menu buttons.

TextMenuLookAndFeel::TextMenuLookAndFeel()
{
    setColour(juce::TextButton::textColourOnId, FOREGROUND.withAlpha(static_cast<juce::uint8>(0x80)));
    // drawMenuText asks the button for this colour, so a colour set on the button itself takes
    // precedence over this one.
    setColour(juce::TextButton::textColourOffId, FOREGROUND);
}
TextMenuLookAndFeel::~TextMenuLookAndFeel() = default;

// The size is fixed; the button's height has no influence on it.
juce::Font TextMenuLookAndFeel::getTextButtonFont(juce::TextButton&, int) { return getNimbusSansFont("Regular", 28.0f); }

void TextMenuLookAndFeel::drawMenuText(juce::Graphics& g, juce::TextButton& b, bool down, juce::Rectangle<int> area,
                                       juce::Justification j)
{
    g.setFont(getTextButtonFont(b, b.getHeight()));
    auto colour = b.findColour(juce::TextButton::textColourOffId);
    // Disabled and pressed look alike, and both together still halve the alpha only once.
    if (isDisabled(b) || down)
        colour = colour.withMultipliedAlpha(0.5f);
    g.setColour(colour);
    // One line with a minimum horizontal scale of 1 means that long text is cut short with an
    // ellipsis and not squeezed.
    g.drawFittedText(b.getButtonText(), area, j, 1, 1.0f);
}

PresetsMenuLookAndFeel::~PresetsMenuLookAndFeel() = default;
// Empty on purpose of the look: the text stands alone, without the box a JUCE text button would
// get.
void PresetsMenuLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}
void PresetsMenuLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    drawMenuText(g, b, down, b.getLocalBounds(), juce::Justification::centredLeft);
}

ActionMenuLookAndFeel::~ActionMenuLookAndFeel() = default;
void ActionMenuLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted, bool)
{
    // Disabled entries get no bar, even under the mouse.
    if (!isDisabled(b) && highlighted)
    {
        g.setColour(MENU_HIGHLIGHT);
        // The bar leaves 2 px free above and below, so the bars of stacked buttons do not touch.
        g.fillRect(0, 2, b.getWidth(), b.getHeight() - 4);
    }
}
void ActionMenuLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    // The text starts 25 px in and stops 11 px before the right edge, which makes up the 36 taken
    // off the width.
    drawMenuText(g, b, down, { 25, 0, b.getWidth() - 36, b.getHeight() }, juce::Justification::centredLeft);
}

SaveMenuLookAndFeel::~SaveMenuLookAndFeel() = default;
void SaveMenuLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    drawMenuText(g, b, down, b.getLocalBounds(), juce::Justification::centred);
}

// ---- Combo boxes and their menus.

ComboMenuLookAndFeel::ComboMenuLookAndFeel()
{
    setColour(juce::ComboBox::outlineColourId, DARK_FONT_COLOR);
    setColour(juce::ComboBox::backgroundColourId, COMBOBOX_BACKGROUND);
    // Transparent, so the fill seen behind the rows is the one drawPopupMenuBackgroundWithOptions
    // paints.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0x00000000));
}
ComboMenuLookAndFeel::~ComboMenuLookAndFeel() = default;

void ComboMenuLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                              const juce::PopupMenu::Options&)
{
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRect(0, 0, width, height);
}

void ComboMenuLookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool highlighted,
                                                        const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    // The rectangle shrinks as the row is drawn, so the order matters: first the outer margins,
    // then the highlight, then the text indent. In a row 200 wide the highlight spans 10 to 190
    // and the text begins at 20.
    auto r = area;
    r.removeFromLeft(juce::jmin(10, r.getWidth()));
    r.removeFromRight(juce::jmin(10, r.getWidth()));
    if (highlighted)
    {
        g.setColour(MENU_HIGHLIGHT);
        g.fillRoundedRectangle(r.toFloat(), 6.0f);
    }
    r.removeFromLeft(juce::jmin(10, r.getWidth()));
    g.setColour(BASE_FONT_COLOR);
    g.setFont(getPopupMenuFont());
    g.drawFittedText(item.text, r, juce::Justification::centredLeft, 1);
}

juce::Font ComboMenuLookAndFeel::getPopupMenuFont() { return getNimbusSansFont("Book", 28.0f); }

void ComboMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool, int standardHeight, int& idealWidth,
                                                     int& idealHeight)
{
    auto font = getPopupMenuFont();
    int base = 0;
    if (standardHeight > 0)
    {
        // 0.769 is 1 / 1.3, the inverse of the factor used below when no height is given. For a
        // standard height of 26 the font may be at most 20 high when the text is measured.
        const float limit = static_cast<float>(standardHeight) * 0.7692308f;
        if (font.getHeight() > limit)
            font.setHeight(limit);
        base = standardHeight;
    }
    else
    {
        // Without a standard height the font decides: a height of 28 gives 36.4, rounded to 36.
        base = juce::roundToInt(font.getHeight() * 1.3f);
    }
    // 10 px of air per row, so a base of 36 becomes 46.
    idealHeight = base + 10;
    // Rounding up keeps a fraction of a pixel from cutting the last letter. Two row heights are
    // added for margins: text 100 wide in a row 46 high asks for 192.
    idealWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(text))) + 2 * idealHeight;
}

juce::Font ComboMenuLookAndFeel::getComboBoxFont(juce::ComboBox&) { return getNimbusSansFont("Book", 28.0f); }

juce::PopupMenu::Options ComboMenuLookAndFeel::getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label)
{
    // The label's height becomes the standard height given to getIdealPopupMenuItemSize. The
    // parent component keeps the menu inside the editor, the minimum width makes it at least as
    // wide as the box, and the single column stops long lists from spreading sideways.
    return juce::PopupMenu::Options()
        .withTargetComponent(&box)
        .withItemThatMustBeVisible(box.getSelectedId())
        .withInitiallySelectedItem(box.getSelectedId())
        .withMinimumWidth(box.getWidth())
        .withMaximumNumColumns(1)
        .withStandardItemHeight(label.getHeight())
        .withParentComponent(box.getTopLevelComponent());
}

ModComboBoxLookAndFeel::~ModComboBoxLookAndFeel() = default;

void ModComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int W, int H, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<int>(0, 0, W, H).toFloat();
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(bounds, 8.0f);
    // The outline colour fills the arrow's square here; the real outline appears only while the
    // popup is open, in another colour.
    juce::Colour squareColour = box.findColour(juce::ComboBox::outlineColourId);
    if (box.isPopupActive())
    {
        g.setColour(BASE_FONT_COLOR);
        g.drawRoundedRectangle(bounds, 8.0f, 2.0f);
        squareColour = MENU_BACKGROUND;
    }
    g.setColour(squareColour);
    // For a 200 x 40 box this is (166, 4, 30, 32), which leaves 4 px to the right edge, the top
    // and the bottom.
    g.fillRoundedRectangle(juce::Rectangle<int>(W - H + 6, 4, H - 10, H - 8).toFloat(), 4.0f);
    // The vertical middle of the square; in the same box c is 20 and the chevron runs (169, 18),
    // (181, 23), (193, 18), 3 px inside the square on either side.
    const int c = (H - 8) / 2 + 4;
    juce::Path chevron;
    chevron.startNewSubPath(static_cast<float>(W - H + 9), static_cast<float>(c - 2));
    chevron.lineTo(static_cast<float>((H - 10) / 2 + W - H + 6), static_cast<float>(c + 3));
    chevron.lineTo(static_cast<float>(W - 7), static_cast<float>(c - 2));
    // The arrow is the part that shows the enabled state: nearly opaque when enabled, one fifth
    // when not.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(static_cast<juce::uint8>(box.isEnabled() ? 0xe6 : 0x33)));
    g.strokePath(chevron, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ModComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label is 2 px lower than the box, and popup rows add 10 to the label's height: a box 40
    // high gets rows of 48.
    label.setBounds(15, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

PopupComboBoxLookAndFeel::PopupComboBoxLookAndFeel(juce::Image i) : icon(std::move(i)) {}
PopupComboBoxLookAndFeel::~PopupComboBoxLookAndFeel() = default;

void PopupComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int W, int H, bool isButtonDown, int, int, int, int buttonH,
                                            juce::ComboBox& box)
{
    const auto B = juce::Rectangle<int>(0, 0, W, H).toFloat();
    if (box.isPopupActive())
    {
        // The border is made of two fills: a light one over the whole box, then the background 2
        // px further in, which leaves a ring 2 px wide.
        g.setColour(BASE_FONT_COLOR);
        g.fillRoundedRectangle(B, 8.0f);
        g.setColour(COMBOBOX_BACKGROUND);
        g.fillRoundedRectangle(B.reduced(2.0f), 4.0f);
    }
    else
    {
        g.setColour(COMBOBOX_BACKGROUND);
        g.fillRoundedRectangle(B, 8.0f);
    }
    const auto square = iconSquare(B, static_cast<float>(buttonH));
    // Pressing dims the square and icon to 255 * 0.8 = 204; the box behind them stays opaque.
    const auto alpha = static_cast<juce::uint8>(juce::roundToInt(255.0f * (isButtonDown ? 0.8f : 1.0f)));
    g.setColour(MENU_HIGHLIGHT.withAlpha(alpha));
    g.fillRoundedRectangle(square, 4.0f);
    g.setColour(BASE_FONT_COLOR.withAlpha(alpha));
    drawIcon(g, icon, square);
}

void PopupComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // A fifth of the height is the side margin, and one full height is kept for the icon strip. A
    // 200 x 50 box gives i = 10 and a label from 10 to 140, clear of the strip that begins at 150.
    const int i = static_cast<int>(0.2 * box.getHeight());
    label.setBounds(i, 0, juce::jmax(0, box.getWidth() - box.getHeight() - 2 * i), box.getHeight());
    label.setFont(getComboBoxFont(box));
    label.setJustificationType(juce::Justification::centred);
}

// ---- The in-editor drop-down.

PopupButtonLookAndFeel::PopupButtonLookAndFeel(juce::Image i) : icon(std::move(i)) {}
PopupButtonLookAndFeel::~PopupButtonLookAndFeel() = default;

void PopupButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    const auto B = b.getLocalBounds().toFloat();
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(B, 8.0f);
    // The button has no separate button height as a combo box does, so its full height sizes the
    // square.
    const auto square = iconSquare(B, B.getHeight());
    const auto alpha = static_cast<juce::uint8>(juce::roundToInt(255.0f * (down ? 0.8f : 1.0f)));
    g.setColour(MENU_HIGHLIGHT.withAlpha(alpha));
    g.fillRoundedRectangle(square, 4.0f);
    g.setColour(BASE_FONT_COLOR.withAlpha(alpha));
    drawIcon(g, icon, square);
}

void PopupButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    const int w = b.getWidth(), h = b.getHeight();
    // Half the height is held back on the right. For 200 x 50, tw is 175 and the text gets 165 px
    // from x = 5; the jmax calls below keep tiny buttons from passing negative sizes.
    const int tw = juce::jmin(w, static_cast<int>(w - 0.5 * h));
    g.setFont(getNimbusSansFont("Book", 30.0f));
    g.setColour(down ? BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0xcc)) : BASE_FONT_COLOR);
    g.drawFittedText(b.getButtonText(), 5, 5, juce::jmax(0, tw - 10), juce::jmax(0, h - 10), justification, 1);
}

PopupOptionLookAndFeel::~PopupOptionLookAndFeel() = default;

void PopupOptionLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    const int w = b.getWidth(), h = b.getHeight();
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 8.0f);
    // Covers both hover and press, and comes before the toggle test, so a selected row shows the
    // hover tint in place of its mark while the mouse is on it.
    if (b.getState() != juce::Button::buttonNormal)
    {
        // About a tenth of full alpha, a tint that lets the background through.
        g.setColour(BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0x1a)));
        g.fillRect(0, 0, w, h);
    }
    else if (b.getToggleState())
    {
        g.setColour(MENU_SELECTED);
        // The mark sits 12 px in from the sides and 4 px from top and bottom: 176 x 32 in a 200 x
        // 40 row.
        g.fillRoundedRectangle(12.0f, 4.0f, static_cast<float>(w - 24), static_cast<float>(h - 8), 8.0f);
    }
}

void PopupOptionLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    g.setFont(getNimbusSansFont("Book", 30.0f));
    g.setColour(down ? BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0xcc)) : BASE_FONT_COLOR);
    // Starts 5 px inside the mark's left edge (12 + 5 = 17) and has the mark's height, so text and
    // mark stay aligned; change them together.
    g.drawFittedText(b.getButtonText(), 17, 4, juce::jmax(0, b.getWidth() - 34), juce::jmax(0, b.getHeight() - 8),
                     juce::Justification::centredLeft, 1);
}
