/*
 * Looks up programs by index and sends their text through the intake under the preset limits,
 * giving either the parsed element or just the display name.
 */
#include "ProgramSource.h"

#include "StateIntake.h"

#include <cstring>

namespace brevina::state
{
std::unique_ptr<juce::XmlElement> parseProgram (const ProgramSource& source, int index)
{
    if (index < 0 || index >= source.size())
        return nullptr;
    const char* text = source.text (index);
    if (text == nullptr)
        return nullptr;
    auto result = readXml (text, std::strlen (text), presetLimits(), "program " + juce::String (index));
    return std::move (result.element);
}

juce::String programName (const ProgramSource& source, int index)
{
    // Parses the complete program for one attribute, so each call costs a full intake and reports
    // a refused text again.
    auto element = parseProgram (source, index);
    if (element == nullptr)
        return {};
    if (! element->hasAttribute ("name"))
        return "Factory Preset " + juce::String (index);
    return element->getStringAttribute ("name");
}
} // namespace brevina::state
