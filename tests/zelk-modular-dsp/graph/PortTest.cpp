#include "graph/EngineLog.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testsupport;

namespace
{
// Ports 0..3 sources, 4..5 gain node, 6 param port, 10.. further.
struct PortFixture : ::testing::Test
{
    EngineHarness engine { { 16, 32, 5 },
                           [](TestGraph& g) {
                               g.addNode("a", new SourceNode(&g, 0, Vec4(1.0f, 2.0f, 3.0f, 4.0f)), 0);
                               g.addNode("b", new SourceNode(&g, 1, Vec4(10.0f)), 1);
                               g.addNode("c", new SourceNode(&g, 2, Vec4(100.0f)), 2);
                               g.addNode("gain", new GainNode(&g, 4), 3);
                               g.addKParam("p", 4, 6, 0.0f, 10.0f, 5.0f, 0, {});
                           } };

    zelk::Port& port(int i) { return engine.graph.getPort(i); }
    void runSources()
    {
        for (int i = 0; i < 3; ++i)
        {
            engine.graph.nodeAt(static_cast<uint32_t>(i))->process();
            engine.graph.nodeAt(static_cast<uint32_t>(i))->processed = 1;
        }
    }
};
} // namespace

TEST_F(PortFixture, SingleSourceWithoutWeightsHandsOutTheSourceBuffer)
{
    port(4).wire(port(0));
    runSources();
    EXPECT_EQ(port(4).collect(), port(0).main);
}

TEST_F(PortFixture, WeightsScaleTheSource)
{
    port(4).weight = 9200.0f;
    port(0).weight = 1000.0f;
    port(4).wire(port(1));
    port(1).weight = 1000.0f;
    runSources();
    const Vec4* in = port(4).collect();
    EXPECT_FLOAT_EQ(in[0][0], 10.0f * 9200.0f / 10200.0f);
    EXPECT_FLOAT_EQ(in[engine.graph.dspGlobals.blockFrames - 1][3], 10.0f * 9200.0f / 10200.0f);
}

TEST_F(PortFixture, FixedScaleOverridesWeightsAndOneRestoresTheShortcut)
{
    port(4).weight = 9200.0f;
    port(1).weight = 1000.0f;
    port(4).wire(port(1));
    port(4).scaleEnabled = 1.0f;
    port(4).scale = 2.0f;
    runSources();
    EXPECT_FLOAT_EQ(port(4).collect()[7][2], 20.0f);
    port(4).scale = 1.0f;
    EXPECT_EQ(port(4).collect(), port(1).main);
}

TEST_F(PortFixture, CollectSumsParameterModulationAndWiredSources)
{
    port(4).wire(port(0));
    port(4).wire(port(1));
    port(4).mod(port(2));
    port(4).wire(port(6)); // the parameter
    ASSERT_EQ(port(4).paramSources.size(), 1u);
    ASSERT_EQ(port(4).sources.size(), 2u);
    runSources();
    const Vec4* in = port(4).collect();
    EXPECT_EQ(in, port(4).main);
    EXPECT_FLOAT_EQ(in[3][0], 5.0f + 100.0f + 1.0f + 10.0f);
    EXPECT_FLOAT_EQ(in[3][3], 5.0f + 100.0f + 4.0f + 10.0f);
    const Vec4 one = port(4).collectOne();
    EXPECT_FLOAT_EQ(one[1], 5.0f + 100.0f + 2.0f + 10.0f);
}

