#include "MidiFileBytes.h"
#include "InstrumentEngine.h"
#include "RenderJob.h"
#include "dsp/SharedLaneRandom.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

using brevina::tools::RenderJob;

namespace
{
juce::File tempFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}

// Reads a WAV file back: the channels as float vectors and the rate.
std::vector<std::vector<float>> readWav(const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    EXPECT_NE(reader, nullptr);
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    std::vector<std::vector<float>> channels;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        channels.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + buffer.getNumSamples());
    return channels;
}
} // namespace

TEST(RenderTool, ArgumentsAreReadAndCheckedStrictly)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
    };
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
        EXPECT_EQ(error.empty(), c.ok);
    }
    RenderJob job;
    std::string error;
    ASSERT_TRUE(brevina::tools::parseRenderArguments({ "--note", "48", "--set", "synth1LowPassCutoff=0.25", "--set", "compMix=0.5" }, job, error));
    EXPECT_EQ(job.note, 48);
    ASSERT_EQ(job.settings.size(), 2u);
    EXPECT_EQ(job.settings[1].first, "compMix");
    EXPECT_FLOAT_EQ(job.settings[1].second, 0.5f);
}

// The tool renders once per process; here two renders share a process, so the generators
// that live for the process are put back to their start before each.
TEST(RenderTool, TheSameSeedRendersTheSameFileAndAnotherSeedAnotherTake)
{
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
    ASSERT_GT(first.getSize(), 44u);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.getSize(), other.getSize());
    EXPECT_FALSE(first == other);
}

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
    EXPECT_EQ(result.frames, 3 * 44100);

    double rate = 0.0;
    const auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(rate, 44100.0);
    const auto& left = channels[0];
    EXPECT_TRUE(testsupport::allFinite(left));
    EXPECT_LE(testsupport::peak(left), 1.0);
    EXPECT_GT(testsupport::rms(left, 22050, 44100), 0.01);            // while held
    EXPECT_LT(testsupport::rms(left, 3 * 44100 - 4410), 0.01);          // released at the end
    juce::File(juce::String(job.outputFile)).deleteFile();
}

TEST(RenderTool, MidiFileNotesSoundAtTheirTimes)
{
    juce::MidiMessageSequence track;
    // 960 ticks a quarter note at the default 120 bpm: 1920 ticks a second.
    const double tick = 1920.0;
    track.addEvent(juce::MidiMessage::noteOn(1, 45, static_cast<juce::uint8>(100)), 0.0);
    track.addEvent(juce::MidiMessage::noteOff(1, 45), 0.5 * tick);
    track.addEvent(juce::MidiMessage::noteOn(1, 52, static_cast<juce::uint8>(100)), 2.0 * tick);
    track.addEvent(juce::MidiMessage::noteOff(1, 52), 2.5 * tick);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    const juce::File midiPath = tempFile("brevina-render-test.mid");
    midiPath.deleteFile();
    {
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
    const auto second = [](double s) { return static_cast<size_t>(s * 48000.0); };
    EXPECT_GT(testsupport::rms(left, second(0.1), second(0.4)), 0.01); // first note
    EXPECT_LT(testsupport::rms(left, second(1.6), second(1.9)), 0.01); // silence between
    EXPECT_GT(testsupport::rms(left, second(2.1), second(2.4)), 0.01); // second note
    midiPath.deleteFile();
    juce::File(juce::String(job.outputFile)).deleteFile();
}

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

    job.midiFile.clear();
    job.settings = { { "noSuchParameter", 1.0f } };
    result = brevina::tools::runRender(job);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("noSuchParameter"), std::string::npos);
}

