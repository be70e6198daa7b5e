// The store tests run in a temporary home folder with the framework's message loop; none
// of them reaches the network (the feed's fetcher is a fake, the server address empty).

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    const auto home = brevina::testing::makeTemporaryHome();
    // Shared files go to the runtime folder: one of the test's own, never the user's.
    const auto runtime = home + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    juce::File(home).deleteRecursively();
    return result;
}
