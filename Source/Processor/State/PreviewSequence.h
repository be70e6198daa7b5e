#pragma once

// The audition phrase: eight bass notes on MIDI channel 1 (36 43 48 55 55 48 43 36, notes
// of 500 ms with 200 ms gaps, alternating velocities 32 and 127, the modulation wheel at 0
// or 88), framed by all-notes-off, looping with a quarter-second tail. At 44.1 kHz it is
// 249165 samples long, at 48 kHz 271200.
//
// configure() runs on the message thread outside render calls (prepareToPlay); window()
// runs on the audio thread and hands the block's events to a sink without allocating.
// PreviewValues carries the previewed preset's 154 row values to the audio thread: the
// message thread fills a slot and publishes it, the audio thread takes the newest slot for
// itself, so neither side ever sees a slot the other is writing.

#include <array>
#include <atomic>
#include <cstdint>

namespace brevina
{
class PreviewSequence
{
public:
    struct Event
    {
        int64_t time = 0;
        uint8_t bytes[3] {};
    };

    static constexpr int eventCapacity = 32; // the phrase has 26

    PreviewSequence() = default;

    // Rebuilds the phrase for `sampleRate` and rewinds it.
    void configure (float sampleRate) noexcept;

    // Starts the phrase again from its beginning (any thread).
    void restart() noexcept { readPosition.exchange (0); }

    // The phrase events of the next `frames` samples, as sink (offset, byte0, byte1, byte2)
    // with offsets from the block start, in phrase order; then the read position moves on
    // and wraps to 0 at the end of the phrase (the block that ends it gets nothing after
    // its end). Audio thread.
    template <typename Sink>
    void window (int frames, Sink&& sink) noexcept
    {
        const auto position = (int64_t) readPosition.load();
        const int64_t n = std::min<int64_t> (length - position, frames);
        if (n >= 1)
        {
            for (int i = 0; i < eventCount; ++i)
            {
                const auto& e = events[(size_t) i];
                if (e.time >= position && e.time < position + n)
                    sink ((int) (e.time - position), e.bytes[0], e.bytes[1], e.bytes[2]);
            }
            readPosition.fetch_add ((int) n);
        }
        if (readPosition.load() >= length)
            readPosition.exchange (0);
    }

    int64_t getLength() const noexcept { return length; }
    float getSampleRate() const noexcept { return sampleRate; }
    int getReadPosition() const noexcept { return readPosition.load(); }
    void setReadPosition (int position) noexcept { readPosition.exchange (position); }
    int getEventCount() const noexcept { return eventCount; }
    const Event& getEvent (int i) const noexcept { return events[(size_t) i]; }

private:
    std::array<Event, eventCapacity> events {};
    int eventCount = 0;
    std::atomic<int> readPosition { 0 };
    int64_t length = 0;
    float sampleRate = 44100.0f;
};

// Row values of a previewed preset, handed from the message thread to the audio thread.
class PreviewValues
{
public:
    static constexpr int rowCount = 154;
    using Table = std::array<float, rowCount>;

    // Message thread: the slot to fill (never the audio thread's), then publish().
    Table& beginWrite() noexcept { return slots[(size_t) back]; }
    void publish() noexcept;

    // Audio thread: the newest published table (unchanged until the next acquire); all zeros
    // before the first publish.
    const Table& acquire() noexcept;

private:
    static constexpr int freshBit = 4;
    std::array<Table, 3> slots {};
    int back = 0;                 // message thread's slot
    int front = 1;                // audio thread's slot
    std::atomic<int> latest { 2 }; // slot last published, with freshBit until taken
};
} // namespace brevina
