// The factory "Init" as the level self-test uses it: loaded as the initial state, then each
// layer alone through the oscillator, spread, noise, pan, sub, mute and level phases, with
// their bounds (RMS of 1024-frame blocks at 44.1 kHz).

#include "FactoryPresets.h"
#include "PresetText.h"
#include "support/InstrumentRig.h"
#include "modules/output/TrunkNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brevina
{
namespace
{
struct Levels
{
    float left = 0.0f;
    float right = 0.0f;
};

float blockRms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += static_cast<double>(v * v);
    return static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
}

// Strictly above `above` and below `below`, where they are not 0.
void expectWithin(float level, float above, float below, const std::string& label)
{
    if (above > 0.0f)
    {
        EXPECT_GT(level, above) << label;
    }
    if (below > 0.0f)
    {
        EXPECT_LT(level, below) << label;
    }
}

class InitLevels : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        const auto root = PresetText::parse(FactoryPresets::text(FactoryPresets::initProgram), "Init");
        ASSERT_NE(root, nullptr);
        for (auto* child : root->getChildIterator())
        {
            const auto id = child->getStringAttribute("id").toStdString();
            const auto value = (float) child->getStringAttribute("value").getDoubleValue();
            if (rig.engine->rowIndex(id) >= 0)
                rig.setNow(id, value);
            else
                rig.engine->setValue(id, value);
        }
        rig.graph.setPolyphonic(false);
        rig.graph.setGlideOnLegato(false);
        layer = GetParam() == 0 ? "synth1" : "synth2";
        other = GetParam() == 0 ? "synth2" : "synth1";
    }

    void set(const std::string& suffix, float value) { rig.set(layer + suffix, value); }

    Levels render(int blocks)
    {
        Levels l;
        for (int b = 0; b < blocks; ++b)
        {
            const auto out = rig.render(1024.0 / 44100.0);
            l = { blockRms(out.left), blockRms(out.right) };
        }
        return l;
    }

    void runPhases(bool checkFinalSilence);

    testsupport::InstrumentRig rig { 44100.0f, 1024 };
    std::string layer, other;
};

