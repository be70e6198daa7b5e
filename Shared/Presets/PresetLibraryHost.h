#pragma once

#include "Preset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace brevina
{
// What the preset library needs of the processor that owns it. The processor implements it;
// tests implement it with a small stand-in.
class PresetLibraryHost
{
public:
    virtual ~PresetLibraryHost() = default;

    // Factory programs.
    virtual int getNumPrograms() = 0;
    // Program `index` parsed; null outside the list.
    virtual std::unique_ptr<juce::XmlElement> getProgramXML(int index) = 0;
    // Loads a program through the library's loadPresetFromXML.
    virtual void setCurrentProgram(int index) = 0;

    // The detached state of a preset file: "PARAM" children and custom properties.
    virtual juce::ValueTree getStateForSaving() = 0;
    // Host parameter values flushed into the live tree, then a deep copy of it, under the
    // parameter state's lock.
    virtual juce::ValueTree copyCurrentState() = 0;
    // Makes the tree the current sound (it also writes the library's current record).
    virtual void replaceState(juce::ValueTree& tree) = 0;
    // The live tree takes "version", "name", "notes", "author" and "tags" of the record.
    virtual void setLiveIdentity(const Preset& record, int formatVersion) = 0;
    virtual juce::UndoManager& getUndoManager() = 0;

    // The init sound, not undoable; then the controller map reset when presets carry maps.
    virtual void loadInitState() = 0;
    virtual bool loadsMappingFromPreset() = 0;
    virtual void initMidiMapping() = 0;

    // Audition without loading; null stops it.
    virtual bool isPreviewing() = 0;
    virtual void previewStateFromXML(const juce::XmlElement* element) = 0;
};
} // namespace brevina
