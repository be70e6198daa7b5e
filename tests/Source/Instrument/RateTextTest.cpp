// Rate texts follow the tempo sync (and the random mode) of the node their row drives, as
// the node last ran.

#include "BrevinaIndices.h"
#include "BrevinaParameterTable.h"
#include "modules/effects/ChorusNode.h"
#include "modules/modulators/LFOShapeNode.h"
#include "ParameterRows.h"
#include "ParameterTexts.h"
#include "modules/modulators/RandomCVNode.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brevina;

namespace
{
// Layer 1's first LFO and first random source and layer 2's chorus, with the rows that drive
// their sync and mode.
struct RateFixture : ::testing::Test
{
    // The engine member is constructed before this body runs, so build has already filled the
    // graph when the parameter rows are declared on it.
    RateFixture()
    {
        declareBrevinaParameters(engine.graph);
    }

    // Static because it is handed to the engine's initializer while the fixture is still being
    // constructed; it may touch nothing but the graph it is given.
    static void build(testsupport::TestGraph& g)
    {
        g.addNode("synth1Lfo1", new zelk::LFOShapeNode(&g, 247, 769, 770, 12), synth1Lfo1);
        g.addNode("synth1Random1Node", new zelk::RandomCVNode(&g, 274), synth1Random1Node);
        g.addNode("synth2ChorusNode", new zelk::ChorusNode(&g, 562, "synth2ChorusNode"), synth2ChorusNode);
        g.addKParam("synth1Lfo1Rate", synth1Lfo1RateParam, synth1Lfo1RateParamOut, 0.0f, 1.0f, 0.7f, 0, {});
        g.addTParam("synth1Lfo1Sync", synth1Lfo1SyncParam, synth1Lfo1SyncParamOut, 0.0f, 0.0f, 0.0f, 0, {});
        g.addKParam("synth1Random1Rate", synth1Random1RateParam, synth1Random1RateParamOut, 0.0f, 1.0f, 0.5f, 0, {});
        g.addKParam("synth1Random1Mode", synth1Random1ModeParam, synth1Random1ModeParamOut, 0.0f, 2.0f, 0.0f, 3, {});
        g.addTParam("synth1Random1Sync", synth1Random1SyncParam, synth1Random1SyncParamOut, 0.0f, 0.0f, 0.0f, 0, {});
        g.addTParam("synth2ChorusSync", synth2ChorusSyncParam, synth2ChorusSyncParamOut, 0.0f, 0.0f, 0.0f, 0, {});
        // Each pair names the node input first and the parameter output that feeds it second.
        // Without its wire a sync or mode parameter could be set but would not reach the node.
        const std::pair<int, int> wires[] = {
            { synth1Lfo1Freq, synth1Lfo1RateParamOut },
            { synth1Lfo1Sync, synth1Lfo1SyncParamOut },
            { synth1Random1NodeFreq, synth1Random1RateParamOut },
            { synth1Random1NodeType, synth1Random1ModeParamOut },
            { synth1Random1NodeSyncEnable, synth1Random1SyncParamOut },
            { synth2ChorusNodeSync, synth2ChorusSyncParamOut },
        };
        // Has to follow the addNode and add*Param calls, because both ports are looked up in the
        // graph by index.
        for (const auto& [input, output] : wires)
            g.getPort(input).wire(g.getPort(output));
    }

    // Finds a declared row by its id. The cast is unchecked, so the id must belong to a row that
    // really is a ModularLinearParameter. The reference refers to an object held by the engine's
    // graph.
    const ModularLinearParameter& row(const std::string& id) const
    {
        for (const auto& definition : engine.graph.parameterDefinitions)
            if (definition->id == id)
                return static_cast<const ModularLinearParameter&>(*definition);
        // An unknown id ends the test with its name in the message, as there is no row to return a
        // reference to.
        throw std::runtime_error("no row " + id);
    }

