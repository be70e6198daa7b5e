/*
 * Checks that an attenuator multiplies its inputs by gains shaped from its levels, comparing
 * rendered samples with values worked out here. AttenuatorRig builds the node and drives the input
 * and level ports; the tests set constants first and then call out, which renders before it reads
 * a frame. One test builds its own graph instead, because it needs a parameter as a source.
 */
#include "modules/utility/AttenuatorNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// The level laws, written out independently.
float law(int type, float x)
{
    switch (type)
    {
    case 0:
    {
        // The limit keeps the divisor above zero: level 1.5 gives 1.5 / 0.5 = 3, while 2 and
        // anything beyond, such as -7, are held to 1.99999 and give about 199728 with the sign of
        // the level.
        const float m = std::min(std::fabs(x), 1.99999f);
        return (x > 0.0f ? 1.0f : -1.0f) * m / (2.0f - m);
    }
    case 2: return std::max(x, 0.0f);
    // Type 1 and any unknown number, such as 9 in the table below, use the level itself as the
    // gain.
    default: return x;
    }
}

// An attenuator (ports 0..8) with constants on in0 and the three levels; in1 and in2 are
// wired only on request.
struct AttenuatorRig : ModuleRig
{
    AttenuatorRig(zelk::LevelType type, bool wireIn1 = false, bool wireIn2 = false)
        : ModuleRig([type](TestGraph& g) { return new zelk::AttenuatorNode(&g, "amp", 0, type); },
                    drivenInputs(wireIn1, wireIn2))
    {
    }

    // Static because the base class needs the list before this object exists. Leaving a port out
    // of the list is what makes that input unconnected.
    static std::vector<int> drivenInputs(bool in1, bool in2)
    {
        std::vector<int> inputs { zelk::AttenuatorNode::in0Port };
        if (in1)
            inputs.push_back(zelk::AttenuatorNode::in1Port);
        if (in2)
            inputs.push_back(zelk::AttenuatorNode::in2Port);
        for (int k = 0; k < 3; ++k)
            inputs.push_back(zelk::AttenuatorNode::level0Port + k);
        return inputs;
    }

    // Input 0 ... 2 and level 0 ... 2; what an unwired input would carry does not matter.
    void setIn(int k, Vec4 v)
    {
        // Skips an input that was left unwired, so that a test can set the three inputs in one
        // loop whatever the wiring.
        if (sources.count(zelk::AttenuatorNode::in0Port + k) != 0)
            set(zelk::AttenuatorNode::in0Port + k, v);
    }
    void setLevel(int k, Vec4 v) { set(zelk::AttenuatorNode::level0Port + k, v); }

    Vec4 out(int k) { return nextBlockFrame(zelk::AttenuatorNode::out0Port + k, 7); }
};
} // namespace

TEST(AttenuatorNode, LevelLawsOfEveryType)
{
    struct Case
    {
        int type;
        float level;
        float gain;
    };
    const Case cases[] = {
        { 0, 1.0f, 1.0f },    { 0, 0.5f, 1.0f / 3.0f }, { 0, -1.0f, -1.0f }, { 0, -0.5f, -1.0f / 3.0f },
        { 0, 0.0f, 0.0f },    { 0, 1.5f, 3.0f },        { 0, 2.0f, 199728.0f }, { 0, -7.0f, -199728.0f }, // 1.99999 / (2 - 1.99999) in float
        { 1, -0.7f, -0.7f },  { 1, 1.8f, 1.8f },        { 2, -0.3f, 0.0f },  { 2, 0.6f, 0.6f },
        { 2, 3.0f, 3.0f },    { 9, -0.4f, -0.4f },
    };
    for (const Case& c : cases)
    {
        // Checks the table against law first, so that a wrong expectation is told apart from a
        // wrong node. The tolerance grows with the gain: near 199728 it is about 2, where a fixed
        // 1e-5 would be finer than a float can hold.
        ASSERT_NEAR(law(c.type, c.level), c.gain, 1e-5f * std::max(1.0f, std::fabs(c.gain)));
        AttenuatorRig rig(static_cast<zelk::LevelType>(c.type));
        rig.setIn(0, Vec4(1.0f, -2.0f, 0.5f, 4.0f));
        for (int k = 0; k < 3; ++k)
            rig.setLevel(k, Vec4(c.level));
        for (int k = 0; k < 3; ++k)
        {
            const Vec4 y = rig.out(k);
            const float in[4] = { 1.0f, -2.0f, 0.5f, 4.0f };
            for (int l = 0; l < 4; ++l)
                EXPECT_NEAR(y[l], in[l] * c.gain, 1e-4f * std::max(1.0f, std::fabs(in[l] * c.gain)))
                    << "type " << c.type << " level " << c.level << " out " << k << " lane " << l;
        }
    }
}

