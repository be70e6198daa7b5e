/*
 * Runs the modulator page of one synth layer, with every control built and placed from the layout
 * tables. The constructor creates the controls, registers them under the layer's prefix, stacks
 * them over the pictures, and then sets modulation keys, bounds and MIDI learn names. Afterwards
 * changes arrive through the button and slider callbacks, which refresh overlays, shadows and mode
 * lights and pass the control on for MIDI output. update() separately polls the engine's published
 * values for the activity lights, and only while the page is visible. The pictures are held only
 * while the page is shown.
 */
#include "ControllersPanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "ControllersLayout.h"

#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"

#include <iterator>

namespace brevina
{
namespace
{
using namespace controllerslayout;
// The loops below run over the control arrays and index the tables with the same number, so a row
// missing from a table would be read past its end.
static_assert(std::size(knobSpecs) == ControllersPanel::knobCount && std::size(snapSpecs) == ControllersPanel::snapCount);
static_assert(std::size(toggleSpecs) == ControllersPanel::toggleCount && std::size(switchSpecs) == ControllersPanel::switchCount);

// key1 is the first layer's key for a modulation source; sourceKey() adds the offset for the other
// layer. The row number is the index of the source button.
struct SourceSpec
{
    int key1, x, y;
};
constexpr SourceSpec sourceSpecs[ControllersPanel::sourceCount] = { { 255, 704, 121 },  { 264, 704, 422 },
                                                                     { 273, 704, 723 },  { 235, 1504, 121 },
                                                                     { 227, 1504, 422 }, { 245, 1915, 723 },
                                                                     { 279, 1915, 121 }, { 285, 1915, 422 } };

// In the order update() uses: three LFO lights, then the lights of the two random generators.
const juce::Rectangle<int> activityBounds[5] = { { 113, 181, 25, 25 }, { 113, 481, 25, 25 }, { 113, 781, 25, 25 },
                                                     { 1614, 181, 25, 25 }, { 1614, 481, 25, 25 } };

// Sync overlays: the toggle (index into toggleSpecs) that shows each.
struct PictureSpec
{
    int control; // toggle index, or 100 + switch index
    int x, y, w, h;
};
// The position in this table also numbers the picture file: the last entry, for toggle 7, uses
// controllers_sync_4.jpg. Reordering the rows would pair pictures with the wrong places.
constexpr PictureSpec overlaySpecs[ControllersPanel::overlayCount] = {
    { 0, 89, 205, 178, 162 }, { 2, 85, 505, 185, 162 }, { 4, 88, 805, 184, 163 },
    { 6, 1592, 205, 181, 159 }, { 7, 1592, 505, 188, 171 },
};
// Files are numbered by position here, not by control: entry 7 belongs to toggle 8 and shows
// controllers_shadow_7.jpg. Entry 8 has control 100, which is switch 0.
constexpr PictureSpec shadowSpecs[ControllersPanel::shadowCount] = {
    { 0, 294, 210, 81, 80 },    { 1, 294, 310, 83, 82 },    { 2, 294, 510, 81, 82 },   { 3, 294, 610, 85, 87 },
    { 4, 294, 810, 84, 83 },    { 5, 292, 911, 86, 83 },    { 6, 1774, 210, 81, 78 },  { 8, 1855, 210, 89, 82 },
    { 100, 1774, 310, 84, 80 }, { 7, 1774, 510, 80, 80 },   { 9, 1854, 510, 94, 85 },  { 101, 1774, 610, 86, 81 },
};

// Knobs, snap knobs and three-stage switches stand together here because all three are sliders;
// the two-state toggles have their own list below.
const char* const knobOrder[] = { "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "FilterAttack", "FilterDecay",
                                  "FilterSustain", "FilterRelease", "ModDelay", "ModAttack", "ModHold", "ModDecay",
                                  "ModSustain", "ModRelease", "Lfo1Rate", "Lfo1Wave", "Lfo1Phase", "Lfo2Rate",
                                  "Lfo2Wave", "Lfo2Phase", "Lfo3Rate", "Lfo3Wave", "Lfo3Phase", "Random1Rate",
                                  "Random2Rate", "Random1Mode", "Random2Mode" };
const char* const buttonOrder[] = { "Lfo1Sync", "Lfo1KeyReset", "Lfo2Sync", "Lfo2KeyReset", "Lfo3Sync",
                                    "Lfo3KeyReset", "Random1Sync", "Random2Sync", "Random1Slew", "Random2Slew" };
// Holds the knobs, snap knobs, toggles and switches of the page in one sequence, since MIDI learn
// covers all four kinds. The source buttons have no suffix and are not in it.
const char* const learnOrder[] = { "AmpAttack", "AmpDecay", "AmpSustain", "AmpRelease", "FilterAttack", "FilterDecay",
                                   "FilterSustain", "FilterRelease", "ModDelay", "ModAttack", "ModHold", "ModDecay",
                                   "ModSustain", "ModRelease", "Lfo1Rate", "Lfo1Wave", "Lfo1Phase", "Lfo1Sync",
                                   "Lfo1KeyReset", "Lfo2Rate", "Lfo2Wave", "Lfo2Phase", "Lfo2Sync", "Lfo2KeyReset",
                                   "Lfo3Rate", "Lfo3Wave", "Lfo3Phase", "Lfo3Sync", "Lfo3KeyReset", "Random1Rate",
                                   "Random2Rate", "Random1Sync", "Random2Sync", "Random1Slew", "Random2Slew",
                                   "Random1Mode", "Random2Mode" };
// Every name must be a suffix from knobSpecs, because update() uses the result of knob() without
// checking it.
const char* const updateOrder[] = { "Lfo1Rate", "Lfo1Phase", "Lfo2Rate", "Lfo2Phase", "Lfo3Rate", "Lfo3Phase",
                                    "FilterAttack", "FilterDecay", "FilterSustain", "FilterRelease", "AmpAttack",
                                    "AmpDecay", "AmpSustain", "AmpRelease", "ModDelay", "ModAttack", "ModHold",
                                    "ModDecay", "ModSustain", "ModRelease", "Random1Rate", "Random2Rate" };

// Distance between the two layers' keys. The first layer's keys on this page lie between 221 and
// 285, so the shifted ones, 484 to 548, do not overlap them.
constexpr int layerKeyOffset = 263;

juce::Image strip(char which)
{
    return which == 'A' ? BrevinaImages::knobA() : which == 'B' ? BrevinaImages::knobB() : BrevinaImages::knobC();
}

float unit(float v) { return v >= 0.0f ? juce::jmin(v, 1.0f) : 0.0f; } // NaN counts as 0
} // namespace

// The editor may be null: the modulation processor, the help listener and the undo manager are
// then null as well, and later calls that need the editor are skipped.
ControllersPanel::ControllersPanel(BrevinaEditor* e, const juce::String& pageName, const juce::String& prefix, zelk::Sugar*)
    : LayerPanel(e, pageName), modProcessor(e != nullptr ? &e->processor.engine().modulation() : nullptr),
      synthPrefix(prefix), synthIndex(prefix.equalsIgnoreCase("synth2") ? 1 : 0)
{
    ZKQuickHelpListener* help = e;
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<ZKJuceKnobMod>(strip(knobSpecs[i].strip), juce::NormalisableRange<double>(0.0, 1.0), this,
                                                   help, knobSpecs[i].topic, modProcessor);
    // A range of 0 to 4 in steps of 1 gives the knob five positions.
    for (size_t i = 0; i < snaps.size(); ++i)
        snaps[i] = std::make_unique<ZKJuceKnobSnap>(strip(snapSpecs[i].strip), 5, 37, 13,
                                                    juce::NormalisableRange<double>(0.0, 4.0, 1.0), this, help,
                                                    snapSpecs[i].topic);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i] = std::make_unique<ZKJuceButtonToggle>(BrevinaImages::get("switch.png"), this, help, toggleSpecs[i].topic);
    juce::UndoManager* undo = e != nullptr ? &e->processor.undoManager : nullptr;
    for (size_t i = 0; i < switches.size(); ++i)
        switches[i] = std::make_unique<ZKJuceButtonThreeStage>(BrevinaImages::get("switch3_stage0.png"),
                                                               BrevinaImages::get("switch3_stage1.png"),
                                                               BrevinaImages::get("switch3_stage2.png"), undo, this, this,
                                                               help, switchSpecs[i].topic);
    for (auto& l : activityLeds)
        l = std::make_unique<ZKJuceLedGlow>(BrevinaImages::get("led_activity.png"),
                                            BrevinaImages::get("led_activity_glow.png"), 64);
    for (auto& l : modeLeds)
        l = std::make_unique<ZKJuceLedGlow>(BrevinaImages::get("led_mode.png"), BrevinaImages::get("led_mode_glow.png"), 2);
    for (auto& b : sourceButtons)
        b = std::make_unique<ZKJuceButton>(BrevinaImages::get("source_button.png"), this);

