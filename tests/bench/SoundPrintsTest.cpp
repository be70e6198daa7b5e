// The scene set rendered by this build sounds as the committed prints say (the heard rule of
// SoundRule.h), the rule itself tells apart what it must, the ladder pair's vector paths
// give the same samples, and its two feedback solves the same sound.

#include "SceneTestName.h"
#include "support/SoundScenes.h"

#include "BrevinaSignalPlan.h"
#include "dsp/VCF.h"
#include "modules/effects/SaturationNode.h"
#include "modules/output/TrunkNode.h"
#include "modules/utility/AttenuatorNode.h"
#include "modules/utility/PassthroughNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace
{
using soundrule::Render;

Render tone(double rate, double seconds, double hz, double gain, double startSeconds = 0.0)
{
    Render r;
    const auto n = static_cast<size_t>(rate * seconds);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        const double x = t >= startSeconds ? gain * std::sin(2.0 * M_PI * hz * t) : 0.0;
        r.push_back(static_cast<float>(x));
        r.push_back(static_cast<float>(0.5 * x));
    }
    return r;
}

TEST(SoundRule, ExactComparisonTellsIdenticalRestingAndDifferent)
{
    const Render a = tone(44100.0, 0.5, 110.0, 0.5);
    Render rest = a, moved = a;
    rest[1000] += static_cast<float>(std::ldexp(1.0, -20));
    moved[1000] += 1e-3f;
    EXPECT_TRUE(soundrule::compareExact(a, a).identical());
    EXPECT_FALSE(soundrule::compareExact(a, rest).identical());
    EXPECT_TRUE(soundrule::compareExact(a, rest).withinRest());
    EXPECT_FALSE(soundrule::compareExact(a, moved).withinRest());
}

TEST(SoundRule, HeardMeasuresFollowLevelPitchAndOnset)
{
    const double rate = 44100.0;
    const auto reference = soundrule::makePrint(tone(rate, 1.0, 110.0, 0.5, 0.1), rate, { 4410 }, { 110.0, 0.0 });
    EXPECT_NEAR(reference.heldNoteHz, 110.0, 110.0 * 0.0002);
    EXPECT_EQ(reference.channels[0].onsets[0], 4411); // sin is 0 at the first frame
    struct Case
    {
        const char* what;
        double hz, gain, start;
        bool holds;
    };
    const Case cases[] = {
        { "the same", 110.0, 0.5, 0.1, true },
        { "0.2 dB quieter", 110.0, 0.5 * std::pow(10.0, -0.2 / 20.0), 0.1, true },
        { "2 dB quieter", 110.0, 0.5 * std::pow(10.0, -2.0 / 20.0), 0.1, false },
        { "3 cents sharp", 110.0 * std::pow(2.0, 3.0 / 1200.0), 0.5, 0.1, false },
        { "a millisecond late", 110.0, 0.5, 0.101, false },
    };
    for (const Case& c : cases)
    {
        const auto candidate = soundrule::makePrint(tone(rate, 1.0, c.hz, c.gain, c.start), rate, { 4410 }, { 110.0, 0.0 });
        const auto result = soundrule::comparePrints(reference, candidate);
        EXPECT_EQ(result.holds(), c.holds) << c.what << ": " << result.text();
    }
}

// After a note, a silence that holds noise far below -120 dBFS in one render and zeros in the
// other sounds the same; noise above that floor is heard in its windows.
TEST(SoundRule, SilenceBelowTheRestFloorHasNoSpectrumToCompare)
{
    const double rate = 44100.0;
    const auto withSilence = [rate](double noise) {
        Render r = tone(rate, 0.5, 110.0, 0.5);
        uint32_t u = 1u;
        for (size_t i = 0; i < static_cast<size_t>(rate); ++i)
        {
            u = u * 1664525u + 1013904223u;
            const float x = static_cast<float>(noise * (static_cast<double>(u) / 4294967296.0 - 0.5));
            r.push_back(x);
            r.push_back(x);
        }
        return soundrule::makePrint(r, rate, {}, {});
    };
    const auto zeros = withSilence(0.0);
    EXPECT_TRUE(soundrule::comparePrints(withSilence(1e-7), zeros).holds()); // -150 dBFS
    EXPECT_FALSE(soundrule::comparePrints(withSilence(1e-4), zeros).holds()); // -90 dBFS
}

TEST(SoundRule, PrintsSurviveTheirText)
{
    const auto print = soundrule::makePrint(tone(48000.0, 0.5, 220.0, 0.3), 48000.0, { 0 }, { 220.0, 0.0 });
    soundrule::SoundPrint read;
    ASSERT_TRUE(soundrule::readPrint(soundrule::writePrint(print), read));
    const auto result = soundrule::comparePrints(print, read);
    EXPECT_TRUE(result.holds()) << result.text();
    EXPECT_LT(result.windowMax, 0.01);
}

