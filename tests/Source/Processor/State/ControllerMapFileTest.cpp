// Controller map files: the stored form, the read checks and the safe replacement.

#include "ControllerMapFile.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace brevina::state;

namespace
{
// createTempFile only picks an unused name, so the folder has to be created here. The destructor
// removes it with its contents, also when a failed ASSERT leaves the test early.
struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("ccmap");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

} // namespace

TEST (ControllerMapFile, DefaultMapIsFiftyFourCharacters)
{
    EXPECT_EQ (std::string (defaultControllerMap).size(), 54u);
}

TEST (ControllerMapFile, WritesCrLfAndReadsBack)
{
    TempFolder t;
    const auto file = t.dir.getChildFile ("map.ccmap");
    const std::string map = "\t\t\"syn_hold_t\": [64, 0],\n\t\t\"synth1LowPassCutoff\": [74, 1],\n";
    ASSERT_TRUE (writeControllerMapFile (file, map));

    // The bytes are loaded past readControllerMapFile, so this checks the line ends on disk and
    // not what the reader makes of them.
    juce::MemoryBlock raw;
    ASSERT_TRUE (file.loadFileAsData (raw));
    EXPECT_EQ (raw.toString().toStdString(), "\t\t\"syn_hold_t\": [64, 0],\r\n\t\t\"synth1LowPassCutoff\": [74, 1],\r\n");

    auto back = readControllerMapFile (file);
    ASSERT_TRUE (back);
    // The reader hands back the CR LF form. Text written with bare LF therefore does not compare
    // equal to what is read until it has gone through withCrLf.
    EXPECT_EQ (*back, withCrLf (map));
    // Already CR LF text is not doubled.
    EXPECT_EQ (withCrLf ("a\r\nb\n"), "a\r\nb\r\n");
}

TEST (ControllerMapFile, EmptyMapGivesAnEmptyFileAndReadsEmpty)
{
    TempFolder t;
    const auto file = t.dir.getChildFile ("empty.ccmap");
    ASSERT_TRUE (writeControllerMapFile (file, ""));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);
    auto back = readControllerMapFile (file);
    // An empty map is a valid result: the optional holds an empty string, whereas a refused file
    // gives no value.
    ASSERT_TRUE (back);
    EXPECT_TRUE (back->empty());
}

TEST (ControllerMapFile, RefusesLargeMissingAndBrokenFiles)
{
    TempFolder t;
    const auto big = t.dir.getChildFile ("big.ccmap");
    // One line is 13 characters, so 65 * 1024 / 13 + 1 = 5121 lines make 66573 characters.
    big.replaceWithText (juce::String::repeatedString ("\"x\": [1, 0],\n", 65 * 1024 / 13 + 1));
    ASSERT_GT (big.getSize(), 65 * 1024 - 13);
    const auto bad = t.dir.getChildFile ("bad.ccmap");
    // 0xFF cannot occur in UTF-8. The 14 bytes are the 12 of the entry, the bad byte and the line
    // end.
    bad.replaceWithData ("\"x\": [1, 0],\xFF\n", 14);
    const auto exact = t.dir.getChildFile ("exact.ccmap");
    // One ASCII letter without line ends makes the file exactly controllerMapCap bytes long, so
    // the cap itself is still allowed. It also shows that the reader does not check for map
    // entries.
    exact.replaceWithText (juce::String::repeatedString ("a", (int) controllerMapCap));

    testing::internal::CaptureStderr();
    EXPECT_FALSE (readControllerMapFile (big));
    EXPECT_FALSE (readControllerMapFile (bad));
    EXPECT_FALSE (readControllerMapFile (t.dir.getChildFile ("none.ccmap")));
    EXPECT_FALSE (readControllerMapFile (t.dir));
    EXPECT_TRUE (readControllerMapFile (exact));
    const auto err = testing::internal::GetCapturedStderr();
    // The four refused reads print one line apiece, and the accepted one prints nothing.
    EXPECT_EQ (std::count (err.begin(), err.end(), '\n'), 4) << err;
}

TEST (ControllerMapFile, APipeInTheMapsPlaceIsRefusedWithoutWaiting)
{
    TempFolder t;
    const auto pipe = t.dir.getChildFile ("studio.ccmap");
    ASSERT_TRUE (brevina::testing::makeFifo (pipe.getFullPathName().toStdString()));

    // Starting with a value proves that the reader ran and returned an empty optional.
    std::optional<std::string> map { "untouched" };
    testing::internal::CaptureStderr();
    // Opening a pipe for reading waits until a writer opens it, and there is none here, so a plain
    // open would hang the test.
    brevina::testing::finishesWithin (brevina::testing::fifoLimit, "readControllerMapFile",
                                      [&] { map = readControllerMapFile (pipe); }, { pipe.getFullPathName().toStdString() });
    const auto err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE (map);
    EXPECT_NE (err.find (pipe.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
}

TEST (ControllerMapFile, WriteCutShortKeepsTheOldFile)
{
    // A file size limit makes the write fail part way, as a full disk would (even for root).
    TempFolder t;
    const auto file = t.dir.getChildFile ("full.ccmap");
    ASSERT_TRUE (writeControllerMapFile (file, "\"a\": [1, 0],\n"));

    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error instead.
    auto* previous = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowering just the soft limit lets the process raise it again afterwards. 100 bytes are far
    // below the 5000 to be written.
    small.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = writeControllerMapFile (file, std::string (5000, 'x'));
    // The limit holds for the whole process, so it is lifted before the checks and later tests
    // write anything.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previous);

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), "\"a\": [1, 0],\r\n");
    // One file left means that the failed write leaves no partial file beside the old one.
    EXPECT_EQ (t.dir.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (ControllerMapFile, WriteIntoMissingFolderOrOntoAFolderFails)
{
    TempFolder t;
    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE (writeControllerMapFile (t.dir.getChildFile ("no/such/x.ccmap"), "a"));
    EXPECT_FALSE (writeControllerMapFile (t.dir, "a"));
    EXPECT_TRUE (t.dir.isDirectory());
}
