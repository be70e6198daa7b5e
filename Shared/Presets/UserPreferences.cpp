/*
 * Keeps preferences as an ordered key and value list in memory and merges its changes into an XML
 * file shared with other instances. Setting or removing a key records it in changedKeys and starts
 * a timer; the timer or the destructor then calls saveIfNeeded. A save takes the process lock,
 * rereads the file, applies only the recorded keys and writes the result atomically. Keys match
 * without regard to case, and the entries and changedKeys are used under one lock once
 * construction is done.
 */
#include "UserPreferences.h"

#include "StateIntake.h"
#include "UserFolders.h"

#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <unistd.h>

namespace brevina
{
namespace
{
// An exclusive lock shared by every process: flock on a file beside the preferences.
class ProcessLock
{
public:
    // Blocks until the current holder lets go. flock belongs to the opened descriptor, so two
    // instances inside one process exclude each other as well. If opening or locking fails, fd
    // stays -1 and isLocked() tells the caller.
    explicit ProcessLock(const juce::File& file)
    {
        fd = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX) != 0)
        {
            ::close(fd);
            fd = -1;
        }
    }
    ~ProcessLock()
    {
        if (fd >= 0)
        {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    }
    bool isLocked() const { return fd >= 0; }

private:
    int fd = -1;
};
} // namespace

UserPreferences::UserPreferences(const juce::String& applicationName, const juce::String& suffix, const juce::String& folder)
    : UserPreferences([&] {
          Options o;
          o.file = UserFolders::configurationFolder().getChildFile(folder).getChildFile(applicationName + suffix);
          o.inMemory = UserFolders::isBuildHelper();
          return o;
      }())
{
}

UserPreferences::UserPreferences(Options o) : options(std::move(o))
{
    // Entries stay empty here; saveIfNeeded repeats the check, as the place may have changed by
    // then.
    if (!options.inMemory && placeIsNotAFile())
        return;
    if (!options.inMemory && options.file.existsAsFile())
    {
        if (!read(options.file, entries))
            std::cerr << "Brevina: preferences file " << options.file.getFullPathName().toStdString()
                      << " cannot be read; it is kept aside at the next save" << std::endl;
    }
}

UserPreferences::~UserPreferences()
{
    // The timer stops first, then changes still waiting for it are written at once.
    stopTimer();
    saveIfNeeded();
}

FileStore& UserPreferences::store() const
{
    return options.store != nullptr ? *options.store : FileStore::local();
}

// Returns the first match or -1. When the list is `entries`, the caller holds the lock.
int UserPreferences::find(const Entries& list, const juce::String& key)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.getReference(i).key.equalsIgnoreCase(key))
            return i;
    return -1;
}

juce::String UserPreferences::getValue(const juce::String& key, const juce::String& fallback) const
{
    const juce::ScopedLock sl(lock);
    const int i = find(entries, key);
    return i >= 0 ? entries.getReference(i).value : fallback;
}

bool UserPreferences::hasPrefValue(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    return find(entries, key) >= 0;
}

juce::StringArray UserPreferences::getAllKeys() const
{
    const juce::ScopedLock sl(lock);
    juce::StringArray keys;
    for (const auto& e : entries)
        keys.add(e.key);
    return keys;
}

void UserPreferences::setPrefValue(const juce::String& key, const juce::String& value)
{
    if (key.isEmpty())
        return;
    {
        const juce::ScopedLock sl(lock);
        const int i = find(entries, key);
        if (i >= 0)
        {
            // Setting the same value again marks nothing and so causes no save.
            if (entries.getReference(i).value == value)
                return;
            entries.getReference(i).value = value;
        }
        else
            entries.add({ key, value });
        // Lower case makes "Key" and "key" one change, while the entry keeps the spelling it was
        // first added with.
        changedKeys.insert(key.toLowerCase());
    }
    changed(key);
}

void UserPreferences::removeValue(const juce::String& key)
{
    {
        const juce::ScopedLock sl(lock);
        const int i = find(entries, key);
        if (i < 0)
            return;
        entries.remove(i);
        // The mark is what carries the removal to disk; without it the merge would keep the file's
        // entry.
        changedKeys.insert(key.toLowerCase());
    }
    changed(key);
}

void UserPreferences::changed(const juce::String&)
{
    // Starting a running timer restarts its countdown, so a burst of changes ends in one save.
    if (!options.inMemory)
        startTimer(options.millisecondsBeforeSaving);
}

void UserPreferences::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool UserPreferences::needsToBeSaved() const
{
    const juce::ScopedLock sl(lock);
    return !changedKeys.empty();
}

