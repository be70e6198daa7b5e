/*
 * Puts an instrument engine into a chosen scene and feeds it one host block at a time. The
 * constructor loads a factory program, prepares the engine, applies the scene's values and plays
 * any lead-in; after that step() renders the timed blocks. Both paths advance the same frame
 * counter, and lineEvents() works out the notes from that counter and a small carried state, so a
 * caller with its own processor can play the same line.
 */
#include "support/InstrumentScenes.h"

#include "BrevinaProcessor.h"
#include "CustomProperties.h"
#include "CustomPropertyApplier.h"
#include "FactoryPresets.h"
#include "ProgramSource.h"
#include "SynthBaseProcessor.h"

#include "Platform/Random.h"

#include <memory>

namespace benchsupport
{
namespace
{
constexpr uint8_t bassLine[] = { 28, 40, 31, 43, 33, 45, 35, 38 };
// The rests line: a one-second phrase (eight sixteenths), then two seconds of rest.
constexpr int64_t phraseSixteenths = 8, cycleSixteenths = 24;

// A program that does not parse gives an invalid tree, in which lookups find nothing, so
// loadFactoryProgram falls back to the defaults.
juce::ValueTree programTree(int program)
{
    const brevina::FactoryProgramSource programs;
    if (const auto element = brevina::state::parseProgram(programs, program))
        return juce::ValueTree::fromXml(*element);
    return {};
}
} // namespace

// Seeding is done by a member's constructor so that it happens before the body of
// InstrumentScene's constructor runs.
InstrumentScene::Seeded::Seeded(uint32_t seed)
{
    platform::setRandomSeedSequence(seed);
}

InstrumentScene::InstrumentScene(Scene s, float sampleRate, int hostBlock, uint32_t seed, bool renderUnheard,
                                 bool renderSilence, int program, std::vector<float>* leadInSamples,
                                 bool levers)
    : scene(s), rate(sampleRate), block(hostBlock), seeded(seed), graph(engine.patch()), leadIn(leadInSamples)
{
    graph.skipUnheard = renderUnheard ? 0 : 1;
    graph.restOnSilence = renderSilence ? 0 : 1;
    // Every scene but a preset's starts from the plug-in's first sound, as a musician hears it.
    loadFactoryProgram(engine, scene == Scene::presetBassLine ? program : brevina::FactoryPresets::firstSoundProgram);
    engine.prepare(rate, block);
    events.reserve(16);
    // The line starts eight notes a second, so 1024 entries last 128 seconds before a push in
    // step() has to allocate.
    noteOns.reserve(1024);
    left.resize(static_cast<size_t>(block));
    right.resize(static_cast<size_t>(block));

    switch (scene)
    {
        case Scene::firstSoundBassLine:
        case Scene::silence:
        case Scene::bassLineWithRests:
            setValue("synth2MixerMute", 1.0f);
            break;
        case Scene::bothLayersEffects:
            setValue("synth2MixerMute", 0.0f);
            setValue("synth1DelayMix", 0.5f);
            setValue("synth1DelayFeedback", 0.6f);
            setValue("synth2ChorusMix", 0.5f);
            setValue("synth2ChorusDepth", 0.7f);
            setValue("compThreshold", 0.3f);
            setValue("compEnabled", 1.0f);
            graph.setPolyphonic(true);
            break;
        case Scene::ladderWorstCase:
            setValue("synth2MixerMute", 0.0f);
            for (const char* id : { "synth1LowPassCutoff", "synth2LowPassCutoff" })
                setValue(id, 1.0f);
            for (const char* id : { "synth1LowPassRes", "synth2LowPassRes" })
                setValue(id, 0.9f);
            break;
        case Scene::presetBassLine:
            break;
    }
    // Set before the lead-in below, so that the lead-in renders with the same levers as the blocks
    // after it.
    setLevers(*this, levers);
    if (scene == Scene::silence)
    {
        // One note, released, then long enough for every tail to decay.
        note(40, 100);
        renderSeconds(0.25);
        noteOff(40);
        renderSeconds(10.0);
    }
    else if (scene == Scene::ladderWorstCase)
        note(33, 110);
    // The caller's vector is borrowed for construction only; later calls to renderSeconds() or
    // note() add nothing to it.
    leadIn = nullptr;
}

void InstrumentScene::processLeadInBlock(const brevina::InstrumentEngine::MidiEvent* blockEvents, int count)
{
    engine.processBlock(left.data(), right.data(), block, blockEvents, count);
    frame += block;
    if (leadIn == nullptr)
        return;
    // Samples are appended interleaved, left then right: a block of 256 adds 512 floats.
    for (int f = 0; f < block; ++f)
    {
        leadIn->push_back(left[static_cast<size_t>(f)]);
        leadIn->push_back(right[static_cast<size_t>(f)]);
    }
}

void InstrumentScene::step()
{
    // Events are made from the frame count before it advances, so their positions are offsets into
    // the block about to be rendered.
    lineEvents(scene, rate, block, frame, line, events, &noteOns);
    engine.processBlock(left.data(), right.data(), block, events.data(), static_cast<int>(events.size()));
    frame += block;
}

// The bass lines step a sixteenth note (120 bpm) at a time.
void lineEvents(Scene scene, float rate, int block, int64_t frame, LineState& state,
                std::vector<brevina::InstrumentEngine::MidiEvent>& events, std::vector<int64_t>* noteOns)
{
    // The sounding keys outlive the call, because a note begun in one block is usually ended in a
    // later one; -1 means no key is down.
    int& playing = state.playing;
    int& second = state.second;
    events.clear();
    if (scene != Scene::silence && scene != Scene::ladderWorstCase)
    {
        // 6000 frames at 48 kHz; at 44.1 kHz 5512.5 is cut to 5512, so the line runs very slightly
        // fast there.
        const int64_t sixteenth = static_cast<int64_t>(rate * 0.125f);
        for (int f = 0; f < block; ++f)
        {
            // Steps are found on the running clock, not per block: at 48 kHz with blocks of 256,
            // frame 6000 lies in the block that starts at 5888, at position 112.
            const int64_t t = frame + f;
            if (t % sixteenth != 0)
                continue;
            const int64_t i = t / sixteenth;
            // Steps 0 to 7 of each 24 play and 8 to 23 rest. Step 8 still passes through the
            // note-off below, which ends the phrase's last note.
            const bool rest = scene == Scene::bassLineWithRests && i % cycleSixteenths >= phraseSixteenths;
            if (playing >= 0)
                events.push_back({ f, 3, { 0x80, static_cast<uint8_t>(playing), 0 } });
            playing = -1;
            if (rest)
                continue;
            playing = bassLine[i % 8];
            events.push_back({ f, 3, { 0x90, static_cast<uint8_t>(playing), 100 } });
            if (noteOns != nullptr)
                noteOns->push_back(t);
            // The second voice plays seven semitones above the line. Its old key is released after
            // the new line key has started, so no line key may equal the previous key plus 7, or
            // that note-off would hit the new note. With 28 then 40, the key released is 35.
            if (scene == Scene::bothLayersEffects)
            {
                if (second >= 0)
                    events.push_back({ f, 3, { 0x80, static_cast<uint8_t>(second), 0 } });
                second = playing + 7;
                events.push_back({ f, 3, { 0x90, static_cast<uint8_t>(second), 90 } });
            }
        }
    }
}

void InstrumentScene::renderSeconds(double seconds)
{
    // Renders whole blocks until the end is reached or passed: 0.25 seconds at 48 kHz is 12000
    // frames, which takes 47 blocks of 256. No events are sent, so a held note stays held.
    for (int64_t end = frame + static_cast<int64_t>(seconds * rate); frame < end;)
        processLeadInBlock(nullptr, 0);
}

void InstrumentScene::note(int key, int velocity)
{
    const brevina::InstrumentEngine::MidiEvent e { 0, 3, { 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity) } };
    // Recorded before the block is rendered, since rendering moves the frame counter past the
    // note's start.
    noteOns.push_back(frame);
    processLeadInBlock(&e, 1);
}