    registerControls(*this, synthPrefix, knobOrder, buttonOrder);

    // Children added later are drawn in front, so the background goes in first, then overlays and
    // shadows, and the controls last. Adding a picture after them would cover controls.
    addPicture(background);
    for (auto& o : overlays)
        addPicture(o);
    for (auto& s : shadows)
        addPicture(s);
    for (auto& k : knobs)
        addAndMakeVisible(*k);
    for (auto& s : snaps)
        addAndMakeVisible(*s);
    for (auto& t : toggles)
        addAndMakeVisible(*t);
    for (auto& s : switches)
        addAndMakeVisible(*s);
    for (auto& l : activityLeds)
        addAndMakeVisible(*l);
    for (auto& l : modeLeds)
        addAndMakeVisible(*l);
    for (auto& b : sourceButtons)
        addAndMakeVisible(*b);

    const int offset = prefix.equalsIgnoreCase("synth1") ? 0 : layerKeyOffset;
    // Lfo1Rate has key 254 on the first layer and 254 + 263 = 517 on the other.
    for (size_t i = 0; i < knobs.size(); ++i)
        setModDestination(*knobs[i], knobSpecs[i].key1 + offset, knobSpecs[i].ring);
    // resized() dereferences every control pointer unchecked, so it can run only after all the
    // arrays above are filled.
    resized();
    // The name is the layer's prefix plus the suffix, while the control itself is looked up by the
    // bare suffix.
    for (const char* suffix : learnOrder)
        learnable.emplace_back(synthPrefix + suffix, controlNamed(*this, suffix));
    enterIntoMidiLearn(learnable);
    // Reads the switches and toggles, so it comes last; it gives lights, overlays and shadows
    // their first state without waiting for a callback.
    syncState();
}

