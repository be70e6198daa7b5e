#pragma once

// Instance identities for the CV link and their four-letter tags.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace brevina
{
struct JuceUtils
{
    // A fresh random non-negative id: a random version-4 UUID folded into 64 bits.
    static int64_t generateUUID();

    // Four characters, one per 16-bit chunk of the id (lowest first), each of code
    // 64 + (chunk mod 26): "@" for remainder 0, "A" to "Y" for 1 to 25.
    static juce::String abbreviateUuid(int64_t id);

    // The fold of generateUUID: h = h * 101 + byte over the 16 bytes, wrapping.
    static uint64_t foldUuidBytes(const uint8_t* bytes16) noexcept;
    // The id of a fold: plus 11, wrapping, with the sign bit cleared (an absolute value
    // would be undefined for the most negative number).
    static int64_t idFromFold(uint64_t fold) noexcept;
};

struct Environment
{
    // True when the variable CI holds exactly "1" or exactly "true"; read on every call.
    static bool isCI();
};
} // namespace brevina
