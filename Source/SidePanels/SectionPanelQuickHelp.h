#pragma once

// The quick-help panel: the caption and help text of the control pressed last and, below a
// separator, the ABOUT text of its section.

#include "QuickHelpTopics.h"
#include "Section.h"

namespace brevina
{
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
    juce::Label aboutLabel;
    int layoutCount = 0;
};
} // namespace brevina
