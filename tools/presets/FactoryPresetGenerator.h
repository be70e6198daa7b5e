#pragma once

// Builds the 201 factory presets from the recipes: every host parameter (ids, ranges and
// defaults from the instrument's definition rows and the processor's own parameters), the
// modulation routes in the modulation matrix's text form, a fixed seed for the small
// differences between variations. The program order is the names' byte order.

#include "FactoryRecipes.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace brevina::factory
{
struct HostParameter
{
    enum class Kind
    {
        real,
        integer,
        boolean
    };
    std::string id;
    Kind kind = Kind::real;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
};

// The 173 host parameters in host order: the definition rows, then the processor's own 19.
std::vector<HostParameter> hostParameters();

struct GeneratedPreset
{
    juce::String name;
    juce::String text; // LF line ends, ASCII
};

struct Generation
{
    std::vector<GeneratedPreset> presets; // program order
    juce::String error;                   // empty when every check passed
};

constexpr juce::int64 factoryDate = 1700524800000; // 2023-11-21 00:00 UTC
constexpr juce::uint32 factorySeed = 0x5eedb455u;

Generation generateFactoryPresets();

// Presets of other variations of the recipe table's families, with the factory's form and
// checks (ranges, tag vocabulary, at most three tags, distinct names and parameter sets,
// ASCII) and seeded differences of their own seed; in the given order.
using FamilyVariation = std::pair<std::string, Variation>; // recipe family, variation
Generation generateVariations(const std::vector<FamilyVariation>& variations, juce::uint32 seed);

// Writes every preset as "<name>.brevinaPreset" into the folder and removes preset files of
// names that are no longer generated. False with a message when a check or a write fails.
bool writeFactoryPresets(const juce::File& folder, juce::String& error);
} // namespace brevina::factory
