/*
 * Lets the user change hold, default accent, legato glide, duophonic mode, voice allocation and
 * tuning, each as an undoable step. A control's callback builds an action and hands it to the
 * processor's undo manager, whose call to the action's perform changes the patch or the host
 * parameter. The action then looks up the open page, if there is one, and brings its controls into
 * line. syncState goes the other way, from engine to controls, and suppresses notifications so
 * that a refresh never records a new action. Tuning is special: it is applied live during a drag
 * and recorded once at the end.
 */
#include "SettingsPanelAdvanced.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"

#include <cmath>
#include <cstdio>

namespace brevina
{
namespace
{

// Both the graph's existence and its flag are checked, because the pointer may be null.
bool engineReady(BrevinaProcessor& p)
{
    auto* graph = p.engine().front().graph;
    return graph != nullptr && graph->ready.load();
}

// A missing parameter reads as off, and any value other than zero as on.
bool holdOn(BrevinaProcessor& p)
{
    // The host parameter's atomic: the patch takes it up only at the next block.
    auto* hold = p.state().getRawParameterValue("syn_hold_t");
    return hold != nullptr && hold->load(std::memory_order_relaxed) != 0.0f;
}

juce::String onOff(bool on) { return on ? "on" : "off"; }
} // namespace

SettingsPanelAdvanced::SettingsPanelAdvanced(BrevinaProcessor* p, BrevinaEditor* e)
    : processor(p), editor(e), comboLook(BrevinaImages::chevron())
{
    settings::styleTitle(title, "advancedTitle", "Advanced");
    settings::styleText(accentLabel, "configDefaultAccentEnabled", "Default Accent Routing");
    settings::styleText(holdLabel, "configHoldEnabled", "Hold");
    settings::styleText(glideLabel, "configGlideOnLegatoEnabled", "Glide On Legato Only");
    settings::styleTitle(tuningTitle, {}, "Tuning");
    settings::styleTitle(duophonicTitle, "configDuophonicTitle", "Duophonic");
    settings::styleText(enabledLabel, "configDuophonic", "Enabled");
    settings::styleText(modeLabel, "configDuophonicMode", "Mode");

    for (auto* t : { &accentToggle, &glideToggle, &holdToggle, &duophonicToggle })
        t->setLookAndFeel(&toggleLook);

    tuningSlider.setLookAndFeel(&sliderLook);
    // The range comes before the value: a JUCE slider limits values to its current range, and 440
    // lies outside the default one.
    tuningSlider.setRange(430.0, 450.0, 0.01);
    tuningSlider.setValue(440.0, juce::dontSendNotification);
    tuningSlider.addListener(this);
    tuningSlider.textFromValueFunction = [](double v) { return juce::String(v, 2) + " Hz"; };
    // Assigning the text function does not redraw the text by itself, so the " Hz" form needs this
    // call.
    tuningSlider.updateText();
    tuningSlider.setColour(juce::Slider::trackColourId, ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);

    // The item ids double as the mode numbers passed to the patch. They start at 1 because JUCE
    // reserves 0 for "nothing selected".
    modeCombo.addItem("Alternating", 1);
    modeCombo.addItem("First Synth 1", 2);
    modeCombo.addItem("First Synth 2", 3);
    modeCombo.setTextWhenNothingSelected("-");
    modeCombo.addListener(this);
    modeCombo.setLookAndFeel(&comboLook);
    // Sent without notification, since the listener is already attached and would otherwise record
    // an undo step during construction.
    modeCombo.setSelectedId(1, juce::dontSendNotification);
    modeCombo.update();

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &title, &accentLabel, &accentToggle, &holdLabel, &glideLabel, &glideToggle, &holdToggle, &tuningTitle,
             &tuningSlider, &duophonicTitle, &enabledLabel, &duophonicToggle, &modeLabel, &modeCombo })
        addAndMakeVisible(c);
}

