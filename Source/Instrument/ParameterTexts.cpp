/*
 * Turns parameter values into display text and typed text back into values. The text functions
 * scale or bend a value into its unit and format it through getRoundedDecimal or integerText; the
 * number parsers read with readLeadingNumber, apply an inverse formula and signal failure with
 * NaN, while the stepped parsers look words up in a table and fall back to a fixed position. The
 * pairs namespace hands these file-local functions out as plain function pointers. Both directions
 * carry their own copy of the constants, so a changed curve needs both edited. The rate texts also
 * depend on live graph nodes, which makeSyncedRateText consults only once the graph's ready flag
 * is set.
 */
#include "ParameterTexts.h"

#include "modules/effects/ChorusNode.h"
#include "graph/Graph.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/modulators/RandomCVNode.h"
#include "dsp/TempoSync.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace brevina
{
namespace
{
// Limit below which effectRoot and the root in masterDbParse return 0 instead of calling sqrt.
constexpr float smallestNormal = 1.1754944e-38f;

// Spelled out rather than taken from std::isspace, so the result does not depend on the locale and
// a negative char is a valid argument.
bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Changes the ASCII capitals only; bytes of accented or multi-byte characters stay as they are and
// must match exactly.
char lower(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Holds x within lo .. hi; NaN passes through.
float hold(float x, float lo, float hi) noexcept
{
    // Both comparisons are false for NaN, so x itself comes back. syncedRateParse relies on this
    // to see a failed power afterwards.
    return x < lo ? lo : (x > hi ? hi : x);
}

// The square root the effect high-pass controls use: 0 below the smallest normal float, so
// negative values never reach the root.
float effectRoot(float x) noexcept
{
    return x < smallestNormal ? 0.0f : std::sqrt(x);
}

// After a number failed to read even as a double: true when it is too small rather than too
// large, judged by its decimal exponent (significant integer digits or leading fraction
// zeros, plus the exponent field).
bool isUnderflow(std::string_view number) noexcept
{
    size_t i = 0;
    // Starts at -1 so that the first significant integer digit brings it to 0. "123" ends at 2 and
    // "0.001" at -3, the decimal exponent of each number.
    long long magnitude = -1;
    bool significant = false;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
    {
        significant = significant || number[i] != '0';
        if (significant)
            ++magnitude;
    }
    if (i < number.size() && number[i] == '.')
    {
        for (++i; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
        {
            // Zeros count only until the first significant digit: the two zeros in "0.001" lower
            // the exponent, the one in "0.101" does not.
            if (!significant && number[i] == '0')
                --magnitude;
            significant = significant || number[i] != '0';
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E'))
    {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        long long exponent = 0;
        // The cap keeps a very long exponent field from overflowing: with at most 1000000000
        // carried over, the next step stays near ten billion, well within long long.
        for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    // The sign is enough because the number has already failed to fit, so its exponent is far from
    // 0: "1e-400" gives -400 and "1e400" gives 400.
    return magnitude < 0;
}

// Integer part toward zero, as digits; "0" never carries a sign.
std::string integerText(float x)
{
    char buffer[64];
    double t = std::trunc(static_cast<double>(x));
    // Truncating -0.5 gives -0.0, which compares equal to 0.0; assigning a positive zero here is
    // what makes it print as "0" and not "-0".
    if (t == 0.0)
        t = 0.0;
    // Fixed notation with no decimals needs at most 39 digits and a sign for a float, so the
    // buffer holds it. Infinity and NaN take the other call and come out as words.
    const auto result = std::isfinite(t)
                            ? std::to_chars(buffer, buffer + sizeof(buffer), t, std::chars_format::fixed, 0)
                            : std::to_chars(buffer, buffer + sizeof(buffer), t);
    return std::string(buffer, result.ptr);
}

// Folds infinity into the NaN that means "keep the current value". A typed 0 in a frequency field,
// for example, reaches log(0), which is minus infinity, and so leaves the parameter alone.
float finiteOrKeep(float result) noexcept
{
    return std::isfinite(result) ? result : parseFailedValue();
}

// Letter case matters here, unlike in isWord: only a lower-case "ms" marks milliseconds.
bool containsMs(const std::string& text)
{
    return text.find("ms") != std::string::npos;
}

// Reads the number of `text` and maps it through `f`; NaN when there is none or the result is
// not finite.
template <typename F> float parseNumber(const std::string& text, F f)
{
    const auto number = readLeadingNumber(text);
    // The check is made on the result of f, not on the number read. A typed "-inf" is therefore
    // accepted where f maps it to something finite, as an exponential does by giving 0.
    return number ? finiteOrKeep(f(*number)) : parseFailedValue();
}

// ---- Plain scaled numbers.

std::string timesTenText(float v, int)
{
    // 0.25 gives 2.5 and shows as "2.50".
    return getRoundedDecimal(v * 10.0f, 2);
}
float timesTenParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.1f; });
}

// Stretches 0 .. 0.9 over 0 .. 10; the parse factor is the reciprocal, so a typed 5 becomes about
// 0.45.
std::string resonanceTenthsText(float v, int)
{
    return getRoundedDecimal(v * 11.111112f, 2);
}
float resonanceTenthsParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.089999996f; });
}

// The same stretch for a control that ends at 0.74: a typed 10 becomes 0.74.
std::string highPassResonanceText(float v, int)
{
    return getRoundedDecimal(v * 13.513514f, 2);
}
float highPassResonanceParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.074f; });
}

