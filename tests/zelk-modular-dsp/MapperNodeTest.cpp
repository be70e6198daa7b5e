/*
 * Runs a mapper node in a small engine graph and compares its output lanes with the entries of a
 * three-entry table. The rig builds a source and the mapper in the harness callback, wires one
 * into the other, and leaves both pointers to the tests. Some tests render frames and read the
 * output port, one calls entryFor directly, and the last counts heap allocations.
 */
#include "MapperNode.h"

#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// Entry 2 differs in each lane, so copying only one lane of it would show.
const std::vector<Vec4> subWaves { Vec4(1.0f), Vec4(4.0f), Vec4(5.0f, 6.0f, 7.0f, 8.0f) };

struct MapperRig
{
    explicit MapperRig(std::vector<Vec4> table, std::vector<Vec4> control)
        : engine({ 4, 8, 1 }, [&, this](TestGraph& g) {
              source = new SourceNode(&g, 2, sequence(std::move(control)));
              g.addNode("control", source, 0);
              node = new zelk::MapperNode(&g, "mapper", 0, table, zelk::scaledMapping);
              g.addNode("mapper", node, 1);
              g.getPort(zelk::MapperNode::controlPort).wire(g.getPort(2));
          })
    {
    }

    std::vector<Vec4> out(int frames) { return engine.capturePortLanes(zelk::MapperNode::outPort, frames); }

    SourceNode* source = nullptr;
    zelk::MapperNode* node = nullptr;
    // Must stay the last member: building it runs the callback that sets source and node, and the
    // null initializers would wipe those pointers if they ran afterwards.
    EngineHarness engine;
};
} // namespace

TEST(MapperNode, LaneZeroOfTheControlIndexesTheTableHeldToItsEnds)
{
    struct Case
    {
        float control;
        int entry;
    };
    // Fractions are cut off, so 2.7 gives entry 2. Anything below zero and NaN give entry 0; 7 and
    // 1e30 are held to the last entry.
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 2.7f, 2 }, { -1.0f, 0 },
                           { -0.5f, 0 }, { 7.0f, 2 },  { 1e30f, 2 }, { NAN, 0 },  { -INFINITY, 0 } };
    std::vector<Vec4> control;
    for (const Case& c : cases)
        control.push_back(Vec4(c.control, 2.0f, 2.0f, 2.0f)); // only lane 0 counts
    MapperRig rig(subWaves, control);
    EXPECT_EQ(rig.node->mode, zelk::indexMapping); // whatever mode was asked for
    const auto y = rig.out(static_cast<int>(control.size()));
    for (size_t i = 0; i < control.size(); ++i)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(y[i][l], subWaves[static_cast<size_t>(cases[i].entry)][l]) << cases[i].control;
}

TEST(MapperNode, ScaledMappingSpreadsZeroToOneOverTheTable)
{
    MapperRig rig(subWaves, {});
    rig.node->mode = zelk::scaledMapping;
    EXPECT_EQ(rig.node->entryFor(0.0f), 0);
    // With three entries 0.34 lands at 1.02 and gives 1; 1.0 would land at 3 and is held to 2.
    EXPECT_EQ(rig.node->entryFor(0.34f), 1);
    EXPECT_EQ(rig.node->entryFor(0.7f), 2);
    EXPECT_EQ(rig.node->entryFor(1.0f), 2);
    EXPECT_EQ(rig.node->entryFor(-3.0f), 0);
}

TEST(MapperNode, AnEmptyTableGivesSilence)
{
    MapperRig rig({}, { Vec4(1.0f), Vec4(2.0f) });
    for (const Vec4& v : rig.out(1024))
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ(v[l], 0.0f);
}

TEST(MapperNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    MapperRig rig(subWaves, { Vec4(0.0f), Vec4(1.0f), Vec4(2.0f) });
    std::vector<float> out(2 * 512);
    rig.engine.renderHostBlock(out.data(), 512);
    AllocationScope scope;
    for (int block = 0; block < 20; ++block)
        rig.engine.renderHostBlock(out.data(), 100 + block);
    EXPECT_EQ(scope.count(), 0u);
}
