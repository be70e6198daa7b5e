/*
 * Stores the size limits and, when there is an editor, hands them to it and adds the scrolling
 * viewport.
 */
#include "ZKResizableUI.h"

namespace brevina
{
void ZKResizableUI::configureMinMaxBounds(juce::Rectangle<int> minimum, juce::Rectangle<int> maximum)
{
    minBounds = minimum;
    maxBounds = maximum;

    constrainer.setMinimumSize(minimum.getWidth(), minimum.getHeight());
    // A minimum width of 800 with a maximum of 600 gives 800.
    constrainer.setMaximumSize(juce::jmax(maximum.getWidth(), minimum.getWidth()),
                               juce::jmax(maximum.getHeight(), minimum.getHeight()));

    if (editor == nullptr)
        return;
    editor->setConstrainer(&constrainer);
    editor->setResizable(true, true);

    viewport.setScrollBarsShown(true, true, false, false);
    // False keeps the viewport from deleting content, which is a member here.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarThickness(8);
    viewport.setVisible(true);
    editor->addChildComponent(viewport);
}
} // namespace brevina
