/*
 * Builds one synth layer's page from the layout tables and keeps its LEDs, shadows and pictures in
 * step with the controls. The constructor creates the controls, registers them under the layer
 * prefix, sets their modulation destinations and enters them for MIDI learn. Slider and button
 * callbacks then refresh the dependent pictures and pass the widget to the editor for MIDI output.
 * Control arrays and layout rows share their indexes, so both have to change together. Background
 * and shadow images are held only while the page is visible.
 */
#include "SynthPanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "SynthLayout.h"

#include <iterator>

namespace brevina
{
namespace
{
using namespace synthlayout;
// The loops below index a control array and its table with the same i, so the sizes must agree.
// Only counts are checked here, not row order.
static_assert(std::size(knobSpecs) == SynthPanel::knobCount && std::size(snapSpecs) == SynthPanel::snapCount);
static_assert(std::size(switchSpecs) == SynthPanel::switchCount && std::size(toggleSpecs) == SynthPanel::toggleCount);

// Shadow bounds and the control whose state hides it: a switch hides it at position 2, a
// toggle while on.
struct ShadowSpec
{
    int x, y, w, h;
    bool isSwitch;
    // Indexes switches when isSwitch is true and toggles otherwise: { true, 3 } means
    // SubFilterMode, { false, 3 } means Accent.
    int index;
};
constexpr ShadowSpec shadowSpecs[SynthPanel::shadowCount] = {
    { 52, 491, 141, 158, true, 0 },    { 120, 773, 117, 166, false, 3 }, { 312, 330, 112, 152, true, 1 },
    { 533, 314, 122, 171, false, 1 },  { 718, 315, 117, 169, false, 2 }, { 669, 777, 130, 158, true, 2 },
    { 1763, 159, 104, 142, true, 4 },  { 1799, 475, 122, 157, false, 0 }, { 1746, 773, 131, 163, true, 3 },
};

// Holds the stepped knobs and three-way switches as well as the modulatable knobs, 29 names in
// all; only the toggles are listed apart.
const char* const knobOrder[] = { "NoiseColor", "Osc1Level", "Osc2Level", "NoiseLevel", "SubLevel", "OscFreq",
                                  "Osc2Detune", "Glide", "LegatoMode", "OscSpread", "Osc2Phase", "OscDutyCycle",
                                  "LowPassCutoff", "LowPassRes", "LowPassEGAmt", "HighPassCutoff", "HighPassRes",
                                  "HighPassEGAmt", "OscCrossover", "SubCutoff", "SubRes", "SubEGAmt", "OscWave",
                                  "SubWave", "SubPhase", "Osc2Octave", "FilterOrder", "SubOctave", "SubFilterMode" };
const char* const buttonOrder[] = { "OscHardSync", "OscKeyReset", "OscCrossoverEnabled", "Accent" };
// The five three-way switches are left out, so they are not entered for MIDI learn. The order here
// becomes the order of learnable.
const char* const learnOrder[] = { "NoiseColor", "Osc1Level", "Osc2Level", "NoiseLevel", "SubLevel", "OscFreq",
                                   "Osc2Detune", "Glide", "OscSpread", "Osc2Phase", "OscDutyCycle", "LowPassCutoff",
                                   "LowPassRes", "LowPassEGAmt", "HighPassCutoff", "HighPassRes", "HighPassEGAmt",
                                   "OscCrossover", "SubCutoff", "SubRes", "SubEGAmt", "OscWave", "SubWave",
                                   "SubPhase", "Accent", "OscHardSync", "OscKeyReset", "OscCrossoverEnabled" };
// Each name must be a knobSpecs suffix, because update() uses the lookup result without a null
// check. A stepped knob such as OscWave would yield null there.
const char* const updateOrder[] = { "NoiseColor", "Osc1Level", "Osc2Level", "OscDutyCycle", "NoiseLevel", "SubLevel",
                                    "LowPassCutoff", "LowPassRes", "LowPassEGAmt", "HighPassCutoff", "HighPassRes",
                                    "HighPassEGAmt", "SubCutoff", "SubRes", "SubEGAmt", "OscFreq", "Osc2Detune",
                                    "Glide", "OscCrossover", "Osc2Phase", "SubPhase", "OscSpread" };

// Letters other than A and B select strip C.
juce::Image strip(char which)
{
    return which == 'A' ? BrevinaImages::knobA() : which == 'B' ? BrevinaImages::knobB() : BrevinaImages::knobC();
}

juce::String shadowFile(int i) { return "synth_shadow_" + juce::String(i) + ".jpg"; }
} // namespace

SynthPanel::SynthPanel(BrevinaEditor* e, const juce::String& pageName, const juce::String& prefix, zelk::Sugar*)
    : LayerPanel(e, pageName), modProcessor(e != nullptr ? &e->processor.engine().modulation() : nullptr), synthPrefix(prefix),
      synthIndex(prefix.equalsIgnoreCase("synth2") ? 1 : 0)
{
    // The editor may be null; help, undo and the modulation processor are then null too, and the
    // callbacks skip the MIDI output.
    ZKQuickHelpListener* help = e;
    const juce::NormalisableRange<double> unit(0.0, 1.0);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& k = knobSpecs[i];
        knobs[i] = std::make_unique<ZKJuceKnobMod>(strip(k.strip), unit, this, help, k.topic, modProcessor);
    }
    for (size_t i = 0; i < snaps.size(); ++i)
    {
        const auto& s = snapSpecs[i];
        // The range's interval of 1 keeps the value on whole steps; SubWave with 3 steps gets 0 to
        // 2.
        snaps[i] = std::make_unique<ZKJuceKnobSnap>(BrevinaImages::knobC(), s.steps, s.firstFrame, s.framesPerStep,
                                                    juce::NormalisableRange<double>(0.0, s.steps - 1.0, 1.0), this, help,
                                                    s.topic);
    }
    juce::UndoManager* undo = e != nullptr ? &e->processor.undoManager : nullptr;
    for (size_t i = 0; i < switches.size(); ++i)
        switches[i] = std::make_unique<ZKJuceButtonThreeStage>(BrevinaImages::get("switch3_stage0.png"),
                                                               BrevinaImages::get("switch3_stage1.png"),
                                                               BrevinaImages::get("switch3_stage2.png"), undo, this, this,
                                                               help, switchSpecs[i].topic);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i] = std::make_unique<ZKJuceButtonToggle>(BrevinaImages::get("switch.png"), this, help, toggleSpecs[i].topic);
    for (auto& l : leds)
        l = std::make_unique<ZKJuceLedGlow>(BrevinaImages::get("led_mode.png"), BrevinaImages::get("led_mode_glow.png"), 2);

    // The LEDs have to exist by now, since a switch change reported from here on reaches
    // sliderValueChanged, which writes to them.
    registerControls(*this, synthPrefix, knobOrder, buttonOrder);

    // Later children are drawn over earlier ones, so the background goes in first, then the
    // shadows, then the controls.
    addPicture(background);
    for (auto& s : shadows)
        addPicture(s);
    for (auto& k : knobs)
        addAndMakeVisible(*k);
    for (auto& s : snaps)
        addAndMakeVisible(*s);
    for (auto& s : switches)
        addAndMakeVisible(*s);
    for (auto& t : toggles)
        addAndMakeVisible(*t);
    for (auto& l : leds)
        addAndMakeVisible(*l);

    // For OscFreq the synth1 page registers destination 161 and the synth2 page 424, both with
    // ring 5.
    const bool first = synthPrefix.equalsIgnoreCase("synth1");
    for (size_t i = 0; i < knobs.size(); ++i)
        setModDestination(*knobs[i], first ? knobSpecs[i].key1 : knobSpecs[i].key2, knobSpecs[i].ring);
    // Control positions are constants, so they can be set before the page has a size. The
    // background takes the page's bounds and follows at the next resize.
    resized();
    for (const char* suffix : learnOrder)
        learnable.emplace_back(synthPrefix + suffix, controlNamed(*this, suffix));
    // The list has to be complete before it is handed over.
    enterIntoMidiLearn(learnable);
    // Comes last because it reads the switches and toggles and sets the LEDs and shadows to match
    // their starting values.
    syncState();
}