ControllersPanel::~ControllersPanel()
{
    releaseSliderLooks();
}

// The button must be a valid index into sourceSpecs; it is not checked. Button 3 yields 235 on the
// first layer and 235 + 263 = 498 on the other.
int ControllersPanel::sourceKey(int button) const
{
    return sourceSpecs[button].key1 + (synthPrefix.equalsIgnoreCase("synth1") ? 0 : layerKeyOffset);
}

// Finds the row whose suffix matches and returns the control at the same index, so callers pass
// "Lfo1Rate" without the layer prefix. The three lookups below work the same way on their own
// tables.
ZKJuceKnobMod* ControllersPanel::knob(const juce::String& suffix) const
{
    return namedControl(knobs, knobSpecs, &KnobSpec::suffix, suffix);
}

ZKJuceKnobSnap* ControllersPanel::snap(const juce::String& suffix) const
{
    return namedControl(snaps, snapSpecs, &SnapSpec::suffix, suffix);
}

ZKJuceButtonToggle* ControllersPanel::toggle(const juce::String& suffix) const
{
    return namedControl(toggles, toggleSpecs, &ToggleSpec::suffix, suffix);
}

ZKJuceButtonThreeStage* ControllersPanel::threeStage(const juce::String& suffix) const
{
    return namedControl(switches, switchSpecs, &ToggleSpec::suffix, suffix);
}

