/*
 * Builds the timed MIDI phrase for a sample rate and passes value tables between two threads by
 * exchanging slot numbers.
 */
#include "PreviewSequence.h"

namespace brevina
{
void PreviewSequence::configure (float rate) noexcept
{
    // At 44.1 kHz a note lasts 22050 samples and a gap 8820, so notes start 30870 apart.
    const auto d = (int64_t) (rate * 0.5f);
    const auto g = (int64_t) (rate * 0.2f);
    static constexpr uint8_t notes[8] = { 36, 43, 48, 55, 55, 48, 43, 36 };

    int count = 0;
    auto add = [&] (int64_t time, uint8_t b0, uint8_t b1, uint8_t b2) {
        if (count < eventCapacity)
            events[(size_t) count++] = Event { time, { b0, b1, b2 } };
    };

    add (0, 0xB0, 0x7B, 0x00);
    int64_t t = 0;
    int64_t last = 0;
    for (int i = 0; i < 8; ++i)
    {
        const bool wheelUp = i == 2 || i == 3 || i == 6 || i == 7;
        add (t, 0xB0, 0x01, wheelUp ? 88 : 0);
        add (t, 0x90, notes[i], (i % 2 == 0) ? 32 : 127);
        add (t + d, 0x80, notes[i], 0x00);
        last = t + d;
        t = t + d + g;
    }
    // Shares its time with the last note-off but is added after it, and window() sends events in
    // array order.
    add (last, 0xB0, 0x7B, 0x00);

    sampleRate = rate;
    readPosition.exchange (0);
    eventCount = count;
    // At 44.1 kHz: 238140 + 11025 = 249165.
    length = last + (int64_t) (rate * 0.25f);
}

void PreviewValues::publish() noexcept
{
    // The three slot numbers stay distinct because each side only swaps. From back 0, front 1,
    // latest 2, publishing stores 4 and makes back 2; acquiring then stores 1 and makes front 0.
    back = latest.exchange (back | freshBit) & ~freshBit;
}

const PreviewValues::Table& PreviewValues::acquire() noexcept
{
    // Without fresh data the old slot is kept; swapping anyway would bring back an older table.
    if ((latest.load() & freshBit) != 0)
        front = latest.exchange (front) & ~freshBit;
    return slots[(size_t) front];
}
} // namespace brevina
