#include "RenderJob.h"

#include "BrevinaProcessor.h"
#include "CustomProperties.h"
#include "CustomPropertyApplier.h"
#include "FactoryPresets.h"
#include "InstrumentEngine.h"
#include "MidiFileReader.h"

#include "Platform/Random.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace brevina::tools
{
namespace
{
bool readNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// The processor's first sound: the program through the state code a load takes. Host values
// as the parameter state holds them (a stored value that is no finite number gives the
// default, a missing one keeps it), then the custom properties, with the legacy hold and
// correction going to their host values as in the processor.
void loadFirstSound(InstrumentEngine& engine, const RenderJob& job)
{
    const FactoryProgramSource programs;
    juce::ValueTree tree("Brev");
    if (const auto element = state::parseProgram(programs, programs.firstSoundIndex()))
        tree = juce::ValueTree::fromXml(*element);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    for (int i = 0; i < engine.valueCount(); ++i)
    {
        std::unique_ptr<juce::RangedAudioParameter> p;
        if (i < engine.rowCount())
            p = createRowHostParameter(*engine.patch().parameterDefinitions[static_cast<size_t>(i)]);
        else
            p = createOwnHostParameter(i - engine.rowCount());
        if (p == nullptr)
        {
            parameters.push_back(nullptr);
            continue;
        }
        float plain = p->convertFrom0to1(p->getDefaultValue());
        const auto child = tree.getChildWithProperty("id", juce::String(engine.valueId(i)));
        if (child.isValid() && child.hasProperty("value"))
        {
            const auto stored = state::readParameterValue(child.getProperty("value"));
            plain = stored ? static_cast<float>(*stored) : p->convertFrom0to1(p->getDefaultValue());
        }
        engine.setValue(i, hostHeldValue(*p, plain));
        parameters.push_back(std::move(p));
    }

    for (const auto& [key, value] : job.properties)
        tree.setProperty(juce::String(key), juce::String(value), nullptr);
    state::CustomPropertyTargets targets(engine.patch(), engine.front());
    targets.hostValue = [&engine](const char* id) { return engine.getValue(engine.valueIndex(id)); };
    targets.setHostValue = [&engine, &parameters](const char* id, float plain) {
        const int i = engine.valueIndex(id);
        if (i >= 0 && parameters[static_cast<size_t>(i)] != nullptr)
            engine.setValue(i, hostHeldValue(*parameters[static_cast<size_t>(i)], plain));
    };
    state::applyCustomProperties(state::readCustomProperties(tree), targets);
}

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
        out.deleteFile();
        std::unique_ptr<juce::OutputStream> stream = out.createOutputStream();
        if (stream == nullptr)
        {
            error = "can't write " + job.outputFile;
            return false;
        }
        juce::WavAudioFormat wav;
        writer.reset(wav.createWriterFor(stream.get(), job.sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            error = "can't create a WAV writer for " + job.outputFile;
            return false;
        }
        stream.release(); // the writer owns it now
        return true;
    }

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
           "                      [--rate HZ] [--block FRAMES] [--set ID=VALUE]... [--property KEY=VALUE]...\n"
           "                      [--seed N] [--out FILE.wav] [--max-seconds S]\n"
           "Renders the instrument offline, as a host would drive it, into a 24-bit stereo WAV file,\n"
           "starting from the plug-in's first sound. --set takes a host parameter's plain value,\n"
           "--property a custom state property as a saved state writes it (duophonicEnabled=1).\n"
           "A MIDI file longer than --max-seconds (3600 unless given) is refused with exit status 2.\n";
}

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

std::unique_ptr<InstrumentEngine> makeRenderEngine(const RenderJob& job, std::string& error)
{
    // Every system draw of the engine comes from this sequence: the render repeats exactly.
    platform::setRandomSeedSequence(job.seed);
    // The block timing is the engine's own sample count: a render never reads the wall clock.
    auto engine = std::make_unique<InstrumentEngine>();
    loadFirstSound(*engine, job);
    engine->prepare(static_cast<float>(job.sampleRate), job.blockSize);
    for (const auto& [id, value] : job.settings)
        if (!engine->setValue(id, value))
        {
            error = "no parameter with the id " + id;
            return nullptr;
        }
    return engine;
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
    const long long lastFrame = events.empty() ? 0 : events.back().frame;
    const long long total = lastFrame + static_cast<long long>(std::llround(job.tailSeconds * job.sampleRate));

    auto engine = makeRenderEngine(job, result.error);
    if (engine == nullptr)
        return result;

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
        blockEvents.clear();
        while (next < events.size() && events[next].frame < start + frames)
        {
            EngineHost::MidiEvent e = events[next].event;
            e.position = static_cast<int>(std::max<long long>(0, events[next].frame - start));
            blockEvents.push_back(e);
            ++next;
        }
        engine->processBlock(left.data(), right.data(), frames, blockEvents.data(), static_cast<int>(blockEvents.size()));
        if (!wav.write(left.data(), right.data(), frames))
        {
            result.error = "can't write " + job.outputFile;
            return result;
        }
    }
    wav.close();

    result.ok = true;
    result.frames = total;
    result.peak = wav.peak;
    result.rms = wav.rms();
    return result;
}
} // namespace brevina::tools
