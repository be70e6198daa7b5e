/*
 * Connects a preset panel to its editor by filling a library context with the editor's processor,
 * preset manager and callbacks into its dialogs and note handling. The callbacks capture the raw
 * editor pointer, so they must not run once the editor is gone.
 */
#include "EditorLibraryContext.h"

#include "BrevinaEditor.h"
#include "BrevinaProcessor.h"
#include "PresetPanel.h"

namespace brevina
{
EditorLibraryContext::EditorLibraryContext(BrevinaEditor* editor)
    : packs(&editor->presetManager),
      context { editor->processor, editor->presetManager, packs, shareService, FileStore::local(), {}, {}, {}, {}, {}, {} }
{
    // The pack presets join the library once per processor (a later editor finds them).
    if (editor->presetManager.packPresets.isEmpty())
        packs.publishToFactoryPresets();
    context.allNotesOff = [editor] { editor->allNotesOff(); };
    context.showRenameWarning = [editor](const juce::String& from, const juce::String& to) { editor->overwriteDialog.showRenameWarning(false, from, to); };
    context.showDelete = [editor] { editor->deleteDialog.show(); };
    context.showNewTag = [editor] { editor->newTagDialog.show(); };
}

// Builds the context on the heap, then passes it on together with its ownership.
PresetPanel::PresetPanel(BrevinaEditor* editor) : PresetPanel(std::make_unique<EditorLibraryContext>(editor)) {}

PresetPanel::PresetPanel(std::unique_ptr<EditorLibraryContext>&& own) : PresetPanel(std::move(own), own->context) {}
} // namespace brevina
