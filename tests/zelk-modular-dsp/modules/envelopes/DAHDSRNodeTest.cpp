#include "modules/envelopes/DAHDSRNode.h"

#include "zelk-modular-dsp/modules/envelopes/EnvelopeRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace testsupport;
using zelk::ADSRNodeVariation;
using zelk::ADSRTriggerMode;
using zelk::DAHDSRNode;

namespace
{
// Delay and hold lengths in seconds: 2 * 10^(4x - 4), linear below 0.01.
double stageSeconds(double x)
{
    return x > 0.0100002 ? 2.0 * std::pow(10.0, 4.0 * x - 4.0) : 2.0 * 0.010964580708385832 * x;
}

struct ModEnvelope
{
    explicit ModEnvelope(float hostRate = 44100.0f, ADSRNodeVariation variation = ADSRNodeVariation::curveS,
                         bool phaseTracking = false)
        : rig(
              [=](TestGraph& g) {
                  return new DAHDSRNode(&g, "modEnv", variation, 0, VoiceModuleRig::keyboardGatePort,
                                        VoiceModuleRig::keyboardTriggerPort, VoiceModuleRig::routingNode, 2.0f, 2.0f,
                                        ADSRTriggerMode::followSourceLane, false);
              },
              { DAHDSRNode::del, DAHDSRNode::att, DAHDSRNode::hol, DAHDSRNode::dec, DAHDSRNode::rel, DAHDSRNode::sus,
                DAHDSRNode::gate, DAHDSRNode::trigger },
              hostRate, 1.0f, phaseTracking)
    {
    }

    DAHDSRNode& node() { return *static_cast<DAHDSRNode*>(rig.module); }
    EnvelopeRun run(int blocks, const std::function<void(int)>& between = {})
    {
        return renderEnvelope<DAHDSRNode>(rig, blocks, between);
    }

    VoiceModuleRig rig;
};

// Frames before the output first leaves its starting value.
size_t framesUntilMoving(const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != x[0])
            return i;
    return x.size();
}

// Longest run of equal consecutive values at the top of the envelope.
size_t plateauAtPeak(const std::vector<float>& x)
{
    const float top = *std::max_element(x.begin(), x.end());
    size_t best = 0, run = 0;
    for (float v : x)
    {
        run = v == top ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}
} // namespace

TEST(DAHDSRNode, ClaimsItsPortsWithNamesDirectionsAndWeights)
{
    ModEnvelope env;
    const char* names[] = { "del", "att", "hol", "dec", "rel", "sus", "gate", "trigger", "p_out", "gate_out" };
    for (int k = 0; k < DAHDSRNode::portCount; ++k)
        EXPECT_EQ(env.rig.port(k).name, names[k]);
    EXPECT_EQ(env.rig.port(DAHDSRNode::gate).direction, 5);
    EXPECT_EQ(env.rig.port(DAHDSRNode::pOut).weight, 10000.0f);
    EXPECT_EQ(env.node().getPortCount(), 10);
    EXPECT_EQ(env.node().stage[2], DAHDSRNode::release);
}

