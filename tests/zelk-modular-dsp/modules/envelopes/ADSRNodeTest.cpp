#include "modules/envelopes/ADSRNode.h"

#include "zelk-modular-dsp/modules/envelopes/EnvelopeRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>

using namespace testsupport;
using zelk::ADSRNode;
using zelk::ADSRNodeVariation;
using zelk::ADSRTriggerMode;

namespace
{
double shape(double v)
{
    return v * (4.0 / 3.0 - v / 3.0);
}

// Curve T and the rate conversion, written out from their formulas.
double curveT(double x)
{
    return std::pow(6.776544 * x + 1.9789066, -6.9392467);
}
double atRate(double b, double fs)
{
    const double x = 176400.0 * b / (1.0 - b);
    return x / (fs + x);
}

struct Envelope
{
    explicit Envelope(ADSRNodeVariation variation = ADSRNodeVariation::curveT, float hostRate = 44100.0f,
                      ADSRTriggerMode mode = ADSRTriggerMode::followSourceLane, bool auxLegato = false,
                      float routing = 1.0f, bool phaseTracking = false)
        : rig(
              [=](TestGraph& g) {
                  g.legatoParam = static_cast<zelk::Param*>(g.addTParam("legato", 13, 203, 0.0f, 0.0f, 1.0f, 2, {}));
                  g.legatoAuxParam =
                      static_cast<zelk::Param*>(g.addTParam("legatoAux", 14, 204, 0.0f, 0.0f, 1.0f, 2, {}));
                  return new ADSRNode(&g, "env", variation, 0, VoiceModuleRig::keyboardGatePort,
                                      VoiceModuleRig::keyboardTriggerPort, VoiceModuleRig::routingNode, mode, auxLegato);
              },
              { ADSRNode::att, ADSRNode::dec, ADSRNode::rel, ADSRNode::sus, ADSRNode::gate, ADSRNode::trigger },
              hostRate, routing, phaseTracking)
    {
    }

    ADSRNode& node() { return *static_cast<ADSRNode*>(rig.module); }

    EnvelopeRun run(int blocks, const std::function<void(int)>& between = {})
    {
        return renderEnvelope<ADSRNode>(rig, blocks, between);
    }
    int blocksFor(double seconds) const { return static_cast<int>(seconds * rig.fs() / 512.0) + 2; }

    VoiceModuleRig rig;
};

size_t peakFrame(const std::vector<float>& x)
{
    return static_cast<size_t>(std::max_element(x.begin(), x.end()) - x.begin());
}

// Frames from `from` until the level has fallen to 1/e of its value there.
double timeConstantFrames(const std::vector<float>& x, size_t from)
{
    const double start = levelOf(x[from]);
    for (size_t i = from; i < x.size(); ++i)
        if (levelOf(x[i]) <= start / M_E)
            return static_cast<double>(i - from);
    return -1.0;
}
} // namespace

TEST(ADSRNode, ClaimsItsPortsWithNamesDirectionsAndWeights)
{
    Envelope env;
    const char* names[] = { "att", "dec", "rel", "sus", "gate", "trigger", "p_out", "gate_out" };
    const int directions[] = { 1, 1, 1, 1, 5, 5, 2, 2 };
    for (int k = 0; k < ADSRNode::portCount; ++k)
    {
        EXPECT_EQ(env.rig.port(k).name, names[k]);
        EXPECT_EQ(env.rig.port(k).direction, directions[k]);
    }
    EXPECT_EQ(env.rig.port(ADSRNode::pOut).weight, 10000.0f);
    EXPECT_EQ(env.rig.port(ADSRNode::gateOut).weight, 0.0f);
    EXPECT_EQ(env.node().getPortCount(), 8);
    EXPECT_EQ(env.node().stage[0], ADSRNode::release);
}