// Resting parameters add their constants within the first pass over the buffer; every frame
// is the sum in connection order: parameters, modulation, wired sources.
TEST(PortCollect, RestingParametersSumWithTheOtherSourcesInConnectionOrder)
{
    struct Case
    {
        const char* what;
        bool glideMiddle; // the second of three parameters glides
        bool mod;         // port 1 (10) modulates
        bool weighted;    // port 0 (1, 2, 3, 4) wired with weights
    };
    const Case cases[] = {
        { "constants only", false, false, false },
        { "constants and a weighted source", false, false, true },
        { "a glide between constants", true, false, false },
        { "constants, modulation and a weighted source", false, true, true },
        { "all of them", true, true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineHarness engine({ 16, 32, 5 }, [](TestGraph& g) {
            g.addNode("a", new SourceNode(&g, 0, Vec4(1.0f, 2.0f, 3.0f, 4.0f)), 0);
            g.addNode("b", new SourceNode(&g, 1, Vec4(10.0f)), 1);
            g.addNode("gain", new GainNode(&g, 4), 3);
            g.addKParam("p", 4, 6, 0.0f, 10.0f, 5.0f, 0, {});
            g.addKParam("q", 5, 7, 0.0f, 1.0f, 0.0f, 0, {});
            g.addKParam("r", 6, 8, 0.0f, 1.0f, 0.25f, 0, {});
        });
        zelk::Graph& g = engine.graph;
        zelk::Port& in = g.getPort(4);
        in.wire(g.getPort(6));
        in.wire(g.getPort(7));
        in.wire(g.getPort(8));
        if (c.mod)
            in.mod(g.getPort(1));
        if (c.weighted)
        {
            in.weight = 9200.0f;
            g.getPort(0).weight = 1000.0f;
            in.wire(g.getPort(0));
        }
        if (c.glideMiddle)
            g.getParam("q")->setValue(1.0f);
        for (int i = 0; i < 2; ++i)
        {
            g.nodeAt(static_cast<uint32_t>(i))->process();
            g.nodeAt(static_cast<uint32_t>(i))->processed = 1;
        }
        const Vec4* sum = in.collect();
        EXPECT_EQ(sum, in.main);
        const Vec4* glide = g.getPort(7).main;
        const float gain = 9200.0f / (1000.0f + 9200.0f);
        for (int f = 0; f < g.dspGlobals.blockFrames; ++f)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                float expected = 5.0f;
                expected += c.glideMiddle ? glide[f][lane] : 0.0f;
                expected += 0.25f;
                if (c.mod)
                    expected += 10.0f;
                if (c.weighted)
                    expected += static_cast<float>(lane + 1) * gain;
                ASSERT_EQ(sum[f][lane], expected) << "frame " << f << ", lane " << lane;
            }
        }
        if (c.glideMiddle)
        {
            EXPECT_GT(glide[g.dspGlobals.blockFrames - 1][0], glide[0][0]);
        }
    }
}

TEST_F(PortFixture, ModulationIsNeverScaled)
{
    port(4).scaleEnabled = 1.0f;
    port(4).scale = 3.0f;
    port(4).mod(port(1));
    runSources();
    EXPECT_FLOAT_EQ(port(4).collect()[0][0], 10.0f);
}

TEST_F(PortFixture, UnwireRemovesEveryOccurrenceAndUnwireAllKeepsParamAndMod)
{
    port(4).wire(port(0));
    port(4).wire(port(0));
    port(4).wire(port(1));
    port(4).wire(port(6));
    port(4).mod(port(2));
    EXPECT_EQ(port(0).feeds.size(), 2u);
    port(4).unwire(port(0));
    EXPECT_EQ(port(4).sources.size(), 1u);
    EXPECT_TRUE(port(0).feeds.empty());
    port(4).unwireAll();
    EXPECT_TRUE(port(4).sources.empty());
    EXPECT_TRUE(port(1).feeds.empty());
    EXPECT_EQ(port(4).paramSources.size(), 1u);
    EXPECT_EQ(port(4).modSources.size(), 1u);
    port(4).unmod(port(2));
    EXPECT_TRUE(port(2).modulates.empty());
}

TEST_F(PortFixture, CollectOneWithNothingConnectedIsTheResetMainBuffer)
{
    port(4).main[0] = Vec4(7.0f);
    port(4).wire(port(0));
    port(4).unwire(port(0)); // reset
    EXPECT_EQ(port(4).collectOne()[0], 0.0f);
    EXPECT_EQ(port(4).collect(), port(4).main);
}