// The body runs before any member is destroyed, so the controls can let go of their looks and
// listener while all of them still exist.
SettingsPanelAdvanced::~SettingsPanelAdvanced()
{
    for (auto* t : { &accentToggle, &glideToggle, &holdToggle, &duophonicToggle })
        t->setLookAndFeel(nullptr);
    tuningSlider.setLookAndFeel(nullptr);
    modeCombo.setLookAndFeel(nullptr);
    tuningSlider.removeListener(this);
    modeCombo.removeListener(this);
}

// Brings the controls up to date when the page appears; on hiding, syncState returns at once.
void SettingsPanelAdvanced::visibilityChanged() { syncState(); }

// Rows follow each other every 50 pixels within a group. At the width of 400 that SettingsPanel
// gives the page, a row's label is 280 wide and its toggle spans 310 to 374.
void SettingsPanelAdvanced::resized()
{
    const int w = getWidth();
    title.setBounds(26, 28, w, 42);
    settings::placeRow(holdLabel, holdToggle, w, 96);
    settings::placeRow(accentLabel, accentToggle, w, 146);
    settings::placeRow(glideLabel, glideToggle, w, 196);
    duophonicTitle.setBounds(26, 258, settings::rowLabelWidth(w), 40);
    settings::placeRow(enabledLabel, duophonicToggle, w, 326);
    modeLabel.setBounds(26, 376, static_cast<int>(0.5f * static_cast<float>(w)), 40);
    modeCombo.setBounds(198, 376, 172, 40);
    tuningTitle.setBounds(26, 438, w - 26, 60);
    tuningSlider.setBounds(26, 456, w - 52, 60);
    modeCombo.configure(this, 0, 0);
}

// Starting a new transaction makes every change its own undo step; without it, successive changes
// would be undone together. The undo manager takes ownership of the action and runs its perform
// straight away, so callers pass a fresh object and do not apply the change themselves.
void SettingsPanelAdvanced::perform(juce::UndoableAction* action, const juce::String& name)
{
    auto& undo = processor->undoManager;
    undo.beginNewTransaction();
    undo.perform(action, name);
}

void SettingsPanelAdvanced::buttonClicked(juce::Button* b)
{
    // The button's state is the value to apply; undoing the action applies its opposite.
    const bool s = b->getToggleState();
    if (b == &duophonicToggle)
        perform(new SetDuophonicAction(processor, s), "set duophonic to " + onOff(s));
    else if (b == &holdToggle)
        perform(new SetHoldAction(processor, s), "set hold to " + onOff(s));
    else if (b == &accentToggle)
        perform(new SetDefaultAccentAction(processor, s), "set defaultAccent to " + onOff(s));
    else if (b == &glideToggle)
        perform(new SetGlideOnLegatoAction(processor, s), "set glideOnLegato to " + onOff(s));
}

bool SettingsPanelAdvanced::fineModifiersDown()
{
    const auto m = juce::ModifierKeys::currentModifiers;
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}

// Passes fineStepActive on to the slider, so callers set the flag first.
void SettingsPanelAdvanced::applyFineStep()
{
    tuningSlider.minimumLevel = fineStepActive ? 2 : 0;
    tuningSlider.applyFineness();
}

void SettingsPanelAdvanced::sliderDragStarted(juce::Slider* s)
{
    fineStepActive = fineModifiersDown();
    applyFineStep();
    if (s == &tuningSlider)
        tuningAtDragStart = static_cast<float>(tuningSlider.getValue());
}

void SettingsPanelAdvanced::sliderValueChanged(juce::Slider* s)
{
    // Lets a modifier key be pressed or released in the middle of a drag. It is noticed at the
    // next value change, and the slider is reconfigured only when the state differs.
    if (const bool fine = fineModifiersDown(); fine != fineStepActive)
    {
        fineStepActive = fine;
        applyFineStep();
    }
    // Heard at once but not recorded here; otherwise one drag would fill the undo history.
    if (s == &tuningSlider)
        applyTuning(*processor, static_cast<float>(tuningSlider.getValue()));
}

