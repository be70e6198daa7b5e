#pragma once

// Stand-ins for the views that later work replaces one for one: each has the constructor and
// the operations the editor calls, counts the calls, and paints its name.

#include "ZKLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class BrevinaEditor;

class StandInPanel : public juce::Component
{
public:
    explicit StandInPanel(const juce::String& name) { setName(name); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
        g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 44.0f));
        g.drawText(getName(), getLocalBounds(), juce::Justification::centred, false);
    }
};
} // namespace brevina
