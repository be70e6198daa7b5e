// The registered shared-memory self-test as the suite runs it: first in the suite, its
// sections and their counts, also over what a crashed process or a segment of the wrong size
// left under its name, which it removes again.

#include "TestRunner.h"
#include "ZKSharedMemoryJuce.h"

#include "Platform/SharedMemory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace brevina
{
namespace
{
using cv::ZKSharedMemory;

// Collects what the self-test run logs, so that its many messages do not end up in this suite's
// output.
struct QuietLogger : juce::Logger
{
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::StringArray lines;
};

// Looks the test up by name in JUCE's global list, which unit tests join when they are
// constructed. Null means it is not registered; both tests assert on that first, because
// runRegistered passes the pointer on unchecked.
juce::UnitTest* registeredTest()
{
    for (auto* t : juce::UnitTest::getAllTests())
        if (t->getName() == "ZKSharedMemoryTests")
            return t;
    return nullptr;
}

// Has to yield the name the registered test works on. Leftovers planted under another name would
// never be met by it, and the final check would still find them.
std::string testSegment()
{
    return cv::segmentNameForHost("/ZelkTKTests", juce::PluginHostType().getHostDescription());
}

// Opens without O_CREAT, so asking never creates the segment. A failure to open for whatever
// reason counts as absent.
bool segmentExists(const std::string& name)
{
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

struct Section
{
    juce::String name;
    int passes = 0;
    int failures = 0;
};

std::vector<Section> runRegistered()
{
    QuietLogger logger;
    juce::Logger* previous = juce::Logger::getCurrentLogger();
    // The logger is a local of this function, so the previous one must be back in place before
    // returning.
    juce::Logger::setCurrentLogger(&logger);
    juce::UnitTestRunner runner;
    // A failing check is to show up in the counts below, not stop the process in a JUCE assertion.
    runner.setAssertOnFailure(false);
    runner.runTests({ registeredTest() });
    juce::Logger::setCurrentLogger(previous);
    std::vector<Section> sections;
    // The runner owns its results and dies with this function, hence the copies. Each section the
    // test begins gives one result.
    for (int i = 0; i < runner.getNumResults(); ++i)
        if (const auto* r = runner.getResult(i))
            sections.push_back({ r->subcategoryName, r->passes, r->failures });
    return sections;
}
} // namespace

TEST(SharedMemorySelfTest, IsRegisteredAndRunsFirst)
{
    ASSERT_NE(registeredTest(), nullptr);
    EXPECT_TRUE(registeredTest()->getCategory().isEmpty());
    const auto ordered = TestRunner::Pimpl::orderedTests(juce::UnitTest::getAllTests());
    ASSERT_FALSE(ordered.isEmpty());
    EXPECT_EQ(ordered.getFirst(), registeredTest());
}

TEST(SharedMemorySelfTest, PassesEverySectionWithItsCountsWhateverWasLeftBehind)
{
    ASSERT_NE(registeredTest(), nullptr);
    const std::string name = testSegment();
    const struct
    {
        const char* leftover;
        bool leavesSegment;
        // Runs after any old segment has been unlinked, and must leave the state that
        // leavesSegment tells.
        std::function<void()> make;
    } cases[] = {
        { "nothing", false, [] {} },
        { "a crashed process's instances", true,
          [&] {
              // Destroyed without detaching, as a crash leaves them: slots and count stay.
              for (int i = 0; i < 3; ++i)
              {
                  const ZKSharedMemory vanished(name, cv::ZKPluginsTypes::Brev);
              }
          } },
        { "a segment of the wrong size", true,
          [&] {
              const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
              // A failed ASSERT returns from this lambda only; the loop over the cases goes on.
              ASSERT_GE(fd, 0);
              ASSERT_EQ(::ftruncate(fd, 4096), 0);
              ::close(fd);
          } },
    };
    // Compared by position, so the repeated name at the end is a section of its own, one without
    // checks.
    const Section expected[] = {
        { "Create, Read, Clean, Free", 5, 0 }, { "Read & Write to slots", 1, 0 },
        { "Get next available slotId", 126, 0 }, { "RefCounting Read & Write", 5, 0 },
        { "Release memory", 3, 0 }, { "Multi-Instances", 384, 0 },
        { "Multi-Instances Scope", 2, 0 }, { "Multi-Instances slotId", 16, 0 },
        { "Multi-Instances timeout", 10, 0 }, { "Multi-Instances timeout", 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Copies of this test in other processes wait: they would make leftovers meanwhile.
        const int outer = platform::shmLock((name + "_lock_leftovers").c_str(), 60000);
        testing::internal::CaptureStderr();
        {
            // Under the test's own lock: never cut a segment another process's run maps.
            const int lock = platform::shmLock((name + "_lock").c_str(), 60000);
            ::shm_unlink(name.c_str());
            c.make();
            EXPECT_EQ(segmentExists(name), c.leavesSegment) << c.leftover;
            // Only the setup holds this lock. The outer one stays held until the last check, so
            // the planted leftover is still the one the run meets.
            platform::shmUnlock(lock);
        }
        const auto sections = runRegistered();
        testing::internal::GetCapturedStderr(); // the failed opens of new segments
        // Guards the indexing of expected below.
        ASSERT_EQ(sections.size(), std::size(expected)) << c.leftover;
        int total = 0;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            EXPECT_EQ(sections[i].name, expected[i].name) << c.leftover;
            EXPECT_EQ(sections[i].passes, expected[i].passes) << c.leftover << ": " << expected[i].name;
            EXPECT_EQ(sections[i].failures, 0) << c.leftover << ": " << expected[i].name;
            total += sections[i].passes;
        }
        // 5 + 1 + 126 + 5 + 3 + 384 + 2 + 16 + 10 + 0 = 552.
        EXPECT_EQ(total, 552) << c.leftover;
        EXPECT_FALSE(segmentExists(name)) << c.leftover << ": the test removes its segment";
        platform::shmUnlock(outer);
    }
}
} // namespace brevina
