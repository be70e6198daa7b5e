// The built-in level test's scenario at 48 kHz: the same phases and bounds as the suite runs
// them at 44.1 kHz.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace brevina
{
std::unique_ptr<juce::UnitTest> makeProcessorTestsAt(double sampleRate);

namespace
{
struct QuietRunner : juce::UnitTestRunner
{
    void logMessage(const juce::String&) override {}
};
} // namespace

TEST(ProcessorSelfTests, LevelScenarioHoldsAt48kHz)
{
    auto test = makeProcessorTestsAt(48000.0);
    QuietRunner runner;
    runner.setAssertOnFailure(false);
    runner.runTests({ test.get() });
    int levelSections = 0;
    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        const auto* r = runner.getResult(i);
        if (!r->subcategoryName.contains("Stereo Level Test"))
            continue;
        ++levelSections;
        EXPECT_EQ(r->passes + r->failures, 53) << r->subcategoryName;
    }
    EXPECT_EQ(levelSections, 2);
    // Every section passes, the silences after a release and after the mixer level went to 0
    // among them.
    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        const auto* r = runner.getResult(i);
        EXPECT_EQ(r->failures, 0) << r->subcategoryName;
        for (const auto& message : r->messages)
            ADD_FAILURE() << r->subcategoryName << ": " << message;
    }
}
} // namespace brevina
