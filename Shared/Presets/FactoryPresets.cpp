#include "FactoryPresets.h"

#include "BrevinaFactoryPresetData.h"

#include <algorithm>
#include <vector>

namespace brevina::FactoryPresets
{
namespace
{
struct Entry
{
    juce::String name;
    const char* data;
    int size;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> result;
        const juce::String suffix = ".brevinaPreset";
        for (int i = 0; i < BrevinaFactoryPresetData::namedResourceListSize; ++i)
        {
            const juce::String fileName = juce::CharPointer_UTF8(BrevinaFactoryPresetData::originalFilenames[i]);
            if (!fileName.endsWith(suffix))
                continue;
            int size = 0;
            const char* data = BrevinaFactoryPresetData::getNamedResource(BrevinaFactoryPresetData::namedResourceList[i], size);
            if (data != nullptr)
                result.push_back({ fileName.dropLastCharacters(suffix.length()), data, size });
        }
        // Program order is the names' byte order (not the file names': "A.x" sorts after "A B.x").
        std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) { return a.name.compare(b.name) < 0; });
        return result;
    }();
    return list;
}
} // namespace

int count()
{
    return static_cast<int>(entries().size());
}

juce::String text(int program)
{
    if (!juce::isPositiveAndBelow(program, count()))
        return {};
    const auto& e = entries()[static_cast<size_t>(program)];
    return juce::String::fromUTF8(e.data, e.size);
}

juce::String name(int program)
{
    return juce::isPositiveAndBelow(program, count()) ? entries()[static_cast<size_t>(program)].name : juce::String();
}
} // namespace brevina::FactoryPresets
