/*
 * Builds the output page from the layout tables, feeds engine readings to its meters and LEDs, and
 * sends switch clicks back to the processor. A control and its table row share one index, which
 * construction, placement, modulation keys and name lookup all rely on. update() copies readings
 * into the widgets while the page is visible, syncState() takes over the processor's VU choice,
 * and visibilityChanged() loads and drops pictures. The needle pair has two modes, so its
 * switches, its slider ranges and the readings sent to it must change together.
 */
#include "OutputPanel.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"
#include "OutputLayout.h"

#include "modules/effects/ChorusNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/effects/DelayNode.h"
#include "modules/effects/SaturationNode.h"
#include "modules/output/KSystemNode.h"
#include "modules/output/StereoDownMixerNode.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace brevina
{
namespace
{
using namespace outputlayout;
// The arrays in the class and these tables are walked with the same index, so a row added without
// raising its count stops the build instead of shifting controls.
static_assert(std::size(knobSpecs) == OutputPanel::knobCount && std::size(snapSpecs) == OutputPanel::snapCount);
static_assert(std::size(toggleSpecs) == OutputPanel::toggleCount);

// A picture whose visibility follows one toggle. The id must be a row of toggleSpecs, because the
// lookup result is used directly.
struct PictureSpec
{
    const char* toggle;
    int x, y, w, h;
};
// Shown while the toggle is on. The row number is also part of the file name: row 1 loads
// output_sync_1.jpg, so rows and picture files must keep the same order.
constexpr PictureSpec overlaySpecs[OutputPanel::overlayCount] = { { "synth1DelaySync", 106, 423, 192, 157 },
                                                                  { "synth2ChorusSync", 1549, 424, 193, 157 } };
// Shown while the toggle is off, with row n loading output_shadow_n.jpg. The order differs from
// toggleSpecs, so the toggle is found by id and not by index.
constexpr PictureSpec shadowSpecs[OutputPanel::shadowCount] = {
    { "synth1DelayStereo", 107, 760, 148, 174 }, { "synth1DelaySync", 307, 753, 147, 181 },
    { "synth1MixerMute", 578, 749, 138, 185 },   { "synth2MixerMute", 777, 746, 141, 189 },
    { "compType", 1104, 748, 133, 186 },         { "compEnabled", 1296, 737, 147, 197 },
    { "synth2ChorusExpand", 1561, 747, 141, 189 }, { "synth2ChorusSync", 1761, 747, 141, 189 },
};

// In the order of the Meter enum: two narrow level bars for the mix, two for the output, then the
// wide needle pair.
const juce::Rectangle<int> meterBounds[OutputPanel::meterCount] = { { 587, 185, 12, 172 },  { 607, 185, 12, 172 },
                                                                    { 1428, 185, 12, 172 }, { 1448, 185, 12, 172 },
                                                                    { 729, 236, 270, 125 }, { 1048, 236, 270, 125 } };
// In the order of the Led enum; each corner is the top left of a 25 by 25 square.
const juce::Point<int> ledCorners[OutputPanel::ledCount] = { { 115, 181 }, { 1556, 181 }, { 115, 400 }, { 1556, 400 } };

// All 19 knobs and both snap knobs, in an order of its own: the rows differ from knobSpecs, so
// entries are matched by id.
const char* const registerOrder[] = { "synth1SatDrive",   "synth1SatType",    "synth2SatDrive",   "synth2SatType",
                                      "synth1DelayTime",  "synth1DelayFeedback", "synth1DelayHpf", "synth1DelayMix",
                                      "synth2ChorusRate", "synth2ChorusDepth", "synth2ChorusHpf", "synth2ChorusMix",
                                      "synth1MixerLevel", "synth1MixerPan",   "synth2MixerLevel", "synth2MixerPan",
                                      "compThreshold",    "compRatio",        "compAttack",       "compMix",
                                      "synthVolumeParam" };
// The eight toggles. Here compEnabled precedes compType, the reverse of toggleSpecs.
const char* const buttonOrder[] = { "synth1DelayStereo", "synth1DelaySync", "synth2ChorusExpand", "synth2ChorusSync",
                                    "synth1MixerMute",   "synth2MixerMute", "compEnabled",        "compType" };
// All 29 learnable controls: 19 knobs, 2 snaps and 8 toggles. This order becomes the order of the
// learnable entries.
const char* const learnOrder[] = { "synth1SatDrive",   "synth1SatType",     "synth2SatDrive",   "synth2SatType",
                                   "synth1DelayTime",  "synth1DelayFeedback", "synth1DelayHpf", "synth1DelayMix",
                                   "synth2ChorusRate", "synth2ChorusDepth", "synth2ChorusHpf",  "synth2ChorusMix",
                                   "synth1MixerLevel", "synth2MixerLevel",  "synth1MixerPan",   "synth2MixerPan",
                                   "compThreshold",    "compRatio",         "compAttack",       "compMix",
                                   "synthVolumeParam", "synth1DelayStereo", "synth1DelaySync",  "synth2ChorusExpand",
                                   "synth2ChorusSync", "synth1MixerMute",   "synth2MixerMute",  "compType",
                                   "compEnabled" };

// Every letter but 'C' yields the A strip, so the fader's 'F' has to be sorted out before calling
// this.
juce::Image strip(char which) { return which == 'C' ? BrevinaImages::knobC() : BrevinaImages::knobA(); }

// A published value as an LED level: NaN counts as 0, the rest is clamped into 0..1.
float unit(float v) { return v >= 0.0f ? juce::jmin(v, 1.0f) : 0.0f; }
} // namespace

// Zero passes the test below and log gives minus infinity, the same result as for rejected input;
// setMeter then turns it into the bottom of the range.
float OutputPanel::levelDb(float linear) noexcept
{
    // The negated comparison is true for NaN as well as for negative values; isfinite adds
    // positive infinity.
    if (!(linear >= 0.0f) || !std::isfinite(linear))
        return -std::numeric_limits<float>::infinity();
    // The factor is 20 / ln 10, which turns the natural logarithm into decibels: 1.0 gives 0 dB
    // and 0.5 about -6.02 dB.
    return 8.685889f * std::log(linear);
}

// The editor may be null; modProcessor is then null too, and the methods that reach for the
// processor test for that.
OutputPanel::OutputPanel(BrevinaEditor* e, const juce::String& pageName, zelk::Sugar*)
    : LayerPanel(e, pageName), modProcessor(e != nullptr ? &e->processor.engine().modulation() : nullptr),
      faderLook(BrevinaImages::get("fader_cap.png"))
{
    ZKQuickHelpListener* help = e;
    // The fader row gets an empty image because faderLook, set in resized(), draws it.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<ZKJuceKnobMod>(knobSpecs[i].strip == 'F' ? juce::Image() : strip(knobSpecs[i].strip),
                                                   juce::NormalisableRange<double>(0.0, 1.0), this, help, knobSpecs[i].topic,
                                                   modProcessor);
    // The range 0 to 3 in steps of 1 allows the values 0, 1, 2 and 3.
    for (size_t i = 0; i < snaps.size(); ++i)
        snaps[i] = std::make_unique<ZKJuceKnobSnap>(BrevinaImages::knobA(), 4, 37, 18,
                                                    juce::NormalisableRange<double>(0.0, 3.0, 1.0), this, help,
                                                    snapSpecs[i].topic);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i] = std::make_unique<ZKJuceButtonToggle>(BrevinaImages::get("switch.png"), this, help, toggleSpecs[i].topic);
    // Two buttons for one choice, hence the same help topic; syncState() and buttonClicked() keep
    // their states equal.
    meterSwitchA = std::make_unique<ZKJuceButtonToggle>(juce::Image(), this, help, 84);
    meterSwitchB = std::make_unique<ZKJuceButtonToggle>(BrevinaImages::get("meter_switch.png"), this, help, 84);
    for (auto& l : leds)
        l = std::make_unique<ZKJuceLedGlow>(BrevinaImages::get("led_activity.png"), BrevinaImages::decode("led_activity_glow.png"),
                                            64);
    for (auto& m : meters)
    {
        m.setSliderStyle(juce::Slider::RotaryVerticalDrag);
        m.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    }

    // Comes after the knobs, snaps and toggles exist, since the lists name them. The two meter
    // switches are in neither list, and buttonClicked() handles them by pointer.
    registerControls(*this, {}, registerOrder, buttonOrder);

    // JUCE draws later children in front, so the pictures go in before the controls that have to
    // stay visible on top of them.
    addPicture(background);
    addPicture(meterBackground);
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
    for (auto& l : leds)
        addAndMakeVisible(*l);
    // Relies on the four level meters being neighbours at the start of the enum. The needle pair
    // gets its range from showVuMeters(), as it depends on the mode.
    for (int i = mixLeft; i <= outputRight; ++i)
    {
        meters[static_cast<size_t>(i)].setRange(-60.0, 12.0, 0.1);
        meters[static_cast<size_t>(i)].setValue(-60.0, juce::sendNotificationAsync);
        meters[static_cast<size_t>(i)].setLookAndFeel(&levelLook);
    }
    meters[pairLeft].setLookAndFeel(&pairLook);
    meters[pairRight].setLookAndFeel(&pairLook);
    for (auto& m : meters)
        addAndMakeVisible(m);
    // Added after the meters so that the switch lying across them receives the clicks.
    addAndMakeVisible(*meterSwitchA);
    addAndMakeVisible(*meterSwitchB);

    for (size_t i = 0; i < knobs.size(); ++i)
        setModDestination(*knobs[i], knobSpecs[i].key, knobSpecs[i].ring);
    fader().displayMode = 1;

    // Each entry keeps a plain pointer to a control this panel owns, so it must not be used after
    // the panel is gone. Only the fader's badge is moved, by (-7, 4).
    for (const char* id : learnOrder)
    {
        juce::Component* c = controlNamed(*this, id);
        const bool volume = juce::String(id) == "synthVolumeParam";
        learnable.push_back({ id, c, volume ? -7.0f : 0.0f, volume ? 4.0f : 0.0f });
    }
    // Has to come last: it reads the toggles and sets the meter switches, the needle ranges and
    // the picture visibility.
    syncState();
}

