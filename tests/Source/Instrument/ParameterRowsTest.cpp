// The row classes: what their constructors store, their default functions, and the
// truncation and failure rules of the toggle's parse function.

#include "ParameterRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace brevina;

namespace
{
// Builds single linear, stepped and toggle rows by hand and checks their public fields and the
// functions held in them, with no graph involved. Text and parse functions are passed in as
// lambdas or left out, so both a supplied function and the fallback are seen at work. The last
// test puts rows into a list of base pointers and uses a shared counter to see that the state
// captured by each row is released.
std::string hertz(float v, int)
{
    return std::to_string(v) + " Hz";
}
} // namespace

TEST(ParameterRows, LinearRowStoresItsFieldsInOrder)
{
    // Neighbouring indices and limits all differ, so two swapped arguments fail a check below
    // instead of passing unnoticed.
    const ModularLinearParameter row(
        "synth1LowPassCutoff", "Synth 1 Low Pass Cutoff", 49, 71, 30, -1.0f, 2.0f, 0.5f, hertz,
        [](const std::string&) { return 0.75f; }, [](zelk::Sugar*, float x) { return 3.0f * x; });
    EXPECT_EQ(row.type, zelk::Linear);
    EXPECT_EQ(row.id, "synth1LowPassCutoff");
    EXPECT_EQ(row.name, "Synth 1 Low Pass Cutoff");
    EXPECT_EQ(row.nodeIndex, 49);
    EXPECT_EQ(row.portIndex, 71);
    EXPECT_EQ(row.targetPortIndex, 30);
    EXPECT_EQ(row.minValue, -1.0f);
    EXPECT_EQ(row.maxValue, 2.0f);
    EXPECT_EQ(row.defaultValue, 0.5f);
    EXPECT_EQ(row.textFromValue(1.0f, 3), hertz(1.0f, 0));
    EXPECT_EQ(row.valueFromText("anything"), 0.75f);
    EXPECT_EQ(row.valueConverter(nullptr, 2.0f), 6.0f);
}

TEST(ParameterRows, LinearRowWithoutParserReadsThePlainNumber)
{
    const ModularLinearParameter row("a", "A", 1, 2, 3, 0.0f, 1.0f, 0.0f, hertz);
    EXPECT_FALSE(row.valueConverter);
    EXPECT_EQ(row.valueFromText("0.25"), 0.25f);
    EXPECT_EQ(row.valueFromText("0.25 Hz"), 0.25f);
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number: -3e1 is read, x is left over, giving -30.
    EXPECT_EQ(row.valueFromText("  -3e1x"), -30.0f);
    // No number, a non-finite word or a value past float's range gives NaN; 1e99 is far above the
    // largest float, about 3.4e38.
    for (const char* failing : { "", "Hz", "nan", "inf", "-inf", "1e99" })
        EXPECT_TRUE(std::isnan(row.valueFromText(failing))) << failing;

    // A parser passed explicitly but empty must fall back to the plain number, as an omitted one
    // does.
    const ModularLinearParameter emptyParser("b", "B", 1, 2, 3, 0.0f, 1.0f, 0.0f, hertz, {});
    EXPECT_EQ(emptyParser.valueFromText("0.5"), 0.5f);
}

TEST(ParameterRows, SteppedRowStoresItsFields)
{
    const ModularSteppedParameter row(
        "synth1OscWave", "Synth 1 Osc Wave", 25, 61, 165, 1.0f, 5.0f, 2.0f, 5,
        [](int v, int) { return std::to_string(v * 2); },
        [](const std::string& t) { return static_cast<int>(t.size()); });
    EXPECT_EQ(row.type, zelk::Stepped);
    EXPECT_EQ(row.nodeIndex, 25);
    EXPECT_EQ(row.portIndex, 61);
    EXPECT_EQ(row.targetPortIndex, 165);
    EXPECT_EQ(row.minValue, 1.0f);
    EXPECT_EQ(row.maxValue, 5.0f);
    EXPECT_EQ(row.defaultValue, 2.0f);
    EXPECT_EQ(row.numSteps, 5);
    EXPECT_EQ(row.textFromValue(3, 0), "6");
    EXPECT_EQ(row.valueFromText("abcd"), 4);

    const float fractionalSteps = 3.9f; // a step count given as a float is truncated
    const ModularSteppedParameter truncated("b", "B", 0, 0, 0, 0.0f, 2.0f, 0.0f, static_cast<int32_t>(fractionalSteps),
                                            row.textFromValue, row.valueFromText);
    EXPECT_EQ(truncated.numSteps, 3);
}

