#pragma once

// The synth-independent plug-in processor: the framework's audio processor for the host,
// a thin adapter on the one owner of the running instrument (brevina::InstrumentEngine) and
// its one block loop. It owns the owner, the undo manager, the parameter state (whose
// atomics the loop reads), the preferences, the CV link seam, the transport snapshot and the
// engine-to-UI queue with its drain timer.
//
// Where the other pieces plug in:
// - State save and load: getStateInformation / setStateInformation call saveState / loadState
//   (virtual, empty here), and loadCustomProperties / saveCustomPropertiesTo (pure, the
//   product's); initState, referenceState and previewState are the trees to fill.
// - Presets and programs: presetLibrary is a pointer the preset library sets; program calls
//   and MIDI program changes go through setCurrentFilteredPreset (a seam loading nothing).
// - CV link: setCvLink hands in the link; its processCVIn / processCVOut run as the loop's
//   "cv in" and "cv out" steps, update / requestPublish on timers 1 and 0.
// - Controller maps: initMidiMapping installs the default map; the rest of the map code uses
//   the engine front (engine().front().midi).
// - Editor: createEditor (the product's) and processorListener.
//
// Threads: construction, destruction, timers, state and editor on the message thread;
// processBlock on the audio thread, allocating nothing and taking no lock.

#include "CvLink.h"
#include "HostTransport.h"
#include "InstrumentEngine.h"
#include "Preferences.h"
#include "UiEventQueue.h"
#include "front/SynthUIProtocol.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <vector>

namespace brevina
{
class PresetLibrary; // filled in by the preset library

class SynthBaseProcessor : public zelk::SynthUIProtocol,
                           public juce::AudioProcessor,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public juce::MultiTimer,
                           private SequencerListener
{
public:
    static constexpr int CV_HEARTBEAT_TIMER = 0;
    static constexpr int CV_UPDATE_TIMER = 1;
    static constexpr int UI_DRAIN_TIMER = 2;
    static constexpr int maxMidiEvents = 4096;

    ~SynthBaseProcessor() override;

    // ---- SynthUIProtocol (audio thread, or message thread for mapping changes).
    void uiCallback(const std::string& name, float value) override;
    void notifyHandleProgramChange(int program) override;
    void notifyMIDIInputSettingsChanged(int) override {}

    // ---- The framework processor.
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void prepareToPlay(double sampleRate, int blockSize) override;
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void releaseResources() override {}
    bool hasEditor() const override { return true; }
    const juce::String getName() const override { return "Brevina"; }
    void timerCallback(int timerId) override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override { saveState(destination); }
    void setStateInformation(const void* data, int size) override { loadState(data, size); }

    virtual void loadCustomProperties(juce::ValueTree tree) = 0;
    virtual void saveCustomPropertiesTo(juce::ValueTree& tree, bool forPreset) = 0;
    void hostSequencerStarted(float) override {}
    void hostSequencerSync(float) override {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    virtual void appSuspend(bool isSuspended) { suspended = isSuspended; }
    // The push of the host values: rows and own parameters are steps of the block loop.
    virtual void updateAllPluginParams() {}
    virtual void upgradePresetVersion(juce::ValueTree& tree) = 0;

    // ---- Host parameters by id (message thread).
    float getNormalizedParam(juce::StringRef id);
    void setParamValue(juce::StringRef id, float plainValue);
    // The host parameter at a position of the layout, or null.
    juce::RangedAudioParameter* hostParameter(int index) const noexcept;

    // ---- Seams for the next pieces.
    virtual void saveState(juce::MemoryBlock&) {}
    virtual void loadState(const void*, int) {}
    // A MIDI program change or a host program: the preset at that place of the filtered list.
    virtual void setCurrentFilteredPreset(int program) { (void) program; }
    void initMidiMapping();
    void setCvLink(std::unique_ptr<CvLink> link);
    CvLink& cvLink() noexcept { return *cvProcessor; }

    InstrumentEngine& engine() noexcept { return *instrument; }
    juce::AudioProcessorValueTreeState& state() noexcept { return *parameterState; }
    Preferences& userPreferences() noexcept { return preferences; }
    const HostTransport& transport() const noexcept { return hostTransport; }
    uint64_t droppedUiEvents() const noexcept { return uiEvents.dropped(); }
    // Runs the posted engine-to-UI records now (the drain timer's work).
    void drainUiEvents();

    static constexpr const char* defaultMidiMap = "\"syn_hold_t\": [64, 0],\n\"synth1LowPassCutoff\": [74, 0],";

    std::atomic<float> tempo { 120.0f };
    juce::UndoManager undoManager { 30000, 30 };
    zelk::InstrumentGraph* graph = nullptr;
    juce::String pluginCode { "Brev" };
    juce::AudioProcessorListener* processorListener = nullptr;
    juce::ValueTree initState, referenceState, previewState;
    PresetLibrary* presetLibrary = nullptr;
    bool previewing = false;
    bool suspended = false;

protected:
    SynthBaseProcessor();

    // The rows of the instrument graph as host parameters, in row order.
    juce::AudioProcessorValueTreeState::ParameterLayout createParametersLayout();
    // The derived constructor, once its layout is complete: the parameter state, the loop's
    // bindings to its atomics, the timers and the start-up preferences.
    void finishConstruction(juce::AudioProcessorValueTreeState::ParameterLayout layout);

    std::unique_ptr<InstrumentEngine> instrument;
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    std::unique_ptr<CvLink> cvProcessor;
    Preferences preferences;

private:
    void applyPreferences();
    void normaliseMidiChannels();

    HostTransport hostTransport;
    UiEventQueue uiEvents { 1024 };
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<InstrumentEngine::MidiEvent> events;
};
} // namespace brevina
