// The silent device and the fallback that runs the processor's callback on it while no audio
// device plays.

#include "DeviceFallback.h"
#include "SilentAudioDevice.h"
#include "Source/Standalone/FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Records what a processor player would see.
struct RecordingCallback final : juce::AudioIODeviceCallback
{
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        // Start, stop and log() can come from different threads, so the event list is guarded; the
        // block callback below uses atomics and never takes this lock.
        std::lock_guard<std::mutex> lock(eventsLock);
        // The rate is printed without decimals: 48000.0 at 256 samples logs as "start Silent
        // output 48000 256", the form the tests compare with.
        events.push_back("start " + device->getName() + " " + juce::String(device->getCurrentSampleRate(), 0) + " "
                         + juce::String(device->getCurrentBufferSizeSamples()));
    }
    void audioDeviceStopped() override
    {
        std::lock_guard<std::mutex> lock(eventsLock);
        events.push_back("stop");
    }
    void audioDeviceIOCallbackWithContext(const float* const*, int ins, float* const* outs, int numOuts, int samples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        // Runs on the device's thread, so a wrong shape is only flagged here and the test reads
        // the flag after the stop.
        if (ins != 0 || numOuts != 2 || samples != expectedBlock.load())
            wrongShape.store(true);
        // One sample per channel is written, which needs each output pointer to be a real,
        // writable buffer.
        for (int c = 0; c < numOuts; ++c)
            outs[c][0] = 1.0f;
        if (std::this_thread::get_id() == testThread)
            onTestThread.store(true);
        // Counted last: a thread that sees the new count also sees the flags this call set.
        calls.fetch_add(1);
    }
    std::vector<juce::String> log()
    {
        std::lock_guard<std::mutex> lock(eventsLock);
        return events;
    }

    std::mutex eventsLock;
    std::vector<juce::String> events;
    std::atomic<int> calls { 0 };
    std::atomic<int> expectedBlock { 0 };
    std::atomic<bool> wrongShape { false }, onTestThread { false };
    // Taken when the callback is constructed, so it must be constructed on the thread that runs
    // the test.
    const std::thread::id testThread = std::this_thread::get_id();
};

// Polls every millisecond and gives up after 10 s, so a device that never calls back fails the
// test instead of hanging it. The condition is tried before the deadline, so one that already
// holds returns without a sleep.
bool waitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(SilentAudioDevice, CallsBackInRealTimeAtItsRateAndBlockOnItsOwnThreadAndStopsCleanly)
{
    RecordingCallback cb;
    // Set before the start, since the first block is already checked against it.
    cb.expectedBlock = 256;
    brevina::SilentAudioDevice device(48000.0, 256);
    // Read before the start, so the elapsed time covers the whole run and can only loosen the
    // upper bound below.
    const auto begin = std::chrono::steady_clock::now();
    device.start(&cb);
    EXPECT_TRUE(device.isPlaying());
    // A block lasts 256 / 48000 s, about 5.3 ms, so with the first at once the twentieth is due
    // after about 101 ms.
    ASSERT_TRUE(waitFor([&] { return cb.calls.load() >= 20; }));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    device.stop();
    EXPECT_FALSE(device.isPlaying());
    // Read after the stop, while the elapsed time was read before it; the last + 1 in the bound
    // allows a block in between. For 0.102 s the bound is 1 + 19 + 1 = 21.
    const int calls = cb.calls.load();
    // Never ahead of the clock: one block per 256 / 48000 s, the first at once.
    EXPECT_LE(calls, 1 + static_cast<int>(elapsed * 48000.0 / 256.0) + 1);
    EXPECT_EQ(device.blocksCalled(), calls);
    EXPECT_FALSE(cb.wrongShape.load());
    EXPECT_FALSE(cb.onTestThread.load());
    // Longer than five blocks, so a thread still running would show in the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(cb.calls.load(), calls) << "a callback after stop";
    EXPECT_EQ(cb.log(), (std::vector<juce::String> { "start Silent output 48000 256", "stop" }));
}

