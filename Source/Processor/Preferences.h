#pragma once

// The user preferences as the processor reads and writes them: texts under keys compared
// ignoring case. In memory until a store is given (the product's processor gives its
// preferences file): from then on every read and write goes to the store, so later writes
// (settings, the last import folder) reach the file.

#include <map>
#include <optional>
#include <string>

namespace brevina
{
class Preferences
{
public:
    // Where the texts live instead of memory (message thread).
    class Store
    {
    public:
        virtual ~Store() = default;
        virtual std::optional<std::string> get(const std::string& key) const = 0;
        virtual void set(const std::string& key, const std::string& value) = 0;
        virtual void remove(const std::string& key) = 0;
    };
    // The store outlives its use here; null returns to memory.
    void useStore(Store* backing) noexcept { store = backing; }

    std::optional<std::string> get(const std::string& key) const;
    // The text, or the empty text when absent.
    std::string getText(const std::string& key) const { return get(key).value_or(std::string()); }
    void set(const std::string& key, const std::string& value);
    bool contains(const std::string& key) const { return get(key).has_value(); }
    void remove(const std::string& key);

    // A switch is on only when its text is "1" ignoring case.
    bool getSwitch(const std::string& key) const { return getText(key) == "1"; }
    // An integer by the atoi rules: a text that is no number reads 0.
    int getInt(const std::string& key) const;

private:
    struct IgnoringCase
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::string, IgnoringCase> values;
    Store* store = nullptr;
};
} // namespace brevina
