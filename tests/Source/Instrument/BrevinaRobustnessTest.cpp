// The instrument under stress and around a state replacement: a minute of random play with
// random settings and modulation far beyond every range, blocks that allocate nothing, and
// the fade and silence of a state switch while the audio thread keeps rendering.

#include "BrevinaGraph.h"

#include "modules/effects/ChorusNode.h"
#include "modules/effects/DelayNode.h"
#include "ParameterRows.h"
#include "Platform/Random.h"
#include "modules/output/TrunkNode.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace
{
struct RowRange
{
    float lo;
    float hi;
};

std::vector<RowRange> rowRanges(const brevina::BrevinaGraph& g)
{
    std::vector<RowRange> out;
    for (const auto& row : g.parameterDefinitions)
    {
        if (row->type == zelk::Linear)
        {
            const auto& r = static_cast<const brevina::ModularLinearParameter&>(*row);
            out.push_back({ r.minValue, r.maxValue });
        }
        else if (row->type == zelk::Stepped)
        {
            const auto& r = static_cast<const brevina::ModularSteppedParameter&>(*row);
            out.push_back({ r.minValue, r.maxValue });
        }
        else
        {
            out.push_back({ 0.0f, 1.0f });
        }
    }
    return out;
}

class Robustness : public ::testing::TestWithParam<float>
{
};
} // namespace

TEST_P(Robustness, AMinuteOfRandomPlayStaysFiniteAndWithinFullScale)
{
    platform::setRandomSeedSequence(42u);
    InstrumentRig rig(GetParam());
    platform::setRandomSeedSequence(std::nullopt);
    brevina::BrevinaGraph& g = rig.graph;
    std::mt19937 random(20240611u);
    auto uniform = [&random](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto chance = [&](float p) { return uniform(0.0f, 1.0f) < p; };

    const std::vector<RowRange> ranges = rowRanges(g);
    // Modulation as the matrix adds it, from a source far beyond any range: summed into a
    // few destinations of the instrument's table at a time.
    zelk::Port& modulation = g.getPort(-1);
    std::vector<int> destinations;
    for (int i = 0; i < g.getModDestinationsCount(); ++i)
        if (!g.getModDestinations()[i].isEmpty())
            destinations.push_back(g.getModDestinations()[i].portIndex);
    std::vector<zelk::Port*> modulated;

    const int blocks = static_cast<int>(60.0 * rig.rate / rig.block);
    int notes[2] = { -1, -1 };
    bool finite = true;
    float largest = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        if (chance(0.05f))
        {
            const int slot = static_cast<int>(random() % 2);
            if (notes[slot] >= 0)
                rig.noteOff(notes[slot]);
            notes[slot] = chance(0.8f) ? 24 + static_cast<int>(random() % 72) : -1;
            if (notes[slot] >= 0)
                rig.noteOn(notes[slot], 1 + static_cast<int>(random() % 127));
        }
        if (chance(0.02f))
            for (int k = 0; k < 12; ++k)
            {
                const int row = static_cast<int>(random() % ranges.size());
                const RowRange r = ranges[static_cast<size_t>(row)];
                const float span = r.hi - r.lo;
                float v = uniform(r.lo - span, r.hi + span);
                if (chance(0.02f))
                    v = chance(0.5f) ? std::numeric_limits<float>::quiet_NaN() : 1e30f;
                rig.host->setHostValue(row, v);
            }
        if (chance(0.005f))
            g.setPolyphonic(chance(0.5f));
        if (chance(0.005f))
        {
            const int layer = static_cast<int>(random() % 2);
            g.setFilterRoute(layer, static_cast<brevina::BrevinaFilterRoute>(random() % 4));
            g.setCrossoverEnabled(layer, chance(0.5f));
            g.setSubRange(layer, static_cast<brevina::BrevinaSubRange>(random() % 3));
        }
        if (chance(0.01f))
        {
            for (zelk::Port* p : modulated)
                p->unmod(modulation);
            modulated.clear();
            for (int k = 0; k < 4; ++k)
            {
                zelk::Port& p = g.getPort(destinations[random() % destinations.size()]);
                p.mod(modulation);
                modulated.push_back(&p);
            }
            const float depth = chance(0.3f) ? 1000.0f : 10.0f;
            const bool noisy = chance(0.5f);
            const float level = uniform(-depth, depth);
            for (int f = 0; f < zelk::Port::blockCapacity; ++f)
                modulation.main[f] = Vec4(noisy ? uniform(-depth, depth) : level);
        }

        rig.renderBlock();
        for (int f = 0; f < rig.block; ++f)
            for (float x : { rig.leftBlock[static_cast<size_t>(f)], rig.rightBlock[static_cast<size_t>(f)] })
            {
                finite = finite && std::isfinite(x);
                largest = std::max(largest, std::fabs(x));
            }
        if (!finite)
        {
            ADD_FAILURE() << "non-finite output in block " << b;
            break;
        }
    }
    for (zelk::Port* p : modulated)
        p->unmod(modulation);
    EXPECT_TRUE(finite);
    EXPECT_LE(largest, 1.0f);
    EXPECT_GT(largest, 0.01f); // it did play
}

