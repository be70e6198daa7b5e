#include "ZKStoreManager.h"

#include "PluginPresetManager.h"

namespace brevina
{
ZKStoreManager::ZKStoreManager(PluginPresetManager* library) : ZKStoreManager(library, embeddedPackTexts()) {}

ZKStoreManager::ZKStoreManager(PluginPresetManager* library, std::vector<const char*> packTexts)
    : presetManager(library), packResources(std::move(packTexts))
{
    for (size_t i = 0; i < packResources.size(); ++i)
    {
        if (packResources[i] == nullptr)
            continue;
        const auto origin = "embedded pack " + juce::String((int) i + 1);
        if (auto item = readPackText(juce::String::fromUTF8(packResources[i]), origin))
            items.add(item.release());
    }
}

ZKStoreManager::~ZKStoreManager()
{
    listeners.clear();
    items.clear();
}

void ZKStoreManager::publishToFactoryPresets()
{
    juce::Array<juce::XmlElement> published;
    for (auto* item : items)
    {
        const auto date = juce::String(packDateMilliseconds(item->date));
        for (auto* preset : item->presets)
        {
            preset->setAttribute("author", item->name);
            preset->setAttribute("date", date);
            published.add(*preset);
        }
    }
    if (presetManager != nullptr)
        presetManager->setPackPresets(published);

    // The framework calls the most recently added listener first.
    listeners.call([](ZKStoreManagerListener& l) { l.refresh(); });
}

void ZKStoreManager::addListener(ZKStoreManagerListener* listener) { listeners.add(listener); }

void ZKStoreManager::removeListener(ZKStoreManagerListener* listener) { listeners.remove(listener); }

} // namespace brevina

// ---- Built-in self-test of the pack writer (run by the self-test runner, message thread).

#include "ProcessorTest.h"

namespace brevina
{
class ZKStoreManagerTests : public juce::UnitTest
{
public:
    ZKStoreManagerTests() : juce::UnitTest("ZKStoreManagerTests", {}) {}
    ~ZKStoreManagerTests() override { slot.reset(); }

    // A path relative to this source file's folder as recorded at build time.
    juce::String getPath(const juce::String& relativePath)
    {
        const auto source = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(__FILE__));
        return source.getParentDirectory().getChildFile(relativePath).getFullPathName();
    }

    void runTest() override
    {
        beginTest("Init");
        ZKStoreItem pack;
        pack.name = "Test Preset Pack";
        pack.sku = "TestPresetPack";
        pack.description = "Description Text";
        pack.author = "Tests";
        pack.date = "2023/10/26";
        pack.price = "$0.99 USD";
        pack.flag = 1;
        pack.version = 1;
        pack.thumbnail = getPath("../../Assets/appIcon-macOS.png");

        const char* const relative[] = { "../../Assets/presets/Acid Bass 1.brevinaPreset",
                                         "../../Assets/presets/Acid Bass 2.brevinaPreset",
                                         "../../Assets/presets/Acid Seed.brevinaPreset",
                                         "../../Assets/presets/Acrade Arcana.brevinaPreset",
                                         "../../Assets/presets/Analog Punk.brevinaPreset",
                                         "../../Assets/presets/Angry Sprite.brevinaPreset" };
        juce::StringArray paths;
        juce::Array<juce::File> files;
        for (const char* r : relative)
        {
            paths.add(getPath(r));
            files.add(juce::File(paths[paths.size() - 1]));
        }
        const juce::File image(pack.thumbnail);

        const auto element = ZKStoreManager::makeStoreItem(pack, image, files);
        expect(element != nullptr);
        if (element == nullptr)
            return;

        expect(element->getStringAttribute("name").equalsIgnoreCase("Test Preset Pack"));
        expect(element->getStringAttribute("sku").equalsIgnoreCase("TestPresetPack"));
        expect(element->getStringAttribute("description").equalsIgnoreCase("Description Text"));
        expect(element->getStringAttribute("author").equalsIgnoreCase("Tests"));
        expect(element->getStringAttribute("date").equalsIgnoreCase("2023/10/26"));
        expect(element->getStringAttribute("price").equalsIgnoreCase("$0.99 USD"));
        expectEquals(element->getIntAttribute("flag", 0), 1, "Flag invalid");

        auto* data = element->getChildByName("data");
        expect(data != nullptr);
        if (data == nullptr)
            return;
        const auto text = data->getAllSubText();
        expect(text.isNotEmpty());
        juce::MemoryBlock block;
        block.fromBase64Encoding(text);
        expect(block.getSize() != 0);

        juce::ZipFile zip(new juce::MemoryInputStream(block, false), true);
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(i));
            if (stream == nullptr)
                continue;
            juce::MemoryBlock bytes;
            stream->readIntoMemoryBlock(bytes);
            const auto presetText = bytes.isEmpty() ? juce::String() : bytes.toString();
            const auto preset = PluginPresetManager::getPresetFromXmlData(presetText);
            const auto expected = i < paths.size() ? juce::File(paths[i]).getFileNameWithoutExtension() : juce::String();
            expectEquals(preset.name, expected, "Pack Preset name missmatch");
        }
    }

private:
    std::unique_ptr<ProcessorTest> slot;
};

namespace
{
ZKStoreManagerTests ZKStoreManagerTests;
}
} // namespace brevina

// Lets the plug-in's link keep this file, and so its registered test, whatever else it uses.
extern "C" int brevinaStoreManagerTestsAnchor;
int brevinaStoreManagerTestsAnchor = 0;