void InitLevels::runPhases(bool checkFinalSilence)
{
    set("MixerMute", 0);
    rig.set(other + "MixerMute", 1);
    set("AmpAttack", 0);
    set("AmpDecay", 0);
    set("AmpSustain", 1);
    set("AmpRelease", 0);

    const auto silence = render(1);
    EXPECT_LT(silence.left, 0.00001f);
    EXPECT_LT(silence.right, 0.00001f);

    constexpr float on = 1.0f;
    struct Phase
    {
        const char* label;
        std::vector<std::pair<const char*, float>> changes;
        int blocks;
        float leftAbove, leftBelow, rightAbove, rightBelow; // 0: no bound
    };
    const std::vector<Phase> phases = {
        { "note on", { { "Osc1Level", on } }, 40, 0.19f, 0, 0.19f, 0 },
        { "spread full", { { "OscSpread", 1 } }, 35, 0.19f, 0, 0, 0.00001f },
        { "spread full osc 2", { { "Osc1Level", 0 }, { "Osc2Level", 1 } }, 35, 0, 0.00001f, 0.19f, 0 },
        { "spread off", { { "OscSpread", 0 } }, 5, 0.19f, 0, 0.19f, 0 },
        { "both oscs", { { "Osc1Level", 1 } }, 5, 0.19f, 0, 0.19f, 0 },
        { "pan left", { { "MixerPan", 0 } }, 35, 0.19f, 0, 0, 0.00001f },
        { "pan right", { { "MixerPan", 1 } }, 35, 0, 0.00001f, 0.19f, 0 },
        { "noise right", { { "Osc1Level", 0 }, { "Osc2Level", 0 }, { "NoiseLevel", 1 } }, 5, 0, 0.00001f, 0.1f, 0 },
        { "noise left", { { "MixerPan", 0 } }, 35, 0.1f, 0, 0, 0.00001f },
        { "noise mid", { { "MixerPan", 0.5f } }, 5, 0.06f, 0, 0.06f, 0 },
        { "all off", { { "NoiseLevel", 0 } }, 25, 0, 0.00001f, 0, 0.00001f },
        { "sub on", { { "SubLevel", 1 } }, 5, 0.2f, 0, 0.2f, 0 },
        { "sub spread", { { "OscSpread", 1 } }, 5, 0.2f, 0, 0.2f, 0 },
        { "mute", { { "OscSpread", 0 }, { "Osc1Level", 0.5f }, { "Osc2Level", 0.5f }, { "NoiseLevel", 0.5f }, { "MixerMute", 1 } },
          50, 0, 0.00001f, 0, 0.00001f },
        { "unmute", { { "MixerMute", 0 } }, 5, 0.2f, 0, 0.2f, 0 },
        { "level down", { { "MixerLevel", 0 } }, 50, 0, 0.00001f, 0, 0.00001f },
        { "level up", { { "MixerLevel", 0.7f } }, 5, 0.2f, 0, 0.2f, 0 },
    };
    rig.noteOn(60);
    for (const auto& phase : phases)
    {
        for (const auto& [suffix, value] : phase.changes)
            set(suffix, value);
        const auto l = render(phase.blocks);
        const std::string label = layer + " " + phase.label;
        expectWithin(l.left, phase.leftAbove, phase.leftBelow, label + " left");
        expectWithin(l.right, phase.rightAbove, phase.rightBelow, label + " right");
        const std::string name = phase.label;
        const float similar = name == "sub spread" ? 0.001f : name == "unmute" ? 0.002f : name == "level up" ? 0.01f : 0.0f;
        if (similar > 0.0f)
        {
            EXPECT_NEAR(l.left, l.right, similar) << label;
        }
    }
    rig.noteOff(60);
    Levels previous = { 1e9f, 1e9f };
    for (int b = 0; b < 5; ++b)
    {
        const auto l = render(1);
        EXPECT_LT(l.left, previous.left) << layer << " release block " << b;
        EXPECT_LT(l.right, previous.right) << layer << " release block " << b;
        previous = l;
    }
    const auto end = render(40);
    if (checkFinalSilence)
    {
        EXPECT_LT(end.left, 0.00001f) << layer;
        EXPECT_LT(end.right, 0.00001f) << layer;
    }
}

TEST_P(InitLevels, EveryPhaseMeetsItsBounds)
{
    runPhases(false);
}

// Forty blocks after the release both sides are below 0.00001: the release cuts the last
// phase's sound (the sub two octaves below oscillator A, 32.7 Hz) within a few milliseconds,
// and the trunk's DC blocker, whose 1 Hz state would keep about A fc / f of it for seconds,
// settles once its input has been quiet for a sub-block.
TEST_P(InitLevels, SilentFortyBlocksAfterTheRelease)
{
    runPhases(true);
}

// What is left after the release: nothing reaches the trunk, and its output is the dither on
// a settled DC blocker, far below the bound of the release checks.
TEST_P(InitLevels, AfterTheReleaseOnlyTheDitherIsLeft)
{
    runPhases(false); // the note-off, then 45 blocks
    double loudestInput = 0.0;
    rig.host->addStep({ "trunk input", brevina::EngineHost::Stage::cvOut, [this, &loudestInput](int) {
        const zelk::Port& in = rig.graph.getPort(rig.graph.trunk->firstClaimedPort + zelk::TrunkNode::leftPort);
        const zelk::Port& source = *in.sources[0];
        for (int f = 0; f < rig.graph.dspGlobals.blockFrames; ++f)
            loudestInput = std::max(loudestInput, static_cast<double>(std::fabs(source.main[f][0])));
    } });
    for (int b = 0; b < 10; ++b)
    {
        const Levels l = render(1);
        // Dither on 0 is at most 5.45e-8, so its RMS is below 3.2e-8.
        EXPECT_LT(l.left, 3.2e-8f) << layer << " block " << b;
        EXPECT_LT(l.right, 3.2e-8f) << layer << " block " << b;
    }
    EXPECT_LT(loudestInput, 1e-30) << "nothing reaches the trunk after the release";
}

INSTANTIATE_TEST_SUITE_P(Layers, InitLevels, ::testing::Values(0, 1));
} // namespace
} // namespace brevina
