/*
 * Passes pitch-bend, output and controller-map settings between the controls, the engine and the
 * preferences. Most values live in the graph, which can be used only once it reports ready, so the
 * handlers and update() fetch it anew through readyGraph and cope with null. A user's change goes
 * to the engine where possible and to the preferences in any case, while update() reads the engine
 * and not the preferences. The map commands are posted to the editor as messages.
 */
#include "SettingsPanelMIDIControl.h"

#include "BrevinaEditor.h"
#include "BrevinaImages.h"
#include "BrevinaProcessor.h"

#include "front/Midi.h"

#include <tuple>

namespace brevina
{
namespace
{
// Returns the graph only when it exists and its ready flag is set, so callers need a single null
// test for both cases. The result is fetched again for each event and not stored, since readiness
// can change between events.
zelk::Graph* readyGraph(BrevinaProcessor& p)
{
    auto* graph = p.engine().front().graph;
    return graph != nullptr && graph->ready.load() ? graph : nullptr;
}
} // namespace

SettingsPanelMIDIControl::SettingsPanelMIDIControl(BrevinaProcessor* p, BrevinaEditor* e)
    : processor(p), editor(e), comboLook(BrevinaImages::chevron())
{
    settings::styleTitle(title, "midiControlTitle", "MIDI Control");
    settings::styleTitle(pitchBendTitle, "pitchBendLabel", "Pitch Bend");
    settings::styleText(rangeLabel, "rangeLabel", "Range");
    settings::styleText(bendPresetLabel, "loadFromPreset", "Load From Preset");
    settings::styleTitle(outputTitle, "outputLabel", "Output");
    settings::styleText(notesLabel, "configSendNotes", "Send Notes");
    settings::styleText(polyPressureLabel, "configSendPolyPressure", "Send Poly Pressure");
    settings::styleText(channelPressureLabel, "configSendChannelPressure", "Send Channel Pressure");
    settings::styleText(velocityLabel, "configSendVelocity", "Send Velocity");
    settings::styleText(controlsLabel, "configSendControls", "Send Controls");
    settings::styleText(ccMapLabel, "configEnableMapping", "Enable CC map");
    settings::styleText(mapPresetLabel, "loadMappingFromPreset", "Load From Preset");
    settings::styleTitle(mappingTitle, "mappingLabel", "Mapping");

    rangeCombo.setTextWhenNothingSelected("Off");
    // A JUCE combo box reserves id 0 for "nothing selected", so "Off" cannot use its real value 0
    // as its id and takes -1 instead. comboBoxChanged and update() translate between the two.
    for (int id : rangeIds)
        rangeCombo.addItem(id == -1 ? juce::String("Off") : juce::String(id), id);
    rangeCombo.addListener(this);
    rangeCombo.setLookAndFeel(&comboLook);
    for (auto* t : toggles())
        t->setLookAndFeel(&toggleLook);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &title, &pitchBendTitle, &rangeLabel, &rangeCombo, &bendPresetLabel, &bendPresetToggle, &outputTitle,
             &notesLabel, &notesToggle, &polyPressureLabel, &polyPressureToggle, &channelPressureLabel,
             &channelPressureToggle, &velocityLabel, &velocityToggle, &controlsLabel, &controlsToggle, &ccMapLabel,
             &ccMapToggle, &mapPresetLabel, &mapPresetToggle, &mappingTitle, &mapButton, &exportButton, &importButton })
        addAndMakeVisible(c);
}

SettingsPanelMIDIControl::~SettingsPanelMIDIControl()
{
    // Only the toggles and the combo box are detached here. The three map buttons are given
    // buttonLook in the header, which has to stay declared ahead of them so that it is built first
    // and destroyed last.
    for (auto* t : toggles())
        t->setLookAndFeel(nullptr);
    rangeCombo.setLookAndFeel(nullptr);
    rangeCombo.removeListener(this);
}

// The one list used both to set and to clear the toggles' look. A new toggle has to be added here,
// and the array size raised, or it will miss both steps.
std::array<ZKJuceButtonToggleSwipe*, 8> SettingsPanelMIDIControl::toggles()
{
    return { &bendPresetToggle, &notesToggle,    &polyPressureToggle, &channelPressureToggle,
             &velocityToggle,   &controlsToggle, &ccMapToggle,        &mapPresetToggle };
}

void SettingsPanelMIDIControl::resized()
{
    const int w = getWidth();
    title.setBounds(26, 28, 345, 42);
    pitchBendTitle.setBounds(26, 96, 345, 42);
    settings::placeRow(bendPresetLabel, bendPresetToggle, w, 148, 42);
    rangeLabel.setBounds(26, 200, 172, 42);
    rangeCombo.setBounds(w - 129, 200, 103, 40);
    outputTitle.setBounds(26, 268, 345, 42);
    // The five rows land at 320, 372, 424, 476 and 528. The last step leaves y at 580, just above
    // the mapping title at 596, so a sixth row would run into that title.
    int y = 320;
    for (auto [label, toggle] : { std::pair<juce::Label*, juce::Component*> { &notesLabel, &notesToggle },
                                  { &polyPressureLabel, &polyPressureToggle },
                                  { &channelPressureLabel, &channelPressureToggle },
                                  { &velocityLabel, &velocityToggle },
                                  { &controlsLabel, &controlsToggle } })
    {
        settings::placeRow(*label, *toggle, w, y);
        y += 52;
    }
    mappingTitle.setBounds(26, 596, 345, 42);
    settings::placeRow(mapPresetLabel, mapPresetToggle, w, 648, 42);
    settings::placeRow(ccMapLabel, ccMapToggle, w, 700);
    mapButton.setBounds(26, 752, 345, 42);
    importButton.setBounds(26, 804, 166, 42);
    exportButton.setBounds(204, 804, 166, 42);
    rangeCombo.configure(this, 0, 0);
}

