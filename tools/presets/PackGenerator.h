#pragma once

// Builds the embedded preset packs, their pictures and the application icon. Every byte
// follows from the recipes, the seeds and the drawing code, so a rebuild gives the
// committed files exactly (the test compares them).

#include "PackRecipes.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brevina::factory
{
struct GeneratedPack
{
    juce::String sku;
    juce::String text;         // the pack document: no declaration, LF, unwrapped attributes
    juce::MemoryBlock picture; // the pack's JPEG picture
    juce::StringArray presetNames;
};

struct PackGeneration
{
    std::vector<GeneratedPack> packs;
    juce::MemoryBlock appIcon; // PNG
    juce::String error;        // empty when every check passed
};

constexpr const char* packDate = "2023-11-21";
constexpr int picturePixels = 512;
constexpr size_t pictureByteLimit = 150 * 1000;

PackGeneration generatePacks();

// The 512 x 512 JPEG of pack `index` (0, 1, 2) and the 512 x 512 PNG icon.
juce::MemoryBlock drawPackPicture(int index);
juce::MemoryBlock drawAppIcon();

// Writes Assets/presets/packs/<sku>.brevinaPack, Assets/images/<sku>.jpg and
// Assets/appIcon-macOS.png below `assets`.
bool writePacks(const juce::File& assets, juce::String& error);
} // namespace brevina::factory
