#pragma once

// The error of the MIDI layer: raised when the MIDI service refuses to create the client or
// a port, or when an outgoing message cannot be packed. Never thrown on the audio thread;
// there the text is printed and the operation dropped.

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

namespace zelk
{
class MidiError : public std::exception
{
public:
    static constexpr int serviceError = 8;

    explicit MidiError(std::string text, int errorType = serviceError) : message(std::move(text)), type(errorType) {}
    ~MidiError() override = default;

    const char* what() const noexcept override { return message.c_str(); }
    virtual void printMessage() const noexcept { print(message.c_str()); }
    virtual int getType() const noexcept { return type; }
    virtual const std::string& getMessage() const noexcept { return message; }

    // Writes a line feed, the text and two line feeds to the standard error stream, without
    // allocating (safe on the audio thread).
    static void print(const char* text) noexcept
    {
        std::fputs("\n", stderr);
        std::fputs(text, stderr);
        std::fputs("\n\n", stderr);
    }

    std::string message;
    int type;
};
} // namespace zelk
