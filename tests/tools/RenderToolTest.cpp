/*
 * Exercises the render tool at three depths: its argument parser, its render function called in
 * this process, and the built command run through the shell. Helpers write small MIDI files, fill
 * in render jobs and read the WAV result back as float channels. Later tests compare takes sample
 * for sample with the plug-in's processor driven as a host would drive it, so both sides must
 * start from the same random state and pass through the same 24-bit writer. Generators and the
 * seed sequence belong to the whole process, which is why helpers restart or clear them around a
 * render. The tests share the temp directory under fixed file names, so two runs at the same time
 * would disturb each other.
 */
#include "MidiFileBytes.h"
#include "BrevinaProcessor.h"
#include "FactoryPresets.h"
#include "InstrumentEngine.h"
#include "RenderJob.h"
#include "Platform/Random.h"
#include "dsp/SharedLaneRandom.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"
#include "support/WavRead.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using brevina::tools::RenderJob;

namespace
{
// Only builds the path and creates nothing. An earlier aborted run may have left a file of that
// name, so callers that need a fresh one delete it first.
juce::File tempFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}

// Reads a WAV file back: the channels as float vectors and the rate.
std::vector<std::vector<float>> readWav(const juce::File& file, double& rate)
{
    auto channels = testsupport::readWavFile(file, rate);
    // An EXPECT, because the ASSERT macros need a function that returns void. The empty vector
    // still goes back to the caller, which has to check the channel count before it indexes.
    EXPECT_FALSE(channels.empty()) << file.getFullPathName() << " cannot be read as a WAV file";
    return channels;
}
} // namespace

TEST(RenderTool, ArgumentsAreReadAndCheckedStrictly)
{
    // `ok` is the expected return value and also says whether the error text must stay empty.
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
    };
    // The seed rows sit on the edges of an unsigned 32-bit number: 4294967295 is the largest that
    // fits, 4294967296 is one too many. The largest float is about 3.4e38, so 1e39 is refused
    // although 1e6 passes. The accepted row with song.mid expects parsing to succeed for a file
    // this test does not create.
    const std::vector<Case> cases = {
        { { "--note", "48", "--rate", "96000", "--block", "17", "--set", "synth1LowPassCutoff=0.25" }, true },
        { { "--midi", "song.mid", "--out", "x.wav", "--tail", "0" }, true },
        { { "--rate", "abc" }, false },
        { { "--rate", "1000" }, false },
        { { "--note", "128" }, false },
        { { "--block", "0" }, false },
        { { "--set", "synth1LowPassCutoff" }, false },
        { { "--set", "=1" }, false },
        { { "--set", "id=nan" }, false },
        { { "--set", "synth1LowPassCutoff=1e39" }, false }, // a double, but no float
        { { "--set", "synth1LowPassCutoff=-1e39" }, false },
        { { "--set", "synth1LowPassCutoff=1e6" }, true },   // clamped by the parameter
        { { "--max-seconds", "0" }, false },
        { { "--max-seconds", "7200" }, true },
        { { "--bogus", "1" }, false },
        { { "--note" }, false },
        { { "--seed", "0" }, true },
        { { "--seed", "4294967295" }, true },
        { { "--seed", "-1" }, false },
        { { "--seed", "1.5" }, false },
        { { "--seed", "4294967296" }, false },
        { { "--property", "duophonicEnabled=1" }, true },
        { { "--property", "midiMap=" }, true },
        { { "--property", "baseFreq=432" }, true },
        { { "--property", "noSuchProperty=1" }, false },
        { { "--property", "=1" }, false },
        { { "--property", "scale" }, false },
    };
    for (const Case& c : cases)
    {
        RenderJob job;
        std::string error;
        EXPECT_EQ(brevina::tools::parseRenderArguments(c.args, job, error), c.ok) << c.args[0] << " " << error;
        // Ties the message to the result in both directions: a refusal without a text fails here,
        // and so does an accepted line that leaves one.
        EXPECT_EQ(error.empty(), c.ok);
    }
    RenderJob job;
    std::string error;
    ASSERT_TRUE(brevina::tools::parseRenderArguments({ "--note", "48", "--set", "synth1LowPassCutoff=0.25", "--set", "compMix=0.5" }, job, error));
    EXPECT_EQ(job.note, 48);
    // Two --set options must add up in the order given, not replace one another. The ASSERT
    // protects the index below.
    ASSERT_EQ(job.settings.size(), 2u);
    EXPECT_EQ(job.settings[1].first, "compMix");
    EXPECT_FLOAT_EQ(job.settings[1].second, 0.5f);
}

// The tool renders once per process; here two renders share a process, so the generators
// that live for the process are put back to their start before each.
TEST(RenderTool, TheSameSeedRendersTheSameFileAndAnotherSeedAnotherTake)
{
    // Returns the whole file as bytes, so the WAV header is compared along with the samples. The
    // file name differs between the calls and must leave no trace in the content.
    const auto render = [](uint32_t seed, const char* name) {
        zelk::restartSharedGeneratorsForTesting();
        RenderJob job;
        std::string error;
        EXPECT_TRUE(brevina::tools::parseRenderArguments({ "--note", "36", "--seconds", "0.5", "--tail", "0.25", "--seed",
                                                           std::to_string(seed) },
                                                         job, error))
            << error;
        job.outputFile = tempFile(name).getFullPathName().toStdString();
        const auto result = brevina::tools::runRender(job);
        EXPECT_TRUE(result.ok) << result.error;
        juce::MemoryBlock bytes;
        juce::File(juce::String(job.outputFile)).loadFileAsData(bytes);
        juce::File(juce::String(job.outputFile)).deleteFile();
        return bytes;
    };
    const juce::MemoryBlock first = render(1, "brevina-seed-a.wav");
    const juce::MemoryBlock second = render(1, "brevina-seed-b.wav");
    const juce::MemoryBlock other = render(2, "brevina-seed-c.wav");
    // A plain PCM WAV header takes 44 bytes, so a larger file holds samples. Without this check
    // two failed loads would give two empty blocks, which compare as equal.
    ASSERT_GT(first.getSize(), 44u);
    EXPECT_TRUE(first == second);
    // Length comes from the note and tail times, not from the seed. With equal sizes, the
    // difference checked next must lie in the content.
    EXPECT_EQ(first.getSize(), other.getSize());
    EXPECT_FALSE(first == other);
}

