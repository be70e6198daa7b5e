#pragma once

#include "FileStore.h"
#include "Preset.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brevina
{
// The preset file: the parameter state tree ("Brev", one "PARAM" per host parameter, the
// custom properties as root attributes) with the preset identity appended as attributes
// "version", "name", "date", "notes", "author", "tags"; written by the framework's XML text
// form (declaration, an empty line, the root, attributes wrapped after 60 characters).
namespace PresetFile
{
constexpr int formatVersion = 6;
constexpr const char* extension = "brevinaPreset";
constexpr const char* rootType = "Brev";

enum class LineEnds
{
    crLf, // user files
    lf    // embedded factory texts
};

// A new tree of the state's type holding its properties and children, then the identity of
// `record`: existing properties keep their place, new ones are appended in the file's order.
juce::ValueTree makeTree(const juce::ValueTree& stateForSaving, const Preset& record, int version = formatVersion);

// The file text of a tree or element (default text format; CR LF or LF).
juce::String toText(const juce::ValueTree& tree, LineEnds lineEnds = LineEnds::crLf);
juce::String toText(const juce::XmlElement& element, LineEnds lineEnds = LineEnds::crLf);

// Writes the text atomically as UTF-8 (see writeFileAtomically).
bool write(FileStore& store, const juce::File& file, const juce::String& text);

// The metadata of a preset: name, notes, author (empty when absent), date (leading integer),
// tags (split at ";", double quotes kept together, natural sort). index -1, uniqueId and
// file empty: the caller fills them. An element or text that is no preset gives empty fields.
Preset readMetadata(const juce::XmlElement& element);
Preset readMetadata(const juce::ValueTree& tree);
Preset readMetadata(const juce::String& xmlText);

// The tags text split as the files store it (empty text: no tags).
juce::StringArray splitTags(const juce::String& text);
} // namespace PresetFile
} // namespace brevina
