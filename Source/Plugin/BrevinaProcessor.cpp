/*
 * Completes the shared synth processor with the product's own parameters, preferences, preset
 * management and editor. The constructor prepares the objects that start-up relies on, then hands
 * the full parameter layout to the base, which finishes the set-up. While running, host sequencer
 * events are passed on to the synced sources. The destructor detaches the preset library and stops
 * the timers before the members go.
 */
#include "BrevinaProcessor.h"

#include "BrevinaEditor.h"

#include "FactoryPresets.h"
#include "OwnParameters.h"
#include "PresetFile.h"
#include "StartupPreferences.h"

namespace brevina
{
BrevinaProcessor::BrevinaProcessor()
{
    // Needs the instrument, which the base constructor has already made.
    syncedSources = std::make_unique<SyncedSources>(instrument->patch());
    // Inside the build's LV2 helper the preferences stay in memory and no folder is made.
    userPreferencesFile = std::make_unique<UserPreferences>("Brevina", ".prefs", "Zelk");
    presetHost = std::make_unique<ProcessorPresetHost>(*this);
    // The manager receives plain pointers to the host adapter and the preferences file, so both
    // are created first and stay owned by the processor.
    presetManager = std::make_unique<PluginPresetManager>(presetHost.get(), userPreferencesFile.get(),
                                                          PresetFile::extension, PresetFile::formatVersion);
    presetLibrary = presetManager.get();
    // Has to be last: start-up preferences use the file and the preset manager created above.
    finishConstruction(createParametersLayout());
}

BrevinaProcessor::~BrevinaProcessor()
{
    // This is only a second pointer to the object presetManager owns, so it is cleared before that
    // object goes.
    presetLibrary = nullptr;
    // A running import's dialog goes before the patch; its callback never runs.
    midiMapChooser.reset();
    // Stopped here so that no timer callback runs on a partly destroyed processor.
    stopTimer(CV_HEARTBEAT_TIMER);
    stopTimer(CV_UPDATE_TIMER);
    stopTimer(UI_DRAIN_TIMER);
}

juce::AudioProcessorValueTreeState::ParameterLayout BrevinaProcessor::createParametersLayout()
{
    // The base's rows go in first, so the product's own parameters follow them and do not shift
    // their positions.
    auto layout = SynthBaseProcessor::createParametersLayout();
    for (int i = 0; i < own::count; ++i)
    {
        const OwnParameter& p = ownParameters()[static_cast<size_t>(i)];
        const juce::ParameterID id { p.id, 1 };
        // A kind without a case here would get no host parameter.
        switch (p.kind)
        {
            case OwnParameter::Kind::choice:
                // The text functions capture i by value because the parameter keeps them long
                // after this loop has ended.
                layout.add(std::make_unique<juce::AudioParameterInt>(
                    id, p.name, 0, 2, static_cast<int>(p.defaultValue),
                    juce::AudioParameterIntAttributes()
                        .withStringFromValueFunction([i](int v, int) { return juce::String(ownValueText(i, v)); })
                        .withValueFromStringFunction([i](const juce::String& t) { return ownValueFromText(i, t.toStdString()); })));
                break;
            case OwnParameter::Kind::toggle:
                layout.add(std::make_unique<juce::AudioParameterBool>(
                    id, p.name, p.defaultValue != 0.0f,
                    juce::AudioParameterBoolAttributes().withStringFromValueFunction(
                        [](bool on, int) { return juce::String(on ? "On" : "Off"); })));
                break;
            case OwnParameter::Kind::percent:
                // Values snap to hundredths: 0.333 becomes 0.33.
                layout.add(std::make_unique<juce::AudioParameterFloat>(id, p.name, juce::NormalisableRange<float>(0.0f, 1.0f, 0.01f),
                                                                       p.defaultValue));
                break;
        }
    }
    return layout;
}

std::unique_ptr<state::ProgramSource> BrevinaProcessor::createProgramSource()
{
    return std::make_unique<FactoryProgramSource>();
}

void BrevinaProcessor::startUpPreferences()
{
    // Migration and defaults come before the copy below, so the keys they write are included in
    // it.
    migrateFavourites(*userPreferencesFile, *presetManager);
    writePreferenceDefaults(*userPreferencesFile);
    // The settings read at start-up come from the file.
    for (const auto& key : userPreferencesFile->getAllKeys())
        preferences.set(key.toStdString(), userPreferencesFile->getValue(key).toStdString());
}

void BrevinaProcessor::hostSequencerStarted(float ppq)
{
    // The flag tells a sequencer start (true) from a sync while running (false).
    syncedSources->lock(ppq, true);
}

void BrevinaProcessor::hostSequencerSync(float ppq)
{
    syncedSources->lock(ppq, false);
}

juce::AudioProcessorEditor* BrevinaProcessor::createEditor()
{
    // The caller takes ownership of the editor, as JUCE expects.
    return new BrevinaEditor(*this);
}
} // namespace brevina

// The plug-in wrappers' entry point.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brevina::BrevinaProcessor();
}