// One unit of the value is twelve semitones, so a typed 7 is stored as about 0.5833.
std::string semitonesText(float v, int)
{
    return getRoundedDecimal(v * 12.000001f, 2);
}
float semitonesParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.083333336f; });
}

// One unit of the value is a full turn: 0.25 shows as "90.00".
std::string degreesText(float v, int)
{
    return getRoundedDecimal(v * 360.0f, 2);
}
float degreesParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.0027777778f; });
}

// Shows 0.01 .. 0.99 as 0 .. 10. The inverse puts a typed 5 at 0.098 * 5 + 0.01 = 0.5.
std::string dutyCycleText(float v, int)
{
    return getRoundedDecimal(10.204082f * v - 0.10204081f, 2);
}
float dutyCycleParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return 0.098f * x + 0.01f; });
}

struct WordValue
{
    std::string_view word;
    float value;
};

// Returns a pointer into the caller's table, which therefore has to outlive the use of the result;
// the tables here are static. Null means no entry equals the whole text, and the callers then try
// to read a number.
template <size_t N> const WordValue* findWord(const std::string& text, const WordValue (&words)[N])
{
    for (const auto& entry : words)
        if (isWord(text, entry.word))
            return &entry;
    return nullptr;
}

// ---- Noise colour.

std::string noiseColorText(float v, int)
{
    return getRoundedDecimal(20.0f * v - 10.0f, 2);
}

// Words come first, numbers second. Both use the same scale, which shows -10 .. 10: "pink" gives
// 0.25, and so does a typed -5 through 0.05 * -5 + 0.5.
float noiseColorParse(const std::string& text)
{
    static constexpr WordValue words[] = {
        { "red", 0.0f }, { "pink", 0.25f }, { "white", 0.5f }, { "blue", 0.75f }, { "purple", 1.0f }
    };
    if (const auto* match = findWord(text, words))
        return match->value;
    return parseNumber(text, [](float x) { return 0.05f * x + 0.5f; });
}

// ---- Frequencies.

std::string hzText(float hz)
{
    return getRoundedDecimal(hz, 2) + " Hz";
}

// The value moves linearly along a note scale on which 12 steps double the frequency, because
// 0.057762265 is ln 2 / 12. The term -0.3465736 is half of ln 2 and lowers the result by half an
// octave. The ends come out at about 16 Hz and 20000 Hz.
std::string cutoffHzText(float v, int)
{
    constexpr float low = 17.623684f;
    constexpr float high = 141.07623f;
    // The two ends are taken from the constants directly, so rounding in the slope cannot shift
    // them. Values outside 0 .. 1 are held and show the end frequencies.
    const float note = hold(v == 0.0f ? low : (v == 1.0f ? high : 123.452545f * v + low), low, high);
    return hzText(8.175799f * std::exp(0.057762265f * note - 0.3465736f));
}