// Renders one second of held note and two seconds of tail, then measures the level in a window
// inside each part.
TEST(RenderTool, AHeldNoteSoundsAndReleases)
{
    RenderJob job;
    job.note = 60;
    job.noteSeconds = 1.0;
    job.tailSeconds = 2.0;
    job.sampleRate = 44100.0;
    job.blockSize = 100;
    job.outputFile = tempFile("brevina-render-note.wav").getFullPathName().toStdString();
    const auto result = brevina::tools::runRender(job);
    ASSERT_TRUE(result.ok) << result.error;
    // 1 s of note and 2 s of tail at 44100 Hz make 132300 frames, with nothing added to fill a
    // block.
    EXPECT_EQ(result.frames, 3 * 44100);

    double rate = 0.0;
    const auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(rate, 44100.0);
    const auto& left = channels[0];
    EXPECT_TRUE(testsupport::allFinite(left));
    EXPECT_LE(testsupport::peak(left), 1.0);
    // Frames 22050 to 44100 are the second half of the held second, which leaves the start of the
    // sound out of the measurement.
    EXPECT_GT(testsupport::rms(left, 22050, 44100), 0.01);            // while held
    // Starts at frame 127890, so it covers the last tenth of a second, 1.9 s after the note is let
    // go.
    EXPECT_LT(testsupport::rms(left, 3 * 44100 - 4410), 0.01);          // released at the end
    juce::File(juce::String(job.outputFile)).deleteFile();
}

// Builds the file with JUCE's own MIDI writer and checks by level that two notes sound where their
// ticks put them, with a quiet gap between.
TEST(RenderTool, MidiFileNotesSoundAtTheirTimes)
{
    juce::MidiMessageSequence track;
    // 960 ticks a quarter note at the default 120 bpm: 1920 ticks a second.
    const double tick = 1920.0;
    // Event times are in ticks, so the notes run from tick 0 to 960 and from 3840 to 4800, that is
    // 0 to 0.5 s and 2 to 2.5 s.
    track.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0.0);
    track.addEvent(juce::MidiMessage::noteOff(1, 45), 0.5 * tick);
    track.addEvent(juce::MidiMessage::noteOn(1, 52, static_cast<juce::uint8>(100)), 2.0 * tick);
    track.addEvent(juce::MidiMessage::noteOff(1, 52), 2.5 * tick);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    const juce::File midiPath = tempFile("brevina-render-test.mid");
    // A JUCE FileOutputStream opened on an existing file writes at its end, so a leftover from an
    // earlier run would stay in front of the new data.
    midiPath.deleteFile();
    {
        // The inner scope closes the stream, which writes out what it still buffers, before the
        // render opens the same path.
        juce::FileOutputStream out(midiPath);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(file.writeTo(out));
    }

    RenderJob job;
    job.midiFile = midiPath.getFullPathName().toStdString();
    job.sampleRate = 48000.0;
    job.blockSize = 512;
    job.tailSeconds = 1.0;
    job.outputFile = tempFile("brevina-render-midi.wav").getFullPathName().toStdString();
    const auto result = brevina::tools::runRender(job);
    ASSERT_TRUE(result.ok) << result.error;
    double rate = 0.0;
    const auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    ASSERT_EQ(channels.size(), 2u);
    const auto& left = channels[0];
    // Turns seconds into a sample index at this job's 48000 Hz, for example 0.1 s into 4800. The
    // `at` helper further down assumes 44100 Hz and would not fit here.
    const auto second = [](double s) { return static_cast<size_t>(s * 48000.0); };
    EXPECT_GT(testsupport::rms(left, second(0.1), second(0.4)), 0.01); // first note
    // The window opens 1.1 s after the first note's end and closes 0.1 s before the second note's
    // start.
    EXPECT_LT(testsupport::rms(left, second(1.6), second(1.9)), 0.01); // silence between
    EXPECT_GT(testsupport::rms(left, second(2.1), second(2.4)), 0.01); // second note
    midiPath.deleteFile();
    juce::File(juce::String(job.outputFile)).deleteFile();
}

// One job is reused for three failures in turn: a path that does not exist, a file with unusable
// content, and an unknown parameter id. The error text has to carry enough to find the cause.
TEST(RenderTool, BadFilesAndIdsAreReportedNotCrashed)
{
    RenderJob job;
    job.midiFile = "/nonexistent/song.mid";
    auto result = brevina::tools::runRender(job);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("can't open"), std::string::npos);

    const juce::File junk = tempFile("brevina-render-junk.mid");
    junk.replaceWithText("this is not a MIDI file");
    job.midiFile = junk.getFullPathName().toStdString();
    result = brevina::tools::runRender(job);
    EXPECT_FALSE(result.ok);
    junk.deleteFile();

    // With the MIDI file cleared the job is a plain note again, so the unknown id is what is left
    // to fail.
    job.midiFile.clear();
    job.settings = { { "noSuchParameter", 1.0f } };
    result = brevina::tools::runRender(job);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("noSuchParameter"), std::string::npos);
}

