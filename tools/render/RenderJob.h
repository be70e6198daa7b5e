#pragma once

// An offline render of the instrument: a standard MIDI file, or one held note, played
// through the instrument's one owner and block loop at a chosen host rate and block size into
// a WAV file.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevina
{
class InstrumentEngine;
}

namespace brevina::tools
{
struct RenderJob
{
    std::string midiFile;   // empty: render a single held note
    int note = 60;
    int velocity = 100;
    double noteSeconds = 2.0;
    double tailSeconds = 1.0; // after the last event, for the release
    double sampleRate = 48000.0;
    int blockSize = 512;
    double maxSeconds = 3600.0; // a longer MIDI file is refused
    std::string outputFile = "brevina-render.wav";
    std::vector<std::pair<std::string, float>> settings; // parameter id = value
    std::vector<std::pair<std::string, std::string>> properties; // custom state property = text
    uint32_t seed = 1; // starts the platform seed source: the same seed renders the same take
};

struct RenderResult
{
    bool ok = false;
    bool tooLong = false; // refused for its length (the command exits with status 2)
    std::string error;
    long long frames = 0;
    double peak = 0.0;
    double rms = 0.0;
};

// Parses the command line; fills `error` and returns false on a bad argument.
bool parseRenderArguments(const std::vector<std::string>& args, RenderJob& job, std::string& error);

std::string renderUsage();

// The instrument as the render plays it: the seed started, the plug-in's first sound loaded as
// the processor loads it (its host values as host parameters hold them, its custom properties
// with the job's over them, through the same state code), prepared, the job's values set.
// Null, with `error` filled, for an unknown parameter id.
std::unique_ptr<InstrumentEngine> makeRenderEngine(const RenderJob& job, std::string& error);

RenderResult runRender(const RenderJob& job);
} // namespace brevina::tools
