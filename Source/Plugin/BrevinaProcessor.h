#pragma once

// The product's processor: the base's adapter on the running instrument plus the product's
// 19 own host parameters, its custom state properties, the version upgrade, the tempo lock
// of the synced sources and the editor.
//
// Seams for the next pieces: loadCustomProperties / saveCustomPropertiesTo and
// upgradePresetVersion (state and presets), createEditor (the product's editor; JUCE's
// generic editor until then). scaleMask and the keyboard scroller fields are the custom
// state the state code reads and writes.

#include "SynthBaseProcessor.h"

namespace brevina
{
class BrevinaProcessor : public SynthBaseProcessor
{
public:
    BrevinaProcessor();
    ~BrevinaProcessor() override;

    void loadCustomProperties(juce::ValueTree) override {}
    void saveCustomPropertiesTo(juce::ValueTree&, bool) override {}
    void hostSequencerStarted(float ppq) override;
    void hostSequencerSync(float ppq) override;
    void upgradePresetVersion(juce::ValueTree&) override {}
    juce::AudioProcessorEditor* createEditor() override;

    // The rows' host parameters, then the 19 own ones.
    juce::AudioProcessorValueTreeState::ParameterLayout createParametersLayout();

    BrevinaGraph& patch() noexcept { return instrument->patch(); }

    int scaleMask = 4095;
    float keyboardScrollerPos = 0.21f;
    float keyboardScrollerWidth = 300.0f;

private:
    std::unique_ptr<SyncedSources> syncedSources;
};
} // namespace brevina