void SettingsPanelMIDIControl::buttonClicked(juce::Button* b)
{
    // Without an editor the click is dropped entirely, preferences included.
    if (editor == nullptr)
        return;
    auto& front = processor->engine().front();
    auto& prefs = processor->preferencesFile();
    auto* graph = readyGraph(*processor);
    const bool s = b->getToggleState();
    const juce::String text = s ? "1" : "0";
    // Saves the graph's settings after a field has changed; does nothing while there is no ready
    // graph.
    const auto saved = [graph] {
        if (graph != nullptr)
            graph->saveSettings();
    };

    if (b == &bendPresetToggle)
    {
        // The front's flag changes only when a ready graph can save it along with its settings.
        // The preference below is written regardless, so the choice is not lost if the engine is
        // not set up yet.
        if (graph != nullptr)
            front.loadPitchBendFromPreset = s ? 1 : 0;
        saved();
        prefs.setPrefValue("loadPitchBendFromPreset", text);
    }
    else if (b == &mapPresetToggle)
    {
        if (graph != nullptr)
            front.loadMappingFromPreset = s ? 1 : 0;
        saved();
        prefs.setPrefValue("loadMappingFromPreset", text);
    }
    else if (b == &notesToggle || b == &polyPressureToggle || b == &channelPressureToggle || b == &velocityToggle
             || b == &controlsToggle)
    {
        using Field = zelk::RelaxedAtomic<uint8_t> zelk::Graph::*;
        // Each row ties a button to its graph field, by pointer to member, and to its preference
        // key. A new send switch needs a row here and a place in the condition above; with just
        // one of them, a click would change nothing.
        const std::tuple<const juce::Button*, Field, const char*> rows[] = {
            { &notesToggle, &zelk::Graph::sendNotes, "sendNotes" },
            { &polyPressureToggle, &zelk::Graph::sendPolyPressure, "sendPolyPressure" },
            { &channelPressureToggle, &zelk::Graph::sendChannelPressure, "sendChannelPressure" },
            { &velocityToggle, &zelk::Graph::sendVelocity, "sendVelocity" },
            { &controlsToggle, &zelk::Graph::sendControls, "sendControls" }
        };
        for (const auto& [toggle, field, key] : rows)
            if (toggle == b)
            {
                if (graph != nullptr)
                    (graph->*field) = static_cast<uint8_t>(s ? 1 : 0);
                saved();
                prefs.setPrefValue(key, text);
            }
    }
    else if (b == &ccMapToggle)
    {
        // The map switch holds whether or not the engine is set up.
        if (front.midi != nullptr)
            front.midi->ccMapActive.store(s);
        prefs.setPrefValue("ccMapActive", text);
    }
    else if (b == &mapButton)
        editor->postCommandMessage(BrevinaEditor::ENTER_MIDI_LEARN);
    else if (b == &exportButton)
        editor->postCommandMessage(BrevinaEditor::EXPORT_MIDI_MAP);
    else if (b == &importButton)
        editor->postCommandMessage(BrevinaEditor::IMPORT_MIDI_MAP);
}

// Turns the item id into a range in the engine's terms: id 12 gives 12, and "Off", id -1, gives 0.
// An empty selection has id 0 and so also stores 0.
void SettingsPanelMIDIControl::comboBoxChanged(juce::ComboBox* c)
{
    if (c != &rangeCombo)
        return;
    const int id = rangeCombo.getSelectedId();
    const int range = id == -1 ? 0 : id;
    if (auto* graph = readyGraph(*processor))
    {
        graph->pitchBendRange = range;
        graph->saveSettings();
    }
    // Outside the graph test, so a range chosen before the engine is ready is still remembered.
    processor->preferencesFile().setPrefValue("pitchBendRange", juce::String(range));
}

void SettingsPanelMIDIControl::update()
{
    if (!isVisible())
        return;
    auto& front = processor->engine().front();
    auto* graph = readyGraph(*processor);
    // Without a ready graph the box shows 2. Otherwise a range of 12 selects id 12, and a range of
    // 0 selects id -1, "Off".
    const int range = graph != nullptr ? graph->pitchBendRange.load() : 2;
    // A range no item offers (6, say) selects nothing.
    rangeCombo.setSelectedId(graph == nullptr ? 2 : (range > 0 ? range : -1), juce::dontSendNotification);
    rangeCombo.update();
    rangeCombo.update();

    // Sets a switch without notification; otherwise refreshing the page would run buttonClicked
    // and write the values back. While no graph is ready the send switches show off, except
    // velocity, which shows on. The two preset switches come from the front and need no graph.
    const auto set = [](juce::Button& t, bool on) { t.setToggleState(on, juce::dontSendNotification); };
    set(bendPresetToggle, front.loadPitchBendFromPreset != 0);
    set(notesToggle, graph != nullptr && graph->sendNotes != 0);
    set(polyPressureToggle, graph != nullptr && graph->sendPolyPressure != 0);
    set(channelPressureToggle, graph != nullptr && graph->sendChannelPressure != 0);
    set(controlsToggle, graph != nullptr && graph->sendControls != 0);
    set(velocityToggle, graph == nullptr || graph->sendVelocity != 0);
    set(ccMapToggle, front.midi != nullptr && front.midi->ccMapActive.load());
    set(mapPresetToggle, front.loadMappingFromPreset != 0);
}
} // namespace brevina
