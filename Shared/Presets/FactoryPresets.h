#pragma once

#include <juce_core/juce_core.h>

namespace brevina
{
// The 201 factory preset texts embedded in the plug-in, in program order (the names' byte
// order: 102 is "Init", 174 "System Bass", 200 "Zombi Horror VHS"). The texts are plain
// ASCII with LF line ends and live as long as the program.
namespace FactoryPresets
{
constexpr int initProgram = 102;
constexpr int firstSoundProgram = 174;

int count();
// The text of a program; empty outside 0..count()-1.
juce::String text(int program);
// The same as zero-terminated bytes that live as long as the program.
const char* rawText(int program);
// The name the program's file carries (its "name" attribute says the same).
juce::String name(int program);
} // namespace FactoryPresets
} // namespace brevina

#include "ProgramSource.h"

namespace brevina
{
// The host's program list: the 201 factory presets, "Init" captured as the initial state,
// "System Bass" the first sound.
class FactoryProgramSource final : public state::ProgramSource
{
public:
    int size() const noexcept override;
    const char* text(int index) const noexcept override;
    int initIndex() const noexcept override { return FactoryPresets::initProgram; }
    int firstSoundIndex() const noexcept override { return FactoryPresets::firstSoundProgram; }
};
} // namespace brevina
