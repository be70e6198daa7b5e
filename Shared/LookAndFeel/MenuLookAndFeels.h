/*
 * Declares the looks for menu-like widgets in two small families plus two separate looks.
 * TextMenuLookAndFeel holds the font, colours and text drawing of the text-only buttons, and
 * ComboMenuLookAndFeel holds the popup menu drawing and sizing; their subclasses add what differs,
 * such as backgrounds, text areas and arrows. The drop-down's button and option rows derive
 * straight from ZKLookAndFeel and share only iconSquare and the palette with the others.
 */
#pragma once

// Looks of the menu-like widgets: text-only menu buttons, combo boxes with their popup
// menus, and the in-editor drop-down's button and option rows.

#include "ZKLookAndFeel.h"

// Shared by the three text-only menu looks.
class TextMenuLookAndFeel : public ZKLookAndFeel
{
public:
    TextMenuLookAndFeel();
    ~TextMenuLookAndFeel() override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;

protected:
    // Subclasses choose the area and justification; font, colour and the dimming of disabled or
    // pressed buttons are settled here so that they stay the same in all of them.
    void drawMenuText(juce::Graphics&, juce::TextButton&, bool down, juce::Rectangle<int> area, juce::Justification);
};

// Left-aligned text over the full button, with no background at all.
class PresetsMenuLookAndFeel : public TextMenuLookAndFeel
{
public:
    ~PresetsMenuLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Indented text, with a bar behind it while the mouse is over an enabled button.
class ActionMenuLookAndFeel : public TextMenuLookAndFeel
{
public:
    ~ActionMenuLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Centred text; the background drawing is the inherited one, unlike in the two looks above.
class SaveMenuLookAndFeel : public TextMenuLookAndFeel
{
public:
    ~SaveMenuLookAndFeel() override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Shared popup-menu behaviour of the two combo-box looks. Their menus open inside the
// top-level component (the editor), never as windows of their own.
class ComboMenuLookAndFeel : public ZKLookAndFeel
{
public:
    ComboMenuLookAndFeel();
    ~ComboMenuLookAndFeel() override;
    void drawPopupMenuBackgroundWithOptions(juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItemWithOptions(juce::Graphics&, const juce::Rectangle<int>& area, bool highlighted,
                                      const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    // Used both to measure and to draw rows, so a new font changes row sizes as well.
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth,
                                   int& idealHeight) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    // Passes the label's height on as the standard row height, so positionComboBoxText has an
    // effect on the popup too.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox&, juce::Label&) override;
};

// Draws its arrow as a path, so it needs no picture, and takes its box and arrow colours from the
// combo box.
class ModComboBoxLookAndFeel : public ComboMenuLookAndFeel
{
public:
    ~ModComboBoxLookAndFeel() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
};

// Shows a picture in a square at the right and centres the text in the room left of it.
class PopupComboBoxLookAndFeel : public ComboMenuLookAndFeel
{
public:
    explicit PopupComboBoxLookAndFeel(juce::Image icon);
    ~PopupComboBoxLookAndFeel() override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    // An invalid image is allowed: the square is then drawn empty.
    juce::Image icon;
};

// Looks like the icon combo box when closed, but for a plain text button.
class PopupButtonLookAndFeel : public ZKLookAndFeel
{
public:
    explicit PopupButtonLookAndFeel(juce::Image icon);
    ~PopupButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Image icon;
    // Read on each paint of the text, so it can be changed at any time; the button needs a repaint
    // to show it.
    juce::Justification justification { juce::Justification::centred };
};

// One row of the drop-down; the toggle state marks the chosen option.
class PopupOptionLookAndFeel : public ZKLookAndFeel
{
public:
    ~PopupOptionLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// The icon square of the icon combo box and the drop-down button: box B, button height bh.
juce::Rectangle<float> iconSquare(juce::Rectangle<float> box, float bh);
