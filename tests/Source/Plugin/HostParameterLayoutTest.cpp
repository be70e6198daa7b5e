/*
 * Pins down the parameter list that the processor shows to a host: how many there are, their
 * kinds, their flags and the ids at chosen positions. A fixture creates a complete processor, and
 * one test walks its list.
 */
#include "BrevinaProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
// The JUCE initialiser is declared before the processor, so it is set up first and torn down last.
struct Processor : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<brevina::BrevinaProcessor> processor = std::make_unique<brevina::BrevinaProcessor>();

    juce::RangedAudioParameter* at(int index) { return processor->hostParameter(index); }
    juce::RangedAudioParameter* byId(const char* id) { return processor->state().getParameter(id); }
};
} // namespace

TEST_F(Processor, HasTheHostParametersInLayoutOrder)
{
    const auto& params = processor->getParameters();
    ASSERT_EQ(params.size(), 173);
    int floats = 0, ints = 0, bools = 0;
    // A set drops duplicates, so a final size of 173 proves the ids unique.
    std::set<juce::String> ids;
    for (auto* p : params)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        ASSERT_NE(ranged, nullptr);
        ids.insert(ranged->getParameterID());
        // Each cast adds 0 or 1. As 109 + 26 + 38 = 173, no parameter is of another kind.
        floats += dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr;
        ints += dynamic_cast<juce::AudioParameterInt*>(p) != nullptr;
        bools += dynamic_cast<juce::AudioParameterBool*>(p) != nullptr;
        EXPECT_EQ(ranged->getVersionHint(), 1) << ranged->getParameterID();
        EXPECT_TRUE(ranged->getLabel().isEmpty());
        EXPECT_TRUE(ranged->isAutomatable());
        EXPECT_FALSE(ranged->isMetaParameter());
    }
    EXPECT_EQ(ids.size(), 173u);
    EXPECT_EQ(floats, 109);
    EXPECT_EQ(ints, 26);
    EXPECT_EQ(bools, 38);
    EXPECT_EQ(at(0)->getParameterID(), "synth1LowPassCutoff");
    EXPECT_EQ(at(153)->getParameterID(), "synthVolumeParam");
    EXPECT_EQ(at(154)->getParameterID(), "synth1LegatoMode");
    EXPECT_EQ(at(172)->getParameterID(), "keyboardCorrection");
    EXPECT_EQ(at(171)->getName(100), "Keyboard Hold");
}
