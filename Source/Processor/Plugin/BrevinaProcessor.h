#pragma once

// The product's processor: the base's adapter on the running instrument plus the product's
// 19 own host parameters, its custom state properties, the version upgrade, the tempo lock
// of the synced sources and the editor.
//
// The custom state properties are read, mended and applied in their order by the state
// library (CustomProperties, CustomPropertyApplier); the version upgrade changes the tree
// only. Controller map files are read and written as functions of a path; the dialogs are
// asynchronous. createEditor makes the product editor.

#include "PluginPresetManager.h"
#include "ProcessorPresetHost.h"
#include "SynthBaseProcessor.h"
#include "UserPreferences.h"

#include "CustomPropertyApplier.h"

namespace brevina
{
// The host parameter of own parameter `index` (0 ... 18).
std::unique_ptr<juce::RangedAudioParameter> createOwnHostParameter(int index);

class BrevinaProcessor : public SynthBaseProcessor
{
public:
    // What an instance reads and writes outside itself.
    enum class UserData
    {
        thisUser, // the user's preferences file and preset folder, linked with the other instances
        none      // preferences in memory at their defaults, no user presets, no CV link (offline renders)
    };
    explicit BrevinaProcessor(UserData userData = UserData::thisUser);
    ~BrevinaProcessor() override;

    void loadCustomProperties(juce::ValueTree tree) override;
    void saveCustomPropertiesTo(juce::ValueTree& tree, bool withIdentity) override;
    void hostSequencerStarted(float ppq) override;
    void hostSequencerSync(float ppq) override;
    void upgradePresetVersion(juce::ValueTree& tree) override;
    juce::AudioProcessorEditor* createEditor() override;

    // The rows' host parameters, then the 19 own ones.
    juce::AudioProcessorValueTreeState::ParameterLayout createParametersLayout();

    BrevinaGraph& patch() noexcept { return instrument->patch(); }

    // The preset library and the preferences file it and the start-up use.
    PluginPresetManager& presets() noexcept { return *presetManager; }
    UserPreferences& preferencesFile() noexcept { return *userPreferencesFile; }

    // ---- Layer copy and swap (message thread). 0 is synth 1, 1 is synth 2.
    enum SynthId
    {
        synth1 = 0,
        synth2 = 1
    };
    // The passing values of `from` into the other layer's children of `to`, through the undo
    // manager's current transaction; from the live tree, values just set through the
    // parameters included.
    void copySynth(int source, const juce::ValueTree& from, juce::ValueTree& to);
    // The source layer's modulation routes onto the other layer (not undoable).
    void copySynthMods(int source);
    // The action menu's copy: values and routes, in an undo transaction of its own
    // ("Copy Synth 1 -> 2" / "Copy Synth 2 -> 1") that one undo reverts.
    void copySynthLayer(int source);
    // Exchanges the layers' values; not undoable, routes stay.
    void swapSynth1AndSynth2();

    // ---- Controller maps (message thread). The dialogs return at once.
    void exportMidiMapping();
    void importMidiMapping();
    // The same without a dialog: false when the file was refused or could not be written.
    bool exportMidiMappingTo(const juce::File& file);
    bool importMidiMappingFrom(const juce::File& file);

    // ---- Keyboard, scale, tuning and output-stage switches. The pages write them on the
    // message thread, the state writer and loader read them on a host thread and the block
    // loop reads the compressor switch: relaxed atomics, nothing else is published with them.
    int getScaleMask() const noexcept { return scaleMask.load(); }
    void setScaleMask(int mask) noexcept { scaleMask.store(mask); }
    float getKeyboardScrollerPos() const noexcept { return keyboardScrollerPos.load(); }
    float getKeyboardScrollerWidth() const noexcept { return keyboardScrollerWidth.load(); }
    void setKeyboardScroller(float position, float width) noexcept;
    bool isScaleLocked() const noexcept { return scaleLocked.load(); }
    void setScaleLocked(bool on) noexcept { scaleLocked.store(on); }
    // The reference frequency of "baseFreq" (one field with the graph's).
    float getBaseFrequency() noexcept;
    // A user's move: the frequency and its "baseTuning" graph parameter.
    void setBaseFrequency(float hz);
    // The compressor switch as last applied (the block loop's rule and the page's click).
    bool isCompressorEnabled() noexcept;
    // The click's rule: when the switch or the node's flag differs from `on`, both are set
    // by exchange. False when nothing was written.
    bool applyCompressorSwitch(bool on) noexcept;
    // The output page's meter mode (1 VU), from "showOutputVu" at start-up; not in the state.
    bool isOutputVu() noexcept;
    void setOutputVu(bool on) noexcept;

    zelk::RelaxedAtomic<int> scaleMask { 4095 };
    zelk::RelaxedAtomic<float> keyboardScrollerPos { 0.21f };
    zelk::RelaxedAtomic<float> keyboardScrollerWidth { 300.0f };
    // The scale page's lock: loads keep the scale, the tuning and the scroller.
    zelk::RelaxedAtomic<bool> scaleLocked { false };
    std::unique_ptr<juce::FileChooser> midiMapChooser;

protected:
    std::unique_ptr<state::ProgramSource> createProgramSource() override;
    void startUpPreferences() override;

private:
    std::unique_ptr<SyncedSources> syncedSources;
    std::unique_ptr<UserPreferences> userPreferencesFile;
    std::unique_ptr<Preferences::Store> filePreferences; // userPreferences() on the file
    std::unique_ptr<ProcessorPresetHost> presetHost;
    std::unique_ptr<PluginPresetManager> presetManager;
};
} // namespace brevina
