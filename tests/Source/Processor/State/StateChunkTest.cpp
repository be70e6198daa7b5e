// The host chunk's bytes and its reader's refusals.

#include "StateChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

using namespace brevina::state;

namespace
{
// The properties are chosen for what is hard to write as XML: quotes, an ampersand and angle
// brackets, tabs and a line break, a whole-numbered double, and a float widened to double.
juce::ValueTree sampleTree()
{
    juce::ValueTree tree ("Brev");
    tree.setProperty ("version", 6, nullptr);
    tree.setProperty ("name", "Say \"Hi\" & <go>", nullptr);
    tree.setProperty ("midiMap", "\t\t\"syn_hold_t\": [64, 0],\n", nullptr);
    tree.setProperty ("baseFreq", 440.0, nullptr);
    tree.setProperty ("keyboardScrollerPos", (double) 0.21f, nullptr);
    for (auto id : { "a", "b" })
    {
        juce::ValueTree p ("PARAM");
        p.setProperty ("id", id, nullptr);
        p.setProperty ("value", 0.5, nullptr);
        tree.appendChild (p, nullptr);
    }
    return tree;
}

// The size is passed explicitly because a chunk contains zero bytes, at which a plain C string
// would end.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Writes the header and text exactly as given. The length is not derived from the text and no
// closing zero is added, so a test can build blocks whose header contradicts their data.
juce::MemoryBlock chunkWith (juce::uint32 magic, juce::int32 n, const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt (n);
    out.write (text.data(), text.size());
    // The stream may have grown the block beyond what was written; the flush trims it to the real
    // size before it is returned.
    out.flush();
    return block;
}

// Keeps what the reader prints about bad input out of the test log. A capture must be ended before
// the next one starts, so both calls stay around the single read.
juce::ValueTree quietRead (const juce::MemoryBlock& block)
{
    testing::internal::CaptureStderr();
    auto tree = readChunk (block.getData(), (int) block.getSize());
    testing::internal::GetCapturedStderr();
    return tree;
}
} // namespace

TEST (StateChunk, BytesAreMagicLengthOneLineTextAndZero)
{
    juce::MemoryBlock block;
    // The block starts with other data to show that writing replaces the contents and does not
    // append to them.
    block.append ("old contents", 12);
    writeChunk (sampleTree(), block);
    const auto bytes = bytesOf (block);

    // The checks below read the length at byte 4 and cut the text at byte 8, so a shorter block
    // has to stop the test here.
    ASSERT_GE (bytes.size(), 9u);
    EXPECT_EQ (bytes.substr (0, 4), std::string ("\x56\x43\x32\x21"));
    const auto n = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    // The 9 bytes outside the text are four of magic, four of length and the closing zero, which
    // the length does not count.
    EXPECT_EQ (n, bytes.size() - 9);
    EXPECT_EQ (bytes.back(), '\0');

    const auto text = bytes.substr (8, n);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\r'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Brev version=\"6\"", 0), 0u) << text;
    EXPECT_NE (text.find ("name=\"Say &quot;Hi&quot; &amp; &lt;go&gt;\""), std::string::npos) << text;
    // Tabs and line breaks must be written as character references, because an XML parser turns
    // raw ones inside an attribute into spaces and the map would come back altered.
    EXPECT_NE (text.find ("midiMap=\"&#9;&#9;&quot;syn_hold_t&quot;: [64, 0],&#10;\""), std::string::npos) << text;
    EXPECT_NE (text.find ("baseFreq=\"440.0\""), std::string::npos) << text;
    // The float nearest to 0.21 printed with the digits of a double, so that reading it back gives
    // the same value.
    EXPECT_NE (text.find ("keyboardScrollerPos=\"0.2099999934434891\""), std::string::npos) << text;
    EXPECT_NE (text.find ("><PARAM id=\"a\" value=\"0.5\"/><PARAM id=\"b\" value=\"0.5\"/></Brev>"), std::string::npos)
        << text;
}

