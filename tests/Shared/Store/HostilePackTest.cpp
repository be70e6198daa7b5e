// Packs are outside input: every limit of the reader, shown on hostile packs.

#include "Base64Text.h"
#include "ImageHeader.h"
#include "StoreTestSupport.h"
#include "ZipCheck.h"

#include <gtest/gtest.h>

using brevina::ZKStoreManager;
using namespace storetest;

namespace
{
// Puts the value together byte by byte, lowest byte first as ZIP stores it, so neither alignment
// nor the host's byte order matters. The four bytes from at on must lie within the block.
juce::uint32 u32At(const juce::MemoryBlock& b, size_t at)
{
    const auto* p = static_cast<const juce::uint8*>(b.getData()) + at;
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8) | ((juce::uint32) p[2] << 16) | ((juce::uint32) p[3] << 24);
}

// Counterpart of u32At: overwrites four bytes in place and leaves the block's size alone.
// 0x01020304 is written as 04 03 02 01.
void putU32(juce::MemoryBlock& b, size_t at, juce::uint32 v)
{
    auto* p = static_cast<juce::uint8*>(b.getData()) + at;
    for (int i = 0; i < 4; ++i)
        p[i] = (juce::uint8) (v >> (8 * i));
}

// Offset of the first central directory header.
size_t centralDirectory(const juce::MemoryBlock& zip) { return u32At(zip, zip.getSize() - 22 + 16); }

ZKStoreManager::ReadResult readArchive(const juce::MemoryBlock& zip)
{
    const auto element = packWithArchive(zip);
    return ZKStoreManager::readPack(element.get());
}

// Builds just enough of a JPEG for its size to be found: the start marker, a short APP0 segment
// and a frame header, with no image data. Height comes before width, high byte first, so 512
// becomes 02 00. Each side must fit 16 bits.
juce::MemoryBlock jpegHeader(int width, int height)
{
    const int bytes[] = { 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08,
                          (height >> 8) & 0xff, height & 0xff, (width >> 8) & 0xff, width & 0xff, 0x03 };
    juce::MemoryBlock block;
    for (int b : bytes)
    {
        const auto c = (juce::uint8) b;
        block.append(&c, 1);
    }
    // The frame header declares 17 bytes (0x11) but only 8 of them are written above; the zero
    // padding covers the other 9, so the segment does not run past the end of the block.
    block.setSize(block.getSize() + 32, true);
    return block;
}
} // namespace

TEST(HostilePack, DocumentsRefusedByTheIntake)
{
    // None of these 100000 tags is closed. A parser that recursed once per tag would go that deep
    // before it found out, so the refusal has to come without using up the stack.
    const auto deep = juce::String::repeatedString("<a>", 100000);
    const juce::String cases[] = {
        "this is not XML",
        "<StoreItem name=\"x\"",
        "<?xml version=\"1.0\"?><!DOCTYPE StoreItem [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<StoreItem name=\"&b;\"><data/></StoreItem>",
        "<StoreItem>" + deep + "</StoreItem>",
        juce::String::repeatedString("x", (int) (16u << 20) + 1),
    };
    for (const auto& text : cases)
        EXPECT_EQ(ZKStoreManager::readPackText(text, "hostile document"), nullptr) << text.substring(0, 60);
}

