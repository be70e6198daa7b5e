// The render tool's MIDI file reader: times from tempo maps and SMPTE divisions, the file's
// order at equal times, and hostile files refused with a clear error before anything renders.

#include "MidiFileReader.h"
#include "MidiFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using brevina::tools::MidiFileContents;
using brevina::tools::MidiFileStatus;
using brevina::tools::readMidiFile;
using testsupport::fromHex;
using testsupport::midiFile;

namespace
{
// Goes through the overload that reads from memory. The default limit of one hour is the figure
// the first error text below expects.
MidiFileStatus read(const std::vector<uint8_t>& bytes, MidiFileContents& contents, std::string& error, double maxSeconds = 3600.0)
{
    return readMidiFile(bytes.data(), bytes.size(), maxSeconds, contents, error);
}
} // namespace

TEST(MidiFileReader, HostileFilesAreRefusedWithAClearError)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        MidiFileStatus status;
        // A fragment the message must contain, so its wording may change around it.
        const char* errorHolds;
    };
    // The long deltas are worked out at 120 bpm, the tempo of a file that sets none. At 96 ticks a
    // quarter, 88 98 c8 34 holds 17179700 ticks, about 89478 s or 24.9 hours. 87 ff ff 7f at 960 a
    // quarter holds 16777215 ticks, about 8738 s, still over the limit of 3600. For SMPTE, the
    // upper byte of the division is the negated frame rate: 0xE9 is -23, and 0xE7 is -25, there
    // with 0 ticks a frame.
    const std::vector<Case> cases = {
        { "a delta of about 25 hours",
          fromHex("4d546864000000060000000100604d54726b0000000f009024648898c83480240000ff2f00"), MidiFileStatus::tooLong,
          "more than 3600 seconds" },
        { "the largest delta", fromHex("4d546864000000060000000100604d54726b0000000f00902464ffffff7f80240000ff2f00"),
          MidiFileStatus::tooLong, "--max-seconds" },
        { "0xFFFFFF ticks at 960 a quarter", midiFile(960, { "00 902464 87ffff7f 802400 00ff2f00" }), MidiFileStatus::tooLong,
          "more than" },
        { "a tempo of 0", midiFile(96, { "00ff5103000000 00902464 60802400 00ff2f00" }), MidiFileStatus::malformed,
          "tempo of 0" },
        { "a tempo of two bytes", midiFile(96, { "00ff51020100 00902464 60802400 00ff2f00" }), MidiFileStatus::malformed,
          "tempo event of 2 bytes" },
        { "a tempo of four bytes", midiFile(96, { "00ff510407a12000 00902464 60802400" }), MidiFileStatus::malformed,
          "tempo event of 4 bytes" },
        { "a time division of 0", midiFile(0, { "00902464 60802400 00ff2f00" }), MidiFileStatus::malformed, "division of 0" },
        { "no track", midiFile(96, {}), MidiFileStatus::malformed, "no track" },
        { "no track chunk though the header counts one", midiFile(96, {}, 1), MidiFileStatus::malformed, "no track" },
        { "an SMPTE rate of 23 frames", midiFile(0xE928, { "00902464 00ff2f00" }), MidiFileStatus::malformed, "SMPTE" },
        { "SMPTE with 0 ticks a frame", midiFile(0xE700, { "00902464 00ff2f00" }), MidiFileStatus::malformed, "SMPTE" },
        { "no header", fromHex("4d54726b00000000"), MidiFileStatus::malformed, "MThd" },
        { "a short header", fromHex("4d54686400000004000000010060"), MidiFileStatus::malformed, "header" },
        { "a header longer than the file", fromHex("4d546864000000ff0000"), MidiFileStatus::malformed, "header" },
        { "a track chunk past the end", fromHex("4d546864000000060000000100604d54726b000000ff00902464"),
          MidiFileStatus::malformed, "past the end" },
        { "an event time of five bytes", midiFile(96, { "8080808000 902464" }), MidiFileStatus::malformed, "four bytes" },
        { "an event time cut off", midiFile(96, { "00902464 88" }), MidiFileStatus::malformed, "cut off" },
        { "a data byte with no status", midiFile(96, { "00 2464" }), MidiFileStatus::malformed, "no status" },
        { "a status byte for data", midiFile(96, { "00 9024f4" }), MidiFileStatus::malformed, "status byte for data" },
        { "a message cut off", midiFile(96, { "00 9024" }), MidiFileStatus::malformed, "cut off" },
        { "a meta event past the end", midiFile(96, { "00 ff0110 6162" }), MidiFileStatus::malformed, "meta event" },
        { "system exclusive past the end", midiFile(96, { "00 f0 7f 01" }), MidiFileStatus::malformed, "system-exclusive" },
        { "a real-time status in a track", midiFile(96, { "00 f8" }), MidiFileStatus::malformed, "no place" },
        { "running status does not cross a meta event", midiFile(96, { "00902464 00ff0100 002400" }),
          MidiFileStatus::malformed, "no status" },
        { "an unknown format", fromHex("4d546864000000060003000100604d54726b00000000"), MidiFileStatus::malformed,
          "format 3" },
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, so nothing left by an earlier one can satisfy the checks.
        MidiFileContents contents;
        std::string error;
        EXPECT_EQ(read(c.bytes, contents, error), c.status) << c.what;
        EXPECT_NE(error.find(c.errorHolds), std::string::npos) << c.what << ": " << error;
        // Several cases hold a good note before the fault. A refused file must not hand over that
        // part, or a caller could render half a file.
        EXPECT_TRUE(contents.events.empty()) << c.what;
    }

    // Every truncation of a good file is refused or read, never read past its end.
    const auto good = midiFile(96, { "00ff510307a120 00c005 00902464 60 2400 00ff2f00", "00 b00140 30 e00040" });
    for (size_t length = 0; length <= good.size(); ++length)
    {
        // A copy of exactly the cut length, so that a read past the cut leaves the vector's
        // storage, where a memory checker can notice it. Length 0 covers empty input and the last
        // length the whole file.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
        MidiFileContents contents;
        std::string error;
        const auto status = read(cut, contents, error);
        // Whichever way a cut goes, the status and the text must agree: an error text exactly when
        // the file is refused.
        EXPECT_EQ(status == MidiFileStatus::ok, error.empty()) << length;
    }
}

