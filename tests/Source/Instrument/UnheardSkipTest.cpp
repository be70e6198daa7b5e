// Nodes nobody hears skip their render and keep their state as if they had run: the whole
// instrument renders the same samples with and without the skip, also when a modulation
// route starts reading a source (LFOs, random sources) that slept, stops and starts again.
// The crossover alone, a filter with no phase or draws, rests from silence instead.

#include "dsp/SharedLaneRandom.h"
#include "modulation/ZKModProcessor.h"
#include "modules/modulators/LFOShapeNode.h"
#include "support/AllocationCounter.h"
#include "support/InstrumentRig.h"

#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace
{
// The first frame where the takes differ in any bit, or the length when none does (takes of
// the same length).
size_t firstDifferentFrame(const Stereo& x, const Stereo& y)
{
    for (size_t i = 0; i < x.left.size(); ++i)
        if (std::memcmp(&x.left[i], &y.left[i], sizeof(float)) != 0 || std::memcmp(&x.right[i], &y.right[i], sizeof(float)) != 0)
            return i;
    return x.left.size();
}

// One scene played twice from the same start (seeds and the per-class generators): with the
// skip and with every node rendered.
struct Twins
{
    struct Segment
    {
        std::string what;
        std::function<void(InstrumentRig&)> before;
        double seconds;
    };

    Twins(float hostRate, int hostBlock) : rate(hostRate), block(hostBlock) {}

    void then(const std::string& what, std::function<void(InstrumentRig&)> before, double seconds)
    {
        segments.push_back({ what, std::move(before), seconds });
    }

    std::vector<Stereo> play(bool skip) const
    {
        zelk::restartSharedGeneratorsForTesting();
        platform::setRandomSeedSequence(7u);
        InstrumentRig rig(rate, block);
        rig.graph.skipUnheard = skip ? 1 : 0;
        std::vector<Stereo> takes;
        for (const Segment& s : segments)
        {
            s.before(rig);
            takes.push_back(rig.render(s.seconds));
        }
        platform::setRandomSeedSequence(std::nullopt);
        return takes;
    }

    // Every segment sample for sample the same, and none of them silent.
    void expectSame(const std::string& what) const
    {
        const auto a = play(true), b = play(false);
        for (size_t k = 0; k < segments.size(); ++k)
        {
            const Stereo& x = a[k];
            const Stereo& y = b[k];
            ASSERT_EQ(x.left.size(), y.left.size());
            double energy = 0.0;
            for (const float v : x.left)
                energy += static_cast<double>(v) * v;
            EXPECT_EQ(firstDifferentFrame(x, y), x.left.size()) << what << ", " << segments[k].what << ": first different frame";
            EXPECT_GT(energy, 0.0) << what << ", " << segments[k].what << ": the comparison needs sound";
        }
    }

    float rate;
    int block;
    std::vector<Segment> segments;
};

void post(InstrumentRig& rig, zelk::ModCommandType type, const zelk::ModRecord& r)
{
    ASSERT_TRUE(rig.engine->modulation().postCommand(type, r));
}

const zelk::ModRecord lfo1ToCutoff { 7, 8, 10000, 0, 0, -1, -1, 0 };   // "Cntrl 1" LFO 1 to Synth 1 LPF Cutoff
const zelk::ModRecord lfo3ToPan { 9, 100, 8000, 0, 0, -1, -1, 1 };     // "Cntrl 1" LFO 3 to Synth 1 Pan, bipolar
const zelk::ModRecord lfo2ToCutoff2 { 16, 52, 7000, 0, 0, -1, -1, 0 }; // "Cntrl 2" LFO 2 to Synth 2 LPF Cutoff
const zelk::ModRecord random1ToCutoff { 10, 8, 6000, 0, 0, -1, -1, 1 };  // "Cntrl 1" Random 1 to Synth 1 LPF Cutoff
const zelk::ModRecord random2ToPan { 11, 100, 9000, 0, 0, -1, -1, 1 };   // "Cntrl 1" Random 2 to Synth 1 Pan
const zelk::ModRecord random1ToCutoff2 { 18, 52, 8000, 0, 0, -1, -1, 0 }; // "Cntrl 2" Random 1 to Synth 2 LPF Cutoff
} // namespace

