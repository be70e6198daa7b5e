/*
 * Reads the pack texts into items once, at construction, and pushes their presets into the preset
 * library on request. Publishing stamps each preset with its pack's name and date, hands over the
 * whole set, and only then calls the listeners, so a refresh comes after the library has received
 * the new presets.
 */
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
        // A null slot still uses up its number: with the first text null, the second is "embedded
        // pack 2".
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
            // These writes change the stored preset itself, and the array then takes a copy;
            // publishing again overwrites the same two attributes.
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
