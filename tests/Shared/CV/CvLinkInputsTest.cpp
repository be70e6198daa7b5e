// Each kind of sender into the CV inputs, with peers in other processes: the CV node's
// output follows the sender's data; hold, gone senders, short streams, the local sources
// and output indexes a sender type does not have.

#include "CvTestSupport.h"

#include "dsp/TempoSync.h"
#include "modules/modulators/EnvFollowerNode.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"
#include "modules/oscillators/DynamicNoiseNode.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using cvtest::Peer;
namespace cv = brevina::cv;

namespace
{
class CvLinkInputs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { cvtest::removeStaleTestSegments(); }

    // One peer of `type` selected on `input` with `output`; `setup` fills its payload.
    void start(int type, int input, int output, const std::vector<std::string>& setup)
    {
        attached = peer.ok("attach " + seg.name + " " + std::to_string(type));
        for (const std::string& line : setup)
            peer.ok(line);
        peer.ok("publish");
        id = Peer::number(attached, "id");
        rig.select(input, id, output);
    }
    // Host blocks, each after a publication of the peer's current payload.
    void run(int blocks, bool publish = true)
    {
        for (int b = 0; b < blocks; ++b)
        {
            if (publish)
                peer.ok("publish");
            rig.renderBlock();
        }
    }

    cvtest::SegmentName seg { ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    cvtest::CvRig rig { seg.name };
    Peer peer;
    std::string attached;
    long long id = 0;
};

// The local LFO's ramp for a transmitted entry: phase p at frame 0, rising at the rate.
float rampAt(float phase, float rateControl, float fs, int frame)
{
    const float hz = zelk::freeRateHz(rateControl);
    const auto increment = static_cast<int32_t>(hz * static_cast<float>(zelk::lfoShape::cycle) / fs);
    const auto start = static_cast<int32_t>(phase * static_cast<float>(zelk::lfoShape::cycle));
    const int64_t acc = (static_cast<int64_t>(start) + static_cast<int64_t>(increment) * frame) & (zelk::lfoShape::cycle - 1);
    return static_cast<float>(acc) / static_cast<float>(zelk::lfoShape::cycle);
}
} // namespace

TEST_F(CvLinkInputs, LfoSendersDriveTheCompanionLfoWithTheirShapeRateAndPhase)
{
    // Types 3, 4 and 7 read entry k at k * 40, type 5's "LFO" output from 2560, type 2's
    // "LFO" from 4160, an unknown type from 0. Code 4 is the local ramp-up (2 and 4 swap).
    const struct
    {
        int type, output;
        size_t base;
    } cases[] = { { 3, 0, 0 }, { 4, 0, 0 }, { 7, 0, 0 }, { 5, 0, 0 }, { 5, 1, 2560 }, { 2, 0, 4160 }, { 12, 0, 0 } };
    int input = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " output " << c.output);
        Peer p;
        const long long pid = Peer::number(p.ok("attach " + seg.name + " " + std::to_string(c.type)), "id");
        p.ok("lfoall " + std::to_string(c.base) + " 4 0.5 0.25");
        p.ok("publish");
        const int in = input++ % cv::inputCount;
        rig.select(in, pid, c.output);
        for (int b = 0; b < 3; ++b)
        {
            p.ok("publish");
            rig.renderBlock();
        }
        EXPECT_EQ(rig.ports(in).lfo->port(zelk::LFOShapeNode::outputPort).feeds.size(), 1u) << "wired to the LFO";
        const std::vector<float> out = rig.lastOutput(in);
        const float fs = rig.rig.graph.dspGlobals.fs;
        for (int f : { 0, 1, 100, 511 })
            EXPECT_NEAR(out[static_cast<size_t>(f)], rampAt(0.25f, 0.5f, fs, f), 1e-5f) << f;
        EXPECT_EQ(rig.ports(in).lfo->lastShape, zelk::lfoShape::rampUp);
        rig.select(in, 0, 0);
        p.ok("quit");
    }
}