TEST (StateChunk, EmptyTreeIsOneEmptyElement)
{
    juce::MemoryBlock block;
    writeChunk (juce::ValueTree ("Brev"), block);
    // Cutting off the first 8 bytes leaves the text and its closing zero, which has to be added to
    // the expected string because a literal's own zero is not copied.
    EXPECT_EQ (bytesOf (block).substr (8), std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Brev/>") + '\0');
}

// Attributes come back from XML as text, so the comparison goes through strings and a conversion
// to double and not through the original types.
TEST (StateChunk, RoundTripsTheTree)
{
    juce::MemoryBlock block;
    const auto tree = sampleTree();
    writeChunk (tree, block);
    auto back = readChunk (block.getData(), (int) block.getSize());
    ASSERT_TRUE (back.isValid());
    EXPECT_EQ (back.getProperty ("name").toString(), tree.getProperty ("name").toString());
    EXPECT_EQ (back.getProperty ("midiMap").toString(), tree.getProperty ("midiMap").toString());
    EXPECT_EQ (back.getNumChildren(), 2);
    EXPECT_EQ ((double) back.getChild (1).getProperty ("value"), 0.5);
}

TEST (StateChunk, LengthBeyondTheDataIsCutToTheData)
{
    const std::string text = "<Brev name=\"x\"/>";
    // The header claims 1000 bytes where 16 follow. The reader takes what is there and still gets
    // the tree, so a length that is too large is no reason to refuse a block.
    auto block = chunkWith (chunkMagic, 1000, text);
    auto tree = readChunk (block.getData(), (int) block.getSize());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getProperty ("name").toString(), "x");
}

// Each block breaks a single rule of the format, or several at once in the random ones, and the
// reader must answer with an invalid tree and not crash.
TEST (StateChunk, RefusesHostileBlocks)
{
    const std::string good = "<Brev name=\"x\"/>";
    // The fixed seed produces the same random bytes in each run, so a failure can be repeated.
    std::mt19937 rng (7);
    std::string random (1000000, '\0');
    for (auto& c : random)
        c = (char) (rng() & 0xFF);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    cases.push_back ({ "8 bytes", chunkWith (chunkMagic, 0, "") });
    // The magic differs from the real one in its lowest byte only, and the text is good, so the
    // refusal has to come from comparing all four bytes.
    cases.push_back ({ "wrong magic", chunkWith (0x21324357, (int) good.size(), good + '\0') });
    // For the lengths 0 and -1 the text would parse as well; only the length makes these blocks
    // invalid.
    cases.push_back ({ "N 0", chunkWith (chunkMagic, 0, good + '\0') });
    cases.push_back ({ "N -1", chunkWith (chunkMagic, -1, good + '\0') });
    // Adding the 8 header bytes to this length would overflow a 32-bit int, so the limit has to be
    // worked out from the block's size.
    cases.push_back ({ "N max", chunkWith (chunkMagic, 0x7fffffff, "not xml at all") });
    cases.push_back ({ "zero text", chunkWith (chunkMagic, 5, std::string (6, '\0')) });
    cases.push_back ({ "not XML", chunkWith (chunkMagic, 11, "hello world") });
    // Entities that refer to other entities can grow a short text enormously, here to three times
    // the size in one step.
    cases.push_back ({ "doctype", chunkWith (chunkMagic, 200,
                                             "<!DOCTYPE Brev [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><Brev name=\"&b;\"/>") });
    std::string deep;
    // The elements are opened and never closed. A parser that calls itself for each level would go
    // 10000 levels deep before it found the end missing.
    for (int i = 0; i < 10000; ++i)
        deep += "<Brev>";
    cases.push_back ({ "10000 nested", chunkWith (chunkMagic, (int) deep.size(), deep) });
    cases.push_back ({ "random", chunkWith ((juce::uint32) rng(), 999999, random) });
    cases.push_back ({ "random with magic", chunkWith (chunkMagic, 999991, random) });
    // Well-formed XML, refused for the name of its root alone.
    cases.push_back ({ "root Foo", chunkWith (chunkMagic, 7, "<Foo/>") });

    for (const auto& c : cases)
        EXPECT_FALSE (quietRead (c.block).isValid()) << c.what;

    EXPECT_FALSE (readChunk (nullptr, 100).isValid());
    const char tiny[4] = { 0x56, 0x43, 0x32, 0x21 };
    // Four bytes hold the magic but no length, so the size has to be checked before the header is
    // read.
    EXPECT_FALSE (readChunk (tiny, 4).isValid());
}
