/*
 * Sends each read and write to the store when one is set, and to the in-memory map otherwise. The
 * two are never merged: texts set before a store is given stay in the map, unseen until it is
 * taken away again.
 */
#include "Preferences.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace brevina
{
bool Preferences::IgnoringCase::operator()(const std::string& a, const std::string& b) const
{
    // "Scale" and "SCALE" are one map entry. tolower is undefined for negative values, hence the
    // casts.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<std::string> Preferences::get(const std::string& key) const
{
    if (store != nullptr)
        return store->get(key);
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

void Preferences::set(const std::string& key, const std::string& value)
{
    if (store != nullptr)
        return store->set(key, value);
    values[key] = value;
}

void Preferences::remove(const std::string& key)
{
    if (store != nullptr)
        return store->remove(key);
    values.erase(key);
}

int Preferences::getInt(const std::string& key) const
{
    return std::atoi(getText(key).c_str());
}
} // namespace brevina
