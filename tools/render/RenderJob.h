#pragma once

// An offline render of the instrument: a standard MIDI file, or one held note, played
// through the instrument's one owner and block loop at a chosen host rate and block size into
// a WAV file.

#include <string>
#include <utility>
#include <vector>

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
    std::string outputFile = "brevina-render.wav";
    std::vector<std::pair<std::string, float>> settings; // parameter id = value
};

struct RenderResult
{
    bool ok = false;
    std::string error;
    long long frames = 0;
    double peak = 0.0;
    double rms = 0.0;
};

// Parses the command line; fills `error` and returns false on a bad argument.
bool parseRenderArguments(const std::vector<std::string>& args, RenderJob& job, std::string& error);

std::string renderUsage();

RenderResult runRender(const RenderJob& job);
} // namespace brevina::tools