TEST(DAHDSRNode, StageLengthsFollowTheirCurve)
{
    const double cases[][2] = { { 0.0, 0.0 }, { 0.01, 0.0002193 }, { 0.25, 0.002 }, { 0.5, 0.02 }, { 0.75, 0.2 }, { 1.0, 2.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR(2.0 * DAHDSRNode::stageSeconds(static_cast<float>(c[0])), c[1], c[1] * 1e-3 + 1e-6) << c[0];
}

// A note on waits for the delay (0.02 s at 0.5: 3528 frames at 44.1 kHz, 3840 at 48 kHz)
// with the level and "gate_out" unchanged, then attacks.
TEST(DAHDSRNode, DelayCountsItsFramesBeforeTheAttack)
{
    for (float hostRate : { 44100.0f, 48000.0f })
    {
        ModEnvelope env(hostRate);
        env.rig.set(DAHDSRNode::del, 0.5f);
        env.rig.set(DAHDSRNode::sus, 1.0f);
        env.rig.set(DAHDSRNode::gate, 1.0f);
        const auto r = env.run(10);
        const auto out = r.lane(0);
        const double expected = stageSeconds(0.5) * env.rig.fs();
        EXPECT_NEAR(static_cast<double>(framesUntilMoving(out)), expected, 1.0) << hostRate;
        for (size_t i = 0; i + 1 < static_cast<size_t>(expected); ++i)
            ASSERT_EQ(r.gate[i][0], 0.0f) << i;
        EXPECT_GT(out.back(), 6.0f);
    }
}

// The hold keeps the attack's last level for its length from the frame it starts (a hold
// of 1 lasts 2 s: 384000 frames at 48 kHz); at 0 the decay follows the attack at once.
TEST(DAHDSRNode, HoldKeepsFullLevelForItsLength)
{
    struct Case
    {
        float hostRate, hold;
    };
    for (const Case& c : { Case { 44100.0f, 0.5f }, Case { 48000.0f, 0.75f }, Case { 48000.0f, 1.0f } })
    {
        ModEnvelope env(c.hostRate);
        env.rig.set(DAHDSRNode::hol, c.hold);
        env.rig.set(DAHDSRNode::gate, 1.0f);
        const double frames = stageSeconds(c.hold) * env.rig.fs();
        const auto out = env.run(static_cast<int>(frames / 512) + 4).lane(0);
        // The last attack frame already holds the level the hold keeps.
        EXPECT_NEAR(static_cast<double>(plateauAtPeak(out)), frames + 1.0, 1.0) << c.hold << " " << c.hostRate;
        EXPECT_LT(out.back(), 1.0f); // decayed toward sustain 0 afterwards
    }

    ModEnvelope none;
    none.rig.set(DAHDSRNode::gate, 1.0f);
    const auto out = none.run(2).lane(0);
    EXPECT_GT(out[0], 0.0f); // delay 0: attacking in the first frame
    EXPECT_EQ(plateauAtPeak(out), 1u);
}

// Gate off during the hold: the hold runs to its end, the decay takes the rest of that
// block and the release starts with the next block.
TEST(DAHDSRNode, HoldRunsToItsEndAfterTheGateCloses)
{
    ModEnvelope env;
    env.rig.set(DAHDSRNode::hol, 0.5f); // 3528 frames
    env.rig.set(DAHDSRNode::dec, 0.0f); // 2.5 ms
    env.rig.set(DAHDSRNode::rel, 0.5f); // 0.24 s
    env.rig.set(DAHDSRNode::sus, 0.5f);
    env.rig.set(DAHDSRNode::gate, 1.0f);
    const auto r = env.run(12, [&](int b) {
        if (b == 2)
            env.rig.set(DAHDSRNode::gate, 0.0f);
    });
    const auto out = r.lane(0);
    const size_t holdStart = static_cast<size_t>(std::max_element(out.begin(), out.end()) - out.begin());
    const size_t holdEnd = holdStart + 3529;
    for (size_t i = holdStart; i < holdEnd - 2; ++i)
        ASSERT_EQ(out[i], out[holdStart]) << i;
    // Decay toward 0.495 until the end of that block ...
    const size_t blockEnd = (holdEnd / 512 + 1) * 512;
    const double decayed = levelOf(out[blockEnd - 1]);
    EXPECT_LT(decayed, 0.8);
    EXPECT_GT(decayed, 0.495);
    // ... then the slow release, well below the sustain level after a few blocks.
    const double perFrame = std::log(levelOf(out[blockEnd + 400]) / levelOf(out[blockEnd + 100])) / 300.0;
    EXPECT_NEAR(-1.0 / (perFrame * env.rig.fs()), 0.240, 0.01);
}

// A retrigger from a sounding level damps to zero, then runs delay, attack and hold again.
TEST(DAHDSRNode, RetriggerRepeatsTheWholeSequence)
{
    ModEnvelope env;
    env.rig.set(DAHDSRNode::del, 0.5f);
    env.rig.set(DAHDSRNode::hol, 0.25f); // 2 ms
    env.rig.set(DAHDSRNode::sus, 1.0f);
    env.rig.set(DAHDSRNode::gate, 1.0f);
    env.run(20);
    const auto out = env.run(12, [&](int b) { env.rig.set(DAHDSRNode::trigger, b == 0 ? 1.0f : 0.0f); }).lane(0);
    const size_t lowest = static_cast<size_t>(std::min_element(out.begin(), out.end()) - out.begin());
    EXPECT_NEAR(static_cast<double>(lowest), 0.99 / (176400.0 * 0.0022463456 / (176400.0 * 1.0022463456)), 3.0);
    // The delay holds the damped level for 3528 frames ...
    EXPECT_EQ(out[lowest + 3000], out[lowest + 1]);
    EXPECT_GT(out[lowest + 3600], out[lowest + 3000]);
    // ... then attack and a 2 ms hold at full level.
    const std::vector<float> after(out.begin() + static_cast<long>(lowest), out.end());
    EXPECT_NEAR(static_cast<double>(plateauAtPeak(after)), stageSeconds(0.25) * env.rig.fs() + 1.0, 1.0);
}

// The decay and release of variation 1 follow curve S.
TEST(DAHDSRNode, DecayFollowsCurveS)
{
    for (float hostRate : { 44100.0f, 48000.0f })
    {
        ModEnvelope env(hostRate);
        env.rig.set(DAHDSRNode::dec, 0.3f);
        env.rig.set(DAHDSRNode::gate, 1.0f);
        const auto out = env.run(static_cast<int>(0.3 * hostRate * 4 / 512)).lane(0);
        const size_t top = static_cast<size_t>(std::max_element(out.begin(), out.end()) - out.begin()) + 1;
        const double start = levelOf(out[top]);
        size_t i = top;
        while (i < out.size() && levelOf(out[i]) > start / M_E)
            ++i;
        EXPECT_NEAR((i - top) / env.rig.fs(), 0.133, 0.133 * 0.015) << hostRate;
    }
}

// A sustain pushed far beyond 1 by modulation holds full level: the level stays within the
// attack's reach instead of folding the output shape back toward silence.
TEST(DAHDSRNode, SustainBeyondRangeHoldsFullLevel)
{
    for (float sustain : { 5.0f, 1e30f })
    {
        ModEnvelope env;
        env.rig.set(DAHDSRNode::sus, sustain);
        env.rig.set(DAHDSRNode::gate, 1.0f);
        const auto out = env.run(40).lane(0);
        EXPECT_NEAR(out.back(), fullScale, 1e-4) << sustain;
    }
    ModEnvelope negative;
    negative.rig.set(DAHDSRNode::sus, -3.0f);
    negative.rig.set(DAHDSRNode::gate, 1.0f);
    const auto out = negative.run(40).lane(0);
    EXPECT_EQ(out.back(), 0.0f);
    negative.rig.set(DAHDSRNode::sus, 1.0f);
    EXPECT_NEAR(negative.run(20).lane(0).back(), 6.7496, 1e-3); // recovers from 0, not from below
}

// Phase tracking takes the full loop in every block and writes the display curve; the
// envelope is the same, frame for frame, as with the short loop of settled blocks.
TEST(DAHDSRNode, PhaseTrackingLeavesTheEnvelopeUnchanged)
{
    for (auto variation : { ADSRNodeVariation::linearAttack, ADSRNodeVariation::curveS, ADSRNodeVariation::curveT })
    {
        ModEnvelope plain(44100.0f, variation);
        ModEnvelope tracked(44100.0f, variation, true);
        auto script = [](ModEnvelope& env, int b) {
            env.rig.set(DAHDSRNode::del, 0.3f);
            env.rig.set(DAHDSRNode::att, 0.05f);
            env.rig.set(DAHDSRNode::hol, 0.35f);
            env.rig.set(DAHDSRNode::dec, 0.2f);
            env.rig.set(DAHDSRNode::rel, 0.25f);
            env.rig.set(DAHDSRNode::sus, 0.6f);
            env.rig.set(DAHDSRNode::gate, (b / 15) % 2 == 0 ? 1.0f : 0.0f);
            env.rig.set(DAHDSRNode::trigger, b == 7 ? 1.0f : 0.0f);
        };
        const auto a = plain.run(75, [&](int b) { script(plain, b); });
        const zelk::Port& out = tracked.rig.port(DAHDSRNode::pOut);
        const auto b = tracked.run(75, [&](int block) {
            script(tracked, block);
            for (int f = 0; f < 512; ++f)
                ASSERT_TRUE(out.phase[f][0] >= 0.0f && out.phase[f][0] <= 1.0f);
        });
        ASSERT_EQ(a.out.size(), b.out.size());
        for (size_t i = 0; i < a.out.size(); ++i)
            ASSERT_EQ(a.out[i][0], b.out[i][0]) << "frame " << i;
    }
}

TEST(DAHDSRNode, AnyControlValueGivesFiniteBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float extremes[] = { -1e30f, 1e30f, -inf, inf, nan, 0.0f, 1.0f, 0.77f, 1e-30f };
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> wide(-10.0f, 10.0f);
    std::uniform_real_distribution<float> control(0.0f, 0.6f);
    std::uniform_int_distribution<int> pick(0, 13);
    auto value = [&] {
        const int k = pick(rng);
        return k < 9 ? extremes[k] : wide(rng);
    };
    for (auto variation : { ADSRNodeVariation::linearAttack, ADSRNodeVariation::curveS, ADSRNodeVariation::curveT })
    {
        ModEnvelope env(44100.0f, variation);
        for (int block = 0; block < 200; ++block)
        {
            for (int input : { DAHDSRNode::del, DAHDSRNode::att, DAHDSRNode::hol, DAHDSRNode::dec, DAHDSRNode::rel,
                               DAHDSRNode::sus })
                env.rig.set(input, block % 2 == 0 ? value() : control(rng));
            const float g[] = { 0.0f, 1.0f, 1.0f, 0.5f, value() };
            std::uniform_int_distribution<int> gatePick(0, 4);
            env.rig.set(DAHDSRNode::gate, Vec4(g[gatePick(rng)], g[gatePick(rng)], g[gatePick(rng)], g[gatePick(rng)]));
            env.rig.set(DAHDSRNode::trigger, block % 7 == 0 ? Vec4(value()) : Vec4());
            const auto r = env.run(1);
            for (size_t i = 0; i < r.out.size(); ++i)
                for (int lane = 0; lane < 4; ++lane)
                {
                    const float v = r.out[i][lane];
                    ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v <= static_cast<float>(fullScale))
                        << "block " << block << " value " << v;
                    ASSERT_TRUE(r.gate[i][lane] == 0.0f || r.gate[i][lane] == 1.0f);
                }
        }
    }
}

TEST(DAHDSRNode, ProcessAllocatesNothing)
{
    ModEnvelope env;
    env.rig.set(DAHDSRNode::del, 0.2f);
    env.rig.set(DAHDSRNode::hol, 0.2f);
    env.rig.set(DAHDSRNode::sus, 0.5f);
    env.run(1);
    const size_t allocations = allocationsWhileRendering(env.rig.engine, 0, 20, fullBlocks, [&](int block) {
        env.rig.set(DAHDSRNode::gate, block % 4 < 2 ? 1.0f : 0.0f);
        env.rig.set(DAHDSRNode::trigger, block % 5 == 0 ? 1.0f : 0.0f);
    });
    EXPECT_EQ(allocations, 0u);
}
