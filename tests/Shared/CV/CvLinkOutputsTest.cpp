// The instrument's CV outputs, read by a second instrument instance on the same segment:
// records of each kind with their names, LFO and random sources reproduced sample for
// sample, envelopes within tolerance, a removed source published once as cleared, and the
// 4000 ms request that keeps the slot alive.

#include "CvTestSupport.h"

#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace cv = brevina::cv;

namespace
{
// Two instruments in one host: the sender, then the receiver, each block; the clock moves
// on by a block's time so every publication is new data.
class CvLinkOutputs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { cvtest::removeStaleTestSegments(); }
    void TearDown() override { cvtest::clockOffsetMs = 0; }

    void block()
    {
        cvtest::clockOffsetMs += 3;
        sender.renderBlock();
        receiver.renderBlock();
    }
    const cv::ZKSlot& senderSlot() { return *sender.link->sharedMemory().slotAt(sender.link->sharedMemory().ownSlot()); }
    const cv::CVOutRecord& senderRecord(int j)
    {
        return *reinterpret_cast<const cv::CVOutRecord*>(senderSlot().payload + static_cast<size_t>(j) * sizeof(cv::CVOutRecord));
    }
    std::vector<float> portFrames(cvtest::CvRig& rig, const std::string& node, int port)
    {
        zelk::Node* n = rig.rig.graph.getNode(node);
        std::vector<float> v;
        for (int f = 0; f < rig.rig.graph.dspGlobals.blockFrames; ++f)
            v.push_back(n->port(port).main[f][0]);
        return v;
    }

    cvtest::SegmentName seg { ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    cvtest::CvRig sender { seg.name };
    cvtest::CvRig receiver { seg.name };
};
} // namespace

TEST_F(CvLinkOutputs, EachSourceIsPublishedAsItsKindWithItsName)
{
    const char* names[] = { "S1 LFO1", "S1 LFO2", "S1 LFO3", "S1 Env Filter", "S1 Env Amp", "S1 Env Mod", "S1 Rand1",
                            "S1 Rand2", "S2 LFO1", "S2 LFO2", "S2 LFO3", "S2 Env Filter", "S2 Env Amp", "S2 Env Mod",
                            "S2 Rand1", "S2 Rand2" };
    for (int bank = 0; bank < 2; ++bank)
    {
        for (int j = 0; j < cv::outputCount; ++j)
            sender.link->setOutput(j, 8 * bank + j + 1, true);
        block();
        EXPECT_EQ(senderSlot().type, 9);
        EXPECT_EQ(senderSlot().payloadSize, 16184);
        EXPECT_EQ(senderSlot().sampleRate, 44100);
        EXPECT_EQ(senderSlot().uniqueId, sender.link->sharedMemory().ownId());
        for (int j = 0; j < cv::outputCount; ++j)
        {
            const int source = 8 * bank + j + 1;
            const cv::CVOutRecord& r = senderRecord(j);
            EXPECT_STREQ(r.name, names[source - 1]) << source;
            const int kind = j < 3 ? 0 : (j < 6 ? 1 : 2);
            EXPECT_EQ(r.lfoFlag, kind == 0 ? 1 : 0) << source;
            EXPECT_EQ(r.envelopeFlag, kind == 1 ? 1 : 0) << source;
            EXPECT_EQ(r.randomFlag, kind == 2 ? 1 : 0) << source;
        }
    }
    // The receiver lists the sender with its outputs named after the records.
    const auto live = receiver.link->liveInstances();
    ASSERT_EQ(live.size(), 2u);
    const auto& other = live[0].self ? live[1] : live[0];
    EXPECT_EQ(other.type, 9);
    EXPECT_EQ(other.uniqueId, sender.link->sharedMemory().ownId());
    ASSERT_EQ(other.outputs.size(), 8u);
    EXPECT_EQ(other.outputs[0], "CV1: S2 LFO1");
    EXPECT_EQ(other.outputs[3], "CV4: S2 Env Filter");
}

TEST_F(CvLinkOutputs, AnLfoIsReproducedSampleForSample)
{
    sender.rig.setNow("synth1Lfo1Rate", 0.8f);
    sender.rig.setNow("synth1Lfo1Wave", 2.0f); // sent as code 4, received as shape 2 again
    sender.link->setOutput(0, 1, true);
    receiver.select(3, sender.link->sharedMemory().ownId(), 0);
    std::vector<float> previous, sent;
    double worst = 0.0;
    int compared = 0;
    for (int b = 0; b < 40; ++b)
    {
        block();
        if (b == 2)
            receiver.link->update();
        sent = portFrames(sender, "synth1Lfo1", zelk::LFOShapeNode::outputPort);
        // The receiver continues where the sender's sub-block ended: what it played in the
        // last block is what the sender played in this one.
        if (b > 5)
        {
            for (size_t f = 0; f < sent.size(); ++f)
                worst = std::max(worst, std::fabs(static_cast<double>(previous[f]) - sent[f]));
            ++compared;
        }
        previous = receiver.lastOutput(3);
    }
    EXPECT_GT(compared, 30);
    EXPECT_EQ(receiver.ports(3).lfo->lastShape, zelk::lfoShape::rampUp);
    EXPECT_GT(testsupport::peak(sent), 0.1) << "the sender's LFO moves";
    EXPECT_EQ(worst, 0.0);
}

