// A seeded, bounded fuzz run over mutated packs: the reader refuses or reads them, it never
// crashes, and whatever it reads stays within the limits.

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

using brevina::ZKStoreManager;
using namespace storetest;

namespace
{
// Applies one edit in place, drawn from five kinds. An empty block is legal input: the flip loop
// does not run, the overwrite and the duplicate break off, the truncation stays at zero, and just
// the junk case makes it grow.
void mutate(juce::MemoryBlock& bytes, juce::Random& random)
{
    // Both p and size describe the block as it was on entry. Resizing or inserting may move the
    // storage, so a case changes the length once and as its last step.
    auto* p = static_cast<juce::uint8*>(bytes.getData());
    const int size = (int) bytes.getSize();
    switch (random.nextInt(5))
    {
        case 0: // flip bits
            for (int i = 0, n = 1 + random.nextInt(8); i < n && size > 0; ++i)
                p[random.nextInt(size)] ^= (juce::uint8) (1 << random.nextInt(8));
            break;
        case 1: // overwrite a field with an extreme value
        {
            if (size < 4)
                break;
            // The draw is from 0 to size - 4, so the four writes stay inside the block. With size
            // 4 the sole start is 0.
            const int at = random.nextInt(size - 3);
            const juce::uint8 values[] = { 0x00, 0xff, 0x7f, 0x80 };
            for (int i = 0; i < 4; ++i)
                p[at + i] = values[random.nextInt(4)];
            break;
        }
        case 2: // truncate
            // The new length may be anything from 0 to size, so a truncation can also leave the
            // block whole.
            bytes.setSize((size_t) random.nextInt(size + 1));
            break;
        case 3: // insert junk
        {
            juce::MemoryBlock junk((size_t) (1 + random.nextInt(64)));
            random.fillBitsRandomly(junk.getData(), junk.getSize());
            bytes.insert(junk.getData(), junk.getSize(), (size_t) random.nextInt(size + 1));
            break;
        }
        default: // duplicate a slice
        {
            if (size < 2)
                break;
            const int from = random.nextInt(size - 1);
            // Since from is at most size - 2, at least two bytes remain. With size 10 and from 8,
            // the length is 1 or 2 and the slice cannot run past the end.
            const int length = 1 + random.nextInt(juce::jmin(200, size - from));
            // The slice is a copy because the insert below may reallocate the block that p points
            // into.
            juce::MemoryBlock slice(p + from, (size_t) length);
            bytes.insert(slice.getData(), slice.getSize(), (size_t) random.nextInt(size + 1));
        }
    }
}
} // namespace

TEST(PackFuzz, MutatedArchivesNeverCrashTheReader)
{
    auto entries = entriesNamed({ "One", "Two", "Three" });
    const auto stored = zipOf(entries, 0);
    const auto deflated = zipOf(entries, 6);
    // The fixed seed gives the same sequence of draws in each run, so a failing round can be
    // repeated.
    juce::Random random(20231121);
    int read = 0;
    for (int round = 0; round < 3000; ++round)
    {
        // Each round starts from an unharmed archive, stored in even rounds and deflated in odd
        // ones. Damage does not pile up beyond the one to three edits below.
        juce::MemoryBlock bytes(round % 2 == 0 ? stored : deflated);
        for (int m = 0, n = 1 + random.nextInt(3); m < n; ++m)
            mutate(bytes, random);
        const auto element = packWithArchive(bytes);
        const auto r = ZKStoreManager::readPack(element.get());
        if (r.item != nullptr)
        {
            ++read;
            EXPECT_LE(r.item->presets.size(), 3);
        }
        else
            EXPECT_TRUE(r.reason.isNotEmpty());
    }
    // Without this, a reader that refused everything would pass, as the size limit above is
    // checked for readable packs alone.
    EXPECT_GT(read, 0); // some mutations leave a readable archive
}

TEST(PackFuzz, MutatedDocumentsNeverCrashTheReader)
{
    const auto element = ZKStoreManager::makeStoreItem(describedItem(), juce::MemoryBlock(), entriesNamed({ "One", "Two" }));
    const auto text = ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::embedded);
    juce::Random random(17);
    for (int round = 0; round < 1500; ++round)
    {
        // The byte count leaves out the terminating null, so later reads have to pass the block's
        // size along.
        juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
        for (int m = 0, n = 1 + random.nextInt(4); m < n; ++m)
            mutate(bytes, random);
        const auto* data = static_cast<const char*>(bytes.getData());
        // A flipped high bit or a cut inside a multi-byte character can break the encoding. Such a
        // round is skipped, not counted as a refusal.
        if (! juce::CharPointer_UTF8::isValidString(data, (int) bytes.getSize()))
            continue; // texts reach the reader as strings
        const auto item = ZKStoreManager::readPackText(juce::String::fromUTF8(data, (int) bytes.getSize()), "fuzzed pack");
        if (item != nullptr)
        {
            EXPECT_LE(item->presets.size(), 2);
        }
    }
}