namespace
{
// Takes raw bytes instead of going through a MIDI writer, so that broken files can reach the disk
// exactly as listed.
juce::File writeMidi(const char* name, const std::vector<uint8_t>& bytes)
{
    const juce::File file = tempFile(name);
    file.deleteFile();
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

// A job with a one-second tail, so the expected length is the time of the last event plus 1 s.
// Anything not set here keeps the job's default, the seed included; tests that compare takes set
// their own.
RenderJob midiJob(const juce::File& midi, const char* out)
{
    RenderJob job;
    job.midiFile = midi.getFullPathName().toStdString();
    job.sampleRate = 44100.0;
    job.blockSize = 256;
    job.tailSeconds = 1.0;
    job.outputFile = tempFile(out).getFullPathName().toStdString();
    // Removes an old result, so that a later check for the file's existence speaks about this run
    // alone.
    juce::File(juce::String(job.outputFile)).deleteFile();
    return job;
}

// A render or read that fails is recorded as a test failure and gives an empty vector, so callers
// check the size before they rely on positions.
std::vector<float> renderLeft(const RenderJob& job)
{
    const auto result = brevina::tools::runRender(job);
    EXPECT_TRUE(result.ok) << result.error;
    double rate = 0.0;
    auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    juce::File(juce::String(job.outputFile)).deleteFile();
    return channels.empty() ? std::vector<float> {} : channels[0];
}

// Valid for jobs from midiJob, which run at 44100 Hz. The product is cut to a whole frame:
// at(0.95) is 41895 and at(2.5) is 110250.
size_t at(double seconds)
{
    return static_cast<size_t>(seconds * 44100.0);
}
} // namespace

TEST(RenderTool, HostileFilesAreRefusedBeforeAnythingIsRendered)
{
    using testsupport::fromHex;
    using testsupport::midiFile;
    // `tooLong` separates a readable file whose length is over the limit from one whose content is
    // refused; the command test below sees the two as different exit statuses.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool tooLong;
    };
    // Lengths follow from ticks and tempo. The third row's 0xFFFFFF is 16777215 ticks; at 960 a
    // quarter and the default 120 bpm that is 1920 ticks a second, so about 8738 s or 2.4 hours.
    const std::vector<Case> cases = {
        { "a delta of about 25 hours", fromHex("4d546864000000060000000100604d54726b0000000f009024648898c83480240000ff2f00"), true },
        { "a delta past the int range", fromHex("4d546864000000060000000100604d54726b0000000f00902464ffffff7f80240000ff2f00"), true },
        { "0xFFFFFF ticks at 960 a quarter", midiFile(960, { "00 902464 87ffff7f 802400 00ff2f00" }), true },
        { "two hours", midiFile(96, { "00 902464 00ff51030f4240 aa 98 00 802400 00ff2f00" }), true },
        { "a tempo of 0", midiFile(96, { "00ff5103000000 00902464 60802400 00ff2f00" }), false },
        { "a tempo of the wrong length", midiFile(96, { "00ff51020100 00902464 60802400 00ff2f00" }), false },
        { "a time division of 0", midiFile(0, { "00902464 60802400 00ff2f00" }), false },
        { "no track", midiFile(96, {}), false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::File midi = writeMidi("brevina-render-hostile.mid", c.bytes);
        const RenderJob job = midiJob(midi, "brevina-render-hostile.wav");
        // Declared outside the counted scope, so that the checks can read it after the counting
        // has ended.
        brevina::tools::RenderResult result;
        size_t allocations = 0;
        {
            // Only the render call lies inside the scope. The MIDI file and the job are made
            // before it, and the count is taken before the EXPECT macros can allocate anything.
            testsupport::AllocationScope scope;
            result = brevina::tools::runRender(job);
            allocations = scope.count();
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.tooLong, c.tooLong);
        EXPECT_FALSE(result.error.empty());
        // Refused from the file alone: no instrument built, no audio allocated, nothing written.
        EXPECT_LT(allocations, 100u);
        EXPECT_FALSE(juce::File(juce::String(job.outputFile)).exists());
        midi.deleteFile();
    }
}

// Runs the built tool as its own process, because the exit status exists only there: 2 for a
// refused argument or an overlong file, 1 for a file it cannot use.
TEST(RenderTool, TheCommandExitsWithStatusTwoForATooLongFile)
{
    const juce::File midi = writeMidi("brevina-render-long.mid", testsupport::midiFile(960, { "00 902464 87ffff7f 802400" }));
    const juce::File out = tempFile("brevina-render-long.wav");
    // Paths stand in single quotes for the shell, which keeps spaces in them together. `extra` is
    // left unquoted, so it can hold several options.
    const auto run = [&](const std::string& extra) {
        const std::string command = std::string("'") + BREVINA_RENDER_TOOL + "' --midi '" + midi.getFullPathName().toStdString() +
                                    "' --out '" + out.getFullPathName().toStdString() + "' " + extra + " 2>/dev/null";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be taken out of
        // it. A shell that did not exit normally gives -1, which matches no expected value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), 2);
    // A limit of 600 s is still far below this file's roughly 8738 s, so giving the option must
    // not let it through.
    EXPECT_EQ(run("--max-seconds 600"), 2);
    EXPECT_EQ(run("--set synth1LowPassCutoff=1e39"), 2); // refused argument
    EXPECT_FALSE(out.exists());
    // The same path now holds text that is no MIDI, so the same command line must change from
    // status 2 to status 1.
    midi.replaceWithText("not a MIDI file");
    EXPECT_EQ(run(""), 1);
    midi.deleteFile();
}

TEST(RenderTool, ANoteOnAndOffOnOneTickDoNotHang)
{
    // Note 45 on and off at tick 0, then an unheld note-off two seconds later that only
    // stretches the render.
    const juce::File midi = writeMidi("brevina-render-tick.mid", testsupport::midiFile(96, { "00 902d64 00 802d00 8300 803000" }));
    const auto left = renderLeft(midiJob(midi, "brevina-render-tick.wav"));
    // The late note-off lies at 2 s and the tail adds 1 s, so the render has 132300 frames
    // although no note is held for that long.
    ASSERT_EQ(left.size(), at(3.0));
    EXPECT_TRUE(testsupport::allFinite(left));
    // A stuck note would still sound between 1.5 s and 3 s. The limit is a hundred times lower
    // than the one used for a sounding note.
    EXPECT_LT(testsupport::rms(left, at(1.5), at(3.0)), 1e-4);

    // The same note held for a second sounds, so the silence above is the release.
    midi.replaceWithData(testsupport::midiFile(96, { "00 902d64 8140 802d00 8240 803000" }).data(),
                         testsupport::midiFile(96, { "00 902d64 8140 802d00 8240 803000" }).size());
    // The window from 0.2 s to 0.9 s stays inside the held second, clear of both the start and the
    // release.
    const auto held = renderLeft(midiJob(midi, "brevina-render-tick.wav"));
    EXPECT_GT(testsupport::rms(held, at(0.2), at(0.9)), 0.01);
    midi.deleteFile();
}

TEST(RenderTool, NotesPlayAfterAProgramChangeAndAtSmpteTimes)
{
    // Program 5 (the sixth listed preset), then a note from 0 to 1 s.
    const juce::File midi = writeMidi("brevina-render-program.mid", testsupport::midiFile(96, { "00 c005 00 902d64 8140 802d00" }));
    const auto left = renderLeft(midiJob(midi, "brevina-render-program.wav"));
    EXPECT_GT(testsupport::rms(left, at(0.2), at(0.9)), 0.01);

    // 25 frames of 40 ticks: a note from 1 s to 1.5 s.
    const auto smpte = testsupport::midiFile(0xE728, { "8768 902d64 8374 802d00" });
    // Pointer and size come from one named vector, which is still alive while the file is written.
    midi.replaceWithData(smpte.data(), smpte.size());
    const auto timed = renderLeft(midiJob(midi, "brevina-render-program.wav"));
    // 25 frames of 40 ticks make 1000 ticks a second whatever the tempo. The note ends at 1.5 s
    // and the tail adds 1 s, which gives 110250 frames.
    ASSERT_EQ(timed.size(), at(2.5));
    // Stops 50 ms before the note begins at 1 s, so a note placed too early by more than that is
    // caught.
    EXPECT_LT(testsupport::rms(timed, 0, at(0.95)), 1e-4);
    EXPECT_GT(testsupport::rms(timed, at(1.1), at(1.45)), 0.01);
    midi.deleteFile();
}

TEST(RenderTool, SetTakesTheOwnParametersToo)
{
    // "compEnabled" and the sub octave are own parameters, not definition rows.
    brevina::tools::RenderJob job;
    job.note = 36;
    job.noteSeconds = 0.3;
    // With no tail the render ends at the note's release, so the measured level is not thinned out
    // by silence.
    job.tailSeconds = 0.0;
    job.sampleRate = 44100.0;
    job.blockSize = 256;
    job.outputFile = tempFile("brevina-render-own.wav").getFullPathName().toStdString();
    // An unknown id makes the render fail, as the test of bad ids shows, so a good result means
    // that these three were found.
    job.settings = { { "compEnabled", 1.0f }, { "synth1SubOctave", 0.0f }, { "syn_hold_t", 0.0f } };
    const auto result = brevina::tools::runRender(job);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_GT(result.rms, 0.01);
    juce::File(job.outputFile).deleteFile();
}

// --property goes through the state code a load takes: the same keys, the same mending, the
// same settings in the instrument; the first sound's own properties stay where not given.
TEST(RenderTool, PropertiesReachTheInstrumentAsAStateLoadSetsThem)
{
    // `args` may be empty; that row pins the values the others fall back to where a property is
    // not given or is out of range.
    struct Case
    {
        std::vector<std::string> args;
        bool duophonic;
        int voiceMode;
        float baseFreq;
    };
    const std::vector<Case> cases = {
        { {}, false, 1, 440.0f },
        { { "--property", "duophonicEnabled=1" }, true, 1, 440.0f },
        { { "--property", "voiceAllocationMode=3", "--property", "baseFreq=432" }, false, 3, 432.0f },
        { { "--property", "voiceAllocationMode=7" }, false, 1, 440.0f }, // outside 0...3: 1
        { { "--property", "baseFreq=-5" }, false, 1, 440.0f },           // not above 0: 440
    };
    for (const Case& c : cases)
    {
        RenderJob job;
        std::string error;
        ASSERT_TRUE(brevina::tools::parseRenderArguments(c.args, job, error)) << error;
        // Builds the instrument from the job without playing it, so its settings can be read
        // directly instead of being judged from sound.
        auto instrument = brevina::tools::makeRenderInstrument(job, error);
        ASSERT_NE(instrument, nullptr) << error;
        // A reference into the instrument, valid only while `instrument` lives, which here is the
        // rest of this pass.
        brevina::BrevinaGraph& g = instrument->engine().patch();
        // args[0] is the option itself, so the label is the key and value after it, for example
        // "duophonicEnabled=1".
        const std::string name = c.args.empty() ? "first sound" : c.args[1];
        // This getter is what reflects the duophonicEnabled property: it must be true in the row
        // that sets the property to 1 and false in the others.
        EXPECT_EQ(g.requestedPolyphonic(), c.duophonic) << name;
        EXPECT_EQ(g.getVoiceAllocationMode(), c.voiceMode) << name;
        EXPECT_FLOAT_EQ(g.baseFreq, c.baseFreq) << name;
    }
}

// ---- The sound a render starts from, and program changes in the played file.

namespace
{
// Equality is exact, sample for sample and in length, with no tolerance. Two empty takes are equal
// too, so a test has to check the length or rely on the helper having reported the failure.
struct Take
{
    std::vector<float> left, right;
    bool operator==(const Take& other) const { return left == other.left && right == other.right; }
};

// The samples as the tool's WAV file holds them (24 bits), through the same writer.
Take asWritten(const Take& take, double rate)
{
    const juce::File file = tempFile("brevina-render-reference.wav");
    // createOutputStream also writes at the end of an existing file, so the old reference must go
    // first.
    file.deleteFile();
    {
        // The writer has to be destroyed before the file is read back, as that completes the WAV
        // header and closes the stream.
        juce::WavAudioFormat wav;
        // release() hands the stream to the writer, which deletes it from then on. Two channels,
        // 24 bits, no metadata.
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(file.createOutputStream().release(), rate, 2, 24, {}, 0));
        EXPECT_NE(writer, nullptr);
        if (writer == nullptr)
            return {};
        // The frame count below is taken from the left channel alone, so the right one must hold
        // at least as many samples.
        const float* channels[2] = { take.left.data(), take.right.data() };
        writer->writeFromFloatArrays(channels, 2, static_cast<int>(take.left.size()));
    }
    double readRate = 0.0;
    auto channels = readWav(file, readRate);
    file.deleteFile();
    return channels.size() == 2 ? Take { channels[0], channels[1] } : Take {};
}

// Restarts the shared generators before rendering, so a take does not depend on what ran earlier
// in the process. The job's seed is left to the caller, and takes that are to be equal need the
// same one.
Take toolTake(const RenderJob& job)
{
    zelk::restartSharedGeneratorsForTesting();
    const auto result = brevina::tools::runRender(job);
    EXPECT_TRUE(result.ok) << result.error;
    double rate = 0.0;
    auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    juce::File(juce::String(job.outputFile)).deleteFile();
    return channels.size() == 2 ? Take { channels[0], channels[1] } : Take {};
}

// At 44100 Hz the note ends at frame 22050. Blocks of 256 put that 34 frames into the block
// starting at 22016, so the comparison also covers an event inside a block.
RenderJob noteJob(const char* out)
{
    RenderJob job;
    job.note = 40;
    job.noteSeconds = 0.5;
    job.tailSeconds = 0.25;
    job.sampleRate = 44100.0;
    job.blockSize = 256;
    job.seed = 3;
    job.outputFile = tempFile(out).getFullPathName().toStdString();
    return job;
}

// `frame` counts from the start of the take; hostTake turns it into a position within a block.
struct HostEvent
{
    long long frame;
    juce::MidiMessage message;
};

// The plug-in's processor as a host plays it: made with the job's seed, `load` gives it its
// sound, then `total` frames in host blocks of the job's size through processBlock, with the
// events in MIDI buffers.
Take hostTake(const RenderJob& job, const std::function<void(brevina::BrevinaProcessor&)>& load,
              const std::vector<HostEvent>& events, long long total)
{
    // Declared before the processor and so destroyed after it, which keeps JUCE's framework
    // running for the processor's whole life.
    juce::ScopedJuceInitialiser_GUI framework;
    zelk::restartSharedGeneratorsForTesting();
    // Set before the processor is made, so that random numbers drawn during construction already
    // follow the job's seed.
    platform::setRandomSeedSequence(job.seed);
    brevina::BrevinaProcessor processor(brevina::BrevinaProcessor::UserData::none);
    // The sound goes in before prepareToPlay, so playing starts with it from the first block.
    load(processor);
    processor.setRateAndBufferSizeDetails(job.sampleRate, job.blockSize);
    processor.prepareToPlay(job.sampleRate, job.blockSize);
    Take take;
    juce::AudioBuffer<float> buffer(2, job.blockSize);
    for (long long start = 0; start < total; start += job.blockSize)
    {
        // The last block may be short: 33075 frames are 129 blocks of 256 and one of 51.
        const int frames = static_cast<int>(std::min<long long>(job.blockSize, total - start));
        // The last argument lets the buffer shrink without a new allocation. Old samples are not
        // cleared, so the processor has to fill the block itself.
        buffer.setSize(2, frames, false, false, true);
        juce::MidiBuffer midi;
        // Start is included and end is not, so an event on a block border falls into one block
        // only. MidiBuffer keeps events at the same position in the order they were added.
        for (const HostEvent& e : events)
            if (e.frame >= start && e.frame < start + frames)
                midi.addEvent(e.message, static_cast<int>(e.frame - start));
        processor.processBlock(buffer, midi);
        take.left.insert(take.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        take.right.insert(take.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
    }
    // The seed sequence is process-wide. Passing no seed keeps this job's seed from staying set
    // for whatever runs next.
    platform::setRandomSeedSequence(std::nullopt);
    // The tool's take has been rounded to 24 bits by its file, so the host's floats need the same
    // rounding before an exact comparison can hold.
    return asWritten(take, job.sampleRate);
}

// The job's held note.
Take hostTake(const RenderJob& job, const std::function<void(brevina::BrevinaProcessor&)>& load)
{
    // Each time is rounded to frames on its own and then added: 22050 for the note and 11025 for
    // the tail give 33075 for noteJob.
    const long long off = std::llround(job.noteSeconds * job.sampleRate);
    return hostTake(job, load,
                    { { 0, juce::MidiMessage::noteOn(1, job.note, static_cast<juce::uint8>(job.velocity)) },
                      { off, juce::MidiMessage::noteOff(1, job.note) } },
                    off + std::llround(job.tailSeconds * job.sampleRate));
}

// Gives -1 for a name that is not a factory preset; callers use the sign to tell a factory program
// from a pack preset.
int factoryProgram(const juce::String& name)
{
    for (int i = 0; i < brevina::FactoryPresets::count(); ++i)
        if (brevina::FactoryPresets::name(i) == name)
            return i;
    return -1;
}

// The first preset text of the embedded packs, as the library holds it.
juce::XmlElement firstPackPreset()
{
    juce::ScopedJuceInitialiser_GUI framework;
    brevina::tools::RenderInstrument instrument;
    const auto& packs = instrument.library().packPresets;
    EXPECT_FALSE(packs.isEmpty());
    // Returned by value, so the element outlives the library it came from. The fallback has no
    // name attribute, which makes the caller's check for a name stop the test.
    return packs.isEmpty() ? juce::XmlElement("Brev") : packs.getReference(0);
}

// Sums in double and stops at the end of the shorter vector, but divides by the full range asked
// for, so missing samples count as no difference. An empty or reversed range gives 0.
double rmsDifference(const std::vector<float>& a, const std::vector<float>& b, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end && i < a.size() && i < b.size(); ++i)
        sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}
} // namespace

// A preset by name renders as the plug-in plays it once a host loads it as a program, or
// the library loads the pack's text; the sounds differ from the first sound.
TEST(RenderTool, APresetByNameRendersAsTheProcessorPlaysItOnceLoaded)
{
    const juce::XmlElement pack = firstPackPreset();
    const juce::String packName = pack.getStringAttribute("name");
    ASSERT_TRUE(packName.isNotEmpty());
    // The pack's name must not be a factory name too, or the loop below would load it as a program
    // and leave the XML route untested.
    ASSERT_LT(factoryProgram(packName), 0);

    RenderJob first = noteJob("brevina-render-first.wav");
    const Take firstSound = toolTake(first);
    for (const juce::String& name : { juce::String("Acid Bass 1"), juce::String("Zombi Horror VHS"), packName })
    {
        SCOPED_TRACE(name);
        RenderJob job = noteJob("brevina-render-preset.wav");
        job.preset = name.toStdString();
        const Take tool = toolTake(job);
        const int program = factoryProgram(name);
        const Take host = hostTake(job, [&](brevina::BrevinaProcessor& p) {
            if (program >= 0)
                p.setCurrentProgram(program);
            else
                p.loadPresetFromXML(pack);
            // Shows that the load took hold on the host's side, before its sound is used as the
            // reference.
            EXPECT_EQ(p.currentPreset.name, name);
        });
        // 0.75 s make 33075 frames. An empty take stops here, before it could equal another empty
        // one.
        ASSERT_EQ(tool.left.size(), static_cast<size_t>(0.75 * 44100));
        EXPECT_TRUE(tool == host);
        // Equality with the host alone would also hold if both sides ignored the preset and played
        // the first sound.
        EXPECT_FALSE(tool == firstSound);
        EXPECT_GT(testsupport::rms(tool.left, 4410, 22050), 0.01);
    }
}

// A user preset is found by name only when no factory or pack preset has it, in the user's
// preset folder, and renders as its file does.
TEST(RenderTool, AUserPresetIsFoundByNameInTheUsersFolder)
{
    const juce::File config = tempFile("brevina-render-config");
    config.deleteRecursively();
    const juce::File folder = config.getChildFile("Zelk/User Presets/Brevina");
    ASSERT_TRUE(folder.createDirectory());
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // A copy, because the text getenv points to may change or go away once setenv has run.
    const std::string kept = previous != nullptr ? previous : "";
    // Points the user's configuration folder at the test's own directory, so that real presets are
    // neither read nor touched. The last argument 1 replaces an existing value.
    setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);

    // The quotes are part of the search, so only the complete value "Acid Bass 2" is renamed.
    // Everything that shapes the sound stays as in the factory text.
    auto text = brevina::FactoryPresets::text(factoryProgram("Acid Bass 2")).replace("\"Acid Bass 2\"", "\"My Own Bass\"");
    folder.getChildFile("My Own Bass.brevinaPreset").replaceWithText(text);
    // Same name as a factory preset: the factory's wins.
    folder.getChildFile("Acid Bass 1.brevinaPreset").replaceWithText(text);

    RenderJob byName = noteJob("brevina-render-user.wav");
    byName.preset = "My Own Bass";
    RenderJob byFile = noteJob("brevina-render-user-file.wav");
    byFile.presetFile = folder.getChildFile("My Own Bass.brevinaPreset").getFullPathName().toStdString();
    RenderJob factoryByName = noteJob("brevina-render-user-factory.wav");
    factoryByName.preset = "Acid Bass 1";
    RenderJob acid2 = noteJob("brevina-render-acid2.wav");
    acid2.preset = "Acid Bass 2";
    const Take user = toolTake(byName);
    EXPECT_TRUE(user == toolTake(byFile));
    EXPECT_TRUE(user == toolTake(acid2)); // the same values under another name
    const Take factory = toolTake(factoryByName);
    EXPECT_FALSE(factory == user);
    // The host loads the factory program by number, which settles that the factory sound was taken
    // and not the file of the same name in the user's folder.
    EXPECT_TRUE(factory == hostTake(factoryByName, [](brevina::BrevinaProcessor& p) { p.setCurrentProgram(factoryProgram("Acid Bass 1")); }));

    // An unset variable and an empty one are not the same, so the two cases are restored
    // differently. The checks since setenv are EXPECTs, which carry on after a failure; an ASSERT
    // there could leave the changed value in place.
    if (previous != nullptr)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    config.deleteRecursively();
}

// A state chunk as a host saves it renders as a processor restoring it plays it.
TEST(RenderTool, AStateChunkRendersAsTheProcessorRestoringItPlaysIt)
{
    // Lives outside the scope, so the saved state outlasts the processor that wrote it and can go
    // to both the tool and a new processor.
    juce::MemoryBlock chunk;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        brevina::BrevinaProcessor saved(brevina::BrevinaProcessor::UserData::none);
        // The program is loaded first and the changes are made on top of it, so the chunk holds
        // something that the preset by itself does not.
        saved.setCurrentProgram(factoryProgram("Acid Bass 1"));
        saved.setParamValue("synth1LowPassCutoff", 0.2f);
        saved.setParamValue("compEnabled", 1.0f);
        juce::ValueTree properties("Brev");
        properties.setProperty("duophonicEnabled", 1, nullptr);
        saved.loadCustomProperties(properties);
        saved.getStateInformation(chunk);
    }
    const juce::File file = tempFile("brevina-render-state.bin");
    ASSERT_TRUE(file.replaceWithData(chunk.getData(), chunk.getSize()));

