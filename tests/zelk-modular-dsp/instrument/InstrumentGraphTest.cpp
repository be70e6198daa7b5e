/*
 * Checks what an instrument graph answers about legato, voice gates and its defaults. The fixture
 * builds the graph around a recording synth node and hands it the four parameters for mono or poly
 * playing and for legato. The tests then call the graph directly without rendering a block, so
 * gate values are written straight into the port buffer.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{
struct InstrumentFixture : ::testing::Test
{
    EngineHarness engine { { 8, 16, 0 }, [](TestGraph& g) {
                              auto* synth = new RecordingSynthNode(&g, 0); // port 1 is its gate
                              g.addNode("synth", synth, 0);
                              g.testSynth = synth;
                              g.monoPolyParam = static_cast<zelk::Param*>(g.addTParam("monoPolyParam", 1, 4, 0, 0, 0, 0, {}));
                              g.legatoParam = static_cast<zelk::Param*>(g.addTParam("legatoParam", 2, 5, 0, 0, 0, 0, {}));
                              g.legatoAuxParam = static_cast<zelk::Param*>(g.addTParam("legatoAuxParam", 3, 6, 0, 0, 0, 0, {}));
                              g.glideOnLegatoParam = static_cast<zelk::Param*>(g.addTParam("glideOnLegatoParam", 4, 7, 0, 0, 0, 0, {}));
                          } };
    TestGraph& graph = engine.graph;
};
} // namespace

TEST_F(InstrumentFixture, APolyphonicInstrumentNeverReportsLegato)
{
    // The flags are set and read back as true first, so the false answers further down can only
    // come from switching to polyphonic.
    graph.setLegato(true);
    graph.setLegatoAux(true);
    graph.setGlideOnLegato(true);
    EXPECT_TRUE(graph.getLegato());
    EXPECT_TRUE(graph.getLegatoAux());
    EXPECT_TRUE(graph.getGlideOnLegato());
    graph.setPolyphonic(true);
    EXPECT_TRUE(graph.getPolyphonic());
    EXPECT_FALSE(graph.getLegato());
    EXPECT_FALSE(graph.getLegatoAux());
    EXPECT_FALSE(graph.getGlideOnLegato());
}

TEST_F(InstrumentFixture, VoiceGateIsReadFromTheVoicesLane)
{
    auto& gate = graph.getPort(1);
    // A voice is looked up by its number modulo four: voice 5 reads lane 1, which is open, and
    // voice 6 reads lane 2, which is closed.
    gate.main[0] = Vec4(0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(graph.isVoiceGateClosed(0));
    EXPECT_FALSE(graph.isVoiceGateClosed(1));
    EXPECT_FALSE(graph.isVoiceGateClosed(5)); // lane 1
    EXPECT_TRUE(graph.isVoiceGateClosed(6));
}

TEST_F(InstrumentFixture, Defaults)
{
    // The three arguments leave no trace in the answer, which is a fixed text.
    EXPECT_EQ(graph.bundlePresetPath("a", "b", "c"), "bundlePresetPath");
    EXPECT_EQ(graph.getVoiceLimit(), 2.0f);
    EXPECT_TRUE(graph.initStoragePaths());
    EXPECT_TRUE(graph.stopsWhenPressingRecordWhileRecording());
    EXPECT_EQ(graph.getModSources(), nullptr);
    EXPECT_EQ(graph.getModDestinationsCount(), 0);
    EXPECT_EQ(graph.recorderNode(), nullptr);
    EXPECT_FALSE(graph.isArpOn());
}
