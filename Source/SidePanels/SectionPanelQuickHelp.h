#pragma once

// The quick-help panel: the caption and help text of the control pressed last and, below a
// separator, the ABOUT text of its section.

#include "QuickHelpTopics.h"
#include "Section.h"

namespace brevina
{
// A label whose text wraps and scrolls inside its own bounds (wheel and scroll bar; drag for
// touch input only), in its font and text colour, from the top whenever the text changes.
class ScrollingTextLabel : public juce::Label
{
public:
    ScrollingTextLabel();
    void paint(juce::Graphics&) override {}
    void resized() override;

    // Lays out the wrapped text; the viewport's content.
    class Page : public juce::Component
    {
    public:
        explicit Page(ScrollingTextLabel& l) : label(l) {}
        void paint(juce::Graphics&) override;
        juce::GlyphArrangement lines;

    private:
        ScrollingTextLabel& label;
    };

    juce::Viewport view;
    Page page { *this };

protected:
    void textWasChanged() override;
    void colourChanged() override;

private:
    void layOut();
};

class SectionPanelQuickHelp : public SectionPanel
{
public:
    explicit SectionPanelQuickHelp(BrevinaEditor* editor);
    ~SectionPanelQuickHelp() override;
    void visibilityChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

    void updateHelp(int topic);

    int pendingTopic = 0;
    int currentTopic = 0;
    int aboutGroup = 0;
    juce::Label titleLabel { "manualQuickHelp", "Quick Help" };
    juce::Label helpLabel;
    ScrollingTextLabel aboutLabel;
    int layoutCount = 0;
};
} // namespace brevina