benchsupport::SceneCase sceneNamed(const std::string& name)
{
    for (const auto& c : benchsupport::soundScenes())
        if (c.name == name)
            return c;
    ADD_FAILURE() << "no scene " << name;
    return {};
}

// The levers that skip or bypass leave every sample as it was, with the lever off in the same
// run: the muted layer left out, at both block sizes, on a preset and on the rests line.
TEST(SoundLevers, BitIdenticalWithTheLeversOff)
{
    for (const char* name : { "A-44100-256", "A-44100-64", "A-96000-256", "B-44100-256", "rests-44100-256",
                              "preset-Acid-Bass-1-44100-256" })
    {
        const auto c = sceneNamed(name);
        benchsupport::RenderOptions options;
        const auto on = benchsupport::renderScene(c, options);
        options.levers = false;
        const auto off = benchsupport::renderScene(c, options);
        const auto exact = soundrule::compareExact(off.samples, on.samples);
        EXPECT_TRUE(exact.identical()) << name << ": " << exact.text();
    }
}

// A layer left out while muted resumes from the state it had at the mute: the render is the
// same up to the unmute, and the other layer goes on exactly after it (its oscillators draw
// what they would have from the generators the layers share).
TEST(SoundLevers, MutedLayerLeftOutKeepsTheOtherLayerThroughAnUnmute)
{
    auto c = sceneNamed("A-44100-256");
    const int64_t unmute = 100 * c.block; // mid-phrase
    const int layer1Out = brevina::plan::layer::saturation.port + zelk::SaturationNode::outPort;
    std::vector<float> layer1[2];
    for (int levers = 0; levers < 2; ++levers)
    {
        benchsupport::RenderOptions options;
        options.levers = levers == 1;
        options.beforeBlock = [&](benchsupport::InstrumentScene& s, int64_t frame) {
            if (frame == unmute)
                s.setValue("synth2MixerMute", 0.0f);
            const zelk::Port& p = s.graph.getPort(layer1Out);
            for (int f = 0; f < s.graph.dspGlobals.blockFrames; ++f)
                layer1[levers].push_back(p.main[f][0]);
        };
        const auto render = benchsupport::renderScene(c, options);
        layer1[levers].insert(layer1[levers].end(), render.samples.begin(), render.samples.begin() + 2 * unmute);
    }
    ASSERT_EQ(layer1[0].size(), layer1[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < layer1[0].size(); ++i)
        differing += layer1[0][i] != layer1[1][i] ? 1u : 0u;
    EXPECT_EQ(differing, 0u);
}

// The output stage rests on the exact zeros of resting effects in silence: zeros where the
// full render has the trunk's dither of 0, every sample within the rest's bound, and the
// trunk did rest.
TEST(SoundLevers, OutputStageRestsWithinTheRestBound)
{
    for (const char* name : { "C-44100-256", "C-96000-256" })
    {
        const auto c = sceneNamed(name);
        int restedBlocks = 0;
        benchsupport::RenderOptions options;
        options.beforeBlock = [&](benchsupport::InstrumentScene& s, int64_t) {
            restedBlocks += s.graph.trunk->restedLastBlock() ? 1 : 0;
        };
        const auto on = benchsupport::renderScene(c, options);
        options.levers = false;
        options.beforeBlock = {};
        const auto off = benchsupport::renderScene(c, options);
        const auto exact = soundrule::compareExact(off.samples, on.samples);
        EXPECT_TRUE(exact.withinRest()) << name << ": " << exact.text();
        EXPECT_GT(restedBlocks, 0) << name;
    }
}

// A wire from the muted layer into the sounding one, made and taken away mid-phrase: the
// node it reads and the oscillator behind it are kept from the sub-block the wire lands in,
// and left out again once it is gone.
TEST(SoundLevers, AWireOutOfTheMutedLayerKeepsWhatItReadsWhileItStands)
{
    namespace plan = brevina::plan;
    auto c = sceneNamed("A-44100-256");
    const int64_t wireAt = 60 * c.block, unwireAt = 140 * c.block;
    const int from = plan::inLayer(plan::layer::vcoAmp, 1).port + zelk::AttenuatorNode::out0Port;
    const int into = plan::layer::submixer.port + zelk::PassthroughNode::inputPort;
    const int watched[] = { plan::inLayer(plan::layer::vcoAmp, 1).node, plan::inLayer(plan::layer::vco0, 1).node };
    benchsupport::RenderOptions options;
    int64_t blocks[3] {}, kept[3] {}; // before the wire, while it stands, after it
    options.beforeBlock = [&](benchsupport::InstrumentScene& s, int64_t frame) {
        // What the last block's sub-blocks were planned with.
        if (frame > 0)
        {
            const int phase = frame <= wireAt ? 0 : (frame <= unwireAt ? 1 : 2);
            ++blocks[phase];
            for (int node : watched)
                kept[phase] += s.graph.getNodeByIndex(node)->leftOut == 0 ? 1 : 0;
        }
        if (frame == wireAt)
            s.graph.requestWire(s.graph.getPort(into), s.graph.getPort(from));
        if (frame == unwireAt)
            s.graph.requestUnwire(s.graph.getPort(into), s.graph.getPort(from));
    };
    benchsupport::renderScene(c, options);
    ASSERT_GT(blocks[2], 0);
    EXPECT_EQ(kept[0], 0) << "left out while nothing reads them";
    EXPECT_EQ(kept[1], 2 * blocks[1]) << "kept in every sub-block the wire stands";
    EXPECT_EQ(kept[2], 0) << "left out again";
}

// Every scene of the set, against the print of the tree the levers started from; one test per
// scene, so CTest renders them side by side.
class SoundPrints : public testing::TestWithParam<benchsupport::SceneCase>
{
};

TEST_P(SoundPrints, SceneSoundsAsItsPrint)
{
    const auto& c = GetParam();
    std::ifstream in(std::string(BREVINA_SOUND_PRINTS) + "/" + c.name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    soundrule::SoundPrint reference;
    ASSERT_TRUE(soundrule::readPrint(text.str(), reference)) << c.name;
    const auto result = soundrule::comparePrints(reference, benchsupport::printScene(c, benchsupport::renderScene(c)));
    EXPECT_TRUE(result.holds()) << c.name << ": " << result.text();
    // The margins in the log, for the per-scene table of a change.
    std::cout << c.name << ": " << result.text() << "\n";
}

INSTANTIATE_TEST_SUITE_P(SceneSet, SoundPrints, testing::ValuesIn(benchsupport::soundScenes()), sceneTestName);

// Every scene on both vector paths of the ladder pair, in the same run: eight lanes give the
// four-lane samples.
class VectorPaths : public testing::TestWithParam<benchsupport::SceneCase>
{
};

benchsupport::SceneRender renderOn(const benchsupport::SceneCase& c, zelk::VCF::VectorPath path)
{
    zelk::VCF::setVectorPath(path);
    auto render = benchsupport::renderScene(c);
    zelk::VCF::setVectorPath(zelk::VCF::defaultVectorPath());
    return render;
}

TEST_P(VectorPaths, EightLanesGiveTheFourLaneSamples)
{
    using zelk::VCF;
    const auto& c = GetParam();
    const auto four = renderOn(c, VCF::VectorPath::fourLanes);
    const auto eight = renderOn(c, VCF::VectorPath::eightLanes);
    const auto exact = soundrule::compareExact(four.samples, eight.samples);
    EXPECT_TRUE(exact.identical()) << c.name << ": " << exact.text();
}

INSTANTIATE_TEST_SUITE_P(SceneSet, VectorPaths, testing::ValuesIn(benchsupport::soundScenes()), sceneTestName);

// Every scene with the ladders' feedback solved by Newton's iteration against Steffensen's, in
// the same run: both stop at the same residual bound, so the sound is the same by the heard
// rule (a self-oscillating ladder's frequency within 2 cents among it).
class FeedbackSolves : public testing::TestWithParam<benchsupport::SceneCase>
{
};

TEST_P(FeedbackSolves, NewtonSoundsAsSteffensen)
{
    using zelk::VCF;
    const auto& c = GetParam();
    VCF::setFeedbackSolve(VCF::FeedbackSolve::steffensen);
    const auto steffensen = benchsupport::renderScene(c);
    VCF::setFeedbackSolve(VCF::FeedbackSolve::newton);
    const auto newton = benchsupport::renderScene(c);
    const auto heard = soundrule::comparePrints(benchsupport::printScene(c, steffensen), benchsupport::printScene(c, newton));
    EXPECT_TRUE(heard.holds()) << c.name << ": " << heard.text();
    const auto exact = soundrule::compareExact(steffensen.samples, newton.samples);
    std::cout << c.name << ": " << exact.text() << "; " << heard.text() << "\n";
}

INSTANTIATE_TEST_SUITE_P(SceneSet, FeedbackSolves, testing::ValuesIn(benchsupport::soundScenes()), sceneTestName);
} // namespace