// JUCE expects a look to be detached before it is destroyed. Members die in reverse order of
// declaration, so faderLook would go before the knobs that use it.
OutputPanel::~OutputPanel()
{
    for (auto& m : meters)
        m.setLookAndFeel(nullptr);
    fader().knob.setLookAndFeel(nullptr);
    releaseSliderLooks();
}

// The widget array and its table are handed over as a pair and must stay in the same order; snap()
// and toggle() work alike.
ZKJuceKnobMod* OutputPanel::knob(const juce::String& id) const
{
    return namedControl(knobs, knobSpecs, &KnobSpec::id, id);
}

ZKJuceKnobSnap* OutputPanel::snap(const juce::String& id) const
{
    return namedControl(snaps, snapSpecs, &SnapSpec::id, id);
}

ZKJuceButtonToggle* OutputPanel::toggle(const juce::String& id) const
{
    return namedControl(toggles, toggleSpecs, &ToggleSpec::id, id);
}

// Positions are fixed design units; only the background follows the size of the page.
void OutputPanel::resized()
{
    background.setBounds(getLocalBounds());
    // The last row is the fader and takes faderBounds instead of the 100 by 100 square of the
    // others.
    for (size_t i = 0; i < knobs.size(); ++i)
        placeRingedKnob(*knobs[i], i + 1 < knobs.size() ? juce::Rectangle<int>(knobSpecs[i].x, knobSpecs[i].y, 100, 100)
                                                         : juce::Rectangle<int>(faderBounds.x, faderBounds.y,
                                                                                faderBounds.w, faderBounds.h));
    // With snapping off, a press on the track does not make the volume jump. The drag is then
    // relative, and 390 pixels of travel cover the full range.
    auto& f = fader().knob;
    f.setSliderStyle(juce::Slider::LinearVertical);
    f.setSliderSnapsToMousePosition(false);
    f.setMouseDragSensitivity(390);
    f.setLookAndFeel(&faderLook);
    for (size_t i = 0; i < snaps.size(); ++i)
        snaps[i]->setBounds(snapSpecs[i].x, snapSpecs[i].y, 100, 100);
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setBounds(toggleSpecs[i].x, toggleY, 60, 60);
    for (size_t i = 0; i < overlays.size(); ++i)
        overlays[i].setBounds(overlaySpecs[i].x, overlaySpecs[i].y, overlaySpecs[i].w, overlaySpecs[i].h);
    for (size_t i = 0; i < shadows.size(); ++i)
        shadows[i].setBounds(shadowSpecs[i].x, shadowSpecs[i].y, shadowSpecs[i].w, shadowSpecs[i].h);
    meterBackground.setBounds(664, 181, 720, 179);
    for (size_t i = 0; i < meters.size(); ++i)
        meters[i].setBounds(meterBounds[i]);
    // Switch A spans the whole meter picture. At zero alpha it is invisible but still takes
    // clicks, so the meters themselves act as the mode switch.
    meterSwitchA->setBounds(646, 169, 747, 195);
    meterSwitchA->setAlpha(0.0f);
    meterSwitchB->setBounds(996, 370, 57, 35);
    for (size_t i = 0; i < leds.size(); ++i)
        leds[i]->setBounds(ledCorners[i].x, ledCorners[i].y, 25, 25);
}

