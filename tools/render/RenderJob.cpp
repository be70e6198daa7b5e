/*
 * Turns command-line arguments into a RenderJob and a job into a WAV file. A render first lists
 * its events, from a MIDI file or from one note, each at a frame counted from the start; it then
 * builds and loads an instrument, opens the output and drives the engine block by block, cutting a
 * block wherever a program change falls. The block loop needs the events in frame order and takes
 * them from the list once, front to back. What goes wrong on the way ends up as a text in the
 * result's `error`.
 */
#include "RenderJob.h"

#include "BrevinaProcessor.h"
#include "CustomProperties.h"
#include "InstrumentEngine.h"
#include "MidiFileReader.h"
#include "PresetFile.h"
#include "PresetText.h"
#include "StateChunk.h"
#include "StateIntake.h"
#include "ZKStoreManager.h"
#include "front/Midi.h"

#include "Platform/Random.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace brevina::tools
{
namespace
{
// The whole text has to be a number: "12x" fails on the x, and "inf", "nan" or "1e999" fail for
// not being finite. Empty text is refused first, because strtod would give 0 for it with nothing
// left over. `value` may have changed even when this returns false.
bool readNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

bool isProgramChange(const EngineHost::MidiEvent& e)
{
    return e.size == 2 && (e.bytes[0] & 0xF0) == 0xC0;
}
} // namespace

struct RenderInstrument::Parts
{
    juce::ScopedJuceInitialiser_GUI framework; // first in, last out
    BrevinaProcessor owner { BrevinaProcessor::UserData::none };
    bool packsPublished = false;

    // Publishes the packs at the first call and only then, so a render that names no preset and
    // meets no program change goes without. Get the preset list through here: before that first
    // call, owner.presets() has not been given the packs.
    PluginPresetManager& library()
    {
        if (!packsPublished)
        {
            ZKStoreManager packs(&owner.presets());
            packs.publishToFactoryPresets();
            packsPublished = true;
        }
        return owner.presets();
    }
};

RenderInstrument::RenderInstrument() : parts(std::make_unique<Parts>()) {}

RenderInstrument::~RenderInstrument() = default;

BrevinaProcessor& RenderInstrument::processor() noexcept
{
    return parts->owner;
}

InstrumentEngine& RenderInstrument::engine() noexcept
{
    return parts->owner.engine();
}

PluginPresetManager& RenderInstrument::library()
{
    return parts->library();
}

// Looks in the library's list first and in the user's folder only for a name the list doesn't
// have. A listed preset that fails to load is an error; the user's file of that name is not tried
// instead.
bool RenderInstrument::loadPreset(const std::string& name, std::string& error)
{
    PluginPresetManager& library = this->library();
    const juce::String wanted = juce::String::fromUTF8(name.c_str());
    const int listed = library.findPreset(wanted, true);
    if (listed >= 0)
    {
        // Chosen from the list, as the librarian chooses it.
        const int position = library.findFilteredPreset(library.getPresetAt(listed).uniqueId);
        // setCurrentFilteredPreset takes a position in the filtered list, not in the whole one,
        // which is why the index went through the preset's uniqueId. A negative position ends in
        // the error below.
        if (position >= 0 && library.setCurrentFilteredPreset(position))
            return true;
        error = "the preset " + name + " could not be loaded";
        return false;
    }
    // A user preset only when named: its file where the plug-in keeps it.
    auto settings = PluginPresetManager::Settings::forThisUser();
    settings.createFolders = false;
    const PluginPresetManager userFolder(nullptr, nullptr, PresetFile::extension, PresetFile::formatVersion, settings);
    const juce::File file = userFolder.getPresetFile(wanted);
    if (file == juce::File() || !file.existsAsFile())
    {
        error = "no preset named \"" + name + "\": neither a factory or pack preset nor a file in " +
                settings.userPresetDir.getFullPathName().toStdString();
        return false;
    }
    return loadPresetFile(file.getFullPathName().toStdString(), error);
}

bool RenderInstrument::loadPresetFile(const std::string& path, std::string& error)
{
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
    const auto element = PresetText::parseFile(file);
    if (element == nullptr || !parts->owner.loadPresetFromXML(*element))
    {
        error = "can't load the preset file " + path;
        return false;
    }
    return true;
}

bool RenderInstrument::loadState(const std::string& path, std::string& error)
{
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
    // The chunk's header and closing zero around the largest text the intake takes.
    const auto cap = static_cast<juce::int64>(state::chunkLimits().maxBytes) + 9;
    const auto read = state::readFileBytes(file, static_cast<std::size_t>(cap));
    if (!read)
    {
        error = "can't read the state file " + path + ": " + read.reason.toStdString();
        return false;
    }
    const juce::MemoryBlock& chunk = read.bytes;
    // Checked first, so that a refused chunk is an error here; the restore reads it again.
    if (!state::readChunk(chunk.getData(), static_cast<int>(chunk.getSize())).isValid())
    {
        error = "the state file " + path + " holds no state chunk the plug-in accepts";
        return false;
    }
    parts->owner.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    return true;
}

// Writes the pairs over a copy of the current state and loads the copy back, so the properties not
// named go in with the values they already had. Of two pairs with one key the later wins.
void RenderInstrument::setProperties(const std::vector<std::pair<std::string, std::string>>& properties)
{
    if (properties.empty())
        return;
    auto tree = parts->owner.copyCurrentState();
    for (const auto& [key, value] : properties)
        tree.setProperty(juce::String(key), juce::String(value), nullptr);
    parts->owner.loadCustomProperties(tree);
}

bool RenderInstrument::setValue(const std::string& id, float value)
{
    InstrumentEngine& e = engine();
    if (e.valueIndex(id) < 0)
        return false;
    // The host parameter holds it (a later load compares with it), the block loop the value
    // exactly as given.
    parts->owner.setParamValue(juce::String(id), value);
    return e.setValue(id, value);
}

void RenderInstrument::programChange(uint8_t status, uint8_t program)
{
    // Called for its effect: the packs have to be in the list before a program number picks from
    // it.
    library();
    if (zelk::Midi* midi = engine().front().midi.get())
        midi->midiEvent(0, status, program, 0);
    parts->owner.drainUiEvents();
}

namespace
{
// One timed MIDI message at a host frame.
struct TimedEvent
{
    long long frame = 0;
    EngineHost::MidiEvent event;
};

bool collectMidiFile(const RenderJob& job, std::vector<TimedEvent>& events, RenderResult& result)
{
    MidiFileContents contents;
    const MidiFileStatus status = readMidiFile(job.midiFile, job.maxSeconds, contents, result.error);
    if (status != MidiFileStatus::ok)
    {
        result.tooLong = status == MidiFileStatus::tooLong;
        return false;
    }
    events.reserve(contents.events.size());
    for (const MidiFileEvent& m : contents.events)
    {
        TimedEvent e;
        // The nearest frame: 0.5 s at 44100 Hz is 22050. Rounding never swaps two times, so the
        // reader's play order holds for the frames too, as runRender needs.
        e.frame = std::llround(m.seconds * job.sampleRate);
        e.event.size = m.size;
        for (int b = 0; b < m.size && b < 3; ++b)
            e.event.bytes[b] = m.bytes[b];
        events.push_back(e);
    }
    return true;
}

// The WAV file, written block by block as the render goes: memory stays the same however
// long the render is.
class WavStream
{
public:
    bool open(const RenderJob& job, std::string& error)
    {
        const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(job.outputFile));
        // An existing file has to go first: JUCE opens one for appending, and the new WAV would
        // land after the old bytes.
        out.deleteFile();
        std::unique_ptr<juce::OutputStream> stream = out.createOutputStream();
        if (stream == nullptr)
        {
            error = "can't write " + job.outputFile;
            return false;
        }
        juce::WavAudioFormat wav;
        // The writer takes the stream over only when it is created. Until release() below, the
        // unique_ptr still owns it, so a failure here closes the stream, and after a success it
        // isn't deleted twice.
        writer.reset(wav.createWriterFor(stream.get(), job.sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            error = "can't create a WAV writer for " + job.outputFile;
            return false;
        }
        stream.release(); // the writer owns it now
        return true;
    }

    // Needs a successful open() and no close() yet, since `writer` is used unchecked. Peak and sum
    // are taken from the float samples before they become 24-bit, so a peak above 1.0 shows as
    // such.
    bool write(const float* left, const float* right, int frames)
    {
        const float* channels[2] = { left, right };
        for (const float* channel : channels)
            for (int i = 0; i < frames; ++i)
            {
                const double x = channel[i];
                peak = std::max(peak, std::fabs(x));
                sum += x * x;
            }
        count += frames;
        return writer->writeFromFloatArrays(channels, 2, frames);
    }

    // Writes the header's final sizes.
    void close() { writer.reset(); }

    // `count` is in frames while `sum` covers both channels, hence the 2: one frame of 1.0 and 0.0
    // gives sqrt(1 / 2) = 0.707. With nothing written the result is 0 instead of a division by
    // zero.
    double rms() const { return count > 0 ? std::sqrt(sum / (2.0 * static_cast<double>(count))) : 0.0; }

    double peak = 0.0;

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
    double sum = 0.0;
    long long count = 0;
};
} // namespace

std::string renderUsage()
{
    return "usage: brevina-render [--midi FILE.mid | --note N --velocity V --seconds S] [--tail S]\n"
           "                      [--preset NAME | --preset-file FILE | --state FILE]\n"
           "                      [--rate HZ] [--block FRAMES] [--set ID=VALUE]... [--property KEY=VALUE]...\n"
           "                      [--seed N] [--out FILE.wav] [--max-seconds S]\n"
           "Renders the instrument offline, as a host would drive it, into a 24-bit stereo WAV file,\n"
           "starting from the plug-in's first sound, or from a factory or pack preset by name (a user\n"
           "preset when no such one exists), a preset file or a state chunk as a host saves it.\n"
           "--set takes a host parameter's plain value, --property a custom state property as a\n"
           "saved state writes it (duophonicEnabled=1); both apply over the sound.\n"
           "A MIDI program change N loads the Nth preset of the library's list at its time.\n"
           "A MIDI file longer than --max-seconds (3600 unless given) is refused with exit status 2.\n";
}

// Returns false for --help as well, but then leaves `error` as it was, which is how a caller can
// tell help from a mistake. Options before the faulty one have already been written into `job`.
bool parseRenderArguments(const std::vector<std::string>& args, RenderJob& job, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
            return false;
        if (i + 1 >= args.size())
        {
            error = "missing value after " + a;
            return false;
        }
        const std::string& v = args[++i];
        double number = 0.0;
        if (a == "--midi")
            job.midiFile = v;
        else if (a == "--out")
            job.outputFile = v;
        else if (a == "--preset" || a == "--preset-file" || a == "--state")
        {
            // Naming a second source is refused, the same option twice included. The test goes by
            // empty strings, so an empty value has to be refused too, or it would count as no
            // source at all.
            if (!job.preset.empty() || !job.presetFile.empty() || !job.stateFile.empty())
            {
                error = "only one of --preset, --preset-file and --state may be given";
                return false;
            }
            if (v.empty())
            {
                error = a + " expects a name or a file";
                return false;
            }
            (a == "--preset" ? job.preset : a == "--preset-file" ? job.presetFile : job.stateFile) = v;
        }
        else if (a == "--set")
        {
            const auto eq = v.find('=');
            // A value must be finite as the float the parameter holds, not only as a double.
            if (eq == std::string::npos || eq == 0 || !readNumber(v.substr(eq + 1), number) ||
                !std::isfinite(static_cast<float>(number)))
            {
                error = "--set expects ID=NUMBER, not " + v;
                return false;
            }
            job.settings.emplace_back(v.substr(0, eq), static_cast<float>(number));
        }
        else if (a == "--property")
        {
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0 || !state::isCustomPropertyKey(juce::String(v.substr(0, eq))))
            {
                error = "--property expects KEY=VALUE with a custom state property as KEY, not " + v;
                return false;
            }
            job.properties.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        }
        else if (!readNumber(v, number))
        {
            error = a + " expects a number, not " + v;
            return false;
        }
        else if (a == "--note" && number >= 0 && number <= 127)
            job.note = static_cast<int>(number);
        else if (a == "--velocity" && number >= 1 && number <= 127)
            job.velocity = static_cast<int>(number);
        else if (a == "--seconds" && number > 0 && number <= 3600)
            job.noteSeconds = number;
        else if (a == "--tail" && number >= 0 && number <= 60)
            job.tailSeconds = number;
        else if (a == "--rate" && number >= 8000 && number <= 192000)
            job.sampleRate = number;
        else if (a == "--block" && number >= 1 && number <= 8192)
            job.blockSize = static_cast<int>(number);
        else if (a == "--seed" && number >= 0 && number <= 4294967295.0 && number == std::floor(number))
            job.seed = static_cast<uint32_t>(number);
        else if (a == "--max-seconds" && number > 0 && number <= 86400)
            job.maxSeconds = number;
        else
        {
            error = "unknown option or value out of range: " + a + " " + v;
            return false;
        }
    }
    return true;
}

