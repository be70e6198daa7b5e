/*
 * Turns bytes into the framework's text form and back. Encoding is left to juce::MemoryBlock;
 * decode first has declaredSize check the count against the cap and the characters, and only then
 * sizes the buffer and unpacks the bits. Both passes use valueOf to tell which characters to skip,
 * so they agree on what carries data.
 */
#include "Base64Text.h"

namespace brevina::Base64Text
{
namespace
{
int valueOf(juce::juce_wchar c) noexcept
{
    if (c == '.')
        return 0;
    if (c >= 'A' && c <= 'Z')
        return 1 + (int) (c - 'A');
    if (c >= 'a' && c <= 'z')
        return 27 + (int) (c - 'a');
    if (c >= '0' && c <= '9')
        return 53 + (int) (c - '0');
    if (c == '+')
        return 63;
    return -1;
}
} // namespace

juce::String encode(const juce::MemoryBlock& bytes) { return bytes.toBase64Encoding(); }

juce::String encode(const void* data, size_t size) { return juce::MemoryBlock(data, size).toBase64Encoding(); }

juce::int64 declaredSize(const juce::String& text, size_t maxBytes, juce::String& reason)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;

    juce::uint64 count = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9')
    {
        count = count * 10 + (juce::uint64) (*p - '0');
        // The twelve-digit limit keeps count from overflowing even when maxBytes is huge; leading
        // zeros use up digits too.
        if (++digits > 12 || count > maxBytes)
        {
            reason = "byte count over the limit of " + juce::String((juce::int64) maxBytes);
            return -1;
        }
        ++p;
    }
    if (digits == 0 || *p != '.')
    {
        reason = "no byte count";
        return -1;
    }
    ++p;

    juce::uint64 characters = 0;
    for (; ! p.isEmpty(); ++p)
        if (valueOf(*p) >= 0)
            ++characters;
    // Bits rounded up to whole characters: 4 bytes are 32 bits, and (32 + 5) / 6 gives 6
    // characters.
    const auto expected = (count * 8 + 5) / 6;
    if (characters != expected)
    {
        reason = "byte count " + juce::String((juce::int64) count) + " not carried by the characters";
        return -1;
    }
    return (juce::int64) count;
}

Decoded decode(const juce::String& text, size_t maxBytes)
{
    Decoded result;
    const auto count = declaredSize(text, maxBytes, result.reason);
    if (count < 0)
        return result;

    // Zeroed, because the loop below sets bits and never clears one.
    result.bytes.setSize((size_t) count, true);
    auto* out = static_cast<juce::uint8*>(result.bytes.getData());
    auto p = text.getCharPointer();
    while (*p != '.')
        ++p;
    ++p;
    juce::uint64 bit = 0;
    const auto totalBits = (juce::uint64) count * 8;
    for (; ! p.isEmpty(); ++p)
    {
        const int v = valueOf(*p);
        if (v < 0)
            continue;
        // Stopping at totalBits keeps the spare bits of the last character out of the buffer: for
        // 1 byte, the second character gives only its lowest 2 bits.
        for (int b = 0; b < 6 && bit < totalBits; ++b, ++bit)
            if ((v >> b) & 1)
                out[bit >> 3] = (juce::uint8) (out[bit >> 3] | (1u << (bit & 7)));
    }
    result.ok = true;
    return result;
}
} // namespace brevina::Base64Text
