#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brevina
{
// Every write, rename and delete of user data goes through a file store, so that tests can
// make any step fail (the CI runs as root, where read-only folders do not refuse anything).
class FileStore
{
public:
    // One file being written. `write` and `flush` return false on failure; the caller then
    // drops the object and removes the file.
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual bool write(const void* data, size_t size) = 0;
        // Pushes the bytes to the disk (not only out of the process).
        virtual bool flush() = 0;
    };

    virtual ~FileStore() = default;

    // Creates a new file for writing; fails when the file exists already or cannot be made.
    virtual std::unique_ptr<Output> create(const juce::File& file) = 0;
    // Moves `from` over `to` in one step, replacing `to` when it exists.
    virtual bool rename(const juce::File& from, const juce::File& to) = 0;
    // Moves `from` to `to` in one step, failing (with nothing moved) when `to` exists.
    virtual bool renameWithoutReplacing(const juce::File& from, const juce::File& to) = 0;
    // Removes a file (not a folder). A file that does not exist counts as removed.
    virtual bool remove(const juce::File& file) = 0;

    // The store on the local file system.
    static FileStore& local();
};

// Writes `bytes` to `target` so that it holds either its old content or the whole new one:
// a hidden temporary file in the same folder (its name never ends in the target's
// extension), flushed to disk, then renamed over the target. On failure the old file is
// untouched, the temporary is gone and the result is false. A target that is a folder fails.
// A symbolic link is followed to its end, which is replaced (or made, when its folder exists)
// while the link stays; links that loop, or lead into a missing folder, are reported once
// and nothing is written.
bool writeFileAtomically(FileStore& store, const juce::File& target, const void* bytes, size_t size);
bool writeFileAtomically(FileStore& store, const juce::File& target, const juce::String& utf8Text);

// The temporary file name the writer uses next to `target`; tests look for leftovers with it.
bool isTemporaryFileName(const juce::String& fileName);
} // namespace brevina
