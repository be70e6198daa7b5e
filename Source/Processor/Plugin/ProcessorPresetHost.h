#pragma once

// The processor as the preset library sees it: programs, the state for saving, flushed
// copies, the state replacement, the undo manager, the init sound and the preview.

#include "PresetLibraryHost.h"

namespace brevina
{
class SynthBaseProcessor;

class ProcessorPresetHost final : public PresetLibraryHost
{
public:
    explicit ProcessorPresetHost(SynthBaseProcessor& owner) : processor(owner) {}

    int getNumPrograms() override;
    std::unique_ptr<juce::XmlElement> getProgramXML(int index) override;
    void setCurrentProgram(int index) override;
    juce::ValueTree getStateForSaving() override;
    juce::ValueTree copyCurrentState() override;
    void replaceState(juce::ValueTree& tree) override;
    void setLiveIdentity(const Preset& record, int formatVersion) override;
    juce::UndoManager& getUndoManager() override;
    void loadInitState() override;
    bool loadsMappingFromPreset() override;
    void initMidiMapping() override;
    bool isPreviewing() override;
    void previewStateFromXML(const juce::XmlElement* element) override;

private:
    SynthBaseProcessor& processor;
};
} // namespace brevina