    RenderJob job = noteJob("brevina-render-state.wav");
    job.stateFile = file.getFullPathName().toStdString();
    const Take tool = toolTake(job);
    const Take host = hostTake(job, [&](brevina::BrevinaProcessor& p) {
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        // Confirms that the custom property came through the chunk. If both sides lost it, the
        // equality below would still hold.
        EXPECT_TRUE(p.patch().requestedPolyphonic());
    });
    EXPECT_TRUE(tool == host);
    RenderJob preset = noteJob("brevina-render-state-preset.wav");
    preset.preset = "Acid Bass 1";
    EXPECT_FALSE(tool == toolTake(preset)); // the saved changes are in it
    file.deleteFile();
}

// Runs the command for each bad input and checks three things: the exit status, a telling piece of
// the error output, and that no output file appears.
TEST(RenderTool, BadPresetNamesAndFilesExitWithStatusOneAndSayWhy)
{
    const juce::File junk = tempFile("brevina-render-junk.bin");
    junk.replaceWithText("this is neither a preset nor a state");
    const juce::File doctype = tempFile("brevina-render-doctype.brevinaPreset");
    doctype.replaceWithText("<?xml version=\"1.0\"?><!DOCTYPE Brev [<!ENTITY x \"y\">]><Brev name=\"&x;\"/>");
    // A valid preset used twice: as the input that must render at the end, and as a --state
    // argument, where it must be refused because it is not a state chunk.
    const juce::File preset = tempFile("brevina-render-good.brevinaPreset");
    preset.replaceWithText(brevina::FactoryPresets::text(factoryProgram("Acid Bass 1")));
    // A chunk's frame around a text the intake refuses.
    juce::MemoryBlock badChunk;
    {
        const juce::String text = doctype.loadFileAsString();
        // The size is in UTF-8 bytes and leaves out the closing zero, which is appended separately
        // below. A text of n bytes thus makes a chunk of n + 9.
        const auto n = static_cast<juce::uint32>(text.getNumBytesAsUTF8());
        badChunk.append("VC2!", 4);
        // Lowest byte first, written out by hand so that it does not depend on the machine: a
        // length of 300 would become 2C 01 00 00 in hex.
        const juce::uint8 length[4] = { static_cast<juce::uint8>(n), static_cast<juce::uint8>(n >> 8), static_cast<juce::uint8>(n >> 16),
                                        static_cast<juce::uint8>(n >> 24) };
        badChunk.append(length, 4);
        badChunk.append(text.toRawUTF8(), n);
        badChunk.append("", 1);
    }
    const juce::File refusedChunk = tempFile("brevina-render-refused.bin");
    refusedChunk.replaceWithData(badChunk.getData(), badChunk.getSize());
    const juce::File out = tempFile("brevina-render-bad.wav");
    const juce::File messages = tempFile("brevina-render-bad.txt");
    // A named pipe with no writer: a reader that opened it would wait for ever.
    const juce::File pipe = tempFile("brevina-render-pipe");
    pipe.deleteFile();
    // mkfifo fails when the path already exists, which is why it is deleted just above.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const std::string pipePath = "'" + pipe.getFullPathName().toStdString() + "'";

    // `options` is pasted into a shell command as it stands, so paths in it bring their own
    // quotes. `says` must appear somewhere in what the tool writes to its error output.
    struct Case
    {
        std::string options;
        int status;
        std::string says;
    };
    // Status 2 marks options that are wrong in themselves, such as two sources at once or an empty
    // name. Status 1 marks well-formed options whose preset or file cannot be used.
    const std::vector<Case> cases = {
        { "--preset 'No Such Preset'", 1, "No Such Preset" },
        { "--preset-file /nonexistent/x.brevinaPreset", 1, "/nonexistent/x.brevinaPreset" },
        { "--preset-file '" + junk.getFullPathName().toStdString() + "'", 1, junk.getFileName().toStdString() },
        { "--preset-file '" + doctype.getFullPathName().toStdString() + "'", 1, doctype.getFileName().toStdString() },
        { "--state /nonexistent/state.bin", 1, "/nonexistent/state.bin" },
        { "--state '" + junk.getFullPathName().toStdString() + "'", 1, junk.getFileName().toStdString() },
        { "--state '" + preset.getFullPathName().toStdString() + "'", 1, preset.getFileName().toStdString() },
        { "--state '" + refusedChunk.getFullPathName().toStdString() + "'", 1, refusedChunk.getFileName().toStdString() },
        { "--preset 'Acid Bass 1' --state x", 2, "only one of" },
        { "--preset ''", 2, "--preset" },
        { "--state " + pipePath, 1, "named pipe" },
        { "--preset-file " + pipePath, 1, pipe.getFileName().toStdString() },
        { "--midi " + pipePath, 1, "named pipe" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        // Cleared before each run, so the check below cannot be misled by a file from another
        // case.
        out.deleteFile();
        // Under a time-out, so that a read that waits fails the case instead of hanging the test.
        const std::string command = std::string("timeout 60 '") + BREVINA_RENDER_TOOL + "' --seconds 0.1 --tail 0 --out '" +
                                    out.getFullPathName().toStdString() + "' " + c.options + " >/dev/null 2>'" +
                                    messages.getFullPathName().toStdString() + "'";
        const int status = std::system(command.c_str());
        // When the time is up, `timeout` normally exits with 124, which equals none of the
        // expected statuses.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status);
        EXPECT_NE(messages.loadFileAsString().toStdString().find(c.says), std::string::npos) << messages.loadFileAsString();
        EXPECT_FALSE(out.exists());
    }
    // A good preset file renders.
    const std::string command = std::string("'") + BREVINA_RENDER_TOOL + "' --seconds 0.1 --tail 0 --out '" +
                                out.getFullPathName().toStdString() + "' --preset-file '" + preset.getFullPathName().toStdString() +
                                "' >/dev/null 2>&1";
    // Zero from std::system means that the shell ran and the tool ended with status 0, so no
    // decoding is needed here.
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(out.exists());
    for (const juce::File& f : { junk, doctype, preset, refusedChunk, out, messages, pipe })
        f.deleteFile();
}

// Program N in the file loads place N of the library's list (factory and pack presets in
// name order) at the event's own frame, also inside a host block and before a note of the
// same frame: the take equals one that loads that preset by name at that frame, and is the
// first sound's take until then.
TEST(RenderTool, AProgramChangeInTheFileSwitchesTheSoundAtItsPlace)
{
    struct Case
    {
        int program;
        long long frame;   // of the program change, at 44100 Hz
        bool noteBefore;   // note 52 at the same frame, before it in the file
    };
    // 128 ticks at 192 a second are two thirds of a second, so frame 29400. Its block starts at
    // 29184, which puts the change 216 frames inside. 127 is the highest program number MIDI can
    // carry.
    const std::vector<Case> cases = {
        { 5, 0, false },
        { 40, 29400, false }, // 128 ticks: inside a block of 256
        { 127, 29400, true }, // a pack preset's place
    };
    using Event = brevina::InstrumentEngine::MidiEvent;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        // Note 45 from tick 0 to 384 (2 s, 96 ticks a quarter note at 120 bpm).
        char track[128];
        // The program goes in as two hex digits, so 40 is written as 28 and 127 as 7f.
        if (c.frame == 0)
            std::snprintf(track, sizeof track, "00 902d64 00 c0%02x 8300 802d00", c.program);
        else
            std::snprintf(track, sizeof track, "00 902d64 8100 %s c0%02x 8200 802d00 00 803400", c.noteBefore ? "903464 00" : "",
                          c.program);
        const juce::File midi = writeMidi("brevina-render-pc.mid", testsupport::midiFile(96, { track }));
        const juce::File plain = writeMidi("brevina-render-nopc.mid", testsupport::midiFile(96, { "00 902d64 8300 802d00" }));
        RenderJob job = midiJob(midi, "brevina-render-pc.wav");
        job.seed = 3;
        const Take changed = toolTake(job);
        RenderJob unchanged = midiJob(plain, "brevina-render-nopc.wav");
        // The same seed as the job with the change, so the two takes can be identical until that
        // change.
        unchanged.seed = 3;
        const Take first = toolTake(unchanged);
        const size_t total = at(3.0);
        ASSERT_EQ(changed.left.size(), total);
        ASSERT_EQ(first.left.size(), total);

        // By hand: the first sound up to the frame, then the listed preset by name.
        std::vector<std::pair<long long, Event>> events = { { 0, { 0, 3, { 0x90, 45, 100 } } },
                                                            { 88200, { 0, 3, { 0x80, 45, 0 } } } };
        // Goes in behind the first event to keep the list in frame order. In the file the note
        // comes before the program change, yet by hand the preset is loaded first, so the tool
        // must let the change go ahead of a note on the same frame.
        if (c.noteBefore)
            events.insert(events.begin() + 1, { { c.frame, { 0, 3, { 0x90, 52, 100 } } }, { 88200, { 0, 3, { 0x80, 52, 0 } } } });
        std::string name;
        Take byName;
        {
            // The hand-made take needs the same random start as toolTake gives, and before the
            // instrument is built.
            zelk::restartSharedGeneratorsForTesting();
            unchanged.outputFile = job.outputFile;
            std::string error;
            auto instrument = brevina::tools::makeRenderInstrument(unchanged, error);
            ASSERT_NE(instrument, nullptr) << error;
            const auto listed = instrument->library().getFilteredPresets();
            // Programs are places in this list, so its size is pinned: a preset added or removed
            // fails here, not as a puzzling difference in sound. It also keeps the index below in
            // range.
            ASSERT_EQ(listed.size(), 306);
            name = listed[c.program].name.toStdString();
            // Sized in advance because `play` writes straight to its place in the take.
            byName.left.resize(total);
            byName.right.resize(total);
            // Plays the frames from `from` up to but not including `to`, with event positions
            // counted from the start of the piece. The note-off at 88200 lands 136 frames into the
            // block that starts at 88064.
            const auto play = [&](long long from, long long to) {
                std::vector<Event> piece;
                for (const auto& [frame, e] : events)
                    if (frame >= from && frame < to)
                        piece.push_back({ static_cast<int>(frame - from), e.size, { e.bytes[0], e.bytes[1], e.bytes[2] } });
                instrument->engine().processBlock(&byName.left[static_cast<size_t>(from)], &byName.right[static_cast<size_t>(from)],
                                                  static_cast<int>(to - from), piece.data(), static_cast<int>(piece.size()));
            };
            // Steps of 256 match midiJob's block size, so the pieces played here line up with the
            // tool's blocks.
            for (long long start = 0; start < static_cast<long long>(total); start += 256)
            {
                const long long end = std::min<long long>(start + 256, static_cast<long long>(total));
                long long from = start;
                // Splits a block only when the change lies strictly inside it: the block from
                // 29184 to 29440 becomes pieces of 216 and 40 frames. A change on the block's
                // first frame needs no split.
                if (c.frame > start && c.frame < end)
                {
                    play(start, c.frame);
                    from = c.frame;
                }
                // True either after a split or when the change falls on the block's start, as with
                // frame 0. In both cases the preset is loaded before the rest of the block is
                // played.
                if (c.frame == from)
                {
                    ASSERT_TRUE(instrument->loadPreset(name, error)) << error;
                }
                play(from, end);
            }
            EXPECT_EQ(instrument->library().getCurrentPreset().name.toStdString(), name);
        }
        EXPECT_TRUE(changed == asWritten(byName, 44100.0)) << name;

        const auto frame = static_cast<size_t>(c.frame);
        // Up to the change the samples must match exactly, so neither loading early nor preparing
        // the load may touch the sound. For frame 0 the range is empty and the check holds by
        // itself.
        EXPECT_TRUE(std::equal(changed.left.begin(), changed.left.begin() + static_cast<long>(frame), first.left.begin()));
        // Measures the tenth of a second right after the change, which shows that the new sound
        // begins there and not at some later block.
        EXPECT_GT(rmsDifference(changed.left, first.left, frame, frame + 4410), 0.001) << name;
        midi.deleteFile();
        plain.deleteFile();
    }
}

