// The pack file format: writer, reader, the memory-block text form and publishing.

#include "Base64Text.h"
#include "PluginPresetManager.h"
#include "StoreTestSupport.h"
#include "Shared/Presets/LibraryFixture.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

using brevina::ZKStoreItem;
using brevina::ZKStoreManager;
using namespace storetest;

namespace
{
// Owns a folder with a random 64-bit name, so tests running side by side don't meet. The member's
// initialiser runs before the constructor body, which therefore has the path to create. The
// destructor removes the folder even when an ASSERT leaves the test early.
struct TempFolder
{
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("packs-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST(PackFormat, WrittenFromFilesReadsBackWithTheSameTextsAndPresetsInOrder)
{
    TempFolder temp;
    juce::Array<juce::File> files;
    // Not in alphabetical order, so a writer that sorted its files would fail the order checks
    // below.
    for (const auto* name : { "Zeta", "Alpha", "Mid" })
    {
        auto f = temp.folder.getChildFile(juce::String(name) + ".brevinaPreset");
        ASSERT_TRUE(f.replaceWithText(presetText(name)));
        files.add(f);
    }
    // The list is now Zeta, Missing, Alpha, Mid and the folder. A gap in the middle shows that
    // skipping one file neither stops the loop nor disturbs the order of the rest.
    files.insert(1, temp.folder.getChildFile("Missing.brevinaPreset"));
    files.add(temp.folder); // a folder is left out too

    auto item = describedItem("Three", "three-sku");
    const auto element = ZKStoreManager::makeStoreItem(item, temp.folder.getChildFile("no picture.jpg"), files);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getTagName(), "StoreItem");

    // Writer order of the attributes, then the one "data" child.
    juce::StringArray attributes;
    for (int i = 0; i < element->getNumAttributes(); ++i)
        attributes.add(element->getAttributeName(i));
    // The order matters beyond this test, because the embedded packs are compared with the
    // generator's text byte for byte.
    EXPECT_EQ(attributes.joinIntoString(","), "name,sku,description,date,author,version,price,flag,thumbnail");
    // Without a picture the attribute is still written, with an empty value.
    EXPECT_EQ(element->getStringAttribute("thumbnail"), "");
    ASSERT_EQ(element->getNumChildElements(), 1);
    EXPECT_EQ(element->getChildElement(0)->getTagName(), "data");

    // The reader gets a plain pointer and the test keeps ownership. It has to leave the element
    // intact, as its data is decoded again further down.
    const auto read = ZKStoreManager::getItemFromPackXml(element.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Three");
    EXPECT_EQ(read->sku, "three-sku");
    EXPECT_EQ(read->description, "Described");
    EXPECT_EQ(read->date, "2023-11-21");
    EXPECT_EQ(read->author, "Zelk");
    EXPECT_EQ(read->version, 1);
    EXPECT_EQ(read->flag, 1);
    EXPECT_EQ(read->price, "Included");
    ASSERT_EQ(read->presets.size(), 3);
    EXPECT_EQ(read->presets[0]->getStringAttribute("name"), "Zeta");
    EXPECT_EQ(read->presets[1]->getStringAttribute("name"), "Alpha");
    EXPECT_EQ(read->presets[2]->getStringAttribute("name"), "Mid");

    // Entries stored uncompressed under the files' own names, in the given order.
    juce::MemoryBlock archive;
    ASSERT_TRUE(archive.fromBase64Encoding(element->getChildByName("data")->getAllSubText()));
    juce::MemoryInputStream in(archive, false);
    juce::ZipFile zip(in);
    ASSERT_EQ(zip.getNumEntries(), 3);
    // The entry name is the bare file name with its extension, without the temporary folder's
    // path.
    EXPECT_EQ(zip.getEntry(0)->filename, "Zeta.brevinaPreset");
    EXPECT_EQ(zip.getEntry(2)->filename, "Mid.brevinaPreset");
}

// Opening a named pipe for reading blocks until something opens it for writing. The writer
// therefore has to find out what kind of file it has before it opens it, for the picture as well
// as for the presets.
TEST(PackFormat, PipesInPlaceOfThePictureOrAPresetAreLeftOutWithoutWaiting)
{
    TempFolder temp;
    const auto preset = temp.folder.getChildFile("Real.brevinaPreset");
    ASSERT_TRUE(preset.replaceWithText(presetText("Real")));
    const auto picturePipe = temp.folder.getChildFile("p.jpg");
    const auto presetPipe = temp.folder.getChildFile("Pipe.brevinaPreset");
    ASSERT_TRUE(brevina::testing::makeFifo(picturePipe.getFullPathName().toStdString()));
    ASSERT_TRUE(brevina::testing::makeFifo(presetPipe.getFullPathName().toStdString()));

    // Declared outside the lambda, which fills it by reference, so that the result can be examined
    // once the timed call has returned.
    std::unique_ptr<juce::XmlElement> element;
    ::testing::internal::CaptureStderr();
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "pack from pipes", [&] {
        element = ZKStoreManager::makeStoreItem(describedItem(), picturePipe, { presetPipe, preset });
    }, { picturePipe.getFullPathName().toStdString(), presetPipe.getFullPathName().toStdString() });
    // Ends the capture before the first ASSERT, since an early return would otherwise leave stderr
    // redirected for later tests.
    const auto err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("thumbnail"), "");
    const auto read = ZKStoreManager::getItemFromPackXml(element.get());
    ASSERT_NE(read, nullptr);
    // The real preset comes after the pipe in the list, so this also shows that a refused file
    // doesn't end the loop.
    ASSERT_EQ(read->presets.size(), 1);
    // Leaving a file out is not silent: each pipe has to be reported on stderr with its full path.
    EXPECT_NE(err.find(picturePipe.getFullPathName().toStdString()), std::string::npos) << err;
    EXPECT_NE(err.find(presetPipe.getFullPathName().toStdString()), std::string::npos) << err;
}

TEST(PackFormat, ThePictureFileIsCarriedWhole)
{
    TempFolder temp;
    juce::MemoryBlock jpeg;
    for (int b : { 0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x02, 0x00, 0x02, 0x00, 0x03 })
        jpeg.append(&b, 1);
    // Grows the 12 bytes to 64 and fills the other 52 with zeros. Handling the picture as a C
    // string would cut it at the first zero byte.
    jpeg.setSize(64, true);
    const auto picture = temp.folder.getChildFile("p.jpg");
    ASSERT_TRUE(picture.replaceWithData(jpeg.getData(), jpeg.getSize()));
    // An empty file list is allowed and still gives a pack that can be read, with no presets in
    // it.
    const auto element = ZKStoreManager::makeStoreItem(describedItem(), picture, {});
    EXPECT_EQ(element->getStringAttribute("thumbnail"), jpeg.toBase64Encoding());
    const auto read = ZKStoreManager::getItemFromPackXml(element.get());
    ASSERT_NE(read, nullptr);
    // The reader keeps the picture in its text form. Decoding is left to whoever uses the item.
    EXPECT_EQ(read->thumbnail, jpeg.toBase64Encoding());
    EXPECT_EQ(read->presets.size(), 0);
}

TEST(PackFormat, AnElementWithoutAttributesOrTextIsAnEmptyItem)
{
    // The tag name is arbitrary on purpose: the reader does not insist on "StoreItem".
    juce::XmlElement element("Anything");
    const auto item = ZKStoreManager::getItemFromPackXml(&element);
    ASSERT_NE(item, nullptr);
    for (const auto* text : { &item->name, &item->sku, &item->description, &item->author, &item->date, &item->price,
                              &item->thumbnail })
        EXPECT_TRUE(text->isEmpty());
    EXPECT_EQ(item->version, 0);
    EXPECT_EQ(item->flag, 0);
    EXPECT_EQ(item->presets.size(), 0);
    // Null in gives null out, which a caller can tell from the empty item that a bare element
    // gives.
    EXPECT_EQ(ZKStoreManager::getItemFromPackXml(nullptr), nullptr);
}

TEST(PackFormat, NumbersReadWithTheAtoiRules)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Leading space is skipped and reading stops at the first character that isn't a digit, so "
    // 7x" is 7, while text without digits is 0. The last case is too large for 32 bits and is held
    // at 2147483647 instead of wrapping.
    for (const auto& c : { Case { "SALE", 0 }, Case { "2", 2 }, Case { " 7x", 7 }, Case { "-3", -3 }, Case { "", 0 },
                           Case { "99999999999", 2147483647 } })
    {
        juce::XmlElement element("StoreItem");
        element.setAttribute("flag", c.text);
        element.setAttribute("version", c.text);
        const auto item = ZKStoreManager::getItemFromPackXml(&element);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->flag, c.value) << c.text;
        EXPECT_EQ(item->version, c.value) << c.text;
    }
}

