#pragma once

// The sound page of one synth layer: oscillators, sub oscillator, noise, mixer, the three
// filters, glide, legato and accent. Modulatable knobs take routes by click.

#include "LayerPanel.h"
#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"

#include "front/Sugar.h"

#include <array>

namespace brevina
{
class SynthPanel : public LayerPanel
{
public:
    static constexpr int knobCount = 22, snapCount = 2, switchCount = 5, toggleCount = 4, shadowCount = 9;

    SynthPanel(BrevinaEditor* editor, const juce::String& name, const juce::String& synthPrefix, zelk::Sugar* sugar);
    ~SynthPanel() override;

    void update() override;
    void syncState() override;
    void updateShadowsForWidgetState() override;
    void visibilityChanged() override;
    void resized() override;

    void buttonStateChanged(juce::Button*) override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void sliderDragEndedLongPress(juce::Slider* s) override { LayerPanel::sliderDragEndedLongPress(s); }

    // Lookups by parameter suffix (null when there is no such control).
    ZKJuceKnobMod* knob(const juce::String& suffix) const;
    ZKJuceKnobSnap* snap(const juce::String& suffix) const;
    ZKJuceButtonThreeStage* threeStage(const juce::String& suffix) const;
    ZKJuceButtonToggle* toggle(const juce::String& suffix) const;
    // The three LEDs of a switch (0 legato, 1 Osc 2 octave, 2 sub octave, 3 sub filter mode,
    // 4 filter order).
    ZKJuceLedGlow& led(int switchIndex, int row) { return *leds[static_cast<size_t>(switchIndex * 3 + row)]; }
    // Controls entered for MIDI learn (parameter id and component), in entry order.
    std::vector<std::pair<juce::String, juce::Component*>> learnable;

    zelk::ZKModProcessor* modProcessor;
    juce::String synthPrefix;
    int synthIndex;
    std::array<std::unique_ptr<ZKJuceKnobMod>, knobCount> knobs;
    std::array<std::unique_ptr<ZKJuceKnobSnap>, snapCount> snaps;
    std::array<std::unique_ptr<ZKJuceButtonThreeStage>, switchCount> switches;
    std::array<std::unique_ptr<ZKJuceButtonToggle>, toggleCount> toggles;
    std::array<std::unique_ptr<ZKJuceLedGlow>, switchCount * 3> leds;
    std::array<juce::ImageComponent, shadowCount> shadows;
    ZKJuceBackgroundImage background;

private:
    void setSwitchLeds(int switchIndex, int value);
};
} // namespace brevina