float cutoffHzParse(const std::string& text)
{
    // Inverts the note scale with a logarithm: 1000 Hz lands at about 0.58. Zero gives minus
    // infinity and a negative number gives NaN, and both keep the current value.
    return parseNumber(text, [](float x) { return 0.14023478f * std::log(0.1223122f * x) - 0.09415508f; });
}

// The same scheme as cutoffHzText without the half-octave shift, running from about 16 Hz to 8000
// Hz.
std::string subCutoffHzText(float v, int)
{
    constexpr float low = 11.623683f;
    constexpr float high = 119.21309f;
    const float note = hold(v == 0.0f ? low : (v == 1.0f ? high : 107.58941f * v + low), low, high);
    return hzText(8.175799f * std::exp(0.057762265f * note));
}

float subCutoffHzParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return 0.1609112f * std::log(0.1223122f * x) - 0.108037435f; });
}

std::string hpfHzText(float v, int)
{
    constexpr float low = 27.48682f;
    constexpr float high = 95.2131f;
    // The note follows the square root of the value, which spreads out the low end. For 0.25 the
    // root is 0.5, halfway along the notes between about 40 Hz and 2000 Hz, and the text shows
    // roughly 282.8 Hz.
    const float r = effectRoot(v);
    const float note = hold(r == 0.0f ? low : (r == 1.0f ? high : 67.72627f * r + low), low, high);
    return hzText(8.175799f * std::exp(0.057762265f * note));
}

float hpfHzParse(const std::string& text)
{
    return parseNumber(text,
                       [](float x)
                       {
                           const float y = 0.2556222f * std::log(0.1223122f * x) - 0.40585166f;
                           // Squaring undoes effectRoot: a typed 282.84 gives y of about 0.5 and
                           // the value 0.25.
                           return y * y;
                       });
}

// ---- Delay time and mixes.

std::string delaySecondsText(float v, int)
{
    // A value of 0.5 gives 0.7 seconds. The nearest float lies just under 0.7, but
    // getRoundedDecimal rounds to six decimals before it cuts, so the text is "0.70 Sec".
    return getRoundedDecimal(static_cast<float>(1.4 * static_cast<double>(v)), 2) + " Sec";
}

float delaySecondsParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return x * 0.71428573f; });
}

float percentParse(const std::string& text)
{
    // Reading stops at the first character that is not part of the number, so "30% Wet : 70% Dry"
    // yields 30 and the value 0.3.
    return parseNumber(text, [](float x) { return x * 0.01f; });
}

std::string wetDryText(float v, int)
{
    const float wet = 100.0f * v;
    return integerText(wet) + "% Wet : " + integerText(100.0f - wet) + "% Dry";
}

std::string vcoSubBalanceText(float v, int)
{
    // The value is the SUB share, although VCO is written first: 0.25 shows "75% VCO : 25% SUB".
    const float sub = 100.0f * v;
    return integerText(100.0f - sub) + "% VCO : " + integerText(sub) + "% SUB";
}

// ---- Envelope times.

std::string timeText(float seconds, float threshold)
{
    if (seconds >= threshold)
        return getRoundedDecimal(seconds, 2) + "s";
    return getRoundedDecimal(1000.0f * seconds, 2) + "ms";
}

// Typed seconds, or milliseconds when the text says "ms" anywhere.
std::optional<float> typedSeconds(const std::string& text)
{
    const auto number = readLeadingNumber(text);
    // A typed "nan" counts as no value, which keeps NaN out of segmentOf. Infinity passes and is
    // caught by the callers' end checks, so it selects the longest or shortest time.
    if (!number || std::isnan(*number))
        return std::nullopt;
    return containsMs(text) ? *number / 1000.0f : *number;
}

// Seconds at the values 0, 0.2, 0.4, 0.6, 0.8 and 1; times between two entries are interpolated
// linearly.
constexpr float attackTable[6] = { 0.0f, 0.1f, 0.25f, 0.5f, 5.0f, 10.0f };
// The same layout for decay, but the six points are spread over 0 .. 0.77, the range decaySeconds
// rescales to 0 .. 1.
constexpr float decayTable[6] = { 0.01f, 0.1f, 0.5f, 5.0f, 15.0f, 30.0f };