void SettingsPanelAdvanced::sliderDragEnded(juce::Slider* s)
{
    if (s != &tuningSlider)
        return;
    const double v = tuningSlider.getValue();
    // Performing the action applies the final value once more, which changes nothing audible, and
    // pairs it with the value from the start. A drag from 440 to 442.5 thus becomes one step that
    // undoes to 440.
    perform(new SetTuningAction(processor, static_cast<float>(v), tuningAtDragStart), "set tuning to " + tuningText(v));
}

void SettingsPanelAdvanced::comboBoxChanged(juce::ComboBox* c)
{
    if (c != &modeCombo)
        return;
    const int id = modeCombo.getSelectedId();
    // An id of 0 means no item is selected, which is not a mode.
    if (id <= 0)
        return;
    // Read before the action runs, as this is the mode that undo returns to.
    const int current = processor->patch().getVoiceAllocationMode();
    perform(new SetVoiceAllocationModeAction(processor, id, current), "set voiceallocation to " + juce::String(id));
}

// Copies the engine's values into the controls, only while the page is visible. Every setter
// suppresses notifications: otherwise the refresh would come back through the listeners as user
// changes.
void SettingsPanelAdvanced::syncState()
{
    if (!isVisible())
        return;
    auto& patch = processor->patch();
    const bool ready = engineReady(*processor);
    // The requested values: a change waiting for the next block already shows.
    duophonicToggle.setToggleState(ready && patch.requestedPolyphonic(), juce::dontSendNotification);
    accentToggle.setToggleState(patch.accentDefaultEnabled != 0, juce::dontSendNotification);
    holdToggle.setToggleState(holdOn(*processor), juce::dontSendNotification);
    glideToggle.setToggleState(patch.requestedGlideOnLegato(), juce::dontSendNotification);
    // The slider limits what it shows to 430 to 450, so a frequency outside that range appears as
    // the nearer end; the patch keeps its own value.
    tuningSlider.setValue(patch.baseFreq.load(), juce::dontSendNotification);
    const int m = patch.getVoiceAllocationMode();
    // A mode of 0 matches no item, so the current selection stays.
    if (m != 0 && m != modeCombo.getSelectedId())
    {
        modeCombo.setSelectedId(m, juce::dontSendNotification);
        modeCombo.update();
    }
    modeCombo.update();
}

// Actions can outlive the editor in the undo history, so they look the page up each time instead
// of storing a pointer. Null means that no editor is open or that its settings panel does not
// exist; callers must check.
SettingsPanelAdvanced* SettingsPanelAdvanced::pageOf(BrevinaProcessor& p)
{
    if (auto* e = dynamic_cast<BrevinaEditor*>(p.getActiveEditor()))
        if (e->settingsPanel != nullptr)
            return &e->settingsPanel->advanced;
    return nullptr;
}

// Converts a frequency into the patch's tuning offset, where 440 Hz gives about 0 and an octave is
// 0.5. For 880 Hz, x = 57 and the result is 2.875 - 57 / 24 = 0.5; for 220 Hz, x = 81 and it is
// -0.5. The quotient is inverted, so x falls as the pitch rises, and the negative k turns that
// round.
float SettingsPanelAdvanced::baseTuningFor(float f)
{
    float x = 12.0f * std::log2(440.0f / f) + 69.0f;
    // Limits the result to between about -2.417 and 2.875.
    x = x < 0.0f ? 0.0f : (x > 127.0f ? 127.0f : x);
    constexpr float k = -1.0f / 24.0f;
    return 2.875f + x * k;
}

