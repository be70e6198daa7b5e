#pragma once

// Controller map files (".ccmap"): the engine's map text, one line per mapped parameter
// ("\t\t\"id\": [controller, 14-bit flag],"), stored in UTF-8 without byte order mark with
// CR LF line ends. Reading and writing are functions of a path so they work without a
// dialog; the processor adds the choosers.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace brevina::state
{
inline constexpr std::size_t controllerMapCap = 64u << 10;

// The map installed at construction and by the init sound: hold on the sustain pedal (64),
// synth 1's low-pass cutoff on controller 74, both 7-bit.
inline constexpr const char* defaultControllerMap = "\"syn_hold_t\": [64, 0],\n\"synth1LowPassCutoff\": [74, 0],";

// The file's map text, or nothing when it is missing, unreadable, larger than `cap` or not
// UTF-8 (reported in one stderr line). An empty file gives the empty map.
std::optional<std::string> readControllerMapFile (const juce::File& file, std::size_t cap = controllerMapCap);

// Writes the map with CR LF line ends into a temporary file beside `file`, which then
// replaces it. False when anything failed; the old file is then untouched.
bool writeControllerMapFile (const juce::File& file, const std::string& mapText);

// The text as stored: every line feed as CR LF (a CR LF stays one).
std::string withCrLf (const std::string& text);
} // namespace brevina::state
