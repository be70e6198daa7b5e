#pragma once

#include "Clock.h"
#include "FileStore.h"

#include <juce_events/juce_events.h>

#include <set>

namespace brevina
{
// The user's key/value settings, one file per user shared by every instance in every host.
// Keys compare ignoring case and keep the case they were first stored with; values are text.
// A change is saved 3000 ms after the last one (and on destruction): the save takes a lock
// shared by all processes, reads the file again and writes only the keys this instance
// changed over it, so two instances keep each other's keys. A file that cannot be read is
// renamed aside before the first save rather than overwritten, each time under a name of its
// own. Something in the file's place that is not a file (a pipe, a device) is never read and
// never saved over.
//
// Reads may come from any thread; writes and the save timer belong to the message thread.
class UserPreferences : private juce::Timer
{
public:
    struct Options
    {
        juce::File file;
        // Keep everything in memory: no folder made, nothing read or written.
        bool inMemory = false;
        int millisecondsBeforeSaving = 3000;
        FileStore* store = nullptr; // null: the local file system
        const Clock* clock = nullptr; // null: the system clock (names of kept-aside copies)
    };

    // The product's file (UserFolders::preferencesFile), in memory inside the build helper.
    UserPreferences(const juce::String& applicationName, const juce::String& suffix, const juce::String& folder);
    explicit UserPreferences(Options options);
    ~UserPreferences() override;

    UserPreferences(const UserPreferences&) = delete;
    UserPreferences& operator=(const UserPreferences&) = delete;

    // The value of a key, or `fallback` when absent.
    juce::String getValue(const juce::String& key, const juce::String& fallback = {}) const;
    bool hasPrefValue(const juce::String& key) const;
    // An empty key or the value already stored changes nothing and schedules no save.
    void setPrefValue(const juce::String& key, const juce::String& value);
    void removeValue(const juce::String& key);

    // Keys in the order they were first added.
    juce::StringArray getAllKeys() const;

    // Saves now when something changed; false when the write failed (the changes stay
    // pending and go with the next save).
    bool saveIfNeeded();
    bool needsToBeSaved() const;

    const juce::File& getFile() const { return options.file; }
    bool isInMemory() const { return options.inMemory; }

    // The name an unreadable file is moved to at `milliseconds` (UTC): "<name>.unreadable-
    // <yyyymmdd>T<hhmmss>Z", then with "-2", "-3"... for later attempts (`attempt` from 1).
    static juce::File asideFileFor(const juce::File& file, juce::int64 milliseconds, int attempt = 1);

private:
    struct Entry
    {
        juce::String key;
        juce::String value;
    };
    using Entries = juce::Array<Entry>;

    void timerCallback() override;
    void changed(const juce::String& key);
    static int find(const Entries& entries, const juce::String& key);
    static bool read(const juce::File& file, Entries& entries);
    static juce::String toText(const Entries& entries);
    FileStore& store() const;

    bool moveAside();
    bool placeIsNotAFile();

    Options options;
    bool reportedNotAFile = false;
    mutable juce::CriticalSection lock;
    Entries entries;
    // Lower-cased keys changed (set or removed) since the last save.
    std::set<juce::String> changedKeys;
};
} // namespace brevina
