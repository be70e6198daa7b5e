// The audio thread's side of the CV link allocates nothing and makes no system call but the
// clock read, with every kind of source on the inputs and every output assigned; and a
// seeded, bounded fuzz run of hostile slot bytes from a peer process while an instance
// renders stays finite and bounded (also built with AddressSanitizer and UBSan).

#include "CvTestSupport.h"

#include "Platform/SharedMemory.h"
#include "support/AllocationCounter.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace cv = brevina::cv;
using cvtest::Peer;

namespace
{
std::atomic<int> clockReads { 0 };
int64_t countedClock() noexcept
{
    clockReads.fetch_add(1);
    return cvtest::testClock();
}

// Peers of every type, one on each input, with data of the kind each input reads.
struct Senders
{
    explicit Senders(const std::string& segment)
    {
        const char* setups[][3] = {
            { "1", "half 0 0 1 0 256 0.2 0.001 0.1 0.001", "envparams 0.01 400" },
            { "2", "lfoall 4160 1 0.5 0.1", "" },
            { "3", "lfoall 0 5 0.7 0.3 0.1 1 2", "" },
            { "5", "lfoall 2560 0 0.2 0.9", "" },
            { "6", "half 4176 0 1 0 256 0.3 0 -0.3 0", "" },
            { "8", "noiseall 99 0.5 1 2", "" },
            { "9", "record 0 env S1 Env Amp", "rechalf 0 0 1 0 128 0.4 0" },
            { "12", "lfoall 0 3 0.4 0.5", "" },
        };
        const int outputs[] = { 0, 0, 0, 1, 1, 1, 0, 0 };
        for (int i = 0; i < 8; ++i)
        {
            peers[i] = std::make_unique<Peer>();
            ids[i] = Peer::number(peers[i]->ok("attach " + segment + " " + setups[i][0]), "id");
            for (int l = 1; l < 3; ++l)
                if (setups[i][l][0] != '\0')
                    peers[i]->ok(setups[i][l]);
            peers[i]->ok("publish");
            output[i] = outputs[i];
        }
    }
    void publish()
    {
        for (auto& p : peers)
            p->ok("publish");
    }
    std::unique_ptr<Peer> peers[8];
    long long ids[8] {};
    int output[8] {};
};
} // namespace

TEST(CvLinkRealtime, ProcessingAllocatesNothingAndCallsOnlyTheClock)
{
    cvtest::SegmentName seg("realtime");
    Senders senders(seg.name);
    testsupport::InstrumentRig rig;
    cv::CVLinkOptions o;
    o.segmentName = seg.name;
    o.clock = countedClock;
    cv::CVLink link(cv::ZKPluginsTypes::Brev, o);
    link.initGraph(&rig.graph);
    rig.host->addStep({ "CV in", brevina::EngineHost::Stage::cvIn, [&](int k) { link.processCVIn(k); } });
    rig.host->addStep({ "CV out", brevina::EngineHost::Stage::cvOut, [&](int k) { link.processCVOut(k); } });
    for (int i = 0; i < 8; ++i)
        link.setSelectedCVInput(i, senders.ids[i], senders.output[i]);
    for (int j = 0; j < 8; ++j)
        link.setOutput(j, 1 + 2 * j, true); // LFOs, envelopes and random sources
    link.updateWires();
    rig.noteOn(40);
    for (int b = 0; b < 4; ++b)
    {
        senders.publish();
        cvtest::clockOffsetMs += 3;
        rig.renderBlock();
        link.update();
    }

    const uint64_t callsBefore = platform::shmCallCount();
    size_t allocations = 0;
    int reads = 0;
    std::vector<float> outBuffer(2 * 512);
    float* out = outBuffer.data();
    for (int b = 0; b < 20; ++b)
    {
        senders.publish();
        cvtest::clockOffsetMs += 3;
        if (b == 10)
            link.requestPublish();
        clockReads = 0;
        {
            testsupport::AllocationScope scope;
            for (int k = 0; k < 3; ++k)
            {
                link.processCVIn(k);
                rig.graph.renderSubBlock(out);
                link.processCVOut(k);
            }
            allocations += scope.count();
        }
        reads = std::max(reads, clockReads.load());
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(platform::shmCallCount(), callsBefore) << "no shared-memory or file call";
    EXPECT_LE(reads, 6) << "one clock read per step";
    cvtest::clockOffsetMs = 0;
}

TEST(CvLinkFuzz, HostileSlotBytesWhileRenderingStayFiniteAndBounded)
{
    cvtest::SegmentName seg("fuzz");
    Peer fuzzer;
    std::vector<long long> ids;
    // One instance per sender type (and two unknown ones) for the inputs to follow.
    for (int type : { 1, 2, 5, 6, 8, 9, 9, 13 })
        ids.push_back(Peer::number(fuzzer.ok("attach " + seg.name + " " + std::to_string(type)), "id"));
    cvtest::CvRig rig(seg.name);
    for (int j = 0; j < 8; ++j)
        rig.link->setOutput(j, 16 - j, true);
    rig.rig.noteOn(36);

    for (unsigned seed : { 1u, 7u, 1234u })
    {
        SCOPED_TRACE(seed);
        for (int i = 0; i < 8; ++i)
            rig.select(i, ids[static_cast<size_t>(i)], static_cast<int>((seed + static_cast<unsigned>(i)) % 4) - (i == 7 ? 1 : 0));
        // Every instance of the peer rewrites its slot 150 times while this one renders.
        for (size_t inst = 0; inst < ids.size(); ++inst)
        {
            fuzzer.ok("select " + std::to_string(inst));
            fuzzer.post("fuzz " + std::to_string(seed * 31 + inst) + " 150 100");
            const auto start = std::chrono::steady_clock::now();
            int blocks = 0;
            // Renders until the peer answers (the answer arrives when it is done).
            while (blocks < 400)
            {
                cvtest::clockOffsetMs += 3;
                rig.renderBlock();
                if (++blocks % 8 == 0)
                    rig.link->update();
                for (int i = 0; i < 8; ++i)
                {
                    const std::vector<float> out = rig.lastOutput(i);
                    for (float v : out)
                    {
                        ASSERT_TRUE(std::isfinite(v)) << "input " << i;
                        ASSERT_LE(std::fabs(v), zelk::CVNode::clipLimit + 1.0f) << "input " << i;
                    }
                }
                for (size_t f = 0; f < rig.rig.leftBlock.size(); ++f)
                {
                    ASSERT_TRUE(std::isfinite(rig.rig.leftBlock[f]) && std::isfinite(rig.rig.rightBlock[f]));
                    ASSERT_LE(std::fabs(rig.rig.leftBlock[f]), 1.0f);
                    ASSERT_LE(std::fabs(rig.rig.rightBlock[f]), 1.0f);
                }
                if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(40))
                    break;
            }
            EXPECT_EQ(fuzzer.answer(), "ok");
        }
    }
    cvtest::clockOffsetMs = 0;
    fuzzer.ok("quit");
}