void ControllersPanel::resized()
{
    background.setBounds(getLocalBounds());
    for (size_t i = 0; i < knobs.size(); ++i)
        placeRingedKnob(*knobs[i], { knobSpecs[i].x, knobSpecs[i].y, 100, 100 });
    for (size_t i = 0; i < snaps.size(); ++i)
        snaps[i]->setBounds(snapSpecs[i].x, snapSpecs[i].y, 100, 100);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds(toggleSpecs[i].x, toggleSpecs[i].y, 60, 60);
    for (size_t i = 0; i < switches.size(); ++i)
        switches[i]->setBounds(switchSpecs[i].x, switchSpecs[i].y, 60, 60);
    for (size_t i = 0; i < activityLeds.size(); ++i)
        activityLeds[i]->setBounds(activityBounds[i]);
    // Two columns of three lights, 23 units apart. Light 4 belongs to the second group: 611 + (4 %
    // 3) * 23 = 634.
    for (size_t i = 0; i < modeLeds.size(); ++i)
        modeLeds[i]->setBounds(1844, (i < 3 ? 311 : 611) + static_cast<int>(i % 3) * 23, 12, 12);
    for (size_t i = 0; i < sourceButtons.size(); ++i)
        sourceButtons[i]->setBounds(sourceSpecs[i].x, sourceSpecs[i].y, 40, 40);
    for (size_t i = 0; i < overlays.size(); ++i)
        overlays[i].setBounds(overlaySpecs[i].x, overlaySpecs[i].y, overlaySpecs[i].w, overlaySpecs[i].h);
    for (size_t i = 0; i < shadows.size(); ++i)
        shadows[i].setBounds(shadowSpecs[i].x, shadowSpecs[i].y, shadowSpecs[i].w, shadowSpecs[i].h);
}

// Meant to be called repeatedly. A hidden page returns after counting the call, so updateWork
// counts only the calls that did the polling.
void ControllersPanel::update()
{
    ++updateCalls;
    if (!isVisible())
        return;
    ++updateWork;
    if (editor != nullptr)
    {
        auto& patch = editor->processor.patch();
        // The patch keeps three LFOs per layer in one array: on layer index 1 the LFO with i = 2
        // is entry 1 * 3 + 2 = 5. A missing LFO leaves its light unchanged. The relaxed load is
        // enough because the value is only displayed and no other data is read on the strength of
        // it.
        for (int i = 0; i < 3; ++i)
            if (auto* lfo = patch.lfos[static_cast<size_t>(synthIndex * 3 + i)])
                activityLeds[static_cast<size_t>(i)]->setValue(unit(lfo->currentValue.load(std::memory_order_relaxed)));
        const auto& layer = patch.layers[static_cast<size_t>(synthIndex)];
        if (layer.random1 != nullptr)
            activityLeds[3]->setValue(unit(layer.random1->published.load(std::memory_order_relaxed)));
        if (layer.random2 != nullptr)
            activityLeds[4]->setValue(unit(layer.random2->published.load(std::memory_order_relaxed)));
    }
    for (const char* suffix : updateOrder)
        knob(suffix)->updateMod();
}

// Lights one of the three lamps of a random generator and darkens the other two: random 1 with
// mode 2 lights lamp 1 * 3 + 2 = 5. A mode outside 0 to 2 leaves all three dark.
void ControllersPanel::setModeLeds(int random, int mode)
{
    for (int r = 0; r < 3; ++r)
        modeLeds[static_cast<size_t>(random * 3 + r)]->setValue(r == mode ? 1.0f : 0.0f);
}

void ControllersPanel::syncState()
{
    ++syncCalls;
    // From the switches (the bound parameters): the node's mode is one block late and stale
    // while audio is stopped.
    for (int i = 0; i < switchCount; ++i)
        setModeLeds(i, static_cast<int>(switches[static_cast<size_t>(i)]->getValue()));
    updateSyncForWidgetState();
    updateShadowsForWidgetState();
}

