#pragma once

// The engine front: holds the graph, the device facade and the MIDI handler together,
// carries the engine's run flags and a few user switches, loads the first patch when the
// engine starts and posts MIDI-output events into the graph's queue.

#include "graph/FrontLink.h"
#include "graph/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace zelk
{
class Graph;
class Midi;
class SoundDevice;

class Sugar : public FrontLink
{
public:
    // Made by the processor: takes the facade, the three names, the four storage folders
    // and the graph; allocates the graph's tables.
    Sugar(SoundDevice* device, const std::string& settingsName, const std::string& patchName,
          const std::string& productName, const std::array<std::string, 4>& paths, Graph* graph);
    virtual ~Sugar();
    Sugar(const Sugar&) = delete;
    Sugar& operator=(const Sugar&) = delete;

    // The engine start: builds the signal path and loads the first patch (message thread).
    void start(const std::string& bank = {}, const std::string& preset = {});

    // Reads a patch file through the graph; empty name, author and category texts are
    // filled from the file.
    void readPreset(const std::string& path, std::string& name, std::string& author, std::string& category,
                    bool flag1 = false, bool flag2 = false);

    // Posts a MIDI channel message to send out (any thread).
    void sendMidiChannelMessage(int status, int data1, int data2);

    // Maps a parameter to a controller 0 ... 119 (7-bit, or 14-bit when it was); any other
    // controller unmaps it (message thread).
    // fourteenBit 0 or 1 sets the 14-bit flag along (-1 keeps it).
    void setMappingForParam(int paramIndex, int cc, int fourteenBit = -1);

    // Processing gate: started, not suspended, running, and the facade (if any) started.
    bool isStarted() const;

    // The graph's view of the front.
    bool renderingStarted() const override { return isStarted(); }
    bool frontRunning() const override { return running != 0; }
    // To the device facade while running.
    void reportParamValue(const std::string& name, float value) override;

    // paths[2] + "presets" + the normalised root/category name path.
    std::string bundlePresetPath(const std::string& root, const std::string& category, const std::string& name) const;

    // User switches the settings pages write while a load or the audio thread reads them.
    RelaxedAtomic<int32_t> loadPitchBendFromPreset { 0 };
    RelaxedAtomic<int32_t> loadMappingFromPreset { 0 };
    RelaxedAtomic<int32_t> silentPresetChanges { 1 };
    SoundDevice* soundDevice = nullptr;
    std::string settingsName;
    std::string patchName;
    std::string productName;
    uint8_t isPlugin = 1;
    uint8_t noPatchFile = 0;
    std::array<std::string, 4> paths; // [2] bundle folder, [3] user data folder
    Graph* graph = nullptr;
    std::unique_ptr<Midi> midi;
    int32_t running = 1;
    int32_t started = 0;
    int32_t suspended = 0;
    std::string presetName;
    std::string presetAuthor;
    std::string presetCategory;
    int32_t previewing = 0;
    // The on-screen keyboard's switches: it plays the engine, touch force is the pressure,
    // the vertical touch position drives timbre (else pressure).
    std::atomic<int32_t> keyboardPlaysEngine { 1 };
    std::atomic<int32_t> touchForceIsPressure { 0 };
    std::atomic<int32_t> verticalDrivesTimbre { 0 };

protected:
    // The MIDI output channel that messages of sendMidiChannelMessage carry (1 ... 17):
    // with MPE output, the manager channel of the output zone.
    virtual int midiOutputChannel() const;

private:
    // Opens the MIDI handler's virtual ports; a refusal is reported, never fatal.
    void ensureMidiPorts();
};
} // namespace zelk
