#pragma once

// The base of every parameter page: binds controls to host parameters, keeps the bound
// sliders, gives them their double-click reset values and owns the listener slots. It also
// carries the knob-click modulation assignment that the pages with modulatable knobs share.

#include "ZKJuceKnobMod.h"
#include "ZKJuceWidget.h"

#include "modulation/ZKModProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <span>
#include <vector>

namespace brevina
{
class BrevinaEditor;

class LayerPanel : public juce::Component, public ZKJuceSliderListener, public juce::Button::Listener
{
public:
    LayerPanel(BrevinaEditor* owner, const juce::String& pageName);
    ~LayerPanel() override;

    // Page conventions; the editor drives them through this base.
    virtual void update() { ++updateCalls; }
    virtual void syncState() { ++syncCalls; }
    virtual void setKnobPosHighlight(bool on);
    virtual void updateShadowsForWidgetState() {}

    void registerKnob(const juce::String& paramId, juce::Slider& slider);
    void registerButton(const juce::String& paramId, juce::Button& button);
    // Registers a page's sliders, then its buttons (its toggles), named in the given orders
    // under prefix + name.
    template <typename Page>
    void registerControls(const Page& page, const juce::String& prefix, std::span<const char* const> sliderNames,
                          std::span<const char* const> buttonNames)
    {
        for (const char* name : sliderNames)
            registerKnob(prefix + name, *sliderNamed(page, name));
        for (const char* name : buttonNames)
            registerButton(prefix + name, *page.toggle(name));
    }
    // A page's slider of a name: a ringed knob's own knob, else a snap knob, else (on pages
    // with switches) a switch.
    template <typename Page>
    static juce::Slider* sliderNamed(const Page& page, const juce::String& name)
    {
        if (auto* k = page.knob(name))
            return &k->knob;
        if constexpr (requires { page.threeStage(name); })
        {
            if (auto* n = page.snap(name))
                return n;
            return page.threeStage(name);
        }
        else
            return page.snap(name);
    }
    // A page's control of a name: a ringed knob, a snap knob, a toggle or (on pages with
    // switches) a switch; null when none has it.
    template <typename Page>
    static juce::Component* controlNamed(const Page& page, const juce::String& name)
    {
        if (auto* k = page.knob(name))
            return k;
        if (auto* n = page.snap(name))
            return n;
        if (auto* t = page.toggle(name))
            return t;
        if constexpr (requires { page.threeStage(name); })
            return page.threeStage(name);
        else
            return nullptr;
    }
    void clearAttachments();
    void updateDefaultKnobsValues(bool usePreset);
    // Enters controls into the editor's MIDI-learn overlay (offsets 0, 0), which gives each
    // its badge and its parameter id.
    void enterIntoMidiLearn(const std::vector<std::pair<juce::String, juce::Component*>>& controls);

    void paint(juce::Graphics&) override;
    void resized() override {}

    void buttonStateChanged(juce::Button*) override {}
    void buttonClicked(juce::Button*) override {}
    void sliderDragStarted(juce::Slider*) override;
    void sliderValueChanged(juce::Slider*) override { valueChangedDuringDrag = true; }
    void sliderDragEnded(juce::Slider*) override { valueChangedDuringDrag = false; }
    void sliderDragEndedLongPress(juce::Slider* s) override
    {
        contextGesture = true;
        sliderDragEnded(s);
    }

    // The click-to-assign logic of the pages with modulatable knobs; ends by clearing
    // valueChangedDuringDrag.
    void assignModulationOnRelease(juce::Slider* s, zelk::ZKModProcessor* mod);
    // Selection of a destination key: key and its display name from the destination table.
    static void selectDestination(zelk::ZKModProcessor& mod, int key);
    // The enable command a completed route sends.
    static zelk::ModCommand enableCommand(const zelk::ZKModProcessor& mod, int sourceKey, int destinationKey);
    // Reads a switch's position as its widget does: 0 at the minimum, 2 at the maximum.
    static int stageOf(const juce::Slider& s);
    // The editor's knob-pointer picture (null while highlighting is off).
    static juce::Image knobPointer(bool on);
    // Marks a knob whose destination key names an output-stage column of its processor.
    static void markOutputDestination(ZKJuceKnobMod& knob);
    // The control of `controls` whose spec (specs[i] belongs to controls[i]) names `name`;
    // null when none does.
    template <typename Controls, typename Spec>
    static auto namedControl(const Controls& controls, const Spec* specs, const char* Spec::*field, const juce::String& name)
        -> decltype(controls[0].get())
    {
        for (size_t i = 0; i < controls.size(); ++i)
            if (name == specs[i].*field)
                return controls[i].get();
        return nullptr;
    }
    // Places a ringed knob so that its face fills `face`, the rings standing around it.
    static void placeRingedKnob(ZKJuceKnobMod& knob, juce::Rectangle<int> face);
    // Sets the modulation destination a knob assigns and its ring's scale.
    static void setModDestination(ZKJuceKnobMod& knob, int key, int ring);
    // Adds a picture that lies under or over the controls without taking their clicks.
    void addPicture(juce::Component& picture);
    // Takes the looks off the registered sliders: the pages call it in their destructors,
    // while the sliders they own still exist.
    void releaseSliderLooks();

    BrevinaEditor* editor;
    juce::String name;
    bool valueChangedDuringDrag = false;
    bool contextGesture = false;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<juce::Slider*> registeredSliders;
    // The parameter's default for each registered slider (NaN when the id is unknown).
    std::vector<double> parameterDefaults;

    // Counters for the editor's own checks and the page tests.
    int updateCalls = 0, updateWork = 0, syncCalls = 0, highlightCalls = 0, defaultValueCalls = 0, clearCalls = 0;
    int registerKnobCalls = 0, registerButtonCalls = 0, pictureLoads = 0;
    bool knobPosHighlight = false;
    bool lastFollowPreset = false;
};
} // namespace brevina
