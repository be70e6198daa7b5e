#pragma once

// What the settings pages ask of views that other parts of the editor own. The editor
// connects each call; an unconnected one does nothing, so the pages and their tests stand
// on their own.

#include "Preset.h"

#include <functional>

namespace brevina
{
struct SettingsHooks
{
    // Opens the quick-help side panel in front (closing the overlay, the CV panel,
    // notifications, a modulation mode and the library first).
    std::function<void()> showQuickHelp;
    // The editor's one-button alert with the factory-share texts.
    std::function<void()> showFactoryShareAlert;
    // Hands presets to the library's pack-authoring form (the library is open by then).
    std::function<void(const juce::Array<Preset>&)> packPresets;
};
} // namespace brevina
