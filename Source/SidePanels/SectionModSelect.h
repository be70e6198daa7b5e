#pragma once

// The modulation source selector of select mode: every source of the instrument in four
// groups, each row ticked while its route to the selected destination is on, with the
// route's amount ring; a tick sends the enable or disable command, a click on a row opens the
// route popup beside it.

#include "Section.h"
#include "SectionDetailsMod.h"

#include "modulation/ZKModProcessor.h"

namespace brevina
{
class SectionModSelect : public Section
{
public:
    SectionModSelect(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title);
    ~SectionModSelect() override;
    void addOption(const juce::String& text, const juce::String& id, int colourGroup) override;
    // Re-reads ticks, polarity and rings of every row from the cells; the key is the
    // destination (keyIsDestination) or the source of all rows.
    void updateParam(int key, bool keyIsDestination);

    zelk::ZKModProcessor* modProcessor;
    int key = -1;
    ZKLookAndFeel ownLook;

protected:
    SectionModSelect(SectionPanel* panel, zelk::ZKModProcessor* processor, const juce::String& title, float titleHeight, bool ownLookOn);
};

// Mouse rules shared by the selector and the summary.
namespace rowselection
{
// True when a mouse-up must leave rows and popup alone: over the open popup, or on a fine
// slider, a text button or the on-screen keyboard.
bool isExcluded(const juce::MouseEvent& e, SectionDetailsMod* popup);
// Deselects every row but the one under the pointer, whose selection is set (pointer left of
// x 40 in the receiving component) or flipped; returns the row that ends selected.
SectionOption* applyClick(juce::OwnedArray<Section>& sections, const juce::MouseEvent& e, Section** sectionOfRow);
// A global listener hears its own events twice (directly and from the desktop). A press new to
// the panel and in its own editor clears the skip of the next release.
void notePress(const juce::MouseEvent& e, const juce::Component* panel, juce::int64& lastDownTime, bool& skipNextMouseUp);
// True for a release the panel acts on: new, in its own editor, not excluded and not the one
// to skip (whose skip it clears).
bool takeRelease(const juce::MouseEvent& e, const juce::Component* panel, SectionDetailsMod* popup, juce::int64& lastUpTime,
                 bool& skipNextMouseUp);
// Keeps the route popup beside its row while the panel's content scrolls.
void followContent(SectionPanel& panel, juce::Component& moved, bool wasMoved, SectionDetailsMod* popup);
} // namespace rowselection

class SectionPanelModSelect : public SectionPanel
{
public:
    SectionPanelModSelect(BrevinaEditor* editor, SectionDetailsMod* popup, zelk::ZKModProcessor* processor);
    ~SectionPanelModSelect() override;

    void update();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    // The tick of one row (the checkbox has already changed).
    void optionToggled(SectionOption* row);
    SectionModSelect* sectionTitled(const juce::String& title) const;

    int destinationKey = -1;
    bool headerDirty = false;
    bool dirty = false;
    bool relayoutPending = false;
    bool skipNextMouseUp = false;
    zelk::ZKModProcessor* modProcessor;
    SectionDetailsMod* routePopup;
    juce::Label header;
    int lineThickness = 3;

private:
    juce::int64 lastUpTime = -1, lastDownTime = -1;
};
} // namespace brevina
