/*
 * Reads the size from fixed offsets at the start of a PNG, or walks the segments of a JPEG until a
 * frame header turns up. Bounds are checked before each read, and result is written only when the
 * function returns true.
 */
#include "ImageHeader.h"

#include <cstring>

namespace brevina
{
namespace
{
juce::uint32 be16(const juce::uint8* p) noexcept { return ((juce::uint32) p[0] << 8) | p[1]; }
juce::uint32 be32(const juce::uint8* p) noexcept { return (be16(p) << 16) | be16(p + 2); }

// 0xc4, 0xc8 and 0xcc lie within the range but are not frame headers, so they hold no picture
// size.
bool isFrameMarker(juce::uint8 m) noexcept
{
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}
} // namespace

bool readImageSize(const void* data, size_t size, ImageSize& result)
{
    const auto* b = static_cast<const juce::uint8*>(data);
    static const juce::uint8 pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= 24 && std::memcmp(b, pngSignature, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0)
    {
        const auto w = be32(b + 16), h = be32(b + 20);
        // Larger values would not fit the int fields of ImageSize.
        if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff)
            return false;
        result = { (int) w, (int) h };
        return true;
    }

    if (size < 4 || b[0] != 0xff || b[1] != 0xd8)
        return false;
    size_t pos = 2;
    while (pos + 4 <= size)
    {
        if (b[pos] != 0xff)
            return false;
        const auto marker = b[pos + 1];
        if (marker == 0xff)
        {
            ++pos; // fill byte
            continue;
        }
        // These markers stand alone, with no length field after them.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            pos += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda)
            return false; // image data before any frame header
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        const size_t length = be16(b + pos + 2);
        if (length < 2 || pos + 2 + length > size)
            return false;
        if (isFrameMarker(marker))
        {
            // Length 2, precision 1, height 2 and width 2 make 7 bytes.
            if (length < 7)
                return false;
            const auto h = be16(b + pos + 5), w = be16(b + pos + 7);
            if (w == 0 || h == 0)
                return false;
            result = { (int) w, (int) h };
            return true;
        }
        pos += 2 + length;
    }
    return false;
}
} // namespace brevina