TEST_F(CvLinkInputs, ShapeCodesTwoAndFourAreExchanged)
{
    start(3, 1, 0, { "lfoall 0 2 0.2 0.0" });
    run(3);
    EXPECT_EQ(rig.ports(1).lfo->lastShape, zelk::lfoShape::square);
    peer.ok("lfoall 0 5 0.2 0.0 0.25 305419896 2596069104");
    run(2);
    EXPECT_EQ(rig.ports(1).lfo->lastShape, zelk::lfoShape::random);
    peer.ok("publish");
    rig.link->processCVIn(0);
    EXPECT_EQ(rig.ports(1).lfo->stepper.s0, 305419896u);
    EXPECT_EQ(rig.ports(1).lfo->stepper.s1, 2596069104u);
    EXPECT_EQ(rig.ports(1).lfo->stepper.held, 0.25f);
}

TEST_F(CvLinkInputs, OscillatorStreamsArePlayedThroughTheirHalves)
{
    // Type 6's "Osc." output: two series at 4176, lanes 0 and 1 of the CV input.
    start(6, 2, 1, { "half 4176 0 1 0 256 0.3 0 -0.2 0" });
    EXPECT_EQ(rig.ports(2).cv->port(zelk::CVNode::inPort).sources.size(), 0u) << "written directly, no wire";
    run(20);
    std::vector<float> a = rig.lastOutput(2, 0), b = rig.lastOutput(2, 1);
    EXPECT_NEAR(a.back(), 0.3f, 2e-3f);
    EXPECT_NEAR(b.back(), -0.2f, 2e-3f);
    const int64_t readAfter20 = rig.link->input(2).readerA.readPosition;
    // About one sample every 72 internal frames (71 frames of decimation at 176.4 kHz).
    EXPECT_NEAR(static_cast<double>(readAfter20), 19.0 * 512.0 / 72.0, 2.0);

    // A newer half further on: the reader switches to it and jumps to its position.
    peer.ok("half 4176 1 2 1000 256 0.6 0 0.1 0");
    run(20);
    EXPECT_EQ(rig.link->input(2).readerA.half, 1);
    EXPECT_GE(rig.link->input(2).readerA.readPosition, 1000);
    EXPECT_NEAR(rig.lastOutput(2, 0).back(), 0.6f, 2e-3f);
    EXPECT_NEAR(rig.lastOutput(2, 1).back(), 0.1f, 2e-3f);
}

TEST_F(CvLinkInputs, AHalfWithFourNewSamplesGivesSilenceAndTheReaderStartsOver)
{
    start(6, 3, 1, { "half 4176 0 1 0 256 0.5 0 0.5 0" });
    run(10);
    EXPECT_GT(rig.lastOutput(3).back(), 0.2f);
    // Only four samples beyond the read position.
    const int64_t pos = rig.link->input(3).readerA.readPosition;
    peer.ok("half 4176 1 9 " + std::to_string(pos - 100) + " 104 0.5 0 0.5 0");
    run(1);
    for (float v : rig.lastOutput(3))
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(rig.link->input(3).readerA.half, -1);
    EXPECT_EQ(rig.link->input(3).value.load(), 0.0f);
    run(1);
    EXPECT_EQ(rig.link->input(3).readerA.half, 0) << "the next read starts over from half 0";
}

TEST_F(CvLinkInputs, EnvelopeStreamsPlayInTheFollowerInReceivedStreamMode)
{
    for (const auto& [type, output] : { std::pair { 1, 0 }, std::pair { 6, 0 }, std::pair { 8, 0 } })
    {
        SCOPED_TRACE(testing::Message() << "type " << type);
        Peer p;
        const long long pid = Peer::number(p.ok("attach " + seg.name + " " + std::to_string(type)), "id");
        // A ramp of 0.002 per sample; smoothing rate 1 shows each sample as it is taken.
        p.ok("half 0 0 1 0 256 0.0 0.002 0.0 0.001");
        p.ok("envparams 1.0 500");
        p.ok("publish");
        rig.select(4, pid, output);
        zelk::EnvFollowerNode& env = *rig.ports(4).env;
        EXPECT_TRUE(env.isReceivingStream());
        const int blocks = 12;
        for (int b = 0; b < blocks; ++b)
        {
            p.ok("publish");
            rig.renderBlock();
        }
        EXPECT_EQ(env.port(zelk::EnvFollowerNode::outPort).feeds.size(), 1u);
        EXPECT_EQ(env.freeze, 1) << "no RMS windows while received samples play";
        EXPECT_EQ(env.cutoffHz, 500.0f);
        EXPECT_EQ(env.smoothing, 1.0f);
        // Decoding began with the second block; one sample per 72 frames since.
        const double taken = (blocks - 1) * 512.0 / 72.0;
        EXPECT_NEAR(rig.lastOutput(4).back(), 0.002 * (taken - 1.0), 0.005);
        // The reader counts what the follower reported after each run: all but the last.
        EXPECT_NEAR(static_cast<double>(rig.link->input(4).readerEnv.readPosition), taken - 512.0 / 72.0, 2.0);
        rig.select(4, 0, 0);
        EXPECT_FALSE(env.isReceivingStream());
        rig.renderBlock();
        p.ok("quit");
    }
}

