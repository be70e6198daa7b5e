#pragma once

// Which touch slot of the keyboard plays which note on which channel, and the order in
// which the slots were last used. Fixed arrays only: nothing here allocates, so the note
// path of the MIDI parser stays allocation-free. Owned and used by one thread at a time
// (the thread that parses MIDI input), so it takes no lock.

#include "graph/FunctionRef.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelk
{
class MidiNoteMap
{
public:
    static constexpr int slotCount = 18;

    struct Entry
    {
        int16_t channel = -1;
        int16_t note = -1;
        bool used() const noexcept { return channel >= 0 && note >= 0; }
    };

    MidiNoteMap() noexcept { reset(); }

    // Every slot free, order 0 ... 17.
    void reset() noexcept;

    static bool validSlot(int slot) noexcept { return slot >= 0 && slot < slotCount; }

    // The used slot playing `note` on `channel`, searched least recently used first; -1 if none.
    int find(int channel, int note) const noexcept;
    // The first used slot on `channel` in use order; -1 if none.
    int findOnChannel(int channel) const noexcept;
    // The least recently used free slot; -1 when all are taken.
    int firstFree() const noexcept;

    // Gives a slot a channel and note (both -1 frees it; its place in the order stays).
    void assign(int slot, int channel, int note) noexcept;
    void release(int slot) noexcept { assign(slot, -1, -1); }
    // Moves a slot to the back of the order (most recently used).
    void touch(int slot) noexcept;

    // Calls f(slot) for every slot whose channel is `channel`, in use order.
    void forChannel(int channel, FunctionRef<void(int)> f) const;

    Entry entry(int slot) const noexcept { return validSlot(slot) ? entries[static_cast<size_t>(slot)] : Entry {}; }
    // The slot at position i of the use order (0 = least recently used).
    int orderAt(int i) const noexcept { return i >= 0 && i < slotCount ? slotOrder[static_cast<size_t>(i)] : -1; }

private:
    std::array<Entry, slotCount> entries {};
    std::array<int8_t, slotCount> slotOrder {};
};
} // namespace zelk