// The refusal may happen on the audio thread: its text waits in the log ring, without an
// allocation, until the ring is drained.
TEST_F(PortFixture, AFullSourceListRefusesWithAMessageThroughTheLogRing)
{
    for (size_t i = 0; i < zelk::Port::maxSources; ++i)
        port(4).wire(port(1));
    zelk::drainEngineLog();
    ::testing::internal::CaptureStderr();
    size_t allocations = 0;
    {
        AllocationScope scope;
        port(4).wire(port(2));
        allocations = scope.count();
    }
    const std::string beforeDrain = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zelk::drainEngineLog(), 1u);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(beforeDrain, "");
    EXPECT_EQ(port(4).sources.size(), zelk::Port::maxSources);
    EXPECT_FALSE(port(2).feeds.contains(&port(4)));
    EXPECT_NE(message.find("Can't connect port 'in'"), std::string::npos) << message;
}

// More texts than the ring holds: the rest are counted and the drain says how many.
TEST(EngineLogRing, TextsBeyondTheRoomAreCountedAndReported)
{
    zelk::drainEngineLog();
    const uint64_t droppedBefore = zelk::droppedEngineLogTexts();
    int posted = 0;
    for (int i = 0; i < 40; ++i)
        posted += zelk::postEngineLog("text ", i, "\n") ? 1 : 0;
    EXPECT_EQ(posted, 32);
    EXPECT_EQ(zelk::droppedEngineLogTexts() - droppedBefore, 8u);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zelk::drainEngineLog(), 32u);
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("text 0\n"), 0u);
    EXPECT_LT(out.find("text 30\n"), out.find("text 31\n"));
    EXPECT_NE(out.find("8 engine log texts found no room"), std::string::npos) << out;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(zelk::drainEngineLog(), 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A reader created before its source hears it exactly 512 internal frames late, whatever the
// sub-block lengths are (host blocks of 128, 64 and 16 frames give sub-blocks of 512, 256
// and 64 internal frames; 100 frames split into 256, 128 and 16).
TEST(PortHistory, LateReadIsExactly512FramesLate)
{
    for (const int hostBlock : { 128, 64, 16, 100 })
    {
        EngineHarness engine({ 8, 8, 1 }, [](TestGraph& g) {
            g.addNode("reader", new GainNode(&g, 0), 0); // created first: reads its source late
            g.addNode("ramp", new SourceNode(&g, 3, line(Vec4(), 1.0f)), 1);
            g.getPort(0).wire(g.getPort(3));
        });
        std::vector<float> seen; // every internal frame the reader wrote, lane 0
        std::vector<float> out(2 * static_cast<size_t>(hostBlock));
        for (int block = 0; block < 40; ++block)
            engine.renderHostBlock(out.data(), hostBlock, {}, [&](int) {
                const zelk::Port& readerOut = engine.graph.getPort(1);
                for (int f = 0; f < engine.graph.dspGlobals.blockFrames; ++f)
                    seen.push_back(readerOut.main[f][0]);
            });
        ASSERT_GT(seen.size(), 1024u);
        for (size_t i = 0; i < seen.size(); ++i)
        {
            const float expected = i < 512 ? 0.0f : static_cast<float>(i - 512);
            ASSERT_EQ(seen[i], expected) << "host block " << hostBlock << ", internal frame " << i;
        }
    }
}

// Whole-capacity sub-blocks leave the last one in the source's main buffer instead of the
// ring: host blocks that change length between whole and partial sub-blocks, in every order,
// still hear the source exactly 512 frames late.
TEST(PortHistory, SubBlocksChangingLengthStillHearTheSourceExactly512FramesLate)
{
    const std::vector<int> orders[] = {
        { 128, 128, 100, 128, 16, 128, 128, 1000, 128, 50, 128, 128 },
        { 1000, 1000, 16, 16, 128, 128, 128, 300, 128, 64, 64, 128 },
    };
    for (const std::vector<int>& order : orders)
    {
        EngineHarness engine({ 8, 8, 1 }, [](TestGraph& g) {
            g.addNode("reader", new GainNode(&g, 0), 0); // created first: reads its source late
            g.addNode("ramp", new SourceNode(&g, 3, line(Vec4(), 1.0f)), 1);
            g.getPort(0).wire(g.getPort(3));
        });
        std::vector<float> seen;
        for (int round = 0; round < 3; ++round)
            for (const int hostBlock : order)
            {
                std::vector<float> out(2 * static_cast<size_t>(hostBlock));
                engine.renderHostBlock(out.data(), hostBlock, {}, [&](int) {
                    for (int f = 0; f < engine.graph.dspGlobals.blockFrames; ++f)
                        seen.push_back(engine.graph.getPort(1).main[f][0]);
                });
            }
        ASSERT_GT(seen.size(), 4096u);
        for (size_t i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], i < 512 ? 0.0f : static_cast<float>(i - 512)) << "internal frame " << i;
    }
}