// The exponential attack (variations 1 and 2) reaches full level after the fitted time, the
// same in seconds at 44.1 and 48 kHz, and peaks within one attack step below 6.7951.
TEST(ADSRNode, AttackReachesFullLevelAfterItsFittedTime)
{
    struct Case
    {
        float control;
        double seconds;
    };
    const Case cases[] = { { 0.0f, 0.00058 }, { 0.01f, 0.0079 }, { 0.25f, 0.233 }, { 0.5f, 0.491 }, { 0.75f, 4.61 } };
    for (auto variation : { ADSRNodeVariation::curveS, ADSRNodeVariation::curveT })
        for (float hostRate : { 44100.0f, 48000.0f })
            for (const Case& c : cases)
            {
                Envelope env(variation, hostRate);
                env.rig.set(ADSRNode::att, c.control);
                env.rig.set(ADSRNode::dec, 0.5f);
                env.rig.set(ADSRNode::gate, 1.0f);
                const auto out = env.run(env.blocksFor(c.seconds * 1.1 + 0.01)).lane(0);
                const size_t top = peakFrame(out);
                const double seconds = static_cast<double>(top + 1) / env.rig.fs();
                EXPECT_NEAR(seconds, c.seconds, c.seconds * 0.012 + 2.0 / env.rig.fs())
                    << "control " << c.control << " host " << hostRate;
                EXPECT_LE(out[top], static_cast<float>(fullScale));
                EXPECT_GT(out[top], fullScale * 0.98);
            }
}

// Variation 0 rises linearly: 2.6 ms at 0 and 1.15 s at 0.5, at both rates.
TEST(ADSRNode, LinearAttackKeepsItsTime)
{
    for (float hostRate : { 44100.0f, 48000.0f })
        for (auto [control, seconds] : { std::pair { 0.0f, 0.00255 }, std::pair { 0.5f, 1.146 } })
        {
            Envelope env(ADSRNodeVariation::linearAttack, hostRate);
            env.rig.set(ADSRNode::att, control);
            env.rig.set(ADSRNode::dec, 0.5f);
            env.rig.set(ADSRNode::gate, 1.0f);
            const auto out = env.run(env.blocksFor(seconds * 1.1 + 0.01)).lane(0);
            const size_t top = peakFrame(out);
            EXPECT_NEAR((top + 1) / env.rig.fs(), seconds, seconds * 0.01 + 2.0 / env.rig.fs()) << control;
            // Linear in the level: halfway in time is halfway in level.
            EXPECT_NEAR(levelOf(out[top / 2]), 0.5, 0.01);
        }
}

// Decay (toward sustain 0) and release (from sustain 1) are exponential with the time
// constants of curve T (variations 0 and 2) and curve S (variation 1).
TEST(ADSRNode, DecayAndReleaseFollowTheirTimeConstants)
{
    struct Case
    {
        ADSRNodeVariation variation;
        float control;
        double seconds;
    };
    const Case cases[] = {
        { ADSRNodeVariation::curveT, 0.3f, 0.087 }, { ADSRNodeVariation::curveT, 0.5f, 0.657 },
        { ADSRNodeVariation::curveS, 0.0f, 0.0025 }, { ADSRNodeVariation::curveS, 0.3f, 0.133 },
        { ADSRNodeVariation::curveS, 0.5f, 0.240 }, { ADSRNodeVariation::linearAttack, 0.3f, 0.087 },
    };
    for (float hostRate : { 44100.0f, 48000.0f })
        for (const Case& c : cases)
        {
            const double tolerance = c.seconds * 0.015 + 2.0 / (hostRate * 4.0);
            {
                Envelope env(c.variation, hostRate);
                env.rig.set(ADSRNode::dec, c.control);
                env.rig.set(ADSRNode::gate, 1.0f);
                const auto out = env.run(env.blocksFor(c.seconds * 1.5 + 0.01)).lane(0);
                const double frames = timeConstantFrames(out, peakFrame(out));
                EXPECT_NEAR(frames / env.rig.fs(), c.seconds, tolerance) << "decay " << c.control << " " << hostRate;
            }
            {
                Envelope env(c.variation, hostRate);
                env.rig.set(ADSRNode::rel, c.control);
                env.rig.set(ADSRNode::sus, 1.0f);
                env.rig.set(ADSRNode::gate, 1.0f);
                env.run(40);
                env.rig.set(ADSRNode::gate, 0.0f);
                const auto out = env.run(env.blocksFor(c.seconds * 1.5 + 0.01)).lane(0);
                EXPECT_NEAR(levelOf(out[0]), 0.99, 0.01);
                const double frames = timeConstantFrames(out, 0);
                EXPECT_NEAR(frames / env.rig.fs(), c.seconds, tolerance) << "release " << c.control << " " << hostRate;
            }
        }
}

