#pragma once

// An offline render of the instrument: a standard MIDI file, or one held note, played
// through the instrument's one owner and block loop at a chosen host rate and block size into
// a WAV file. The instrument is the plug-in's processor with no user data: its preset library
// and state code load the sound, as a host's restore or a preset load does.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevina
{
class BrevinaProcessor;
class InstrumentEngine;
class PluginPresetManager;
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
    // The sound to start from, at most one of the three; none: the plug-in's first sound.
    std::string preset;     // a factory or pack preset as the library lists it, else a user preset of that name
    std::string presetFile; // a preset file
    std::string stateFile;  // a state chunk as a host saves it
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

// The instrument as the render plays it: the plug-in's processor with its preferences in
// memory at their defaults, no user presets in its library and no link to other instances.
// It starts the framework on the calling thread (which is then its message thread, unless one
// already runs); every call below belongs to that thread, between blocks.
class RenderInstrument
{
public:
    RenderInstrument();
    ~RenderInstrument();
    RenderInstrument(const RenderInstrument&) = delete;
    RenderInstrument& operator=(const RenderInstrument&) = delete;

    BrevinaProcessor& processor() noexcept;
    InstrumentEngine& engine() noexcept;
    // The processor's preset library with the embedded packs in it: they join it at the first
    // call (as at the first opening of the plug-in's editor), so renders that never look a
    // preset up do not read them.
    PluginPresetManager& library();

    // A preset by name: the factory or pack preset the library lists under it, else the
    // user's preset file of that name. False, with `error` filled and nothing loaded, when
    // there is neither.
    bool loadPreset(const std::string& name, std::string& error);
    // A preset file through the preset intake, loaded as the library loads one.
    bool loadPresetFile(const std::string& path, std::string& error);
    // A saved state chunk through the processor's restore.
    bool loadState(const std::string& path, std::string& error);
    // Custom state properties as a saved state writes them, over the current sound's.
    void setProperties(const std::vector<std::pair<std::string, std::string>>& properties);
    // A host parameter's plain value; false for no such id.
    bool setValue(const std::string& id, float value);
    // A MIDI program change message, through the engine's MIDI parser; the preset it selects
    // is loaded before this returns, as the plug-in's next drain of the engine's records would.
    void programChange(uint8_t status, uint8_t program);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// The instrument of a job: the seed started, the job's sound loaded (its preset, preset file
// or state, else the first sound), its custom properties over it, prepared at the job's rate
// and block size, the job's values set. Null, with `error` filled, for an unknown preset,
// a refused file or an unknown parameter id.
std::unique_ptr<RenderInstrument> makeRenderInstrument(const RenderJob& job, std::string& error);

RenderResult runRender(const RenderJob& job);
} // namespace brevina::tools
