#include "modules/utility/AttenuatorNode.h"
#include "modules/utility/ChannelerNode.h"
#include "modules/utility/MapperNode.h"
#include "modules/utility/PassthroughNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace testsupport;

namespace
{
struct SteadyCase
{
    const char* what;
    std::function<zelk::Node*(TestGraph&)> make;
    std::vector<int> inputs; // the first moves in blocks 5..7; each holds its own value otherwise
    int output;
};

std::vector<SteadyCase> steadyCases()
{
    using namespace zelk;
    const std::vector<Vec4> table { Vec4(1.0f), Vec4(2.0f, 3.0f, 4.0f, 5.0f), Vec4(-1.0f) };
    return {
        { "passthrough", [](TestGraph& g) { return new PassthroughNode(&g, "p", 0); }, { PassthroughNode::inputPort },
          PassthroughNode::outputPort },
        { "mapper", [table](TestGraph& g) { return new MapperNode(&g, "m", 0, table, scaledMapping); },
          { MapperNode::controlPort }, MapperNode::outPort },
        { "channeler", [](TestGraph& g) { return new ChannelerNode(&g, "c", 0, channelerSpreadPairs); },
          { ChannelerNode::inPort }, ChannelerNode::outPort },
        { "attenuator, shaped level", [](TestGraph& g) { return new AttenuatorNode(&g, "a", 0, shapedLevel); },
          { AttenuatorNode::in0Port, AttenuatorNode::level0Port }, AttenuatorNode::out0Port },
        { "attenuator, unipolar level", [](TestGraph& g) { return new AttenuatorNode(&g, "a", 0, unipolarLevel); },
          { AttenuatorNode::level2Port, AttenuatorNode::in0Port }, AttenuatorNode::out2Port },
    };
}

// Steady inputs, a moving first input, steady again at other values: every frame of the
// output, one 512-frame sub-block after another.
std::vector<Vec4> play(const SteadyCase& c, bool hold)
{
    ModuleRig rig(c.make, c.inputs);
    rig.engine.graph.holdSteadyOutputs = hold ? 1 : 0;
    std::vector<Vec4> out;
    const auto captured = rig.render(14, { c.output }, [&](int b) {
        for (size_t k = 0; k < c.inputs.size(); ++k)
            rig.set(c.inputs[k], Vec4(0.4f + 0.1f * static_cast<float>(k) + (b >= 8 ? 0.5f : 0.0f), 0.3f, -0.2f, 0.9f));
        if (b >= 5 && b < 8)
            rig.input(c.inputs[0]).setFunction(line(Vec4(0.1f), 0.001f));
    });
    return captured[0];
}
} // namespace

// Nodes whose inputs stand still fill their output once and leave it: the samples are those
// of nodes that write every block, and a steady block leaves a marker in the buffer alone.
TEST(SteadyOutputs, HeldBlocksGiveTheSameSamplesAndAreNotWrittenAgain)
{
    for (const SteadyCase& c : steadyCases())
    {
        const auto held = play(c, true), written = play(c, false);
        ASSERT_EQ(held.size(), written.size()) << c.what;
        for (size_t i = 0; i < held.size(); ++i)
            ASSERT_EQ(std::memcmp(&held[i], &written[i], sizeof(Vec4)), 0) << c.what << " frame " << i;

        ModuleRig rig(c.make, c.inputs);
        for (size_t k = 0; k < c.inputs.size(); ++k)
            rig.set(c.inputs[k], 0.6f);
        rig.renderBlocks(2);
        Vec4* out = rig.port(c.output).main;
        const Vec4 value = out[0];
        out[300].set(1, -9.0f);
        rig.renderBlocks(1);
        EXPECT_EQ(out[300][1], -9.0f) << c.what;
        rig.set(c.inputs[0], 1.7f); // another value is written
        rig.renderBlocks(1);
        EXPECT_NE(out[300][1], -9.0f) << c.what;
        rig.set(c.inputs[0], 0.6f);
        rig.renderBlocks(1);
        EXPECT_EQ(std::memcmp(&out[300], &value, sizeof(Vec4)), 0) << c.what;
    }
}
