// The embedded packs, their pictures and the icon: what they hold, that publishing lists
// them, that the generator gives them byte for byte, and the store manager's own check on
// the six factory files.

#include "PackGenerator.h"
#include "RenderJob.h"
#include "Shared/Presets/LibraryFixture.h"
#include "StoreTestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <set>

using brevina::ZKStoreManager;

namespace
{
// BREVINA_SOURCE_DIR has to expand to an absolute path, as juce::File expects one. The tests then
// read the committed files of the source tree, whatever directory they are started from.
const juce::File sourceDir(BREVINA_SOURCE_DIR);
// Initialised from sourceDir, so it has to stay below it: globals of one source file are set up in
// the order of their definitions.
const juce::File assets = sourceDir.getChildFile("Assets");

// The result of the load is dropped, so a missing file gives an empty block and shows up as a
// failed comparison with the expected bytes.
juce::MemoryBlock fileBytes(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return block;
}
} // namespace

TEST(EmbeddedPacks, ThreePacksOfThirtyFivePresetsWithTheirTexts)
{
    // The constructor alone fills items from the embedded data, so a null library is enough for
    // reading the packs. Only the publishing test below hands in a real one.
    ZKStoreManager manager(nullptr);
    // An ASSERT, since the loop dereferences items[0] to items[2] and an OwnedArray gives a null
    // pointer past its end.
    ASSERT_EQ(manager.items.size(), 3);
    // Declared outside the pack loop, so a preset name has to be unique among all 105 presets and
    // not just within its own pack.
    std::set<juce::String> names;
    const char* expectedNames[] = { "Deep Foundations", "Motion Lines", "Retro Circuits" };
    for (int i = 0; i < 3; ++i)
    {
        const auto& item = *manager.items[i];
        EXPECT_EQ(item.name, expectedNames[i]);
        // Positions count from 0 and skus from 1: items[0] is brv-pack-1 and items[2] is
        // brv-pack-3.
        EXPECT_EQ(item.sku, "brv-pack-" + juce::String(i + 1));
        EXPECT_EQ(item.date, "2023-11-21");
        EXPECT_EQ(item.author, "Zelk");
        EXPECT_EQ(item.version, 1);
        EXPECT_EQ(item.price, "Included");
        EXPECT_EQ(item.flag, i == 2 ? 1 : 0);
        EXPECT_TRUE(item.description.isNotEmpty());
        ASSERT_EQ(item.presets.size(), 35);
        for (const auto* preset : item.presets)
        {
            const auto name = preset->getStringAttribute("name");
            // insert() returns false in second when the name is already in the set, so a duplicate
            // fails here and is named.
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_FALSE(name.containsIgnoreCase("acid")) << name;
            // A pack preset may not share its name with a factory preset file either.
            EXPECT_FALSE(sourceDir.getChildFile("Assets/presets/" + name + ".brevinaPreset").exists()) << name;
            EXPECT_EQ(preset->getTagName(), "Brev");
        }

        // The picture decodes as 512 x 512, under 150 KB, and is the committed JPEG file.
        juce::MemoryBlock picture;
        // The thumbnail is in JUCE's own text form, a byte count, a dot and then the characters.
        // It is not standard Base64, so only the matching MemoryBlock call reads it.
        ASSERT_TRUE(picture.fromBase64Encoding(item.thumbnail));
        // The limit is 150000 bytes of decoded picture. The text form carries 6 bits in a
        // character and is therefore about a third longer.
        EXPECT_LT(picture.getSize(), 150u * 1000u);
        EXPECT_EQ(picture, fileBytes(assets.getChildFile("images/brv-pack-" + juce::String(i + 1) + ".jpg")));
        const auto image = juce::ImageFileFormat::loadFrom(picture.getData(), picture.getSize());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), 512);
        EXPECT_EQ(image.getHeight(), 512);
    }
    // An image that could not be loaded reports a width and height of 0, so a missing icon fails
    // these checks as well.
    const auto icon = juce::ImageFileFormat::loadFrom(assets.getChildFile("appIcon-macOS.png"));
    EXPECT_EQ(icon.getWidth(), 512);
    EXPECT_EQ(icon.getHeight(), 512);
}

