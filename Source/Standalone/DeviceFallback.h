#pragma once

// Keeps a callback running whether or not the device manager has an audio device: while no
// device plays, a silent device drives the callback at the chosen rate and block size; when a
// device starts, the silent one stops before the device's first callback. Message thread.

#include "SilentAudioDevice.h"

#include <functional>
#include <memory>

namespace brevina
{
class DeviceFallback final : private juce::ChangeListener, private juce::AudioIODeviceCallback
{
public:
    // onOutputChanged hears true when an audio output is open, false when none is; once at
    // the start and then on every change.
    DeviceFallback(juce::AudioDeviceManager& devices, juce::AudioIODeviceCallback& callback,
                   std::function<void(bool outputOpen)> onOutputChanged = {});
    ~DeviceFallback() override;

    bool outputOpen() const;
    bool silentRunning() const noexcept { return silent != nullptr; }
    SilentAudioDevice* silentDevice() const noexcept { return silent.get(); }

    // Starts or stops the silent device after the device manager has changed.
    void update();

    // The rate and block size the user chose (the open device's, else the saved setup's,
    // else 44.1 kHz and 512).
    static std::pair<double, int> chosenRateAndBlock(juce::AudioDeviceManager& devices);

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void audioDeviceAboutToStart(juce::AudioIODevice*) override;
    void audioDeviceStopped() override {}
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override;
    void stopSilent();

    juce::AudioDeviceManager& devices;
    juce::AudioIODeviceCallback& callback;
    std::function<void(bool)> onOutputChanged;
    std::unique_ptr<SilentAudioDevice> silent;
    int lastOutputOpen = -1;
};
} // namespace brevina
