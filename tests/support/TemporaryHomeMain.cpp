// Tests that touch user files run in a temporary home folder, with the framework's message
// loop set up.

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    const auto home = brevina::testing::makeTemporaryHome();
    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::File(home).deleteRecursively();
    return result;
}