TEST(PackFormat, MemoryBlockTextFormOfThreeBytes)
{
    const juce::uint8 bytes[] = { 0x01, 0x02, 0x03 };
    // Three bytes are 24 bits, so four characters of 6 bits follow "3.". Read from the lowest bits
    // up, 01 02 03 gives the values 1, 8, 48 and 0, and so "3.AHv.".
    const auto text = brevina::Base64Text::encode(bytes, 3);
    ASSERT_EQ(text.length(), 6);
    EXPECT_TRUE(text.startsWith("3."));
    // A character's position is its value: the dot is 0, A is 1 and + is 63. As the dot is also a
    // digit, only the first one in a text ends the byte count.
    const juce::String alphabet(".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(alphabet.containsChar(text[i]));
    // Least significant bits of the first byte first: 0x01 -> 1 = "A" for the first six bits.
    EXPECT_EQ(text[2], 'A');

    // The same text whole, then broken by a line feed as "3.AH", "v." and by a carriage return and
    // line feed as "3.A", "Hv.". Line breaks must not count as characters of the data.
    for (const auto& form : { text, text.substring(0, 4) + "\n" + text.substring(4), text.substring(0, 3) + "\r\n" + text.substring(3) })
    {
        const auto decoded = brevina::Base64Text::decode(form, 16);
        ASSERT_TRUE(decoded.ok) << form;
        EXPECT_EQ(decoded.bytes, juce::MemoryBlock(bytes, 3));
    }
}

TEST(PackFormat, TextFormDecodesAsTheFrameworkDoesOnEveryLength)
{
    // A fixed seed, so a failure at some size comes back with the same bytes on the next run.
    juce::Random random(11);
    // Covers every remainder of the length by three, where the last character is only partly
    // filled, and size 0, whose text is just "0.".
    for (int size = 0; size < 200; ++size)
    {
        juce::MemoryBlock block((size_t) size);
        random.fillBitsRandomly(block.getData(), block.getSize());
        const auto text = block.toBase64Encoding();
        const auto ours = brevina::Base64Text::decode(text, 1 << 20);
        ASSERT_TRUE(ours.ok) << size;
        EXPECT_EQ(ours.bytes, block) << size;
    }
}

TEST(PackFormat, PackDatesInMilliseconds)
{
    EXPECT_EQ(ZKStoreManager::packDateMilliseconds("2023-11-21"), 1700524800000);
    // The first day of 1970 is valid and also gives 0, so a result of 0 does not by itself mean
    // that the text was refused.
    EXPECT_EQ(ZKStoreManager::packDateMilliseconds("1970-01-01"), 0);
    // In turn: wrong separators, no text, a day November doesn't have, a month past 12, a
    // two-digit year, a stray letter in the day, and no date at all.
    for (const auto* other : { "2023/10/26", "", "2023-11-31", "2023-13-01", "23-11-21", "2023-11-2x", "later" })
        EXPECT_EQ(ZKStoreManager::packDateMilliseconds(other), 0) << other;
}

TEST(PackFormat, DocumentFormsOfAuthoringAndEmbedding)
{
    // The long name makes the start tag long enough for a wrapping writer to break it, which the
    // sku check below relies on.
    auto element = ZKStoreManager::makeStoreItem(describedItem("A rather long pack name for wrapping", "sku"),
                                                 juce::MemoryBlock(), entriesNamed({ "One" }));
    const auto authored = ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::authoring);
    EXPECT_TRUE(authored.startsWith("<?xml"));
    EXPECT_TRUE(authored.contains("\r\n"));
    const auto embedded = ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::embedded);
    EXPECT_TRUE(embedded.startsWith("<StoreItem name="));
    EXPECT_FALSE(embedded.containsChar('\r'));
    // Searches the first line alone and then the whole text. If the tag were wrapped before sku,
    // the first search would give -1 and the two would differ.
    EXPECT_EQ(embedded.upToFirstOccurrenceOf("\n", false, false).indexOf("sku="), embedded.indexOf("sku="));

    for (const auto& text : { authored, embedded })
    {
        const auto item = ZKStoreManager::readPackText(text, "document");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->presets.size(), 1);
        EXPECT_EQ(item->name, "A rather long pack name for wrapping");
    }
}