juce::String SettingsPanelAdvanced::tuningText(double hz)
{
    char text[32];
    // "%g" keeps up to six significant digits and drops trailing zeros: 440.0 reads "440" and
    // 442.25 stays "442.25". The output fits the buffer easily.
    std::snprintf(text, sizeof(text), "%g", hz);
    return text;
}

// Writes both forms of the tuning: the frequency that syncState shows and the offset derived from
// it. Changing one alone would make the slider disagree with the sound.
void SettingsPanelAdvanced::applyTuning(BrevinaProcessor& p, float hz)
{
    auto& patch = p.patch();
    patch.baseFreq = hz;
    patch.setTuning(baseTuningFor(hz)); // the later change wins over a load's waiting one
}

// The flag is what the page reads back and the scale is the amount passed to the patch, so they
// are set together.
void SettingsPanelAdvanced::applyDefaultAccent(BrevinaProcessor& p, bool on)
{
    auto& patch = p.patch();
    patch.accentDefaultEnabled = on ? 1 : 0;
    patch.setAccentScale(on ? 1.0f : 0.0f);
}

void SettingsPanelAdvanced::applyVoiceAllocationMode(BrevinaProcessor& p, int mode)
{
    // Off and re-ordered voices on a change, on the audio thread while the engine runs.
    p.patch().changeVoiceAllocationMode(mode);
}

bool SettingsPanelAdvanced::ToggleAction::perform()
{
    apply(state);
    return true;
}

// Applies the negated state, not a remembered one, so it relies on the action having been created
// for an actual change.
bool SettingsPanelAdvanced::ToggleAction::undo()
{
    apply(!state);
    return true;
}

// Serves perform and undo alike. Hold goes through the host parameter, the others straight to the
// patch. A new Switch value needs a case in both switches: without one in the second, `toggle`
// would still be null when it is used.
void SettingsPanelAdvanced::ToggleAction::apply(bool on)
{
    auto& p = *processor;
    auto& patch = p.patch();
    switch (target)
    {
        case Switch::duophonic:
            patch.setPolyphonic(on);
            break;
        case Switch::hold: p.setParamValue("syn_hold_t", on ? 1.0f : 0.0f); break;
        case Switch::defaultAccent: applyDefaultAccent(p, on); break;
        case Switch::glideOnLegato:
            patch.setGlideOnLegato(on);
            break;
    }
    // With no page open the change still takes effect, and the toggle picks it up from syncState
    // when the page is next shown.
    if (auto* page = pageOf(p))
    {
        juce::Button* toggle = nullptr;
        switch (target)
        {
            case Switch::duophonic: toggle = &page->duophonicToggle; break;
            case Switch::hold: toggle = &page->holdToggle; break;
            case Switch::defaultAccent: toggle = &page->accentToggle; break;
            case Switch::glideOnLegato: toggle = &page->glideToggle; break;
        }
        toggle->setToggleState(on, juce::dontSendNotification);
    }
}

// Also runs on redo, when the slider is not at the new value yet; syncState moves it there without
// triggering another change.
bool SettingsPanelAdvanced::SetTuningAction::perform()
{
    applyTuning(*processor, newValue);
    if (auto* page = pageOf(*processor))
        page->syncState();
    return true;
}

bool SettingsPanelAdvanced::SetTuningAction::undo()
{
    applyTuning(*processor, oldValue);
    if (auto* page = pageOf(*processor))
        page->syncState();
    return true;
}

// The patch is changed first, because syncState reads the mode back from it to select the combo
// item.
bool SettingsPanelAdvanced::SetVoiceAllocationModeAction::perform()
{
    applyVoiceAllocationMode(*processor, newValue);
    if (auto* page = pageOf(*processor))
        page->syncState();
    return true;
}

bool SettingsPanelAdvanced::SetVoiceAllocationModeAction::undo()
{
    applyVoiceAllocationMode(*processor, oldValue);
    if (auto* page = pageOf(*processor))
        page->syncState();
    return true;
}
} // namespace brevina