TEST(UnheardSkip, AnLfoNobodyHearsSleepsAndKeepsItsPhase)
{
    InstrumentRig rig(48000.0f, 256);
    auto* lfo = dynamic_cast<zelk::LFOShapeNode*>(rig.graph.getNode("synth1Lfo1"));
    ASSERT_NE(lfo, nullptr);
    rig.setNow("synth1Lfo1Rate", 0.8f);
    rig.render(0.1);
    const zelk::Port& out = lfo->port(zelk::LFOShapeNode::outputPort);
    const Vec4 before = out.main[0];
    const int32_t accumulator = lfo->stepper.accumulator;
    rig.render(0.1);
    EXPECT_EQ(std::memcmp(&before, &out.main[0], sizeof(before)), 0) << "the unheard waveform is not rendered";
    EXPECT_NE(lfo->stepper.accumulator, accumulator) << "the phase runs on";
    EXPECT_GE(lfo->currentValue.load(), 0.0f);
}

TEST(UnheardSkip, RoutesReadingSleepingSourcesRenderTheSameSamples)
{
    struct Case
    {
        float rate;
        int block;
        float shape;    // LFO 1's shape row (0 sine … 4 square)
        float lfoRate;  // LFO rows' rate
        float sync;
    };
    const Case cases[] = {
        { 44100.0f, 256, 0.0f, 0.55f, 0.0f },
        { 48000.0f, 64, 2.0f, 0.9f, 0.0f },
        { 96000.0f, 256, 4.0f, 0.3f, 1.0f },
        { 48000.0f, 100, 1.0f, 0.75f, 0.0f },
    };
    for (const Case& c : cases)
    {
        const std::string what = std::to_string(static_cast<int>(c.rate)) + "/" + std::to_string(c.block) + " shape "
                                 + std::to_string(static_cast<int>(c.shape));
        using T = zelk::ModCommandType;
        Twins t(c.rate, c.block);
        t.then("nothing routed", [&](InstrumentRig& rig) {
            rig.setNow("synth2MixerMute", 0.0f);
            rig.setNow("synth1Lfo1Wave", c.shape);
            rig.setNow("synth1Lfo1Sync", c.sync);
            for (const char* id : { "synth1Lfo1Rate", "synth1Lfo3Rate", "synth2Lfo2Rate", "synth1Random1Rate",
                                    "synth1Random2Rate", "synth2Random1Rate" })
                rig.setNow(id, c.lfoRate);
            rig.setNow("synth1Random2Sync", c.sync);
            rig.noteOn(36);
        }, 0.4);
        // A route wakes its sleeping source within the block it is added in.
        t.then("LFO 1 routed", [](InstrumentRig& rig) { post(rig, T::enableWithSettings, lfo1ToCutoff); }, 0.3);
        t.then("random 1 routed", [](InstrumentRig& rig) { post(rig, T::enableWithSettings, random1ToCutoff); }, 0.3);
        t.then("five routes", [](InstrumentRig& rig) {
            post(rig, T::enableWithSettings, lfo3ToPan);
            post(rig, T::enableWithSettings, lfo2ToCutoff2);
            post(rig, T::enableWithSettings, random2ToPan);
            post(rig, T::enableWithSettings, random1ToCutoff2);
            rig.noteOff(36);
            rig.noteOn(43);
        }, 0.3);
        // Off again, asleep for a while (through a rate glide), then back on.
        t.then("sources unrouted", [](InstrumentRig& rig) {
            post(rig, T::disable, lfo1ToCutoff);
            post(rig, T::disable, lfo2ToCutoff2);
            post(rig, T::disable, random1ToCutoff);
            post(rig, T::disable, random1ToCutoff2);
        }, 0.2);
        t.then("asleep through rate glides", [&](InstrumentRig& rig) {
            rig.set("synth1Lfo1Rate", c.lfoRate * 0.5f);
            rig.set("synth1Random1Rate", c.lfoRate * 0.7f);
        }, 0.25);
        t.then("routed again", [](InstrumentRig& rig) {
            post(rig, T::enableWithSettings, lfo1ToCutoff);
            post(rig, T::enableWithSettings, lfo2ToCutoff2);
            post(rig, T::enableWithSettings, random1ToCutoff);
            post(rig, T::enableWithSettings, random1ToCutoff2);
            rig.noteOff(43);
            rig.noteOn(31);
        }, 0.4);
        t.expectSame(what);
        ASSERT_FALSE(::testing::Test::HasFailure()) << what;
    }
}

