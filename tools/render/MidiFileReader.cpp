/*
 * Turns the bytes of a standard MIDI file into channel messages timed in seconds. The work has two
 * passes: readTrack first puts the events of every track, still in ticks, into one shared list and
 * the tempo changes into another; then readMidiFile sorts both by tick and walks them side by side
 * to give each event its time. The second pass has to wait for the last track, since a tempo
 * change found in one track applies to the events of all. The path overload adds the disk read in
 * front.
 */
#include "MidiFileReader.h"

#include "Platform/RegularFile.h"

#include <algorithm>
#include <cmath>

namespace brevina::tools
{
namespace
{
constexpr uint32_t defaultTempo = 500000; // microseconds a quarter note: 120 bpm

// A bounds-checked view over bytes it does not own, so the buffer must outlive it. `at` never
// passes `size`, which is what keeps left() from wrapping. A failed call leaves the position where
// it was, except readVarLen, which has already taken the bytes it looked at.
struct Cursor
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    size_t left() const noexcept { return size - at; }
    bool read8(uint8_t& v) noexcept
    {
        if (left() < 1)
            return false;
        v = data[at++];
        return true;
    }
    bool peek8(uint8_t& v) const noexcept
    {
        if (left() < 1)
            return false;
        v = data[at];
        return true;
    }
    bool readBig(int bytes, uint32_t& v) noexcept
    {
        if (left() < static_cast<size_t>(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | data[at++];
        return true;
    }
    // A variable-length quantity: at most four bytes, 28 bits.
    bool readVarLen(uint32_t& v) noexcept
    {
        // Seven bits a byte, highest group first, and a set top bit says another byte follows: 81
        // 48 gives (1 << 7) | 0x48 = 200. A fourth byte with its top bit still set fails.
        v = 0;
        for (int i = 0; i < 4; ++i)
        {
            uint8_t b = 0;
            if (!read8(b))
                return false;
            v = (v << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool skip(size_t n) noexcept
    {
        if (left() < n)
            return false;
        at += n;
        return true;
    }
};

// One event of a track as read, before its tick becomes a time.
struct TickEvent
{
    int64_t tick = 0;
    bool channel = false; // else a point in time only (meta and system exclusive events)
    MidiFileEvent event;
};

struct TempoChange
{
    int64_t tick = 0;
    uint32_t microsPerQuarter = defaultTempo;
};

// Length with the status byte counted: program change (0xC0) and channel pressure (0xD0) carry one
// data byte, the others two. Meant for 0x80 to 0xEF; readTrack has dealt with 0xF0 and up before
// it asks.
int channelMessageLength(uint8_t status) noexcept
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

std::string trackText(int track)
{
    return "track " + std::to_string(track + 1);
}

// Appends one track to the shared lists. The cursor is a copy bounded by the chunk, so no length
// inside the track can reach into the next one. On failure the lists keep what was added so far,
// and the caller gives up the whole file. A track that stops without an end-of-track event is
// accepted.
bool readTrack(Cursor track, int index, std::vector<TickEvent>& events, std::vector<TempoChange>& tempos, std::string& error)
{
    int64_t tick = 0;
    uint8_t running = 0;
    while (track.left() > 0)
    {
        uint32_t delta = 0;
        if (!track.readVarLen(delta))
        {
            error = trackText(index) + ": an event time is cut off or longer than four bytes";
            return false;
        }
        // Deltas add up to a tick counted from the track's start. A delta is below 2^28 and a
        // chunk below 2^32 bytes, so the sum can't overflow 64 bits.
        tick += delta;
        uint8_t status = 0;
        if (!track.peek8(status))
        {
            error = trackText(index) + ": ends after an event time";
            return false;
        }
        // Running status: a byte below 0x80 is already data, so it is only peeked at and the last
        // channel status is used again. After 90 3C 64, the bytes 00 3E 64 are a delta of 0 and a
        // second 0x90 message.
        if (status >= 0x80)
            track.skip(1);
        else if (running == 0)
        {
            error = trackText(index) + ": a data byte with no status before it";
            return false;
        }
        else
            status = running;

        TickEvent e;
        e.tick = tick;
        if (status == 0xFF)
        {
            // Meta and system-exclusive events end running status; a data byte right after one is
            // an error.
            running = 0;
            uint8_t type = 0;
            uint32_t length = 0;
            if (!track.read8(type) || !track.readVarLen(length) || track.left() < length)
            {
                error = trackText(index) + ": a meta event runs past the end of the track";
                return false;
            }
            const uint8_t* body = track.data + track.at;
            track.skip(length);
            // Kept as a point in time whatever its type, end of track included, so it counts
            // towards the song's length.
            events.push_back(e);
            if (type == 0x51)
            {
                if (length != 3)
                {
                    error = trackText(index) + ": a tempo event of " + std::to_string(length) + " bytes (it has 3)";
                    return false;
                }
                const uint32_t micros = (uint32_t { body[0] } << 16) | (uint32_t { body[1] } << 8) | body[2];
                if (micros == 0)
                {
                    error = trackText(index) + ": a tempo of 0 microseconds a quarter note";
                    return false;
                }
                tempos.push_back({ tick, micros });
            }
            else if (type == 0x2F)
            {
                return true; // end of track: anything after it is not part of the track
            }
        }
        else if (status == 0xF0 || status == 0xF7)
        {
            running = 0;
            uint32_t length = 0;
            if (!track.readVarLen(length) || !track.skip(length))
            {
                error = trackText(index) + ": a system-exclusive event runs past the end of the track";
                return false;
            }
            events.push_back(e);
        }
        else if (status >= 0xF0)
        {
            error = trackText(index) + ": the status byte " + std::to_string(status) + " has no place in a MIDI file";
            return false;
        }
        else
        {
            running = status;
            const int length = channelMessageLength(status);
            e.channel = true;
            e.event.size = length;
            e.event.bytes[0] = status;
            for (int b = 1; b < length; ++b)
            {
                if (!track.read8(e.event.bytes[b]) || e.event.bytes[b] >= 0x80)
                {
                    error = trackText(index) + ": a channel message is cut off or has a status byte for data";
                    return false;
                }
            }
            events.push_back(e);
        }
    }
    return true;
}
} // namespace

// `contents` is filled in the last loop only and emptied again when the song is too long, so a
// caller gets no events with a failure status.
MidiFileStatus readMidiFile(const uint8_t* data, size_t size, double maxSeconds, MidiFileContents& contents,
                            std::string& error)
{
    contents = {};
    Cursor file { data, data != nullptr ? size : 0 };
    uint32_t magic = 0;
    uint32_t headerLength = 0;
    uint32_t format = 0;
    uint32_t trackCount = 0;
    uint32_t division = 0;
    if (!file.readBig(4, magic) || magic != 0x4D546864 /* MThd */ || !file.readBig(4, headerLength))
    {
        error = "not a standard MIDI file (no MThd header)";
        return MidiFileStatus::malformed;
    }
    if (headerLength < 6 || headerLength > file.left())
    {
        error = "the MIDI file's header has a length of " + std::to_string(headerLength) + " (6 expected)";
        return MidiFileStatus::malformed;
    }
    const size_t headerEnd = file.at + headerLength;
    // These three reads can't fail, as at least 6 header bytes are known to be there. A longer
    // header is accepted and its extra bytes are jumped over through headerEnd.
    file.readBig(2, format);
    file.readBig(2, trackCount);
    file.readBig(2, division);
    file.at = headerEnd;
    if (format > 2)
    {
        error = "unknown MIDI file format " + std::to_string(format);
        return MidiFileStatus::malformed;
    }

    // Seconds a tick: SMPTE divisions give frames a second and ticks a frame; otherwise ticks
    // a quarter note, whose length the tempo map gives.
    double smpteSecondsPerTick = 0.0;
    if ((division & 0x8000) != 0)
    {
        // The high byte is the frame rate as a negative number, the low byte the ticks a frame:
        // 0xE728 is -25 and 40, so a tick lasts 1 / (25 * 40) = 0.001 s.
        const int frames = -static_cast<int>(static_cast<int8_t>(division >> 8));
        const int ticksPerFrame = static_cast<int>(division & 0xFF);
        double framesPerSecond = 0.0;
        switch (frames)
        {
            case 24: framesPerSecond = 24.0; break;
            case 25: framesPerSecond = 25.0; break;
            case 29: framesPerSecond = 30000.0 / 1001.0; break; // 30 drop-frame
            case 30: framesPerSecond = 30.0; break;
            default: break;
        }
        if (framesPerSecond == 0.0 || ticksPerFrame == 0)
        {
            error = "an SMPTE time division of " + std::to_string(frames) + " frames a second and " +
                    std::to_string(ticksPerFrame) + " ticks a frame";
            return MidiFileStatus::malformed;
        }
        smpteSecondsPerTick = 1.0 / (framesPerSecond * ticksPerFrame);
    }
    else if (division == 0)
    {
        error = "a time division of 0 ticks a quarter note";
        return MidiFileStatus::malformed;
    }

    std::vector<TickEvent> events;
    std::vector<TempoChange> tempos;
    int tracks = 0;
    while (file.left() > 0)
    {
        uint32_t type = 0;
        uint32_t length = 0;
        if (!file.readBig(4, type) || !file.readBig(4, length) || length > file.left())
        {
            error = "a chunk after track " + std::to_string(tracks) + " runs past the end of the file";
            return MidiFileStatus::malformed;
        }
        Cursor body { file.data + file.at, length };
        // Moved past the chunk before it is parsed, so a track that ends early doesn't disturb
        // where the next chunk is looked for.
        file.skip(length);
        if (type != 0x4D54726B) // not MTrk: chunks of other kinds are skipped
            continue;
        if (!readTrack(body, tracks, events, tempos, error))
            return MidiFileStatus::malformed;
        ++tracks;
    }
    if (tracks == 0 || trackCount == 0)
    {
        error = "the MIDI file has no track";
        return MidiFileStatus::malformed;
    }

    // Same ticks keep the file's order: tracks were read one after the other.
    std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    // Of two tempo changes at one tick the one read later wins: both are applied below, the first
    // over zero ticks.
    std::stable_sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    // A segment is a stretch of constant tempo, known by the tick and the second where it began.
    // Both lists are in tick order, so nextTempo only moves forward.
    size_t nextTempo = 0;
    int64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    double secondsPerTick = smpteSecondsPerTick > 0.0 ? smpteSecondsPerTick : defaultTempo * 1e-6 / division;
    contents.events.reserve(static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const TickEvent& e) { return e.channel; })));
    for (const TickEvent& e : events)
    {
        // SMPTE ticks have a fixed length, so tempo events are ignored for them.
        if (smpteSecondsPerTick == 0.0)
            while (nextTempo < tempos.size() && tempos[nextTempo].tick <= e.tick)
            {
                // Closes the running segment at its old tempo before taking the new one. With 480
                // ticks a quarter note and 250000 set at tick 960, the new segment starts at 1.0 s
                // and tick 1440 lands on 1.25 s.
                segmentSeconds += static_cast<double>(tempos[nextTempo].tick - segmentTick) * secondsPerTick;
                segmentTick = tempos[nextTempo].tick;
                secondsPerTick = tempos[nextTempo].microsPerQuarter * 1e-6 / division;
                ++nextTempo;
            }
        const double seconds = segmentSeconds + static_cast<double>(e.tick - segmentTick) * secondsPerTick;
        if (!(seconds <= maxSeconds))
        {
            error = "the MIDI file lasts more than " + std::to_string(static_cast<long long>(std::ceil(maxSeconds))) +
                    " seconds (an event at " + std::to_string(static_cast<long long>(seconds)) +
                    " s); --max-seconds sets the limit";
            contents = {};
            return MidiFileStatus::tooLong;
        }
        contents.lastEventSeconds = std::max(contents.lastEventSeconds, seconds);
        if (e.channel)
        {
            MidiFileEvent out = e.event;
            out.seconds = seconds;
            contents.events.push_back(out);
        }
    }
    return MidiFileStatus::ok;
}

MidiFileStatus readMidiFile(const std::string& path, double maxSeconds, MidiFileContents& contents, std::string& error,
                            size_t maxBytes)
{
    contents = {};
    // The one reader of outside files: a pipe or a device in the file's place is refused, never waited on.
    const auto read = platform::readRegularFile(path, maxBytes);
    if (read.status == platform::FileReadStatus::tooLarge)
    {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes: no MIDI file to render";
        return MidiFileStatus::malformed;
    }
    if (!read)
    {
        error = "can't open the MIDI file " + path + ": it " + platform::describe(read, maxBytes);
        return MidiFileStatus::malformed;
    }
    const MidiFileStatus status = readMidiFile(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size(),
                                               maxSeconds, contents, error);
    // Only this status gets the path in front; the text for a song that is too long stays as the
    // other overload wrote it.
    if (status == MidiFileStatus::malformed)
        error = path + ": " + error;
    return status;
}
} // namespace brevina::tools