TEST(DeviceFallback, RunsTheCallbackSilentlyWithoutADeviceAndHandsItToADeviceThatOpens)
{
    RecordingCallback player; // outlives the manager, which stops it when it goes
    player.expectedBlock = 64;
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType(std::make_unique<brevina::testing::FakeType>());
    // Opens the type's first device, which leaves its 96000 Hz and 64 samples in the setup after
    // the close.
    devices.setCurrentAudioDeviceType("Fake", false);
    devices.closeAudioDevice();
    // Added while no device is open, so the manager starts nothing and the log's first entry comes
    // from the fallback.
    devices.addAudioCallback(&player);
    std::vector<bool> notices;
    {
        brevina::DeviceFallback fallback(devices, player, [&](bool open) { notices.push_back(open); });
        ASSERT_EQ(devices.getCurrentAudioDevice(), nullptr);
        // No update() has run yet: constructing the fallback is enough to start the silent device
        // and give the first notice.
        EXPECT_TRUE(fallback.silentRunning());
        EXPECT_EQ(notices, std::vector<bool> { false });
        ASSERT_TRUE(waitFor([&] { return player.calls.load() >= 3; }));

        // A device opens: the silent one has stopped before the device prepares the player.
        auto setup = devices.getAudioDeviceSetup();
        // Only the name changes in the copied setup, so the rate and block stay as they were. An
        // empty string from setAudioDeviceSetup means success.
        setup.outputDeviceName = "Fake out";
        ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), juce::String());
        ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
        // Checked before update(), as the hand-over must not wait for the manager's change
        // message.
        EXPECT_FALSE(fallback.silentRunning());
        const int callsAtOpen = player.calls.load();
        fallback.update(); // what the manager's change message does
        EXPECT_EQ(notices, (std::vector<bool> { false, true }));
        // At 64 / 96000 s a block, 30 ms would hold about 45 silent blocks.
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(player.calls.load(), callsAtOpen);

        // It closes: the silent device takes over again, at the rate and block of the setup.
        devices.closeAudioDevice();
        fallback.update();
        EXPECT_TRUE(fallback.silentRunning());
        EXPECT_EQ(notices, (std::vector<bool> { false, true, false }));
        ASSERT_NE(fallback.silentDevice(), nullptr);
        EXPECT_EQ(fallback.silentDevice()->getCurrentSampleRate(), 96000.0);
        EXPECT_EQ(fallback.silentDevice()->getCurrentBufferSizeSamples(), 64);
    }
    // The fallback went at the brace above, so its last stop is already logged, and with no device
    // open the removal adds no other.
    devices.removeAudioCallback(&player);
    const auto log = player.log();
    ASSERT_GE(log.size(), 5u);
    // The setup keeps the rate and block of the device type's first device, closed above.
    EXPECT_EQ(log[0], "start Silent output 96000 64");
    EXPECT_EQ(log[1], "stop");
    EXPECT_EQ(log[2], "start Fake out 96000 64");
    EXPECT_EQ(log[3], "stop");
    EXPECT_EQ(log[4], "start Silent output 96000 64");
    EXPECT_EQ(log.back(), "stop") << "the fallback stops its device when it goes";
}

TEST(DeviceFallback, ChosenRateAndBlockComeFromTheSavedSetupWhenItsDeviceIsMissing)
{
    juce::AudioDeviceManager devices;
    devices.addAudioDeviceType(std::make_unique<brevina::testing::FakeType>());
    juce::XmlElement saved("DEVICESETUP");
    saved.setAttribute("deviceType", "Fake");
    // No device of the type has this name, and the false passed to initialise forbids falling back
    // to a default one, so no device opens. The saved 48000 and 256 differ from the fake device's
    // 96000 and 64, which shows where the result comes from.
    saved.setAttribute("audioOutputDeviceName", "Gone");
    saved.setAttribute("audioDeviceRate", 48000.0);
    saved.setAttribute("audioDeviceBufferSize", 256);
    devices.initialise(0, 2, &saved, false);
    ASSERT_EQ(devices.getCurrentAudioDevice(), nullptr);
    const auto [rate, block] = brevina::DeviceFallback::chosenRateAndBlock(devices);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(block, 256);
}
} // namespace
