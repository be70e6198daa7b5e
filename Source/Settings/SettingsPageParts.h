#pragma once

// What every settings page shares: the title and text label styles, the option-row layout
// and the settings toggle look, and the reading of a stored option.

#include "ToggleLookAndFeels.h"
#include "ZKLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina::settings
{
inline void styleTitle(juce::Label& label, const juce::String& name, const juce::String& text)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 42.0f));
}

inline void styleText(juce::Label& label, const juce::String& name, const juce::String& text)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 28.0f));
}

// 70 % of the page width, in single precision, truncated.
inline int rowLabelWidth(int pageWidth) { return static_cast<int>(0.7f * static_cast<float>(pageWidth)); }

inline void placeRow(juce::Component& label, juce::Component& toggle, int pageWidth, int y, int labelHeight = 40)
{
    label.setBounds(26, y, rowLabelWidth(pageWidth), labelHeight);
    toggle.setBounds(pageWidth - 90, y, 64, 40);
}

// The pill switch of every option row.
class ToggleLook : public SettingsToggleButtonLookAndFeel
{
public:
    ToggleLook()
        : SettingsToggleButtonLookAndFeel(ZKLookAndFeel::COMBOBOX_BACKGROUND, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR,
                                          ZKLookAndFeel::BASE_FONT_COLOR)
    {
    }
};

// A stored option: decimal text read with a C-style integer conversion (missing = 0).
inline int storedInt(const juce::String& text) { return text.getIntValue(); }

// "knobPositionHighlight" is on exactly when its integer value is 1, for the page and the
// editor alike.
inline bool knobHighlightOn(const juce::String& text) { return storedInt(text) == 1; }
} // namespace brevina::settings
