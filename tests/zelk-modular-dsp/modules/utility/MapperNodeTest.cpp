/*
 * Checks that the mapper uses lane 0 of its control to pick a whole vector from a table, either as
 * an index cut to an integer or as a 0 to 1 proportion of the table. MapperRig plays a list of
 * control values, one per frame, and the tests read the output at the same positions.
 */
#include "modules/utility/MapperNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace
{
// The last entry differs from lane to lane, so the tests see that a full vector is copied and not
// just one lane.
const std::vector<Vec4> subWaves { Vec4(1.0f), Vec4(4.0f), Vec4(5.0f, 6.0f, 7.0f, 8.0f) };

struct MapperRig : ModuleRig
{
    MapperRig(std::vector<Vec4> table, std::vector<Vec4> control)
        : ModuleRig([table](TestGraph& g) { return new zelk::MapperNode(&g, "mapper", 0, table, zelk::scaledMapping); },
                    { zelk::MapperNode::controlPort })
    {
        input(zelk::MapperNode::controlPort).play(std::move(control));
    }

    zelk::MapperNode& mapper() { return node<zelk::MapperNode>(); }
    std::vector<Vec4> out(int frames) { return lanes(zelk::MapperNode::outPort, frames); }
};
} // namespace

TEST(MapperNode, LaneZeroOfTheControlIndexesTheTableHeldToItsEnds)
{
    struct Case
    {
        float control;
        int entry;
    };
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 2.7f, 2 }, { -1.0f, 0 },
                           { -0.5f, 0 }, { 7.0f, 2 },  { 1e30f, 2 }, { NAN, 0 },  { -INFINITY, 0 } };
    std::vector<Vec4> control;
    for (const Case& c : cases)
        control.push_back(Vec4(c.control, 2.0f, 2.0f, 2.0f)); // only lane 0 counts
    MapperRig rig(subWaves, control);
    // The rig asked for scaled mapping, yet the node starts in index mapping; a test that wants
    // the other mode sets it after construction.
    EXPECT_EQ(rig.mapper().mode, zelk::indexMapping); // whatever mode was asked for
    const auto y = rig.out(static_cast<int>(control.size()));
    for (size_t i = 0; i < control.size(); ++i)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(y[i][l], subWaves[static_cast<size_t>(cases[i].entry)][l]) << cases[i].control;
}

TEST(MapperNode, ScaledMappingSpreadsZeroToOneOverTheTable)
{
    MapperRig rig(subWaves, {});
    rig.mapper().mode = zelk::scaledMapping;
    // The expected entries are the value times the table's size of 3, cut down and held to the
    // table: 0.34 gives 1.02 and entry 1, 0.7 gives 2.1 and entry 2, and 1.0 gives 3, held to 2.
    EXPECT_EQ(rig.mapper().entryFor(0.0f), 0);
    EXPECT_EQ(rig.mapper().entryFor(0.34f), 1);
    EXPECT_EQ(rig.mapper().entryFor(0.7f), 2);
    EXPECT_EQ(rig.mapper().entryFor(1.0f), 2);
    EXPECT_EQ(rig.mapper().entryFor(-3.0f), 0);
}

TEST(MapperNode, AnEmptyTableGivesSilence)
{
    // With no entries there is no last index to hold the control to, so this case needs its own
    // answer, zeros.
    MapperRig rig({}, { Vec4(1.0f), Vec4(2.0f) });
    for (const Vec4& v : rig.out(1024))
        for (int l = 0; l < 4; ++l)
            ASSERT_EQ(v[l], 0.0f);
}

TEST(MapperNode, ProcessAllocatesNothingAfterTheFirstSubBlock)
{
    MapperRig rig(subWaves, { Vec4(0.0f), Vec4(1.0f), Vec4(2.0f) });
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 512, 20, growingBlocks), 0u);
}
