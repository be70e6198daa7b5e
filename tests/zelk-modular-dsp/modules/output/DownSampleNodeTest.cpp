#include "modules/output/DownSampleNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>

using namespace testsupport;

namespace
{
constexpr int F = 4;
constexpr double hostRate = 44100.0;

// Catmull-Rom weights at fraction x on (newest, 1, 2 and 3 groups back).
std::array<double, 4> weights(double x)
{
    return { -0.5 * x * x * x + x * x - 0.5 * x, 1.5 * x * x * x - 2.5 * x * x + 1.0,
             -1.5 * x * x * x + 2.0 * x * x + 0.5 * x, 0.5 * x * x * x - 0.5 * x * x };
}

// The decimator's response: output frame i of an impulse at internal frame q F + p.
double impulseResponse(int q, int p, int i)
{
    double y = 0.0;
    if (p == 0)
        y = i == q + 1 ? 1.0 : 0.0;
    else
    {
        const auto w = weights(static_cast<double>(p) / F);
        const int k = i - q;
        y = k >= 0 && k < 4 ? w[static_cast<size_t>(k)] : 0.0;
    }
    return y / F;
}

// Frequency response at f Hz (host rate), relative to a delay of one host frame.
std::complex<double> response(double f)
{
    std::complex<double> h = 0.0;
    const double w = 2.0 * M_PI * f / (hostRate * F); // per internal frame
    for (int p = 0; p < F; ++p)
        for (int i = 0; i < 6; ++i)
            h += impulseResponse(0, p, i) * std::polar(1.0, -w * (static_cast<double>(i * F) - p));
    return h * std::polar(1.0, w * F);
}

// The down-sampler (ports 0, 1) is the main output; its input plays a sequence.
struct DownRig : ModuleRig
{
    explicit DownRig(std::vector<Vec4> frames, Vec4 after = Vec4())
        : ModuleRig([](TestGraph& g) { return new zelk::DownSampleNode(&g, 0, g.dspGlobals.factor); },
                    { zelk::DownSampleNode::inPort })
    {
        input(zelk::DownSampleNode::inPort).play(std::move(frames), after);
        playOnHostOutput(zelk::DownSampleNode::outPort);
    }

    // Host output, left channel (lane 0).
    std::vector<float> left(int frames) { return channel(engine.render(frames, 128), 0); }
    std::vector<float> right(int frames) { return channel(engine.render(frames, 128), 1); }
};
} // namespace

TEST(DownSampleNode, ImpulseResponseOfEachPhase)
{
    for (int p = 0; p < F; ++p)
    {
        const int q = 37;
        std::vector<Vec4> frames(static_cast<size_t>(q * F + p + 1));
        frames.back() = Vec4(0.8f);
        DownRig rig(frames);
        const auto y = rig.left(128);
        for (int i = 0; i < 128; ++i)
            EXPECT_NEAR(y[static_cast<size_t>(i)], 0.8 * impulseResponse(q, p, i), 1e-7) << "phase " << p << " frame " << i;
    }
}

TEST(DownSampleNode, ConstantPassesOnceTheHistoriesFill)
{
    DownRig rig({}, Vec4(0.3f, -0.6f, 0.0f, 0.0f));
    const auto y = channel(rig.engine.render(64, 64), 0);
    for (size_t i = 3; i < y.size(); ++i)
        EXPECT_NEAR(y[i], 0.3f, 1e-6f) << i;
    EXPECT_NEAR(channel(rig.engine.render(64, 64), 1).back(), -0.6f, 1e-6f);
}