TEST(MidiFileReader, TimesFollowTheTempoMapAndSmpteDivisions)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Tempo, end-of-track and system-exclusive events get no entry here, yet their deltas
        // still move the time on.
        std::vector<double> seconds; // of the channel messages
    };
    // With 96 ticks a quarter, 0x60 is one quarter, 0.5 s at the default tempo. In the second case
    // the new tempo of 0x0f4240 microseconds, one second a quarter, applies from 0.5 s on, so the
    // next quarter ends at 1.5 s. Under SMPTE the tempo plays no part: 0xE728 gives 25 x 40 = 1000
    // ticks a second, and the delta 83 74 is 500 ticks, so 0.5 s. Drop-frame, 0xE3 or -29, runs at
    // 30000/1001 frames a second.
    const std::vector<Case> cases = {
        { "120 bpm by default", midiFile(96, { "00902464 60802400 00ff2f00" }), { 0.0, 0.5 } },
        { "a tempo change after a quarter",
          midiFile(96, { "00902464 60ff51030f4240 00802400 60902464 00ff2f00" }), { 0.0, 0.5, 1.5 } },
        { "tempo in the first track, notes in the second",
          midiFile(480, { "00ff5103061a80 00ff2f00", "00903064 8360803000 00ff2f00" }), { 0.0, 0.4 } },
        { "running status in the file", midiFile(96, { "00902464 602400 00ff2f00" }), { 0.0, 0.5 } },
        { "SMPTE 25 frames, 40 ticks a frame", midiFile(0xE728, { "00902464 8374802400 00ff2f00" }), { 0.0, 0.5 } },
        { "SMPTE 24 frames, tempo ignored", midiFile(0xE802, { "00ff51030f4240 00902464 30802400" }), { 0.0, 1.0 } },
        { "SMPTE 30 drop-frame", midiFile(0xE301, { "00902464 8169802400" }), { 0.0, 233.0 * 1001.0 / 30000.0 } },
        { "SMPTE 30 frames", midiFile(0xE264, { "00902464 8f1e 802400" }), { 0.0, 0.65 } },
        { "sysex and other chunks skipped",
          [] {
              auto bytes = midiFile(96, { "00f0037e7ff7 00902464 60802400" });
              const auto extra = fromHex("58595a5a 00000002 0102");
              // Offset 14 is the end of the header chunk, 8 bytes of chunk header and 6 of data,
              // so the extra chunk sits between the header and the first track.
              bytes.insert(bytes.begin() + 14, extra.begin(), extra.end());
              return bytes;
          }(),
          { 0.0, 0.5 } },
    };
    for (const Case& c : cases)
    {
        MidiFileContents contents;
        std::string error;
        ASSERT_EQ(read(c.bytes, contents, error), MidiFileStatus::ok) << c.what << ": " << error;
        // Has to stop the test, since the loop below indexes the events by the expected count.
        ASSERT_EQ(contents.events.size(), c.seconds.size()) << c.what;
        for (size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_NEAR(contents.events[i].seconds, c.seconds[i], 1e-9) << c.what << " event " << i;
    }
}

