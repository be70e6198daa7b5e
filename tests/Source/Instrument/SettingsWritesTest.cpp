// What the settings pages write from the message thread while another thread renders: the
// voice-allocation and duophonic requests, the tuning, the accent ports and the MIDI switches.
// Run under ThreadSanitizer in the sanitizer folder: every field here is read by the audio
// thread.

#include "support/InstrumentRig.h"

#include "front/Sugar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using testsupport::InstrumentRig;

float gateSum(brevina::BrevinaGraph& g)
{
    const auto& v = g.getPort(769).main[0];
    return v[0] + v[1] + v[2] + v[3];
}
} // namespace

TEST(SettingsWrites, WhileAnotherThreadRendersHeldNotes)
{
    InstrumentRig rig;
    brevina::BrevinaGraph& g = rig.graph;
    g.setPolyphonic(true);
    rig.noteOn(40);
    rig.noteOn(47);
    rig.render(0.02);
    ASSERT_NE(gateSum(g), 0.0f);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        while (running.load())
        {
            rig.renderBlock();
            blocks.fetch_add(1);
        }
    });
    const auto waitBlocks = [&blocks](int n) {
        const int target = blocks.load() + n;
        while (blocks.load() < target)
            std::this_thread::yield();
    };
    waitBlocks(2);

    // The message thread's writes, as the Advanced and MIDI Control pages make them.
    g.changeVoiceAllocationMode(3);
    waitBlocks(2); // the synth node takes the reset up at its next block
    const float gateAfterModeChange = gateSum(g);
    for (int i = 0; i < 20; ++i)
    {
        g.baseFreq = 430.0f + static_cast<float>(i);
        g.tuningParam->setValue(static_cast<float>(i) * 0.001f);
        g.accentDefaultEnabled = i % 2;
        for (int port : { 201, 464 })
        {
            g.getPort(port).scaleEnabled = 1.0f;
            g.getPort(port).scale = static_cast<float>(i % 2);
        }
        g.pitchBendRange = i % 2 == 0 ? 2 : 12;
        g.sendNotes = static_cast<uint8_t>(i % 2);
        g.sendVelocity = static_cast<uint8_t>(i % 2);
        rig.sugar->silentPresetChanges = i % 2;
        rig.sugar->loadPitchBendFromPreset = i % 2;
        rig.sugar->loadMappingFromPreset = i % 2;
        g.setPolyphonic(i % 2 == 0);
        waitBlocks(1);
    }
    running.store(false);
    audio.join();

    EXPECT_EQ(gateAfterModeChange, 0.0f) << "every held voice off after the mode change";
    EXPECT_EQ(g.getVoiceAllocationMode(), 3);
    EXPECT_FALSE(g.getPolyphonic());
    EXPECT_EQ(g.getPort(464).scale.load(), 1.0f);
}
