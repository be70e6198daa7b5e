/*
 * Connects a host to one instrument engine: MIDI, transport and parameter values go in through
 * processBlock, and audio comes out. Changes the engine makes itself travel the other way:
 * uiCallback and notifyHandleProgramChange post records to a queue, and a 20 ms timer drains it
 * where host notification and preset loading are allowed. The base constructor builds only the
 * engine and its CV steps; the derived one must then build a layout and pass it to
 * finishConstruction, which creates the parameter state, programs and preferences. The engine
 * reads parameter values straight from the parameter state's atomics, so no per-block copy is made
 * here.
 */
#include "SynthBaseProcessor.h"

#include "PluginPresetManager.h"

#include "BrevinaParameterTable.h"
#include "ParameterRows.h"
#include "Platform/Denormals.h"
#include "Platform/HostClock.h"
#include "front/Midi.h"

#include <algorithm>
#include <cmath>

namespace brevina
{
namespace
{
juce::String toJuce(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// A text that does not parse keeps the parameter where it is.
class LinearRowParameter : public juce::AudioParameterFloat
{
public:
    explicit LinearRowParameter(const ModularLinearParameter& r)
        : juce::AudioParameterFloat(juce::ParameterID { toJuce(r.id), 1 }, toJuce(r.name),
                                    juce::NormalisableRange<float>(r.minValue, r.maxValue), r.defaultValue),
          row(r)
    {
    }
    juce::String getText(float normalised, int maximumLength) const override
    {
        return toJuce(row.textFromValue(convertFrom0to1(normalised), maximumLength));
    }
    float getValueForText(const juce::String& text) const override
    {
        // The row parses to a plain value and marks unreadable text with a non-finite number,
        // while the host expects the 0 to 1 form from this method.
        const float v = row.valueFromText(text.toStdString());
        return std::isfinite(v) ? convertTo0to1(v) : current();
    }

private:
    // The framework makes getValue private in its typed parameter classes but public in their
    // base, hence the call through a base reference.
    float current() const { return static_cast<const juce::AudioProcessorParameter&>(*this).getValue(); }
    // Held by reference: the definition row must outlive this parameter.
    const ModularLinearParameter& row;
};

class SteppedRowParameter : public juce::AudioParameterInt
{
public:
    explicit SteppedRowParameter(const ModularSteppedParameter& r)
        : juce::AudioParameterInt(juce::ParameterID { toJuce(r.id), 1 }, toJuce(r.name), static_cast<int>(r.minValue),
                                  static_cast<int>(r.maxValue), static_cast<int>(r.defaultValue)),
          row(r)
    {
    }
    juce::String getText(float normalised, int maximumLength) const override
    {
        // Rounded, not truncated: a conversion that lands on 2.9999998 must show the text of step
        // 3, not step 2.
        return toJuce(row.textFromValue(static_cast<int>(std::lround(convertFrom0to1(normalised))), maximumLength));
    }
    float getValueForText(const juce::String& text) const override
    {
        return convertTo0to1(static_cast<float>(row.valueFromText(text.toStdString())));
    }

private:
    const ModularSteppedParameter& row;
};

class ToggleRowParameter : public juce::AudioParameterBool
{
public:
    explicit ToggleRowParameter(const ModularToggleParameter& r)
        : juce::AudioParameterBool(juce::ParameterID { toJuce(r.id), 1 }, toJuce(r.name), r.defaultValue), row(r)
    {
    }
    juce::String getText(float normalised, int maximumLength) const override
    {
        // The same halfway rule as a switch: a host value of 0.3 shows the text of 0, and exactly
        // 0.5 shows the text of 1.
        return toJuce(row.textFromValue(normalised >= 0.5f ? 1 : 0, maximumLength));
    }
    float getValueForText(const juce::String& text) const override
    {
        const int v = row.valueFromText(text.toStdString());
        // The row's marker for text it cannot read; it must be tested before the non-zero test
        // below, which could take it for "on".
        if (v == ModularToggleParameter::keepCurrentValue)
            return current();
        return v != 0 ? 1.0f : 0.0f;
    }

private:
    float current() const { return static_cast<const juce::AudioProcessorParameter&>(*this).getValue(); }
    const ModularToggleParameter& row;
};
} // namespace

// After this constructor parameterState, stateSnapshot and programs are still null; they appear in
// finishConstruction.
SynthBaseProcessor::SynthBaseProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      instrument(std::make_unique<InstrumentEngine>()),
      cvProcessor(std::make_unique<CvLink>())
{
    // A borrowed pointer into the engine, valid as long as instrument lives.
    graph = &instrument->patch();
    // The one reservation of this buffer. processBlock checks the capacity before each push, so
    // the vector does not grow on the audio thread.
    events.reserve(maxMidiEvents);
    auto& loop = instrument->host();
    // The steps look cvProcessor up at each call instead of capturing the link, so a link
    // installed later by setCvLink is used without registering the steps again.
    loop.addStep({ "cv in", EngineHost::Stage::cvIn, [this](int k) { cvProcessor->processCVIn(k); } });
    loop.addStep({ "cv out", EngineHost::Stage::cvOut, [this](int k) { cvProcessor->processCVOut(k); } });
}

SynthBaseProcessor::~SynthBaseProcessor()
{
    // Only inside a plug-in wrapper, whose message thread runs on its own: elsewhere (tests,
    // tools) a thread that deletes us may be awaited by a message thread that dispatches nothing.
    const bool ownMessageThread = wrapperType == wrapperType_LV2 || wrapperType == wrapperType_VST3;
    // Asks for an existing manager only, so that teardown does not create one. On the message
    // thread itself no lock is needed, as its timers cannot fire while this runs.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        ownMessageThread && mm != nullptr && ! mm->isThisTheMessageThread())
        destructionLock = std::make_unique<juce::MessageManagerLock>();
    // No timer may fire into a half-destroyed processor; posted records die with the queue.
    stopTimer(CV_HEARTBEAT_TIMER);
    stopTimer(CV_UPDATE_TIMER);
    stopTimer(UI_DRAIN_TIMER);
    // Takes back the pointer to this object that finishConstruction gave the device.
    instrument->device().setSynthUIProtocol(nullptr);
}

std::unique_ptr<juce::RangedAudioParameter> createRowHostParameter(const zelk::ModularParameterDefinition& row)
{
    // The type tag alone picks the cast and nothing checks the object's real class, so a new row
    // class needs a matching tag and a case here.
    switch (row.type)
    {
        case zelk::Linear: return std::make_unique<LinearRowParameter>(static_cast<const ModularLinearParameter&>(row));
        case zelk::Stepped: return std::make_unique<SteppedRowParameter>(static_cast<const ModularSteppedParameter&>(row));
        case zelk::Toggle: return std::make_unique<ToggleRowParameter>(static_cast<const ModularToggleParameter&>(row));
        default: return nullptr; // no host parameter
    }
}

// The round trip clamps and snaps. For a stepped range of 0 to 4, a stored 2.6 snaps to 3, becomes
// 0.75 and comes back as 3. Compare stored values with held ones only after this step.
float hostHeldValue(const juce::RangedAudioParameter& parameter, float plain)
{
    // The parameter state's road from a stored value to the atomic the block loop reads.
    return parameter.convertFrom0to1(parameter.convertTo0to1(plain));
}

juce::AudioProcessorValueTreeState::ParameterLayout SynthBaseProcessor::createParametersLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // A row that yields no parameter takes no place in the layout, so later parameters would move
    // down by one. hostParameter(i) belongs to row i only while every row before it yields one.
    for (const auto& row : instrument->patch().parameterDefinitions)
        if (auto parameter = createRowHostParameter(*row))
            layout.add(std::move(parameter));
    return layout;
}

void SynthBaseProcessor::finishConstruction(juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    // Periods in milliseconds: the heartbeat every 4 seconds, the CV update about 30 times a
    // second, the queue drain 50 times a second.
    startTimer(CV_HEARTBEAT_TIMER, 4000);
    startTimer(CV_UPDATE_TIMER, 33);
    startTimer(UI_DRAIN_TIMER, 20);
    instrument->device().setSynthUIProtocol(this);

    parameterState = std::make_unique<juce::AudioProcessorValueTreeState>(*this, &undoManager, pluginCode, std::move(layout));
    stateSnapshot = std::make_unique<StateSnapshot>(parameterState->state, stateLoadLock, [this](const juce::String& id) {
        return parameterState->getParameter(id) != nullptr;
    });
    // A parameter of another kind is stored as null instead of being skipped, which keeps each
    // later index equal to its host position.
    for (auto* p : getParameters())
        parameters.push_back(dynamic_cast<juce::RangedAudioParameter*>(p));
    // The block loop reads the parameter state's atomics, by the host order of the owner.
    for (int i = 0; i < instrument->valueCount(); ++i)
        instrument->bindValue(i, parameterState->getRawParameterValue(toJuce(instrument->valueId(i))));

    // The program list, the initial state, the full preset list and the first sound.
    setProgramSource(createProgramSource());
    if (presetLibrary != nullptr)
        presetLibrary->refreshPresets();
    if (auto first = getProgramXML(programs->firstSoundIndex()))
        loadPresetFromXML(*first);

    // Preferences: the version and the favourites, the defaults, then what they switch.
    startUpPreferences();
    applyPreferences();
    initMidiMapping();
    // The first sound was loaded through the normal road, which may record undo steps; the user
    // must not be able to undo past the start.
    undoManager.clearUndoHistory();
}

// Runs inside the derived constructor, so an override in that class is reached but one in a class
// derived further is not. The same holds for startUpPreferences.
std::unique_ptr<state::ProgramSource> SynthBaseProcessor::createProgramSource()
{
    return std::make_unique<state::InitProgramSource>();
}

void SynthBaseProcessor::startUpPreferences()
{
    // "version" is the preferences' own format (the favourites migration reads it).
    if (!preferences.contains("version"))
        preferences.set("version", "2");
    // Only absent keys are written, so a stored "0" survives the next start.
    for (const char* key : { "loadMappingFromPreset", "ccMapActive" })
        if (!preferences.contains(key))
            preferences.set(key, "1");
    if (!preferences.contains("pitchBendRange"))
        preferences.set("pitchBendRange", "2");
}

void SynthBaseProcessor::applyPreferences()
{
    zelk::Sugar& front = instrument->front();
    zelk::Graph& g = instrument->patch();
    front.silentPresetChanges = preferences.getSwitch("silentPresetChanges") ? 1 : 0;
    g.saveSettings();
    normaliseMidiChannels();
    front.loadPitchBendFromPreset = preferences.getSwitch("loadPitchBendFromPreset") ? 1 : 0;
    front.loadMappingFromPreset = preferences.getSwitch("loadMappingFromPreset") ? 1 : 0;
    // Values out of range are pulled to the nearest end: 120 becomes 96 and -3 becomes 0.
    g.pitchBendRange = std::clamp(preferences.getInt("pitchBendRange"), 0, 96);
    g.sendNotes = preferences.getSwitch("sendNotes") ? 1 : 0;
    g.sendPolyPressure = preferences.getSwitch("sendPolyPressure") ? 1 : 0;
    g.sendChannelPressure = preferences.getSwitch("sendChannelPressure") ? 1 : 0;
    g.sendVelocity = preferences.getSwitch("sendVelocity") ? 1 : 0;
    g.sendControls = preferences.getSwitch("sendControls") ? 1 : 0;
    g.saveSettings();
    if (front.midi != nullptr)
        front.midi->ccMapActive.store(preferences.getSwitch("ccMapActive"));
    // Read as a number, so any non-zero value, 2 for instance, counts as on.
    const int meter = preferences.getInt("showOutputVu") != 0 ? 1 : 0;
    if (instrument->patch().outputMeterSwitch != meter)
        instrument->patch().outputMeterSwitch = meter;
}

// Brings the input to channel 0 and the output to channel 1, whatever was stored, and saves the
// settings only when something changed.
void SynthBaseProcessor::normaliseMidiChannels()
{
    zelk::Midi* midi = instrument->front().midi.get();
    if (midi == nullptr)
        return;
    zelk::Graph& g = instrument->patch();
    if (midi->inputChannel != 0)
    {
        midi->inputChannel = 0;
        midi->inputZone = -1;
        midi->inputMemberCount = 0;
        g.perNoteBendRange = 0.0f;
        instrument->device().notifyMIDIInputSettingsChanged(3);
        g.saveSettings();
    }
    // Channel 17 with at least one member stands for the channel its zone implies: zone 0 counts
    // as 1 and is left alone, zone 15 counts as 16 and is reset below. With any other zone, or no
    // members, it stays 17 and is reset too.
    int effective = midi->outputChannel;
    if (effective == 17 && midi->outputMemberCount >= 1)
        effective = midi->outputZone == 0 ? 1 : (midi->outputZone == 15 ? 16 : effective);
    if (effective != 1)
    {
        midi->outputChannel = 1;
        // Sent after the channel changes but while the zone and member count still hold their old
        // values; moving the two resets above it would change what the call sees.
        midi->sendOutputMCM();
        midi->outputZone = -1;
        midi->outputMemberCount = 0;
        g.saveSettings();
    }
}

void SynthBaseProcessor::initMidiMapping()
{
    if (instrument->front().midi != nullptr)
        instrument->front().midi->setMappingSnippet(defaultMidiMap);
}

// The listener is borrowed, and the state code removes and adds it again around loads, so its
// owner must pass null here before destroying it.
void SynthBaseProcessor::setProcessorListener(juce::AudioProcessorListener* listener)
{
    if (processorListener != nullptr)
        removeListener(processorListener);
    processorListener = listener;
    if (listener != nullptr)
        addListener(listener);
}

// Null is ignored, so cvProcessor always points to a link and its callers need no check. The swap
// destroys the old link and takes no lock, while the block loop's CV steps use that pointer.
void SynthBaseProcessor::setCvLink(std::unique_ptr<CvLink> link)
{
    // Message thread, outside the render (prepareToPlay or construction).
    if (link != nullptr)
        cvProcessor = std::move(link);
}

juce::RangedAudioParameter* SynthBaseProcessor::hostParameter(int index) const noexcept
{
    return index >= 0 && static_cast<size_t>(index) < parameters.size() ? parameters[static_cast<size_t>(index)] : nullptr;
}

float SynthBaseProcessor::getNormalizedParam(juce::StringRef id)
{
    auto* p = parameterState->getParameter(id);
    if (p == nullptr)
        return 0.0f;
    const float plain = parameterState->getRawParameterValue(id)->load();
    return p->convertTo0to1(p->getNormalisableRange().snapToLegalValue(plain));
}

// Clamps first, then snaps: on a stepped range of 0 to 4 a request for 9 becomes 4 and reaches the
// host as 1.0. An unknown id does nothing.
void SynthBaseProcessor::setParamValue(juce::StringRef id, float plainValue)
{
    auto* p = parameterState->getParameter(id);
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    p->setValueNotifyingHost(p->convertTo0to1(range.snapToLegalValue(std::clamp(plainValue, range.start, range.end))));
}

void SynthBaseProcessor::uiCallback(const std::string& name, float value)
{
    // One index space covers both kinds of value, rows first, then own parameters. With 100 rows,
    // index 103 is own parameter 3, hence the subtraction below.
    const int index = instrument->valueIndex(name);
    juce::RangedAudioParameter* p = hostParameter(index);
    // Checked before the clamp, because std::clamp hands a NaN through unchanged.
    if (p == nullptr || !std::isfinite(value))
        return;
    // The push must not undo the engine's value while the host parameter catches up.
    if (index < instrument->rowCount())
        instrument->host().holdEngineValue(index);
    else
        instrument->ownParameters().holdEngineValue(index - instrument->rowCount());
    // Normalised already here, since drainUiEvents passes the value on to the host as it is.
    uiEvents.post({ UiEvent::Kind::parameter, index, p->convertTo0to1(std::clamp(value, p->getNormalisableRange().start,
                                                                                 p->getNormalisableRange().end)) });
}

void SynthBaseProcessor::notifyHandleProgramChange(int program)
{
    uiEvents.post({ UiEvent::Kind::programChange, program, 0.0f });
}

void SynthBaseProcessor::drainUiEvents()
{
    UiEvent e;
    while (uiEvents.take(e))
    {
        if (e.kind == UiEvent::Kind::parameter)
        {
            if (auto* p = hostParameter(e.index))
                p->setValueNotifyingHost(e.value);
        }
        else
        {
            // The load ends in replaceState, which takes stateLoadLock. The audio thread must not
            // wait for that lock, which is why the program number came through the queue.
            setCurrentFilteredPreset(e.index);
            // The program change paused the engine's messages; a program that loads nothing
            // must not leave the instrument deaf.
            instrument->patch().messagesEnabled.store(true);
        }
    }
}

void SynthBaseProcessor::timerCallback(int timerId)
{
    if (timerId == CV_HEARTBEAT_TIMER)
        cvProcessor->requestPublish();
    else if (timerId == CV_UPDATE_TIMER)
        cvProcessor->update();
    else if (timerId == UI_DRAIN_TIMER)
    {
        // Never waits for a load running on a host thread: a later turn installs its tree.
        if (stateLoadLock.tryEnter())
        {
            // Takes stateLoadLock a second time; that works because the framework's critical
            // section is re-entrant on one thread.
            applyPendingState();
            stateLoadLock.exit();
        }
        drainUiEvents();
    }
}

// With a mono output processBlock hands the loop a null right channel.
bool SynthBaseProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void SynthBaseProcessor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    instrument->prepare(static_cast<float>(sampleRate), std::max(1, maximumBlockSize));
    previewSequence.configure(static_cast<float>(sampleRate));
}

void SynthBaseProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    platform::ScopedNoDenormals noDenormals;
    // Taken before any other work, so the block's timing starts at the entry of the callback.
    const uint64_t t0 = platform::hostClockTicks();

    // The host transport; without a play head the snapshot keeps its values.
    if (auto* head = getPlayHead())
    {
        // Starts fresh each block: a field the host does not report keeps its initial value, not
        // that of the block before.
        HostPosition position;
        if (const auto info = head->getPosition())
        {
            if (const auto bpm = info->getBpm())
                position.tempo = *bpm;
            if (const auto ppq = info->getPpqPosition())
                position.ppq = *ppq;
            if (const auto samples = info->getTimeInSamples())
                position.samplePosition = *samples;
            position.playing = info->getIsPlaying();
            hostTransport.read(&position, tempo.load(std::memory_order_relaxed));
        }
    }

    const int channels = buffer.getNumChannels();
    const int frames = buffer.getNumSamples();
    if (channels == 0)
        return;
    float* left = getTotalNumOutputChannels() >= 1 ? buffer.getWritePointer(0) : nullptr;
    float* right = getTotalNumOutputChannels() >= 2 && channels >= 2 ? buffer.getWritePointer(1) : nullptr;
    for (int c = 2; c < channels; ++c)
        buffer.clear(c, 0, frames);

    EngineHost& loop = instrument->host();
    // Tested before beginBlock, so a block that only outputs silence leaves the transport's block
    // state untouched.
    if (!loop.runnable())
    {
        buffer.clear();
        return;
    }

    const HostBlockTiming timing =
        hostTransport.beginBlock(instrument->patch(), frames, t0, instrument->front().running != 0, *this);

    // The host's MIDI into the room reserved at prepare time; what does not fit is dropped.
    // While a preview plays, its phrase takes the place of the host's MIDI and the previewed
    // rows the place of the host values.
    events.clear();
    // Read once per block: if the flag flips midway, the events and the row values still come from
    // the same source.
    const bool preview = previewing.load();
    if (preview)
    {
        previewSequence.window(frames, [this](int offset, uint8_t b0, uint8_t b1, uint8_t b2) {
            if (events.size() < events.capacity())
                events.push_back({ offset, 3, { b0, b1, b2 } });
        });
        // The table may be acquired here because previewStateFromXML publishes it before it sets
        // the flag.
        loop.setRowValueOverride(previewValues.acquire().data());
    }
    else
        loop.setRowValueOverride(nullptr);

    for (const auto metadata : midi)
    {
        if (preview)
            break;
        if (events.size() >= events.capacity())
            break;
        // Skips messages longer than three bytes, such as system exclusive, and positions outside
        // the block: with 64 frames, 63 is kept and 64 is not.
        if (metadata.numBytes < 1 || metadata.numBytes > 3 || metadata.samplePosition < 0 || metadata.samplePosition >= frames)
            continue;
        InstrumentEngine::MidiEvent e;
        e.position = metadata.samplePosition;
        e.size = metadata.numBytes;
        for (int b = 0; b < metadata.numBytes; ++b)
            e.bytes[b] = metadata.data[b];
        // The host's buffer is iterated in time order, so events stays sorted by position.
        events.push_back(e);
    }

    loop.processBlock(left, right, frames, events.data(), static_cast<int>(events.size()), timing);
    if (frames > 0)
        hostTransport.endBlock();
}
} // namespace brevina
