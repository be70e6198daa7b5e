#include "DeviceFallback.h"

namespace brevina
{
DeviceFallback::DeviceFallback(juce::AudioDeviceManager& d, juce::AudioIODeviceCallback& c, std::function<void(bool)> changed)
    : devices(d), callback(c), onOutputChanged(std::move(changed))
{
    // Called before the callbacks added earlier when a device starts (the manager walks them
    // from the last), so the silent device is gone before the real one prepares the callback.
    devices.addAudioCallback(this);
    devices.addChangeListener(this);
    update();
}

DeviceFallback::~DeviceFallback()
{
    devices.removeChangeListener(this);
    devices.removeAudioCallback(this);
    stopSilent();
}

bool DeviceFallback::outputOpen() const
{
    auto* device = devices.getCurrentAudioDevice();
    return device != nullptr && device->isPlaying() && device->getActiveOutputChannels().countNumberOfSetBits() > 0;
}

std::pair<double, int> DeviceFallback::chosenRateAndBlock(juce::AudioDeviceManager& d)
{
    double rate = 0.0;
    int block = 0;
    if (auto* device = d.getCurrentAudioDevice())
    {
        rate = device->getCurrentSampleRate();
        block = device->getCurrentBufferSizeSamples();
    }
    const auto setup = d.getAudioDeviceSetup();
    if (rate <= 0.0)
        rate = setup.sampleRate;
    if (block <= 0)
        block = setup.bufferSize;
    // A saved setup whose device could not be opened is kept only in the state.
    if (rate <= 0.0 || block <= 0)
        if (auto saved = d.createStateXml())
        {
            if (rate <= 0.0)
                rate = saved->getDoubleAttribute("audioDeviceRate");
            if (block <= 0)
                block = saved->getIntAttribute("audioDeviceBufferSize");
        }
    return { rate > 0.0 ? rate : 44100.0, block > 0 ? juce::jlimit(16, 8192, block) : 512 };
}

void DeviceFallback::update()
{
    auto* device = devices.getCurrentAudioDevice();
    const bool devicePlaying = device != nullptr && device->isPlaying();
    if (devicePlaying)
        stopSilent();
    else if (silent == nullptr)
    {
        const auto [rate, block] = chosenRateAndBlock(devices);
        silent = std::make_unique<SilentAudioDevice>(rate, block, 2);
        silent->start(&callback);
    }
    const int open = outputOpen() ? 1 : 0;
    if (open != lastOutputOpen)
    {
        lastOutputOpen = open;
        if (onOutputChanged)
            onOutputChanged(open == 1);
    }
}

void DeviceFallback::stopSilent()
{
    if (silent == nullptr)
        return;
    silent->stop();
    silent.reset();
}

void DeviceFallback::changeListenerCallback(juce::ChangeBroadcaster*) { update(); }

void DeviceFallback::audioDeviceAboutToStart(juce::AudioIODevice*) { stopSilent(); }

void DeviceFallback::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                                      int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // The manager adds this callback's output to the real one's.
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[i] != nullptr)
            juce::FloatVectorOperations::clear(outputs[i], numSamples);
}
} // namespace brevina