// The fallback depends on the range in force: -60 for a level, but -1 or -20 for the needles
// outside VU mode.
void OutputPanel::setMeter(Meter m, float value)
{
    auto& s = meters[static_cast<size_t>(m)];
    // Anything that is no finite number shows the range start: a slider never holds a NaN.
    const double v = std::isfinite(value) ? static_cast<double>(value) : s.getMinimum();
    // The slider clamps to its range, so +15 dB shows as 12. No listener is told, as this is a
    // reading and not a user's move.
    s.setValue(v, juce::dontSendNotification);
}

// A node that is null leaves its meter or LED at the last value shown.
void OutputPanel::update()
{
    ++updateCalls;
    // A hidden page only counts the call, so the gap between updateCalls and updateWork shows how
    // many were skipped.
    if (!isVisible())
        return;
    ++updateWork;
    if (editor != nullptr)
    {
        auto& patch = editor->processor.patch();
        // The switch state selects the source of the needle readings. Whoever changes it also
        // calls showVuMeters(), so that the slider ranges fit.
        const bool vu = meterSwitchA->getToggleState();
        // Relaxed loads suffice, since each peak is displayed by itself and no other data depends
        // on it.
        if (auto* mixer = patch.downMixer)
        {
            setMeter(mixLeft, levelDb(mixer->peakL.load(std::memory_order_relaxed)));
            setMeter(mixRight, levelDb(mixer->peakR.load(std::memory_order_relaxed)));
        }
        if (auto* meter = patch.meter)
        {
            setMeter(outputLeft, levelDb(meter->peakL.load(std::memory_order_relaxed)));
            setMeter(outputRight, levelDb(meter->peakR.load(std::memory_order_relaxed)));
            // RMS levels go to the needles only in VU mode; under the other ranges a value such as
            // -30 dB would be clamped to the end of the scale.
            if (vu)
            {
                setMeter(pairLeft, levelDb(meter->rmsL.load(std::memory_order_relaxed)));
                setMeter(pairRight, levelDb(meter->rmsR.load(std::memory_order_relaxed)));
            }
        }
        // These readings skip levelDb() and go in as they are, against the ranges -1 to 1 and -20
        // to 0.
        if (!vu)
        {
            if (patch.downMixer != nullptr)
                setMeter(pairLeft, patch.downMixer->correlation.load(std::memory_order_relaxed));
            if (patch.compressor != nullptr)
                setMeter(pairRight, patch.compressor->gainReduction());
        }
        // Depends on the two saturation LEDs being neighbours in the enum. With the factor 5, an
        // activity of 0.2 already gives full brightness.
        for (int layer = 0; layer < 2; ++layer)
            if (auto* sat = patch.layers[static_cast<size_t>(layer)].saturation)
                leds[static_cast<size_t>(saturation1Led + layer)]->setValue(unit(5.0f * sat->activityLevel()));
        if (patch.delay != nullptr)
            leds[delayLed]->setValue(unit(static_cast<float>(patch.delay->getPeriodToggle())));
        // Through unit(), an LFO value below 0 sets the LED to 0.
        if (auto* chorus = patch.chorus)
        {
            auto& led = *leds[chorusLed];
            led.setValue(unit(chorus->getLfoValue()));
            const float rate = chorus->getLfoRate();
            led.blendDriver = std::isnan(rate) ? 0.0f : rate;
            led.blendThreshold = 20.0f;
            led.blendTarget = 0.7f;
        }
    }
    // Stands outside the editor test, so the knobs refresh without an editor too.
    for (auto& k : knobs)
        k->updateMod();
}