TEST_F(CvLinkInputs, NoiseEntriesSetTheNoiseNodeWithinItsRanges)
{
    start(8, 5, 1, { "noiseall 305419896 0.6 0 1" });
    zelk::DynamicNoiseNode& noise = *rig.ports(5).noise;
    run(40);
    EXPECT_EQ(noise.port(zelk::DynamicNoiseNode::outputPort).feeds.size(), 1u) << "wired to the noise node";
    EXPECT_EQ(noise.port(zelk::DynamicNoiseNode::colorPort).main[0][0], 0.5f);
    EXPECT_EQ(noise.port(zelk::DynamicNoiseNode::filterPort).main[0][0], 2.0f);
    EXPECT_NEAR(noise.port(zelk::DynamicNoiseNode::tonePort).main[511][0], 0.6f, 0.01f);
    EXPECT_GT(testsupport::rms(rig.lastOutput(5)), 0.01);
    // The generator word is restored every sub-block: the same noise each block.
    run(1);
    const std::vector<float> one = rig.lastOutput(5);
    run(1);
    const std::vector<float> two = rig.lastOutput(5);
    EXPECT_NEAR(testsupport::rms(one), testsupport::rms(two), 1e-3);

    // The flag darkens (colour 0); steps outside the filter's range are held to it.
    for (const auto& [step, expected] : { std::pair { 9, 4.0f }, std::pair { -5, 0.0f }, std::pair { 2, 3.0f } })
    {
        peer.ok("noiseall 7 0.6 1 " + std::to_string(step));
        run(2);
        EXPECT_EQ(noise.port(zelk::DynamicNoiseNode::colorPort).main[0][0], 0.0f);
        EXPECT_EQ(noise.port(zelk::DynamicNoiseNode::filterPort).main[0][0], expected) << step;
        peer.ok("publish");
        rig.link->processCVIn(0);
        EXPECT_EQ(noise.seed[0], 7u);
    }
}

TEST_F(CvLinkInputs, InstrumentRecordsOfEachKind)
{
    start(9, 6, 2, { "record 2 lfo S1 LFO1", "reclfo 2 4 0.5 0.25" });
    run(2);
    rig.link->update(); // the 33 ms rewiring follows the record's kind
    EXPECT_TRUE(rig.link->input(6).wiredLfo);
    run(2);
    const float fs = rig.rig.graph.dspGlobals.fs;
    EXPECT_NEAR(rig.lastOutput(6)[200], rampAt(0.25f, 0.5f, fs, 200), 1e-5f);

    // Envelope kind: one series, all four lanes, written straight into the input.
    peer.ok("rechalf 2 0 1 0 128 0.5 0");
    peer.ok("record 2 env S1 Env Amp");
    run(1);
    rig.link->update();
    EXPECT_FALSE(rig.link->input(6).wiredLfo);
    run(10);
    EXPECT_NEAR(rig.lastOutput(6, 0).back(), 0.5f, 1e-3f);
    EXPECT_NEAR(rig.lastOutput(6, 3).back(), 0.5f, 1e-3f);

    // Random kind: the companion random node takes the sender's settings and generator.
    peer.ok("recrandom 2 0.4 1 2 1 0.75 11 22 33");
    peer.ok("record 2 random S1 Rand1");
    run(1);
    rig.link->update();
    EXPECT_TRUE(rig.link->input(6).wiredRandom);
    rig.link->processCVIn(0);
    zelk::RandomCVNode& random = *rig.ports(6).random;
    using R = zelk::RandomCVNode;
    EXPECT_EQ(random.port(R::freqPort).main[0][0], 0.4f);
    EXPECT_EQ(random.port(R::slewPort).main[0][0], 1.0f);
    EXPECT_EQ(random.port(R::typePort).main[0][0], 2.0f);
    EXPECT_EQ(random.port(R::syncEnablePort).main[0][0], 1.0f);
    EXPECT_EQ(random.smoothPhase, 0.75);
    EXPECT_EQ(random.sampleHold.s0, 11u);
    EXPECT_EQ(random.sampleHold.s1, 22u);
    EXPECT_EQ(random.sampleHold.accumulator, 33);

    // No kind: silence, and the wire goes.
    peer.ok("record 2 none S1 Rand1");
    run(2);
    rig.link->update();
    EXPECT_FALSE(rig.link->input(6).wiredRandom);
    run(1);
    EXPECT_EQ(testsupport::peak(rig.lastOutput(6)), 0.0);
}

