#pragma once

// Helpers of the store tests: preset texts, packs in memory, the message loop.

#include "ZKStoreManager.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace juce
{
// The framework's Linux message pump (declared in its plug-in client only).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace storetest
{
// Runs the message loop until `done` holds or the time is up; true when it held.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// A small preset file text of the library's form.
inline juce::String presetText(const juce::String& name, const juce::String& author = "Zelk")
{
    juce::XmlElement root("Brev");
    root.setAttribute("version", 6);
    root.setAttribute("name", name);
    root.setAttribute("date", "1700524800000");
    root.setAttribute("notes", "A note");
    root.setAttribute("author", author);
    root.setAttribute("tags", "Bass;Dark");
    auto* param = root.createNewChildElement("PARAM");
    param->setAttribute("id", "synth1LowPassCutoff");
    param->setAttribute("value", 0.25);
    return root.toString();
}

inline juce::MemoryBlock bytesOf(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline juce::Time packTime() { return juce::Time(2023, 10, 21, 0, 0, 0, 0, true); }

inline std::vector<brevina::ZKStoreManager::PackEntry> entriesNamed(const juce::StringArray& names)
{
    std::vector<brevina::ZKStoreManager::PackEntry> entries;
    for (const auto& n : names)
        entries.push_back({ n + ".brevinaPreset", bytesOf(presetText(n)), packTime() });
    return entries;
}

inline brevina::ZKStoreItem describedItem(const juce::String& name = "Pack", const juce::String& sku = "pack-sku")
{
    brevina::ZKStoreItem item;
    item.name = name;
    item.sku = sku;
    item.description = "Described";
    item.date = "2023-11-21";
    item.author = "Zelk";
    item.version = 1;
    item.price = "Included";
    item.flag = 1;
    return item;
}

// A ZIP archive of raw entries built by the framework's zip builder.
inline juce::MemoryBlock zipOf(const std::vector<brevina::ZKStoreManager::PackEntry>& entries, int level = 0)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry(new juce::MemoryInputStream(e.data, true), level, e.name, e.time);
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}

// A pack element whose "data" holds exactly this archive text.
inline std::unique_ptr<juce::XmlElement> packWithArchiveText(const juce::String& archiveText)
{
    auto element = std::make_unique<juce::XmlElement>("StoreItem");
    element->setAttribute("name", "Hostile");
    element->createNewChildElement("data")->addTextElement(archiveText);
    return element;
}

inline std::unique_ptr<juce::XmlElement> packWithArchive(const juce::MemoryBlock& archive)
{
    return packWithArchiveText(archive.toBase64Encoding());
}
} // namespace storetest
