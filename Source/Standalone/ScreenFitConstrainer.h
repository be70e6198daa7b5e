#pragma once

// Wraps a top-level window's constrainer so the window never grows beyond the usable area of
// its display: the inner constrainer's answer is scaled down, keeping its rules (an editor's
// aspect and size limits), until it fits. A window moved by the user may hang over an edge;
// one that had to shrink, or is placed with placeInside set, is put inside the area.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class ScreenFitConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    void setInner(juce::ComponentBoundsConstrainer* c) noexcept { inner = c; }

    // Set while the window places itself (at the start, after a change of its own size).
    bool placeInside = false;

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                     bool top, bool left, bool bottom, bool right) override;

private:
    void innerCheck(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                    bool top, bool left, bool bottom, bool right);

    juce::ComponentBoundsConstrainer* inner = nullptr;
};
} // namespace brevina