TEST(DownSampleNode, FrequencyResponseAndOneHostFrameOfLatency)
{
    // Linear phase: every phase estimates the sample one group back.
    for (double f : { 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
    {
        std::vector<Vec4> frames;
        for (int m = 0; m < 4 * 8192; ++m)
            frames.push_back(Vec4(static_cast<float>(0.5 * std::sin(2.0 * M_PI * f * m / (hostRate * F)))));
        DownRig rig(frames);
        const auto y = rig.left(8192);
        const std::vector<float> settled(y.begin() + 16, y.end() - 16);
        const auto h = response(f);
        EXPECT_NEAR(std::arg(h), 0.0, 1e-9) << f;
        EXPECT_NEAR(toneAmplitude(settled, hostRate, f), 0.5 * std::abs(h), 1e-4) << f;
        // Output frame i carries the input of host frame i - 1.
        double worst = 0.0;
        for (size_t i = 16; i < 8000; ++i)
        {
            const double expected = 0.5 * std::abs(h) * std::sin(2.0 * M_PI * f * (static_cast<double>(i) - 1.0) / hostRate);
            worst = std::max(worst, std::fabs(y[i] - expected));
        }
        EXPECT_LT(worst, 1e-5) << f;
    }
    EXPECT_NEAR(std::abs(response(0.0)), 1.0, 1e-12);
}

TEST(DownSampleNode, OutputIsHeldWithinOneExceptAtFactorOne)
{
    {
        DownRig rig({}, Vec4(3.0f, -2.0f, NAN, INFINITY));
        rig.left(64);
        const zelk::Port& out = rig.engine.graph.getPort(zelk::DownSampleNode::outPort);
        EXPECT_EQ(out.main[10][0], 1.0f);
        EXPECT_EQ(out.main[10][1], -1.0f);
        EXPECT_TRUE(std::isfinite(out.main[10][2]));
        EXPECT_TRUE(std::isfinite(out.main[10][3]));
    }
    {
        DownRig rig({}, Vec4(2.5f, -1.5f, 0.0f, 0.0f));
        rig.engine.graph.dspGlobals.factor = 1;
        rig.engine.prepare(44100.0f, 512);
        const auto y = channel(rig.engine.render(256, 128), 0);
        for (float v : y)
            EXPECT_EQ(v, 2.5f); // copied, unclipped
    }
}

TEST(DownSampleNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    DownRig rig({}, Vec4(0.5f));
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}

// After blocks of any length, each phase's history holds that phase's last four frames,
// newest first: host blocks of 1, 2, 3 and 5 frames (sub-blocks of 1 to 5 groups).
TEST(DownSampleNode, PhaseHistoriesHoldEachPhasesLastFourFrames)
{
    std::vector<Vec4> frames(4096);
    for (size_t k = 0; k < frames.size(); ++k)
        frames[k] = Vec4(static_cast<float>(k) + 1.0f);
    DownRig rig(frames);
    int rendered = 0;
    for (int block : { 5, 1, 2, 3, 5, 2, 1, 3, 1, 1, 1, 1, 5 })
    {
        rig.engine.render(block, block);
        rendered += block;
        const auto& table = rig.node<zelk::DownSampleNode>().phases();
        for (int j = 1; j < F; ++j)
            for (int k = 0; k < 4; ++k)
            {
                const int frame = (rendered - 1 - k) * F + j;
                const float expected = frame >= 0 ? static_cast<float>(frame) + 1.0f : 0.0f;
                EXPECT_EQ(table[static_cast<size_t>(j)].history[k][0], expected)
                    << "after " << rendered << " phase " << j << " back " << k;
            }
    }
}

// Exact zeros over empty histories rest the decimator: through a tone, a long stretch of
// zeros (one -0 among them, which computes) and the tone again, in blocks of changing length,
// every output frame is the one the full computation gives.
TEST(DownSampleNode, RestingOnZerosGivesTheSamplesOfTheFullComputation)
{
    std::vector<Vec4> frames(F * 6000);
    for (size_t k = 0; k < frames.size(); ++k)
        if (k < F * 384 || k >= F * 5000) // a block ends at 384: the tail is in the next
            frames[k] = Vec4(static_cast<float>(0.4 * std::sin(0.01 * static_cast<double>(k))));
    frames[F * 2000 + 1] = Vec4(-0.0f);
    std::vector<float> out[2];
    for (uint8_t rest : { 0, 1 })
    {
        DownRig rig(frames);
        rig.engine.graph.restOutputStage = rest;
        for (int rendered = 0, b = 0; rendered < 6000; ++b)
        {
            const int block = std::min(37 + 91 * (b % 5), 6000 - rendered);
            const auto y = channel(rig.engine.render(block, block), 0);
            out[rest].insert(out[rest].end(), y.begin(), y.end());
            rendered += block;
        }
    }
    ASSERT_EQ(out[0].size(), out[1].size());
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(out[0][i]), std::bit_cast<uint32_t>(out[1][i])) << i;
}
