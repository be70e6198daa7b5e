#pragma once

// The factory sounds as recipes: each recipe is a base setting of the host parameters (and of
// the few root switches a preset carries) with named variations. The generator turns every
// variation into one factory preset.

#include <string>
#include <utility>
#include <vector>

namespace brevina::factory
{
// A host parameter id with its plain value; the ids "duophonicEnabled",
// "glideOnLegatoEnabled" and "accentDefaultEnabled" set the preset's root switches.
using Settings = std::vector<std::pair<std::string, float>>;

// A modulation route: source by section and name, destination by name, amount -1..1.
struct Route
{
    std::string section;
    std::string source;
    std::string destination;
    float amount = 0.0f;
    bool bipolar = false;
};

struct Variation
{
    std::string name;
    Settings settings;
    std::vector<Route> routes;
    std::string note; // empty: the recipe's note
    std::vector<std::string> tags; // beside the recipe's tag
};

struct Recipe
{
    std::string family;
    std::string tag;
    std::string note;
    Settings base;
    std::vector<Route> routes;
    std::vector<Variation> variations;
};

// Applied to every preset but "Init" before its recipe.
const Settings& commonBase();
const std::vector<Recipe>& recipes();
// The tags a factory preset may carry.
const std::vector<std::string>& tagVocabulary();
} // namespace brevina::factory