// The segment of a table of six times that holds t, for t within its ends.
int segmentOf(const float (&table)[6], float t) noexcept
{
    int i = 0;
    // A time equal to an entry belongs to the segment that starts there, and stopping at 4 keeps
    // the segment's upper end, i + 1, inside the table. In attackTable 0.3 falls in segment 2,
    // from 0.25 to 0.5.
    while (i < 4 && !(t < table[i + 1]))
        ++i;
    return i;
}

// Piecewise linear lookup. For 0.5 the segment is 2 and the result 0.25 + 0.25 * 5 * (0.5 - 0.4) =
// 0.375 seconds.
float attackSeconds(float v) noexcept
{
    if (v == 0.0f)
        return 0.0f;
    if (v >= 1.0f)
        return 10.0f;
    // Has to come before the cast below, since converting NaN to int is undefined. The check for v
    // >= 1 above likewise bounds the segment at 4, so c + 1 stays in the table.
    if (std::isnan(v))
        return v;
    // Below the range the first segment goes on.
    const int c = v < 0.0f ? 0 : static_cast<int>(std::floor(5.0f * v));
    return attackTable[c] + (attackTable[c + 1] - attackTable[c]) * 5.0f * (v - 0.2f * static_cast<float>(c));
}

std::string attackTimeText(float v, int)
{
    return timeText(attackSeconds(v), 0.1f);
}

float attackTimeParse(const std::string& text)
{
    const auto seconds = typedSeconds(text);
    if (!seconds)
        return parseFailedValue();
    const float d = *seconds;
    // The two end checks clamp out-of-range times and also guarantee what segmentOf expects, a
    // time within the table's ends.
    if (d <= 0.0f)
        return 0.0f;
    if (d >= 10.0f)
        return 1.0f;
    const int i = segmentOf(attackTable, d);
    // Segment number plus the fraction within it, over five segments: 0.375 seconds is halfway
    // through segment 2, so (2 + 0.5) / 5 = 0.5.
    return (static_cast<float>(i) + (d - attackTable[i]) / (attackTable[i + 1] - attackTable[i])) / 5.0f;
}

float decaySeconds(float v) noexcept
{
    // Rescales 0 .. 0.77 to 0 .. 1. A value of 0.385 gives u = 0.5 and segment 2, hence 0.5 + 4.5
    // * 5 * 0.1 = 2.75 seconds.
    const float u = v * 1.2987013f;
    if (u == 0.0f)
        return 0.01f;
    if (u >= 1.0f)
        return 30.0f;
    if (std::isnan(u))
        return u;
    // At the top of the range u can fall a rounding step short of 1 while the segment is
    // already past the last one.
    const int c = v < 0.0f ? 0 : static_cast<int>(std::floor(6.4935064f * v));
    // Without this return, decayTable[c + 1] would be read past the sixth entry.
    if (c >= 5)
        return 30.0f;
    return decayTable[c] + (decayTable[c + 1] - decayTable[c]) * 5.0f * (u - 0.2f * static_cast<float>(c));
}

std::string decayTimeText(float v, int)
{
    return timeText(decaySeconds(v), 0.1f);
}

float decayTimeParse(const std::string& text)
{
    const auto seconds = typedSeconds(text);
    if (!seconds)
        return parseFailedValue();
    const float d = *seconds;
    if (d <= 0.01f)
        return 0.0f;
    if (d >= 30.0f)
        return 0.77f;
    const int i = segmentOf(decayTable, d);
    // The factor 0.77 returns the position to the control's own range: 2.75 seconds gives 0.77 *
    // 2.5 / 5 = 0.385.
    return 0.77f * (static_cast<float>(i) + (d - decayTable[i]) / (decayTable[i + 1] - decayTable[i])) / 5.0f;
}