class PackPublishing : public brevina::testing::LibraryTest
{
};

TEST_F(PackPublishing, PresetsJoinTheLibraryWithTheirPacksNameAndDateOnceOnly)
{
    auto& library = makeLibrary({ "Factory One", "Factory Two" });
    const auto first = ZKStoreManager::toDocumentText(
        *ZKStoreManager::makeStoreItem(describedItem("First Pack"), juce::MemoryBlock(), entriesNamed({ "P1", "P2", "P3" })),
        ZKStoreManager::DocumentForm::embedded);
    const auto second = ZKStoreManager::toDocumentText(
        *ZKStoreManager::makeStoreItem(describedItem("Second Pack"), juce::MemoryBlock(), entriesNamed({ "Q1", "Q2" })),
        ZKStoreManager::DocumentForm::embedded);
    // The pointers reach into first and second, so both strings have to stay alive and unchanged
    // while the manager reads them. Text that can't be parsed is passed over and the pack after it
    // is still read, hence two items from three texts.
    ZKStoreManager manager(&library, { first.toRawUTF8(), "not xml at all", second.toRawUTF8() });
    ASSERT_EQ(manager.items.size(), 2);

    // Both listeners write to one shared list, so it shows the order of calls between them as well
    // as their number.
    struct Listener : brevina::ZKStoreManagerListener
    {
        juce::StringArray* calls;
        juce::String name;
        void refresh() override { calls->add(name); }
    };
    juce::StringArray calls;
    Listener a, b;
    a.calls = b.calls = &calls;
    a.name = "a";
    b.name = "b";
    manager.addListener(&a);
    manager.addListener(&b);
    manager.addListener(&a); // once only

    for (int round = 0; round < 2; ++round)
    {
        manager.publishToFactoryPresets();
        const auto presets = library.getPresets();
        int packCount = 0;
        for (const auto& p : presets)
        {
            if (p.index < 2)
                continue;
            ++packCount;
            // The first pack's presets are named P1 to P3 and the second's Q1 and Q2, so the first
            // letter tells which pack's name to expect as the author.
            EXPECT_EQ(p.author, p.name.startsWith("P") ? "First Pack" : "Second Pack") << p.name;
            EXPECT_EQ(p.date, 1700524800000) << p.name;
        }
        EXPECT_EQ(packCount, 5);
        EXPECT_EQ(presets.size(), 7);
        // The library's own list of pack presets has to be replaced by each publishing as well.
        // Appending would make it 10 in the second round.
        EXPECT_EQ(library.packPresets.size(), 5);
    }
    // The listener added last is called first, and each is called once a round. Had the repeated
    // addListener counted, a would appear twice in every round.
    EXPECT_EQ(calls.joinIntoString(","), "b,a,b,a");
    // The listeners are declared after the manager and so are destroyed before it. Removing them
    // keeps it from holding pointers to dead objects.
    manager.removeListener(&a);
    manager.removeListener(&b);
}
