#pragma once

// The bases of the CV routing drop-down menus: a rounded panel with a scrolling stack of
// sections, each with an optional collapsible title row and checkbox rows. The side panels
// derive their sections and panels from these and fill them.

#include "MenuLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BrevinaEditor;

class BrevinaCVMenuCheckboxLookAndFeel : public ZKLookAndFeel
{
public:
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
};

class CVSectionOption : public juce::Component
{
public:
    CVSectionOption(const juce::String& id, int);
    ~CVSectionOption() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void setToggleFunc(std::function<void()> f);

    juce::Colour tickColour = ZKLookAndFeel::BASE_FONT_COLOR;
    bool selected = false;
    ZKJuceButtonCheckbox checkbox;
    BrevinaCVMenuCheckboxLookAndFeel checkboxLook;
};

class CVSection : public juce::Component
{
public:
    explicit CVSection(juce::Component* owner);
    ~CVSection() override;
    virtual void addOption(const juce::String&, const juce::String&, int) {}
    virtual juce::int64 getUUID() { return -1; }
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override {}
    // The height the panel gives this section.
    int wantedHeight() const;

    juce::String title;
    juce::Component* owner;
    PresetsMenuLookAndFeel look;
    juce::Label titleLabel;
    juce::OwnedArray<CVSectionOption> options;
    bool showSeparator = false;
    bool showChevron = true;
    bool collapsed = false;
    juce::Rectangle<int> chevronBounds;
    int separatorThickness = 3;
};

class CVSectionPanel : public juce::Component, public juce::ComponentListener
{
public:
    explicit CVSectionPanel(BrevinaEditor* editor);
    ~CVSectionPanel() override;
    void componentMovedOrResized(juce::Component&, bool, bool) override {}
    void setVisible(bool) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    PresetsMenuLookAndFeel look;
    BrevinaEditor* editor;
    juce::OwnedArray<CVSection> sections;
    juce::Component content;
    juce::Viewport viewport;
    bool pendingClose = false;
    bool closeOnOutsideClick = true;
    juce::Colour backgroundColour = ZKLookAndFeel::MENU_BACKGROUND;

private:
    bool listening = false;
};
