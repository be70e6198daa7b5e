// The 173 host parameters: order, kinds, ranges, and every value text through the host
// equal to the row's own text function; the own parameters' word tables; failed parses.

#include "OwnParameters.h"
#include "ParameterRows.h"
#include "Source/Processor/Plugin/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace testsupport;

namespace
{
// Each test gets a new rig, so values changed in one test do not reach the next.
struct Layout : ::testing::Test
{
    ProcessorRig rig;
    // The index is the host's: 0 to 153 are the patch's rows, and the own parameters follow from
    // 154.
    juce::RangedAudioParameter* at(int index) { return rig.processor->hostParameter(index); }
    juce::RangedAudioParameter* byId(const char* id) { return rig.param(id); }
};
} // namespace

TEST_F(Layout, HasTheHostParametersInLayoutOrder)
{
    const auto& params = rig.processor->getParameters();
    // Fatal on purpose, because the fixed indices used below would otherwise reach past the end.
    ASSERT_EQ(params.size(), 173);
    int floats = 0, ints = 0, bools = 0;
    std::set<juce::String> ids;
    for (auto* p : params)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        ASSERT_NE(ranged, nullptr);
        // Duplicate ids collapse in the set, so a size of 173 further down proves that each id is
        // unique.
        ids.insert(ranged->getParameterID());
        // Each successful cast adds 1. The three totals, 109 + 26 + 38, make 173, so no parameter
        // is of a fourth kind.
        floats += dynamic_cast<juce::AudioParameterFloat*>(p) != nullptr;
        ints += dynamic_cast<juce::AudioParameterInt*>(p) != nullptr;
        bools += dynamic_cast<juce::AudioParameterBool*>(p) != nullptr;
        EXPECT_EQ(ranged->getVersionHint(), 1) << ranged->getParameterID();
        EXPECT_TRUE(ranged->getLabel().isEmpty());
        EXPECT_TRUE(ranged->isAutomatable());
        EXPECT_FALSE(ranged->isMetaParameter());
        EXPECT_EQ(ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
    EXPECT_EQ(ids.size(), 173u);
    EXPECT_EQ(floats, 109);
    EXPECT_EQ(ints, 26);
    EXPECT_EQ(bools, 38);
    EXPECT_EQ(at(0)->getParameterID(), "synth1LowPassCutoff");
    EXPECT_EQ(at(153)->getParameterID(), "synthVolumeParam");
    EXPECT_EQ(at(154)->getParameterID(), "synth1LegatoMode");
    EXPECT_EQ(at(172)->getParameterID(), "keyboardCorrection");
    // Own parameter i sits at host index 154 + i, which makes index 172 own parameter 18. Moving
    // an entry in the own table therefore moves it for the host as well.
    for (int i = 0; i < brevina::own::count; ++i)
    {
        EXPECT_EQ(at(154 + i)->getParameterID(), brevina::ownParameters()[static_cast<size_t>(i)].id);
        EXPECT_EQ(at(154 + i)->getName(100), brevina::ownParameters()[static_cast<size_t>(i)].name);
    }
}

TEST_F(Layout, RowsKeepTheirRangesAndDefaults)
{
    // A range of 1 to 5 means the default 2 is stored as the normalised value 0.25, which is why
    // the check converts it back. The cast to the base class is needed because AudioParameterInt
    // keeps getDefaultValue private.
    auto* wave = dynamic_cast<juce::AudioParameterInt*>(byId("synth1OscWave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->getRange().getStart(), 1);
    EXPECT_EQ(wave->getRange().getEnd(), 5);
    // The default, not the current value: the processor starts on its first factory sound.
    EXPECT_EQ(static_cast<int>(wave->convertFrom0to1(static_cast<juce::AudioProcessorParameter*>(wave)->getDefaultValue())), 2);
    auto* compType = dynamic_cast<juce::AudioParameterBool*>(byId("compType"));
    ASSERT_NE(compType, nullptr);
    EXPECT_TRUE(compType->get());
    // Converting 0 and 1 yields the two ends of the plain range without changing the parameter.
    auto* threshold = byId("compThreshold");
    EXPECT_FLOAT_EQ(threshold->convertFrom0to1(0.0f), 0.031622775f);
    EXPECT_FLOAT_EQ(threshold->convertFrom0to1(1.0f), 1.0f);
    // Half way gives 0.45, half of the row's top value 0.9, so this range is linear from 0.
    EXPECT_FLOAT_EQ(byId("synth1LowPassRes")->convertFrom0to1(0.5f), 0.45f);
}

// Rows and host parameters are paired by index, and the id check stops the test at the first pair
// that does not match. The text is then compared in both directions, value to text and text to
// value.
TEST_F(Layout, EveryRowTextThroughTheHostIsTheRowsOwn)
{
    const auto& rows = rig.patch().parameterDefinitions;
    ASSERT_EQ(rows.size(), 154u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* p = at(static_cast<int>(i));
        const auto& row = *rows[i];
        ASSERT_EQ(p->getParameterID(), juce::String(row.id));
        EXPECT_EQ(p->getName(1000), juce::String(row.name));
        for (float normalised : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
        {
            // The host parameter snaps to its legal values: for a row from 1 to 5, 0.8 gives 4.2
            // and then 4.
            const float plain = p->convertFrom0to1(normalised);
            std::string expected;
            // The type tag alone decides the static_cast, which is unchecked, so a row's tag has
            // to agree with its real class. The 16 is the same maximum length that the host's
            // getText receives below.
            if (row.type == zelk::Linear)
                expected = static_cast<const brevina::ModularLinearParameter&>(row).textFromValue(plain, 16);
            else if (row.type == zelk::Stepped)
                expected = static_cast<const brevina::ModularSteppedParameter&>(row).textFromValue(static_cast<int>(std::lround(plain)), 16);
            else
                expected = static_cast<const brevina::ModularToggleParameter&>(row).textFromValue(plain >= 0.5f ? 1 : 0, 16);
            EXPECT_EQ(p->getText(normalised, 16).toStdString(), expected) << row.id << " at " << normalised;
            // A typed text goes through the row's own parser.
            const juce::String typed = p->getText(normalised, 16);
            // The expected value comes from parsing the text again, not from the normalised value,
            // since a text of limited length may have lost digits.
            float parsed = 0.0f;
            if (row.type == zelk::Linear)
                parsed = p->convertTo0to1(static_cast<const brevina::ModularLinearParameter&>(row).valueFromText(typed.toStdString()));
            else if (row.type == zelk::Stepped)
                parsed = p->convertTo0to1(static_cast<float>(
                    static_cast<const brevina::ModularSteppedParameter&>(row).valueFromText(typed.toStdString())));
            else
                parsed = static_cast<const brevina::ModularToggleParameter&>(row).valueFromText(typed.toStdString()) != 0 ? 1.0f : 0.0f;
            // A text the row's parser refuses keeps the current value.
            const float expectedValue = std::isnan(parsed) ? p->getValue() : parsed;
            // getValueForText only converts and leaves the parameter as it was, so the current
            // value used as the fallback stays the same through the whole loop.
            EXPECT_FLOAT_EQ(p->getValueForText(typed), expectedValue) << row.id << " '" << typed << "'";
        }
    }
}

TEST_F(Layout, AHostTextThatDoesNotParseKeepsTheValue)
{
    auto* cutoff = byId("synth1LowPassCutoff");
    // 0.3 is set first so that a kept value can be told from a parser result of 0.
    rig.setNormalised(cutoff, 0.3f);
    EXPECT_FLOAT_EQ(cutoff->getValueForText("no number"), 0.3f);
    auto* toggle = byId("compType");
    rig.setNormalised(toggle, 0.0f);
    // The unknown word returns the current 0, while "on" returns 1 although the toggle itself is
    // still off.
    EXPECT_EQ(toggle->getValueForText("maybe"), 0.0f);
    EXPECT_EQ(toggle->getValueForText("on"), 1.0f);
}

TEST_F(Layout, OwnValueTexts)
{
    // Takes the choice's index. With three choices, index 1 becomes 0.5 on the way through the
    // host's normalised range.
    auto text = [this](const char* id, int value) {
        auto* p = byId(id);
        return p->getText(p->convertTo0to1(static_cast<float>(value)), 16).toStdString();
    };
    EXPECT_EQ(text("synth1SubOctave", 1), "-1 Linked");
    EXPECT_EQ(text("synth1SubOctave", 2), "-2");
    EXPECT_EQ(text("synth1Osc2Octave", 2), "0");
    EXPECT_EQ(text("synth2LegatoMode", 2), "Add");
    EXPECT_EQ(text("synth1FilterOrder", 2), "HPF Noise");
    EXPECT_EQ(text("synth2SubFilterMode", 0), "Hipass");
    EXPECT_EQ(text("compEnabled", 1), "On");
    EXPECT_EQ(text("synth1Accent", 0), "Off");
    // Indices outside 0 to 2 give an empty text instead of reading beyond the word table.
    EXPECT_EQ(brevina::ownValueText(brevina::own::synth1SubOctave, 3), "");
    EXPECT_EQ(brevina::ownValueText(brevina::own::synth1SubOctave, -1), "");
    auto* sub = byId("synth1SubOctave");
    EXPECT_EQ(sub->getText(sub->getDefaultValue(), 16), "-2");
}

TEST_F(Layout, OwnTextsParseByTheirKeys)
{
    using namespace brevina;
    struct Case
    {
        int index;
        const char* text;
        int value;
    };
    // The cases pin down the order of the keys. Case does not matter, and a text that matches
    // nothing falls back to an index that depends on the parameter: 0 for the legato mode, 2 for
    // the sub filter mode. "12" gives octave index 0, so the 2 wins over the 1, and "link 2" gives
    // 1, so the link wins over the digit.
    for (const Case& c : { Case { own::synth1LegatoMode, "Legato", 1 }, Case { own::synth1LegatoMode, "add", 2 },
                           Case { own::synth1LegatoMode, "Retrig", 0 }, Case { own::synth1LegatoMode, "", 0 },
                           Case { own::synth1FilterOrder, "HPF Noise", 2 }, Case { own::synth1FilterOrder, "hpf", 2 },
                           Case { own::synth1FilterOrder, "Parallel", 1 }, Case { own::synth2SubFilterMode, "Bandpass", 1 },
                           Case { own::synth2SubFilterMode, "Hipass", 0 }, Case { own::synth2SubFilterMode, "HIPASS", 0 },
                           Case { own::synth2SubFilterMode, "", 2 }, Case { own::synth1Osc2Octave, "12", 0 },
                           Case { own::synth1Osc2Octave, "-1", 1 }, Case { own::synth1Osc2Octave, "0", 2 },
                           Case { own::synth1SubOctave, "-1", 0 }, Case { own::synth1SubOctave, "-1 Linked", 1 },
                           Case { own::synth1SubOctave, "link 2", 1 }, Case { own::synth1SubOctave, "-2", 2 },
                           Case { own::synth1SubOctave, "-1 ", 0 } })
        EXPECT_EQ(ownValueFromText(c.index, c.text), c.value) << c.index << " '" << c.text << "'";
    // Every value text of every choice parses back to its own index.
    for (int i = 0; i < own::count; ++i)
    {
        if (ownParameters()[static_cast<size_t>(i)].kind != OwnParameter::Kind::choice)
            continue;
        // Every choice has exactly three values. The round trip also shows that "-1" and "-1
        // Linked" stay apart although one text begins with the other.
        for (int v = 0; v < 3; ++v)
        {
            EXPECT_EQ(ownValueFromText(i, ownValueText(i, v)), v) << i << " " << v;
        }
    }
    // Through the host parameter as well.
    auto* order = byId("synth2FilterOrder");
    // Index 1 comes back as the plain value 1, after passing through the host as 0.5.
    EXPECT_EQ(order->convertFrom0to1(order->getValueForText("Parallel")), 1.0f);
}

// setParamValue takes plain values and getNormalizedParam returns normalised ones, so the two
// numbers agree only for ranges from 0 to 1. A plain 2 for the resonance is limited to its top,
// 0.9, and reads back as 1; filter order 1 out of 0 to 2 reads back as 0.5.
TEST_F(Layout, ValuesByIdForTheEditorAndTheSettings)
{
    rig.processor->setParamValue("syn_hold_t", 1.0f);
    EXPECT_EQ(rig.processor->getNormalizedParam("syn_hold_t"), 1.0f);
    rig.processor->setParamValue("synth1LowPassRes", 2.0f);
    EXPECT_FLOAT_EQ(rig.processor->state().getRawParameterValue("synth1LowPassRes")->load(), 0.9f);
    EXPECT_EQ(rig.processor->getNormalizedParam("synth1LowPassRes"), 1.0f);
    rig.processor->setParamValue("synth1FilterOrder", 1.0f);
    EXPECT_EQ(rig.processor->getNormalizedParam("synth1FilterOrder"), 0.5f);
    EXPECT_EQ(rig.processor->getNormalizedParam("keyboardCorrection"), 1.0f);
    rig.processor->setParamValue("compType", 1.0f);
    EXPECT_EQ(rig.processor->getNormalizedParam("compType"), 1.0f);
}
