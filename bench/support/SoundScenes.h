#pragma once

// The scene set the sound of the instrument is judged on, defined once for the benchmarks,
// the sound prints and the tests: A, B, C and D, the bass line on thirteen factory presets
// (eleven by name, and the presets with the largest delay mix and the largest chorus mix),
// and the bass line with rests; at 44.1 and 96 kHz, host block 256, and A also at block 64.

#include "support/InstrumentScenes.h"

#include "SoundRule.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace benchsupport
{
struct SceneCase
{
    std::string name; // also the file name of its sound print
    Scene scene;
    int program = -1; // presetBassLine
    float rate;
    int block;
    double seconds;
    soundrule::PitchRequest pitch;
};

// A case prints as its name, in test names and failure messages.
inline void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

std::vector<SceneCase> soundScenes();

struct SceneRender
{
    soundrule::Render samples;   // interleaved stereo
    std::vector<int64_t> noteOns; // frames within the render
};

struct RenderOptions
{
    bool renderUnheard = false;
    bool renderSilence = false;
    bool levers = true; // false: the skips and bypasses that keep the sound bit-identical are off
    // Called before each host block of the render with the frame it starts at.
    std::function<void(InstrumentScene&, int64_t)> beforeBlock;
};

SceneRender renderScene(const SceneCase& c, const RenderOptions& options = {});

soundrule::SoundPrint printScene(const SceneCase& c, const SceneRender& render);
} // namespace benchsupport
