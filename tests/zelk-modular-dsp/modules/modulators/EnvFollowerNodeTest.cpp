#include "modules/modulators/EnvFollowerNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace testsupport;
using zelk::EnvFollowerNode;

namespace
{
// The follower reads its "in" buffer as the CV link leaves it; a stand-in for the link
// fills it before the follower runs, from a function of the internal frame index.
struct FollowerRig : ModuleRig
{
    static constexpr int linkPort = firstFreePort;

    explicit FollowerRig(float hostRate = 44100.0f)
        : ModuleRig([](TestGraph& g) { return new EnvFollowerNode(&g, 0); }, {}, hostRate,
                    [](TestGraph& g) { addSource(g, "link", firstFreeNode, linkPort)->fill(g.getPort(EnvFollowerNode::inPort)); }),
          link(&input(linkPort))
    {
    }

    EnvFollowerNode& follower() { return node<EnvFollowerNode>(); }
    std::vector<Vec4> run(int frames) { return lanes(EnvFollowerNode::outPort, frames); }

    SourceNode* link;
};

// The ladder smoother's steady state: each stage passes DC, so y = 2 sat(x - 0.4 k y).
double ladderSteadyState(double x, double k)
{
    double y = 0.0;
    for (int i = 0; i < 200; ++i)
    {
        double u = std::clamp(x - 0.4 * k * y, -1.767767, 1.767767);
        y = 0.5 * y + 0.5 * (2.0 * u / (1.0 + 0.32 * u * u));
    }
    return y;
}
} // namespace

TEST(EnvFollowerNode, ConvergesOnASteadyInputAtEveryHostRate)
{
    for (float hostRate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        FollowerRig constant(hostRate);
        constant.link->setFunction([](long) { return Vec4(0.5f, -0.5f, 0.9f, 0.9f); }); // lanes 2, 3 are ignored
        const auto out = constant.run(static_cast<int>(constant.fs()));
        EXPECT_NEAR(out.back()[0], 0.5f, 1e-3f) << hostRate;
        EXPECT_NEAR(constant.follower().currentValue(), 0.5f, 2e-3f) << hostRate;

        FollowerRig sine(hostRate);
        const double w = 2.0 * M_PI * 1250.0 / sine.fs(); // one period per 0.8 ms window
        sine.link->setFunction([w](long f) { return Vec4(static_cast<float>(0.5 * std::sin(w * static_cast<double>(f)))); });
        const auto tone = sine.run(static_cast<int>(sine.fs()));
        EXPECT_NEAR(tone.back()[0], 0.5 / std::sqrt(2.0), 5e-3) << hostRate;
    }
}

TEST(EnvFollowerNode, SmoothingTakesTheSameTimeAtEveryRate)
{
    for (float hostRate : { 44100.0f, 96000.0f })
    {
        FollowerRig rig(hostRate);
        rig.link->setFunction([](long) { return Vec4(1.0f); });
        const auto out = rig.run(static_cast<int>(rig.fs() * 0.3f));
        int k = 0;
        while (k < static_cast<int>(out.size()) && out[static_cast<size_t>(k)][0] < 1.0f - std::exp(-1.0f))
            ++k;
        // Rate 1e-4 per frame at 176.4 kHz: a time constant of 10000 frames there (56.7 ms),
        // plus up to one 0.8 ms window before the first result.
        EXPECT_NEAR(static_cast<double>(k) / rig.fs(), 10000.0 / 176400.0, 0.0015) << hostRate;
    }
}

TEST(EnvFollowerNode, StereoSwitchSeparatesLeftAndRight)
{
    FollowerRig rig;
    rig.link->setFunction([](long) { return Vec4(0.2f, 0.6f, 0.0f, 0.0f); });
    auto out = rig.run(176400);
    for (int l = 0; l < 4; ++l)
        EXPECT_NEAR(out.back()[l], 0.6f, 1e-3f) << l; // mono: the louder side everywhere

    rig.follower().stereo = 1;
    out = rig.run(176400);
    EXPECT_NEAR(out.back()[0], 0.2f, 1e-3f);
    EXPECT_NEAR(out.back()[1], 0.6f, 1e-3f);
    EXPECT_NEAR(out.back()[2], 0.2f, 1e-3f);
    EXPECT_NEAR(out.back()[3], 0.6f, 1e-3f);
}