TEST(AttenuatorNode, EachLaneFollowsItsOwnLevel)
{
    AttenuatorRig rig(zelk::shapedLevel);
    rig.setIn(0, Vec4(2.0f));
    // The shaped gains for these levels are 1, 1/3, -1 and 0, so one level applied to the whole
    // vector would fail in three lanes.
    rig.setLevel(0, Vec4(1.0f, 0.5f, -1.0f, 0.0f));
    const Vec4 y = rig.out(0);
    EXPECT_FLOAT_EQ(y[0], 2.0f);
    EXPECT_NEAR(y[1], 2.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(y[2], -2.0f);
    EXPECT_EQ(y[3], 0.0f);
}

TEST(AttenuatorNode, UnconnectedInputsTakeThePreviousInputsSignal)
{
    struct Case
    {
        bool in1, in2;
        float expected[3]; // signal seen by out0..out2 (in0 = 1, in1 = 2, in2 = 3), levels 1
    };
    const Case cases[] = {
        { false, false, { 1.0f, 1.0f, 1.0f } },
        { true, false, { 1.0f, 2.0f, 2.0f } },
        { false, true, { 1.0f, 1.0f, 3.0f } },
        { true, true, { 1.0f, 2.0f, 3.0f } },
    };
    for (const Case& c : cases)
    {
        AttenuatorRig rig(zelk::linearLevel, c.in1, c.in2);
        for (int i = 0; i < 3; ++i)
        {
            rig.setIn(i, Vec4(static_cast<float>(i + 1)));
            // Levels 0.5, 1 and 1.5 differ so that a mixed-up level shows as well. With only in1
            // wired, out2 is in1's 2 times 1.5, which is 3.
            rig.setLevel(i, Vec4(0.5f * static_cast<float>(i + 1)));
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(rig.out(k)[0], c.expected[k] * 0.5f * static_cast<float>(k + 1))
                << c.in1 << c.in2 << " out " << k;
    }
}

TEST(AttenuatorNode, AParameterOnAnInputCountsAsItsOwnSource)
{
    EngineHarness engine({ 8, 24, 4 }, [](TestGraph& g) {
        g.addNode("in0", new SourceNode(&g, 10, Vec4(1.0f)), 0);
        g.addNode("level", new SourceNode(&g, 11, Vec4(1.0f)), 1);
        g.addNode("amp", new zelk::AttenuatorNode(&g, "amp", 0, zelk::linearLevel), 2);
        // The parameter stands at 5 and in2 stays unwired. A parameter missed as a source would
        // leave out1 and out2 on in0's 1 instead of 5.
        g.addKParam("in1", 3, 12, 0.0f, 10.0f, 5.0f, 0, {});
        g.getPort(zelk::AttenuatorNode::in0Port).wire(g.getPort(10));
        g.getPort(zelk::AttenuatorNode::in1Port).wire(g.getPort(12));
        for (int k = 0; k < 3; ++k)
            g.getPort(zelk::AttenuatorNode::level0Port + k).wire(g.getPort(11));
    });
    std::vector<float> out(2 * 128);
    engine.renderHostBlock(out.data(), 128);
    EXPECT_FLOAT_EQ(engine.graph.getPort(zelk::AttenuatorNode::out1Port).main[3][0], 5.0f);
    EXPECT_FLOAT_EQ(engine.graph.getPort(zelk::AttenuatorNode::out2Port).main[3][0], 5.0f);
}

TEST(AttenuatorNode, ExtremeLevelsAndInputsStayFinite)
{
    for (int type = 0; type < 3; ++type)
    {
        AttenuatorRig rig(static_cast<zelk::LevelType>(type), true, true);
        for (float in : { -1e6f, -10.0f, 0.0f, 1.0f, 10.0f, 1e6f })
            for (float level : { -1e6f, -10.0f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 10.0f, 1e6f })
            {
                for (int i = 0; i < 3; ++i)
                {
                    // Input 0 with level 2 is the sharp case: without the limit on the shaped
                    // level it would be 0 times infinity, which is NaN. The largest linear
                    // product, 1e6 times 1e6, is far inside the float range.
                    rig.setIn(i, Vec4(in, -in, in * 0.5f, 0.0f));
                    rig.setLevel(i, Vec4(level, -level, 0.0f, level * 0.1f));
                }
                for (int k = 0; k < 3; ++k)
                {
                    const Vec4 y = rig.out(k);
                    for (int l = 0; l < 4; ++l)
                        ASSERT_TRUE(std::isfinite(y[l])) << type << " " << in << " " << level;
                }
            }
    }
}

TEST(AttenuatorNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    AttenuatorRig rig(zelk::shapedLevel, true);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
