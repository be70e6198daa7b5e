#pragma once

// The text form of modulation routes kept in presets and the plug-in state: each route's
// 16-byte record in memory order (fields little-endian), every byte as two hexadecimal
// digits, routes back to back without separators. Written in lower case; read in either
// case, skipping characters that are not hexadecimal digits; a trailing partial route is
// ignored.

#include "modulation/ModRecord.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zelk::modtext
{
constexpr size_t charsPerRoute = 2 * sizeof(ModRecord);

// Whole routes in the text.
inline size_t routeCount(std::string_view text) noexcept
{
    return text.size() / charsPerRoute;
}

// Route k of the text, k < routeCount(text).
ModRecord readRoute(std::string_view text, size_t k) noexcept;

void appendRoute(std::string& text, const ModRecord& route);
} // namespace zelk::modtext