// Sets the switches silently, so buttonClicked() does not run and write the preference again.
// Without an editor the page shows correlation and gain reduction.
void OutputPanel::syncState()
{
    ++syncCalls;
    // The toggles keep what their attachments show: the engine's flags are a block late and
    // stale while audio is stopped, so they would contradict a preset just loaded.
    const bool vu = editor != nullptr && editor->processor.isOutputVu();
    meterSwitchA->setToggleState(vu, juce::dontSendNotification);
    meterSwitchB->setToggleState(vu, juce::dontSendNotification);
    showVuMeters(vu);
    updateSyncForWidgetState();
    updateShadowsForWidgetState();
}

// Each range is set before its value because the slider clamps to the current range: -60 set while
// -20 to 0 still applied would become -20.
void OutputPanel::showVuMeters(bool vu)
{
    vuShown = vu;
    if (vu)
    {
        for (auto m : { pairLeft, pairRight })
        {
            meters[static_cast<size_t>(m)].setRange(-60.0, 12.0, 0.1);
            meters[static_cast<size_t>(m)].setValue(-60.0, juce::sendNotificationAsync);
        }
    }
    else
    {
        // Both needles rest at 0 in this mode: no correlation and no gain reduction.
        meters[pairLeft].setRange(-1.0, 1.0, 0.01);
        meters[pairLeft].setValue(0.0, juce::sendNotificationAsync);
        meters[pairRight].setRange(-20.0, 0.0, 0.1);
        meters[pairRight].setValue(0.0, juce::sendNotificationAsync);
    }
    // This picture depends on the mode, so it is decoded here on each call and visibilityChanged()
    // leaves it alone.
    meterBackground.setImage(BrevinaImages::decode(vu ? "meter_vu.png" : "meter_correlation.png"),
                             juce::RectanglePlacement::stretchToFit);
    meterBackground.repaint();
}

