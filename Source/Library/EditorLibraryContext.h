#pragma once

// The library context of the editor's panel: the editor's processor, library, overlays and
// keyboard, a pack store over the library and the export share service.

#include "LibraryContext.h"

namespace brevina
{
class BrevinaEditor;

struct EditorLibraryContext
{
    explicit EditorLibraryContext(BrevinaEditor* editor);

    ZKStoreManager packs;
    ExportShareService shareService;
    LibraryContext context;
};
} // namespace brevina