// Delay and hold of the modulation envelopes; the shown time is twice the stage constant.
std::string modEnvTimeText(float v, int)
{
    const double x = static_cast<double>(v);
    // An exponential from 0.0001 up to 1 over the value range 0 .. 1. Below about 0.01 a straight
    // line through zero replaces it and meets the curve there, so a value of 0 gives exactly 0. A
    // value of 0.5 gives 0.01, shown doubled as "20.00ms".
    const double b =
        x <= 0.0 ? 0.0 : (x > 0.0100002 ? 0.0001 * std::exp(9.210340371891 * x) : 0.010964580708385832 * x);
    const double t = 2.0 * b;
    if (t >= 0.3)
        return getRoundedDecimal(static_cast<float>(t), 2) + "s";
    return getRoundedDecimal(static_cast<float>(2000.0 * b), 2) + "ms";
}

float modEnvTimeParse(const std::string& text)
{
    const auto number = readLeadingNumber(text);
    if (!number || std::isnan(*number))
        return parseFailedValue();
    const double x = static_cast<double>(*number);
    // Halves the typed time to get back to the stage constant, and also converts milliseconds: "20
    // ms" gives 0.01.
    const double b = containsMs(text) ? 0.0005 * x : 0.5 * x;
    if (b <= 0.0)
        return 0.0f;
    // The limit is the stage constant where the straight line and the exponential meet, so each
    // formula inverts its own part. For 0.01 the logarithm gives 0.5 again.
    if (b > 0.000109648)
        return finiteOrKeep(static_cast<float>(0.10857362047681711 * std::log(10000.0 * b)));
    return finiteOrKeep(static_cast<float>(91.20275791624107 * b));
}

// ---- Pan.

std::string panTextText(float v, int)
{
    if (v == 0.0f)
        return "Left";
    if (v == 0.5f)
        return "Center";
    if (v == 1.0f)
        return "Right";
    // True for every value except an exact 0.5, handled above, and NaN, which goes on to the last
    // return. The distance from the centre is doubled into percent: 0.25 shows "L50%" and 0.75
    // shows "R50%".
    if (v < 0.5f || v > 0.5f)
    {
        std::string text(v < 0.5f ? "L" : "R");
        text += integerText(v < 0.5f ? 100.0f - 200.0f * v : 200.0f * v - 100.0f);
        text += '%';
        return text;
    }
    return getRoundedDecimal(v, 2);
}

float panTextParse(const std::string& text)
{
    static constexpr WordValue words[] = {
        { "mid", 0.5f }, { "left", 0.0f }, { "right", 1.0f }, { "center", 0.5f }, { "middle", 0.5f },
    };
    if (const auto* match = findWord(text, words))
        return match->value;
    // A number is taken as the stored position itself, not as a percentage: "0.25" is halfway to
    // the left.
    return parseNumber(text, [](float x) { return x; });
}

// ---- Compressor and output.

std::string thresholdDbText(float v, int)
{
    // 8.685889 is 20 / ln 10, which turns a natural logarithm into decibels: 0.5 shows "-6.02 dB".
    // The parse function uses the reciprocal, so a typed -20 becomes 0.1.
    return getRoundedDecimal(8.685889f * std::log(v), 2) + " dB";
}

float thresholdDbParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return std::exp(0.115129255f * x); });
}

std::string ratioTextText(float v, int)
{
    return getRoundedDecimal(9.0f * v + 1.0f, 1) + ":1";
}

float ratioTextParse(const std::string& text)
{
    // The number ends at the colon, so "4:1" reads as 4 and gives about 0.333.
    return parseNumber(text, [](float x) { return 0.11111111f * x - 0.11111111f; });
}

std::string compAttackSecondsText(float v, int)
{
    // The value to the power 2.5, written as a square times a root and spread over 0.01 .. 1
    // second. compAttackSecondsParse undoes it with the exponent 0.4, which is 1 / 2.5.
    const float t = 0.99f * v * v * effectRoot(v) + 0.01f;
    // Short times get a third decimal: 0.25 gives about 0.0409 seconds and shows "0.040s".
    return getRoundedDecimal(t, t < 0.1f ? 3 : 2) + "s";
}

float compAttackSecondsParse(const std::string& text)
{
    return parseNumber(text, [](float x) { return std::pow(1.010101f * x - 0.010101009f, 0.4f); });
}

