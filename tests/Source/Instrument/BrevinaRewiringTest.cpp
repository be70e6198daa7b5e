// Run-time rewiring of a layer: the filter routes, the crossover switch and the sub range
// move exactly the connections they own, the same call twice changes nothing, other
// threads' calls land at the next render, and a different route sounds different.

#include "BrevinaGraph.h"

#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;
using brevina::BrevinaGraph;

namespace
{
std::vector<int> sourcesOf(zelk::Port& input)
{
    std::vector<int> out;
    for (zelk::Param* p : input.paramSources)
        out.push_back(p->portIndex);
    for (zelk::Port* s : input.sources)
        out.push_back(s->index);
    return out;
}

struct Rewiring : ::testing::Test
{
    // Rendering once makes this thread the audio thread: the calls rewire at once. The host
    // values of the own parameters keep the wiring as built (sub "-1") while the block loop
    // pushes them.
    Rewiring()
    {
        rig.set("synth1SubOctave", 0.0f);
        rig.set("synth2SubOctave", 0.0f);
        rig.render(0.01);
    }

    std::vector<int> at(int port) { return sourcesOf(rig.graph.getPort(port)); }
    float gain(int port) { return rig.graph.getPort(port).scale; }
    bool gainOn(int port) { return rig.graph.getPort(port).scaleEnabled != 0.0f; }

    // The six filter-section inputs of a layer: low-pass, high-pass, sub mixer.
    struct Section
    {
        std::vector<int> lowPass, highPass, submixer;
        bool operator==(const Section&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Section& s)
        {
            out << "low-pass" << ::testing::PrintToString(s.lowPass) << " high-pass"
                << ::testing::PrintToString(s.highPass) << " sub mixer" << ::testing::PrintToString(s.submixer);
            return out;
        }
    };
    Section section(int layer)
    {
        return { at(28 + layer), at(39 + layer), at(193 + 263 * layer) };
    }

    InstrumentRig rig;
};
} // namespace

TEST_F(Rewiring, FilterRoutesOfLayerOne)
{
    BrevinaGraph& g = rig.graph;
    const Section serial { { 192, 186 }, { 37 }, { 48 } };
    EXPECT_EQ(section(0), serial);
    EXPECT_FALSE(gainOn(193));

    g.setFilterRoute(0, brevina::parallelFilterRoute);
    EXPECT_EQ(section(0), (Section { { 192, 186 }, { 192, 186 }, { 48, 37 } }));
    EXPECT_TRUE(gainOn(193));
    EXPECT_FLOAT_EQ(gain(193), 0.40225366f);
    EXPECT_EQ(g.layers[0].filterRoute, 1);

    g.setFilterRoute(0, brevina::serialFilterRoute);
    EXPECT_EQ(section(0), serial);
    EXPECT_FLOAT_EQ(gain(193), 1.0f);
    EXPECT_EQ(g.layers[0].filterRoute, 0);

    g.setFilterRoute(0, brevina::hpfNoiseFilterRoute);
    EXPECT_EQ(section(0), (Section { { 192 }, { 186 }, { 48, 37 } }));
    EXPECT_FLOAT_EQ(gain(193), 1.0f);

    // Out of range: the route's own connections are gone, none is made, the gain stays.
    g.getPort(193).scale = 0.5f;
    g.setFilterRoute(0, static_cast<brevina::BrevinaFilterRoute>(3));
    EXPECT_EQ(section(0), (Section { { 192 }, {}, { 48 } }));
    EXPECT_EQ(g.layers[0].filterRoute, 3);
    EXPECT_FLOAT_EQ(gain(193), 0.5f);

    // Layer 2 untouched throughout.
    EXPECT_EQ(section(1), (Section { { 455, 449 }, { 38 }, { 49 } }));
}

