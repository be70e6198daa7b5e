/*
 * Finds pictures embedded in the binary by file name and turns them into images, either shared
 * through the framework's cache or decoded afresh.
 */
#include "BrevinaImages.h"

#include "BrevinaAssets.h"

namespace BrevinaImages
{
juce::Image get(const char* fileName)
{
    // The binary data's names are the file names with dots as underscores.
    const juce::String name = juce::String(fileName).replaceCharacter('.', '_');
    int size = 0;
    const char* data = BrevinaAssets::getNamedResource(name.toRawUTF8(), size);
    // "knob_a.png" is looked up as "knob_a_png"; an unknown name yields a null image.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, size);
}

juce::Image decode(const char* fileName)
{
    const juce::String name = juce::String(fileName).replaceCharacter('.', '_');
    int size = 0;
    const char* data = BrevinaAssets::getNamedResource(name.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    // size is positive here, so the cast cannot wrap.
    return juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size));
}
} // namespace BrevinaImages