TEST_P(Robustness, RenderedBlocksAllocateNothingAfterTheFirst)
{
    InstrumentRig rig(GetParam());
    brevina::BrevinaGraph& g = rig.graph;
    // Rewiring and duophonic switching on the audio thread, as the parameter push does it.
    int count = 0;
    rig.host->addStep({ "rewiring", brevina::EngineHost::Stage::ownParameters, [&g, &count](int) {
                           ++count;
                           if (count % 50 == 0)
                           {
                               const int k = count / 50;
                               g.setFilterRoute(k % 2, static_cast<brevina::BrevinaFilterRoute>(k % 3));
                               g.setCrossoverEnabled(k % 2, k % 4 < 2);
                               g.setSubRange(k % 2, static_cast<brevina::BrevinaSubRange>(k % 3));
                               g.setPolyphonic(k % 5 < 3);
                           }
                       } });

    const int delayMix = rig.host->rowIndex("synth1DelayMix");
    const int chorusMix = rig.host->rowIndex("synth2ChorusMix");
    const int cutoff = rig.host->rowIndex("synth1LowPassCutoff");
    const int pan = rig.host->rowIndex("synth2MixerPan");
    rig.host->setHostValue(delayMix, 0.5f);
    rig.host->setHostValue(chorusMix, 0.5f);
    rig.renderBlock();

    AllocationScope scope;
    for (int b = 0; b < 2000; ++b)
    {
        if (b % 40 == 0)
            rig.noteOn(36 + b % 24);
        if (b % 40 == 30)
            rig.noteOff(36 + (b - 30) % 24);
        rig.host->setHostValue(cutoff, 0.2f + 0.6f * static_cast<float>(b % 100) / 100.0f);
        rig.host->setHostValue(pan, static_cast<float>(b % 7) / 6.0f);
        rig.renderBlock();
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_GT(count, 2000);
}

INSTANTIATE_TEST_SUITE_P(HostRates, Robustness, ::testing::Values(44100.0f, 48000.0f),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(StateSwitch, FadesOutWithinTwoHundredMillisecondsWhileTheAudioThreadRuns)
{
    using Clock = std::chrono::steady_clock;
    InstrumentRig rig;
    brevina::BrevinaGraph& g = rig.graph;
    rig.setNow("synth1DelayMix", 0.5f);
    rig.setNow("synth1AmpRelease", 0.77f);
    rig.noteOn(48);
    rig.render(0.3);

    const size_t capacity = static_cast<size_t>(rig.rate * 30.0f);
    std::vector<float> left(capacity), right(capacity);
    std::atomic<size_t> rendered { 0 };
    std::atomic<bool> running { true };
    std::thread audio([&] {
        while (running.load() && rendered.load() + static_cast<size_t>(rig.block) <= capacity)
        {
            rig.renderBlock();
            const size_t at = rendered.load();
            std::copy(rig.leftBlock.begin(), rig.leftBlock.end(), left.begin() + static_cast<std::ptrdiff_t>(at));
            std::copy(rig.rightBlock.begin(), rig.rightBlock.end(), right.begin() + static_cast<std::ptrdiff_t>(at));
            rendered.store(at + static_cast<size_t>(rig.block));
        }
    });
    while (rendered.load() < static_cast<size_t>(rig.block) * 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const size_t start = rendered.load();
    const auto t0 = Clock::now();
    g.beginStateSwitch();
    const auto elapsed = Clock::now() - t0;
    // The processor would now replace the state; the sound must stay away meanwhile.
    const size_t wanted = start + static_cast<size_t>(0.5 * rig.rate);
    for (int i = 0; i < 5000 && rendered.load() < wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running.store(false);
    audio.join();
    const size_t end = rendered.load();

    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 300);
    EXPECT_TRUE(g.stateSwitching.load());
    ASSERT_GT(rms(left, start - 2048, start), 0.001);
    const size_t quiet = start + static_cast<size_t>(0.2 * rig.rate);
    ASSERT_LT(quiet, end);
    // From 200 ms on nothing of the note is left: what the output still carries is the
    // trunk's DC blocker letting go of the offset the sound had, a smooth decay below 1 Hz.
    for (const std::vector<float>* side : { &left, &right })
    {
        const std::vector<float> after(side->begin() + static_cast<std::ptrdiff_t>(quiet),
                                       side->begin() + static_cast<std::ptrdiff_t>(end));
        for (double hz : { 32.703, 65.406, 130.81, 196.22 })
            EXPECT_LT(toneAmplitude(after, rig.rate, hz), 0.00001) << hz;
        std::vector<float> change(after.size() - 1);
        for (size_t i = 1; i < after.size(); ++i)
            change[i - 1] = after[i] - after[i - 1];
        EXPECT_LT(rms(change), 0.000001);
    }

    for (const char* id : { "synthVolumeParam", "synth1AmpAttack", "synth2AmpRelease", "synth1FilterSustain",
                            "synth2ModDelay", "synth2ModRelease", "synth1DelayMix", "synth1DelayFeedback" })
        EXPECT_EQ(rig.param(id)->value, 0.0f) << id;
    EXPECT_TRUE(g.delay->isCleared());
    EXPECT_TRUE(g.chorus->isCleared());
    EXPECT_EQ(g.trunk->fadeLevel(), 0.0f);

    // The state is in; the sound comes back once the volume is.
    g.stateSwitching.store(false);
    g.endStateSwitch();
    rig.setNow("synthVolumeParam", 0.75f);
    rig.setNow("synth1AmpSustain", 0.5f);
    rig.noteOn(50);
    rig.render(0.1);
    EXPECT_EQ(g.trunk->fadeLevel(), 1.0f);
    EXPECT_GT(rms(rig.render(0.2).left), 0.001);
}

TEST(StateSwitch, DoesNothingWhileTheEngineIsNotLiveOrSilentChangesAreOff)
{
    for (int variant = 0; variant < 2; ++variant)
    {
        InstrumentRig rig;
        rig.render(0.05);
        if (variant == 0)
            rig.sugar->started = 0;
        else
            rig.sugar->silentPresetChanges = 0;
        const auto t0 = std::chrono::steady_clock::now();
        rig.graph.beginStateSwitch();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(5));
        EXPECT_FALSE(rig.graph.stateSwitching.load());
        EXPECT_EQ(rig.param("synthVolumeParam")->value, 0.75f);
        EXPECT_EQ(rig.graph.trunk->fadeLevel(), 1.0f);
    }
}