TEST(EnvFollowerNode, FrozenFollowerHoldsItsTargets)
{
    for (float hostRate : { 44100.0f, 192000.0f })
    {
        FollowerRig rig(hostRate);
        rig.link->setFunction([](long) { return Vec4(0.5f); });
        rig.run(static_cast<int>(rig.fs()));
        rig.follower().freeze = 1; // the CV link stops the gathering
        rig.link->setFunction([](long) { return Vec4(0.0f); });
        auto out = rig.run(static_cast<int>(rig.fs() * 0.5f));
        for (const Vec4& v : out)
            ASSERT_NEAR(v[0], 0.5f, 1e-3f) << hostRate;

        rig.follower().freeze = 0;
        out = rig.run(static_cast<int>(rig.fs() * 0.5f));
        EXPECT_LT(out.back()[0], 0.01f) << hostRate;
    }
}

TEST(EnvFollowerNode, TakesSmoothingRateAndCutoffFromTheLink)
{
    FollowerRig rig;
    rig.link->setFunction([](long f) { return Vec4(f < 3000 ? 0.8f : 0.3f); });
    rig.follower().smoothing = 1.0f; // no smoothing: each window's RMS at once
    const auto out = rig.run(6000);
    EXPECT_NEAR(out[2000][0], 0.8f, 1e-6f);
    EXPECT_NEAR(out[5999][0], 0.3f, 1e-6f);

    // Rates the smoother cannot take are held to its range; the output stays in [0, 1].
    for (float bad : { 5.0f, -1.0f, std::nanf(""), INFINITY })
    {
        rig.follower().smoothing = bad;
        for (const Vec4& v : rig.run(2048))
            ASSERT_TRUE(v[0] >= 0.0f && v[0] <= 1.0f) << bad;
    }

    // The ladder smoother (mode 1) settles on its steady state at the link's cutoff.
    rig.follower().smoothing = 1e-4f;
    rig.follower().mode = 1;
    rig.follower().cutoffHz = 1000.0f;
    rig.follower().stereo = 1;
    rig.link->setFunction([](long) { return Vec4(0.5f); });
    const auto ladder = rig.run(176400);
    EXPECT_NEAR(ladder.back()[0], 0.5 * ladderSteadyState(0.5, 0.5), 1e-3);
    rig.follower().stereo = 0;
    rig.follower().cutoffHz = 200.0f; // feedback fades below 400 Hz
    EXPECT_NEAR(rig.run(176400).back()[0], 5.0 * ladderSteadyState(0.5, 0.5 * 200.0 / 400.0), 5e-3);
}

TEST(EnvFollowerNode, FuzzedInputsAndFieldsStayFiniteAndBounded)
{
    for (float hostRate : { 8000.0f, 44100.0f, 192000.0f })
    {
        FollowerRig rig(hostRate);
        rig.link->setFunction([](long f) {
            const float x = static_cast<float>((f * 7919) % 2001 - 1000) * (f % 5000 < 2500 ? 1e-3f : 1e3f);
            return Vec4(x, -x, x, x);
        });
        int step = 0;
        for (float smoothing : { 1e-4f, 1.0f, 0.0f, 3.0f, -2.0f })
            for (float cutoff : { 20.0f, -5.0f, 1e9f, std::nanf("") })
                for (int mode : { 0, 1, 2 })
                {
                    auto& f = rig.follower();
                    f.smoothing = smoothing;
                    f.cutoffHz = cutoff;
                    f.mode = mode;
                    f.stereo = (++step % 2) != 0 ? 1 : 0;
                    f.freeze = step % 3 == 0 ? 1 : 0;
                    const auto out = rig.run(1024);
                    ASSERT_TRUE(allFinite(out)) << hostRate << " " << smoothing << " " << cutoff << " " << mode;
                    // Mode 1 gives 5 x its second stage; a stage gives at most twice its input,
                    // which the soft clip holds to 2 x 0.884. Mode 2 leaves what was there.
                    ASSERT_LE(peak(out), mode == 0 ? 1.0 : 5.0 * 4.0 * 1.77) << hostRate << " " << smoothing << " " << cutoff << " " << mode;
                    ASSERT_GE(f.currentValue(), 0.0f);
                    ASSERT_LE(f.currentValue(), 1.0f);
                }
    }
}

