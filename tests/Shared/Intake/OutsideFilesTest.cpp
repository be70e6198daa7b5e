// Outside files through the intake: a pipe, a device or a folder in a file's place is refused
// with one line naming it, and never waited on.

#include "StateIntake.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brevina::state;
using brevina::testing::finishesWithin;
using brevina::testing::fifoLimit;

namespace
{
class OutsideFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the directory itself is made on the next line.
        folder = juce::File::createTempFile ("outside");
        ASSERT_TRUE (folder.createDirectory());
        pipe = folder.getChildFile ("x.brevinaPreset");
        ASSERT_TRUE (brevina::testing::makeFifo (pipe.getFullPathName().toStdString()));
    }
    void TearDown() override { folder.deleteRecursively(); }

    std::vector<std::string> pipes() const { return { pipe.getFullPathName().toStdString() }; }

    juce::File folder;
    juce::File pipe;
};

// Counts newline characters, so a message without a closing newline adds nothing.
int lines (const std::string& text) { return (int) std::count (text.begin(), text.end(), '\n'); }
} // namespace

TEST_F (OutsideFiles, APipeIsRefusedByEveryReader)
{
    struct Case
    {
        const char* reader;
        std::function<juce::String (const juce::File&)> read; // the reason, empty when accepted
    };
    // Each lambda reduces a different result type to its reason, so one loop can put the same
    // demands on all three readers.
    const Case cases[] = {
        { "readXmlFile", [] (const juce::File& f) { return readXmlFile (f, presetLimits()).reason; } },
        { "readTextFile", [] (const juce::File& f) { return readTextFile (f, 64u << 10).reason; } },
        { "readFileBytes", [] (const juce::File& f) { return readFileBytes (f, 1u << 20).reason; } },
    };
    for (const auto& c : cases)
    {
        // Starts empty, so a reader that accepts the pipe fails the "named pipe" check below.
        juce::String reason;
        // Captured anew for each reader; a shared capture could hide one silent reader behind
        // another that prints two lines.
        testing::internal::CaptureStderr();
        finishesWithin (fifoLimit, c.reader, [&] { reason = c.read (pipe); }, pipes());
        const auto err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE (reason.contains ("named pipe")) << c.reader << ": " << reason;
        EXPECT_EQ (lines (err), 1) << c.reader << ": " << err;
        EXPECT_NE (err.find (pipe.getFullPathName().toStdString()), std::string::npos) << c.reader << ": " << err;
    }
    EXPECT_FALSE (isRegularFile (pipe));
}

TEST_F (OutsideFiles, DevicesAndFoldersAreRefusedAndLinkedFilesRead)
{
    ASSERT_TRUE (folder.getChildFile ("real.ccmap").replaceWithText ("<Map/>"));
    ASSERT_TRUE (folder.getChildFile ("real.ccmap").createSymbolicLink (folder.getChildFile ("linked.ccmap"), true));

    testing::internal::CaptureStderr();
    // /dev/zero never reaches an end, so a reader could also refuse it for its size. Checking for
    // "device" in the reason shows that the kind of file decided it.
    const auto zero = readFileBytes (juce::File ("/dev/zero"), 1u << 20);
    const auto dir = readXmlFile (folder, controllerMapLimits());
    const auto linked = readXmlFile (folder.getChildFile ("linked.ccmap"), controllerMapLimits());
    const auto missing = readFileBytes (folder.getChildFile ("none"), 10);
    const auto err = testing::internal::GetCapturedStderr();

    EXPECT_FALSE (zero);
    EXPECT_TRUE (zero.reason.contains ("device")) << zero.reason;
    EXPECT_FALSE (dir);
    EXPECT_TRUE (dir.reason.contains ("folder")) << dir.reason;
    EXPECT_TRUE (linked) << linked.reason;
    // A missing file is the callers' normal case: no line for it.
    EXPECT_FALSE (missing);
    EXPECT_TRUE (missing.missing);
    // Four reads, two lines: the device and the folder are reported, while the linked file is
    // accepted and the missing one stays silent.
    EXPECT_EQ (lines (err), 2) << err;
}