TEST_F(Rewiring, FilterRoutesOfLayerTwoAndRepeatedCalls)
{
    BrevinaGraph& g = rig.graph;
    g.setFilterRoute(1, brevina::hpfNoiseFilterRoute);
    EXPECT_EQ(section(1), (Section { { 455 }, { 449 }, { 49, 38 } }));
    EXPECT_FLOAT_EQ(gain(456), 1.0f);
    EXPECT_EQ(section(0), (Section { { 192, 186 }, { 37 }, { 48 } }));

    for (auto route : { brevina::serialFilterRoute, brevina::parallelFilterRoute, brevina::hpfNoiseFilterRoute })
    {
        g.setFilterRoute(1, route);
        const Section once = section(1);
        g.setFilterRoute(1, route);
        EXPECT_EQ(section(1), once) << route;
    }
}

TEST_F(Rewiring, CrossoverTakesOverTheAmplifierInput)
{
    BrevinaGraph& g = rig.graph;
    for (int layer : { 1, 0 })
    {
        const int vca = 214 + 263 * layer;
        const int submix = 194 + 263 * layer;
        const int subFilter = 207 + 263 * layer;
        const int crossover = 211 + 263 * layer;
        zelk::Param* toggle = g.getParam(layer == 0 ? "synth1OscCrossoverEnabled" : "synth2OscCrossoverEnabled");
        ASSERT_EQ(toggle, g.layers[layer].crossoverSwitchParam);

        g.setCrossoverEnabled(layer, true);
        EXPECT_EQ(at(vca), std::vector<int> { crossover });
        EXPECT_EQ(toggle->value, 1.0f);
        EXPECT_EQ(g.layers[layer].crossoverEnabled, 1);
        g.setCrossoverEnabled(layer, true);
        EXPECT_EQ(at(vca), std::vector<int> { crossover });

        g.setCrossoverEnabled(layer, false);
        EXPECT_EQ(at(vca), (std::vector<int> { submix, subFilter }));
        EXPECT_EQ(toggle->value, 0.0f);
        EXPECT_EQ(g.layers[layer].crossoverEnabled, 0);
        g.setCrossoverEnabled(layer, false);
        EXPECT_EQ(at(vca), (std::vector<int> { submix, subFilter }));
        // The crossover keeps listening either way.
        EXPECT_EQ(at(209 + 263 * layer), std::vector<int> { submix });
        EXPECT_EQ(at(208 + 263 * layer), std::vector<int> { subFilter });
    }
}

TEST_F(Rewiring, SubRangeLinksTheSubToTheFrequencyOffsetOnce)
{
    BrevinaGraph& g = rig.graph;
    for (int layer : { 0, 1 })
    {
        const int semi = 146 + 263 * layer;
        const int splitter = 162 + 263 * layer;
        zelk::Param* octave = g.layers[layer].subOctaveParam;

        g.setSubRange(layer, brevina::subOctaveDownLinked);
        EXPECT_EQ(at(semi), std::vector<int> { splitter });
        EXPECT_EQ(octave->value, 2.0f);
        EXPECT_EQ(g.layers[layer].subRange, 1);
        g.setSubRange(layer, brevina::subOctaveDownLinked);
        EXPECT_EQ(at(semi), std::vector<int> { splitter });

        g.setSubRange(layer, brevina::subTwoOctavesDown);
        EXPECT_TRUE(at(semi).empty());
        EXPECT_EQ(octave->value, 1.0f);
        EXPECT_EQ(g.layers[layer].subRange, 2);

        g.setSubRange(layer, brevina::subOctaveDown);
        EXPECT_TRUE(at(semi).empty());
        EXPECT_EQ(octave->value, 2.0f);

        // Out of range: recorded, nothing else changes.
        g.setSubRange(layer, static_cast<brevina::BrevinaSubRange>(7));
        EXPECT_EQ(g.layers[layer].subRange, 7);
        EXPECT_EQ(octave->value, 2.0f);
        EXPECT_TRUE(at(semi).empty());
    }
}

