/*
 * Checks how parameters clamp and quantise values, glide toward them, call their hooks and take
 * events inside a block. Each rig wires the output of "smooth" into a gain node, so port 1 shows
 * the glide as a reader sees it. renderHostBlock takes one callback that runs before a sub-block,
 * used to inject events, and one that runs after it, used to read the ports.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// A gain node (ports 0, 1) reads the parameter "smooth" (port 5).
struct ParamRig
{
    explicit ParamRig(float hostRate = 44100.0f)
        : engine({ 16, 16, 1 },
                 [](TestGraph& g) {
                     g.addNode("reader", new GainNode(&g, 0), 0);
                     // The numbers after the name are index, port, first bound, second bound,
                     // default and number of steps. "reversed" has its larger bound first.
                     g.addKParam("stepped", 1, 4, 1.0f, 5.0f, 1.0f, 5, {});
                     g.addKParam("smooth", 2, 5, 0.0f, 1.0f, 0.0f, 0, {});
                     g.addTParam("toggle", 3, 6, 1.0f, 0, 0, 0, {});
                     g.addKParam("reversed", 4, 7, 1.0f, -1.0f, 0.0f, 0, {});
                     g.addKParam("coarse", 5, 8, 0.0f, 10.0f, 0.0f, 1, {});
                     g.getPort(0).wire(g.getPort(5));
                 },
                 hostRate)
    {
    }

    // The name must be one registered above, because the lookup returns null for others and the
    // result is dereferenced.
    zelk::Param& param(const char* name) { return *engine.graph.getParam(name); }

    // Internal frames until the parameter's output passes 63 % of a 0 -> 1 step.
    int framesTo63Percent()
    {
        auto& p = param("smooth");
        p.setValue(1.0f);
        int frames = 0;
        std::vector<float> out(2 * 128);
        for (int block = 0; block < 200; ++block)
        {
            bool reached = false;
            engine.renderHostBlock(out.data(), 128, {}, [&](int) {
                const zelk::Port& readerOut = engine.graph.getPort(1);
                // Both counters also advance after the frame that crosses the threshold, so the
                // result counts that frame. It goes on counting across blocks.
                for (int f = 0; f < engine.graph.dspGlobals.blockFrames && !reached; ++f, ++frames)
                    reached = readerOut.main[f][0] >= 1.0f - std::exp(-1.0f);
            });
            if (reached)
                return frames;
        }
        // Not reached within 200 blocks, which is 200 * 512 = 102400 internal frames.
        return -1;
    }

    EngineHarness engine;
};

struct ParamFixture : ::testing::Test, ParamRig
{
};
} // namespace

TEST_F(ParamFixture, QuantisesAndClamps)
{
    struct Case
    {
        const char* param;
        float in, expected;
    };
    // Five steps from 1 to 5 lie 1 apart, so 2.4 goes to 2 and the halfway value 2.5 goes up to 3.
    // For "reversed" the clamp has to order its bounds first: 3 becomes 1 and -3 becomes -1.
    for (const Case c : { Case { "stepped", 2.4f, 2.0f }, Case { "stepped", 2.5f, 3.0f }, Case { "stepped", 7.0f, 5.0f },
                          Case { "stepped", -3.0f, 1.0f }, Case { "toggle", 0.6f, 1.0f }, Case { "toggle", 0.4f, 0.0f },
                          Case { "reversed", 3.0f, 1.0f }, Case { "reversed", -3.0f, -1.0f },
                          Case { "coarse", 3.33f, 3.33f } }) // one step: continuous, no division by zero
    {
        param(c.param).setValue(c.in);
        EXPECT_FLOAT_EQ(param(c.param).value, c.expected) << c.param << " " << c.in;
    }
}

TEST_F(ParamFixture, NonFiniteValuesAreIgnored)
{
    param("smooth").setValue(0.25f);
    param("smooth").setValue(std::nanf(""));
    // Infinity is dropped as well, not clamped to the upper bound, which would have given 1.
    param("smooth").updateValue(INFINITY);
    EXPECT_EQ(param("smooth").value, 0.25f);
}

TEST_F(ParamFixture, ToggleWritesFrameZeroOnly)
{
    auto& t = param("toggle");
    t.process();
    const zelk::Port& out = engine.graph.getPort(6);
    EXPECT_EQ(out.main[0][0], 1.0f);
    // Readers of a toggle have to look at frame 0, as the later frames do not carry the value.
    EXPECT_EQ(out.main[1][0], 0.0f);
}

TEST_F(ParamFixture, GlideTakesTheSameSecondsAtEveryRate)
{
    const int frames44 = framesTo63Percent();
    // Coefficient 0.0005 at the reference rate: about 2000 internal frames to 63 %.
    EXPECT_NEAR(frames44, 2000, 5);

    ParamRig at96(96000.0f);
    const int frames96 = at96.framesTo63Percent();
    // Internal frames run at four times the host rate: 2000 / 176400 is about 0.0113 s. At 96000
    // the same time takes about 4350 frames, so the coefficient has to shrink as the rate grows.
    const double seconds44 = frames44 / (4.0 * 44100.0);
    const double seconds96 = frames96 / (4.0 * 96000.0);
    EXPECT_NEAR(seconds96, seconds44, 0.0002);
    EXPECT_NEAR(seconds44, 0.0113, 0.0002);
}

TEST_F(ParamFixture, StateSwitchingJumps)
{
    engine.graph.stateSwitching.store(true);
    param("smooth").setValue(0.75f);
    // Cleared before rendering, so the jump must have been decided when the value was set.
    engine.graph.stateSwitching.store(false);
    std::vector<float> out(2 * 128);
    engine.renderHostBlock(out.data(), 128, {}, [&](int) {
        EXPECT_FLOAT_EQ(engine.graph.getPort(1).main[0][0], 0.75f);
    });
}

TEST_F(ParamFixture, UpdateValueCallsTheUICallbackOnChangeOnly)
{
    std::vector<std::pair<std::string, float>> calls;
    auto& p = param("smooth");
    p.uiCallback = [&](zelk::Sugar*, const std::string& n, float v) { calls.emplace_back(n, v); };
    // Equal to the default, so nothing changes and no call is made.
    p.updateValue(0.0f);
    EXPECT_TRUE(calls.empty());
    p.updateValue(3.0f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "smooth");
    // The callback receives the clamped value, not the 3 that was passed in.
    EXPECT_EQ(calls[0].second, 1.0f);
}

TEST_F(ParamFixture, SampleAccurateEventSplitsTheBlock)
{
    auto& p = param("smooth");
    int hookCalls = 0;
    p.onValueSet = [&](zelk::Sugar*, zelk::Param*, float) { ++hookCalls; };
    p.setValue(0.5f); // starts a glide from 0
    // Takes back the call made by setValue above, so the final count of 1 belongs to the event
    // alone.
    --hookCalls;
    std::vector<float> out(2 * 128);
    engine.renderHostBlock(out.data(), 128,
                           [&](int) { p.onMessage(100, zelk::Param::sampleAccurateMessage, 1.0f); },
                           [&](int) {
                               const zelk::Port& r = engine.graph.getPort(1);
                               // Frames before 100 glide toward 0.5, from 100 on toward 1.
                               const float step99 = r.main[99][0] - r.main[98][0];
                               const float step101 = r.main[101][0] - r.main[100][0];
                               EXPECT_GT(step99, 0.0f);
                               // Each step of the glide is a fixed share of the distance left, so
                               // the ratio of two steps equals the ratio of their distances. With
                               // targets 0.5 and 1 it is about 2 here. A target that changed only
                               // at the block boundary would give about 1.
                               EXPECT_NEAR(step101 / step99, (1.0f - r.main[100][0]) / (0.5f - r.main[98][0]), 0.02f);
                               EXPECT_LT(r.main[99][0], 0.5f);
                           });
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(p.value, 1.0f);
}

TEST_F(ParamFixture, ConverterCacheFollowsTheSampleRate)
{
    auto& p = param("smooth");
    int calls = 0;
    p.converter = [&](zelk::Sugar*, float x) {
        ++calls;
        return x * engine.graph.dspGlobals.fs;
    };
    const float at44 = p.converted(0.5f);
    EXPECT_EQ(p.converted(0.5f), at44);
    EXPECT_EQ(calls, 1);
    // The input stays 0.5 but the converter depends on fs, so a cached result from the old rate
    // would be wrong. The new one is 0.5 * 192000 = 96000.
    engine.prepare(48000.0f, 512);
    EXPECT_FLOAT_EQ(p.converted(0.5f), 0.5f * 192000.0f);
    EXPECT_EQ(calls, 2);
}

// The parameters' step at the end of a sub-block reaches every parameter that rendered in
// it, whether a reader, a direct call or an in-block event made it render.
TEST_F(ParamFixture, EveryParameterThatRenderedIsReadyForTheNextSubBlock)
{
    struct Case
    {
        const char* name;
        bool byEvent;
    };
    const Case cases[] = { { "smooth", false }, { "stepped", false }, { "coarse", true }, { "reversed", true } };
    param("smooth").setValue(0.5f); // read by the gain node while it glides
    std::vector<float> out(2 * 128);
    // The 128 host frames form one sub-block, so this callback runs once. Events at internal
    // frames 50 and 10 both fall inside its 512 frames.
    engine.renderHostBlock(out.data(), 128, [&](int) {
        param("stepped").process();
        param("coarse").onMessage(50, zelk::Param::sampleAccurateMessage, 4.0f);
        param("reversed").onMessage(10, zelk::Param::sampleAccurateMessage, 0.5f);
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zelk::Param& p = param(c.name);
        // Read after the block has ended. A parameter missed by the step at the end would still
        // hold its write position or its processed mark.
        EXPECT_EQ(p.writePos, 0);
        EXPECT_EQ(p.perFrame, 0);
        EXPECT_EQ(p.needsProcess, 1);
        EXPECT_EQ(p.processed, 0);
    }
}
