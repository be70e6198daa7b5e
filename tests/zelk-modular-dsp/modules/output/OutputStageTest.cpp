#include "modules/output/DownSampleNode.h"
#include "modules/output/KSystemNode.h"
#include "modules/output/PanSpreadNode.h"
#include "modules/output/StereoDownMixerNode.h"
#include "modules/output/TrunkNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// One layer's voice, spread to stereo, mixed, summed by the trunk, metered and brought to
// the host rate, wired as the instrument wires its output stage.
struct OutputChain
{
    OutputChain()
        : engine({ 16, 48, 29 }, [this](TestGraph& g) {
              left = new SourceNode(&g, 30);
              right = new SourceNode(&g, 31);
              left->setSine(Vec4(440.0f), Vec4(0.02f));
              right->setSine(Vec4(660.0f), Vec4(0.02f));
              g.addNode("voiceL", left, 0);
              g.addNode("voiceR", right, 1);
              g.addNode("one", new SourceNode(&g, 32, Vec4(1.0f)), 2);
              g.addNode("half", new SourceNode(&g, 33, Vec4(0.5f)), 3);
              g.addNode("spread", new zelk::PanSpreadNode(&g, "synth1OscSpread", 0), 4);
              g.addNode("downMixer", new zelk::StereoDownMixerNode(&g, 4, 0), 5);
              meter = new zelk::KSystemNode(&g, 18);
              g.addNode("ksystem", meter, 6);
              g.addNode("trunk", new zelk::TrunkNode(&g, 14, 34), 7);
              g.addNode("downsample", new zelk::DownSampleNode(&g, 28, 4), 8);
              g.getPort(0).wire(g.getPort(30));
              g.getPort(1).wire(g.getPort(31));
              g.getPort(2).wire(g.getPort(32)); // spread 1: left stays left
              g.getPort(4).wire(g.getPort(3));  // downMixer in0
              g.getPort(6).wire(g.getPort(32)); // level0
              g.getPort(8).wire(g.getPort(33)); // pan0 centre
              g.getPort(14).wire(g.getPort(12)); // trunk left from out0
              g.getPort(15).wire(g.getPort(13)); // trunk right from out1
              g.getPort(16).wire(g.getPort(32)); // volume
              g.getPort(18).wire(g.getPort(17)); // meter from the trunk (read late)
              g.getPort(28).wire(g.getPort(17)); // down-sampler from the trunk
          })
    {
    }

    SourceNode *left = nullptr, *right = nullptr;
    zelk::KSystemNode* meter = nullptr;
    EngineHarness engine;
};
} // namespace

TEST(OutputStage, VoiceReachesTheHostChannelsWithTheTrunkGain)
{
    OutputChain chain;
    chain.engine.render(44100, 128);
    const auto out = chain.engine.render(44100, 128);
    const auto l = channel(out, 0), r = channel(out, 1);
    // Small signals: trunk gain 1.5, the down-sampler's response just below 1 at these tones.
    EXPECT_NEAR(toneAmplitude(l, 44100.0, 440.0), 0.03, 0.0005);
    EXPECT_NEAR(toneAmplitude(r, 44100.0, 660.0), 0.03, 0.0005);
    EXPECT_LT(toneAmplitude(l, 44100.0, 660.0), 1e-5);
    EXPECT_LT(toneAmplitude(r, 44100.0, 440.0), 1e-5);
    EXPECT_NEAR(chain.meter->rmsL.load(), 0.03 / std::sqrt(2.0), 0.001);
    EXPECT_NEAR(chain.meter->peakR.load(), 0.03, 0.002);
    // Smoothed over about ten blocks of 2.9 ms, each holding a fraction of a cycle or two.
    EXPECT_NEAR(chain.engine.graph.outputLevel, 0.03 / std::sqrt(2.0), 0.004);
}

TEST(OutputStage, RenderAllocatesNothingAfterTheFirstSubBlock)
{
    OutputChain chain;
    EXPECT_EQ(allocationsWhileRendering(chain.engine, 512, 20, growingBlocks), 0u);
}
