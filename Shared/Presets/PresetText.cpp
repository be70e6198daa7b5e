/*
 * Runs preset texts and files through the state intake and returns only the resulting element, so
 * callers test for null.
 */
#include "PresetText.h"

#include "StateIntake.h"

namespace brevina::PresetText
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text, const juce::String& origin)
{
    return state::readXml(text, state::presetLimits(), origin).element;
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    return state::readXmlFile(file, state::presetLimits()).element;
}
} // namespace brevina::PresetText
