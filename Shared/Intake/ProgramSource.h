#pragma once

// The host's program list: a read-only source of preset texts (complete preset files),
// shared without a lock.

#include <juce_core/juce_core.h>

#include <memory>

namespace brevina::state
{
class ProgramSource
{
public:
    virtual ~ProgramSource() = default;

    virtual int size() const noexcept = 0;
    // The text of program `index` (0 <= index < size()); lives as long as the source.
    virtual const char* text (int index) const noexcept = 0;
    // The program captured as the initial state, and the one loaded at construction.
    virtual int initIndex() const noexcept = 0;
    virtual int firstSoundIndex() const noexcept = 0;
};

// Program `index` parsed through the intake; null outside 0..size()-1 or when refused.
std::unique_ptr<juce::XmlElement> parseProgram (const ProgramSource& source, int index);

// The root's "name", "Factory Preset <index>" without one, empty outside the list (or
// when the text is refused).
juce::String programName (const ProgramSource& source, int index);
} // namespace brevina::state