TEST_F(CvLinkOutputs, ARandomSourceIsReproducedSampleForSampleOnceItSettles)
{
    sender.rig.setNow("synth1Random1Rate", 1.0f); // 50 Hz: a new step every 20 ms
    sender.link->setOutput(5, 7, true);
    receiver.select(1, sender.link->sharedMemory().ownId(), 5);
    double worst = 0.0;
    for (int b = 0; b < 80; ++b)
    {
        block();
        if (b == 2)
            receiver.link->update();
        if (b < 30)
            continue; // the held value becomes the sender's at its first step
        // One sub-block later, as for the LFO: compare with the sender's next block.
        const std::vector<float> got = receiver.lastOutput(1);
        cvtest::clockOffsetMs += 3;
        sender.renderBlock();
        const std::vector<float> now = portFrames(sender, "synth1Random1Node", zelk::RandomCVNode::outputPort);
        for (size_t f = 0; f < got.size(); ++f)
            worst = std::max(worst, std::fabs(static_cast<double>(got[f]) - now[f]));
        receiver.renderBlock();
    }
    EXPECT_TRUE(receiver.link->input(1).wiredRandom);
    EXPECT_EQ(worst, 0.0);
}

TEST_F(CvLinkOutputs, AnEnvelopeArrivesScaledWithinTolerance)
{
    sender.link->setOutput(2, 5, true); // "S1 Env Amp"
    receiver.select(0, sender.link->sharedMemory().ownId(), 2);
    sender.rig.noteOn(48);
    for (int b = 0; b < 400; ++b)
        block();
    const std::vector<float> env = portFrames(sender, "synth1VolumeADSR", 6);
    const double level = env.back();
    ASSERT_GT(level, 0.05) << "the note's envelope holds its sustain";
    const std::vector<float> got = receiver.lastOutput(0);
    EXPECT_NEAR(got.back(), level * cv::envelopeWireScale, 0.02 * level * cv::envelopeWireScale);
    EXPECT_EQ(receiver.lastOutput(0, 3).back(), got.back()) << "all four lanes";
    EXPECT_EQ(sender.link->lastEnvelopeDecimation(), 71);

    // The halves alternate with stamps one apart and never hold more than 128 samples.
    const cv::CVOutRecord& r = senderRecord(2);
    cv::CVSampleHalf h0, h1;
    std::memcpy(&h0, r.data, sizeof h0);
    std::memcpy(&h1, r.data + cv::envelopeSecondHalfOffset, sizeof h1);
    EXPECT_EQ(std::abs(h0.stamp - h1.stamp), 1);
    EXPECT_LE(h0.count, 128);
    EXPECT_LE(h1.count, 128);
    const cv::CVSampleHalf& newer = h0.stamp > h1.stamp ? h0 : h1;
    // Seven samples per 512 frames, after the ten of history.
    EXPECT_GE(newer.count, 10);
    EXPECT_LE(newer.count, 10 + 8);
}

TEST_F(CvLinkOutputs, ARemovedSourceIsPublishedOnceAsCleared)
{
    sender.link->setOutput(4, 2, true);
    block();
    EXPECT_EQ(senderRecord(4).lfoFlag, 1);
    sender.link->setOutput(4, 0, false);
    block();
    EXPECT_EQ(senderRecord(4).lfoFlag, 0);
    EXPECT_STREQ(senderRecord(4).name, "");
    const int64_t lastData = senderSlot().lastDataMs;
    for (int b = 0; b < 5; ++b)
        block();
    EXPECT_EQ(senderSlot().lastDataMs, lastData) << "nothing more is published";
}

TEST_F(CvLinkOutputs, ThePublishRequestKeepsTheSlotAliveWithNothingToSend)
{
    block();
    const cv::ZKSlot& slot = senderSlot();
    const int64_t data = slot.lastDataMs;
    cvtest::clockOffsetMs += 1000;
    sender.link->requestPublish();
    EXPECT_TRUE(sender.link->publishPending());
    sender.renderBlock();
    EXPECT_FALSE(sender.link->publishPending());
    EXPECT_EQ(slot.type, 9);
    EXPECT_EQ(slot.lastDataMs, data) << "no new data";
    EXPECT_GE(slot.lastSeenMs, cvtest::testClock() - 5);
    EXPECT_EQ(slot.payloadSize, 16184);
    EXPECT_STREQ(senderRecord(0).name, "");
}
