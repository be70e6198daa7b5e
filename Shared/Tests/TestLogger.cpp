/*
 * Puts the time of day before each message, then lets the framework's file logger write it; the
 * destructor unregisters the logger.
 */
#include "TestLogger.h"

namespace brevina
{
juce::File TestLogger::logFile()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("test-results.log");
}

juce::String TestLogger::welcomeText()
{
    return juce::String(JucePlugin_Name) + " " + JucePlugin_VersionString;
}

TestLogger::TestLogger() : juce::FileLogger(logFile(), welcomeText())
{
}

// A different logger installed in the meantime stays current.
TestLogger::~TestLogger()
{
    // Never leave the framework pointing at a destroyed logger.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger(nullptr);
}

juce::String TestLogger::formatEntry(juce::Time time, const juce::String& message)
{
    // The flags leave out the date, include the time with seconds and choose the 12-hour clock.
    return time.toString(false, true, true, false) + " : " + message;
}

void TestLogger::logMessage(const juce::String& message)
{
    juce::FileLogger::logMessage(formatEntry(juce::Time::getCurrentTime(), message));
}
} // namespace brevina