std::string masterDbText(float v, int)
{
    if (v == 0.0f)
        return "-Inf";
    // The gain is four times the fourth power of the value: 1 shows "12.04dB", and 0 dB lies near
    // 0.707.
    const float square = v * v;
    return getRoundedDecimal(8.685889f * std::log(4.0f * square * square), 2) + "dB";
}

float masterDbParse(const std::string& text)
{
    return parseNumber(text,
                       [](float x)
                       {
                           // Undoes the factor 4, then takes the fourth root as two square roots:
                           // 0 dB gives 0.25 and then about 0.707. The shown "-Inf" reads back as
                           // well, because the exponential of minus infinity is 0.
                           const float gain = 0.25f * std::exp(0.115129255f * x);
                           const auto root = [](float y)
                           { return std::fabs(y) < smallestNormal ? 0.0f : std::sqrt(y); };
                           return root(root(gain));
                       });
}

// ---- Stepped names.

template <size_t N> std::string nameAt(const std::string_view (&names)[N], int first, int value)
{
    // The subtraction is done in long long so that an extreme int cannot overflow. A position
    // without a name gives an empty text.
    const long long index = static_cast<long long>(value) - first;
    return index >= 0 && index < static_cast<long long>(N) ? std::string(names[index]) : std::string();
}

struct WordPosition
{
    std::string_view word;
    int position;
};

// Stepped parsers have no way to report failure, so an unknown text selects the fallback position.
template <size_t N> int positionOf(const std::string& text, const WordPosition (&words)[N], int fallback)
{
    for (const auto& entry : words)
        if (isWord(text, entry.word))
            return entry.position;
    return fallback;
}

std::string oscWaveNameText(int value, int)
{
    // These positions start at 1, which nameAt is told through its second argument; the word table
    // in oscWaveNameParse uses the same numbering.
    static constexpr std::string_view names[] = { "Sine", "Triangle", "Sharktooth", "Sawtooth", "Square" };
    return nameAt(names, 1, value);
}

int oscWaveNameParse(const std::string& text)
{
    static constexpr WordPosition words[] = {
        { "sin", 1 },        { "sine", 1 }, { "tri", 2 },      { "triangle", 2 }, { "shark", 3 },
        { "sharktooth", 3 }, { "saw", 4 },  { "sawtooth", 4 }, { "sqr", 5 },      { "square", 5 },
    };
    // Unknown words select position 4, "Sawtooth"; the other stepped parsers here fall back to 0.
    return positionOf(text, words, 4);
}

std::string subWaveNameText(int value, int)
{
    static constexpr std::string_view names[] = { "Sine", "Sawtooth", "Square" };
    return nameAt(names, 0, value);
}

int subWaveNameParse(const std::string& text)
{
    static constexpr WordPosition words[] = {
        { "sin", 0 }, { "sine", 0 }, { "saw", 1 }, { "sawtooth", 1 }, { "sqr", 2 }, { "square", 2 },
    };
    return positionOf(text, words, 0);
}

std::string lfoWaveNameText(int value, int)
{
    static constexpr std::string_view names[] = { "Sine", "Triangle", "Rev Sawtooth", "Sawtooth", "Square" };
    return nameAt(names, 0, value);
}

int lfoWaveNameParse(const std::string& text)
{
    static constexpr WordPosition words[] = {
        { "sin", 0 },
        { "sine", 0 },
        { "tri", 1 },
        { "triangle", 1 },
        { "rev", 2 },
        { "rev saw", 2 },
        { "reverse sawtooth", 2 },
        { "saw", 3 },
        { "sawtooth", 3 },
        { "sqr", 4 },
        { "square", 4 },
    };
    return positionOf(text, words, 0);
}

std::string saturationNameText(int value, int)
{
    static constexpr std::string_view names[] = { "Off", "Tube", "Tape", "Drive" };
    return nameAt(names, 0, value);
}

int saturationNameParse(const std::string& text)
{
    static constexpr WordPosition words[] = { { "off", 0 }, { "tube", 1 }, { "tape", 2 }, { "drive", 3 } };
    return positionOf(text, words, 0);
}

std::string randomModeNameText(int value, int)
{
    static constexpr std::string_view names[] = { "S+H", "Noise", "Perlin" };
    return nameAt(names, 0, value);
}

