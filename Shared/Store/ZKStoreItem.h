#pragma once

#include <juce_core/juce_core.h>

namespace brevina
{
// One preset pack in memory: its texts and numbers, the picture still in the memory-block
// text form (the store tiles decode it when they paint) and the root element of each preset
// of its archive, in archive order.
struct ZKStoreItem
{
    juce::String name;
    juce::String sku;
    juce::String description;
    juce::String author;
    juce::String date;  // as the pack gives it, such as "2023-11-21"
    int flag = 0;       // badge: 1 "NEW!", 2 "SALE", other values none
    int version = 0;
    juce::String price; // empty when the pack gives none
    juce::String thumbnail;
    juce::OwnedArray<juce::XmlElement> presets;
};

class ZKStoreManagerListener
{
public:
    virtual ~ZKStoreManagerListener() = default;
    // The published packs changed.
    virtual void refresh() = 0;
};
} // namespace brevina