    // Setting the parameter is not enough: the rate texts look at the state the node took on when
    // it last ran, so one block is rendered to carry the new value through the wire. The id must
    // be one of the parameters added in build.
    void set(const char* id, float value)
    {
        engine.graph.getParam(id)->setValue(value);
        // Room for two channels of 128 frames; the sound itself is not looked at.
        std::vector<float> out(2 * 128);
        engine.renderHostBlock(out.data(), 128);
    }

    testsupport::EngineHarness engine { { 300, 813, 812 }, build };
};
} // namespace

TEST_F(RateFixture, LfoRateShowsDivisionsWhileSynced)
{
    // The same row object is kept through the whole test. Its text is worked out on each call, so
    // it changes with the sync although the row does not.
    const auto& rate = row("synth1Lfo1Rate");
    set("synth1Lfo1Sync", 0.0f);
    EXPECT_EQ(rate.textFromValue(0.0f, 0), "0.05 Hz");
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "5.39 Hz");
    EXPECT_EQ(rate.textFromValue(1.0f, 0), "49.94 Hz");

    set("synth1Lfo1Sync", 1.0f);
    const std::pair<float, const char*> divisions[] = {
        { 1.0f, "1/64" }, { 0.7f, "1/16" }, { 0.5f, "Triplet quarter" }, { 0.2f, "Dotted Half" }, { 0.0f, "8 Bars" },
    };
    for (const auto& [value, name] : divisions)
        EXPECT_EQ(rate.textFromValue(value, 0), name) << value;
    EXPECT_NEAR(rate.valueFromText("5.39 Hz"), 0.7f, 1e-4f); // typing reads Hz whatever the sync

    set("synth1Lfo1Sync", 0.0f);
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "5.39 Hz");
}

// Noise mode wins over the sync: the rate reads "Noise" with the sync on and off. The steps build
// on each other, so the last check shows Hz because the sync was switched off before the mode left
// noise.
TEST_F(RateFixture, RandomRateShowsNoiseInNoiseMode)
{
    const auto& rate = row("synth1Random1Rate");
    // Read before any block has been rendered; the row already shows Hz then.
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "5.39 Hz");
    set("synth1Random1Sync", 1.0f);
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "1/16");

    set("synth1Random1Mode", 1.0f);
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "Noise");
    set("synth1Random1Sync", 0.0f);
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "Noise");

    set("synth1Random1Mode", 2.0f);
    EXPECT_EQ(rate.textFromValue(0.7f, 0), "5.39 Hz");
}

TEST_F(RateFixture, ChorusRateFollowsTheChorusSync)
{
    const auto& rate = row("synth2ChorusRate");
    // At 0.2 the free rate is still so close to its minimum that two decimals show 0.05 Hz, the
    // same text as at 0; the division there is clearly different.
    EXPECT_EQ(rate.textFromValue(0.2f, 0), "0.05 Hz");
    set("synth2ChorusSync", 1.0f);
    EXPECT_EQ(rate.textFromValue(0.2f, 0), "Dotted Half");
    set("synth2ChorusSync", 0.0f);
    EXPECT_EQ(rate.textFromValue(0.2f, 0), "0.05 Hz");
}

TEST_F(RateFixture, RowsWhoseNodeIsMissingShowHertz)
{
    // Layer 2's LFOs and random sources are not built here.
    for (const char* id : { "synth2Lfo1Rate", "synth2Random1Rate", "synth1Lfo2Rate" })
        EXPECT_EQ(row(id).textFromValue(0.7f, 0), "5.39 Hz") << id;
    // A null node is a valid argument for both functions and means the free rate in Hz, the same
    // text a row shows when its node is not in the graph.
    EXPECT_EQ(getSyncedDisplayForLFO(nullptr, 0.7f), "5.39 Hz");
    EXPECT_EQ(getSyncedDisplayForRandomCV(nullptr, 1.0f), "49.94 Hz");
}
