#pragma once

// A file store that fails on purpose at one chosen step: creating a file, the byte at a
// given offset, the flush, a rename or a remove. Everything else goes to the local store.

#include "FileStore.h"

#include <cstring>

namespace brevina::testing
{
class FaultyFileStore final : public FileStore
{
public:
    enum class Step
    {
        none,
        open,
        byte,
        flush,
        rename,
        remove
    };

    // Fails the `occurrence`-th call (0 = the next one) of `step`; for `byte`, the write that
    // reaches byte `offset` of a file writes the bytes before it and then fails.
    void failAt(Step step, int occurrence = 0, size_t offset = 0)
    {
        failing = step;
        remaining = occurrence;
        failOffset = offset;
    }
    void heal() { failing = Step::none; }
    bool hasFailed() const { return failed; }

    std::unique_ptr<Output> create(const juce::File& file) override
    {
        if (shouldFail(Step::open))
            return nullptr;
        auto inner = FileStore::local().create(file);
        if (inner == nullptr)
            return nullptr;
        bool arm = false;
        if (failing == Step::byte && remaining-- == 0)
        {
            arm = true;
            failing = Step::none;
        }
        return std::make_unique<FaultyOutput>(*this, std::move(inner), arm);
    }

    bool rename(const juce::File& from, const juce::File& to) override
    {
        return !shouldFail(Step::rename) && FileStore::local().rename(from, to);
    }

    bool renameWithoutReplacing(const juce::File& from, const juce::File& to) override
    {
        return !shouldFail(Step::rename) && FileStore::local().renameWithoutReplacing(from, to);
    }

    bool remove(const juce::File& file) override
    {
        return !shouldFail(Step::remove) && FileStore::local().remove(file);
    }

private:
    class FaultyOutput final : public Output
    {
    public:
        FaultyOutput(FaultyFileStore& owner, std::unique_ptr<Output> innerOutput, bool failAtByte)
            : store(owner), inner(std::move(innerOutput)), armed(failAtByte)
        {
        }

        bool write(const void* data, size_t size) override
        {
            if (armed && written + size > store.failOffset)
            {
                const size_t before = store.failOffset - written;
                inner->write(data, before);
                written += before;
                store.failed = true;
                return false;
            }
            written += size;
            return inner->write(data, size);
        }

        bool flush() override { return !store.shouldFail(Step::flush) && inner->flush(); }

    private:
        FaultyFileStore& store;
        std::unique_ptr<Output> inner;
        bool armed;
        size_t written = 0;
    };

    bool shouldFail(Step step)
    {
        if (failing != step)
            return false;
        if (remaining-- != 0)
            return false;
        failing = Step::none;
        failed = true;
        return true;
    }

    Step failing = Step::none;
    int remaining = 0;
    size_t failOffset = 0;
    bool failed = false;
};
} // namespace brevina::testing