TEST(EmbeddedPacks, EntriesAreStoredInPackOrderAtThePackDate)
{
    const auto text = assets.getChildFile("presets/packs/brv-pack-1.brevinaPack").loadFileAsString();
    // The embedded form has no XML declaration: the element's tag is the very start of the text,
    // with name and sku as its first two attributes.
    EXPECT_TRUE(text.startsWith("<StoreItem name=\"Deep Foundations\" sku=\"brv-pack-1\""));
    EXPECT_FALSE(text.containsChar('\r'));
    EXPECT_EQ(text.retainCharacters("\n").length(), 3); // element, data, end: unwrapped
    const auto element = juce::parseXML(text);
    ASSERT_NE(element, nullptr);
    juce::MemoryBlock archive;
    ASSERT_TRUE(archive.fromBase64Encoding(element->getChildByName("data")->getAllSubText()));
    // With false the stream reads the block in place, and the zip file keeps only a reference to
    // the stream. So archive has to outlive in, and in has to outlive zip.
    juce::MemoryInputStream in(archive, false);
    juce::ZipFile zip(in);
    ASSERT_EQ(zip.getNumEntries(), 35);
    // The generator supplies the expected order: entry i of the archive must be preset i of its
    // first pack.
    const auto generated = brevina::factory::generatePacks();
    ASSERT_TRUE(generated.error.isEmpty()) << generated.error;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry(i);
        EXPECT_EQ(entry->filename, generated.packs[0].presetNames[i] + ".brevinaPreset");
        const auto t = entry->fileTime;
        EXPECT_EQ(t.getYear(), 2023);
        // juce::Time counts months from 0, so 10 is November. Zip times carry no zone and are read
        // as local time, which keeps these checks free of the machine's time zone.
        EXPECT_EQ(t.getMonth(), 10);
        EXPECT_EQ(t.getDayOfMonth(), 21);
        EXPECT_EQ(t.getHours(), 0);
        EXPECT_EQ(t.getMinutes(), 0);
    }
    // Stored, not compressed: the entry text appears in the archive as it is.
    std::unique_ptr<juce::InputStream> first(zip.createStreamForEntry(0));
    const auto entryText = first->readEntireStreamAsString();
    EXPECT_TRUE(entryText.startsWith("<?xml"));
    // The string is built with an explicit length because zip headers contain zero bytes. Built as
    // a C string it would end at the first of them, before the preset text is reached.
    EXPECT_NE(std::string(static_cast<const char*>(archive.getData()), archive.getSize()).find("<Brev "), std::string::npos);
}

TEST(EmbeddedPacks, GeneratorGivesTheCommittedFilesByteForByte)
{
    const auto generated = brevina::factory::generatePacks();
    ASSERT_TRUE(generated.error.isEmpty()) << generated.error;
    ASSERT_EQ(generated.packs.size(), 3u);
    for (const auto& pack : generated.packs)
    {
        const auto committed = fileBytes(assets.getChildFile("presets/packs/" + pack.sku + ".brevinaPack"));
        // getNumBytesAsUTF8 leaves out the terminating zero, so the block holds just the bytes
        // that belong in the file. EXPECT rather than ASSERT lets the loop go on and name each
        // pack that differs.
        EXPECT_TRUE(committed == juce::MemoryBlock(pack.text.toRawUTF8(), pack.text.getNumBytesAsUTF8()))
            << pack.sku << " differs: run brevina-packs Assets";
        // Comparing inside EXPECT_TRUE keeps the picture's bytes out of the failure message.
        EXPECT_TRUE(fileBytes(assets.getChildFile("images/" + pack.sku + ".jpg")) == pack.picture) << pack.sku;
    }
    EXPECT_TRUE(fileBytes(assets.getChildFile("appIcon-macOS.png")) == generated.appIcon);
}

// Adds nothing to the library fixture: the subclass gives these tests their own suite name, with
// makeLibrary still at hand.
class EmbeddedPackPublishing : public brevina::testing::LibraryTest
{
};

