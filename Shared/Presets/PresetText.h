#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace brevina
{
// The one door for preset texts from outside (user files, imports, pack entries): the text
// must pass the XML intake's limits before it is parsed. Refused text gives null and one
// line on standard error naming `origin` and the reason.
namespace PresetText
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text, const juce::String& origin);
// Reads at most the intake's limit of bytes, so a huge file is refused without reading it.
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
// The whole text of a file that passes the size and UTF-8 checks, or nothing.
std::optional<juce::String> readFile(const juce::File& file);
} // namespace PresetText
} // namespace brevina
