#pragma once

// A "Brev" state tree holding the given root properties, for the custom-property suites.

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>
#include <utility>

namespace statetest
{
inline juce::ValueTree treeWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::ValueTree tree ("Brev");
    for (const auto& [key, value] : properties)
        tree.setProperty (key, value, nullptr);
    return tree;
}
} // namespace statetest