TEST(HostilePack, ByteCountsRefusedBeforeAllocating)
{
    const auto good = zipOf(entriesNamed({ "A" })).toBase64Encoding();
    // JUCE's text form is the byte count, a dot and then the encoded characters. Keeping the
    // characters apart lets each case below join unchanged data to a different count.
    const auto body = good.fromFirstOccurrenceOf(".", false, false);
    // The count must be there, be in range and agree with the characters. Each character carries
    // six bits, so one byte more needs at least one more character than there is, and three bytes
    // fewer leave four characters over.
    const juce::String cases[] = {
        "-1." + body,
        "4000000000." + body,
        "99999999999999999999." + body,
        juce::String(good.upToFirstOccurrenceOf(".", false, false).getIntValue() + 1) + "." + body, // not carried
        juce::String(good.upToFirstOccurrenceOf(".", false, false).getIntValue() - 3) + "." + body,
        "." + body,
        body,
        "12" + body.substring(0, 2),
    };
    for (const auto& text : cases)
    {
        juce::String reason;
        // A negative result is the refusal; the same text must then be refused by both ways of
        // reading a pack, with a reason from readPack and a plain null from getItemFromPackXml.
        EXPECT_LT(brevina::Base64Text::declaredSize(text, 16u << 20, reason), 0) << text.substring(0, 30);
        const auto element = packWithArchiveText(text);
        const auto result = ZKStoreManager::readPack(element.get());
        EXPECT_EQ(result.item, nullptr) << text.substring(0, 30);
        EXPECT_TRUE(result.reason.isNotEmpty());
        EXPECT_EQ(ZKStoreManager::getItemFromPackXml(element.get(), "hostile counts"), nullptr);
    }
    // The well-formed text reads.
    const auto element = packWithArchiveText(good);
    ASSERT_NE(ZKStoreManager::readPack(element.get()).item, nullptr);
}

TEST(HostilePack, TruncatedOrNonZipArchivesAreRefused)
{
    const auto zip = zipOf(entriesNamed({ "A", "B" }));
    // An archive without a comment ends in a 22-byte record that points to the directory. Each of
    // these cuts damages or removes that record, up to the last one, which leaves a single byte.
    for (size_t cut : { (size_t) 1, (size_t) 10, (size_t) 22, zip.getSize() / 2, zip.getSize() - 1 })
    {
        juce::MemoryBlock truncated(zip.getData(), zip.getSize() - cut);
        const auto r = readArchive(truncated);
        EXPECT_EQ(r.item, nullptr) << cut;
    }
    // Cut from the front: the directory points outside.
    juce::MemoryBlock front(static_cast<const char*>(zip.getData()) + 40, zip.getSize() - 40);
    EXPECT_EQ(readArchive(front).item, nullptr);
    juce::MemoryBlock garbage(1000);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random(3).fillBitsRandomly(garbage.getData(), garbage.getSize());
    EXPECT_EQ(readArchive(garbage).item, nullptr);
}

TEST(HostilePack, TenThousandEntriesAreRefused)
{
    std::vector<ZKStoreManager::PackEntry> entries;
    for (int i = 0; i < 10000; ++i)
        entries.push_back({ "E" + juce::String(i) + ".brevinaPreset", bytesOf("<Brev/>"), packTime() });
    const auto r = readArchive(zipOf(entries));
    EXPECT_EQ(r.item, nullptr);
    EXPECT_TRUE(r.reason.contains("256"));

    // The limit includes its own value: the first 256 of the same entries are read, which also
    // shows that the entries themselves were not the ground for the refusal above.
    std::vector<ZKStoreManager::PackEntry> allowed(entries.begin(), entries.begin() + 256);
    const auto ok = readArchive(zipOf(allowed));
    ASSERT_NE(ok.item, nullptr) << ok.reason;
    EXPECT_EQ(ok.item->presets.size(), 256);
}

TEST(HostilePack, AnEntryDeclaringFourGibibytesIsRefused)
{
    auto zip = zipOf(entriesNamed({ "A" }));
    // The field at 16 in the 22-byte end record holds the directory's offset. In a directory
    // header the uncompressed size lies at 24, so only a declared number changes here and the
    // entry's data stays small.
    const auto dir = centralDirectory(zip);
    putU32(zip, dir + 24, 0xffffffffu); // uncompressed size
    const auto r = readArchive(zip);
    EXPECT_EQ(r.item, nullptr);
    EXPECT_TRUE(r.reason.contains("declares"));
}

