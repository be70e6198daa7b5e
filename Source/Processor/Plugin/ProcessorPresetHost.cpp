/*
 * Hands the preset library's calls on to the processor, which it holds by reference and which must
 * therefore outlive it. Nearly everything is passed straight through, so locking and ordering are
 * left to the processor. Writing the preset's identity is the exception and does its own locking
 * here.
 */
#include "ProcessorPresetHost.h"

#include "SynthBaseProcessor.h"

namespace brevina
{
int ProcessorPresetHost::getNumPrograms()
{
    return processor.getNumPrograms();
}

std::unique_ptr<juce::XmlElement> ProcessorPresetHost::getProgramXML(int index)
{
    return processor.getProgramXML(index);
}

void ProcessorPresetHost::setCurrentProgram(int index)
{
    processor.setCurrentProgram(index);
}

juce::ValueTree ProcessorPresetHost::getStateForSaving()
{
    return processor.getStateForSaving();
}

juce::ValueTree ProcessorPresetHost::copyCurrentState()
{
    return processor.copyCurrentState();
}

void ProcessorPresetHost::replaceState(juce::ValueTree& tree)
{
    processor.replaceState(tree);
}

void ProcessorPresetHost::setLiveIdentity(const Preset& record, int formatVersion)
{
    const juce::ScopedLock sl(processor.stateLoadLock);
    // Brings in a waiting load first, so the identity lands on the tree that stays.
    processor.applyPendingState();
    // A ValueTree is a shared handle: writes through this local reach the live tree.
    auto live = processor.state().state;
    // The null undo manager keeps these five writes out of the undo history.
    live.setProperty("version", formatVersion, nullptr);
    live.setProperty("name", record.name, nullptr);
    live.setProperty("notes", record.notes, nullptr);
    live.setProperty("author", record.author, nullptr);
    live.setProperty("tags", record.tagsText(), nullptr);
}

juce::UndoManager& ProcessorPresetHost::getUndoManager()
{
    return processor.undoManager;
}

void ProcessorPresetHost::loadInitState()
{
    processor.loadInitState();
}

bool ProcessorPresetHost::loadsMappingFromPreset()
{
    return processor.engine().front().loadMappingFromPreset != 0;
}

void ProcessorPresetHost::initMidiMapping()
{
    processor.initMidiMapping();
}

bool ProcessorPresetHost::isPreviewing()
{
    return processor.isPreviewing();
}

void ProcessorPresetHost::previewStateFromXML(const juce::XmlElement* element)
{
    processor.previewStateFromXML(element);
}
} // namespace brevina