// The steps depend on their order: the seed is set before the instrument is built, so that draws
// made while building come from the sequence too; then the sound is loaded, then what is laid over
// it.
std::unique_ptr<RenderInstrument> makeRenderInstrument(const RenderJob& job, std::string& error)
{
    // Every system draw of the engine comes from this sequence: the render repeats exactly.
    platform::setRandomSeedSequence(job.seed);
    // The block timing is the engine's own sample count: a render never reads the wall clock.
    auto instrument = std::make_unique<RenderInstrument>();
    bool loaded = true;
    if (!job.preset.empty())
        loaded = instrument->loadPreset(job.preset, error);
    else if (!job.presetFile.empty())
        loaded = instrument->loadPresetFile(job.presetFile, error);
    else if (!job.stateFile.empty())
        loaded = instrument->loadState(job.stateFile, error);
    if (!loaded)
        return nullptr;
    // After the load, which would otherwise come on top of them.
    instrument->setProperties(job.properties);
    BrevinaProcessor& processor = instrument->processor();
    // prepareToPlay alone would not store the rate and block size in the JUCE base class, so this
    // call goes before it, as in a host.
    processor.setRateAndBufferSizeDetails(job.sampleRate, job.blockSize);
    processor.prepareToPlay(job.sampleRate, job.blockSize);
    // Parameter values come last, over the sound and the properties; one unknown id gives up the
    // whole instrument.
    for (const auto& [id, value] : job.settings)
        if (!instrument->setValue(id, value))
        {
            error = "no parameter with the id " + id;
            return nullptr;
        }
    return instrument;
}