namespace
{
juce::File writeMidi(const char* name, const std::vector<uint8_t>& bytes)
{
    const juce::File file = tempFile(name);
    file.deleteFile();
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

RenderJob midiJob(const juce::File& midi, const char* out)
{
    RenderJob job;
    job.midiFile = midi.getFullPathName().toStdString();
    job.sampleRate = 44100.0;
    job.blockSize = 256;
    job.tailSeconds = 1.0;
    job.outputFile = tempFile(out).getFullPathName().toStdString();
    juce::File(juce::String(job.outputFile)).deleteFile();
    return job;
}

std::vector<float> renderLeft(const RenderJob& job)
{
    const auto result = brevina::tools::runRender(job);
    EXPECT_TRUE(result.ok) << result.error;
    double rate = 0.0;
    auto channels = readWav(juce::File(juce::String(job.outputFile)), rate);
    juce::File(juce::String(job.outputFile)).deleteFile();
    return channels.empty() ? std::vector<float> {} : channels[0];
}

size_t at(double seconds)
{
    return static_cast<size_t>(seconds * 44100.0);
}
} // namespace

TEST(RenderTool, HostileFilesAreRefusedBeforeAnythingIsRendered)
{
    using testsupport::fromHex;
    using testsupport::midiFile;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool tooLong;
    };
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
        brevina::tools::RenderResult result;
        size_t allocations = 0;
        {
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

TEST(RenderTool, TheCommandExitsWithStatusTwoForATooLongFile)
{
    const juce::File midi = writeMidi("brevina-render-long.mid", testsupport::midiFile(960, { "00 902464 87ffff7f 802400" }));
    const juce::File out = tempFile("brevina-render-long.wav");
    const auto run = [&](const std::string& extra) {
        const std::string command = std::string("'") + BREVINA_RENDER_TOOL + "' --midi '" + midi.getFullPathName().toStdString() +
                                    "' --out '" + out.getFullPathName().toStdString() + "' " + extra + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("--max-seconds 600"), 2);
    EXPECT_EQ(run("--set synth1LowPassCutoff=1e39"), 2); // refused argument
    EXPECT_FALSE(out.exists());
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
    ASSERT_EQ(left.size(), at(3.0));
    EXPECT_TRUE(testsupport::allFinite(left));
    EXPECT_LT(testsupport::rms(left, at(1.5), at(3.0)), 1e-4);

    // The same note held for a second sounds, so the silence above is the release.
    midi.replaceWithData(testsupport::midiFile(96, { "00 902d64 8140 802d00 8240 803000" }).data(),
                         testsupport::midiFile(96, { "00 902d64 8140 802d00 8240 803000" }).size());
    const auto held = renderLeft(midiJob(midi, "brevina-render-tick.wav"));
    EXPECT_GT(testsupport::rms(held, at(0.2), at(0.9)), 0.01);
    midi.deleteFile();
}

TEST(RenderTool, NotesPlayAfterAProgramChangeAndAtSmpteTimes)
{
    // Program 5 (no preset handler here), then a note from 0 to 1 s.
    const juce::File midi = writeMidi("brevina-render-program.mid", testsupport::midiFile(96, { "00 c005 00 902d64 8140 802d00" }));
    const auto left = renderLeft(midiJob(midi, "brevina-render-program.wav"));
    EXPECT_GT(testsupport::rms(left, at(0.2), at(0.9)), 0.01);

    // 25 frames of 40 ticks: a note from 1 s to 1.5 s.
    const auto smpte = testsupport::midiFile(0xE728, { "8768 902d64 8374 802d00" });
    midi.replaceWithData(smpte.data(), smpte.size());
    const auto timed = renderLeft(midiJob(midi, "brevina-render-program.wav"));
    ASSERT_EQ(timed.size(), at(2.5));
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
    job.tailSeconds = 0.0;
    job.sampleRate = 44100.0;
    job.blockSize = 256;
    job.outputFile = tempFile("brevina-render-own.wav").getFullPathName().toStdString();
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
        auto instrument = brevina::tools::makeRenderInstrument(job, error);
        ASSERT_NE(instrument, nullptr) << error;
        brevina::BrevinaGraph& g = instrument->engine().patch();
        const std::string name = c.args.empty() ? "first sound" : c.args[1];
        EXPECT_EQ(g.requestedPolyphonic(), c.duophonic) << name;
        EXPECT_EQ(g.getVoiceAllocationMode(), c.voiceMode) << name;
        EXPECT_FLOAT_EQ(g.baseFreq, c.baseFreq) << name;
    }
}