TEST(EnvFollowerNode, RendersWithoutAllocating)
{
    FollowerRig rig(192000.0f);
    rig.link->setFunction([](long f) { return Vec4(static_cast<float>(f % 100) * 0.01f); });
    rig.run(1024);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 0, 16, fullBlocks), 0u);
}

// Received-stream mode: the CV link hands the follower envelope samples a sender streamed;
// it plays one pair per 72 internal frames at 176.4 kHz (71 frames of decimation), through
// its smoothing, instead of RMS windows of its input.
TEST(EnvFollowerNode, PlaysReceivedSamplesInPlaceOfItsInput)
{
    FollowerRig rig;
    rig.link->setFunction([](long) { return Vec4(0.9f); }); // a loud input, not heard in stream mode
    EnvFollowerNode& f = rig.follower();
    f.smoothing = 1.0f; // each sample shows as it is taken
    f.setReceivedStream(true);
    float a[20], b[20];
    for (int i = 0; i < 20; ++i)
    {
        a[i] = 0.05f * static_cast<float>(i + 1);
        b[i] = 0.0f;
    }
    f.receiveStream(a, b, 20);
    const auto out = rig.run(512);
    EXPECT_EQ(f.freeze, 1);
    // The first sample is taken at frame 72 and shows from frame 73 on.
    for (int frame = 0; frame <= 72; ++frame)
        EXPECT_EQ(out[static_cast<size_t>(frame)][0], 0.0f) << frame;
    for (int k = 0; k < 6; ++k)
        for (int frame = 73 + 72 * k; frame < 73 + 72 * (k + 1) && frame < 512; ++frame)
            EXPECT_FLOAT_EQ(out[static_cast<size_t>(frame)][0], a[k]) << frame;
    EXPECT_EQ(f.takeConsumed(), 7);
    EXPECT_EQ(f.takeConsumed(), 0) << "reported once";
    EXPECT_EQ(f.pendingStreamSamples(), 13);

    // Played out, the last sample holds.
    const auto rest = rig.run(512 * 3);
    EXPECT_FLOAT_EQ(rest.back()[0], a[19]);
    EXPECT_EQ(f.takeConsumed(), 13);

    // Switched off: the RMS of the input again, and the freeze switch cleared.
    f.setReceivedStream(false);
    const auto again = rig.run(static_cast<int>(rig.fs() * 0.05f));
    EXPECT_EQ(f.freeze, 0);
    EXPECT_NEAR(again.back()[0], 0.9f, 1e-3f);
}

TEST(EnvFollowerNode, ReceivedSamplesAreHeldToTheirRangeAndCount)
{
    FollowerRig rig;
    EnvFollowerNode& f = rig.follower();
    f.smoothing = 1.0f;
    f.setReceivedStream(true);
    std::vector<float> a(300, 0.25f), b(300, 0.0f);
    a[0] = std::numeric_limits<float>::quiet_NaN();
    a[1] = 7.0f;
    a[2] = -3.0f;
    f.receiveStream(a.data(), b.data(), 300);
    EXPECT_EQ(f.pendingStreamSamples(), EnvFollowerNode::streamCapacity);
    const auto out = rig.run(512);
    EXPECT_EQ(out[100][0], 0.0f) << "not finite: 0";
    EXPECT_EQ(out[180][0], 1.0f) << "held to 1";
    EXPECT_EQ(out[250][0], 0.0f) << "held to 0";
    for (const Vec4& v : out)
        EXPECT_TRUE(std::isfinite(v[0]));
    f.receiveStream(a.data(), b.data(), -5);
    EXPECT_EQ(f.pendingStreamSamples(), 0);
}

TEST(EnvFollowerNode, ANewStreamDropsWhatAnEarlierOneLeft)
{
    FollowerRig rig;
    EnvFollowerNode& f = rig.follower();
    f.smoothing = 1.0f;
    f.setReceivedStream(true);
    std::vector<float> a(50, 0.5f), b(50, 0.0f);
    f.receiveStream(a.data(), b.data(), 50);
    rig.run(512);
    f.setReceivedStream(false);
    f.setReceivedStream(true);
    rig.run(512);
    EXPECT_EQ(f.pendingStreamSamples(), 0);
    EXPECT_EQ(f.takeConsumed(), 0);
}
