#pragma once

// The built-in self-test runner. Every editor's construction makes the start check: when the
// process's command line holds "--enable-tests", the whole registered suite runs once per
// process on the message thread, inside one posted message. Lines go to the test log under
// continuous integration (CI is "1" or "true"), else to standard error. After the run, under
// CI or with "--test-only", the application is asked to quit; a failed run leaves exit
// status 3 where there is an application object (the Standalone).

#include <juce_events/juce_events.h>

#include <memory>

namespace brevina
{
class TestRunner
{
public:
    TestRunner();
    ~TestRunner();

    // The start check (message thread, once per editor construction).
    void scheduleRunIfRequested();
    // The same on a given command-line text.
    void scheduleRunIfRequested(const juce::String& commandLine);

    class Pimpl;
    Pimpl& pimpl() noexcept { return *impl; }

    static const juce::String ruleLine;
    static const juce::String completeBanner;
    static const juce::String focusedBanner;
    static constexpr int failureExitStatus = 3;

private:
    std::unique_ptr<Pimpl> impl;
};

class TestRunnerSingleton
{
public:
    static TestRunner& getInstance();

private:
    std::unique_ptr<TestRunner> runner;
};

// The run's outcome, for the caller that started it and for tests of the runner.
struct TestRunVerdict
{
    bool focused = false;
    int passed = 0;
    int failed = 0;
    juce::String line;
};

class TestRunner::Pimpl : public juce::Thread
{
public:
    Pimpl();
    ~Pimpl() override;

    // Runs the suite; returns at once when it has run already in this process.
    void run() override;
    // Runs with a given command-line text (the quit decision reads it).
    void runWith(const juce::String& commandLine);

    bool hasRun = false;
    std::unique_ptr<juce::FileLogger> logger;
    TestRunVerdict lastVerdict;

    // The order of the suite: the shared memory, the store manager, the utilities, the
    // editor, the processor; tests of other names after them, in registration order.
    static juce::Array<juce::UnitTest*> orderedTests(const juce::Array<juce::UnitTest*>& registered);
    // The verdict line for the counts.
    static TestRunVerdict verdictFor(bool focused, int passed, int failed);
};
} // namespace brevina
