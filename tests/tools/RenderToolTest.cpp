#include "RenderJob.h"
#include "support/SignalAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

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
        { { "--bogus", "1" }, false },
        { { "--note" }, false },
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