SynthPanel::~SynthPanel()
{
    // Runs in the body because the sliders are members and are destroyed only after it ends.
    releaseSliderLooks();
}

ZKJuceKnobMod* SynthPanel::knob(const juce::String& suffix) const
{
    // The suffix comes without the layer prefix: "OscFreq", not "synth1OscFreq". The matching
    // row's index picks the knob.
    return namedControl(knobs, knobSpecs, &KnobSpec::suffix, suffix);
}

ZKJuceKnobSnap* SynthPanel::snap(const juce::String& suffix) const
{
    return namedControl(snaps, snapSpecs, &SnapSpec::suffix, suffix);
}

ZKJuceButtonThreeStage* SynthPanel::threeStage(const juce::String& suffix) const
{
    return namedControl(switches, switchSpecs, &SwitchSpec::suffix, suffix);
}

ZKJuceButtonToggle* SynthPanel::toggle(const juce::String& suffix) const
{
    return namedControl(toggles, toggleSpecs, &ToggleSpec::suffix, suffix);
}

void SynthPanel::resized()
{
    background.setBounds(getLocalBounds());
    for (size_t i = 0; i < knobs.size(); ++i)
        placeRingedKnob(*knobs[i], { knobSpecs[i].x, knobSpecs[i].y, 100, 100 });
    for (size_t i = 0; i < snaps.size(); ++i)
        snaps[i]->setBounds(snapSpecs[i].x, snapSpecs[i].y, 100, 100);
    for (size_t i = 0; i < switches.size(); ++i)
    {
        const auto& s = switchSpecs[i];
        switches[i]->setBounds(s.x, s.y, 60, 60);
        // Row r of switch i is element i * 3 + r of leds, so the middle LED of SubOctave (switch
        // 2) is element 7.
        for (int r = 0; r < 3; ++r)
            led(static_cast<int>(i), r).setBounds(s.ledX, s.ledY[r], 12, 12);
    }
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds(toggleSpecs[i].x, toggleSpecs[i].y, 60, 60);
    for (size_t i = 0; i < shadows.size(); ++i)
        shadows[i].setBounds(shadowSpecs[i].x, shadowSpecs[i].y, shadowSpecs[i].w, shadowSpecs[i].h);
}

