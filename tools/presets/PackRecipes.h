#pragma once

// The three embedded preset packs: their texts and numbers, and 35 presets each made from
// the factory recipe table's families with variations of their own and a seed of their own.

#include "FactoryPresetGenerator.h"

#include <string>
#include <vector>

namespace brevina::factory
{
struct PackRecipe
{
    std::string sku;
    std::string name;
    std::string description;
    int flag = 0;
    juce::uint32 seed = 0;
    std::vector<FamilyVariation> presets; // pack order
};

const std::vector<PackRecipe>& packRecipes();
} // namespace brevina::factory
