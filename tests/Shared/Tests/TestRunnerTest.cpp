// The self-test runner's own texts and decisions: banners, verdicts, the log entry format,
// the suite's order and the start check's switch search.

#include "TestLogger.h"
#include "TestRunner.h"

#include <gtest/gtest.h>

namespace brevina
{
namespace
{
// Collects what the runner writes instead of letting it reach standard error.
struct CapturingLogger : juce::Logger
{
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

// Installs the capture for one scope. The logger member exists before the constructor body
// installs it, and the destructor body puts the previous one back before the member dies, so JUCE
// never holds a dangling pointer.
struct ScopedCapture
{
    ScopedCapture() : previous(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(&logger); }
    ~ScopedCapture() { juce::Logger::setCurrentLogger(previous); }
    CapturingLogger logger;
    juce::Logger* previous;
};

// Only the name matters here. Constructing a juce::UnitTest also adds it to JUCE's global list
// until it is destroyed, so these objects must stay local to their test.
struct NamedTest : juce::UnitTest
{
    explicit NamedTest(const juce::String& name) : juce::UnitTest(name, {}) {}
    void runTest() override {}
};
} // namespace

TEST(TestRunnerTexts, BannersAndRuleAreSixtyFiveCharacters)
{
    EXPECT_EQ(TestRunner::ruleLine, juce::String::repeatedString("=", 65));
    EXPECT_EQ(TestRunner::completeBanner.length(), 65);
    EXPECT_EQ(TestRunner::focusedBanner.length(), 65);
    EXPECT_EQ(TestRunner::completeBanner.trim(), "RUNNING COMPLETE TEST SUITE");
    // The text has 27 characters: 19 blanks before it and 19 after it make 65.
    EXPECT_TRUE(TestRunner::completeBanner.startsWith(juce::String::repeatedString(" ", 19)));
    EXPECT_TRUE(TestRunner::focusedBanner.startsWith("!!!!!") && TestRunner::focusedBanner.endsWith("!!!!!"));
}

TEST(TestRunnerTexts, VerdictLinesCountChecks)
{
    struct Case
    {
        bool focused;
        int passed, failed;
        const char* line;
    };
    // A single failure decides the verdict, and the line then reads the same for focused and full
    // runs. The total is passed plus failed: 97 + 3 = 100. A run without checks counts as passed.
    const Case cases[] = {
        { false, 552, 0, "Full TestSuite Passed with 552 tests" },
        { true, 17, 0, "Focused TestSuite Passed with 17 tests" },
        { false, 0, 0, "Full TestSuite Passed with 0 tests" },
        { false, 97, 3, "!!! TestSuite Failures !!! : 3 failed out of 100" },
        { true, 0, 1, "!!! TestSuite Failures !!! : 1 failed out of 1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestRunner::Pimpl::verdictFor(c.focused, c.passed, c.failed).line, c.line);
}

TEST(TestLoggerFormat, TimeOfDayOnTwelveHourClock)
{
    struct Case
    {
        int hours, minutes, seconds;
        const char* text;
    };
    // Hours go without a leading zero, minutes and seconds with one. Hour 0 becomes 12am, 12 stays
    // 12 but as pm, and 21 becomes 9pm.
    const Case cases[] = { { 21, 5, 3, "9:05:03pm : hello" }, { 0, 0, 0, "12:00:00am : hello" },
                           { 12, 30, 59, "12:30:59pm : hello" }, { 9, 10, 11, "9:10:11am : hello" } };
    for (const auto& c : cases)
    {
        // JUCE counts months from 0, so 11 is December. The last argument makes it local time, so
        // the given hour is the one printed in whichever time zone the test runs.
        const juce::Time t(2026, 11, 31, c.hours, c.minutes, c.seconds, 0, true);
        EXPECT_EQ(TestLogger::formatEntry(t, "hello"), c.text);
    }
    EXPECT_EQ(TestLogger::welcomeText(), "Brevina 1.0.1");
    EXPECT_EQ(TestLogger::logFile().getFileName(), "test-results.log");
}

TEST(TestRunnerOrder, TableOrderThenOthersInRegistrationOrder)
{
    // The names known to the table are registered out of its order. "Other" and the empty name are
    // not in the table and must keep their relative order at the end.
    NamedTest other("Other"), processor("BrevinaProcessorTests"), utils("JuceUtilsTests"), store("ZKStoreManagerTests"),
        memory("ZKSharedMemoryTests"), editor("BrevinaEditorTests"), focused("");
    juce::Array<juce::UnitTest*> registered { &other, &processor, &utils, &store, &memory, &editor, &focused };
    const auto ordered = TestRunner::Pimpl::orderedTests(registered);
    const juce::Array<juce::UnitTest*> expected { &memory, &store, &utils, &editor, &processor, &other, &focused };
    EXPECT_EQ(ordered, expected);
}

TEST(TestRunnerStartCheck, OnlyTheExactSwitchStartsARun)
{
    struct Case
    {
        const char* commandLine;
        bool starts;
    };
    // The search is case-sensitive but not bound to whole words: the switch is also found inside
    // "x--enable-testsy".
    const Case cases[] = { { "", false },
                           { "--test-only", false },
                           { "--ENABLE-TESTS", false },
                           { "--enable-tests", true },
                           { "  --enable-tests --test-only  ", true },
                           { "x--enable-testsy", true } };
    for (const auto& c : cases)
    {
        TestRunner runner;
        // Declared after the runner, so the previous logger is back before the runner is
        // destroyed.
        ScopedCapture capture;
        runner.scheduleRunIfRequested(c.commandLine);
        EXPECT_EQ(capture.logger.lines.contains("TEST FLAG provided: running tests"), c.starts) << c.commandLine;
        // The call only schedules. No messages are pumped here, so the suite must not have run
        // even where the switch was found.
        EXPECT_FALSE(runner.pimpl().hasRun);
    }
}

TEST(TestRunnerLog, NoLogFileOutsideContinuousIntegration)
{
    // The environment belongs to the whole process, so the value is put back for the tests that
    // follow.
    const juce::String saved = juce::SystemStats::getEnvironmentVariable("CI", {});
    for (const char* value : { "", "TRUE", "yes", "0" })
    {
        setenv("CI", value, 1);
        // Built after the variable is set, because the logger is already decided when the
        // constructor returns.
        TestRunner runner;
        EXPECT_EQ(runner.pimpl().logger, nullptr) << value;
    }
    setenv("CI", saved.toRawUTF8(), 1);
}
} // namespace brevina
