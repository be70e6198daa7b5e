#pragma once

// The one way outside XML enters the plug-in: host state chunks, program texts, previewed
// presets, controller map files, preset files and packs all pass here before anything of
// theirs is applied.
//
// JUCE's XmlDocument reads a DOCTYPE and expands its entities, follows entity references
// into elements and recurses once per nesting level, all without limits. The intake checks
// the raw text first and only then lets XmlDocument build the element:
//   - size at most `maxBytes` (UTF-8 bytes, before any zero byte),
//   - valid UTF-8 (a leading byte order mark is skipped),
//   - no DOCTYPE, ENTITY or any other "<!" declaration (comments and CDATA are fine),
//   - only the five predefined entities and numeric references to valid characters,
//   - element nesting at most `maxDepth` (the root is depth 1),
//   - at most `maxElements` elements, the root included,
//   - a well-formed document whose root tag is `expectedRoot` (when one is given).
//
// A refused text yields no element and exactly one line on stderr naming the source and the
// reason; the caller then changes nothing. Accepted or refused, nothing but the returned
// result is touched. Never throws, never reads anything but the given text or file; safe
// on any thread except the audio thread (it allocates).
//
// Typical use:
//     auto result = brevina::state::readXml (data, size, brevina::state::chunkLimits(), "state chunk");
//     if (! result)
//         return;                       // refused: already reported, nothing changed
//     apply (*result.element);

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace brevina::state
{
struct IntakeLimits
{
    std::size_t maxBytes = 1u << 20; // 1 MiB
    int maxDepth = 8;
    int maxElements = 4096;
    juce::String expectedRoot; // empty: any root tag
};

// The limit sets of the plug-in's own readers.
IntakeLimits chunkLimits();                                   // host chunk, root "Brev"
IntakeLimits presetLimits();                                  // program, preview and preset file texts, root "Brev"
IntakeLimits controllerMapLimits (std::size_t capBytes = 64u << 10); // ".ccmap", 64 KiB, any root

struct IntakeResult
{
    std::unique_ptr<juce::XmlElement> element; // null when refused
    juce::String reason;                       // empty when accepted

    explicit operator bool() const noexcept { return element != nullptr; }
};

// Checks and parses `size` bytes of text. The text ends at the first zero byte, if any, so
// a chunk's closing zero and a length field that runs past it do no harm. `source` names
// the input in the refusal line ("state chunk", "preview preset", a file path...).
IntakeResult readXml (const void* data, std::size_t size, const IntakeLimits& limits, juce::StringRef source);

// The same for text already in a String (its UTF-8 form is what the limits measure).
IntakeResult readXml (const juce::String& text, const IntakeLimits& limits, juce::StringRef source);

// Reads a file: refused before reading when larger than the limit, missing, unreadable or
// not a regular file (a pipe, a device or a socket is never waited on).
IntakeResult readXmlFile (const juce::File& file, const IntakeLimits& limits);

// The checks without the stderr line, for callers that report in their own way (and for the
// tests). `readXml` is `checkXml` plus the line when refused.
IntakeResult checkXml (const void* data, std::size_t size, const IntakeLimits& limits);

// Accepted element as a value tree; an invalid tree when refused (reported as readXml does).
juce::ValueTree readValueTree (const void* data, std::size_t size, const IntakeLimits& limits, juce::StringRef source);
juce::ValueTree readValueTree (const juce::String& text, const IntakeLimits& limits, juce::StringRef source);

// Plain text from outside (controller map files): the same size and UTF-8 checks, no XML.
// Empty when refused, with the one line on stderr; an empty file is accepted as "".
struct TextIntakeResult
{
    bool accepted = false;
    juce::String text;
    juce::String reason;

    explicit operator bool() const noexcept { return accepted; }
};

TextIntakeResult readTextFile (const juce::File& file, std::size_t maxBytes);

// Any other outside file, whole and unchecked (packs, pictures, shared presets, the feed's
// store): only a regular file of at most `maxBytes` (links followed), read without ever
// waiting on a pipe, a device or a socket. A refusal other than a missing file writes the one
// line naming the file; `missing` tells the callers that treat absence as normal.
struct FileIntakeResult
{
    bool accepted = false;
    bool missing = false;
    juce::MemoryBlock bytes;
    juce::String reason;

    explicit operator bool() const noexcept { return accepted; }
};

FileIntakeResult readFileBytes (const juce::File& file, std::size_t maxBytes);

// Whether the file is a regular file now (links followed): the check before handing a path on.
bool isRegularFile (const juce::File& file);

// Writes the one refusal line: "Brevina: <source> refused: <reason>".
void reportRefusal (juce::StringRef source, const juce::String& reason);
} // namespace brevina::state