TEST(HostilePack, OneHundredMegabytesOfDeflatedZerosAreRefused)
{
    juce::MemoryBlock zeros(100u << 20, true);
    auto zip = zipOf({ { "Z.brevinaPreset", zeros, packTime() } }, 9);
    // Makes sure that the compressed archive is small, so the refusals below are about what the
    // entry unpacks to and not about the size of the archive.
    ASSERT_LT(zip.getSize(), 1u << 20);
    const auto honest = readArchive(zip);
    EXPECT_EQ(honest.item, nullptr);

    // Declaring a small size does not help: the bounded reader stops at 1 MiB.
    putU32(zip, centralDirectory(zip) + 24, 100);
    const auto lying = readArchive(zip);
    EXPECT_EQ(lying.item, nullptr);
    EXPECT_TRUE(lying.reason.contains("larger than")) << lying.reason;
}

TEST(HostilePack, AllEntriesTogetherAreCapped)
{
    // 40 entries just under 1 MiB each pass one by one but not together.
    brevina::PackLimits limits;
    std::vector<ZKStoreManager::PackEntry> entries;
    // The tag around the filler takes 16 characters, so each text ends 48 bytes under
    // maxEntryBytes and the limit for a single entry does not refuse it. Only the sum over the 40
    // entries can.
    const auto big = "<Brev notes=\"" + juce::String::repeatedString("n", (int) limits.maxEntryBytes - 64) + "\"/>";
    for (int i = 0; i < 40; ++i)
        entries.push_back({ "Big" + juce::String(i) + ".brevinaPreset", bytesOf(big), packTime() });
    const auto r = readArchive(zipOf(entries, 9));
    EXPECT_EQ(r.item, nullptr);
    EXPECT_TRUE(r.reason.contains("in all")) << r.reason;
}

TEST(HostilePack, EntryNamesWithFoldersOrOtherExtensionsRefuseThePack)
{
    const char* refused[] = { "../x.brevinaPreset", "/etc/x.brevinaPreset", "a\\b.brevinaPreset", "sub/x.brevinaPreset",
                              "x.brevinaPreset.exe", "x.txt", ".brevinaPreset", "tab\t.brevinaPreset",
                              "a..b.brevinaPreset", "\\x.brevinaPreset", "x.BREVINAPRESET" };
    for (const auto* name : refused)
    {
        // A good entry goes first, so a null item shows that one refused name costs the entire
        // pack. Unreadable entry texts are treated more mildly, see
        // BadEntryTextsAreSkippedWithANote.
        auto entries = entriesNamed({ "Fine" });
        entries.push_back({ juce::String::fromUTF8(name), bytesOf(presetText("Bad")), packTime() });
        const auto r = readArchive(zipOf(entries));
        EXPECT_EQ(r.item, nullptr) << name;
        EXPECT_TRUE(r.reason.startsWith("entry name refused")) << name << ": " << r.reason;
    }
    // The length is given in bytes: two bytes that are not UTF-8 plus the 14 of the extension make
    // 16, and the 11 of "Acid Bass 1" plus 14 make 25.
    EXPECT_FALSE(brevina::isPackEntryName("\xff\xfe.brevinaPreset", 16));
    EXPECT_TRUE(brevina::isPackEntryName("Acid Bass 1.brevinaPreset", 25));
}

TEST(HostilePack, BadEntryTextsAreSkippedWithANote)
{
    auto entries = entriesNamed({ "Good One" });
    entries.push_back({ "Latin.brevinaPreset", juce::MemoryBlock("<Brev name=\"\xe9\"/>", 16), packTime() });
    // The nul comes after a complete element, so a reader that took the bytes as a C string would
    // stop there and accept the entry. The explicit length of 9 keeps the nul and the x in the
    // block.
    entries.push_back({ "Nul.brevinaPreset", juce::MemoryBlock("<Brev/>\0x", 9), packTime() });
    entries.push_back({ "Text.brevinaPreset", bytesOf("plain words"), packTime() });
    entries.push_back({ "Entity.brevinaPreset",
                        bytesOf("<!DOCTYPE Brev [<!ENTITY a \"b\">]><Brev name=\"&a;\"/>"), packTime() });
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<x>";
    entries.push_back({ "Deep.brevinaPreset", bytesOf("<Brev>" + deep), packTime() });
    entries.push_back({ "Good Two.brevinaPreset", bytesOf(presetText("Good Two")), packTime() });

    const auto r = readArchive(zipOf(entries));
    ASSERT_NE(r.item, nullptr) << r.reason;
    ASSERT_EQ(r.item->presets.size(), 2);
    EXPECT_EQ(r.item->presets[0]->getStringAttribute("name"), "Good One");
    EXPECT_EQ(r.item->presets[1]->getStringAttribute("name"), "Good Two");
    EXPECT_EQ(r.notes.size(), 5);
    // Notes follow the order of the entries in the archive, with the good ones adding none: Latin
    // is 0, Nul is 1 and Text is 2.
    EXPECT_TRUE(r.notes[0].contains("Latin") && r.notes[0].contains("UTF-8"));
    EXPECT_TRUE(r.notes[2].contains("Text"));
}

