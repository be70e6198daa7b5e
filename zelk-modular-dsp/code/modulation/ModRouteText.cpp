/*
 * Turns a route record into 32 hexadecimal characters and back, building each 16-bit field from
 * single bytes so that the text does not depend on the host's byte order. Reader and writer list
 * the fields in the same order and must change together.
 */
#include "modulation/ModRouteText.h"

#include <cstdint>

namespace zelk::modtext
{
namespace
{
int hexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two characters as one byte; a character that is not a hex digit is skipped.
uint8_t readByte(char hi, char lo) noexcept
{
    unsigned value = 0;
    // A lone valid digit counts as the low one: "g7" reads as 7, and "zz" as 0.
    for (const char c : { hi, lo })
    {
        const int d = hexDigit(c);
        if (d >= 0)
            value = value * 16 + static_cast<unsigned>(d);
    }
    return static_cast<uint8_t>(value & 0xFF);
}

int16_t readInt16(const uint8_t* b) noexcept
{
    // Bytes F0 D8 join to 55536, which the signed cast turns into -10000.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

void writeByte(std::string& text, unsigned byte)
{
    static constexpr char digits[] = "0123456789abcdef";
    text.push_back(digits[(byte >> 4) & 0xF]);
    text.push_back(digits[byte & 0xF]);
}

void writeInt16(std::string& text, uint16_t value)
{
    // Low byte first: 10000 is 0x2710 and becomes "1027".
    writeByte(text, value & 0xFF);
    writeByte(text, value >> 8);
}
} // namespace

ModRecord readRoute(std::string_view text, size_t k) noexcept
{
    ModRecord r;
    const size_t start = k * charsPerRoute;
    // A text too short for route k yields the default record, whose row and column of -1 name no
    // cell.
    if (start + charsPerRoute > text.size())
        return r;
    uint8_t b[sizeof(ModRecord)];
    for (size_t i = 0; i < sizeof(ModRecord); ++i)
        b[i] = readByte(text[start + 2 * i], text[start + 2 * i + 1]);
    r.sourceRow = readInt16(b + 0);
    r.destinationColumn = readInt16(b + 2);
    r.directAmount = readInt16(b + 4);
    r.controllerAmount = readInt16(b + 6);
    r.functionAmount = readInt16(b + 8);
    r.controller = readInt16(b + 10);
    r.function = readInt16(b + 12);
    r.flags = static_cast<uint16_t>(b[14] | (b[15] << 8));
    return r;
}

void appendRoute(std::string& text, const ModRecord& r)
{
    for (const int16_t v : { r.sourceRow, r.destinationColumn, r.directAmount, r.controllerAmount, r.functionAmount, r.controller,
                             r.function })
        writeInt16(text, static_cast<uint16_t>(v));
    writeInt16(text, r.flags);
}
} // namespace zelk::modtext