// Controllers and pitch bend reach the instrument as in the plug-in: the default controller
// map moves the cutoff, the preferences' bend range bends.
TEST(RenderTool, ControllersAndPitchBendPlayAsThePluginPlaysThem)
{
    // Note 45 from tick 0 to 384 (2 s); controller 74 to 20 at tick 96, the bend to +3/4 at 192.
    const juce::File midi = writeMidi("brevina-render-cc.mid", testsupport::midiFile(96, { "00 902d64 60 b04a14 60 e00070 8140 802d00" }));
    RenderJob job = midiJob(midi, "brevina-render-cc.wav");
    job.seed = 3;
    const Take tool = toolTake(job);
    // The ticks as frames: 96 is 0.5 s or 22050, 192 is 44100 and 384 is 88200. The pitch wheel
    // rests at 0x2000, so 0x3800 lies 6144 of 8192 steps above it, the 3/4 named above. The empty
    // load leaves the first sound in place.
    const Take host = hostTake(job, [](brevina::BrevinaProcessor&) {},
                               { { 0, juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)) },
                                 { 22050, juce::MidiMessage::controllerEvent(1, 74, 20) },
                                 { 44100, juce::MidiMessage::pitchWheel(1, 0x3800) },
                                 { 88200, juce::MidiMessage::noteOff(1, 45) } },
                               static_cast<long long>(at(3.0)));
    ASSERT_EQ(tool.left.size(), at(3.0));
    EXPECT_TRUE(tool == host);
    // Each of them changes the take.
    const juce::File plain = writeMidi("brevina-render-nocc.mid", testsupport::midiFile(96, { "00 902d64 8300 802d00" }));
    RenderJob still = midiJob(plain, "brevina-render-nocc.wav");
    still.seed = 3;
    const Take without = toolTake(still);
    // Exact equality up to frame 22050 shows that the controller has no effect before its own
    // time.
    EXPECT_TRUE(std::equal(tool.left.begin(), tool.left.begin() + 22050, without.left.begin()));
    // Begins 50 ms after the controller and ends where the bend starts, so the difference measured
    // here is the controller's alone.
    EXPECT_GT(rmsDifference(tool.left, without.left, 22050 + 2205, 44100), 0.001);
    midi.deleteFile();
    plain.deleteFile();
}
