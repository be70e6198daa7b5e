#pragma once

// The playing strip under the pages: pitch and modulation wheels, the on-screen scale keyboard
// with its scroller, the correction knob and the Hold and Scale toggles. It keeps the
// processor's scroller state and lays the keys out again when the processor's scale changes.

#include "BrevinaButtonLookAndFeels.h"
#include "BrevinaKeyLookAndFeels.h"
#include "LayerPanel.h"
#include "ZKJuceButtons.h"
#include "ZKJuceKnobs.h"
#include "ZKKeyboard.h"

#include "front/Sugar.h"
#include "graph/Param.h"

namespace brevina
{
class KeyboardPanel : public LayerPanel, public juce::ChangeListener
{
public:
    KeyboardPanel(BrevinaEditor* editor, const juce::String& name, zelk::Sugar* sugar);
    ~KeyboardPanel() override;

    void update() override;
    void syncState() override;
    void addToMidiMapOverlay();

    void mouseDown(const juce::MouseEvent&) override {}
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    // A key's identifier: JUCE's MIDI note name with sharps, middle C (60) in octave 2; empty
    // above 127.
    static juce::String keyName(int note);
    // The scroller rules: position into 0..1, width into 180..300 with the key spacing that
    // follows it; stored values that are no finite numbers take 0.25 and 300.
    void applyScroller(float position, float width);
    // The keyboard's scale: mask, gap table and keys per octave (low 12 bits only).
    void applyScaleMask(int mask);

    struct LearnEntry
    {
        juce::String id;
        juce::Component* target;
        float dx, dy;
    };
    std::vector<LearnEntry> learnable;

    zelk::Sugar* sugar;
    zelk::Param* pitchWheelParam = nullptr;
    zelk::Param* modWheelParam = nullptr;
    ZKJuceKnob pitchWheel;
    ZKJuceKnob modWheel;
    ZKJuceKnob correctionKnob;
    ZKJuceButtonText holdButton;
    ZKJuceButtonText scaleButton;
    BrevinaKeyLookAndFeel naturalKeyLook;
    BrevinaKeyLookAndFeel sharpKeyLook;
    ZKKeyboardWidget keyboard;
    // The editor's panic reaches the touch tracker through this.
    ZKKeyboardGestureRecognizer& gestures;
    BrevinaKeyboardWheelLookAndFeel wheelLook;
    BrevinaHoldButtonLookAndFeel holdLook;
    BrevinaCorrectionKnobLookAndFeel correctionLook;
    float stripHeight = 250.0f;
    float sideWidth = 200.0f;
    bool midiLearnAdded = false;
    int midiMapRegistrations = 0;
};
} // namespace brevina
