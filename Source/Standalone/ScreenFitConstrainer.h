#pragma once

// Wraps a top-level window's constrainer so the window never grows beyond the usable area of
// its display: the inner constrainer's answer is scaled down, keeping its rules (an editor's
// aspect and size limits), until it fits, and a moved window is kept inside the area.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class ScreenFitConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    void setInner(juce::ComponentBoundsConstrainer* c) noexcept { inner = c; }

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                     bool top, bool left, bool bottom, bool right) override;

private:
    void innerCheck(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                    bool top, bool left, bool bottom, bool right);

    juce::ComponentBoundsConstrainer* inner = nullptr;
};
} // namespace brevina
