#include "RenderJob.h"

#include "InstrumentEngine.h"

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

// One timed MIDI message at a host frame.
struct TimedEvent
{
    long long frame = 0;
    EngineHost::MidiEvent event;
};

bool collectMidiFile(const RenderJob& job, std::vector<TimedEvent>& events, std::string& error)
{
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(job.midiFile));
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
    {
        error = "can't open the MIDI file " + job.midiFile;
        return false;
    }
    juce::MidiFile midi;
    if (!midi.readFrom(stream))
    {
        error = job.midiFile + " is not a standard MIDI file";
        return false;
    }
    midi.convertTimestampTicksToSeconds();
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* holder : *midi.getTrack(t))
        {
            const auto& m = holder->message;
            if (m.getRawDataSize() < 1 || m.getRawDataSize() > 3 || m.isMetaEvent())
                continue;
            TimedEvent e;
            e.frame = static_cast<long long>(std::llround(m.getTimeStamp() * job.sampleRate));
            e.event.size = m.getRawDataSize();
            for (int b = 0; b < e.event.size && b < 3; ++b)
                e.event.bytes[b] = m.getRawData()[b];
            events.push_back(e);
        }
    std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
    return true;
}
} // namespace

std::string renderUsage()
{
    return "usage: brevina-render [--midi FILE.mid | --note N --velocity V --seconds S] [--tail S]\n"
           "                      [--rate HZ] [--block FRAMES] [--set ID=VALUE]... [--out FILE.wav]\n"
           "Renders the instrument offline, as a host would drive it, into a 24-bit stereo WAV file.\n";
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
            if (eq == std::string::npos || eq == 0 || !readNumber(v.substr(eq + 1), number))
            {
                error = "--set expects ID=NUMBER, not " + v;
                return false;
            }
            job.settings.emplace_back(v.substr(0, eq), static_cast<float>(number));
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
        else
        {
            error = "unknown option or value out of range: " + a + " " + v;
            return false;
        }
    }
    return true;
}

RenderResult runRender(const RenderJob& job)
{
    RenderResult result;

    std::vector<TimedEvent> events;
    if (!job.midiFile.empty())
    {
        if (!collectMidiFile(job, events, result.error))
            return result;
    }
    else
    {
        const long long off = static_cast<long long>(std::llround(job.noteSeconds * job.sampleRate));
        events.push_back({ 0, { 0, 3, { 0x90, static_cast<uint8_t>(job.note), static_cast<uint8_t>(job.velocity) } } });
        events.push_back({ off, { 0, 3, { 0x80, static_cast<uint8_t>(job.note), 0 } } });
    }
    const long long lastFrame = events.empty() ? 0 : events.back().frame;
    const long long total = lastFrame + static_cast<long long>(std::llround(job.tailSeconds * job.sampleRate));

    // The block timing is the engine's own sample count: a render never reads the wall clock.
    auto engine = std::make_unique<InstrumentEngine>();
    engine->prepare(static_cast<float>(job.sampleRate), job.blockSize);
    for (const auto& [id, value] : job.settings)
        if (!engine->setValue(id, value))
        {
            result.error = "no parameter with the id " + id;
            return result;
        }

    juce::AudioBuffer<float> audio(2, static_cast<int>(total));
    audio.clear();
    std::vector<EngineHost::MidiEvent> blockEvents;
    blockEvents.reserve(events.size());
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
        engine->processBlock(audio.getWritePointer(0, static_cast<int>(start)), audio.getWritePointer(1, static_cast<int>(start)), frames,
                          blockEvents.data(), static_cast<int>(blockEvents.size()));
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(job.outputFile));
    out.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = out.createOutputStream();
    if (stream == nullptr)
    {
        result.error = "can't write " + job.outputFile;
        return result;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), job.sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        result.error = "can't create a WAV writer for " + job.outputFile;
        return result;
    }
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());

    result.ok = true;
    result.frames = total;
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double x = audio.getSample(c, i);
            result.peak = std::max(result.peak, std::fabs(x));
            sum += x * x;
        }
    result.rms = total > 0 ? std::sqrt(sum / (2.0 * static_cast<double>(total))) : 0.0;
    return result;
}
} // namespace brevina::tools
