#pragma once

// The three kinds of parameter definition row: continuous (linear), whole-number positions
// (stepped) and on/off switches (toggle). A row is built once, appended to the graph's
// definition list and never changed; its function objects are copies owned by the row.
//
// Parse functions never throw. A text that yields no usable value asks the caller to keep
// the parameter's current value:
// - a linear row's valueFromText returns NaN (infinity is never returned);
// - a toggle row's valueFromText returns ModularToggleParameter::keepCurrentValue;
// - the stepped rows of this instrument read words only and always return a position.
// Param::setValue already ignores non-finite values; the host parameter layout must keep its
// value for NaN and for keepCurrentValue in the same way.

#include "graph/Param.h"
#include "instrument/ParameterDefinition.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

namespace brevina
{
// (value, maxLength) -> text. No text function of this instrument applies maxLength.
using LinearTextFunction = std::function<std::string(float value, int maxLength)>;
using LinearParseFunction = std::function<float(const std::string& text)>;
using StepTextFunction = std::function<std::string(int value, int maxLength)>;
using StepParseFunction = std::function<int(const std::string& text)>;
// Maps the parameter's value to what its node writes into its output port; may be empty.
using ValueConverter = zelk::Param::Converter;

// The plain number reading: the text's leading number, unscaled (NaN when there is none).
float readPlainNumber(const std::string& text);

class ModularLinearParameter : public zelk::ModularParameterDefinition
{
public:
    ModularLinearParameter(std::string id, std::string name, int32_t nodeIndex, int32_t portIndex,
                           int32_t targetPortIndex, float minValue, float maxValue, float defaultValue,
                           LinearTextFunction textFromValue, LinearParseFunction valueFromText = readPlainNumber,
                           ValueConverter valueConverter = {});

    float minValue;
    float maxValue;
    float defaultValue;
    LinearTextFunction textFromValue;
    LinearParseFunction valueFromText;
    ValueConverter valueConverter;
};

class ModularSteppedParameter : public zelk::ModularParameterDefinition
{
public:
    ModularSteppedParameter(std::string id, std::string name, int32_t nodeIndex, int32_t portIndex,
                            int32_t targetPortIndex, float minValue, float maxValue, float defaultValue,
                            int32_t numSteps, StepTextFunction textFromValue, StepParseFunction valueFromText);

    float minValue;
    float maxValue;
    float defaultValue;
    int32_t numSteps;
    StepTextFunction textFromValue;
    StepParseFunction valueFromText;
};

class ModularToggleParameter : public zelk::ModularParameterDefinition
{
public:
    // What valueFromText returns for a text that gives no value. Every other result is 0
    // for off and anything else for on.
    static constexpr int keepCurrentValue = INT_MIN;

    // "On" for any value but 0, "Off" for 0.
    static std::string onOffText(int value, int maxLength);
    // "off" 0 and "on" 1 (the whole text, letter case ignored), else the leading whole
    // number of the text; NaN when there is none.
    static float onOffParse(const std::string& text);

    // valueFromText is given as text -> float and stored as text -> int: the result is
    // truncated toward zero (0.9 is off, -1.5 is on); a NaN or infinite result becomes
    // keepCurrentValue, a finite one beyond the int range the nearest int of the same sign.
    ModularToggleParameter(std::string id, std::string name, int32_t nodeIndex, int32_t portIndex,
                           int32_t targetPortIndex, bool defaultValue, StepTextFunction textFromValue = onOffText,
                           std::function<float(const std::string&)> valueFromText = onOffParse);

    bool defaultValue;
    StepTextFunction textFromValue;
    StepParseFunction valueFromText;
};
} // namespace brevina