bool UserPreferences::read(const juce::File& file, Entries& result)
{
    state::IntakeLimits limits;
    limits.expectedRoot = "PROPERTIES";
    const auto root = state::readXmlFile(file, limits).element;
    if (root == nullptr)
        return false;
    Entries parsed;
    for (auto* value : root->getChildWithTagNameIterator("VALUE"))
    {
        const auto key = value->getStringAttribute("name");
        if (key.isEmpty())
            continue;
        const auto text = value->getStringAttribute("val");
        // A repeated name keeps its first position and takes the last value: a=1, b=2, a=3 reads
        // as a=3, b=2.
        if (const int i = find(parsed, key); i >= 0)
            parsed.getReference(i).value = text;
        else
            parsed.add({ key, text });
    }
    // Assigned only after the whole file has been read, so a failed read leaves the caller's list
    // untouched.
    result = std::move(parsed);
    return true;
}

juce::String UserPreferences::toText(const Entries& list)
{
    juce::XmlElement root("PROPERTIES");
    for (const auto& e : list)
    {
        auto* value = root.createNewChildElement("VALUE");
        value->setAttribute("name", e.key);
        value->setAttribute("val", e.value);
    }
    return root.toString();
}

// For "Brevina.prefs", 1500 milliseconds and attempt 2 the name is
// "Brevina.prefs.unreadable-19700101T000001Z-2"; the first attempt has no number.
juce::File UserPreferences::asideFileFor(const juce::File& file, juce::int64 milliseconds, int attempt)
{
    // UTC, whatever the local zone: the names sort by time everywhere.
    const auto seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm t {};
    ::gmtime_r(&seconds, &t);
    char utc[32] = {};
    std::strftime(utc, sizeof(utc), "%Y%m%dT%H%M%SZ", &t);
    auto name = file.getFileName() + ".unreadable-" + juce::String(utc);
    if (attempt > 1)
        name << "-" << attempt;
    return file.getSiblingFile(name);
}

bool UserPreferences::moveAside()
{
    const auto now = (options.clock != nullptr ? *options.clock : Clock::system()).nowMilliseconds();
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        const auto aside = asideFileFor(options.file, now, attempt);
        // An earlier copy (or a link by that name) is never replaced.
        if (aside.exists() || aside.isSymbolicLink())
            continue;
        if (store().renameWithoutReplacing(options.file, aside))
        {
            std::cerr << "Brevina: unreadable preferences moved to " << aside.getFullPathName().toStdString() << std::endl;
            return true;
        }
        // If the name is still free, the rename failed for another reason and more attempts are
        // pointless. If it now exists, it was taken after the check above, and the next number is
        // tried.
        if (!aside.exists() && !aside.isSymbolicLink())
            return false;
    }
    return false;
}

bool UserPreferences::placeIsNotAFile()
{
    // A missing path gives false, so a first save can create the file.
    if (!options.file.exists() || state::isRegularFile(options.file))
        return false;
    if (!reportedNotAFile)
        std::cerr << "Brevina: preferences file " << options.file.getFullPathName().toStdString()
                  << " is not a regular file; it is neither read nor saved over" << std::endl;
    reportedNotAFile = true;
    return true;
}

bool UserPreferences::saveIfNeeded()
{
    if (options.inMemory)
        return true;

    // Held through the file work, so no change can slip in between the merge and the clearing of
    // changedKeys; getters and setters wait meanwhile.
    const juce::ScopedLock sl(lock);
    if (changedKeys.empty())
        return true;

    // The lock file lies in this folder, so the folder must exist before the lock is taken.
    if (!options.file.getParentDirectory().createDirectory())
        return false;

    // Must span both the reread and the write: otherwise another instance could save in between
    // and its keys would be overwritten.
    const ProcessLock processLock(options.file.getSiblingFile(options.file.getFileName() + ".lock"));
    if (!processLock.isLocked())
        return false;

    // Start from what is on disk now, so other instances' keys survive.
    Entries merged;
    if (placeIsNotAFile())
        return false;
    if (options.file.existsAsFile() && !read(options.file, merged))
    {
        // An unreadable file has to be out of the way first; if it cannot be moved, nothing is
        // written and the changes stay pending.
        if (!moveAside())
            return false;
        merged.clear();
    }

    // Changed keys go over the file's in this instance's order; removed ones leave it.
    for (const auto& mine : entries)
    {
        // With a=1, b=1 loaded here, a then set to 5 and b=2 on disk by now, the file becomes a=5,
        // b=2. This instance's own b stays 1.
        if (changedKeys.count(mine.key.toLowerCase()) == 0)
            continue;
        if (const int theirs = find(merged, mine.key); theirs >= 0)
            merged.getReference(theirs).value = mine.value;
        else
            merged.add(mine);
    }
    // A changed key that is no longer in entries was removed here; one removed and then set again
    // was handled by the loop above.
    for (const auto& lowered : changedKeys)
        if (find(entries, lowered) < 0)
            if (const int theirs = find(merged, lowered); theirs >= 0)
                merged.remove(theirs);

    if (!writeFileAtomically(store(), options.file, toText(merged)))
        return false;
    // Cleared only after a successful write, so after a failure the next change or the destructor
    // tries the same keys again.
    changedKeys.clear();
    return true;
}
} // namespace brevina