int randomModeNameParse(const std::string& text)
{
    static constexpr WordPosition words[] = {
        { "sh", 0 }, { "s+h", 0 }, { "s/h", 0 }, { "noise", 1 }, { "perlin", 2 }
    };
    return positionOf(text, words, 0);
}

// ---- Mute switch.

std::string muteTextText(int value, int)
{
    // Positions other than 0 and 1 give an empty text.
    return value == 1 ? "Muted" : (value == 0 ? "Unmuted" : std::string());
}

float muteTextParse(const std::string& text)
{
    return isWord(text, "mute") ? 1.0f : 0.0f; // "unmute" and every other text: unmuted
}
} // namespace

std::string getRoundedDecimal(float value, int decimals)
{
    // "%f" of the largest float has 39 integer digits.
    char buffer[64];
    // Rounding to six decimals comes before the cut and absorbs float error: 0.29 is stored
    // slightly low, becomes "0.290000" and shows "0.29" rather than "0.28". std::to_chars ignores
    // the locale, so the point searched for below is always '.'.
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return {};
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    const size_t keep = decimals > 0 ? static_cast<size_t>(decimals) : 0u;
    const size_t point = text.find('.');
    if (point == std::string_view::npos)
        return std::string(text.substr(0, keep));
    // The minimum covers a request for more than the six decimals written. With 0 decimals the
    // point itself stays, as in "3.".
    return std::string(text.substr(0, std::min(text.size(), point + 1 + keep)));
}

std::optional<float> readLeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    // The sign is consumed here because std::from_chars does not accept a leading '+'. It does
    // accept '-', so the next check refuses a second sign; otherwise "--5" would read as 5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return std::nullopt;

    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small for a float reads as the nearest float (0 or subnormal); too large fails.
        double wide = 0.0;
        // Reading again as double tells the two kinds of range error apart. "1e-50" fits a double
        // and narrows to 0, "1e39" fits but exceeds the largest float and fails, and "1e-400" fits
        // neither and is settled by isUnderflow.
        const auto retry = std::from_chars(first, last, wide, std::chars_format::general);
        if (retry.ec == std::errc() && std::fabs(wide) <= static_cast<double>(std::numeric_limits<float>::max()))
            value = static_cast<float>(wide);
        else if (isUnderflow(std::string_view(first, static_cast<size_t>(last - first))))
            value = 0.0f;
        else
            return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<long long> readLeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
    {
        ++i;
        // Requires a digit right after '+', since std::from_chars would otherwise accept "+-5". A
        // lone '-' is left for it to read.
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    long long value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, 10);
    // Covers both a text without digits and a number too large for long long.
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

bool isWord(std::string_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lower(word[i]))
            return false;
    return true;
}

// NaN compares unequal to everything, itself included, so callers must test for it with std::isnan
// or std::isfinite.
float parseFailedValue() noexcept
{
    return std::numeric_limits<float>::quiet_NaN();
}

namespace pairs
{
// A const object at namespace scope is normally private to its source file; the extern
// declarations in the header are what make these visible elsewhere. They hold only function
// addresses and need no run-time initialization.
const LinearTextPair timesTen { timesTenText, timesTenParse };
const LinearTextPair resonanceTenths { resonanceTenthsText, resonanceTenthsParse };
const LinearTextPair highPassResonance { highPassResonanceText, highPassResonanceParse };
const LinearTextPair semitones { semitonesText, semitonesParse };
const LinearTextPair degrees { degreesText, degreesParse };
const LinearTextPair dutyCycle { dutyCycleText, dutyCycleParse };
const LinearTextPair noiseColor { noiseColorText, noiseColorParse };
const LinearTextPair cutoffHz { cutoffHzText, cutoffHzParse };
const LinearTextPair subCutoffHz { subCutoffHzText, subCutoffHzParse };
const LinearTextPair hpfHz { hpfHzText, hpfHzParse };
const LinearTextPair delaySeconds { delaySecondsText, delaySecondsParse };
const LinearTextPair wetDry { wetDryText, percentParse };
const LinearTextPair vcoSubBalance { vcoSubBalanceText, percentParse };
const LinearTextPair attackTime { attackTimeText, attackTimeParse };
const LinearTextPair decayTime { decayTimeText, decayTimeParse };
const LinearTextPair modEnvTime { modEnvTimeText, modEnvTimeParse };
const LinearTextPair panText { panTextText, panTextParse };
const LinearTextPair thresholdDb { thresholdDbText, thresholdDbParse };
const LinearTextPair ratioText { ratioTextText, ratioTextParse };
const LinearTextPair compAttackSeconds { compAttackSecondsText, compAttackSecondsParse };
const LinearTextPair masterDb { masterDbText, masterDbParse };

const StepTextPair oscWaveName { oscWaveNameText, oscWaveNameParse };
const StepTextPair subWaveName { subWaveNameText, subWaveNameParse };
const StepTextPair lfoWaveName { lfoWaveNameText, lfoWaveNameParse };
const StepTextPair saturationName { saturationNameText, saturationNameParse };
const StepTextPair randomModeName { randomModeNameText, randomModeNameParse };

// Uses the same functions that ModularToggleParameter takes as its defaults.
const ToggleTextPair onOff { ModularToggleParameter::onOffText, ModularToggleParameter::onOffParse };
const ToggleTextPair muteText { muteTextText, muteTextParse };
} // namespace pairs

