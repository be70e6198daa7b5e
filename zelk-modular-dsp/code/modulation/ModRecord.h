#pragma once

// The settings of one modulation route, as kept in a matrix cell, carried by a route
// command and written into the saved route texts (16 bytes, fields little-endian).

#include <cstdint>
#include <type_traits>

namespace zelk
{
struct ModEndpoint;

// Shaping functions a route can apply; -1 is none. The ids are saved in route texts.
enum class ModFunction : int16_t
{
    none = -1,
    scale = 1,
    offset = 2,
    lowClip = 3,
    highClip = 4,
    exponent = 5,
    lowPass = 6,
    highPass = 7,
    slew = 8,
    lowSlew = 9,
    highSlew = 10,
    sampleAndHold = 11,
    bounce = 12,
    normalisedExponent = 13,
};

struct ModRecord
{
    // Amounts are in units of 1/10000; routes never use more than 100 % either way.
    static constexpr int16_t fullAmount = 10000;
    static constexpr int16_t noController = -1;
    static constexpr uint16_t bipolarFlag = 1;

    int16_t sourceRow = -1;
    int16_t destinationColumn = -1; // in a category reset: the destination category
    int16_t directAmount = fullAmount;
    int16_t controllerAmount = 0;
    int16_t functionAmount = 0; // Sample & Hold reads it as a rate
    int16_t controller = noController; // source row of the controlling source
    int16_t function = static_cast<int16_t>(ModFunction::none);
    uint16_t flags = 0;

    bool isBipolar() const noexcept { return (flags & bipolarFlag) != 0; }

    // Differs from a fresh route in anything but the polarity.
    bool hasNonDefaultSettings() const noexcept
    {
        return directAmount != fullAmount || controller != noController || controllerAmount != 0
            || function != static_cast<int16_t>(ModFunction::none) || functionAmount != 0;
    }
};
static_assert(sizeof(ModRecord) == 16 && std::is_trivially_copyable_v<ModRecord>);

inline bool isKnownModFunction(int16_t id) noexcept
{
    return id >= static_cast<int16_t>(ModFunction::scale) && id <= static_cast<int16_t>(ModFunction::normalisedExponent);
}

inline int16_t clampModAmount(int16_t amount) noexcept
{
    return amount > ModRecord::fullAmount ? ModRecord::fullAmount
                                          : (amount < -ModRecord::fullAmount ? static_cast<int16_t>(-ModRecord::fullAmount) : amount);
}

// A controller row names a source that exists and has a port.
bool isUsableModController(int16_t controller, const ModEndpoint* sources, int sourceCount) noexcept;

// Route settings that came from outside (texts, commands, the editor) made safe: amounts
// held to +-100 %, an unknown function or controller replaced by none.
ModRecord sanitisedModRecord(ModRecord record, const ModEndpoint* sources, int sourceCount) noexcept;
} // namespace zelk
