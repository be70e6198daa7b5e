/*
 * Ties the engine together at start-up and afterwards carries values, patches and MIDI between the
 * graph, the device facade and the MIDI handler. Construction hands this object to each of them
 * that exists; start() then builds the signal path, opens the ports, loads the settings and reads
 * the first patch before it opens the processing gate. While running is zero, value reports, patch
 * reads and outgoing messages are dropped without an error.
 */
#include "front/Sugar.h"

#include "front/Bundle.h"
#include "front/Midi.h"
#include "front/SoundDevice.h"
#include "graph/EngineLog.h"
#include "graph/Graph.h"

#include "Platform/HostClock.h"

#include <sys/stat.h>

namespace zelk
{
namespace
{
// Accepts regular files alone, so a folder or a missing path gives false.
bool fileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

Sugar::Sugar(SoundDevice* device, const std::string& settings, const std::string& patch, const std::string& product,
             const std::array<std::string, 4>& folders, Graph* g)
    : soundDevice(device), settingsName(settings), patchName(patch), productName(product), paths(folders), graph(g)
{
    isPlugin = 1;
    midi = std::make_unique<Midi>(graph, this);
    try
    {
        midi->createClient();
    }
    catch (const MidiError&)
    {
        // Already reported; the engine runs without a MIDI client.
    }
    if (graph != nullptr)
        graph->allocateTables(this, this);
    if (soundDevice != nullptr)
        soundDevice->setSugar(this);
}

Sugar::~Sugar() = default;

bool Sugar::isStarted() const
{
    return started != 0 && suspended == 0 && running != 0 && (soundDevice == nullptr || soundDevice->isStarted());
}

void Sugar::reportParamValue(const std::string& name, float value)
{
    if (running != 0 && soundDevice != nullptr)
        soundDevice->uiReceiveValueFromSynth(name, value);
}

std::string Sugar::bundlePresetPath(const std::string& root, const std::string& category, const std::string& name) const
{
    return paths[2] + "presets" + normName(root + "/" + category + name);
}

// Example: setting 17 with outputZone 15 and at least one member gives channel 16, and outputZone
// 0 gives 1. With no members the setting itself, 17, is returned.
int Sugar::midiOutputChannel() const
{
    if (midi == nullptr)
        return 1;
    const int setting = midi->outputChannel;
    if (setting == 17 && (midi->outputZone == 0 || midi->outputZone == 15) && midi->outputMemberCount > 0)
        return midi->outputZone + 1;
    return setting;
}

void Sugar::setMappingForParam(int paramIndex, int cc, int fourteenBit)
{
    if (midi != nullptr)
        midi->setMappingForParam(paramIndex, cc, fourteenBit);
}

void Sugar::ensureMidiPorts()
{
    if (midi == nullptr)
        return;
    midi->prepareControllerLists();
    try
    {
        midi->ensureVirtualInputDrivers();
    }
    catch (const MidiError&)
    {
        // Reported by the handler; the instrument plays on without that port.
    }
    // Tried apart from the inputs, so a refused input port does not keep the outputs from opening.
    try
    {
        midi->ensureVirtualOutputDrivers();
    }
    catch (const MidiError&)
    {
    }
}

void Sugar::start(const std::string& bank, const std::string& preset)
{
    if (graph == nullptr)
        return;
    if (graph->initStoragePaths())
    {
        graph->createSignalPath();
        drainEngineLog();
        // Cleared so that readPreset() below takes author and category from the file; a text left
        // in them would win over the file's.
        presetAuthor.clear();
        presetCategory.clear();
        ensureMidiPorts();
        graph->loadSettings();
    }

    if (isPlugin)
    {
        // This runs after loadSettings(), so it overrides a channel set there: 5 becomes 0, while
        // 0 and 17 stay.
        if (midi != nullptr && midi->inputChannel != 0 && midi->inputChannel != 17)
            midi->inputChannel = 0;
        graph->skipIdleNodes = 1;
        graph->sendNotes = 1;
        graph->sendArpNotes = 0;
        graph->sendPolyPressure = 1;
        graph->sendChannelPressure = 0;
        graph->sendVelocity = 1;
        graph->sendControls = 0;
    }

    const std::string savedPatch = paths[3] + "PATCH" + patchName;
    // The constructor sets isPlugin, so the saved patch is considered once that flag has been
    // cleared; otherwise the requested or default bundled preset loads.
    if (!isPlugin && !noPatchFile && fileExists(savedPatch))
    {
        readPreset(savedPatch, presetName, presetAuthor, presetCategory);
    }
    else
    {
        const std::string bankName = bank.empty() ? "ARPEGGIO" : bank;
        const std::string presetText = preset.empty() ? "ARPEGGIATEDPLUCK" : preset;
        readPreset(graph->bundlePresetPath(bankName, presetText, patchName), presetName, presetAuthor, presetCategory);
    }

    if (soundDevice != nullptr)
    {
        soundDevice->notifySettingsChanged();
        soundDevice->notifySavedStateRestored(presetName, presetAuthor, presetCategory);
    }
    // Set last: on a first start isStarted() is false until now, and the graph keeps its output
    // gain target at zero while the patch loads.
    started = 1;
}

void Sugar::readPreset(const std::string& path, std::string& name, std::string& author, std::string& category,
                       bool flag1, bool flag2)
{
    if (running == 0 || graph == nullptr)
        return;
    std::string readName, readAuthor, readCategory;
    graph->readPreset(path, readName, readAuthor, readCategory, flag1, flag2);
    // start() passes the members themselves as name, author and category, so these lines may
    // assign a string to itself, which leaves it unchanged.
    presetName = name.empty() ? readName : name;
    presetAuthor = author.empty() ? readAuthor : author;
    presetCategory = category.empty() ? readCategory : category;
    name = presetName;
    author = presetAuthor;
    category = presetCategory;
    if (soundDevice != nullptr)
        soundDevice->notifySettingsChanged();
    graph->updateParamsResetValues();
}

void Sugar::sendMidiChannelMessage(int status, int data1, int data2)
{
    if (running == 0 || graph == nullptr)
        return;
    const uint64_t now = platform::hostClockTicks();
    if (running == 0)
        return;
    SynthMessage message;
    message.time = now;
    message.type = status;
    message.data = packMidiOut(data1, data2, midiOutputChannel());
    graph->postSynthMessage(message);
}
} // namespace zelk
