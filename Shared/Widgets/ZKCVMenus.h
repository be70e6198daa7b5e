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

// What every collapsible menu section shares: its text colours, the layout of its title row
// and rows, its separator and chevron, and the chevron's click.
namespace menusection
{
void setTextColours(PresetsMenuLookAndFeel& look);
// Gives a menu panel its look and its vertically scrolling content, whose moves `panel` hears.
template <typename Panel>
void setUpPanel(Panel& panel, PresetsMenuLookAndFeel& look, juce::Viewport& viewport, juce::Component& content)
{
    setTextColours(look);
    panel.setLookAndFeel(&look);
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::nonHover);
    panel.addAndMakeVisible(viewport);
    content.addComponentListener(&panel);
}
// The title row and each row are rowHeight high; collapsed rows are hidden and take no room.
template <typename Rows>
void layOut(int width, juce::Label& titleLabel, bool titled, bool collapsed, int rowHeight, juce::Rectangle<int>& chevronBounds,
            Rows& rows)
{
    int y = 0;
    if (titled)
    {
        titleLabel.setBounds(10, 0, width - 55, rowHeight);
        y = rowHeight;
    }
    chevronBounds = { width - 45, titleLabel.getY() + titleLabel.getHeight() / 2 - 12, 25, 25 };
    for (auto* row : rows)
    {
        row->setVisible(!collapsed);
        row->setBounds(0, y, width, rowHeight);
        if (!collapsed)
            y += rowHeight;
    }
}
// The separator along the bottom when `separator` and, when `chevron`, the chevron pointing
// down while expanded.
void paintFrame(juce::Graphics& g, juce::Rectangle<int> area, bool separator, int separatorThickness, bool chevron,
                bool collapsed, juce::Rectangle<int> chevronBounds);
// Flips `collapsed` on a click on the chevron and lays out again (through the owner when there
// is one).
void clickChevron(juce::Component& section, juce::Component* owner, const juce::MouseEvent& e,
                  juce::Rectangle<int> chevronBounds, bool& collapsed);
} // namespace menusection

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
