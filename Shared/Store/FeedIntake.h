#pragma once

// Checks on what the notification server and the store file hand us, before and after
// parsing. Pure functions; any thread.

#include <juce_core/juce_core.h>

namespace brevina
{
struct FeedLimits
{
    int connectTimeoutMs = 5000;
    int totalTimeoutMs = 10000;         // per request
    size_t maxBodyBytes = 256 * 1024;   // per document
    int maxNesting = 32;                // arrays and objects; the framework's parser recurses
    int maxEntriesPerFeed = 100;
    int maxStoredEntries = 200;
    int maxStringBytes = 4096;          // UTF-8 bytes of any string or member name
    size_t maxStoreFileBytes = 1 << 20;
};

namespace FeedIntake
{
// True when no array or object nests deeper than maxDepth (strings are skipped).
bool nestingWithin(const juce::String& text, int maxDepth);

// The parsed value, or void when the text nests too deep or is not JSON.
juce::var parse(const juce::String& text, const FeedLimits& limits);

// The entry as it may be stored, or void: an object with a non-empty string "id", no
// string or name over the cap at any depth; a "link" that is not a safe https address is
// removed with its "button".
juce::var acceptEntry(const juce::var& element, const FeedLimits& limits);

// 1 to 64 letters, digits, ".", "_", ":" and "-".
bool isValidMoment(const juce::var& moment);
// The moment for a path segment: letters, digits, "." , "_" and "-" as they are; the rest
// percent-encoded.
juce::String encodeMoment(const juce::String& moment);

// The `atoi` reading of a version part, saturated instead of overflowing.
int atoiSaturated(const juce::String& text);
// The dotted-version comparison of the update check.
bool isNewerVersion(const juce::String& installed, const juce::String& offered);

// For a line on standard output: control characters become "?".
juce::String printable(const juce::String& text);
} // namespace FeedIntake
} // namespace brevina
