#pragma once

// The modulation-source page of one synth layer: the three envelopes, three LFOs and two
// random generators, their activity and mode LEDs, the source buttons that open the route
// summary, and the sync scales and shadows that follow the switches.

#include "LayerPanel.h"
#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"

#include "front/Sugar.h"

#include <array>

namespace brevina
{
class ControllersPanel : public LayerPanel
{
public:
    static constexpr int knobCount = 22, snapCount = 3, toggleCount = 10, switchCount = 2, sourceCount = 8;
    static constexpr int overlayCount = 5, shadowCount = 12;

    ControllersPanel(BrevinaEditor* editor, const juce::String& name, const juce::String& synthPrefix, zelk::Sugar* sugar = nullptr);
    ~ControllersPanel() override;

    void update() override;
    void syncState() override;
    void updateShadowsForWidgetState() override;
    void updateSyncForWidgetState();
    void visibilityChanged() override;
    void resized() override;

    void buttonStateChanged(juce::Button*) override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void sliderDragEndedLongPress(juce::Slider* s) override { LayerPanel::sliderDragEndedLongPress(s); }

    ZKJuceKnobMod* knob(const juce::String& suffix) const;
    ZKJuceKnobSnap* snap(const juce::String& suffix) const;
    ZKJuceButtonToggle* toggle(const juce::String& suffix) const;
    ZKJuceButtonThreeStage* threeStage(const juce::String& suffix) const;
    // The source key a source button opens the summary on, for this layer.
    int sourceKey(int button) const;

    std::vector<std::pair<juce::String, juce::Component*>> learnable;

    zelk::ZKModProcessor* modProcessor;
    juce::String synthPrefix;
    int synthIndex;
    std::array<std::unique_ptr<ZKJuceKnobMod>, knobCount> knobs;
    std::array<std::unique_ptr<ZKJuceKnobSnap>, snapCount> snaps;
    std::array<std::unique_ptr<ZKJuceButtonToggle>, toggleCount> toggles;
    std::array<std::unique_ptr<ZKJuceButtonThreeStage>, switchCount> switches;
    // LFO 1..3 and random 1, 2 activity; then random 1's three mode LEDs, random 2's three.
    std::array<std::unique_ptr<ZKJuceLedGlow>, 5> activityLeds;
    std::array<std::unique_ptr<ZKJuceLedGlow>, 6> modeLeds;
    std::array<std::unique_ptr<ZKJuceButton>, sourceCount> sourceButtons;
    std::array<juce::ImageComponent, overlayCount> overlays;
    std::array<juce::ImageComponent, shadowCount> shadows;
    ZKJuceBackgroundImage background;

private:
    void setModeLeds(int random, int mode);
};
} // namespace brevina