RenderResult runRender(const RenderJob& job)
{
    RenderResult result;

    std::vector<TimedEvent> events;
    if (!job.midiFile.empty())
    {
        if (!collectMidiFile(job, events, result))
            return result;
    }
    else
    {
        if (job.noteSeconds > job.maxSeconds)
        {
            result.tooLong = true;
            result.error = "the note lasts longer than --max-seconds";
            return result;
        }
        const long long off = static_cast<long long>(std::llround(job.noteSeconds * job.sampleRate));
        events.push_back({ 0, { 0, 3, { 0x90, static_cast<uint8_t>(job.note), static_cast<uint8_t>(job.velocity) } } });
        events.push_back({ off, { 0, 3, { 0x80, static_cast<uint8_t>(job.note), 0 } } });
    }
    // The list is in frame order, so its last entry ends the song. Only channel messages are in
    // it: a later end-of-track event doesn't lengthen the render, and a MIDI file without channel
    // messages leaves just the tail.
    const long long lastFrame = events.empty() ? 0 : events.back().frame;
    const long long total = lastFrame + static_cast<long long>(std::llround(job.tailSeconds * job.sampleRate));

    // Built before the output is opened, as open() deletes the old file: a job whose sound can't
    // be loaded leaves that file alone.
    auto instrument = makeRenderInstrument(job, result.error);
    if (instrument == nullptr)
        return result;
    InstrumentEngine& engine = instrument->engine();

    WavStream wav;
    if (!wav.open(job, result.error))
        return result;
    std::vector<float> left(static_cast<size_t>(job.blockSize)), right(static_cast<size_t>(job.blockSize));
    std::vector<EngineHost::MidiEvent> blockEvents;
    blockEvents.reserve(std::min<size_t>(events.size(), 4096));
    size_t next = 0;
    for (long long start = 0; start < total; start += job.blockSize)
    {
        const int frames = static_cast<int>(std::min<long long>(job.blockSize, total - start));
        // A program change cuts the host block where it stands: what comes before it plays
        // the old sound, what comes from it the new one. It loads its preset before the other
        // events of its own frame, which wait for the piece that starts there.
        long long pieceStart = start;
        // Renders from pieceStart to `end` and moves pieceStart there. With a block of 512 from
        // frame 0, a note at 100 and a program change at 200, the first piece is 200 frames with
        // the note at 100; an event at 300 then gets position 100 in the second piece of 312
        // frames.
        const auto playUpTo = [&](long long end) {
            if (end <= pieceStart)
                return;
            const int n = static_cast<int>(end - pieceStart);
            // Events at or past the piece's end wait. A note listed before a program change on the
            // same frame 200 has position 200, stays out of the 200-frame piece and becomes
            // position 0 of the next. The search relies on positions in rising order.
            const auto waiting = std::find_if(blockEvents.begin(), blockEvents.end(),
                                              [n](const EngineHost::MidiEvent& e) { return e.position >= n; });
            const size_t offset = static_cast<size_t>(pieceStart - start);
            engine.processBlock(left.data() + offset, right.data() + offset, n, blockEvents.data(),
                                static_cast<int>(waiting - blockEvents.begin()));
            blockEvents.erase(blockEvents.begin(), waiting);
            for (EngineHost::MidiEvent& e : blockEvents)
                e.position -= n;
            pieceStart = end;
        };
        blockEvents.clear();
        while (next < events.size() && events[next].frame < start + frames)
        {
            const long long frame = std::max<long long>(start, events[next].frame);
            EngineHost::MidiEvent e = events[next].event;
            ++next;
            if (isProgramChange(e))
            {
                playUpTo(frame);
                instrument->programChange(e.bytes[0], e.bytes[1]);
                continue;
            }
            e.position = static_cast<int>(frame - pieceStart);
            blockEvents.push_back(e);
        }
        // Every event taken lies before start + frames, so this last piece has at least one frame
        // and leaves nothing waiting.
        playUpTo(start + frames);
        if (!wav.write(left.data(), right.data(), frames))
        {
            result.error = "can't write " + job.outputFile;
            return result;
        }
    }
    // Comes before success is reported, as the file is complete only now; the peak and the sums
    // are kept in `wav` itself and outlast the writer.
    wav.close();

    // The only place that sets it: each earlier return leaves it at its default.
    result.ok = true;
    result.frames = total;
    result.peak = wav.peak;
    result.rms = wav.rms();
    return result;
}
} // namespace brevina::tools