TEST(ParameterRows, ToggleDefaults)
{
    const ModularToggleParameter row("synth1OscHardSync", "Synth 1 Osc Hard Sync", 32, 68, 139, true);
    EXPECT_EQ(row.type, zelk::Toggle);
    EXPECT_TRUE(row.defaultValue);
    EXPECT_EQ(row.textFromValue(1, 0), "On");
    EXPECT_EQ(row.textFromValue(2, 0), "On");
    EXPECT_EQ(row.textFromValue(-1, 0), "On");
    EXPECT_EQ(row.textFromValue(0, 0), "Off");

    struct Case
    {
        const char* text;
        int value;
    };
    // The words count only as the whole text; otherwise the leading number is cut toward zero, so
    // 1.9 gives 1. Eleven nines exceed int and are clamped, with INT_MIN + 1 as the low end, while
    // the far longer run of nines counts as unreadable.
    const Case cases[] = {
        { "on", 1 },
        { "ON", 1 },
        { "On", 1 },
        { "off", 0 },
        { "OFF", 0 },
        { "Off", 0 },
        { "1", 1 },
        { "0", 0 },
        { "2", 2 },
        { "On ", ModularToggleParameter::keepCurrentValue }, // not the word: a number
        { " 3", 3 },
        { "1.9", 1 },
        { "-4", -4 },
        { "7 On", 7 },
        { "", ModularToggleParameter::keepCurrentValue },
        { "yes", ModularToggleParameter::keepCurrentValue },
        { "nan", ModularToggleParameter::keepCurrentValue },
        { " on", ModularToggleParameter::keepCurrentValue },
        { "99999999999", INT_MAX },
        { "-99999999999", INT_MIN + 1 },
        { "99999999999999999999999", ModularToggleParameter::keepCurrentValue },
    };
    for (const auto& c : cases)
        EXPECT_EQ(row.valueFromText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParameterRows, ToggleTruncatesTheFloatParser)
{
    struct Case
    {
        float parsed;
        int stored;
    };
    // Finite values are cut toward zero and clamped, so -1.5 gives -1 and 1e20 gives INT_MAX. NaN
    // and the infinities keep the current value instead.
    const Case cases[] = {
        { 0.9f, 0 },
        { -0.9f, 0 },
        { -1.5f, -1 },
        { 1.5f, 1 },
        { 2.0f, 2 },
        { 1e20f, INT_MAX },
        { -1e20f, INT_MIN + 1 },
        { std::numeric_limits<float>::quiet_NaN(), ModularToggleParameter::keepCurrentValue },
        { std::numeric_limits<float>::infinity(), ModularToggleParameter::keepCurrentValue },
        { -std::numeric_limits<float>::infinity(), ModularToggleParameter::keepCurrentValue },
    };
    for (const auto& c : cases)
    {
        // The parser ignores its text and returns the captured value, so each case needs its own
        // row.
        const ModularToggleParameter row("t", "T", 0, 0, 0, false, ModularToggleParameter::onOffText,
                                         [value = c.parsed](const std::string&) { return value; });
        EXPECT_EQ(row.valueFromText("x"), c.stored) << c.parsed;
    }
}

TEST(ParameterRows, RowsAreDestroyedThroughTheBase)
{
    // The list owns rows through the base; each is destroyed as the kind it was made as.
    auto counter = std::make_shared<int>(0);
    {
        std::vector<std::unique_ptr<zelk::ModularParameterDefinition>> list;
        list.push_back(std::make_unique<ModularLinearParameter>("a", "A", 0, 0, 0, 0.0f, 1.0f, 0.0f,
                                                                [counter](float, int) { return std::string(); }));
        list.push_back(std::make_unique<ModularToggleParameter>("b", "B", 0, 0, 0, false,
                                                                [counter](int, int) { return std::string(); }));
        // One count for the local pointer and one for the copy captured in each row's text
        // function.
        EXPECT_EQ(counter.use_count(), 3);
    }
    // Back to 1 only if deletion through the base also destroyed the stored functions, which needs
    // a virtual destructor in the base.
    EXPECT_EQ(counter.use_count(), 1);
}