TEST_F(Rewiring, OtherLayersAreIgnored)
{
    BrevinaGraph& g = rig.graph;
    const Section before0 = section(0), before1 = section(1);
    const auto layersBefore = g.layers;
    for (int layer : { -1, 2, 99 })
    {
        g.setFilterRoute(layer, brevina::parallelFilterRoute);
        g.setCrossoverEnabled(layer, true);
        g.setSubRange(layer, brevina::subOctaveDownLinked);
    }
    EXPECT_EQ(section(0), before0);
    EXPECT_EQ(section(1), before1);
    for (int layer : { 0, 1 })
    {
        EXPECT_EQ(g.layers[layer].filterRoute, layersBefore[layer].filterRoute);
        EXPECT_EQ(g.layers[layer].crossoverEnabled, layersBefore[layer].crossoverEnabled);
        EXPECT_EQ(g.layers[layer].subRange, layersBefore[layer].subRange);
        EXPECT_EQ(g.layers[layer].subOctaveParam->value, 2.0f);
        EXPECT_EQ(g.layers[layer].crossoverSwitchParam->value, 0.0f);
        EXPECT_TRUE(at(146 + 263 * layer).empty());
    }
}

TEST_F(Rewiring, CallsFromAnotherThreadLandAtTheNextRender)
{
    BrevinaGraph& g = rig.graph;
    std::thread([&g] {
        g.setFilterRoute(0, brevina::parallelFilterRoute);
        g.setCrossoverEnabled(1, true);
        g.setSubRange(0, brevina::subOctaveDownLinked);
    }).join();
    // The host values agree, so the loop's push keeps what the calls set.
    rig.set("synth1FilterOrder", 1.0f);
    rig.set("synth2OscCrossoverEnabled", 1.0f);
    rig.set("synth1SubOctave", 1.0f);
    // Settings are recorded at once; the wires wait for the render.
    EXPECT_EQ(g.layers[0].filterRoute, 1);
    EXPECT_EQ(section(0), (Section { { 192, 186 }, { 37 }, { 48 } }));
    EXPECT_EQ(at(477), (std::vector<int> { 457, 470 }));
    EXPECT_TRUE(at(146).empty());

    rig.render(0.01);
    EXPECT_EQ(section(0), (Section { { 192, 186 }, { 192, 186 }, { 48, 37 } }));
    EXPECT_EQ(at(477), std::vector<int> { 474 });
    EXPECT_EQ(at(146), std::vector<int> { 162 });
}

TEST_F(Rewiring, HpfNoiseRouteSoundsBrighterThanSerial)
{
    // Noise and oscillators of layer 1 through a low low-pass: in the serial route the noise
    // is darkened with the oscillators, in route 2 it bypasses the low-pass.
    rig.setNow("synth2MixerMute", 1.0f);
    rig.setNow("synth1Osc1Level", 0.5f);
    rig.setNow("synth1Osc2Level", 0.0f);
    rig.setNow("synth1SubLevel", 0.0f);
    rig.setNow("synth1NoiseLevel", 1.0f);
    rig.setNow("synth1LowPassCutoff", 0.25f);
    auto centroid = [this](brevina::BrevinaFilterRoute route) {
        rig.set("synth1FilterOrder", static_cast<float>(route)); // pushed at the next sub-block
        rig.render(0.2);
        rig.noteOn(45);
        rig.render(0.2);
        const Stereo s = rig.render(0.1);
        rig.noteOff(45);
        rig.render(0.3);
        EXPECT_TRUE(allFinite(s.left));
        EXPECT_GT(rms(s.left), 0.001);
        return spectralCentroid(s.left, rig.rate);
    };
    const double serial = centroid(brevina::serialFilterRoute);
    const double hpfNoise = centroid(brevina::hpfNoiseFilterRoute);
    EXPECT_GT(hpfNoise, 1.5 * serial) << serial << " " << hpfNoise;
}
