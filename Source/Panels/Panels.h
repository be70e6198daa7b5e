#pragma once

// The seven parameter pages and the keyboard strip, as stand-ins.

#include "StandInPanel.h"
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

class LayerPanel : public StandInPanel
{
public:
    LayerPanel(BrevinaEditor* owner, const juce::String& name) : StandInPanel(name), editor(owner) {}

    virtual void update() { ++updateCalls; }
    virtual void syncState() { ++syncCalls; }
    void setKnobPosHighlight(bool on) { knobPosHighlight = on; ++highlightCalls; }
    void updateDefaultKnobsValues(bool followPreset)
    {
        ++defaultValueCalls;
        lastFollowPreset = followPreset;
    }
    void clearAttachments()
    {
        sliderAttachments.clear();
        buttonAttachments.clear();
        ++clearCalls;
    }

    BrevinaEditor* editor;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    int updateCalls = 0, syncCalls = 0, highlightCalls = 0, defaultValueCalls = 0, clearCalls = 0;
    bool knobPosHighlight = false;
    bool lastFollowPreset = false;
};

class SynthPanel : public LayerPanel
{
public:
    SynthPanel(BrevinaEditor* owner, const juce::String& name, const juce::String& id, zelk::Sugar*)
        : LayerPanel(owner, name), synthId(id)
    {
    }
    juce::String synthId;
};

class ControllersPanel : public LayerPanel
{
public:
    ControllersPanel(BrevinaEditor* owner, const juce::String& name, const juce::String& id, zelk::Sugar*)
        : LayerPanel(owner, name), synthId(id)
    {
    }
    juce::String synthId;
};

class OutputPanel : public LayerPanel
{
public:
    OutputPanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar*) : LayerPanel(owner, name) {}
};

class ScalePanel : public LayerPanel
{
public:
    ScalePanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar*) : LayerPanel(owner, name) {}
    void updateTexts(juce::uint16 mask) { lastMask = mask; ++textUpdates; }

    juce::Slider baseFreqSlider;
    juce::ToggleButton lockToggle;
    bool refresh = false;
    juce::uint16 lastMask = 0;
    int textUpdates = 0;
};

// The keyboard strip; it owns the touch tracker.
class KeyboardPanel : public LayerPanel
{
public:
    KeyboardPanel(BrevinaEditor* owner, const juce::String& name, zelk::Sugar* front)
        : LayerPanel(owner, name), gestures(front)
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