TEST(HostilePack, OversizedOrHugeDeclaredPicturesAreDropped)
{
    struct Case
    {
        juce::MemoryBlock picture;
        bool kept;
    };
    juce::MemoryBlock tooLarge = jpegHeader(512, 512);
    // The header still says 512 by 512, which is accepted further down, so one byte over 1 MiB is
    // the only ground for dropping this picture.
    tooLarge.setSize((1u << 20) + 1, true);
    juce::MemoryBlock png;
    // The PNG signature, then an IHDR chunk of declared length 13, of which only width and height
    // follow, 512 each. These 24 bytes are enough for the picture to be kept.
    for (int b : std::initializer_list<int> { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 2, 0, 0, 0, 2, 0 })
    {
        const auto c = (juce::uint8) b;
        png.append(&c, 1);
    }
    juce::MemoryBlock hugePng(png);
    static_cast<juce::uint8*>(hugePng.getData())[17] = 0x10; // 4096 wide
    // 2048 on each side is still kept and 2049 on one side is not, however small the other side
    // is.
    const Case cases[] = {
        { jpegHeader(60000, 60000), false }, { jpegHeader(2049, 16), false }, { jpegHeader(2048, 2048), true },
        { jpegHeader(512, 512), true },      { tooLarge, false },             { png, true },
        { hugePng, false },                  { juce::MemoryBlock("GIF89a....", 10), false },
    };
    for (const auto& c : cases)
    {
        auto element = ZKStoreManager::makeStoreItem(describedItem(), c.picture, entriesNamed({ "A" }));
        const auto r = ZKStoreManager::readPack(element.get());
        ASSERT_NE(r.item, nullptr);
        EXPECT_EQ(r.item->thumbnail.isNotEmpty(), c.kept) << c.picture.getSize();
        EXPECT_EQ(r.item->presets.size(), 1); // the pack itself is fine
        EXPECT_EQ(r.notes.size(), c.kept ? 0 : 1);
    }
    // A thumbnail whose count is not carried is dropped as well.
    auto element = ZKStoreManager::makeStoreItem(describedItem(), jpegHeader(8, 8), entriesNamed({ "A" }));
    element->setAttribute("thumbnail", "-5.AAAA");
    EXPECT_TRUE(ZKStoreManager::readPack(element.get()).item->thumbnail.isEmpty());

    brevina::ImageSize size;
    const auto header = jpegHeader(60000, 60000);
    // Reading the size does not judge it: 60000 is reported as it stands and the limit is applied
    // elsewhere. 60000 is 0xEA60, which a signed 16-bit read would turn into -5536.
    ASSERT_TRUE(brevina::readImageSize(header.getData(), header.getSize(), size));
    EXPECT_EQ(size.width, 60000);
    EXPECT_EQ(size.height, 60000);
}

TEST(HostilePack, EncryptedOrUnknownMethodsAreRefused)
{
    for (int which = 0; which < 2; ++which)
    {
        auto zip = zipOf(entriesNamed({ "A" }));
        // Only the directory header is altered, at 8 for the flags and at 10 for the method; the
        // local header and the data stay as they were.
        auto* p = static_cast<juce::uint8*>(zip.getData()) + centralDirectory(zip);
        if (which == 0)
            p[8] |= 1; // encrypted
        else
            p[10] = 12; // bzip2
        EXPECT_EQ(readArchive(zip).item, nullptr) << which;
    }
}