// The sustain holds at s(0.99 * sus) * 6.7951; with sustain 0 the gate output closes
// although the key is held.
TEST(ADSRNode, SustainHoldsItsLevel)
{
    for (auto [sustain, expected] : { std::pair { 1.0f, 6.7496 }, std::pair { 0.5f, 3.9298 }, std::pair { 0.0f, 0.0 } })
    {
        Envelope env;
        env.rig.set(ADSRNode::sus, sustain);
        env.rig.set(ADSRNode::gate, 1.0f);
        const auto r = env.run(40);
        EXPECT_NEAR(r.out.back()[0], expected, 0.0005) << sustain;
        EXPECT_NEAR(r.out.back()[0], shape(0.99 * sustain) * fullScale, 0.0005);
        EXPECT_EQ(r.gate.back()[0], sustain > 0.0f ? 1.0f : 0.0f);
        EXPECT_EQ(r.gate[10][0], 1.0f);
    }
}

// A retrigger with legato off damps the sounding level linearly to zero (about 2.5 ms at
// any rate) and attacks again; with legato on the trigger is ignored.
TEST(ADSRNode, RetriggerDampsToZeroUnlessLegato)
{
    for (float hostRate : { 44100.0f, 48000.0f })
    {
        Envelope env(ADSRNodeVariation::curveT, hostRate);
        env.rig.set(ADSRNode::sus, 1.0f);
        env.rig.set(ADSRNode::gate, 1.0f);
        env.run(40);
        const auto r = env.run(2, [&](int b) { env.rig.set(ADSRNode::trigger, b == 0 ? 1.0f : 0.0f); });
        const auto out = r.lane(0);
        const size_t lowest = static_cast<size_t>(std::min_element(out.begin(), out.end()) - out.begin());
        const double step = atRate(curveT(0.0634), env.rig.fs());
        EXPECT_NEAR(static_cast<double>(lowest + 1), 0.99 / step, 2.0) << hostRate;
        EXPECT_NEAR((lowest + 1) / env.rig.fs(), 0.0025, 0.0001);
        EXPECT_LT(out[lowest], 0.01);
        // Linear fall: halfway down after half the frames.
        EXPECT_NEAR(levelOf(out[lowest / 2]), 0.99 / 2, 0.01);
        EXPECT_GT(out.back(), 6.0f); // attacked again
    }

    Envelope legato;
    legato.rig.engine.graph.legatoParam->setValue(1.0f);
    legato.rig.set(ADSRNode::sus, 1.0f);
    legato.rig.set(ADSRNode::gate, 1.0f);
    legato.run(40);
    legato.rig.set(ADSRNode::trigger, 1.0f);
    const auto held = legato.run(1).lane(0);
    EXPECT_NEAR(*std::min_element(held.begin(), held.end()), 6.7496, 0.001);

    // The layer-2 envelope asks for the auxiliary legato setting instead.
    Envelope aux(ADSRNodeVariation::curveT, 44100.0f, ADSRTriggerMode::followSourceLane, true);
    aux.rig.engine.graph.legatoAuxParam->setValue(1.0f);
    aux.rig.set(ADSRNode::sus, 1.0f);
    aux.rig.set(ADSRNode::gate, 1.0f);
    aux.run(40);
    aux.rig.set(ADSRNode::trigger, 1.0f);
    const auto auxHeld = aux.run(1).lane(0);
    EXPECT_NEAR(*std::min_element(auxHeld.begin(), auxHeld.end()), 6.7496, 0.001);
}

// Which lanes play for each trigger mode with source lane 1.
TEST(ADSRNode, TriggerModesRouteTheSourceLane)
{
    struct Case
    {
        ADSRTriggerMode mode;
        Vec4 gate;
        bool plays[4];
    };
    const Case cases[] = {
        { ADSRTriggerMode::followSourceLane, Vec4(0.0f, 1.0f, 0.0f, 0.0f), { true, true, true, true } },
        { ADSRTriggerMode::perLane, Vec4(1.0f, 0.0f, 1.0f, 0.0f), { true, false, true, false } },
        { ADSRTriggerMode::sourceLaneOnly, Vec4(1.0f), { false, true, false, false } },
        { ADSRTriggerMode::sourceLaneToFirst, Vec4(0.0f, 1.0f, 0.0f, 0.0f), { true, false, false, false } },
        { ADSRTriggerMode::sourceLaneToFirst, Vec4(1.0f, 0.0f, 1.0f, 1.0f), { false, false, false, false } },
    };
    for (const Case& c : cases)
    {
        Envelope env(ADSRNodeVariation::curveT, 44100.0f, c.mode);
        env.node().sourceLane = 1;
        env.rig.set(ADSRNode::sus, 1.0f);
        env.rig.set(ADSRNode::gate, c.gate);
        const auto r = env.run(4);
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(r.out.back()[lane] > 6.0f, c.plays[lane])
                << "mode " << static_cast<int>(c.mode) << " lane " << lane << " " << r.out.back()[lane];
    }
}

