/*
 * Keeps a table of slot entries beside a list that holds each slot number once, in order of use.
 * Searches walk that list from the front, so the least recently touched match wins. Assigning
 * changes an entry but not its place, and touching does the opposite, so a caller that wants a
 * newly assigned slot to count as recent must do both.
 */
#include "midi/MidiNoteMap.h"

namespace zelk
{
void MidiNoteMap::reset() noexcept
{
    for (int i = 0; i < slotCount; ++i)
    {
        entries[static_cast<size_t>(i)] = Entry {};
        slotOrder[static_cast<size_t>(i)] = static_cast<int8_t>(i);
    }
}

int MidiNoteMap::find(int channel, int note) const noexcept
{
    for (const int8_t slot : slotOrder)
    {
        const Entry& e = entries[static_cast<size_t>(slot)];
        if (e.used() && e.channel == channel && e.note == note)
            return slot;
    }
    return -1;
}

int MidiNoteMap::findOnChannel(int channel) const noexcept
{
    for (const int8_t slot : slotOrder)
    {
        const Entry& e = entries[static_cast<size_t>(slot)];
        if (e.used() && e.channel == channel)
            return slot;
    }
    return -1;
}

int MidiNoteMap::firstFree() const noexcept
{
    for (const int8_t slot : slotOrder)
        if (!entries[static_cast<size_t>(slot)].used())
            return slot;
    return -1;
}

void MidiNoteMap::assign(int slot, int channel, int note) noexcept
{
    if (!validSlot(slot))
        return;
    entries[static_cast<size_t>(slot)].channel = static_cast<int16_t>(channel);
    entries[static_cast<size_t>(slot)].note = static_cast<int16_t>(note);
}

void MidiNoteMap::touch(int slot) noexcept
{
    if (!validSlot(slot))
        return;
    int at = 0;
    while (at < slotCount && slotOrder[static_cast<size_t>(at)] != slot)
        ++at;
    if (at == slotCount)
        return;
    // Closes the gap before the slot goes last, so no number is lost or doubled: touching 1 in 0,
    // 1, 2 ... 17 gives 0, 2 ... 17, 1.
    for (int i = at; i + 1 < slotCount; ++i)
        slotOrder[static_cast<size_t>(i)] = slotOrder[static_cast<size_t>(i + 1)];
    slotOrder[slotCount - 1] = static_cast<int8_t>(slot);
}

void MidiNoteMap::forChannel(int channel, FunctionRef<void(int)> f) const
{
    if (!f)
        return;
    // A copy of the order, so that the callback may touch slots while we walk.
    const std::array<int8_t, slotCount> order = slotOrder;
    // Only the order is copied; entries are read live, so a slot released by an earlier callback
    // no longer matches its old channel.
    for (const int8_t slot : order)
        if (entries[static_cast<size_t>(slot)].channel == channel)
            f(slot);
}
} // namespace zelk
