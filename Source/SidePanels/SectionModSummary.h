#pragma once

// The route summary of summary mode: every stored or enabled route, grouped by destination
// or by source, built incrementally from the cells; "+ New Destination" arms a source for
// the next knob click, "Clear Disabled Mods" forgets the routes that are off.

#include "SectionModSelect.h"
#include "ToggleLookAndFeels.h"

#include <map>
#include <set>

namespace brevina
{
class SectionModSummary : public SectionModSelect
{
public:
    SectionModSummary(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title, int key);
    int sectionKey;
};

class SectionPanelModSummary : public SectionPanel, public juce::Button::Listener
{
public:
    SectionPanelModSummary(BrevinaEditor* editor, SectionDetailsMod* popup);
    // Tests build the panel on a matrix without an editor.
    SectionPanelModSummary(BrevinaEditor* editor, SectionDetailsMod* popup, zelk::ZKModProcessor* processor);
    ~SectionPanelModSummary() override;

    void update();
    void buttonClicked(juce::Button*) override;
    void optionToggled(int sectionKey, SectionOption* row);
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    // Switches the view as the view buttons do (Sources when `sources`).
    void showView(bool sources);
    SectionModSummary* groupTitled(const juce::String& title) const;

    zelk::ZKModProcessor* modProcessor;
    SectionDetailsMod* routePopup;
    juce::Label header;
    ButtonGroupLookAndFeel groupLook;
    SettingsLookAndFeel settingsLook;
    ZKJuceButtonText sourcesButton { "Sources", this, &groupLook };
    ZKJuceButtonText destinationsButton { "Destinations", this, &groupLook };
    ZKJuceButtonText clearButton { "Clear Disabled Mods", this, &settingsLook };
    juce::OwnedArray<ZKJuceButtonText> newDestinationButtons;
    bool dirty = true;
    bool rebuildPending = true;
    bool byDestination = true;
    std::set<int> builtSections;
    std::map<int, std::set<int>> builtRows;
    int lineThickness = 3;
    int focusSourceKey = -1;
    bool skipNextMouseUp = false;

private:
    struct Route
    {
        int sourceKey, destinationKey, category;
        bool enabled;
    };
    std::vector<Route> countingRoutes() const;
    void rebuild();
    void buildDestinations(const std::vector<Route>& routes);
    void buildSources(const std::vector<Route>& routes);
    SectionModSummary* addGroup(const juce::String& title, int key, bool atTop);
    void addRow(SectionModSummary& group, int groupKey, const juce::String& text, int rowKey, int category, bool enabled);
    juce::String sourceTitle(int key) const;
    void clearPopup();
    juce::int64 lastUpTime = -1, lastDownTime = -1;
};
} // namespace brevina
