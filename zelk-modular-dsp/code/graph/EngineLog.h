#pragma once

// Engine diagnostics, written to the standard error stream as one text without a line end.
//
// engineLog writes at once and may allocate: message thread only. postEngineLog is for the
// rare failure paths that can run on the audio thread (a full connection list while the
// render rewires, a refused MIDI learn, a MIDI send error): it copies the text into a
// preallocated ring without allocating, locking or writing, and drainEngineLog, called off
// the audio thread, writes what the ring holds in the order it was posted. Texts beyond the
// ring's room are counted, never waited for.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace zelk
{
template <typename... Parts>
void engineLog(const Parts&... parts)
{
    std::ostringstream text;
    (text << ... << parts);
    const std::string s = text.str();
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fflush(stderr);
}

// One text of the ring, built in place; longer texts are cut.
struct EngineLogText
{
    static constexpr size_t capacity = 240;
    char text[capacity];
    size_t length = 0;

    void append(std::string_view part) noexcept
    {
        for (char c : part)
            if (length < capacity)
                text[length++] = c;
    }
    void append(const char* part) noexcept { append(std::string_view(part != nullptr ? part : "")); }
    void append(const std::string& part) noexcept { append(std::string_view(part)); }
    void append(char c) noexcept { append(std::string_view(&c, 1)); }
    template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
    void append(Number x) noexcept
    {
        char digits[48];
        int n = 0;
        if constexpr (std::is_floating_point_v<Number>)
            n = std::snprintf(digits, sizeof digits, "%g", static_cast<double>(x));
        else if constexpr (std::is_signed_v<Number>)
            n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(x));
        else
            n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(x));
        if (n > 0)
            append(std::string_view(digits, static_cast<size_t>(n)));
    }
};

// Keeps a finished text in the ring (any thread); false when the ring had no room.
bool postEngineLogText(const EngineLogText& text) noexcept;

template <typename... Parts>
bool postEngineLog(const Parts&... parts) noexcept
{
    EngineLogText text;
    (text.append(parts), ...);
    return postEngineLogText(text);
}

// Writes the ring's texts to standard error, oldest first, and a line counting the texts
// that found no room since the last drain (message thread). Returns the texts written.
size_t drainEngineLog();

// Texts that found no room, since the program started.
uint64_t droppedEngineLogTexts() noexcept;
} // namespace zelk
