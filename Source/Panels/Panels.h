#pragma once

// The seven parameter pages and the keyboard strip; the ones still to come as stand-ins.

#include "ControllersPanel.h"
#include "LayerPanel.h"
#include "StandInPanel.h"
#include "SynthPanel.h"
#include "ZKJuceButtons.h"

#include "front/Sugar.h"
#include "graph/Graph.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace brevina
{
// The on-screen keyboard's touch tracker, reduced to what the editor calls: the panic.
class ZKKeyboardGestureRecognizer
{
public:
    explicit ZKKeyboardGestureRecognizer(zelk::Sugar* front) : sugar(front) {}

    // Ends every touch, then queues one all-notes-off record through the graph's serialised
    // post (when the engine is ready).
    void allNotesOff()
    {
        ++allNotesOffCalls;
        activeTouches = 0;
        if (sugar != nullptr && sugar->graph != nullptr && sugar->graph->ready.load())
            sugar->graph->postSynthMessage({ 0, -137, -1, 0.0f, 0.0f });
    }

    int activeTouches = 0;
    int allNotesOffCalls = 0;

private:
    zelk::Sugar* sugar;
};

// The stand-in pages paint their name as the other stand-ins do.
class StandInLayerPanel : public LayerPanel
{
public:
    StandInLayerPanel(BrevinaEditor* owner, const juce::String& name) : LayerPanel(owner, name) {}
    void paint(juce::Graphics& g) override
    {
        g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
        g.setColour(ZKLookAndFeel::BASE_FONT_COLOR);
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 44.0f));
        g.drawText(getName(), getLocalBounds(), juce::Justification::centred, false);
    }
};

class OutputPanel : public StandInLayerPanel
{
public:
    OutputPanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar*) : StandInLayerPanel(owner, name) {}
};

class ScalePanel : public StandInLayerPanel
{
public:
    ScalePanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar*) : StandInLayerPanel(owner, name) {}
    void updateTexts(juce::uint16 mask) { lastMask = mask; ++textUpdates; }

    juce::Slider baseFreqSlider;
    juce::ToggleButton lockToggle;
    bool refresh = false;
    juce::uint16 lastMask = 0;
    int textUpdates = 0;
};

// The keyboard strip; it owns the touch tracker.
class KeyboardPanel : public StandInLayerPanel
{
public:
    KeyboardPanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar* front)
        : StandInLayerPanel(owner, name), gestures(front)
    {
    }
    void addToMidiMapOverlay() { ++midiMapRegistrations; }

    ZKKeyboardGestureRecognizer gestures;
    int midiMapRegistrations = 0;
};

// A page tab of the top bar: a text button that toggles on each click.
class LayerButton : public ZKJuceButtonText
{
public:
    LayerButton(const juce::String& text, juce::Button::Listener* listener) : ZKJuceButtonText(text, listener, nullptr)
    {
        setClickingTogglesState(true);
        setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    }
};
} // namespace brevina
