#pragma once

// The settings overlay and its first page, as stand-ins.

#include "StandInPanel.h"

namespace brevina
{
class BrevinaProcessor;

class SettingsPanelAdvanced : public StandInPanel
{
public:
    SettingsPanelAdvanced() : StandInPanel("Advanced") {}
    void syncState() { ++syncCalls; }
    juce::ToggleButton holdToggle;
    int syncCalls = 0;
};

class SettingsPanel : public StandInPanel
{
public:
    SettingsPanel(const juce::String& name, BrevinaProcessor*, BrevinaEditor*) : StandInPanel(name)
    {
        addAndMakeVisible(advanced);
    }
    void resized() override { advanced.setBounds(getLocalBounds()); }
    void update() { ++updateCalls; }

    int selectedTab = 0;
    SettingsPanelAdvanced advanced;
    int updateCalls = 0;
};
} // namespace brevina