// Only exactly 1 starts a note and only exactly 0 ends it; a release interrupts the attack
// from its current level, and a new note attacks from wherever the level is.
TEST(ADSRNode, GateEdgesDecideNoteOnAndOff)
{
    Envelope env;
    env.rig.set(ADSRNode::att, 0.5f);
    env.rig.set(ADSRNode::rel, 0.3f);
    env.rig.set(ADSRNode::sus, 0.8f);
    env.rig.set(ADSRNode::gate, 0.5f);
    EXPECT_EQ(env.run(4).lane(0).back(), 0.0f);

    env.rig.set(ADSRNode::gate, 1.0f);
    const auto rising = env.run(20).lane(0);
    env.rig.set(ADSRNode::gate, 0.5f); // neither on nor off: the attack runs on
    const auto still = env.run(4).lane(0);
    EXPECT_GT(still.back(), rising.back());

    env.rig.set(ADSRNode::gate, 0.0f);
    const auto falling = env.run(40).lane(0);
    EXPECT_LT(falling[0], still.back());
    for (size_t i = 1; i < falling.size(); ++i)
        ASSERT_LE(falling[i], falling[i - 1]) << i; // straight into release, no decay
    EXPECT_LT(falling.back(), 0.5f * still.back());

    env.rig.set(ADSRNode::gate, 1.0f);
    const auto again = env.run(1).lane(0);
    EXPECT_GT(again[0], falling.back()); // from the release level, not from 0
    EXPECT_LT(again[0], falling.back() + 0.01f);
}

// While the gate-routing toggle reads 0 the keyboard's gate and trigger are added.
TEST(ADSRNode, RoutedKeyboardGateAndTriggerDriveTheEnvelope)
{
    Envelope routed(ADSRNodeVariation::curveT, 44100.0f, ADSRTriggerMode::followSourceLane, false, 0.0f);
    routed.rig.set(ADSRNode::sus, 1.0f);
    routed.rig.setKeyboard(Vec4(1.0f), Vec4());
    EXPECT_GT(routed.run(4).lane(0).back(), 6.0f);
    routed.rig.setKeyboard(Vec4(1.0f), Vec4(1.0f));
    const auto damped = routed.run(1).lane(0);
    EXPECT_LT(*std::min_element(damped.begin(), damped.end()), 0.01f);

    Envelope ignored;
    ignored.rig.set(ADSRNode::sus, 1.0f);
    ignored.rig.setKeyboard(Vec4(1.0f), Vec4());
    EXPECT_EQ(ignored.run(4).lane(0).back(), 0.0f);
}

// Before a state switch the patch forces release in every lane.
TEST(ADSRNode, ForcedReleaseFadesFromTheCurrentLevel)
{
    Envelope env;
    env.rig.set(ADSRNode::rel, 0.0f);
    env.rig.set(ADSRNode::sus, 1.0f);
    env.rig.set(ADSRNode::gate, 1.0f);
    env.run(10);
    for (int lane = 0; lane < 4; ++lane)
    {
        env.node().stage[lane] = ADSRNode::release;
        env.node().releaseStart[lane] = 1;
    }
    env.rig.set(ADSRNode::gate, 0.5f); // the key is still down, but neither on nor off
    const auto r = env.run(4);
    EXPECT_LT(r.out.back()[0], 1e-3f);
    EXPECT_EQ(r.gate.back()[3], 0.0f);
    EXPECT_EQ(env.node().releaseStart[0], 0);
}

