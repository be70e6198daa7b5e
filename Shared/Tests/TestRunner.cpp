/*
 * Runs the registered unit tests when the command line asks for them and logs a verdict.
 * scheduleRunIfRequested looks for the flag and posts a message, whose callback calls runWith on
 * the message thread. That method orders the tests, picks the full or the focused set, sums the
 * results and keeps the verdict in lastVerdict. Pimpl is also a thread, whose run method leads to
 * the same place. Once a run has finished, hasRun makes later calls return at once.
 */
#include "TestRunner.h"

#include "JuceUtils.h"
#include "TestLogger.h"

namespace brevina
{
const juce::String TestRunner::ruleLine = juce::String::repeatedString("=", 65);
const juce::String TestRunner::completeBanner = "                   RUNNING COMPLETE TEST SUITE                   ";
const juce::String TestRunner::focusedBanner = "!!!!!              RUNNING ONLY FOCUSED TESTS               !!!!!";

namespace
{
juce::String processCommandLine()
{
    return juce::JUCEApplicationBase::getCommandLineParameters().trim();
}

bool postIfRunning(juce::MessageManager::MessageBase* message)
{
    // A new message has no owner yet: this reference frees it on the early return, and after a
    // post the queue holds its own.
    juce::MessageManager::MessageBase::Ptr hold(message);
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return false;
    return message->post();
}

class ScheduleTestsCallback : public juce::CallbackMessage
{
public:
    ScheduleTestsCallback(TestRunner::Pimpl* p, juce::String text) : pimpl(p), commandLine(std::move(text)) {}
    void messageCallback() override
    {
        if (pimpl != nullptr)
            pimpl->runWith(commandLine);
    }

private:
    TestRunner::Pimpl* pimpl; // not owned: the runner outlives every message
    juce::String commandLine;
};

class QuitApplication : public juce::CallbackMessage
{
public:
    void messageCallback() override
    {
        // Inside a plug-in host there is no application object: nothing to do.
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }
};

// The framework's runner, writing through juce::Logger like every other line of the run.
class SuiteRunner : public juce::UnitTestRunner
{
};
} // namespace

TestRunner::TestRunner() : impl(std::make_unique<Pimpl>())
{
}

TestRunner::~TestRunner() = default;

void TestRunner::scheduleRunIfRequested()
{
    scheduleRunIfRequested(processCommandLine());
}

void TestRunner::scheduleRunIfRequested(const juce::String& commandLine)
{
    const auto text = commandLine.trim();
    // A substring match, so the flag may stand among other arguments.
    if (!text.contains("--enable-tests"))
        return;
    juce::Logger::writeToLog("TEST FLAG provided: running tests");
    postIfRunning(new ScheduleTestsCallback(impl.get(), text));
}

TestRunner::Pimpl::Pimpl() : juce::Thread("Test Runner")
{
    // The log file only for continuous-integration runs: elsewhere the folder of the
    // executable is often an installation's and not ours to write.
    if (Environment::isCI())
    {
        logger = std::make_unique<TestLogger>();
        juce::Logger::setCurrentLogger(logger.get());
    }
}

TestRunner::Pimpl::~Pimpl()
{
    // If no logger was made and none is current, both sides are null and the call changes nothing.
    if (juce::Logger::getCurrentLogger() == logger.get())
        juce::Logger::setCurrentLogger(nullptr);
    logger.reset();
}

juce::Array<juce::UnitTest*> TestRunner::Pimpl::orderedTests(const juce::Array<juce::UnitTest*>& registered)
{
    static const char* const order[] = { "ZKSharedMemoryTests", "ZKStoreManagerTests", "JuceUtilsTests",
                                         "BrevinaEditorTests", "BrevinaProcessorTests" };
    juce::Array<juce::UnitTest*> result;
    // Listed names come first, in list order, and the rest follow as registered: X,
    // JuceUtilsTests, ZKSharedMemoryTests becomes ZKSharedMemoryTests, JuceUtilsTests, X. A listed
    // name that is not registered is passed over.
    for (const char* name : order)
        for (auto* t : registered)
            if (t->getName() == name && !result.contains(t))
                result.add(t);
    for (auto* t : registered)
        if (!result.contains(t))
            result.add(t);
    return result;
}

TestRunVerdict TestRunner::Pimpl::verdictFor(bool focused, int passed, int failed)
{
    TestRunVerdict v;
    v.focused = focused;
    v.passed = passed;
    v.failed = failed;
    // 12 passes and 3 failures give "3 failed out of 15"; a run without any results takes the
    // other branch and reports 0 tests.
    if (failed > 0)
        v.line = "!!! TestSuite Failures !!! : " + juce::String(failed) + " failed out of " + juce::String(passed + failed);
    else
        v.line = juce::String(focused ? "Focused" : "Full") + " TestSuite Passed with " + juce::String(passed) + " tests";
    return v;
}

void TestRunner::Pimpl::run()
{
    runWith(processCommandLine());
}

void TestRunner::Pimpl::runWith(const juce::String& commandLine)
{
    if (hasRun)
        return;

    auto runner = std::make_unique<SuiteRunner>();
    // A failed check is counted and the run goes on, instead of stopping at a debug assertion.
    runner->setAssertOnFailure(false);
    runner->setPassesAreLogged(true);

    const auto all = orderedTests(juce::UnitTest::getAllTests());
    juce::Array<juce::UnitTest*> focusedTests;
    // An empty name marks a test as focused. One such test narrows the run to the focused set,
    // except under CI, where the full suite runs regardless.
    for (auto* t : all)
        if (t->getName().isEmpty())
            focusedTests.add(t);

    const bool complete = Environment::isCI() || focusedTests.isEmpty();
    juce::Logger::writeToLog(TestRunner::ruleLine);
    juce::Logger::writeToLog(complete ? TestRunner::completeBanner : TestRunner::focusedBanner);
    juce::Logger::writeToLog(TestRunner::ruleLine);
    runner->runTests(complete ? all : focusedTests);

    int passed = 0, failed = 0;
    for (int i = 0; i < runner->getNumResults(); ++i)
        if (const auto* r = runner->getResult(i))
        {
            passed += r->passes;
            failed += r->failures;
        }

    lastVerdict = verdictFor(!complete, passed, failed);
    juce::Logger::writeToLog(TestRunner::ruleLine);
    juce::Logger::writeToLog(lastVerdict.line);
    // The exit status is set before the quit is posted below; inside a plug-in host only the log
    // tells of the failure.
    if (failed > 0)
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->setApplicationReturnValue(TestRunner::failureExitStatus);
    juce::Logger::writeToLog(TestRunner::ruleLine);

    hasRun = true;

    // Posted, so that the message loop handles the quit rather than this call; without a message
    // manager nothing is sent.
    if (Environment::isCI() || commandLine.contains("--test-only"))
        postIfRunning(new QuitApplication());
}

TestRunner& TestRunnerSingleton::getInstance()
{
    static TestRunnerSingleton instance = [] {
        // Built on first use and returned from the lambda; a local static is initialised once even
        // with concurrent callers, so they share one runner.
        TestRunnerSingleton s;
        s.runner = std::make_unique<TestRunner>();
        return s;
    }();
    return *instance.runner;
}
} // namespace brevina