std::string freeRateText(float value)
{
    return hzText(zelk::freeRateHz(value));
}

std::string divisionText(float value)
{
    return zelk::bpmcalc::divisionName(zelk::bpmcalc::divisionIndex(value));
}

float syncedRateParse(const std::string& text)
{
    const auto number = readLeadingNumber(text);
    if (!number)
        return parseFailedValue();
    // Inverts the free-rate curve: 1 Hz gives about 0.53. Below 0.05 Hz the base is negative and
    // the power is NaN, which keeps the current value; 50 Hz comes out slightly above 1 and is
    // held to 1.
    const float rate = 0.5357669f * std::pow(*number - 0.05f, 0.15960765f);
    return finiteOrKeep(hold(rate, 0.0f, 1.0f));
}

// The sync switch and the mode are single words the audio thread writes on each run of the
// node; a read that meets a change shows the old or the new state.
std::string getSyncedDisplayForLFO(zelk::LFOShapeNode* node, float value)
{
    return node != nullptr && node->syncFlag != 0 ? divisionText(value) : freeRateText(value);
}

std::string getSyncedDisplayForRandomCV(zelk::RandomCVNode* node, float value)
{
    if (node == nullptr)
        return freeRateText(value);
    // Tested before the sync switch, so noise mode wins. Relaxed order is enough because only the
    // mode's own value matters here.
    if (node->mode.load(std::memory_order_relaxed) == zelk::RandomCVNode::noise)
        return "Noise";
    return node->syncFlag != 0 ? divisionText(value) : freeRateText(value);
}

LinearTextFunction makeSyncedRateText(zelk::Graph& graph, int nodeIndex, RateNodeKind kind)
{
    // Capturing a pointer by value keeps the closure from holding a reference to the parameter or
    // copying the graph.
    zelk::Graph* owner = &graph;
    return [owner, nodeIndex, kind](float value, int) -> std::string
    {
        // Before the signal path exists there is no node to ask (and asking would log).
        if (!owner->ready.load(std::memory_order_acquire))
            return freeRateText(value);
        // Each cast below gives null for a missing node or one of another type, and all three
        // branches then show the free rate.
        zelk::Node* node = owner->getNodeByIndex(nodeIndex);
        switch (kind)
        {
            case RateNodeKind::lfo:
                return getSyncedDisplayForLFO(dynamic_cast<zelk::LFOShapeNode*>(node), value);
            case RateNodeKind::random:
                return getSyncedDisplayForRandomCV(dynamic_cast<zelk::RandomCVNode*>(node), value);
            case RateNodeKind::chorus:
            {
                // The chorus follows the LFO rule with its own sync switch.
                const auto* chorus = dynamic_cast<zelk::ChorusNode*>(node);
                return chorus != nullptr && chorus->isSynced() ? divisionText(value) : freeRateText(value);
            }
        }
        // Reached only for a kind outside the three enumerators, since each case above returns.
        return freeRateText(value);
    };
}
} // namespace brevina
