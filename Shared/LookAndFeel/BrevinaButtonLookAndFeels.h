/*
 * Declares JUCE look-and-feel classes that replace how text buttons are painted, each through one
 * hook for the background and one for the text. The classes add no per-button state, so one object
 * can serve several buttons; images held in a look are shared by all of them. JUCE does not take
 * ownership of a look set on a component, so the object must outlive its use there.
 */
#pragma once

// The product's own button looks: librarian filter, sort and icon buttons, layer tabs, the
// preset name, store text buttons, scale keys and hold buttons.

#include "MenuLookAndFeels.h"

// The shared text box of these looks; empty when its width is not positive.
juce::Rectangle<int> brevinaTextButtonBox(const juce::Button&, int indentCap, int verticalCap, float extraLeft);

// Takes its drop-down picture through the base class and adds a second icon that follows the
// toggle state.
class FilterButtonLookAndFeel : public PopupButtonLookAndFeel
{
public:
    explicit FilterButtonLookAndFeel(juce::Image dropDownIcon);
    ~FilterButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    // Null until assigned, and a null one is simply not drawn. The toggle state picks between them
    // at each paint.
    juce::Image offIcon, onIcon;
    // The drop-down box of a button of that size.
    static juce::Rectangle<float> dropDownBox(float W, float H);
};

// Only a toggled tab has a background mark; the others differ by text colour alone.
class LayerButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~LayerButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class TransparentButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~TransparentButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Icon and caption are both faded while the button is off.
class IconTextButtonLookAndFeel : public ZKLookAndFeel
{
public:
    explicit IconTextButtonLookAndFeel(juce::Image icon);
    ~IconTextButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Image icon;
};

// The toggle state decides which way the triangle points.
class LibrarianSortButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~LibrarianSortButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

class BrevinaPresetNameButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~BrevinaPresetNameButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// Shows no text; being pressed and being on look the same.
class BrevinaScaleKeyLookAndFeel : public ZKLookAndFeel
{
public:
    ~BrevinaScaleKeyLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};

// On and off swap both the fill and the text colour, while the outline stays.
class BrevinaHoldButtonLookAndFeel : public ZKLookAndFeel
{
public:
    ~BrevinaHoldButtonLookAndFeel() override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