// With phase tracking on, every block takes the full frame loop and the display curve is
// written; the envelope itself is the same, frame for frame, as without it (where blocks that
// only decay or release take the short loop).
TEST(ADSRNode, PhaseTrackingLeavesTheEnvelopeUnchanged)
{
    for (auto variation : { ADSRNodeVariation::linearAttack, ADSRNodeVariation::curveS, ADSRNodeVariation::curveT })
    {
        Envelope plain(variation, 44100.0f, ADSRTriggerMode::perLane);
        Envelope tracked(variation, 44100.0f, ADSRTriggerMode::perLane, false, 1.0f, true);
        auto script = [](Envelope& env, int b) {
            env.rig.set(ADSRNode::att, 0.05f);
            env.rig.set(ADSRNode::dec, 0.2f);
            env.rig.set(ADSRNode::rel, 0.25f);
            env.rig.set(ADSRNode::sus, 0.6f);
            const float on = (b / 12) % 2 == 0 ? 1.0f : 0.0f;
            env.rig.set(ADSRNode::gate, Vec4(on, b < 30 ? 1.0f : 0.0f, 0.0f, on));
            env.rig.set(ADSRNode::trigger, Vec4(b == 5 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));
        };
        const auto a = plain.run(60, [&](int b) { script(plain, b); });

        const zelk::Port& out = tracked.rig.port(ADSRNode::pOut);
        float lastShown = 0.0f;
        const auto b = tracked.run(60, [&](int block) {
            script(tracked, block);
            if (block >= 2)
            {
                EXPECT_EQ(out.phaseValue[0], lastShown); // the last display entry of the block before
            }
            lastShown = out.phase[511][0];
            for (int f = 0; f < 512; ++f)
                ASSERT_TRUE(out.phase[f][0] >= 0.0f && out.phase[f][0] <= 1.0f);
        });

        ASSERT_EQ(a.out.size(), b.out.size());
        for (size_t i = 0; i < a.out.size(); ++i)
            for (int lane = 0; lane < 4; ++lane)
            {
                ASSERT_EQ(a.out[i][lane], b.out[i][lane]) << "frame " << i << " lane " << lane;
                ASSERT_EQ(a.gate[i][lane], b.gate[i][lane]);
            }
    }
}

