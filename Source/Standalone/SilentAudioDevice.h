#pragma once

// An audio device with no hardware: its own thread calls the callback at the device's rate
// and block size, in real time, and the output goes nowhere. The Standalone runs the
// processor on it while no real output is open, so everything the audio thread does (route
// edits, meters, MIDI input, the on-screen keys) still happens.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>

namespace brevina
{
class SilentAudioDevice final : public juce::AudioIODevice, private juce::Thread
{
public:
    SilentAudioDevice(double sampleRate, int blockSize, int numOutputs = 2);
    ~SilentAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override { stop(); }
    bool isOpen() override { return true; }
    // Calls audioDeviceAboutToStart on this thread, then starts calling back.
    void start(juce::AudioIODeviceCallback* callback) override;
    // Returns once the last callback has finished, then calls audioDeviceStopped.
    void stop() override;
    bool isPlaying() override { return target != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Blocks handed to the callback since the device was made.
    std::int64_t blocksCalled() const noexcept { return blocks.load(std::memory_order_acquire); }

private:
    void run() override;

    const double rate;
    const int block;
    const int outputs;
    juce::AudioBuffer<float> output;
    // Set and cleared only while the thread is not running.
    juce::AudioIODeviceCallback* target = nullptr;
    std::atomic<std::int64_t> blocks { 0 };
};
} // namespace brevina
