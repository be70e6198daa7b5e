#pragma once

// The pack store: reads the embedded preset packs into ZKStoreItem records at construction,
// publishes their presets into the preset library and serves the store views. Also the pack
// file format's writer and reader, which the authoring form uses.
//
// Pack file: an element "StoreItem" with the attributes name, sku, description, date,
// author, version, price, flag, thumbnail (the picture in the memory-block text form), and a
// child "data" whose text is a ZIP archive of preset files in the same text form. Pack text
// is outside input: the reader checks it against PackLimits before and while decoding; a
// refused pack gives no item and one line on standard error naming the pack and the reason,
// an entry whose text fails the preset intake is skipped with a line of its own, and a
// picture over its limits is dropped. Nothing is extracted to disk.
//
// Message thread only.

#include "PackLimits.h"
#include "ZKStoreItem.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace brevina
{
class PluginPresetManager;

class ZKStoreManager : public juce::ChangeBroadcaster
{
public:
    // The three embedded pack texts, in resource order.
    static std::vector<const char*> embeddedPackTexts();

    // Reads the given pack texts (the embedded packs by default); the library may be null.
    explicit ZKStoreManager(PluginPresetManager* presetManager);
    ZKStoreManager(PluginPresetManager* presetManager, std::vector<const char*> packTexts);
    ~ZKStoreManager() override;

    // Publishes every pack's presets into the library (replacing an earlier publication),
    // then tells the listeners, the most recently added first.
    void publishToFactoryPresets();

    // The element that the published copies of a pack's presets are: author the pack's name,
    // date the pack's date in milliseconds ("2023-11-21" gives 1700524800000; another form
    // gives 0).
    static juce::int64 packDateMilliseconds(const juce::String& date);

    // ---- the pack file format
    struct PackEntry
    {
        juce::String name;      // stored name, "<preset>.brevinaPreset"
        juce::MemoryBlock data; // the preset file's bytes
        juce::Time time;        // stored modification time
    };

    // A pack element from the item's texts and numbers (its presets are not used), the
    // picture file and the preset files: every given file that exists and is not a folder,
    // stored uncompressed under its own name with its modification time, in the given order.
    // A picture that cannot be read gives an empty thumbnail. Never null.
    static std::unique_ptr<juce::XmlElement> makeStoreItem(const ZKStoreItem& item, const juce::File& thumbnail,
                                                           const juce::Array<juce::File>& presetFiles);
    // The same from bytes in memory.
    static std::unique_ptr<juce::XmlElement> makeStoreItem(const ZKStoreItem& item, const juce::MemoryBlock& thumbnail,
                                                           const std::vector<PackEntry>& entries);

    // A pack's document text: as the authoring form saves it (declaration, attributes
    // wrapped at 60 columns, CR LF) or as the embedded packs are (no declaration, unwrapped
    // attributes, LF).
    enum class DocumentForm
    {
        authoring,
        embedded
    };
    static juce::String toDocumentText(const juce::XmlElement& element, DocumentForm form);

    // Reads a pack element; null for a null element or a refused pack (reported). `origin`
    // names the pack in the report.
    static std::unique_ptr<ZKStoreItem> getItemFromPackXml(const juce::XmlElement* element,
                                                           const juce::String& origin = "pack",
                                                           const PackLimits& limits = {});

    // Checks, parses and reads a pack document (a file's text or an embedded text).
    static std::unique_ptr<ZKStoreItem> readPackText(const juce::String& text, const juce::String& origin,
                                                     const PackLimits& limits = {});

    struct ReadResult
    {
        std::unique_ptr<ZKStoreItem> item; // null when refused
        juce::String reason;               // why it was refused
        juce::StringArray notes;           // skipped entries and a dropped picture
    };
    // The reader without the report, for callers and tests that want the reasons.
    static ReadResult readPack(const juce::XmlElement* element, const PackLimits& limits = {});

    void addListener(ZKStoreManagerListener* listener);
    void removeListener(ZKStoreManagerListener* listener);

    PluginPresetManager* presetManager = nullptr;
    std::vector<const char*> packResources;
    juce::OwnedArray<ZKStoreItem> items;
    juce::ListenerList<ZKStoreManagerListener> listeners;
};
} // namespace brevina