TEST(UnheardSkip, SleepingAndWakingAllocateNothing)
{
    InstrumentRig rig(48000.0f, 100); // sub-blocks of changing length: sleeps and real renders in turn
    rig.setNow("synth1Random1Rate", 0.9f);
    rig.noteOn(40);
    rig.render(0.1);
    size_t allocations = 0;
    for (int round = 0; round < 12; ++round)
    {
        const auto type = round % 2 == 0 ? zelk::ModCommandType::enableWithSettings : zelk::ModCommandType::disable;
        post(rig, type, lfo1ToCutoff);
        post(rig, type, random1ToCutoff);
        for (int b = 0; b < 8; ++b)
        {
            testsupport::AllocationScope scope;
            rig.renderBlock();
            allocations += scope.count();
        }
    }
    EXPECT_EQ(allocations, 0u);
}

// The crossover feeds nothing while switched out, so it rests; switched in, it starts from
// silence instead of from the state it would have built up. Before the switch the renders are
// the same samples. After it the four-stage bands (4 ms a stage at the lowest crossover) have
// caught up within 100 ms, and what is left is the offset their start-up put into the output's
// 1 Hz DC blocker: sub-audio, falling by e^(-2 pi 0.1) = 0.53 every 100 ms.
TEST(UnheardSkip, ACrossoverSwitchedInStartsFromSilenceAndLeavesOnlyASubAudioDecay)
{
    for (const float crossover : { 0.0f, 0.5f })
    {
        Twins twins(48000.0f, 256);
        twins.then("switched out", [crossover](InstrumentRig& rig) { rig.setNow("synth1OscCrossover", crossover); rig.noteOn(36); }, 0.3);
        twins.then("switched in", [](InstrumentRig& rig) { rig.set("synth1OscCrossoverEnabled", 1.0f); }, 0.1);
        twins.then("after", [](InstrumentRig&) {}, 0.6);
        const std::vector<Stereo> takes[2] = { twins.play(true), twins.play(false) };
        const std::string what = "crossover " + std::to_string(crossover);
        const auto same = [](const Stereo& a, const Stereo& b) {
            return a.left.size() == b.left.size() && firstDifferentFrame(a, b) == a.left.size();
        };
        EXPECT_TRUE(same(takes[0][0], takes[1][0])) << what << ": switched out, the same samples";
        EXPECT_FALSE(same(takes[0][1], takes[1][1])) << what << ": the crossover rested, so its start-up shows";

        // The largest difference in each 100 ms window from 100 ms after the switch on.
        const Stereo& rested = takes[0][2];
        const Stereo& full = takes[1][2];
        const size_t window = 4800;
        std::vector<float> worst;
        float peak = 0.0f;
        for (size_t w = 0; w + window <= rested.left.size(); w += window)
        {
            float m = 0.0f;
            for (size_t i = w; i < w + window; ++i)
            {
                m = std::max({ m, std::fabs(rested.left[i] - full.left[i]), std::fabs(rested.right[i] - full.right[i]) });
                peak = std::max(peak, std::fabs(full.left[i]));
            }
            worst.push_back(m);
        }
        ASSERT_EQ(worst.size(), 6u);
        EXPECT_GT(peak, 1e-2f) << what << ": the comparison needs sound";
        for (size_t k = 1; k < worst.size(); ++k)
            EXPECT_LT(worst[k], 0.56f * worst[k - 1]) << what << ", window " << k;
        EXPECT_LT(worst.front(), 0.01f * peak) << what;
        std::printf("%s: largest difference 100-200 ms after the switch %.3g, 500-600 ms %.3g (peak %.3g)\n", what.c_str(),
                    static_cast<double>(worst.front()), static_cast<double>(worst.back()), static_cast<double>(peak));
    }
}
