/*
 * Builds the linear, stepped and toggle parameter rows and supplies the text handling a caller
 * leaves out. Each constructor passes identity and wiring to the shared base and keeps the range,
 * default and callbacks itself. Typed text for a toggle takes two stages: a parser yields a float,
 * then truncateToggle makes it an int, where one reserved value means that the current state
 * stays.
 */
#include "ParameterRows.h"

#include "ParameterTexts.h"

#include <cmath>
#include <utility>

namespace brevina
{
float readPlainNumber(const std::string& text)
{
    // A number that reads as infinite or NaN is treated like unreadable text, so it can't become a
    // parameter value.
    const auto number = readLeadingNumber(text);
    return number && std::isfinite(*number) ? *number : parseFailedValue();
}

ModularLinearParameter::ModularLinearParameter(std::string rowId, std::string displayName, int32_t node, int32_t port,
                                               int32_t targetPort, float minimum, float maximum, float defaultVal,
                                               LinearTextFunction text, LinearParseFunction parse,
                                               ValueConverter converter)
    : ModularParameterDefinition(zelk::Linear, std::move(rowId), std::move(displayName), node, port, targetPort),
      minValue(minimum), maxValue(maximum), defaultValue(defaultVal), textFromValue(std::move(text)),
      valueFromText(std::move(parse)), valueConverter(std::move(converter))
{
    // Only the parser gets a default; an empty text function stays empty.
    if (!valueFromText)
        valueFromText = readPlainNumber;
}

// Installs no defaults: empty text or parse functions are kept as given.
ModularSteppedParameter::ModularSteppedParameter(std::string rowId, std::string displayName, int32_t node, int32_t port,
                                                 int32_t targetPort, float minimum, float maximum, float defaultVal,
                                                 int32_t steps, StepTextFunction text, StepParseFunction parse)
    : ModularParameterDefinition(zelk::Stepped, std::move(rowId), std::move(displayName), node, port, targetPort),
      minValue(minimum), maxValue(maximum), defaultValue(defaultVal), numSteps(steps), textFromValue(std::move(text)),
      valueFromText(std::move(parse))
{
}

namespace
{
int truncateToggle(float value) noexcept
{
    // Must come first: NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (!std::isfinite(value))
        return ModularToggleParameter::keepCurrentValue;
    // The nearest int of the same sign keeps a huge number on; INT_MIN is the keep signal.
    if (value >= 2147483647.0f)
        return INT_MAX;
    // As a float this bound rounds to -2147483648, so INT_MIN itself lands here and can't be
    // mistaken for the keep signal.
    if (value <= -2147483647.0f)
        return INT_MIN + 1;
    // Rounds toward zero: 0.9 becomes 0 and shows as Off, -1.5 becomes -1 and shows as On.
    return static_cast<int>(value);
}
} // namespace

ModularToggleParameter::ModularToggleParameter(std::string rowId, std::string displayName, int32_t node, int32_t port,
                                               int32_t targetPort, bool defaultOn, StepTextFunction text,
                                               std::function<float(const std::string&)> parse)
    : ModularParameterDefinition(zelk::Toggle, std::move(rowId), std::move(displayName), node, port, targetPort),
      defaultValue(defaultOn), textFromValue(std::move(text))
{
    // Custom and default parsers both pass through truncateToggle, so a custom one may return any
    // float, NaN included.
    if (parse)
        valueFromText = [parse = std::move(parse)](const std::string& typed) { return truncateToggle(parse(typed)); };
    else
        valueFromText = [](const std::string& typed) { return truncateToggle(onOffParse(typed)); };
    if (!textFromValue)
        textFromValue = onOffText;
}

std::string ModularToggleParameter::onOffText(int value, int)
{
    return value != 0 ? "On" : "Off";
}

float ModularToggleParameter::onOffParse(const std::string& text)
{
    if (isWord(text, "off"))
        return 0.0f;
    if (isWord(text, "on"))
        return 1.0f;
    // Other text counts by its leading integer: "2" gives 2.0, which onOffText shows as On.
    const auto number = readLeadingInteger(text);
    return number ? static_cast<float>(*number) : parseFailedValue();
}
} // namespace brevina