TEST_F(EmbeddedPackPublishing, OneHundredFivePresetsUnderTheirPacksNamesAndDate)
{
    // These two factory presets take the indices 0 and 1. The index test and the total of 107
    // below both depend on there being two.
    auto& library = makeLibrary({ "Factory A", "Factory B" });
    ZKStoreManager manager(&library);
    // The second round shows that publishing again replaces the pack presets. If it appended them,
    // the total would be 2 + 210 instead of 2 + 105.
    for (int round = 0; round < 2; ++round)
    {
        manager.publishToFactoryPresets();
        std::map<juce::String, int> perAuthor;
        for (const auto& p : library.getPresets())
        {
            if (p.index < 2)
                continue;
            // Published presets carry the pack's name as their author, not the "Zelk" stored in
            // the preset itself, so counting by author counts by pack.
            ++perAuthor[p.author];
            // Midnight UTC on 2023-11-21: 19682 days after 1970-01-01, times 86400000
            // milliseconds.
            EXPECT_EQ(p.date, 1700524800000) << p.name;
            EXPECT_TRUE(p.file.isEmpty());
        }
        // operator[] creates a missing entry with the value 0, so a pack that was not published
        // fails as 0 against 35.
        EXPECT_EQ(perAuthor["Deep Foundations"], 35);
        EXPECT_EQ(perAuthor["Motion Lines"], 35);
        EXPECT_EQ(perAuthor["Retro Circuits"], 35);
        EXPECT_EQ(library.getPresets().size(), 107);
    }
    // A pack preset loads as any listed preset does.
    const auto position = library.findPreset("Deep Foundations:Foundation Stone");
    // The lookup key is the pack's name, a colon and the preset's name.
    ASSERT_GE(position, 0);
}

// The store manager's own check (the self-test runs the same sequence): a pack written from
// the six factory files and the icon, read back with framework calls only.
TEST(StoreManagerCheck, SixFactoryFilesAndTheIcon)
{
    const auto storeDir = sourceDir.getChildFile("Shared/Store");
    // getChildFile resolves the leading "../" parts, so the result is a plain absolute path:
    // "../../Assets/x" seen from Shared/Store becomes Assets/x under the source directory.
    const auto getPath = [&](const juce::String& relative) { return storeDir.getChildFile(relative).getFullPathName(); };

    brevina::ZKStoreItem pack;
    pack.name = "Test Preset Pack";
    pack.sku = "TestPresetPack";
    pack.description = "Description Text";
    pack.author = "Tests";
    pack.date = "2023/10/26";
    pack.price = "$0.99 USD";
    pack.flag = 1;
    pack.version = 1;
    // Here the field holds a path, from which the picture argument of makeStoreItem is built. In
    // an item read back from a pack it holds the encoded picture instead.
    pack.thumbnail = getPath("../../Assets/appIcon-macOS.png");

    const juce::StringArray relative { "../../Assets/presets/Acid Bass 1.brevinaPreset", "../../Assets/presets/Acid Bass 2.brevinaPreset",
                                       "../../Assets/presets/Acid Seed.brevinaPreset", "../../Assets/presets/Acrade Arcana.brevinaPreset",
                                       "../../Assets/presets/Analog Punk.brevinaPreset", "../../Assets/presets/Angry Sprite.brevinaPreset" };
    juce::StringArray paths;
    juce::Array<juce::File> files;
    for (const auto& r : relative)
    {
        paths.add(getPath(r));
        files.add(juce::File(paths[paths.size() - 1]));
        // The writer silently shortens its list when a file is missing, which would only show
        // later as a wrong entry count. This check names the file.
        ASSERT_TRUE(files.getLast().existsAsFile()) << paths[paths.size() - 1];
    }

    const auto element = ZKStoreManager::makeStoreItem(pack, juce::File(pack.thumbnail), files);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->getStringAttribute("name").equalsIgnoreCase("Test Preset Pack"));
    EXPECT_TRUE(element->getStringAttribute("sku").equalsIgnoreCase("TestPresetPack"));
    EXPECT_TRUE(element->getStringAttribute("description").equalsIgnoreCase("Description Text"));
    EXPECT_TRUE(element->getStringAttribute("author").equalsIgnoreCase("Tests"));
    EXPECT_TRUE(element->getStringAttribute("date").equalsIgnoreCase("2023/10/26"));
    EXPECT_TRUE(element->getStringAttribute("price").equalsIgnoreCase("$0.99 USD"));
    // The default of 0 makes a missing attribute fail in the same way as a wrong one.
    EXPECT_EQ(element->getIntAttribute("flag", 0), 1) << "Flag invalid";
    EXPECT_TRUE(element->getStringAttribute("thumbnail").isNotEmpty());

    const auto* data = element->getChildByName("data");
    ASSERT_NE(data, nullptr);
    const auto text = data->getAllSubText();
    ASSERT_TRUE(text.isNotEmpty());
    juce::MemoryBlock block;
    // Text without the leading count and dot leaves the block empty, which the next check catches.
    block.fromBase64Encoding(text);
    ASSERT_NE(block.getSize(), 0u);
    juce::MemoryInputStream in(block, false);
    juce::ZipFile zip(in);
    ASSERT_EQ(zip.getNumEntries(), 6);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
        if (stream == nullptr)
            continue;
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock(bytes);
        const auto presetText = bytes.getSize() > 0 ? bytes.toString() : juce::String();
        const auto preset = brevina::PluginPresetManager::getPresetFromXmlData(presetText);
        // Entry i is held against path i, so the archive has to keep the order of the file list.
        // The name inside each preset also has to equal its file name without the extension.
        const auto expected = i < paths.size() ? juce::File(paths[i]).getFileNameWithoutExtension() : juce::String();
        EXPECT_EQ(preset.name, expected) << "Pack Preset name missmatch";
    }
}

