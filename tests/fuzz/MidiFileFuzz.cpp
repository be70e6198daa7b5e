// libFuzzer target: the render tool's MIDI file reader on any bytes. A file is read or
// refused; what is read is in play order, finite, within the length limit and made of
// well-formed channel messages.

#include "MidiFileReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
void check(bool ok, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "midi file fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brevina::tools;
    constexpr double limit = 600.0;
    MidiFileContents contents;
    std::string error;
    const MidiFileStatus status = readMidiFile(data, size, limit, contents, error);
    if (status != MidiFileStatus::ok)
    {
        check(!error.empty(), "refused without a reason");
        check(contents.events.empty(), "refused but kept events");
        return 0;
    }
    double last = 0.0;
    for (const MidiFileEvent& e : contents.events)
    {
        check(std::isfinite(e.seconds) && e.seconds >= 0.0 && e.seconds <= limit, "event time out of range");
        check(e.seconds >= last, "events out of play order");
        last = e.seconds;
        check(e.size == 2 || e.size == 3, "message of a wrong size");
        check(e.bytes[0] >= 0x80 && e.bytes[0] < 0xF0, "not a channel message");
        for (int b = 1; b < e.size; ++b)
            check(e.bytes[b] < 0x80, "data byte with its top bit set");
    }
    check(contents.lastEventSeconds >= last && contents.lastEventSeconds <= limit, "song length out of range");
    return 0;
}