// A source first read late in the middle of a run, or read again after its reader was
// rewired, is heard exactly 512 frames late once its ring holds frames from that first read.
struct LateStartCase
{
    const char* what;
    int wireAtBlock;   // the reader is wired to the ramp before this host block
    int unwireAtBlock; // and rewired to it before wireAgainAtBlock (none: -1)
    int wireAgainAtBlock;
};

TEST(PortHistory, ASourceFirstReadLateMidRunIsHeardExactly512FramesLate)
{
    const LateStartCase cases[] = {
        { "wired from the start", 0, -1, -1 },
        { "wired after seven blocks", 7, -1, -1 },
        { "rewired later", 3, 12, 15 },
    };
    for (const LateStartCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineHarness engine({ 8, 8, 1 }, [](TestGraph& g) {
            g.addNode("reader", new GainNode(&g, 0), 0); // created first: reads its source late
            g.addNode("ramp", new SourceNode(&g, 3, line(Vec4(), 1.0f)), 1);
        });
        constexpr int hostBlock = 100;
        std::vector<float> out(2 * hostBlock);
        std::vector<float> seen;
        for (int block = 0; block < 40; ++block)
        {
            zelk::Port& reader = engine.graph.getPort(0);
            zelk::Port& ramp = engine.graph.getPort(3);
            if (block == c.wireAtBlock || block == c.wireAgainAtBlock)
                reader.wire(ramp);
            if (block == c.unwireAtBlock)
                reader.unwire(ramp);
            engine.renderHostBlock(out.data(), hostBlock, {}, [&](int) {
                for (int f = 0; f < engine.graph.dspGlobals.blockFrames; ++f)
                    seen.push_back(engine.graph.getPort(1).main[f][0]);
            });
        }
        const size_t framesPerBlock = seen.size() / 40;
        const size_t firstRead = static_cast<size_t>(c.wireAtBlock) * framesPerBlock;
        for (size_t i = firstRead + 512; i < seen.size(); ++i)
        {
            const bool unwired = c.unwireAtBlock >= 0 && i >= static_cast<size_t>(c.unwireAtBlock) * framesPerBlock
                                 && i < static_cast<size_t>(c.wireAgainAtBlock) * framesPerBlock;
            ASSERT_EQ(seen[i], unwired ? 0.0f : static_cast<float>(i - 512)) << "internal frame " << i;
        }
    }
}

TEST_F(PortFixture, PortsHoldOnlyTheBuffersTheirUseNeeds)
{
    // A phase buffer only for the phase-tracking modules; every table port has a history
    // ring, the matrix's pool ports (outside the table) none, so they cannot be wired.
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NE(port(i).main, nullptr) << i;
        EXPECT_NE(port(i).history, nullptr) << i;
        EXPECT_EQ(port(i).phase, nullptr) << i;
    }
    zelk::Port outside;
    outside.holdMain();
    EXPECT_EQ(outside.history, nullptr);
    port(4).wire(outside);
    EXPECT_TRUE(port(4).sources.empty());
}

TEST_F(PortFixture, ResetClearsEveryBitOfTheBuffers)
{
    // Reset skips buffers already zero; a negative zero is not one.
    zelk::Port& p = port(5);
    p.main[3] = Vec4(-0.0f);
    p.main[511] = Vec4(0.0f, 0.0f, 0.0f, 1e-30f);
    p.history[100] = Vec4(-0.0f);
    p.reset();
    const Vec4 zero;
    for (int f = 0; f < zelk::Port::blockCapacity; ++f)
    {
        ASSERT_EQ(std::memcmp(&p.main[f], &zero, sizeof(Vec4)), 0) << f;
        ASSERT_EQ(std::memcmp(&p.history[f], &zero, sizeof(Vec4)), 0) << f;
    }
}
