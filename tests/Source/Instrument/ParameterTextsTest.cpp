// Value texts: the number formatting and readings, every text pair against its formula in
// both directions, the edge cases of the texts, and hostile typed texts.

#include "ParameterTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace brevina;

namespace
{
// NaN compares unequal even to itself, so this constant serves as an input value; a result that
// has to be NaN is checked with std::isnan.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// One row of the value-to-text direction. The text is compared as a whole string, so spacing, unit
// and the number of decimals all count.
struct TextCase
{
    // Points at one of the shared objects in namespace pairs; the row does not own it.
    const LinearTextPair* pair;
    float value;
    const char* text;
};

// One row of the text-to-value direction. A NaN result fails a row whatever its tolerance, because
// the distance to NaN is never within a bound.
struct ParseCase
{
    const LinearTextPair* pair;
    const char* text;
    float value;
    // Largest accepted distance in units of the parsed control value, not of the shown number.
    // 0.0f demands the exact float, as for words and for values clamped to an end of the range.
    float tolerance;
};

// The number that starts a text, read independently of the code under test.
double leadingNumber(const std::string& text)
{
    // strtod stops at the first character that cannot belong to the number, so "16.00 Hz" gives 16
    // and "5.5:1" gives 5.5. A text without a number gives 0.
    return std::strtod(text.c_str(), nullptr);
}
} // namespace

