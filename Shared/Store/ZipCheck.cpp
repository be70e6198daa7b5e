/*
 * Validates a ZIP held in memory, starting from its last 22 bytes: the end record locates the
 * central directory, and each directory record locates its entry's local header and data. Offsets
 * and lengths come from the archive itself, so they are compared with the bytes available before
 * anything is read through them. The first failed test returns its reason, and entries then holds
 * just the records accepted before it, so the list is complete only when the result is empty.
 */
#include "ZipCheck.h"

#include <cstring>

namespace brevina
{
namespace
{
// ZIP numbers are little-endian: the bytes 50 4b 03 04 read as 0x04034b50. Neither helper checks
// bounds, so the caller must do so first.
juce::uint32 u16(const juce::uint8* p) noexcept { return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8); }
juce::uint32 u32(const juce::uint8* p) noexcept { return u16(p) | (u16(p + 2) << 16); }

constexpr juce::uint32 endSignature = 0x06054b50;
constexpr juce::uint32 centralSignature = 0x02014b50;
constexpr juce::uint32 localSignature = 0x04034b50;
constexpr const char* extension = ".brevinaPreset";
} // namespace

bool isPackEntryName(const char* bytes, size_t size)
{
    const size_t extensionLength = std::strlen(extension);
    // The extension is 14 bytes long, so the shortest accepted name has 15.
    if (size <= extensionLength || size > 1024)
        return false;
    if (! juce::CharPointer_UTF8::isValidString(bytes, (int) size))
        return false;
    for (size_t i = 0; i < size; ++i)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
        const auto c = (unsigned char) bytes[i];
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
        if (c == '.' && i + 1 < size && bytes[i + 1] == '.')
            return false;
    }
    return std::memcmp(bytes + size - extensionLength, extension, extensionLength) == 0;
}

juce::String checkZipArchive(const juce::MemoryBlock& archive, const PackLimits& limits,
                             std::vector<ZipEntryInfo>& entries)
{
    entries.clear();
    const auto* data = static_cast<const juce::uint8*>(archive.getData());
    const size_t size = archive.getSize();
    // Without this test, size - 22 would wrap round to a huge offset.
    if (size < 22)
        return "not a ZIP archive";

    // The end record closes the archive; the zip builder writes no comment.
    const size_t end = size - 22;
    if (u32(data + end) != endSignature)
        return "not a ZIP archive or truncated";
    if (u16(data + end + 20) != 0)
        return "archive comment present";
    if (u16(data + end + 4) != 0 || u16(data + end + 6) != 0)
        return "multi-part archive";
    const auto onDisk = u16(data + end + 8);
    const auto total = u16(data + end + 10);
    const auto directorySize = (size_t) u32(data + end + 12);
    const auto directoryOffset = (size_t) u32(data + end + 16);
    if (onDisk != total)
        return "multi-part archive";
    if ((int) total > limits.maxEntries)
        return "more than " + juce::String(limits.maxEntries) + " entries";
    // The directory must exactly fill the gap up to the end record. One stored entry of 100 bytes
    // with a 20-byte name and no extra fields puts the directory at 30 + 20 + 100 = 150 and the
    // end record at 150 + 46 + 20 = 216, so directorySize must be 66. Testing the offset first
    // keeps the subtraction from wrapping.
    if (directoryOffset > end || directorySize != end - directoryOffset)
        return "central directory outside the archive";

    size_t pos = directoryOffset;
    for (juce::uint32 i = 0; i < total; ++i)
    {
        // pos never passes end, because headerLength is checked before pos advances, so end - pos
        // cannot wrap.
        if (end - pos < 46 || u32(data + pos) != centralSignature)
            return "central directory truncated";
        const auto* h = data + pos;
        const auto flags = u16(h + 8);
        const int method = (int) u16(h + 10);
        const auto compressed = u32(h + 20);
        const auto uncompressed = u32(h + 24);
        const size_t nameLength = u16(h + 28);
        const size_t extraLength = u16(h + 30);
        const size_t commentLength = u16(h + 32);
        const size_t localOffset = u32(h + 42);
        const size_t headerLength = 46 + nameLength + extraLength + commentLength;
        if (end - pos < headerLength)
            return "central directory truncated";
        if ((flags & 1) != 0)
            return "encrypted entry";
        if (method != 0 && method != 8)
            return "entry compressed with method " + juce::String(method);
        if ((size_t) uncompressed > limits.maxEntryBytes)
            return "entry declares " + juce::String((juce::int64) uncompressed) + " bytes";
        if (method == 0 && compressed != uncompressed)
            return "stored entry with two sizes";

        const char* name = reinterpret_cast<const char*>(h + 46);
        if (! isPackEntryName(name, nameLength))
            return "entry name refused: " + juce::String::fromUTF8(name, (int) nameLength).replaceCharacters("\r\n\t", "   ");

        if (localOffset > directoryOffset || directoryOffset - localOffset < 30 || u32(data + localOffset) != localSignature)
            return "entry data outside the archive";
        // The local header carries its own name and extra lengths, which may differ from the
        // directory's, so the start of the data is worked out from these.
        const size_t localHeader = 30 + (size_t) u16(data + localOffset + 26) + (size_t) u16(data + localOffset + 28);
        if (directoryOffset - localOffset < localHeader || directoryOffset - localOffset - localHeader < compressed)
            return "entry data outside the archive";

        ZipEntryInfo info;
        info.name = juce::String::fromUTF8(name, (int) nameLength);
        info.compressedSize = compressed;
        info.uncompressedSize = uncompressed;
        info.method = method;
        entries.push_back(info);
        pos += headerLength;
    }
    if (pos != end)
        return "central directory holds more than its entries";
    return {};
}
} // namespace brevina
