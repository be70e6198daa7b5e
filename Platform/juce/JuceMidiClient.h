#pragma once

// The MIDI client on JUCE's device layer, for the standalone application. On Linux its
// virtual destination and source are ALSA sequencer ports that other programs connect to.
// A plug-in never creates one.

#include "Platform/MidiClient.h"

#include <memory>
#include <string>

namespace platform
{
// A client, or null when the MIDI service cannot be reached.
std::unique_ptr<MidiClient> createJuceMidiClient(const std::string& clientName);

// Makes createMidiClient use createJuceMidiClient.
void installJuceMidiClient() noexcept;
} // namespace platform
