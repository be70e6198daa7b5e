#pragma once

// Reads a WAV file back for a test: its channels as float vectors and its rate. Nothing when
// the file cannot be opened or is no WAV file, so that a missing take fails its test instead
// of handing the reader a null stream.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace testsupport
{
inline std::vector<std::vector<float>> readWavFile(const juce::File& file, double& rate)
{
    std::unique_ptr<juce::FileInputStream> stream = file.createInputStream();
    if (stream == nullptr)
        return {};
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(stream.release(), true));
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
} // namespace testsupport
