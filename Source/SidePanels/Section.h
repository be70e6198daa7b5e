#pragma once

// The side panels' framework: a scrollable panel of titled, collapsible groups of rows, the
// rows themselves and the modulation row with its amount ring.

#include "MenuLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brevina
{
class BrevinaEditor;

// Global mouse listeners hear every window of the process. True when the event's component
// is the editor that holds `self`, or lies inside it; a click in another instance's window
// must leave this editor's panels alone.
bool isEventInOwnEditor(const juce::MouseEvent& e, const juce::Component* self);

// Visible together with every ancestor (headless editors have no window, so the framework's
// own showing test never holds there).
bool isShownInTree(const juce::Component* c);

// The point (in c's coordinates) lies on c or a child of it, and nothing covers it there.
// The framework's own test also asks the window, which headless editors do not have.
bool reallyHits(juce::Component& c, juce::Point<int> p);

// The row colour of a source's colour group (1 global, 2 envelope, 3 LFO/random, 4 CV).
juce::Colour colourForGroup(int colourGroup);

class SectionOption : public juce::Component
{
public:
    SectionOption(const juce::String& id, int colourGroup);
    ~SectionOption() override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void setSelected(bool selected);
    void setToggleFunc(std::function<void()> f);

    juce::Colour colour;
    bool selected = false;
    juce::Label label;
    ZKJuceButtonCheckbox checkbox;
};

class SectionOptionMod : public SectionOption
{
public:
    SectionOptionMod(const juce::String& id, int colourGroup);
    void paint(juce::Graphics&) override;

    // The ring's geometry for a row of height h (centre and radius).
    static float ringRadius(float h) { return 0.32f * h - 1.28f; }

    bool bipolar = false;
    float amount = 0.0f;
    float startAngle = 0.62831855f;
    float endAngle = 5.6548667f;
    float angleRange = 5.0265484f;
};

class Section : public juce::Component
{
public:
    explicit Section(juce::Component* owner);
    ~Section() override;
    virtual void addOption(const juce::String& text, const juce::String& id, int colourGroup);
    virtual juce::int64 getUUID() { return -1; }
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override {}
    void paint(juce::Graphics&) override;
    void resized() override;

    // Titled 65, untitled 10, plus the rows while expanded and the separator.
    int sectionHeight() const;
    void setTitle(const juce::String& text, float fontHeight);

    juce::String title;
    juce::Component* owner;
    PresetsMenuLookAndFeel look;
    juce::Label titleLabel;
    juce::OwnedArray<SectionOption> options;
    bool showSeparator = true;
    bool showChevron = true;
    bool collapsed = false;
    juce::Rectangle<int> chevronBounds;
    int separatorThickness = 3;
};

class SectionPanel : public juce::Component, public juce::ComponentListener
{
public:
    explicit SectionPanel(BrevinaEditor* editor);
    ~SectionPanel() override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void setVisible(bool shouldBeVisible) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    bool isListening() const noexcept { return listening; }

    PresetsMenuLookAndFeel look;
    BrevinaEditor* editor;
    juce::OwnedArray<Section> sections;
    juce::Component content;
    juce::Viewport viewport;
    bool outsideClickPending = false;
    bool closeOnOutsideClick = true;
    juce::Colour background = ZKLookAndFeel::MENU_BACKGROUND;

protected:
    // Deletes the sections last to first (the panels that rebuild use it too).
    void deleteSections();

private:
    bool listening = false;
};
} // namespace brevina
