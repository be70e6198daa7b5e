#pragma once

// The self-test log: a file logger whose entries carry the time of day ("9:05:03pm : ...").
// Made, and made the current logger, only for continuous-integration runs; otherwise the
// runner's lines go to standard error through juce::Logger's fallback.

#include <juce_core/juce_core.h>

namespace brevina
{
class TestLogger : public juce::FileLogger
{
public:
    // "test-results.log" beside the module that holds this code.
    static juce::File logFile();
    // "Brevina 1.0.1".
    static juce::String welcomeText();

    TestLogger();
    ~TestLogger() override;

    void logMessage(const juce::String& message) override;

    // The entry text for a time and a message.
    static juce::String formatEntry(juce::Time time, const juce::String& message);
};
} // namespace brevina
