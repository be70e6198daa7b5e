#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brevina
{
// The one door for preset texts from outside (user files, imports, pack entries): the state
// intake's preset limits (1 MiB, UTF-8, no DOCTYPE or ENTITY, nesting and element caps,
// root "Brev") before anything is parsed. Refused text gives null and one line on standard
// error naming `origin` and the reason.
namespace PresetText
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text, const juce::String& origin);
// A file larger than the limit is refused without reading it.
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
} // namespace PresetText
} // namespace brevina
