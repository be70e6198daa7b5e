#pragma once

// Reads a standard MIDI file (format 0, 1 or 2) into the channel messages it plays, each at
// its time in seconds, in play order; messages at the same time keep the file's order (track
// by track, then as written). Times follow the file's tempo map, or its SMPTE frame rate.
//
// Everything in the file is checked before it is used: chunk and event lengths, the time
// division, tempo events, and the length of the song, which is refused beyond a limit before
// anything is rendered. Ticks and lengths are 64-bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brevina::tools
{
struct MidiFileEvent
{
    double seconds = 0.0;
    int size = 0; // 2 or 3
    uint8_t bytes[3] {};
};

struct MidiFileContents
{
    std::vector<MidiFileEvent> events; // channel messages only, in play order
    double lastEventSeconds = 0.0;      // time of the last event of any kind
};

enum class MidiFileStatus
{
    ok,
    malformed, // not a readable standard MIDI file; the error says why
    tooLong,   // longer than the limit
};

// Reads `size` bytes of a MIDI file. `maxSeconds` bounds the time of the last event.
MidiFileStatus readMidiFile(const uint8_t* data, size_t size, double maxSeconds, MidiFileContents& contents,
                            std::string& error);

// Reads a file from disk; a file larger than `maxBytes` is refused (no song needs that much).
MidiFileStatus readMidiFile(const std::string& path, double maxSeconds, MidiFileContents& contents, std::string& error,
                            size_t maxBytes = size_t { 16 } << 20);
} // namespace brevina::tools
