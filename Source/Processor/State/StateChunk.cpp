/*
 * Writes a state tree as a framed block of bytes and reads such a block back, checking the frame
 * before the text is parsed.
 */
#include "StateChunk.h"

namespace brevina::state
{
juce::String chunkText (const juce::ValueTree& tree)
{
    // An invalid tree has no XML and gives empty text; its chunk has N = 0, which readChunk turns
    // away.
    auto xml = tree.createXml();
    if (xml == nullptr)
        return {};
    return xml->toString (juce::XmlElement::TextFormat().singleLine());
}

void writeChunk (const juce::ValueTree& tree, juce::MemoryBlock& dest)
{
    const auto text = chunkText (tree);
    const auto length = text.getNumBytesAsUTF8();

    dest.reset();
    juce::MemoryOutputStream out (dest, false);
    out.writeInt ((int) chunkMagic);
    // Holds the place of N until the size is known.
    out.writeInt (0);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
    // Trims the block to the bytes written; the size read next would otherwise include spare
    // capacity.
    out.flush();

    // N = size - 9, written after the fact like the framework's own chunk writer.
    const auto n = (juce::uint32) (dest.getSize() - 9);
    // Lowest byte first: N = 300 is stored as 2C 01 00 00.
    auto* bytes = static_cast<juce::uint8*> (dest.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = (juce::uint8) ((n >> (8 * i)) & 0xFF);
}

juce::ValueTree readChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto magic = juce::ByteOrder::littleEndianInt (bytes);
    // Read as signed, so a length with the top bit set is negative and is refused below.
    const auto n = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (magic != chunkMagic || n <= 0)
        return {};

    // For 100 bytes of text the block has 109, and the smaller of 100 and 101 leaves out the
    // closing zero.
    const auto length = std::min ((std::size_t) n, (std::size_t) sizeInBytes - 8);
    return readValueTree (bytes + 8, length, chunkLimits(), "state chunk");
}
} // namespace brevina::state