// Controls across their range and far beyond, random gates and triggers: every output stays
// finite, "p_out" within 0..6.7951 and "gate_out" 0 or 1.
TEST(ADSRNode, AnyControlValueGivesFiniteBoundedOutput)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float extremes[] = { -1e30f, 1e30f, -inf, inf, nan, 0.0f, 1.0f, 0.77f, 1e-30f };
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> wide(-10.0f, 10.0f);
    std::uniform_int_distribution<int> pick(0, 13);
    auto value = [&] {
        const int k = pick(rng);
        return k < 9 ? extremes[k] : wide(rng);
    };
    for (auto variation : { ADSRNodeVariation::linearAttack, ADSRNodeVariation::curveS, ADSRNodeVariation::curveT })
        for (auto mode : { ADSRTriggerMode::followSourceLane, ADSRTriggerMode::perLane, ADSRTriggerMode::sourceLaneToFirst })
        {
            Envelope env(variation, 44100.0f, mode);
            for (int block = 0; block < 150; ++block)
            {
                for (int input : { ADSRNode::att, ADSRNode::dec, ADSRNode::rel, ADSRNode::sus })
                    env.rig.set(input, value());
                const float g[] = { 0.0f, 1.0f, 1.0f, 0.5f, value() };
                std::uniform_int_distribution<int> gatePick(0, 4);
                env.rig.set(ADSRNode::gate, Vec4(g[gatePick(rng)], g[gatePick(rng)], g[gatePick(rng)], g[gatePick(rng)]));
                env.rig.set(ADSRNode::trigger, block % 9 == 0 ? Vec4(value()) : Vec4());
                env.node().sourceLane = block % 6 - 1; // also beyond 0..3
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

TEST(ADSRNode, ProcessAllocatesNothing)
{
    Envelope env;
    env.rig.set(ADSRNode::sus, 0.5f);
    env.run(1);
    const size_t allocations = allocationsWhileRendering(env.rig.engine, 0, 20, fullBlocks, [&](int block) {
        env.rig.set(ADSRNode::gate, block % 4 < 2 ? 1.0f : 0.0f);
        env.rig.set(ADSRNode::trigger, block % 5 == 0 ? 1.0f : 0.0f);
    });
    EXPECT_EQ(allocations, 0u);
}

TEST(ADSRNode, AddRetriggerAttacksFromTheCurrentLevel)
{
    // Legato mode "Add": a retrigger skips the damp and attacks from where the level is.
    for (bool add : { false, true })
    {
        Envelope env;
        env.node().setAddRetrigger(add);
        env.rig.set(ADSRNode::sus, 0.5f);
        env.rig.set(ADSRNode::gate, 1.0f);
        const auto settled = env.run(60).lane(0);
        const float before = settled.back();
        const auto out = env.run(4, [&](int b) { env.rig.set(ADSRNode::trigger, b == 0 ? 1.0f : 0.0f); }).lane(0);
        const float lowest = *std::min_element(out.begin(), out.end());
        const float highest = *std::max_element(out.begin(), out.end());
        if (add)
        {
            EXPECT_GE(lowest, before * 0.999f) << "no dip";
            EXPECT_GT(highest, before * 1.2f) << "attacked again";
        }
        else
        {
            EXPECT_LT(lowest, 0.01f * before) << "damped to zero first";
        }
    }
}

// Attack and decay replayed frame by frame in single precision with the node's coefficients;
// a decay toward a sustain comes to rest where a step no longer moves the level, and stays
// there; one toward 0 is still falling after the run.
TEST(ADSRNode, DecayFollowsItsRecurrenceToRestAndHoldsThere)
{
    for (float sustain : { 0.5f, 0.0f })
    {
        Envelope env;
        env.rig.set(ADSRNode::att, 0.0f);
        env.rig.set(ADSRNode::dec, 0.1f);
        env.rig.set(ADSRNode::sus, sustain);
        env.rig.set(ADSRNode::gate, 1.0f);
        const auto out = env.run(80).lane(0);

        const float fs = env.rig.fs(), reference = 176400.0f;
        const float ka = zelk::envelope::atRate(zelk::envelope::attackCurve(0.0f), reference, fs);
        const float kd = zelk::envelope::atRate(zelk::envelope::curveT(0.1f), reference, fs);
        const float target = sustain * 0.99f, top = 2.5873017f;
        float j = 0.0f;
        bool attacking = true;
        size_t mismatches = 0, restFrame = 0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const float attackNext = j + (top - j) * ka;
            attacking = attacking && !(attackNext > 1.0f);
            const float next = std::clamp(attacking ? attackNext : j + (target - j) * kd, 0.0f, top);
            if (next != j)
                restFrame = i + 1;
            j = next;
            const float o = j * (1.3333334f - j * 0.33333334f);
            mismatches += out[i] != std::clamp(o, 0.0f, 1.0f) * 6.7951f;
        }
        EXPECT_EQ(mismatches, 0u) << sustain;
        if (sustain > 0.0f)
        {
            EXPECT_LT(restFrame, out.size() - 2048); // the last blocks are at rest
            EXPECT_GT(restFrame, 512u);
        }
    }
}

// An envelope resting on its sustain leaves its outputs as the block before filled them, and
// renders the same samples as one that writes every block: through attack, rest, release,
// a retrigger and a note played again after a rest.
TEST(ADSRNode, HeldOutputsGiveTheSameSamplesAndSpareTheRestingBlocks)
{
    auto script = [](Envelope& env, int b) {
        env.rig.set(ADSRNode::att, 0.0f);
        env.rig.set(ADSRNode::dec, 0.05f);
        env.rig.set(ADSRNode::rel, 0.05f);
        env.rig.set(ADSRNode::sus, 0.5f);
        env.rig.set(ADSRNode::gate, (b < 40 || b >= 70) ? 1.0f : 0.0f);
        env.rig.set(ADSRNode::trigger, b == 20 ? 1.0f : 0.0f);
    };
    Envelope held, written;
    written.rig.engine.graph.holdSteadyOutputs = 0;
    const auto a = held.run(100, [&](int b) { script(held, b); });
    const auto b = written.run(100, [&](int b) { script(written, b); });
    ASSERT_EQ(a.out.size(), b.out.size());
    for (size_t i = 0; i < a.out.size(); ++i)
        ASSERT_TRUE(std::memcmp(&a.out[i], &b.out[i], sizeof(Vec4)) == 0 && std::memcmp(&a.gate[i], &b.gate[i], sizeof(Vec4)) == 0)
            << "frame " << i;

    // At rest on the sustain: a marker in the buffers stays where a write would remove it.
    Envelope env;
    script(env, 0);
    env.run(30);
    const Vec4 resting = env.rig.port(ADSRNode::pOut).main[0];
    ASSERT_NEAR(resting[0], shape(0.99 * 0.5) * fullScale, 0.0005);
    env.rig.port(ADSRNode::pOut).main[100].set(0, -1.0f);
    env.rig.port(ADSRNode::gateOut).main[100].set(0, -1.0f);
    env.run(1);
    EXPECT_EQ(env.rig.port(ADSRNode::pOut).main[100][0], -1.0f);
    EXPECT_EQ(env.rig.port(ADSRNode::gateOut).main[100][0], -1.0f);
    // The release writes again.
    env.rig.set(ADSRNode::gate, 0.0f);
    env.run(1);
    EXPECT_LT(env.rig.port(ADSRNode::pOut).main[100][0], resting[0]);
    EXPECT_GT(env.rig.port(ADSRNode::pOut).main[100][0], 0.0f);
}