void SynthPanel::update()
{
    // Counts all calls, while updateWork counts those that got past the visibility test. A hidden
    // page leaves its modulation displays as they were.
    ++updateCalls;
    if (!isVisible())
        return;
    ++updateWork;
    for (const char* suffix : updateOrder)
        knob(suffix)->updateMod();
}

void SynthPanel::setSwitchLeds(int switchIndex, int value)
{
    // Lights one LED for values 0 to 2 and none for a value outside that range.
    for (int r = 0; r < 3; ++r)
        led(switchIndex, r).setValue(r == value ? 1.0f : 0.0f);
}

void SynthPanel::syncState()
{
    ++syncCalls;
    // The LEDs follow the switches (the bound parameters), so that they agree with them even
    // while the engine has not yet run a block since the last preset load.
    for (size_t i = 0; i < switches.size(); ++i)
        setSwitchLeds(static_cast<int>(i), static_cast<int>(switches[i]->getValue()));
    updateShadowsForWidgetState();
}

void SynthPanel::updateShadowsForWidgetState()
{
    // Recomputes all the shadows from the current control states, so callers need not know which
    // control changed. With LegatoMode at 0 or 1 shadow 0 shows; at 2 it is hidden.
    for (size_t i = 0; i < shadows.size(); ++i)
    {
        const auto& s = shadowSpecs[i];
        const bool shown = s.isSwitch ? stageOf(*switches[static_cast<size_t>(s.index)]) != 2
                                      : !toggles[static_cast<size_t>(s.index)]->getToggleState();
        shadows[i].setVisible(shown);
    }
}

// Showing the page decodes its pictures and hiding it drops them, so a hidden page holds none.
// Each shadow's own visible flag is untouched here and still applies when the page returns.
void SynthPanel::visibilityChanged()
{
    const bool shown = isVisible();
    if (shown)
        ++pictureLoads;
    auto place = [shown](juce::ImageComponent& c, const char* file) {
        if (shown)
        {
            // A repeated notification while the page is shown keeps the image already held instead
            // of decoding it again.
            if (!c.getImage().isValid())
            {
                c.setImage(BrevinaImages::decode(file), juce::RectanglePlacement::stretchToFit);
                c.repaint();
            }
        }
        else
        {
            c.setImage({});
            c.repaint();
        }
    };
    place(background, "synth_background.jpg");
    // The temporary string lives until the end of this full expression, so the raw pointer stays
    // valid throughout the call. It must not be kept by place.
    for (size_t i = 0; i < shadows.size(); ++i)
        place(shadows[i], shadowFile(static_cast<int>(i)).toRawUTF8());
}

// JUCE also reports hover and press changes here, so this runs often and sends no MIDI.
void SynthPanel::buttonStateChanged(juce::Button*) { updateShadowsForWidgetState(); }

void SynthPanel::buttonClicked(juce::Button* b)
{
    // Also reached when an attachment sets a toggle (undo, automation, preset loads).
    updateShadowsForWidgetState();
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(b));
}

void SynthPanel::sliderValueChanged(juce::Slider* s)
{
    valueChangedDuringDrag = true;
    // Knobs and stepped knobs report here as well; they match no switch and go straight on to the
    // MIDI output.
    for (size_t i = 0; i < switches.size(); ++i)
        if (s == switches[i].get())
        {
            setSwitchLeds(static_cast<int>(i), static_cast<int>(s->getValue()));
            updateShadowsForWidgetState();
        }
    if (editor != nullptr)
        editor->sendMidiForWidget(dynamic_cast<ZKJuceWidget*>(s));
}

// Releasing a slider is also how a modulation route gets assigned; the base class does that with
// this page's modulation processor.
void SynthPanel::sliderDragEnded(juce::Slider* s) { assignModulationOnRelease(s, modProcessor); }
} // namespace brevina
