#pragma once

// The side panels, as stand-ins with the operations the editor calls.

#include "StandInPanel.h"
#include "ZKJuceButtons.h"

#include "NotificationChecker.h"

#include "modulation/ZKModProcessor.h"

#include <memory>

namespace brevina
{
class BrevinaEditor;
class BrevinaProcessor;

class SectionDetailsMod : public StandInPanel
{
public:
    explicit SectionDetailsMod(BrevinaEditor*) : StandInPanel("Modulation Details") {}
    void updateValues() { ++valueUpdates; }
    int valueUpdates = 0;
};

class SectionPanelModSelect : public StandInPanel
{
public:
    SectionPanelModSelect(BrevinaEditor*, SectionDetailsMod*, zelk::ZKModProcessor*) : StandInPanel("Modulation Select") {}
    void update() { ++updateCalls; }
    int selectedDestination = -1;
    bool refresh = false;
    int updateCalls = 0;
};

class SectionPanelModSummary : public StandInPanel
{
public:
    SectionPanelModSummary(BrevinaEditor*, SectionDetailsMod*) : StandInPanel("Modulation Summary")
    {
        sourcesToggle.setToggleState(true, juce::dontSendNotification);
    }
    void update() { ++updateCalls; }
    bool refresh = false, refreshRoutes = false;
    bool groupByDestination = false;
    juce::ToggleButton sourcesToggle, destinationsToggle;
    int selectedSource = -1;
    int updateCalls = 0;
};

// The notifications panel owns the real checker; with no server address nothing is fetched.
class SectionPanelNotifications : public StandInPanel
{
public:
    explicit SectionPanelNotifications(BrevinaEditor*) : StandInPanel("Notifications") {}
    void setButton(ZKJuceButtonNotification* b) { button = b; }
    int unreadCount() const { return checker.countUnread(); }

    NotificationChecker checker;
    ZKJuceButtonNotification* button = nullptr;
};

class SectionPanelQuickHelp : public StandInPanel
{
public:
    SectionPanelQuickHelp() : StandInPanel("Quick Help") { updateHelp(0); }
    void updateHelp(int topic)
    {
        currentTopic = topic;
        ++helpUpdates;
    }
    void visibilityChanged() override
    {
        if (isVisible() && pendingTopic != 0)
        {
            updateHelp(pendingTopic);
            pendingTopic = 0;
        }
    }
    int pendingTopic = 0;
    int currentTopic = 0;
    int helpUpdates = 0;
};

class SettingsPanelCV : public StandInPanel
{
public:
    SettingsPanelCV(BrevinaProcessor*, BrevinaEditor*) : StandInPanel("CV Routing") {}
    void update() { ++updateCalls; }
    void refreshCVPanels() {}
    int updateCalls = 0;
};
} // namespace brevina
