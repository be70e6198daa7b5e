#pragma once

// Standard MIDI files built byte by byte, so that tests can make the broken ones too.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
// "4d54 68" -> the bytes; blanks are ignored.
inline std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline void appendBig(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A header chunk (format 1) with `tracks` tracks and the time division, followed by one
// track chunk per entry of `trackBodies` (hex event bytes, without the chunk header).
inline std::vector<uint8_t> midiFile(uint16_t division, const std::vector<std::string>& trackBodies, int tracks = -1)
{
    std::vector<uint8_t> out = fromHex("4d546864 00000006 0001");
    appendBig(out, static_cast<uint32_t>(tracks < 0 ? trackBodies.size() : static_cast<size_t>(tracks)), 2);
    appendBig(out, division, 2);
    for (const auto& body : trackBodies)
    {
        const auto bytes = fromHex(body);
        appendBig(out, 0x4D54726B, 4);
        appendBig(out, static_cast<uint32_t>(bytes.size()), 4);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}
} // namespace testsupport
