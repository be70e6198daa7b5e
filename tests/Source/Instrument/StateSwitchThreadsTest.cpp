// Silent state loads from two threads while a third renders, as a host and the message thread
// load states while the audio thread plays: run under ThreadSanitizer in its build folder.

#include "BrevinaGraph.h"

#include "ScopedStateSwitch.h"
#include "modules/envelopes/ADSRNode.h"
#include "support/InstrumentRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testsupport::InstrumentRig;

namespace
{
// What one load sets: host values of a few rows and the graph-only settings, all derived
// from the load's number, so that the end state tells which load was last and whether it
// arrived whole.
struct Load
{
    int number = 0;
    float cutoff() const { return 0.2f + 0.05f * static_cast<float>(number % 10); }
    float volume() const { return 0.5f + 0.02f * static_cast<float>(number % 10); }
    float release() const { return 0.1f + 0.03f * static_cast<float>(number % 10); }
    bool duophonic() const { return number % 2 == 1; }
    float tuning() const { return -0.01f * static_cast<float>(number % 7); }
    bool glideOnLegato() const { return number % 3 == 0; }
    float accentScale() const { return number % 4 == 0 ? 0.0f : 1.0f; }
};

void apply(InstrumentRig& rig, const Load& load)
{
    brevina::ScopedStateSwitch scope(rig.graph);
    // The audio thread has silenced the old sound before the new one comes in.
    EXPECT_EQ(rig.param("synthVolumeParam")->value, 0.0f);
    EXPECT_EQ(rig.param("synth1AmpRelease")->value, 0.0f);
    rig.set("synth1LowPassCutoff", load.cutoff());
    rig.set("synthVolumeParam", load.volume());
    rig.set("synth1AmpRelease", load.release());
    rig.set("synth2AmpRelease", load.release());
    rig.graph.setPolyphonic(load.duophonic());
    rig.graph.setTuning(load.tuning());
    rig.graph.setGlideOnLegato(load.glideOnLegato());
    rig.graph.setAccentScale(load.accentScale());
}
} // namespace

TEST(StateSwitchThreads, TwoLoadingThreadsAndARenderingOneLeaveTheLastLoadWhole)
{
    InstrumentRig rig;
    rig.sugar->silentPresetChanges = 1;
    rig.set("synth1AmpSustain", 0.8f);
    rig.render(0.05);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        int n = 0;
        while (running.load())
        {
            // Notes come and go while the states change.
            if (n % 40 == 0)
                rig.noteOn(36 + (n / 40) % 12);
            if (n % 40 == 30)
                rig.noteOff(36 + (n / 40) % 12);
            rig.renderBlock();
            blocks.store(++n);
        }
    });
    while (blocks.load() < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::mutex stateLoadLock; // the processor's lock around every load
    Load last;
    constexpr int loadsPerThread = 4;
    auto loader = [&](int first) {
        for (int i = 0; i < loadsPerThread; ++i)
        {
            const std::lock_guard<std::mutex> lock(stateLoadLock);
            Load load { first + i };
            apply(rig, load);
            last = load;
        }
    };
    std::thread a(loader, 1);
    std::thread b(loader, 101);
    a.join();
    b.join();

    // The last load's settings arrive at the next blocks.
    const int seen = blocks.load();
    while (blocks.load() < seen + 8)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running.store(false);
    audio.join();

    brevina::BrevinaGraph& g = rig.graph;
    EXPECT_FALSE(g.stateSwitching.load());
    EXPECT_FLOAT_EQ(rig.param("synth1LowPassCutoff")->value, last.cutoff());
    EXPECT_FLOAT_EQ(rig.param("synthVolumeParam")->value, last.volume());
    EXPECT_FLOAT_EQ(rig.param("synth1AmpRelease")->value, last.release());
    EXPECT_FLOAT_EQ(rig.param("synth2AmpRelease")->value, last.release());
    EXPECT_EQ(g.getPolyphonic(), last.duophonic());
    EXPECT_FLOAT_EQ(g.tuningParam->value, last.tuning());
    EXPECT_EQ(g.glideOnLegatoParam->value == 1.0f, last.glideOnLegato());
    EXPECT_FLOAT_EQ(g.accentScale(), last.accentScale());
    EXPECT_EQ(g.layers[1].ampEnvelope->sourceLane, last.duophonic() ? 1 : 0);
}

namespace
{
struct GraphOnlySettings
{
    bool duophonic;
    bool glideOnLegato;
    float tuning;
    float accentScale;
};

void setAll(brevina::BrevinaGraph& g, const GraphOnlySettings& s)
{
    g.setPolyphonic(s.duophonic);
    g.setGlideOnLegato(s.glideOnLegato);
    g.setTuning(s.tuning);
    g.setAccentScale(s.accentScale);
}
} // namespace

// A load made off the audio thread leaves its graph-only settings waiting for the next
// sub-block; a direct change made after it, before that sub-block, is the one that holds,
// whether it comes from another thread (it waits in the same slots) or from the audio thread
// (it applies at once and drops the load's).
TEST(StateSwitchThreads, ADirectChangeAfterALoadWinsOverTheLoadsWaitingWrites)
{
    const GraphOnlySettings loaded { false, false, 0.0f, 0.0f };
    const GraphOnlySettings direct { true, true, -0.02f, 1.0f };
    for (const bool fromAudioThread : { false, true })
    {
        InstrumentRig rig;
        brevina::BrevinaGraph& g = rig.graph;
        rig.render(0.01); // this thread renders: it is the audio thread
        std::thread([&] { setAll(g, loaded); }).join();
        EXPECT_FALSE(g.requestedPolyphonic());
        if (fromAudioThread)
        {
            setAll(g, direct);
            EXPECT_TRUE(g.getPolyphonic()) << "at once on the audio thread";
        }
        else
        {
            std::thread([&] { setAll(g, direct); }).join();
        }
        EXPECT_TRUE(g.requestedPolyphonic());
        EXPECT_TRUE(g.requestedGlideOnLegato());
        EXPECT_FLOAT_EQ(g.requestedTuning(), direct.tuning);
        rig.render(0.01);
        EXPECT_TRUE(g.getPolyphonic()) << fromAudioThread;
        EXPECT_EQ(g.glideOnLegatoParam->value, 1.0f) << fromAudioThread;
        EXPECT_FLOAT_EQ(g.tuningParam->value, direct.tuning) << fromAudioThread;
        EXPECT_FLOAT_EQ(g.accentScale(), direct.accentScale) << fromAudioThread;
        EXPECT_EQ(g.layers[1].ampEnvelope->sourceLane, 1) << fromAudioThread;
    }
}
