#pragma once

// What the library and store views reach outside themselves: the processor (preview flag,
// program texts), the preset library, the pack store, the share service, the file store of
// their writes, the keyboard's note release and the editor's overlays. The editor fills one
// from itself; tests fill one with their own recorders.

#include "FileStore.h"
#include "PluginPresetManager.h"
#include "ShareService.h"
#include "ZKStoreManager.h"

#include <functional>

namespace brevina
{
class SynthBaseProcessor;

struct LibraryContext
{
    SynthBaseProcessor& processor;
    PluginPresetManager& presets;
    ZKStoreManager& store;
    ShareService& shareService;
    FileStore& files;

    std::function<void()> allNotesOff;
    std::function<void(const juce::String& oldName, const juce::String& newName)> showRenameWarning;
    std::function<void()> showDelete;
    std::function<void()> showNewTag;
    // Where a factory preset is written before it is shared; null: the private share folder.
    std::function<juce::File()> shareFolder;
    // The save dialog of the pack form: calls back with the chosen file (invalid: cancelled).
    std::function<void(juce::Component* parent, std::function<void(const juce::File&)>)> choosePackFile;
};
} // namespace brevina