// Pack presets have the factory presets' form and pass the same checks.
TEST(EmbeddedPacks, PresetsHaveTheFactoryForm)
{
    // Compared as a whole array below, so an added, missing or reordered attribute fails even when
    // the values are right.
    const juce::StringArray expectedAttributes { "activeMods", "storedMods", "duophonicEnabled", "accentDefaultEnabled",
                                                 "glideOnLegatoEnabled", "voiceAllocationMode", "scale",
                                                 "keyboardScrollerPos", "keyboardScrollerWidth", "baseFreq",
                                                 "pitchBendRange", "tempo", "version", "name", "date", "notes", "author",
                                                 "tags" };
    const auto parameters = brevina::factory::hostParameters();
    std::map<std::string, brevina::factory::HostParameter> byId;
    for (const auto& p : parameters)
        byId[p.id] = p;
    const auto& vocabulary = brevina::factory::tagVocabulary();

    // Holds each preset's complete id and value table. The factory presets go in first, so a pack
    // preset fails if it repeats one of those or one from any pack. Names and notes are not part
    // of the table.
    std::set<std::map<juce::String, juce::String>> parameterSets;
    for (const auto& preset : brevina::factory::generateFactoryPresets().presets)
    {
        std::map<juce::String, juce::String> values;
        const auto root = juce::parseXML(preset.text);
        for (auto* child : root->getChildIterator())
            values[child->getStringAttribute("id")] = child->getStringAttribute("value");
        parameterSets.insert(values);
    }

    const auto generated = brevina::factory::generatePacks();
    ASSERT_TRUE(generated.error.isEmpty()) << generated.error;
    ZKStoreManager manager(nullptr);
    for (const auto* item : manager.items)
        for (const auto* root : item->presets)
        {
            const auto label = root->getStringAttribute("name");
            juce::StringArray attributes;
            for (int a = 0; a < root->getNumAttributes(); ++a)
                attributes.add(root->getAttributeName(a));
            EXPECT_EQ(attributes, expectedAttributes) << label;
            EXPECT_EQ(root->getStringAttribute("version"), "6");
            EXPECT_EQ(root->getStringAttribute("author"), "Zelk");
            // The preset stores its date as milliseconds in text, while the pack item has the same
            // day as "2023-11-21".
            EXPECT_EQ(root->getStringAttribute("date"), "1700524800000");
            EXPECT_TRUE(root->getStringAttribute("notes").isNotEmpty()) << label;
            juce::StringArray tags;
            // An empty attribute gives no tokens and passes. Otherwise there may be up to three
            // tags, separated by semicolons, each from the vocabulary.
            tags.addTokens(root->getStringAttribute("tags"), ";", "");
            EXPECT_LE(tags.size(), 3) << label;
            for (const auto& tag : tags)
                EXPECT_NE(std::find(vocabulary.begin(), vocabulary.end(), tag.toStdString()), vocabulary.end()) << label;

            std::map<juce::String, juce::String> values;
            for (auto* child : root->getChildIterator())
            {
                const auto id = child->getStringAttribute("id");
                const auto value = child->getStringAttribute("value");
                values[id] = value;
                const auto found = byId.find(id.toStdString());
                // One id may lie outside the host parameters, showOutputVu. It has no range, so it
                // skips the check below.
                if (found == byId.end())
                {
                    EXPECT_EQ(id, "showOutputVu") << label;
                    continue;
                }
                const auto& p = found->second;
                const float v = (float) value.getDoubleValue();
                // The range is half open, with the maximum itself let in separately. For a range
                // of 0 to 1, 0.5 passes the first test, 1 passes the second with a difference of
                // 0, and 1.0001 fails both.
                EXPECT_TRUE((v >= p.minimum && v < p.maximum) || std::abs(value.getDoubleValue() - (double) p.maximum) <= 2.2e-16)
                    << label << " " << id << " " << value;
            }
            EXPECT_EQ(values.size(), 174u) << label; // 173 host parameters and showOutputVu
            EXPECT_TRUE(parameterSets.insert(values).second) << label << " repeats another preset's parameters";
        }
    // The sum of 306 is reached only if the 201 factory presets also differ among themselves,
    // which the first loop does not check.
    EXPECT_EQ(parameterSets.size(), 201u + 105u);
}

