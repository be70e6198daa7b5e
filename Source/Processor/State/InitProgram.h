#pragma once

// The processor's own one-program list until a library is handed to it: "Init", which is
// also the first sound.

#include "ProgramSource.h"

namespace brevina::state
{
// The init program's text (a version 4 preset file).
const char* initProgram() noexcept;

class InitProgramSource final : public ProgramSource
{
public:
    int size() const noexcept override { return 1; }
    const char* text (int index) const noexcept override { return index == 0 ? initProgram() : ""; }
    int initIndex() const noexcept override { return 0; }
    int firstSoundIndex() const noexcept override { return 0; }
};
} // namespace brevina::state
