#include "FactoryPresets.h"

#include "EmbeddedResource.h"

#include <algorithm>
#include <vector>

namespace BrevinaFactoryPresetData
{
extern const brevina::EmbeddedResource resources[];
extern const int resourceCount;
} // namespace BrevinaFactoryPresetData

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
        for (int i = 0; i < BrevinaFactoryPresetData::resourceCount; ++i)
        {
            const auto& resource = BrevinaFactoryPresetData::resources[i];
            const juce::String fileName = juce::CharPointer_UTF8(resource.fileName);
            if (fileName.endsWith(suffix))
                result.push_back({ fileName.dropLastCharacters(suffix.length()),
                                   reinterpret_cast<const char*>(resource.data), resource.size });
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

const char* rawText(int program)
{
    return juce::isPositiveAndBelow(program, count()) ? entries()[static_cast<size_t>(program)].data : "";
}

juce::String name(int program)
{
    return juce::isPositiveAndBelow(program, count()) ? entries()[static_cast<size_t>(program)].name : juce::String();
}
} // namespace brevina::FactoryPresets

namespace brevina
{
int FactoryProgramSource::size() const noexcept
{
    return FactoryPresets::count();
}

const char* FactoryProgramSource::text(int index) const noexcept
{
    // The embedded arrays end in a zero byte.
    return juce::isPositiveAndBelow(index, FactoryPresets::count()) ? FactoryPresets::rawText(index) : "";
}
} // namespace brevina
