/*
 * Ties a page's sliders and buttons to host parameters and turns a knob release into a modulation
 * choice. Registration fills registeredSliders and parameterDefaults in step, and
 * updateDefaultKnobsValues later walks them by the same index to set the reset values. For
 * modulation, sliderDragStarted records how a gesture began, value changes raise
 * valueChangedDuringDrag, and assignModulationOnRelease judges both at the end. The class holds
 * plain pointers to sliders owned by the concrete pages, so those pages must call
 * releaseSliderLooks before their controls are gone.
 */
#include "LayerPanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "ModRoutes.h"
#include "ZKJuceKnobMod.h"

#include <cmath>
#include <limits>

namespace brevina
{
LayerPanel::LayerPanel(BrevinaEditor* owner, const juce::String& pageName) : editor(owner), name(pageName)
{
    setName(pageName);
}

// The concrete pages clear their sliders' looks in their own destructors, while the controls
// still exist; here they are gone already.
LayerPanel::~LayerPanel() = default;

// Needs k.mod to be set beforehand. With no key, no table or an unknown column, outputDestination
// keeps its earlier value.
void LayerPanel::markOutputDestination(ZKJuceKnobMod& k)
{
    if (k.modDestinationKey == -1 || k.mod == nullptr || k.mod->getDestinations() == nullptr)
        return;
    const int column = k.mod->destinationColumnForKey(k.modDestinationKey);
    if (column >= 0 && column < k.mod->getDestinationCount())
        k.outputDestination = k.mod->getDestinations()[column].category == zelk::ModEndpoint::categoryOutput;
}

void LayerPanel::releaseSliderLooks()
{
    for (auto* s : registeredSliders)
        s->setLookAndFeel(nullptr);
    // The list is emptied too, so no pointer is left to a slider the page is about to destroy.
    registeredSliders.clear();
}

void LayerPanel::paint(juce::Graphics& g) { g.fillAll(juce::Colours::dimgrey); }

void LayerPanel::registerKnob(const juce::String& paramId, juce::Slider& slider)
{
    ++registerKnobCalls;
    // Without an editor a null entry is stored, which keeps this list as long as the slider list.
    sliderAttachments.push_back(editor != nullptr ? editor->createSliderAttachment(paramId, slider) : nullptr);
    registeredSliders.push_back(&slider);
    // The id is more than a label: updateDefaultKnobsValues looks up the stored value by it.
    slider.setComponentID(paramId);
    double fallback = std::numeric_limits<double>::quiet_NaN();
    if (editor != nullptr)
        if (auto* p = editor->processor.state().getParameter(paramId))
            fallback = p->convertFrom0to1(p->getDefaultValue());
    parameterDefaults.push_back(fallback);
}

void LayerPanel::registerButton(const juce::String& paramId, juce::Button& button)
{
    ++registerButtonCalls;
    buttonAttachments.push_back(editor != nullptr ? editor->createButtonAttachment(paramId, button) : nullptr);
    button.setComponentID(paramId);
}

void LayerPanel::enterIntoMidiLearn(const std::vector<std::pair<juce::String, juce::Component*>>& controls)
{
    if (editor == nullptr || editor->midiLearnOverlay == nullptr)
        return;
    for (const auto& [paramId, control] : controls)
        if (control != nullptr)
            editor->midiLearnOverlay->add(paramId, *control, 0.0f, 0.0f);
}

// Destroys the attachments from the last to the first. Each one removes itself from its control as
// it goes, so the controls must still exist. The sliders stay registered and can still be given
// reset values.
void LayerPanel::clearAttachments()
{
    ++clearCalls;
    while (!sliderAttachments.empty())
        sliderAttachments.pop_back();
    sliderAttachments.shrink_to_fit();
    while (!buttonAttachments.empty())
        buttonAttachments.pop_back();
    buttonAttachments.shrink_to_fit();
}

void LayerPanel::updateDefaultKnobsValues(bool usePreset)
{
    ++defaultValueCalls;
    lastFollowPreset = usePreset;
    if (editor == nullptr)
        return;
    auto& processor = editor->processor;
    juce::ValueTree tree;
    {
        // A load on a host thread replaces them (never changes them in place).
        const juce::ScopedLock lock(processor.stateLoadLock);
        // Copying a ValueTree only takes a reference, so the lock is held briefly and the loop
        // below reads without it.
        tree = usePreset ? processor.referenceState : processor.initState;
    }
    for (size_t i = 0; i < registeredSliders.size(); ++i)
    {
        juce::Slider& s = *registeredSliders[i];
        const juce::String id = s.getComponentID();
        if (id.isEmpty())
            continue;
        // A missing child, or a stored text that is no finite number, falls back to the
        // parameter's own default rather than to 0 (silence on a level knob).
        double value = parameterDefaults[i];
        const juce::ValueTree child = tree.getChildWithProperty("id", id);
        if (child.isValid() && child.hasProperty("value"))
        {
            const float stored = static_cast<float>(static_cast<double>(child.getProperty("value")));
            const juce::String text = child.getProperty("value").toString().trim();
            // The text is tested because JUCE turns words into 0, which would pass as a number.
            // "-6.5" is accepted, "0.5 dB" and "nan" are not; "1e99" passes here but is infinite
            // as a float and fails the next test.
            const bool numeric = text.isNotEmpty() && text.containsOnly("0123456789+-.eE");
            if (numeric && std::isfinite(stored))
                value = stored;
        }
        // Reached with NaN when the parameter is unknown and nothing usable is stored.
        if (!std::isfinite(value))
            value = 0.0;
        // The reset works by double-click and also by a single click with Alt held.
        s.setDoubleClickReturnValue(true, value, juce::ModifierKeys::altModifier);
    }
}

void LayerPanel::sliderDragStarted(juce::Slider*)
{
    valueChangedDuringDrag = false;
    // Noted at the start because the button is already up when the release is judged. A long press
    // sets the same flag later.
    contextGesture = juce::ModifierKeys::currentModifiers.isRightButtonDown();
}

void LayerPanel::setKnobPosHighlight(bool on)
{
    ++highlightCalls;
    knobPosHighlight = on;
    // An empty image switches the pointer off, so both directions share one path.
    const juce::Image picture = knobPointer(on);
    for (auto* child : getChildren())
    {
        if (auto* mod = dynamic_cast<ZKJuceKnobMod*>(child))
            mod->knob.setAccessibility(picture, mod->knob);
        else if (auto* snap = dynamic_cast<ZKJuceKnobSnap*>(child))
            snap->look.setAccessibility(picture, *snap);
    }
    repaint();
}

juce::Image LayerPanel::knobPointer(bool on) { return on ? BrevinaImages::pointer() : juce::Image(); }

void LayerPanel::placeRingedKnob(ZKJuceKnobMod& k, juce::Rectangle<int> face)
{
    // The margin is for both sides together. Thickness 3 and gap 1 give 4 * 8 + 3 = 35, so a face
    // at 100, 100 of 60 by 60 gets bounds at 83, 83 of 95 by 95; the odd pixel falls to the right
    // and bottom.
    const int m = static_cast<int>((k.ringThickness + k.ringGap) * 8.0f + k.ringThickness);
    k.setBounds(face.getX() - m / 2, face.getY() - m / 2, face.getWidth() + m, face.getHeight() + m);
}

void LayerPanel::setModDestination(ZKJuceKnobMod& k, int key, int ring)
{
    k.modDestinationKey = key;
    k.modScaleKind = ring;
    // Comes last because it looks up the key just stored.
    markOutputDestination(k);
}

void LayerPanel::addPicture(juce::Component& picture)
{
    picture.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(picture);
}

int LayerPanel::stageOf(const juce::Slider& s)
{
    const double v = s.getValue();
    // Every position strictly between the ends counts as 1. The comparison is exact, and the
    // minimum is tested first.
    return v == s.getMinimum() ? 0 : v == s.getMaximum() ? 2 : 1;
}

void LayerPanel::selectDestination(zelk::ZKModProcessor& mod, int key)
{
    mod.selectedDestinationKey = key;
    const int column = mod.destinationColumnForKey(key);
    const zelk::ModEndpoint* table = mod.getDestinations();
    // A key without a column stays selected but gets an empty name.
    mod.selectedDestinationName =
        table != nullptr && column >= 0 && column < mod.getDestinationCount() ? table[column].name : std::string();
}

zelk::ModCommand LayerPanel::enableCommand(const zelk::ZKModProcessor& mod, int sourceKey, int destinationKey)
{
    return routes::command(zelk::ModCommandType::enable, mod.sourceRowForKey(sourceKey),
                           mod.destinationColumnForKey(destinationKey));
}

void LayerPanel::assignModulationOnRelease(juce::Slider* s, zelk::ZKModProcessor* mod)
{
    auto* knob = dynamic_cast<ZKJuceKnob*>(s);
    // Only a knob sitting directly inside a ringed knob has a destination; other sliders leave
    // after clearing the flag.
    auto* owner = knob != nullptr ? dynamic_cast<ZKJuceKnobMod*>(knob->getParentComponent()) : nullptr;
    if (owner == nullptr || owner->modDestinationKey == -1 || mod == nullptr)
    {
        valueChangedDuringDrag = false;
        return;
    }
    const int key = owner->modDestinationKey;
    bool refreshPanels = false;
    // In select mode a release counts as a click only if the value did not move.
    if (mod->selectMode.load() && !valueChangedDuringDrag)
    {
        // A plain click on the selected knob deselects it, while a right-click or long press
        // always selects.
        if (!contextGesture && mod->selectedDestinationKey == key)
        {
            mod->selectedDestinationKey = -1;
            mod->selectedDestinationName.clear();
        }
        else
            selectDestination(*mod, key);
        refreshPanels = true;
    }
    else if (mod->sourceArmed.load() && mod->armedSourceKey != -1)
    {
        // A global source is refused on an output destination and stays armed, so another knob can
        // still be chosen.
        if (!(owner->outputDestination && mod->armedSourceIsGlobal.load()))
        {
            selectDestination(*mod, key);
            // A full ring drops the command; the source is disarmed all the same.
            mod->postCommand(enableCommand(*mod, mod->armedSourceKey, key));
            mod->sourceArmed.exchange(false);
            mod->armedSourceKey = -1;
            refreshPanels = true;
        }
    }
    else if (!mod->selectMode.load() && contextGesture && editor != nullptr)
    {
        // Reached outside select mode with no source armed: a context gesture enters the mode and
        // selects this knob in one step.
        editor->setModMode(1, -1);
        selectDestination(*mod, key);
        refreshPanels = true;
    }
    if (refreshPanels && editor != nullptr)
    {
        editor->modSelectPanel->dirty = true;
        editor->modSummaryPanel->dirty = true;
    }
    repaint();
    valueChangedDuringDrag = false;
}
} // namespace brevina
