/*
 * Stands in for audio hardware so that a device manager can list, open, start and stop a device
 * without any. The type hands out a new device on request, whatever names are asked for. The
 * device keeps two pieces of state: an open flag, and the callback pointer, which also serves as
 * the playing state. Starting prepares the callback and then stores it, and stopping clears it and
 * then notifies it.
 */
#pragma once

// A device type with one stereo output device, "Fake out" at 96 kHz and 64 samples, that
// starts as a real driver does (the manager's handler prepares its callbacks) and never
// calls back by itself.

#include <juce_audio_devices/juce_audio_devices.h>

#include <utility>

namespace brevina::testing
{
struct FakeDevice final : juce::AudioIODevice
{
    FakeDevice() : juce::AudioIODevice("Fake out", "Fake") {}
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64 }; }
    int getDefaultBufferSize() override { return 64; }
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        // An empty string is JUCE's sign of success. The requested channels, rate and buffer size
        // are ignored, since the getters report fixed values.
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* c) override
    {
        c->audioDeviceAboutToStart(this);
        callback = c;
    }
    void stop() override
    {
        // The pointer is cleared before the callback is told, so a second stop(), such as the
        // destructor's, notifies nobody twice.
        if (auto* c = std::exchange(callback, nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 64; }
    double getCurrentSampleRate() override { return 96000.0; }
    int getCurrentBitDepth() override { return 32; }
    // The value is a bit mask: 3 is binary 11, channels 0 and 1.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }
    // A device deleted while playing still tells its callback that it stopped.
    ~FakeDevice() override { stop(); }
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

struct FakeType final : juce::AudioIODeviceType
{
    FakeType() : juce::AudioIODeviceType("Fake") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool) const override { return { "Fake out" }; }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String&, const juce::String&) override { return new FakeDevice(); }
};

} // namespace brevina::testing