// Every pack preset plays: its parameter rows through the engine host, one held note, a
// finite signal within full scale that is clearly heard.
class PackPresetRenders : public ::testing::TestWithParam<int>
{
};

TEST_P(PackPresetRenders, EveryPresetSoundsWithinFullScale)
{
    const auto parameters = brevina::factory::hostParameters();
    std::set<std::string> rows;
    // Adding 19 on the left avoids size() - 19, which would wrap to a huge unsigned number for a
    // shorter list. With 173 parameters i runs from 0 to 153, so 154 ids become rows.
    for (size_t i = 0; i + 19 < parameters.size(); ++i) // the processor's own 19 come last
        rows.insert(parameters[i].id);

    ZKStoreManager manager(nullptr);
    ASSERT_EQ(manager.items.size(), 3);
    // The parameter in the name keeps the three pack cases apart when they run at the same time.
    // Within one case, every render is given the same file.
    const auto wav = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getNonexistentChildFile("pack-render-" + juce::String(GetParam()), ".wav");
    for (const auto* preset : manager.items[GetParam()]->presets)
    {
        // A new job for each preset, so that no settings carry over from the one before.
        brevina::tools::RenderJob job;
        job.note = 36;
        job.noteSeconds = 0.3;
        job.tailSeconds = 0.1;
        job.sampleRate = 44100.0;
        job.blockSize = 256;
        job.outputFile = wav.getFullPathName().toStdString();
        for (auto* child : preset->getChildIterator())
        {
            const auto id = child->getStringAttribute("id").toStdString();
            // Ids that are not engine rows, the processor's own and showOutputVu, are left out of
            // the job.
            if (rows.count(id) != 0)
                job.settings.emplace_back(id, (float) child->getStringAttribute("value").getDoubleValue());
        }
        const auto result = brevina::tools::runRender(job);
        const auto label = preset->getStringAttribute("name");
        ASSERT_TRUE(result.ok) << label << ": " << result.error;
        // Needed besides the limits: an infinite rms would satisfy the lower bound below.
        EXPECT_TRUE(std::isfinite(result.peak) && std::isfinite(result.rms)) << label;
        EXPECT_LE(result.peak, 1.0) << label;
        // 0.005 is about 46 dB below a full scale of 1.0. Silence gives 0 and fails.
        EXPECT_GT(result.rms, 0.005) << label;
    }
    wav.deleteFile();
}

// The values are positions in manager.items, so a further pack needs its position added here as
// well as new counts above.
INSTANTIATE_TEST_SUITE_P(EmbeddedPacks, PackPresetRenders, ::testing::Values(0, 1, 2));
