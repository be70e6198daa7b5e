// Every factory preset rendered through the engine as a state load sets it (definition rows,
// modulation routes, duophonic and glide-on-legato switches): note 36 held for a second,
// then released, at 44.1 and 48 kHz. Levels, finiteness, the tail, and that no two presets
// sound alike by the generator's bound.

#include "FactoryPresetGenerator.h"
#include "FactoryPresets.h"
#include "PresetText.h"
#include "SoundFeatures.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace brevina
{
namespace
{
struct Measured
{
    bool parsed = false;
    float beforeNote = 0.0f; // peak
    double heldRms = 0.0;
    float heldPeak = 0.0f;
    bool finite = true;
    double tailPeak = 0.0; // 10 s after the release
    factory::SoundFeatures features;
};

// As a state load applies a preset: every host value (rows at once, without glide), the
// routes, the duophonic and glide-on-legato switches.
void loadIntoRig(testsupport::InstrumentRig& rig, const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
    {
        const auto id = child->getStringAttribute("id").toStdString();
        const auto value = (float) child->getStringAttribute("value").getDoubleValue();
        if (rig.engine->rowIndex(id) >= 0)
            rig.setNow(id, value);
        else
            rig.engine->setValue(id, value);
    }
    rig.graph.setPolyphonic(root.getBoolAttribute("duophonicEnabled"));
    rig.graph.setGlideOnLegato(root.getBoolAttribute("glideOnLegatoEnabled"));
    rig.engine->modulation().setEnabledMods(root.getStringAttribute("activeMods").toStdString());
}

Measured renderProgram(int program, float rate)
{
    Measured m;
    const auto root = PresetText::parse(FactoryPresets::text(program), "factory program");
    if (root == nullptr)
        return m;
    m.parsed = true;
    testsupport::InstrumentRig rig(rate, 512);
    loadIntoRig(rig, *root);

    const auto before = rig.render(0.1);
    m.beforeNote = (float) std::max(testsupport::peak(before.left), testsupport::peak(before.right));

    rig.noteOn(36);
    const auto held = rig.render(1.0);
    m.finite = testsupport::allFinite(held.left) && testsupport::allFinite(held.right);
    m.heldPeak = (float) std::max(testsupport::peak(held.left), testsupport::peak(held.right));
    m.heldRms = std::sqrt(0.5 * (std::pow(testsupport::rms(held.left), 2) + std::pow(testsupport::rms(held.right), 2)));
    m.features = factory::measureFeatures(held.left, held.right, rate);

    rig.noteOff(36);
    // Ten seconds of tail; three silent seconds in a row (longer than any echo) end it early.
    double silentFor = 0.0, elapsed = 0.0;
    while (elapsed < 10.0)
    {
        const auto tail = rig.render(0.1);
        elapsed += (double) tail.left.size() / rate;
        m.finite = m.finite && testsupport::allFinite(tail.left) && testsupport::allFinite(tail.right);
        const double p = std::max(testsupport::peak(tail.left), testsupport::peak(tail.right));
        silentFor = p < 1.0e-7 ? silentFor + 0.1 : 0.0;
        if (silentFor >= 3.0)
            break;
    }
    if (elapsed >= 10.0)
    {
        const auto last = rig.render(0.1);
        m.tailPeak = std::max(testsupport::peak(last.left), testsupport::peak(last.right));
    }
    return m;
}

std::vector<Measured> renderAll(float rate)
{
    std::vector<Measured> results((size_t) FactoryPresets::count());
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = next++; i < FactoryPresets::count(); i = next++)
                results[(size_t) i] = renderProgram(i, rate);
        });
    for (auto& w : workers)
        w.join();
    return results;
}

class FactoryRender : public ::testing::TestWithParam<float>
{
};

TEST_P(FactoryRender, EveryProgramSoundsWithinBoundsAndDistinctly)
{
    const float rate = GetParam();
    const auto results = renderAll(rate);
    for (int i = 0; i < (int) results.size(); ++i)
    {
        const auto& m = results[(size_t) i];
        const auto name = FactoryPresets::name(i);
        ASSERT_TRUE(m.parsed) << name;
        EXPECT_LT(m.beforeNote, 0.00001f) << name;
        EXPECT_GT(m.heldRms, 0.01) << name;
        EXPECT_TRUE(m.finite) << name;
        EXPECT_LE(m.heldPeak, 1.0f) << name;
        EXPECT_LT(testsupport::toDb(m.tailPeak), -80.0) << name;
    }
    for (int i = 0; i < (int) results.size(); ++i)
        for (int j = i + 1; j < (int) results.size(); ++j)
            EXPECT_FALSE(factory::soundAlike(results[(size_t) i].features, results[(size_t) j].features))
                << FactoryPresets::name(i) << " and " << FactoryPresets::name(j) << " sound alike: "
                << factory::describe(results[(size_t) i].features) << " / " << factory::describe(results[(size_t) j].features);
}

INSTANTIATE_TEST_SUITE_P(Rates, FactoryRender, ::testing::Values(44100.0f, 48000.0f));
} // namespace
} // namespace brevina
