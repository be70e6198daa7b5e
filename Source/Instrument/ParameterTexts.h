#pragma once

// Value texts of the instrument's parameters: the number formatting, the readings of typed
// numbers and words, and one text/parse pair per kind of control. All texts are ASCII.
//
// Text functions format whatever value they are given. Parse functions return the plain
// value a text stands for without clamping it to a range (the receiving parameter clamps),
// and NaN when the text gives no usable value (see ParameterRows.h). A typed number that a
// text shows reads back to a value showing that same number: where the inverse formula lands
// a float step or a rounded constant outside it, the nearest value that shows it is taken.

#include "ParameterRows.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelk
{
class Graph;
class LFOShapeNode;
class RandomCVNode;
} // namespace zelk

namespace brevina
{
// `value` written with six decimals, as "%f" writes it, then cut `decimals` digits after the
// point; the cut digits never round the kept ones (2.999 with 2 decimals gives "2.99"). A
// text without a point ("inf", "nan") keeps its first `decimals` characters.
std::string getRoundedDecimal(float value, int decimals);

// The text's leading decimal number: blanks skipped, an optional sign, digits with an
// optional point and exponent, or inf, infinity, nan; whatever follows is ignored. Empty
// when the text does not begin with a number or the number lies beyond the float range.
std::optional<float> readLeadingNumber(std::string_view text);
// The same with decimal digits only ("1.5" reads as 1). Empty beyond the long long range.
std::optional<long long> readLeadingInteger(std::string_view text);
// The whole text equals `word`, letter case ignored; nothing is trimmed.
bool isWord(std::string_view text, std::string_view word);

// The value a parse function returns for "keep the current value".
float parseFailedValue() noexcept;

struct LinearTextPair
{
    std::string (*text)(float value, int maxLength);
    float (*parse)(const std::string& text);
};

struct StepTextPair
{
    std::string (*text)(int value, int maxLength);
    int (*parse)(const std::string& text);
};

struct ToggleTextPair
{
    std::string (*text)(int value, int maxLength);
    float (*parse)(const std::string& text);
};

// The pairs, by the kind of control they serve.
namespace pairs
{
extern const LinearTextPair timesTen;          // tenths: 0 .. 10 for 0 .. 1
extern const LinearTextPair resonanceTenths;   // 0 .. 10 for 0 .. 0.9
extern const LinearTextPair highPassResonance; // 0 .. 10 for 0 .. 0.74
extern const LinearTextPair semitones;
extern const LinearTextPair degrees;
extern const LinearTextPair dutyCycle;
extern const LinearTextPair noiseColor;
extern const LinearTextPair cutoffHz;
extern const LinearTextPair subCutoffHz;
extern const LinearTextPair hpfHz;
extern const LinearTextPair delaySeconds;
extern const LinearTextPair wetDry;
extern const LinearTextPair vcoSubBalance;
extern const LinearTextPair attackTime;
extern const LinearTextPair decayTime;
extern const LinearTextPair modEnvTime;
extern const LinearTextPair panText;
extern const LinearTextPair thresholdDb;
extern const LinearTextPair ratioText;
extern const LinearTextPair compAttackSeconds;
extern const LinearTextPair masterDb;

extern const StepTextPair oscWaveName;
extern const StepTextPair subWaveName;
extern const StepTextPair lfoWaveName;
extern const StepTextPair saturationName;
extern const StepTextPair randomModeName;

extern const ToggleTextPair onOff;
extern const ToggleTextPair muteText;
} // namespace pairs

// Rates of tempo-syncable nodes.
// Free rate text: 0.05 + 49.895905 v^6.265364 Hz, held within 0.05 .. 50, two decimals, " Hz".
std::string freeRateText(float value);
// Division name number trunc(clamp(1 - v, 0, 1) * 20).
std::string divisionText(float value);
// The rate a typed number of Hz stands for, 0 .. 1.
float syncedRateParse(const std::string& text);

// The rate an LFO shows: its division name while its tempo sync is on, else the free rate.
// A null node shows the free rate.
std::string getSyncedDisplayForLFO(zelk::LFOShapeNode* node, float value);
// The same for a random source, which shows "Noise" in its noise mode whatever its sync.
std::string getSyncedDisplayForRandomCV(zelk::RandomCVNode* node, float value);

// What kind of node a rate row drives; the rate text reads that node's sync state.
enum class RateNodeKind
{
    lfo,
    random,
    chorus,
};

// The text function of a rate row: reads the node at `nodeIndex` of `graph` each time it
// runs, as of that node's last run. Until the signal path is built (or when the node there
// is not of `kind`) it gives the free rate text. `graph` must outlive the function.
LinearTextFunction makeSyncedRateText(zelk::Graph& graph, int nodeIndex, RateNodeKind kind);
} // namespace brevina
