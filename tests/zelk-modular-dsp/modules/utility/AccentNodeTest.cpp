#include "modules/utility/AccentNode.h"

#include "support/ModuleRig.h"

#include <gtest/gtest.h>

#include <array>

using namespace testsupport;
using zelk::AccentNode;

namespace
{
// Twelve target inputs, each the input of a gain node fed with 1, so a gain node's output is
// the gain its input applies. Target 5 carries a fixed -10 dB gain, target 0 a weighted one,
// target 7 is fed by a parameter (as the envelope controls are).
struct AccentBench
{
    static constexpr int inputPort = 60;
    static constexpr int switchPort = 101;
    static constexpr float noiseGain = 0.31622776f;

    AccentBench()
        : engine({ 64, 128, 0 }, [this](TestGraph& g) {
              g.addNode("one", new SourceNode(&g, 100, Vec4(1.0f)), 20);
              accentSwitch = new SourceNode(&g, switchPort, Vec4());
              g.addNode("switch", accentSwitch, 21);
              g.addNode("accent",
                        new AccentNode(&g, "accent", inputPort, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22), 22);
              g.getPort(inputPort).wire(g.getPort(switchPort));
              g.addKParam("decay", 40, 110, 0.0f, 1.0f, 0.6f, 0, {});
              for (int k = 0; k < 12; ++k)
              {
                  g.addNode("target" + std::to_string(k), new GainNode(&g, 2 * k), 1 + k);
                  g.getPort(2 * k).wire(g.getPort(k == 7 ? 110 : 100));
              }
              g.getPort(100).weight = 1000.0f;
              g.getPort(0).weight = 9200.0f;
              g.getPort(10).scaleEnabled = 1.0f;
              g.getPort(10).scale = noiseGain;
          })
    {
    }

    // The gain each target applies in the next block.
    std::array<float, 12> gains(float accentInput)
    {
        accentSwitch->value = Vec4(accentInput);
        engine.renderHostBlock(out.data(), 128);
        std::array<float, 12> g {};
        for (int k = 0; k < 12; ++k)
            g[static_cast<size_t>(k)] = engine.graph.getPort(2 * k + 1).main[7][2];
        return g;
    }

    SourceNode* accentSwitch = nullptr;
    std::vector<float> out = std::vector<float>(256);
    EngineHarness engine;
};

std::array<float, 12> baseGains()
{
    std::array<float, 12> g;
    g.fill(1.0f);
    g[0] = 9200.0f / 10200.0f;
    g[5] = AccentBench::noiseGain;
    g[7] = 0.6f;
    return g;
}
} // namespace

TEST(AccentNode, ClaimsItsInputPort)
{
    AccentBench bench;
    EXPECT_EQ(bench.engine.graph.getPort(AccentBench::inputPort).name, "input");
    EXPECT_EQ(bench.engine.graph.getNode("accent")->getPortCount(), 1);
}

// Accent on doubles the filter controls and amplifier inputs, halves the decays and the
// filter and modulation sustains, keeps the amplifier sustain; each relative to the
// target's own gain, which accent off restores.
TEST(AccentNode, SwitchesEachTargetRelativeToItsOwnGain)
{
    const float factor[] = { 2, 2, 2, 2, 2, 2, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f };
    const auto base = baseGains();
    AccentBench bench;

    auto expectGains = [&](const std::array<float, 12>& got, bool accented, const char* step) {
        for (size_t k = 0; k < 12; ++k)
        {
            const float expected = base[k] * (accented ? factor[k] : 1.0f);
            // A target without a fixed gain is accented from unity.
            const float accentedFromUnity = k == 0 ? factor[k] : expected;
            EXPECT_NEAR(got[k], accented ? accentedFromUnity : expected, 1e-6) << step << " target " << k;
        }
    };

    expectGains(bench.gains(0.0f), false, "initial");
    expectGains(bench.gains(1.0f), true, "on");
    expectGains(bench.gains(0.5f), true, "0.5 keeps the accent");
    expectGains(bench.gains(1.0f), true, "on again");
    expectGains(bench.gains(0.0f), false, "off");
    expectGains(bench.gains(0.5f), false, "0.5 keeps it off");
    expectGains(bench.gains(1.0f), true, "on after 0.5");
    expectGains(bench.gains(0.0f), false, "off again");
    // The -10 dB gain survives every switch.
    EXPECT_EQ(bench.engine.graph.getPort(10).scale, AccentBench::noiseGain);
}

// Targets outside the graph resolve to the spare port: switching is harmless.
TEST(AccentNode, TargetsOutsideTheGraphAreHarmless)
{
    ModuleRig rig([](TestGraph& g) { return new AccentNode(&g, "accent", 2, -1, 5000, 3, 4, 5, 6, 7, 8, 9, 10, 11, 99999); },
                  { 2 });
    rig.set(2, 1.0f);
    EXPECT_EQ(allocationsWhileRendering(rig.engine, 128, 1, fullBlocks), 0u);
}

TEST(AccentNode, ProcessAllocatesNothing)
{
    AccentBench bench;
    bench.gains(0.0f);
    AllocationScope scope;
    for (int i = 0; i < 10; ++i)
        bench.gains(i % 2 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(scope.count(), 0u);
}