TEST(RoundedDecimal, CutsTheSixDecimalFormWithoutRounding)
{
    struct Case
    {
        float value;
        // Characters kept after the point. A negative count acts like 0 and leaves the point in
        // place ("5."); a count above six adds no digits, so 0.1f with 9 still ends after six.
        int decimals;
        const char* text;
    };
    // Infinity and NaN have no point to count from, so the cut keeps that many characters from the
    // start of the text: "inf" with 2 gives "in", "-inf" with 3 gives "-in", and "inf" with 0
    // gives nothing. The largest float checks that a 39-digit integer part is not shortened.
    const Case cases[] = {
        { 0.129f, 2, "0.12" },
        { 1.9999996f, 2, "2.00" }, // rounded at the sixth decimal first
        { 2.999f, 2, "2.99" },
        { 5.0f, 0, "5." },
        { 5.0f, -3, "5." },
        { 7.07f, 2, "7.07" },
        { 0.1f, 6, "0.100000" },
        { 0.1f, 9, "0.100000" },
        { -0.129f, 2, "-0.12" },
        { -12.041199f, 2, "-12.04" },
        { -0.0f, 2, "-0.00" },
        { 1e-7f, 3, "0.000" },
        { 3.4028235e38f, 2, "340282346638528859811704183484516925440.00" },
        { -3.4028235e38f, 1, "-340282346638528859811704183484516925440.0" },
        { 16777216.0f, 2, "16777216.00" },
        { infinity, 2, "in" },
        { -infinity, 3, "-in" },
        { notANumber, 2, "na" },
        { infinity, 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(getRoundedDecimal(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

// Blanks and tabs before the number are skipped and whatever follows it is ignored, so "1/4" reads
// as 1 and not as a quarter. Text with no number at its start gives no value.
TEST(NumberReading, ReadsTheLeadingNumberAndIgnoresTheRest)
{
    struct Case
    {
        const char* text;
        // Empty when the text must be refused, which is different from reading a zero.
        std::optional<float> value;
    };
    // The two ends of the float range differ: "1e-50" is too small and reads as 0, while "1e99" is
    // too large and is refused. A written infinity is still a valid reading. In "1e" the exponent
    // has no digits, so only the 1 counts, and only one sign may stand before the number.
    const Case cases[] = {
        { "0.25", 0.25f },
        { "0.25 Hz", 0.25f },
        { "  \t-3.5dB", -3.5f },
        { "+2", 2.0f },
        { "1/4", 1.0f },
        { ".5", 0.5f },
        { "5.", 5.0f },
        { "1e3x", 1000.0f },
        { "1e", 1.0f },
        { "2.04dB", 2.04f },
        { "-Inf", -infinity },
        { "INFINITY", infinity },
        { "infinite", infinity },
        { "1e-50", 0.0f },
        { "-1e-50", -0.0f },
        { "1e-40", 1e-40f },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "-", std::nullopt },
        { "+-1", std::nullopt },
        { "--1", std::nullopt },
        { ".", std::nullopt },
        { "e5", std::nullopt },
        { "L50%", std::nullopt },
        { "Quarter", std::nullopt },
        { "1e99", std::nullopt },
        { "-1e39", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto read = readLeadingNumber(c.text);
        // ASSERT stops the test when only one side holds a value, so both optionals are filled
        // wherever they are dereferenced below.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << c.text;
        if (read)
        {
            EXPECT_EQ(*read, *c.value) << c.text;
        }
    }
    // A typed "nan" is a successful reading whose value is NaN, not an empty optional. The pairs'
    // parse functions answer NaN for it as well.
    EXPECT_TRUE(std::isnan(*readLeadingNumber("nan")));
    EXPECT_TRUE(std::isnan(*readLeadingNumber("  NaN(1)")));
}

TEST(NumberReading, LongAndStrangeTextsAreBounded)
{
    // The number is far above the largest float, so it is refused like "1e99".
    EXPECT_FALSE(readLeadingNumber(std::string(10000, '9')).has_value());
    // Ten thousand zeros after the point push the 1 below the smallest float; the result is a
    // zero, not a refusal.
    EXPECT_EQ(*readLeadingNumber(std::string("0.").append(10000, '0').append("1")), 0.0f);
    // Leading zeros do not use up any length limit: the 7 behind them must still be reached.
    EXPECT_EQ(*readLeadingNumber(std::string(10000, '0') + "7"), 7.0f);
    EXPECT_EQ(*readLeadingNumber(std::string(10000, ' ') + "1"), 1.0f);
    // The digits alone stand for 1e10000 and only the exponent brings them back to 1, so a range
    // check must wait until the exponent has been applied.
    EXPECT_FLOAT_EQ(*readLeadingNumber(std::string("1").append(10000, '0').append("e-10000")), 1.0f);
    // Both bytes lie above 0x7f and are negative where char is signed; they must count neither as
    // blanks nor as digits.
    EXPECT_FALSE(readLeadingNumber("\xc3\xa9").has_value());
    // The explicit length of 2 keeps the null character inside the view. It is not a blank, so the
    // 1 behind it is not reached. The literal is written in two pieces because "\01" would be a
    // single octal escape.
    EXPECT_FALSE(readLeadingNumber(std::string_view("\0"
                                                    "1",
                                                    2))
                     .has_value());
    // A null character inside the text ends the number like any other foreign character: the
    // result is 12, not 123.
    EXPECT_EQ(*readLeadingNumber(std::string_view("12\0"
                                                  "3",
                                                  4)),
              12.0f);
    // A view need not be terminated: only its own characters are read.
    const char digits[] = { '4', '2', '7' };
    // The 7 lies in the array just past the view, so reading on would give 427.
    EXPECT_EQ(*readLeadingNumber(std::string_view(digits, 2)), 42.0f);
}

// Blanks and a single sign are accepted as in the float reading, but a point ends the number:
// "1.5" gives 1. Thirty nines do not fit an int and give no value rather than a wrapped one.
TEST(NumberReading, IntegerReadingStopsAtThePoint)
{
    EXPECT_EQ(readLeadingInteger("1.5"), 1);
    EXPECT_EQ(readLeadingInteger(" -3x"), -3);
    EXPECT_EQ(readLeadingInteger("+7"), 7);
    EXPECT_EQ(readLeadingInteger("On "), std::nullopt);
    EXPECT_EQ(readLeadingInteger("+-1"), std::nullopt);
    EXPECT_EQ(readLeadingInteger(""), std::nullopt);
    EXPECT_EQ(readLeadingInteger(std::string(30, '9')), std::nullopt);
}

// The whole text has to match, so neither a trailing blank nor a mere beginning of the word is
// accepted. Callers with several spellings of a word need a comparison for each.
TEST(WordMatching, ComparesTheWholeTextIgnoringCase)
{
    EXPECT_TRUE(isWord("SQUARE", "square"));
    EXPECT_TRUE(isWord("Rev Saw", "rev saw"));
    EXPECT_FALSE(isWord("square ", "square"));
    EXPECT_FALSE(isWord("squ", "square"));
    EXPECT_FALSE(isWord("", "on"));
    // The UTF-8 bytes of an accented letter are not folded to the plain letter.
    EXPECT_FALSE(isWord("\xc3\xa9", "e"));
}

TEST(ValueTexts, EdgeCases)
{
    using namespace pairs;
    // The frequency texts follow an exponential curve: cutoffHz at 0.5 gives the geometric mean of
    // 16 and 20000 Hz, the square root of 320000, cut to 565.68. Controls outside the range stay
    // at its end, so 7.0 still shows 20000.00 Hz. In the two-part texts each half is cut on its
    // own: 0.255 is 25.5 and 74.5 percent, shown as 25 and 74, which add up to 99. Pan counts from
    // the centre: 0.333 lies 0.167 to the left, and 0.167 * 200 = 33.4 shows as L33%.
    const TextCase cases[] = {
        { &timesTen, 0.707f, "7.07" },
        { &timesTen, -1.0f, "-10.00" },
        { &resonanceTenths, 0.9f, "10.00" },
        { &highPassResonance, 0.74f, "10.00" },
        { &semitones, 0.5833333f, "7.00" },
        { &semitones, -7.0f / 12.0f, "-7.00" },
        { &degrees, 0.5f, "180.00" },
        { &dutyCycle, 0.5f, "5.00" },
        { &noiseColor, 0.0f, "-10.00" },
        { &cutoffHz, 0.0f, "16.00 Hz" },
        { &cutoffHz, 0.5f, "565.68 Hz" },
        { &cutoffHz, 1.0f, "20000.00 Hz" },
        { &cutoffHz, 7.0f, "20000.00 Hz" },
        { &subCutoffHz, 1.0f, "7999.99 Hz" },
        { &hpfHz, 0.34644f, "399.99 Hz" },
        { &hpfHz, 0.0f, "40.00 Hz" },
        { &hpfHz, -0.5f, "40.00 Hz" },
        { &delaySeconds, 0.5f, "0.70 Sec" },
        { &delaySeconds, 1.0f, "1.40 Sec" },
        { &wetDry, 0.25f, "25% Wet : 75% Dry" },
        { &wetDry, 0.255f, "25% Wet : 74% Dry" },
        { &vcoSubBalance, 0.25f, "75% VCO : 25% SUB" },
        { &vcoSubBalance, 0.255f, "74% VCO : 25% SUB" },
        { &attackTime, 0.0f, "0.00ms" },
        { &attackTime, 0.01f, "5.00ms" },
        { &attackTime, 0.2f, "0.10s" },
        { &attackTime, 0.25f, "0.13s" },
        { &attackTime, 0.4f, "0.25s" },
        { &attackTime, 1.0f, "10.00s" },
        { &decayTime, 0.0f, "10.00ms" },
        { &decayTime, 0.154f, "0.10s" },
        { &decayTime, 0.3f, "0.47s" },
        { &decayTime, 0.5f, "7.46s" },
        { &decayTime, 0.77f, "30.00s" },
        { &modEnvTime, 0.0f, "0.00ms" },
        { &modEnvTime, 0.5f, "20.00ms" },
        { &modEnvTime, 1.0f, "2.00s" },
        { &panText, 0.0f, "Left" },
        { &panText, 0.25f, "L50%" },
        { &panText, 0.333f, "L33%" },
        { &panText, 0.5f, "Center" },
        { &panText, 0.75f, "R50%" },
        { &panText, 1.0f, "Right" },
        { &panText, notANumber, "na" },
        { &thresholdDb, 0.031622775f, "-30.00 dB" },
        { &thresholdDb, 0.5f, "-6.02 dB" },
        { &ratioText, 0.0f, "1.0:1" },
        { &ratioText, 0.5f, "5.5:1" },
        { &compAttackSeconds, 0.0f, "0.010s" },
        { &compAttackSeconds, 0.2f, "0.027s" },
        { &compAttackSeconds, 0.5f, "0.18s" },
        { &masterDb, 0.0f, "-Inf" },
        { &masterDb, 0.5f, "-12.04dB" },
        { &masterDb, 0.75f, "2.04dB" },
        { &masterDb, 1.0f, "12.04dB" },
    };
    // The second argument of text is 0 in every call of these tests.
    for (const auto& c : cases)
        EXPECT_EQ(c.pair->text(c.value, 0), c.text) << c.value;
}

TEST(ValueTexts, ParseEdgeCases)
{
    using namespace pairs;
    // Times without a unit are seconds, so "0.1" and "100ms" give the same control. attackTime
    // runs straight between fixed points: 0.1375 s lies a quarter of the way from 0.1 s (control
    // 0.2) to 0.25 s (control 0.4), hence 0.25. Times beyond the ends, even "inf", are clamped
    // instead of refused. Balance numbers are percentages, so "1" means 0.01, whereas a bare
    // number for panText is the control itself. noiseColor takes words as well as numbers: "5" is
    // (5 + 10) / 20 = 0.75.
    const ParseCase cases[] = {
        { &timesTen, "5", 0.5f, 1e-6f },
        { &timesTen, "-10.00", -1.0f, 1e-6f },
        { &resonanceTenths, "10.00", 0.9f, 1e-6f },
        { &highPassResonance, "10", 0.74f, 1e-6f },
        { &semitones, "7.00", 0.5833333f, 1e-6f },
        { &degrees, "180", 0.5f, 1e-6f },
        { &dutyCycle, "5.00", 0.5f, 1e-6f },
        { &noiseColor, "pink", 0.25f, 0.0f },
        { &noiseColor, "PURPLE", 1.0f, 0.0f },
        { &noiseColor, "5", 0.75f, 1e-6f },
        { &cutoffHz, "16.00 Hz", 0.0f, 1e-5f },
        { &cutoffHz, "20000.00 Hz", 1.0f, 1e-5f },
        { &cutoffHz, "565.68 Hz", 0.5f, 1e-5f },
        { &subCutoffHz, "16", 0.0f, 2e-4f },
        { &subCutoffHz, "7999.99", 1.0f, 1e-5f },
        { &hpfHz, "400", 0.34644f, 1e-5f },
        { &hpfHz, "40", 0.0f, 1e-5f },
        { &delaySeconds, "0.70 Sec", 0.5f, 1e-6f },
        { &wetDry, "25% Wet : 75% Dry", 0.25f, 1e-6f },
        // The text holding both halves reads by its sub half; a bare number is the sub half.
        { &vcoSubBalance, "75% VCO : 25% SUB", 0.25f, 1e-6f },
        { &vcoSubBalance, "100% VCO : 0% SUB", 0.0f, 0.0f },
        { &vcoSubBalance, "0% VCO : 100% SUB", 1.0f, 1e-6f },
        { &vcoSubBalance, "30% sub", 0.3f, 1e-6f },
        { &vcoSubBalance, "50", 0.5f, 1e-6f },
        { &vcoSubBalance, "1", 0.01f, 1e-6f },
        { &attackTime, "100ms", 0.2f, 1e-6f },
        { &attackTime, "0.1", 0.2f, 1e-6f },
        { &attackTime, "0.1s", 0.2f, 1e-6f },
        { &attackTime, "50ms", 0.1f, 1e-6f },
        { &attackTime, "0.1375", 0.25f, 1e-6f },
        { &attackTime, "5", 0.8f, 1e-6f },
        { &attackTime, "2.75", 0.7f, 1e-6f }, // halfway along 0.5 .. 5 s
        { &attackTime, "0", 0.0f, 0.0f },
        { &attackTime, "-3", 0.0f, 0.0f },
        { &attackTime, "12", 1.0f, 0.0f },
        { &attackTime, "inf", 1.0f, 0.0f },
        { &decayTime, "30", 0.77f, 0.0f },
        { &decayTime, "0.01", 0.0f, 0.0f },
        { &decayTime, "10.00ms", 0.0f, 0.0f },
        { &decayTime, "0.1", 0.154f, 1e-6f },
        { &decayTime, "10", 0.539f, 1e-6f }, // halfway along 5 .. 15 s
        { &modEnvTime, "20ms", 0.5f, 1e-6f },
        { &modEnvTime, "2", 1.0f, 1e-6f },
        { &modEnvTime, "0", 0.0f, 0.0f },
        { &modEnvTime, "0.1ms", 0.0045601f, 1e-6f }, // the straight part below 0.0109648 ms
        { &panText, "CENTER", 0.5f, 0.0f },
        { &panText, "Middle", 0.5f, 0.0f },
        { &panText, "mid", 0.5f, 0.0f },
        { &panText, "left", 0.0f, 0.0f },
        { &panText, "Right", 1.0f, 0.0f },
        { &panText, "0.25", 0.25f, 0.0f },
        // The shown side texts read back: n percent from the centre towards that side.
        { &panText, "L50%", 0.25f, 0.0f },
        { &panText, "L95%", 0.025f, 1e-7f },
        { &panText, "R40%", 0.7f, 1e-7f },
        { &panText, "r100%", 1.0f, 0.0f },
        { &panText, "L33", 0.335f, 1e-7f },
        { &thresholdDb, "-30.00 dB", 0.031622775f, 1e-7f },
        { &thresholdDb, "-inf", 0.0f, 0.0f },
        { &ratioText, "1.0:1", 0.0f, 1e-6f },
        { &ratioText, "5.5:1", 0.5f, 1e-6f },
        { &compAttackSeconds, "0.010s", 0.0f, 1e-6f },
        { &compAttackSeconds, "0.185", 0.5f, 1e-4f },
        { &masterDb, "-Inf", 0.0f, 0.0f },
        { &masterDb, "2.04dB", 0.7499f, 1e-4f },
        { &masterDb, "12.04dB", 1.0f, 1e-4f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.pair->parse(c.text), c.value, c.tolerance) << c.text;
}

// parse has no separate error result: NaN in the returned float is the only sign of failure, so a
// caller has to test for it before storing the value.
TEST(ValueTexts, FailedParsesKeepTheCurrentValue)
{
    using namespace pairs;
    // A pair is covered by this check only if it is listed here.
    const LinearTextPair* all[] = { &timesTen,      &resonanceTenths, &highPassResonance, &semitones,
                                    &degrees,       &dutyCycle,       &noiseColor,        &cutoffHz,
                                    &subCutoffHz,   &hpfHz,           &delaySeconds,      &wetDry,
                                    &vcoSubBalance, &attackTime,      &decayTime,         &modEnvTime,
                                    &panText,       &thresholdDb,     &ratioText,         &compAttackSeconds,
                                    &masterDb };
    // The texts fail for different reasons: no number at all, a number that is itself NaN, one
    // beyond the float range, and side letters without a percentage after them ("L", "Rx%").
    for (const auto* pair : all)
        for (const char* text : { "", "x", "-", "nan", "1e99", "Quarter", "L", "Rx%" })
            EXPECT_TRUE(std::isnan(pair->parse(text))) << text;

    // Logarithms of 0 and of negative numbers, roots of negative numbers, overflowing results.
    const std::pair<const LinearTextPair*, const char*> failing[] = {
        { &cutoffHz, "0" },       { &cutoffHz, "-5" },     { &subCutoffHz, "-1 Hz" },
        { &hpfHz, "0" },          { &hpfHz, "-400" },      { &compAttackSeconds, "0.005" },
        { &thresholdDb, "1000" }, { &masterDb, "800" },    { &timesTen, "inf" },
        { &modEnvTime, "inf" },   { &noiseColor, "-inf" }, { &panText, "inf" },
    };
    // Infinite results count as failures too. "800" for masterDb asks for 10^(800/20) = 1e40,
    // above the float limit of about 3.4e38, and "inf" stays infinite when timesTen divides it by
    // ten. The clamped attackTime accepts "inf" because its result is finite.
    for (const auto& [pair, text] : failing)
        EXPECT_TRUE(std::isnan(pair->parse(text))) << text;
}

// Each number text carries the formula's value cut to its decimals: never above it, less
// than one unit of the last kept digit below it (plus float rounding of the formula).
TEST(ValueTexts, NumbersFollowTheirFormulas)
{
    using namespace pairs;
    struct Formula
    {
        const LinearTextPair* pair;
        // The expected value before cutting, computed in double so that its own rounding is small
        // beside that of the float result. The lambdas capture nothing, which lets them convert to
        // this plain function pointer.
        double (*shown)(double v);
        // First and last control value to sample. A formula with a logarithm has to start above 0,
        // where its result would be minus infinity.
        double low;
        double high;
        // Exact ending of the text, including the blank in front where there is one.
        const char* unit;
        double relative; // float rounding of the formula
    };
    // Two examples: ratioText at 0.5 is 9 * 0.5 + 1 = 5.5, and dutyCycle at 0.5 is 5.102041 -
    // 0.102041 = 5. The exponential and logarithmic formulas get a relative allowance of 1e-5, the
    // linear ones 1e-6.
    const Formula formulas[] = {
        { &timesTen, [](double v) { return 10 * v; }, -1, 1, "", 1e-6 },
        { &resonanceTenths, [](double v) { return 11.111112 * v; }, 0, 0.9, "", 1e-6 },
        { &highPassResonance, [](double v) { return 13.513514 * v; }, 0, 0.74, "", 1e-6 },
        { &semitones, [](double v) { return 12.000001 * v; }, -7.0 / 12, 7.0 / 12, "", 1e-6 },
        { &degrees, [](double v) { return 360 * v; }, 0, 1, "", 1e-6 },
        { &dutyCycle, [](double v) { return 10.204082 * v - 0.10204081; }, 0.01, 0.99, "", 1e-6 },
        { &noiseColor, [](double v) { return 20 * v - 10; }, 0, 1, "", 1e-6 },
        { &cutoffHz,
          [](double v) {
              return 8.175799 *
                     std::exp(0.057762265 * std::clamp(123.452545 * v + 17.623684, 17.623684, 141.07623) - 0.3465736);
          },
          0, 1, " Hz", 1e-5 },
        { &subCutoffHz,
          [](double v)
          { return 8.175799 * std::exp(0.057762265 * std::clamp(107.58941 * v + 11.623683, 11.623683, 119.21309)); },
          0, 1, " Hz", 1e-5 },
        { &hpfHz,
          [](double v) {
              return 8.175799 *
                     std::exp(0.057762265 * std::clamp(67.72627 * std::sqrt(v) + 27.48682, 27.48682, 95.2131));
          },
          0, 1, " Hz", 1e-5 },
        { &delaySeconds, [](double v) { return 1.4 * v; }, 0, 1, " Sec", 1e-6 },
        { &thresholdDb, [](double v) { return 8.685889 * std::log(v); }, 0.031622775, 1, " dB", 1e-5 },
        { &ratioText, [](double v) { return 9 * v + 1; }, 0, 1, ":1", 1e-6 },
        { &masterDb, [](double v) { return 8.685889 * std::log(4 * v * v * v * v); }, 0.01, 1, "dB", 1e-5 },
    };
    for (const auto& f : formulas)
    {
        // One unit of the last kept digit: ratioText shows one decimal, the other pairs in this
        // table show two.
        const double cut = f.pair == &ratioText ? 0.1 : 0.01;
        // 201 samples, both ends of the range included.
        for (int i = 0; i <= 200; ++i)
        {
            // Rounded to float first and widened again for the formula below, so that both sides
            // work from the same control value.
            const float v = static_cast<float>(f.low + (f.high - f.low) * i / 200.0);
            const std::string text = f.pair->text(v, 0);
            const double exact = f.shown(static_cast<double>(v));
            // The relative part grows with the number: at 20000 Hz it allows 0.2 Hz. The fixed
            // part keeps some allowance where the exact value is 0.
            const double slack = std::fabs(exact) * f.relative + 1e-6;
            const double shown = leadingNumber(text);
            SCOPED_TRACE(text);
            // Has to come before the substr below: for a text shorter than its unit the unsigned
            // subtraction would wrap and substr would throw.
            ASSERT_GE(text.size(), std::string(f.unit).size());
            EXPECT_EQ(text.substr(text.size() - std::string(f.unit).size()), f.unit);
            // Cutting moves positive numbers down and negative numbers up (toward zero).
            if (exact >= 0)
            {
                // For an exact 565.685 the text must lie above 565.675 and at most at 565.685,
                // apart from the slack; 565.68 does.
                EXPECT_LE(shown, exact + slack);
                EXPECT_GT(shown, exact - cut - slack);
            }
            else
            {
                // The mirrored case: an exact -12.0412 is shown as -12.04, which is above it but
                // by less than 0.01.
                EXPECT_GE(shown, exact - slack);
                EXPECT_LT(shown, exact + cut + slack);
            }
        }
    }
}

// Value -> text -> value comes back to the value, within what the kept digits resolve.
TEST(ValueTexts, RoundTrips)
{
    using namespace pairs;
    struct Trip
    {
        const LinearTextPair* pair;
        float low;
        float high;
        // Largest accepted error of the control value. It has to cover one step of the last shown
        // digit divided by the slope of the curve.
        float tolerance;
    };
    // How the tolerances follow from the shown digits: delaySeconds has 0.01 s steps over 1.4 s,
    // or 0.00714 of the control, so 0.0075 is allowed; ratioText has 0.1 / 9 = 0.0111, so 0.0112.
    // On attackTime's stretch from 0.1 to 0.25 s the control moves by 0.2 over 0.15 s, so 10 ms
    // are 0.0133. A change in the number of decimals or in a curve needs a new tolerance here.
    const Trip trips[] = {
        { &timesTen, -1.0f, 1.0f, 0.0011f },
        { &resonanceTenths, 0.0f, 0.9f, 0.0011f },
        { &highPassResonance, 0.0f, 0.74f, 0.0011f },
        { &semitones, -0.5833333f, 0.5833333f, 0.0011f },
        { &degrees, 0.0f, 1.0f, 0.0001f },
        { &dutyCycle, 0.01f, 0.99f, 0.0011f },
        { &noiseColor, 0.0f, 1.0f, 0.0011f },
        { &cutoffHz, 0.0f, 1.0f, 0.0002f },
        { &subCutoffHz, 0.0f, 1.0f, 0.0002f },
        { &hpfHz, 0.0f, 1.0f, 0.0005f },
        { &delaySeconds, 0.0f, 1.0f, 0.0075f },
        { &wetDry, 0.0f, 1.0f, 0.0101f },
        { &attackTime, 0.0f, 1.0f, 0.014f }, // 10 ms steps on 0.1 .. 0.25 s
        { &decayTime, 0.0f, 0.77f, 0.0045f },
        { &modEnvTime, 0.0f, 1.0f, 0.004f },
        { &thresholdDb, 0.031622775f, 1.0f, 0.002f },
        { &ratioText, 0.0f, 1.0f, 0.0112f },
        { &compAttackSeconds, 0.3f, 1.0f, 0.02f }, // 10 ms steps
        { &masterDb, 0.01f, 1.0f, 0.002f },
    };
    for (const auto& t : trips)
        for (int i = 0; i <= 100; ++i)
        {
            const float v = t.low + (t.high - t.low) * static_cast<float>(i) / 100.0f;
            const std::string text = t.pair->text(v, 0);
            // The text goes back exactly as shown, with its unit, so parse has to accept
            // everything text can produce in this range.
            EXPECT_NEAR(t.pair->parse(text), v, t.tolerance) << text;
        }
    // Pan texts read back: the three words and the side texts.
    for (float v : { 0.0f, 0.25f, 0.5f, 0.6f, 1.0f })
        EXPECT_EQ(pairs::panText.parse(pairs::panText.text(v, 0)), v);
    // The shown crossover text reads back by its sub half.
    EXPECT_NEAR(pairs::vcoSubBalance.parse(pairs::vcoSubBalance.text(0.25f, 0)), 0.25f, 1e-6f);
}

TEST(SteppedTexts, NamesAndWords)
{
    using namespace pairs;
    // oscWaveName counts its names from 1 to 5, so 0 and 6 both give an empty text, while
    // saturationName and randomModeName start at 0. Positions outside the names never fail in
    // another way.
    EXPECT_EQ(oscWaveName.text(1, 0), "Sine");
    EXPECT_EQ(oscWaveName.text(3, 0), "Sharktooth");
    EXPECT_EQ(oscWaveName.text(5, 0), "Square");
    EXPECT_EQ(oscWaveName.text(0, 0), "");
    EXPECT_EQ(oscWaveName.text(6, 0), "");
    EXPECT_EQ(subWaveName.text(1, 0), "Sawtooth");
    EXPECT_EQ(subWaveName.text(3, 0), "");
    EXPECT_EQ(lfoWaveName.text(2, 0), "Rev Sawtooth");
    EXPECT_EQ(lfoWaveName.text(4, 0), "Square");
    EXPECT_EQ(saturationName.text(0, 0), "Off");
    EXPECT_EQ(saturationName.text(3, 0), "Drive");
    EXPECT_EQ(randomModeName.text(0, 0), "S+H");
    EXPECT_EQ(randomModeName.text(2, 0), "Perlin");
    EXPECT_EQ(randomModeName.text(-1, 0), "");
    // The smallest int has to be refused before any offset is subtracted from it, since that
    // subtraction would overflow.
    EXPECT_EQ(lfoWaveName.text(INT_MIN, 0), "");

    struct Case
    {
        const StepTextPair* pair;
        const char* text;
        int position;
    };
    // Unlike the linear pairs these have no failure result: an unknown text gives a fixed
    // position, 4 for oscWaveName and 0 for the other pairs. Numbers are not read as positions, so
    // "3" gives 4 as well. Each accepted spelling is matched whole, which is why a trailing blank
    // or a doubled one inside "rev  sawtooth" leads to that fixed position.
    const Case cases[] = {
        { &oscWaveName, "SQUARE", 5 },
        { &oscWaveName, "sin", 1 },
        { &oscWaveName, "Triangle", 2 },
        { &oscWaveName, "shark", 3 },
        { &oscWaveName, "saw", 4 },
        { &oscWaveName, "3", 4 },
        { &oscWaveName, "", 4 },
        { &oscWaveName, "square ", 4 },
        { &subWaveName, "sine", 0 },
        { &subWaveName, "Sawtooth", 1 },
        { &subWaveName, "sqr", 2 },
        { &subWaveName, "2", 0 },
        { &lfoWaveName, "reverse sawtooth", 2 },
        { &lfoWaveName, "rev saw", 2 },
        { &lfoWaveName, "REV", 2 },
        { &lfoWaveName, "Rev Sawtooth", 2 }, // the shown name reads back
        { &lfoWaveName, "REV SAWTOOTH", 2 },
        { &lfoWaveName, "rev  sawtooth", 0 },
        { &lfoWaveName, "sawtooth", 3 },
        { &lfoWaveName, "tri", 1 },
        { &lfoWaveName, "Square", 4 },
        { &saturationName, "TAPE", 2 },
        { &saturationName, "drive", 3 },
        { &saturationName, "fuzz", 0 },
        { &randomModeName, "S/H", 0 },
        { &randomModeName, "Noise", 1 },
        { &randomModeName, "perlin", 2 },
        { &randomModeName, "1", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pair->parse(c.text), c.position) << c.text;

    // Every name reads back as its position.
    for (const auto* pair : { &oscWaveName, &subWaveName, &saturationName, &randomModeName })
        for (int position = 0; position <= 5; ++position)
        {
            // Positions without a name give an empty text and are passed over, so a single loop
            // from 0 to 5 serves lists of different lengths.
            const std::string name = pair->text(position, 0);
            EXPECT_TRUE(name.empty() || pair->parse(name) == position) << name;
        }
}

// Only the mute words give 1. Other texts tried here, even "1" or "Muted " with a trailing blank,
// give 0 and not NaN.
TEST(ToggleTexts, MuteWords)
{
    EXPECT_EQ(pairs::muteText.text(1, 0), "Muted");
    EXPECT_EQ(pairs::muteText.text(0, 0), "Unmuted");
    EXPECT_EQ(pairs::muteText.text(2, 0), "");
    EXPECT_EQ(pairs::muteText.parse("MUTE"), 1.0f);
    EXPECT_EQ(pairs::muteText.parse("unmute"), 0.0f);
    // The shown texts read back.
    EXPECT_EQ(pairs::muteText.parse("Muted"), 1.0f);
    EXPECT_EQ(pairs::muteText.parse("muted"), 1.0f);
    EXPECT_EQ(pairs::muteText.parse("Unmuted"), 0.0f);
    EXPECT_EQ(pairs::muteText.parse("unmuted"), 0.0f);
    EXPECT_EQ(pairs::muteText.parse("Muted "), 0.0f);
    EXPECT_EQ(pairs::muteText.parse("1"), 0.0f);
    // onOff treats 2 as on, whereas muteText has no text for it.
    EXPECT_EQ(pairs::onOff.text(2, 0), "On");
}

TEST(RateTexts, FreeRateAndDivisions)
{
    // The shown rate stays between 0.05 and 50 Hz. The upper limit lies slightly above what a
    // control of 1 reaches, which is why 1.0 shows 49.94 Hz and 9.0 shows 50.00 Hz.
    EXPECT_EQ(freeRateText(0.0f), "0.05 Hz");
    EXPECT_EQ(freeRateText(0.7f), "5.39 Hz");
    EXPECT_EQ(freeRateText(1.0f), "49.94 Hz");
    EXPECT_EQ(freeRateText(-4.0f), "0.05 Hz");
    EXPECT_EQ(freeRateText(9.0f), "50.00 Hz");
    // Divisions run from the longest at 0 to the shortest at 1, so a higher control is faster here
    // just as it is in Hz. Controls below 0 keep the longest one.
    EXPECT_EQ(divisionText(1.0f), "1/64");
    EXPECT_EQ(divisionText(0.7f), "1/16");
    EXPECT_EQ(divisionText(0.5f), "Triplet quarter");
    EXPECT_EQ(divisionText(0.2f), "Dotted Half");
    EXPECT_EQ(divisionText(0.0f), "8 Bars");
    EXPECT_EQ(divisionText(-3.0f), "8 Bars");

    EXPECT_NEAR(syncedRateParse("5.39 Hz"), 0.7f, 1e-4f);
    EXPECT_NEAR(syncedRateParse("0.05"), 0.0f, 1e-6f);
    // Rates above the top, infinity included, are clamped to 1, but a rate below the lowest is
    // refused further down.
    EXPECT_EQ(syncedRateParse("500"), 1.0f);
    EXPECT_EQ(syncedRateParse("inf"), 1.0f);
    // "1/4" is not understood as a division: the leading 1 is read as 1 Hz. The control is then a
    // power of the distance to the lowest rate, 1 - 0.05 = 0.95. For "0.01" that distance is
    // negative and the power has no real result.
    EXPECT_NEAR(syncedRateParse("1/4"), 0.5357669f * std::pow(0.95f, 0.15960765f), 1e-6f);
    EXPECT_TRUE(std::isnan(syncedRateParse("0.01"))); // below the lowest rate: no root
    EXPECT_TRUE(std::isnan(syncedRateParse("Quarter")));
    EXPECT_TRUE(std::isnan(syncedRateParse("nan")));
    // Below about 0.5 the two decimals of Hz no longer resolve the control.
    for (int i = 50; i <= 100; ++i)
    {
        const float v = static_cast<float>(i) / 100.0f;
        // At 0.5 the rate is about 0.70 Hz, and one step of 0.01 Hz moves the control by about
        // 0.0012, still inside the tolerance. Toward 0 the curve flattens and the same step covers
        // far more of the control.
        EXPECT_NEAR(syncedRateParse(freeRateText(v)), v, 0.002f) << v;
    }
}