TEST_F(CvLinkInputs, AnUnchangedLastDataHoldsAndAGoneSenderIsSilent)
{
    start(6, 7, 1, { "half 4176 0 1 0 256 0.0 0.004 0 0" });
    run(8);
    const float last = rig.lastOutput(7).back();
    EXPECT_GT(last, 0.01f);
    // Nothing new: every frame repeats the last one.
    run(3, false);
    for (float v : rig.lastOutput(7))
        EXPECT_EQ(v, last);
    // New data again: it follows.
    run(3);
    EXPECT_GT(rig.lastOutput(7).back(), last);

    // Seen 6 s ago, data fresh: silence, and the interface value reads 0.
    peer.ok("age -6000 0");
    rig.renderBlock();
    EXPECT_EQ(testsupport::peak(rig.lastOutput(7)), 0.0);
    EXPECT_EQ(rig.link->input(7).value.load(), 0.0f);
    // On hold as well as gone: still silence.
    peer.ok("touch");
    run(2);
    peer.ok("age -6500 -7000");
    run(2, false);
    EXPECT_EQ(testsupport::peak(rig.lastOutput(7)), 0.0);
}

TEST_F(CvLinkInputs, LocalSourcesInBothModes)
{
    cv::CVLink& link = *rig.link;
    for (int f = 0; f < 512; ++f)
        link.sideChain(1)[f] = Vec4(0.25f);
    const struct
    {
        int64_t source;
        int mode;
        float expected;
    } cases[] = { { 11, 1, 1.0f }, { 11, 0, 0.5f }, { 12, 1, 0.0f }, { 12, 0, -0.5f }, { 13, 1, 0.25f }, { 13, 0, -0.25f } };
    for (const auto& c : cases)
    {
        rig.select(0, c.source, 0);
        link.setInputMode(0, c.mode);
        rig.renderBlock();
        const std::vector<float> out = rig.lastOutput(0);
        EXPECT_EQ(out.front(), c.expected) << c.source << " mode " << c.mode;
        EXPECT_EQ(out.back(), c.expected) << c.source << " mode " << c.mode;
        EXPECT_EQ(link.input(0).value.load(), c.expected);
    }
}

TEST_F(CvLinkInputs, OutputsASenderTypeDoesNotHaveGiveSilence)
{
    // A type-2 sender: output 1 is the constant of the payload's first float.
    start(2, 1, 1, { "lfo 0 0 0.375 0 0" });
    run(3);
    EXPECT_EQ(rig.lastOutput(1).front(), 0.375f);
    EXPECT_EQ(rig.lastOutput(1).back(), 0.375f);

    for (int output : { 2, 7, -1 })
    {
        rig.select(1, id, output);
        EXPECT_EQ(rig.ports(1).cv->port(zelk::CVNode::inPort).sources.size(), 0u);
        run(3);
        EXPECT_EQ(testsupport::peak(rig.lastOutput(1)), 0.0) << output;
    }
}
