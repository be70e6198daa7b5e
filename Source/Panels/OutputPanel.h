#pragma once

// The shared output stage: both saturations, the synth 1 delay, the synth 2 chorus, the layer
// mixer, the compressor and the master fader, with the level meters, the needle pair (VU or
// correlation and gain reduction) and four activity LEDs. No control here sends MIDI.

#include "ImageLookAndFeels.h"
#include "LayerPanel.h"
#include "ZKJuceButtons.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"

#include "front/Sugar.h"

#include <array>
#include <memory>

namespace brevina
{
class OutputPanel : public LayerPanel
{
public:
    static constexpr int knobCount = 19, snapCount = 2, toggleCount = 8, ledCount = 4, meterCount = 6;
    static constexpr int overlayCount = 2, shadowCount = 8;
    enum Meter
    {
        mixLeft,
        mixRight,
        outputLeft,
        outputRight,
        pairLeft,
        pairRight
    };
    enum Led
    {
        saturation1Led,
        saturation2Led,
        delayLed,
        chorusLed
    };

    OutputPanel(BrevinaEditor* editor, const juce::String& name, zelk::Sugar* sugar = nullptr);
    ~OutputPanel() override;

    void update() override;
    void syncState() override;
    void updateShadowsForWidgetState() override;
    void updateSyncForWidgetState();
    void showVuMeters(bool vu);
    void visibilityChanged() override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}

    void buttonStateChanged(juce::Button*) override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override { valueChangedDuringDrag = true; }
    void sliderDragEnded(juce::Slider*) override;
    void sliderDragEndedLongPress(juce::Slider* s) override { LayerPanel::sliderDragEndedLongPress(s); }

    ZKJuceKnobMod* knob(const juce::String& id) const;
    ZKJuceKnobSnap* snap(const juce::String& id) const;
    ZKJuceButtonToggle* toggle(const juce::String& id) const;
    ZKJuceKnobMod& fader() const { return *knobs[knobCount - 1]; }

    // The dB a level meter shows for a published linear level: 20 log10 x; anything that is no
    // finite, non-negative number counts as silence.
    static float levelDb(float linear) noexcept;

    // Entries for the MIDI-learn overlay, in registration order, with their badge offsets.
    struct LearnEntry
    {
        juce::String id;
        juce::Component* target;
        float dx, dy;
    };
    std::vector<LearnEntry> learnable;

    ZKJuceBackgroundImage background;
    juce::ImageComponent meterBackground;
    KnobLookAndFeel levelLook { juce::Image(), 160 };
    KnobLookAndFeel pairLook { juce::Image(), 128 };
    zelk::ZKModProcessor* modProcessor;
    std::array<juce::Slider, meterCount> meters;
    std::array<std::unique_ptr<ZKJuceKnobMod>, knobCount> knobs;
    std::array<std::unique_ptr<ZKJuceKnobSnap>, snapCount> snaps;
    std::array<std::unique_ptr<ZKJuceButtonToggle>, toggleCount> toggles;
    std::unique_ptr<ZKJuceButtonToggle> meterSwitchA, meterSwitchB;
    std::array<std::unique_ptr<ZKJuceLedGlow>, ledCount> leds;
    std::array<juce::ImageComponent, overlayCount> overlays;
    std::array<juce::ImageComponent, shadowCount> shadows;
    SliderVerticalLookAndFeel faderLook;
    bool vuShown = false;
    int meterPictureLoads = 0;

private:
    void setMeter(Meter m, float value);
};
} // namespace brevina