void InstrumentScene::noteOff(int key)
{
    const brevina::InstrumentEngine::MidiEvent e { 0, 3, { 0x80, static_cast<uint8_t>(key), 0 } };
    processLeadInBlock(&e, 1);
}

void setLevers(InstrumentScene& s, bool on)
{
    s.graph.leaveOutMutedLayer = on ? 1 : 0;
    s.graph.restOutputStage = on ? 1 : 0;
    s.graph.holdSteadyOutputs = on ? 1 : 0;
}

// Host values as the parameter state holds them (a stored value that is no finite number
// gives the default, a missing one keeps it), then the custom properties.
void loadFactoryProgram(brevina::InstrumentEngine& engine, int program)
{
    const juce::ValueTree tree = programTree(program);
    // Kept until the function returns and indexed like the engine's values, because setHostValue
    // below looks parameters up by that index. Null entries are stored too, or the later ones
    // would shift.
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    for (int i = 0; i < engine.valueCount(); ++i)
    {
        // The first rowCount() values come from the patch's definitions and the rest are numbered
        // from 0 again: with 40 rows, value 42 is own parameter 2.
        std::unique_ptr<juce::RangedAudioParameter> p =
            i < engine.rowCount() ? brevina::createRowHostParameter(*engine.patch().parameterDefinitions[static_cast<size_t>(i)])
                                  : brevina::createOwnHostParameter(i - engine.rowCount());
        if (p != nullptr)
        {
            float plain = p->convertFrom0to1(p->getDefaultValue());
            const auto child = tree.getChildWithProperty("id", juce::String(engine.valueId(i)));
            if (child.isValid() && child.hasProperty("value"))
                if (const auto stored = brevina::state::readParameterValue(child.getProperty("value")))
                    plain = static_cast<float>(*stored);
            engine.setValue(i, brevina::hostHeldValue(*p, plain));
        }
        parameters.push_back(std::move(p));
    }
    // Custom properties come after the loop because their callbacks read and overwrite the engine
    // values it has just set.
    brevina::state::CustomPropertyTargets targets(engine.patch(), engine.front());
    targets.hostValue = [&engine](const char* id) { return engine.getValue(engine.valueIndex(id)); };
    targets.setHostValue = [&engine, &parameters](const char* id, float plain) {
        const int i = engine.valueIndex(id);
        // An unknown id or a value without a parameter is skipped.
        if (i >= 0 && parameters[static_cast<size_t>(i)] != nullptr)
            engine.setValue(i, brevina::hostHeldValue(*parameters[static_cast<size_t>(i)], plain));
    };
    brevina::state::applyCustomProperties(brevina::state::readCustomProperties(tree), targets);
}

int programWithLargest(const char* id)
{
    int best = -1;
    double largest = 0.0;
    for (int i = 0; i < brevina::FactoryPresets::count(); ++i)
    {
        const auto child = programTree(i).getChildWithProperty("id", juce::String(id));
        if (!child.isValid())
            continue;
        const auto value = brevina::state::readParameterValue(child.getProperty("value"));
        // The first value found is taken whatever its sign, and a later one must be strictly
        // larger, so a tie keeps the earlier program: 0.2, 0.7, 0.7 gives 1. Programs without a
        // readable value are passed over, and -1 means none had one.
        if (value && (best < 0 || *value > largest))
            best = i, largest = *value;
    }
    return best;
}

int programNamed(const char* name)
{
    // The first match wins; -1 means that no program has the name.
    for (int i = 0; i < brevina::FactoryPresets::count(); ++i)
        if (brevina::FactoryPresets::name(i) == name)
            return i;
    return -1;
}
} // namespace benchsupport