void ControllersPanel::updateSyncForWidgetState()
{
    // An overlay shows while its toggle is on, the reverse of the shadow rule below. With toggle 0
    // on, overlay 0 is visible and shadow 0 hidden.
    for (size_t i = 0; i < overlays.size(); ++i)
        overlays[i].setVisible(toggles[static_cast<size_t>(overlaySpecs[i].control)]->getToggleState());
}

void ControllersPanel::updateShadowsForWidgetState()
{
    for (size_t i = 0; i < shadows.size(); ++i)
    {
        const int c = shadowSpecs[i].control;
        // Values from 100 up mean a three-stage switch: 101 becomes switch 1. Having three
        // positions it has no plain on or off, so its shadow disappears only while its button is
        // held down. A toggle's shadow disappears for as long as the toggle is on.
        const bool shown = c >= 100 ? switches[static_cast<size_t>(c - 100)]->button.getState() != juce::Button::buttonDown
                                    : !toggles[static_cast<size_t>(c)]->getToggleState();
        shadows[i].setVisible(shown);
    }
}

// Fills the picture components when the page appears and empties them when it is hidden. This
// touches only the images; whether an overlay or shadow is visible is still decided by the two
// methods above.
void ControllersPanel::visibilityChanged()
{
    const bool shown = isVisible();
    if (shown)
        ++pictureLoads;
    auto place = [shown](juce::ImageComponent& c, const juce::String& file) {
        if (shown)
        {
            // A repeated call while the page is already shown finds the image in place and does
            // not decode the file again.
            if (!c.getImage().isValid())
            {
                c.setImage(BrevinaImages::decode(file.toRawUTF8()), juce::RectanglePlacement::stretchToFit);
                c.repaint();
            }
        }
        else
        {
            c.setImage({});
            c.repaint();
        }
    };
    place(background, "controllers_background.jpg");
    for (size_t i = 0; i < overlays.size(); ++i)
        place(overlays[i], "controllers_sync_" + juce::String(static_cast<int>(i)) + ".jpg");
    for (size_t i = 0; i < shadows.size(); ++i)
        place(shadows[i], "controllers_shadow_" + juce::String(static_cast<int>(i)) + ".jpg");
}

// Pressing and releasing change a button's state without necessarily producing a click, and the
// switch shadows depend on the pressed state, so they are refreshed here too.
void ControllersPanel::buttonStateChanged(juce::Button*)
{
    updateSyncForWidgetState();
    updateShadowsForWidgetState();
}

void ControllersPanel::buttonClicked(juce::Button* b)
{
    // The array index found by comparing pointers is also the row in sourceSpecs, which gives the
    // key for this layer.
    for (size_t i = 0; i < sourceButtons.size(); ++i)
        if (b == sourceButtons[i].get() && editor != nullptr)
            editor->setModMode(2, sourceKey(static_cast<int>(i)));
    // Attachments set toggles with notification: overlays and shadows follow undo and automation.
    updateSyncForWidgetState();
    updateShadowsForWidgetState();
    // The cast crosses from the button to its widget side and yields null for a button that is not
    // a ZKJuceWidget; the result is passed on unchecked.
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(b));
}

void ControllersPanel::sliderValueChanged(juce::Slider* s)
{
    // Set on every value change that reaches this callback, whichever slider it came from.
    valueChangedDuringDrag = true;
    // A three-stage switch is itself a slider whose value is the mode, so its lights follow the
    // new value directly. Other sliders match no switch and leave the lights alone.
    for (size_t i = 0; i < switches.size(); ++i)
        if (s == switches[i].get())
            setModeLeds(static_cast<int>(i), static_cast<int>(s->getValue()));
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(s));
}

// The assignment is left until the drag ends, so it happens once per gesture and not at each value
// on the way. The processor passed is null when the page has no editor.
void ControllersPanel::sliderDragEnded(juce::Slider* s) { assignModulationOnRelease(s, modProcessor); }
} // namespace brevina