void OutputPanel::updateSyncForWidgetState()
{
    for (size_t i = 0; i < overlays.size(); ++i)
        overlays[i].setVisible(toggle(overlaySpecs[i].toggle)->getToggleState());
}

// The opposite sense of the overlays: switching synth1DelaySync on shows overlay 0 and hides
// shadow 1.
void OutputPanel::updateShadowsForWidgetState()
{
    for (size_t i = 0; i < shadows.size(); ++i)
        shadows[i].setVisible(!toggle(shadowSpecs[i].toggle)->getToggleState());
}

// Holds decoded pictures only while the page is shown, trading a decode on each return for memory
// while it is hidden.
void OutputPanel::visibilityChanged()
{
    const bool shown = isVisible();
    if (shown)
        ++pictureLoads;
    // Loads only where no valid image is present, so a second call while shown does not decode
    // again.
    auto place = [shown](juce::ImageComponent& c, const juce::String& file) {
        if (shown)
        {
            if (!c.getImage().isValid())
            {
                c.setImage(BrevinaImages::decode(file.toRawUTF8()), juce::RectanglePlacement::stretchToFit);
                c.repaint();
            }
        }
        else if (c.getImage().isValid())
        {
            c.setImage({});
            c.repaint();
        }
    };
    place(background, "output_background.jpg");
    // Pictures that are switched off are loaded as well, so a toggle click only has to change
    // visibility.
    for (size_t i = 0; i < overlays.size(); ++i)
        place(overlays[i], "output_sync_" + juce::String(static_cast<int>(i)) + ".jpg");
    for (size_t i = 0; i < shadows.size(); ++i)
        place(shadows[i], "output_shadow_" + juce::String(static_cast<int>(i)) + ".jpg");
    // One strip serves several sliders: levelLook draws the four level meters and pairLook the two
    // needles.
    if (shown)
    {
        ++meterPictureLoads;
        levelLook.strip = BrevinaImages::decode("meter_level.png");
        pairLook.strip = BrevinaImages::decode("meter_needle.png");
    }
    else
    {
        levelLook.strip = {};
        pairLook.strip = {};
    }
    // Replacing the strip inside a look does not tell the sliders that use it, so they are
    // repainted by hand.
    for (auto& m : meters)
        m.repaint();
}

// JUCE also calls this when the mouse enters or presses a button. All pictures are set again,
// whichever button it was; an unchanged visibility costs little.
void OutputPanel::buttonStateChanged(juce::Button*)
{
    updateSyncForWidgetState();
    updateShadowsForWidgetState();
}

void OutputPanel::buttonClicked(juce::Button* b)
{
    if (editor == nullptr)
        return;
    // Of the parameter toggles only this one needs an extra step here; the others match no branch.
    if (b == toggle("compEnabled"))
        editor->processor.applyCompressorSwitch(b->getToggleState());
    else if (b == meterSwitchA.get() || b == meterSwitchB.get())
    {
        const bool v = b->getToggleState();
        auto& processor = editor->processor;
        // The processor is written only on a real change, while the preference is stored on every
        // click.
        if (processor.isOutputVu() != v)
            processor.setOutputVu(v);
        processor.preferencesFile().setPrefValue("showOutputVu", v ? "1" : "0");
        // Read back from the processor, so both switches and the needle ranges follow the state it
        // really holds, not the click.
        const bool flag = processor.isOutputVu();
        meterSwitchA->setToggleState(flag, juce::dontSendNotification);
        meterSwitchB->setToggleState(flag, juce::dontSendNotification);
        showVuMeters(flag);
    }
    // No MIDI echo from this page.
}

void OutputPanel::sliderDragEnded(juce::Slider* s) { assignModulationOnRelease(s, modProcessor); }
} // namespace brevina