// Guards the merge of the tracks: at equal times the earlier track comes first, and each track
// keeps its own order. A note-off moved ahead of its note-on would leave the note sounding.
TEST(MidiFileReader, EventsAtTheSameTimeKeepTheFilesOrder)
{
    // A note-on and its note-off on one tick, and a second track's controller on that tick.
    const auto bytes = midiFile(96, { "00 903064 00 803000 60 903264 00ff2f00", "00 b00740 60 b00a40" });
    MidiFileContents contents;
    std::string error;
    ASSERT_EQ(read(bytes, contents, error), MidiFileStatus::ok) << error;
    // Tick 0 gives both events of the first track and then the second's controller; tick 96 gives
    // one from each track in the same order.
    const std::vector<std::vector<uint8_t>> expected = {
        { 0x90, 0x30, 0x64 }, { 0x80, 0x30, 0x00 }, { 0xB0, 0x07, 0x40 }, { 0x90, 0x32, 0x64 }, { 0xB0, 0x0A, 0x40 },
    };
    ASSERT_EQ(contents.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = contents.events[i];
        EXPECT_EQ(std::vector<uint8_t>(e.bytes, e.bytes + e.size), expected[i]) << i;
    }
    EXPECT_DOUBLE_EQ(contents.events[3].seconds, 0.5);
}

// The deltas are 0x60 = 96 and 8e 20 = 14 x 128 + 32 = 1824 ticks, together 1920, or 20 quarters
// of 0.5 s.
TEST(MidiFileReader, TheLimitCountsEveryEventAndIsSettable)
{
    // The end of the track at 10 s, after the last note.
    const auto bytes = midiFile(96, { "00902464 60802400 8e20 ff2f00" });
    MidiFileContents contents;
    std::string error;
    EXPECT_EQ(read(bytes, contents, error, 9.0), MidiFileStatus::tooLong);
    // A file that ends exactly on the limit is accepted. The same contents object is used again,
    // so the refused call must leave nothing behind that spoils this one.
    EXPECT_EQ(read(bytes, contents, error, 10.0), MidiFileStatus::ok) << error;
    // The end-of-track event counts for the length although it is not among the events, whose last
    // is the note-off at 0.5 s.
    EXPECT_DOUBLE_EQ(contents.lastEventSeconds, 10.0);
    EXPECT_DOUBLE_EQ(contents.events.back().seconds, 0.5);
}

TEST(MidiFileReader, FilesFromDiskAreBoundedAndChecked)
{
    const auto folder = std::filesystem::temp_directory_path();
    const auto path = (folder / "brevina-reader-test.mid").string();
    const auto bytes = midiFile(96, { "00902464 60802400 00ff2f00" });
    {
        // The inner scope closes the stream, so the bytes are on file before the reader opens it.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    MidiFileContents contents;
    std::string error;
    EXPECT_EQ(readMidiFile(path, 3600.0, contents, error), MidiFileStatus::ok) << error;
    EXPECT_EQ(contents.events.size(), 2u);
    // One byte less than the file's size is enough to refuse it, which pins the size limit to the
    // exact byte.
    EXPECT_EQ(readMidiFile(path, 3600.0, contents, error, bytes.size() - 1), MidiFileStatus::malformed);
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // On Linux a folder can be opened like a file and fail only when read, so this case needs its
    // own check.
    EXPECT_EQ(readMidiFile(folder.string(), 3600.0, contents, error), MidiFileStatus::malformed);
    EXPECT_NE(error.find("can't open"), std::string::npos) << error;
    // Reached even after a failed check, as this test uses EXPECT and not ASSERT throughout.
    std::filesystem::remove(path);
}
