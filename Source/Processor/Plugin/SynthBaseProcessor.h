#pragma once

// The synth-independent plug-in processor: the framework's audio processor for the host,
// a thin adapter on the one owner of the running instrument (brevina::InstrumentEngine) and
// its one block loop. It owns the owner, the undo manager, the parameter state (whose
// atomics the loop reads), the preferences, the CV link seam, the transport snapshot and the
// engine-to-UI queue with its drain timer.
//
// Where the other pieces plug in:
// - State save and load: getStateInformation / setStateInformation write and read the state
//   chunk (magic, length, one line of XML, zero byte); every road to a new sound ends in
//   replaceState, serialised with the copies, the swap, the preview and the init load by
//   stateLoadLock (never taken by the audio thread). loadCustomProperties /
//   saveCustomPropertiesTo are the product's.
// - Presets and programs: presetLibrary is a pointer the preset library sets; until it does,
//   loadPresetFromXML applies through replaceState and setCurrentFilteredPreset loads the
//   program. Programs come from a ProgramSource (the init program alone until the factory
//   library exists).
// - Preview: previewStateFromXML; the block loop plays the phrase in place of the host's
//   MIDI and pushes the previewed rows from a published table, never from a tree.
// - CV link: setCvLink hands in the link; its processCVIn / processCVOut run as the loop's
//   "cv in" and "cv out" steps, update / requestPublish on timers 1 and 0.
// - Controller maps: initMidiMapping installs the default map; the rest of the map code uses
//   the engine front (engine().front().midi).
// - Editor: createEditor (the product's) and processorListener.
//
// Threads: construction, destruction, timers, state and editor on the message thread;
// processBlock on the audio thread, allocating nothing and taking no lock.

#include "CvLinkSeam.h"
#include "HostTransport.h"
#include "InstrumentEngine.h"
#include "Preferences.h"
#include "UiEventQueue.h"
#include "front/SynthUIProtocol.h"

#include "Preset.h"
#include "PreviewState.h"
#include "InitProgram.h"
#include "StateSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <vector>

namespace zelk
{
class ModularParameterDefinition;
}

namespace brevina
{
class PluginPresetManager; // the preset library, set by the product's processor

// The host parameter of a definition row (null for a row without one).
std::unique_ptr<juce::RangedAudioParameter> createRowHostParameter(const zelk::ModularParameterDefinition& row);
// The value the parameter state holds, and the block loop reads, for a stored plain value.
float hostHeldValue(const juce::RangedAudioParameter& parameter, float plain);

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
    int getNumPrograms() override;
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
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

    // ---- State (host thread or message thread).
    // The live tree (state().state) belongs to the message thread. Other threads read the
    // state snapshot, and a load on them applies the values at once and leaves the tree to
    // the message thread (applyPendingState), so they never touch the live tree or the undo
    // manager.
    virtual void saveState(juce::MemoryBlock& destination);
    // The state snapshot with every parameter's current value (stateLoadLock held).
    juce::ValueTree copyParameterTreeForHost() const;
    virtual void loadState(const void* data, int size);
    // Makes `tree` the current state (its CV-link identity is taken out of it). Both state
    // flags are restored and the fade undone even when a step throws.
    void replaceState(juce::ValueTree& tree);
    // A detached tree for a preset file: the parameters and the custom properties.
    juce::ValueTree getStateForSaving();
    // A detached copy of the current state with the current values (on the message thread
    // the parameter state's own copy, which flushes the values into the live tree first).
    juce::ValueTree copyCurrentState();
    // Message thread: installs the tree a load on another thread left (the timers do so too);
    // does nothing elsewhere or when none waits.
    void applyPendingState();
    // Message thread: the undo manager's undo and redo, after any tree a host's restore left
    // is in place (else an undo could write the tree it replaces).
    void undo();
    void redo();
    // One undoable step through the preset library (the element through replaceState
    // without one); false when nothing was loaded.
    virtual bool loadPresetFromXML(const juce::XmlElement& preset);
    // A MIDI program change: the preset at that place of the library's filtered list
    // (without a library, that program); a place outside the list loads nothing.
    virtual void setCurrentFilteredPreset(int program);

    // ---- Programs and the initial state.
    std::unique_ptr<juce::XmlElement> getProgramXML(int index);
    void loadInitState();
    // Replaces the program list (construction, tests) and captures its init program anew.
    void setProgramSource(std::unique_ptr<state::ProgramSource> source);
    const state::ProgramSource& programSource() const noexcept { return *programs; }

    // ---- Preview (message thread): a preset element starts or switches a preview, null stops it.
    void previewStateFromXML(const juce::XmlElement* preset);
    bool isPreviewing() const noexcept { return previewing.load(); }

    // The identity of the current sound: the preset library's record type.
    using CurrentPreset = Preset;
    CurrentPreset currentPreset;
    void initMidiMapping();
    // The editor's processor listener: replaces (and removes) an earlier one; null removes it.
    void setProcessorListener(juce::AudioProcessorListener* listener);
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
    // Message thread only; undo and redo through undo() and redo().
    juce::UndoManager undoManager { 30000, 30 };
    zelk::InstrumentGraph* graph = nullptr;
    juce::String pluginCode { "Brev" };
    juce::AudioProcessorListener* processorListener = nullptr;
    juce::ValueTree initState, referenceState, previewState;
    PluginPresetManager* presetLibrary = nullptr;
    // While set the block loop plays the preview phrase with the published preview rows; set
    // after the table is published, cleared first.
    std::atomic<bool> previewing { false };
    // The on-screen keyboard plays only while this is set (cleared during a preview).
    std::atomic<bool> liveInputEnabled { true };
    bool suspended = false;
    // Serialises every replacement and copy of the state; the audio thread never takes it.
    juce::CriticalSection stateLoadLock;
    PreviewSequence previewSequence;
    PreviewValues previewValues;

protected:
    SynthBaseProcessor();

    // The program list the construction installs (the init program alone here).
    virtual std::unique_ptr<state::ProgramSource> createProgramSource();
    // The construction's preferences: the favourites migration once the full preset list
    // exists, then the defaults written when absent. Here in memory only.
    virtual void startUpPreferences();

    // The rows of the instrument graph as host parameters, in row order.
    juce::AudioProcessorValueTreeState::ParameterLayout createParametersLayout();
    // The derived constructor, once its layout is complete: the parameter state, the loop's
    // bindings to its atomics, the timers and the start-up preferences.
    void finishConstruction(juce::AudioProcessorValueTreeState::ParameterLayout layout);

    // Held while a processor that a host deletes off the message thread goes (the LV2 host
    // does so in prepareToPlay): the parameter state's and our timers must not fire into it.
    // Declared before the members it guards, so it is released after them.
    std::unique_ptr<juce::MessageManagerLock> destructionLock;
    std::unique_ptr<InstrumentEngine> instrument;
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    // What threads other than the message thread read of the live tree (after the parameter
    // state: it leaves first).
    std::unique_ptr<StateSnapshot> stateSnapshot;
    std::unique_ptr<CvLink> cvProcessor;
    Preferences preferences;
    std::unique_ptr<state::ProgramSource> programs;

public:
    // Applies the preferences to the engine front, the graph and the MIDI handler, as the
    // construction does after writing the defaults (message thread).
    void applyPreferences();

private:
    // The engine's four resets before a preview starts, switches or stops.
    void postPreviewResets();
    std::vector<state::PreviewRow> previewRows;
    void normaliseMidiChannels();

    HostTransport hostTransport;
    UiEventQueue uiEvents { 1024 };
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<InstrumentEngine::MidiEvent> events;
};
} // namespace brevina
