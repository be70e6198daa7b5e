// Every factory preset loaded into the processor as a host does and rendered: note 36 held
// for a second, then released, at 44.1 and 48 kHz. Levels, finiteness, the tail, and that no
// two presets sound alike by the generator's bound.

#include "BrevinaProcessor.h"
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

// One host block of 512 frames through the processor.
struct Block
{
    std::vector<float> left, right;
};

Block process(BrevinaProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    processor.processBlock(buffer, midi);
    midi.clear();
    return { { buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples() },
             { buffer.getReadPointer(1), buffer.getReadPointer(1) + buffer.getNumSamples() } };
}

testsupport::Stereo render(BrevinaProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                           double seconds, double rate)
{
    testsupport::Stereo out;
    const int blocks = (int) std::ceil(seconds * rate / buffer.getNumSamples());
    for (int b = 0; b < blocks; ++b)
    {
        const auto block = process(processor, buffer, midi);
        out.left.insert(out.left.end(), block.left.begin(), block.left.end());
        out.right.insert(out.right.end(), block.right.begin(), block.right.end());
    }
    return out;
}

// A fresh processor loads the program as a host does (setCurrentProgram), then note 36 is
// held for a second and released.
Measured renderProgram(int program, float rate)
{
    Measured m;
    auto processor = std::make_unique<BrevinaProcessor>();
    processor->prepareToPlay(rate, 512);
    const auto root = processor->getProgramXML(program);
    if (root == nullptr)
        return m;
    processor->setCurrentProgram(program);
    m.parsed = processor->presets().getCurrentPreset().name == root->getStringAttribute("name");
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;

    const auto before = render(*processor, buffer, midi, 0.1, rate);
    m.beforeNote = (float) std::max(testsupport::peak(before.left), testsupport::peak(before.right));

    midi.addEvent(juce::MidiMessage::noteOn(1, 36, (juce::uint8) 100), 0);
    const auto held = render(*processor, buffer, midi, 1.0, rate);
    m.finite = testsupport::allFinite(held.left) && testsupport::allFinite(held.right);
    m.heldPeak = (float) std::max(testsupport::peak(held.left), testsupport::peak(held.right));
    m.heldRms = std::sqrt(0.5 * (std::pow(testsupport::rms(held.left), 2) + std::pow(testsupport::rms(held.right), 2)));
    m.features = factory::measureFeatures(held.left, held.right, rate);

    midi.addEvent(juce::MidiMessage::noteOff(1, 36), 0);
    // Ten seconds of tail; three silent seconds in a row (longer than any echo) end it early.
    double silentFor = 0.0, elapsed = 0.0;
    while (elapsed < 10.0)
    {
        const auto tail = render(*processor, buffer, midi, 0.1, rate);
        elapsed += (double) tail.left.size() / rate;
        m.finite = m.finite && testsupport::allFinite(tail.left) && testsupport::allFinite(tail.right);
        const double p = std::max(testsupport::peak(tail.left), testsupport::peak(tail.right));
        silentFor = p < 1.0e-7 ? silentFor + 0.1 : 0.0;
        if (silentFor >= 3.0)
            break;
    }
    if (elapsed >= 10.0)
    {
        const auto last = render(*processor, buffer, midi, 0.1, rate);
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
