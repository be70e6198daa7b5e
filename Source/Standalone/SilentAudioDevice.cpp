/*
 * Drives a callback from its own thread, paced by the steady clock at one block per period, and
 * discards the output. start sets target before the thread runs and stop clears it after the
 * thread has ended, so run can read it without a lock.
 */
#include "SilentAudioDevice.h"

#include <chrono>
#include <thread>

namespace brevina
{
// output is built from outputs and block, so both must stay declared before it in the class.
SilentAudioDevice::SilentAudioDevice(double sampleRate, int blockSize, int numOutputs)
    : juce::AudioIODevice("Silent output", "Silent"), juce::Thread("Silent audio"),
      rate(sampleRate > 0.0 ? sampleRate : 44100.0), block(blockSize > 0 ? blockSize : 512),
      outputs(juce::jmax(1, numOutputs)), output(outputs, block)
{
}

SilentAudioDevice::~SilentAudioDevice() { stop(); }

juce::StringArray SilentAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < outputs; ++i)
        names.add("Output " + juce::String(i + 1));
    return names;
}

juce::BigInteger SilentAudioDevice::getActiveOutputChannels() const
{
    juce::BigInteger bits;
    bits.setRange(0, outputs, true);
    return bits;
}

void SilentAudioDevice::start(juce::AudioIODeviceCallback* callback)
{
    if (callback == nullptr || target != nullptr)
        return;
    // Preparation comes before the thread starts, so no block reaches an unprepared callback.
    callback->audioDeviceAboutToStart(this);
    target = callback;
    startThread(juce::Thread::Priority::highest);
}

void SilentAudioDevice::stop()
{
    // Makes repeated stops harmless: close and the destructor both end up here.
    if (target == nullptr)
        return;
    signalThreadShouldExit();
    // The thread sleeps at most one block between callbacks.
    stopThread(-1);
    // target is cleared first, so isPlaying already answers false inside audioDeviceStopped.
    auto* stopped = target;
    target = nullptr;
    stopped->audioDeviceStopped();
}

void SilentAudioDevice::run()
{
    using clock = std::chrono::steady_clock;
    // For 512 samples at 44100 Hz this is about 11.61 ms.
    const double periodNs = 1.0e9 * block / rate;
    const float* noInputs[1] = { nullptr };
    auto startTime = clock::now();
    std::int64_t n = 0;
    while (!threadShouldExit())
    {
        output.clear();
        target->audioDeviceIOCallbackWithContext(noInputs, 0, output.getArrayOfWritePointers(), outputs, block, {});
        blocks.fetch_add(1, std::memory_order_release);
        ++n;
        // Counted from startTime rather than the last wake-up, so late wake-ups do not add up to
        // drift.
        auto due = startTime + std::chrono::nanoseconds(static_cast<std::int64_t>(periodNs * static_cast<double>(n)));
        const auto now = clock::now();
        // After a stall (a suspended machine, a debugger) keep time from now instead of
        // calling back in a burst to catch up.
        if (now - due > std::chrono::nanoseconds(static_cast<std::int64_t>(periodNs * 4.0)))
        {
            // Reached when more than four periods late, about 46 ms at 512 and 44100; smaller
            // delays are caught up because sleep_until returns at once for a past time.
            startTime = now;
            n = 0;
            due = now;
        }
        std::this_thread::sleep_until(due);
    }
}
} // namespace brevina
