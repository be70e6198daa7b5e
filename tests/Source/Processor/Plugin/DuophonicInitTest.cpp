// The duophonic play of the initial state: both layers given synth 1's sound, then the mute
// and the pan of each layer tell which layer takes which note, in the three voice allocation
// modes (RMS of the last 1024-frame block of each step at 44.1 kHz).

#include "BrevinaProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using brevina::BrevinaProcessor;

namespace
{
// The classes are not exclusive: a level of 0.08 meets both present and loud, while 0.01 meets
// none of the three, so a layer that is still fading out fails whichever class a step names.
enum class Level
{
    silent,
    present,
    loud // above 0.07
};

// Steps run in order on one processor, and parameters, mode and held notes carry over. A step
// therefore lists only what changes, and its expected levels depend on all the steps before it.
struct Step
{
    int number;
    std::vector<std::pair<const char*, float>> parameters;
    int mode; // 0: unchanged
    std::vector<std::pair<int, int>> notes; // note (negative: off), sample position
    // With 1024-frame blocks at 44.1 kHz, 5 blocks last about 0.12 s and 40 blocks about 0.93 s.
    // Steps that wait for a released note to die away use 40.
    int blocks;
    Level left, right;
};

float rms(const juce::AudioBuffer<float>& buffer, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float v = buffer.getSample(channel, i);
        sum += static_cast<double>(v * v);
    }
    return static_cast<float>(std::sqrt(sum / buffer.getNumSamples()));
}

// Both bounds are strict, and a NaN level fails every comparison, so a broken render cannot pass
// as silence.
bool meets(float level, Level expected)
{
    switch (expected)
    {
        case Level::silent: return level < 0.00001f;
        case Level::present: return level > 0.04f;
        case Level::loud: return level > 0.07f;
    }
    return false;
}

// With checkSilence false, only the sides expected to be silent go unchecked; present and loud
// sides are tested either way.
void runSteps(bool checkSilence, double sampleRate = 44100.0)
{
    // Declared first so that it is destroyed last: JUCE's message manager has to exist for the
    // processor's whole life.
    juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<BrevinaProcessor>();
    processor->prepareToPlay(sampleRate, 1024);
    processor->loadInitState();
    // Takes plain values such as 0 or 1 in the parameter's own range and converts them, because
    // setValueNotifyingHost expects the normalised 0 to 1 form.
    const auto set = [&](const char* id, float value) {
        auto* p = processor->state().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    };
    set("synth1AmpAttack", 0);
    set("synth1AmpDecay", 0);
    set("synth1AmpSustain", 1);
    set("synth1AmpRelease", 0);
    // The envelope values have to be set before this point, since the copies are what give them to
    // synth 2. The mute follows the copies, so it holds whatever they wrote.
    processor->copySynth(BrevinaProcessor::synth1, processor->state().state, processor->state().state);
    processor->copySynthMods(BrevinaProcessor::synth1);
    set("synth2MixerMute", 1);
    auto& graph = processor->patch();
    graph.setPolyphonic(true);

    constexpr int n1 = 60, n2 = 64, n3 = 76;
    using L = Level;
    // How the table identifies a layer: after step 2 holds n1 and n2 with synth 2 muted, releasing
    // n1 gives silence, so n2 must be on synth 2, and unmuting in step 4 brings it out. From step
    // 6 synth 1 is panned left and synth 2 right. A lone n1 then sounds left and a lone n2 right
    // in the starting mode; lone notes stay left in mode 2 and right in mode 3.
    const std::vector<Step> steps = {
        { 1, {}, 0, {}, 5, L::silent, L::silent },
        { 2, {}, 0, { { n1, 0 }, { n2, 10 } }, 5, L::loud, L::loud },
        { 3, {}, 0, { { -n1, 0 } }, 40, L::silent, L::silent },
        { 4, { { "synth2MixerMute", 0 } }, 0, {}, 5, L::present, L::present },
        { 5, {}, 0, { { -n2, 0 } }, 40, L::silent, L::silent },
        { 6, { { "synth1MixerPan", 0 }, { "synth2MixerPan", 1 } }, 0, { { n1, 0 } }, 40, L::present, L::silent },
        { 7, {}, 0, { { n2, 0 } }, 5, L::present, L::present },
        { 8, {}, 0, { { n3, 0 } }, 5, L::present, L::present },
        { 9, {}, 0, { { -n1, 0 } }, 40, L::silent, L::present },
        { 10, {}, 0, { { -n2, 0 } }, 40, L::silent, L::present },
        { 11, {}, 0, { { -n3, 0 } }, 40, L::silent, L::silent },
        { 12, {}, 0, { { n1, 0 } }, 5, L::present, L::silent },
        { 13, {}, 0, { { -n1, 0 } }, 40, L::silent, L::silent },
        { 14, {}, 0, { { n2, 0 } }, 5, L::silent, L::present },
        { 15, {}, 0, { { -n2, 0 } }, 40, L::silent, L::silent },
        { 16, {}, 2, {}, 5, L::silent, L::silent },
        { 17, {}, 0, { { n1, 0 } }, 5, L::present, L::silent },
        { 18, {}, 0, { { -n1, 0 } }, 40, L::silent, L::silent },
        { 19, {}, 0, { { n2, 0 } }, 5, L::present, L::silent },
        { 20, {}, 0, { { -n2, 0 } }, 40, L::silent, L::silent },
        { 21, {}, 0, { { n1, 0 }, { n2, 10 } }, 5, L::present, L::present },
        { 22, {}, 0, { { -n2, 0 } }, 40, L::present, L::silent },
        { 23, {}, 0, { { n2, 10 } }, 5, L::present, L::present },
        { 24, {}, 0, { { n3, 0 } }, 5, L::present, L::present },
        { 25, {}, 0, { { -n1, 0 } }, 40, L::silent, L::present },
        { 26, {}, 0, { { -n2, 0 } }, 40, L::silent, L::present },
        { 27, {}, 0, { { -n3, 0 } }, 40, L::silent, L::silent },
        { 28, {}, 3, {}, 5, L::silent, L::silent },
        { 29, {}, 0, { { n1, 0 } }, 5, L::silent, L::present },
        { 30, {}, 0, { { -n1, 0 } }, 40, L::silent, L::silent },
        { 31, {}, 0, { { n2, 0 } }, 5, L::silent, L::present },
        { 32, {}, 0, { { -n2, 0 } }, 40, L::silent, L::silent },
        { 33, {}, 0, { { n1, 0 }, { n2, 10 } }, 5, L::present, L::present },
        { 34, {}, 0, { { -n2, 0 } }, 40, L::silent, L::present },
        { 35, {}, 0, { { n2, 10 } }, 5, L::present, L::present },
        { 36, {}, 0, { { n3, 0 } }, 5, L::present, L::present },
        { 37, {}, 0, { { -n1, 0 } }, 40, L::present, L::silent },
        { 38, {}, 0, { { -n1, 0 } }, 40, L::present, L::silent },
        { 39, {}, 0, { { -n2, 0 } }, 40, L::present, L::silent },
        { 40, {}, 0, { { -n3, 0 } }, 40, L::silent, L::silent },
    };

    // The frame count equals the block size given to prepareToPlay.
    juce::AudioBuffer<float> buffer(2, 1024);
    juce::MidiBuffer midi;
    for (const auto& step : steps)
    {
        // Parameters and mode are applied before the notes are queued, so a step's notes already
        // meet its settings.
        for (const auto& [id, value] : step.parameters)
            set(id, value);
        // The mode is changed only when it differs from the current one, so a step that names the
        // running mode leaves the graph alone.
        if (step.mode != 0 && graph.getVoiceAllocationMode() != step.mode)
            graph.changeVoiceAllocationMode(step.mode);
        // The sign carries note on or off, so {-60, 0} releases note 60 at sample 0. Where a step
        // plays two notes, positions 0 and 10 fix which arrives first, and the allocation depends
        // on that.
        for (const auto& [note, position] : step.notes)
            midi.addEvent(note > 0 ? juce::MidiMessage::noteOn(1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff(1, -note),
                          position);
        float l = 0, r = 0;
        // The levels are overwritten on every pass, so only the step's last block is judged and
        // attacks or releases in earlier blocks do not count.
        for (int b = 0; b < step.blocks; ++b)
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
            // Without this the step's notes would be sent again in each of its remaining blocks.
            midi.clear();
            l = rms(buffer, 0);
            r = rms(buffer, 1);
        }
        if (checkSilence || step.left != Level::silent)
        {
            EXPECT_TRUE(meets(l, step.left)) << sampleRate << " Hz, step " << step.number << " left " << l;
        }
        if (checkSilence || step.right != Level::silent)
        {
            EXPECT_TRUE(meets(r, step.right)) << sampleRate << " Hz, step " << step.number << " right " << r;
        }
    }
}

TEST(DuophonicInit, EveryStepSoundsOnTheExpectedSides)
{
    runSteps(true);
}

// Forty blocks are less time at 48 kHz: the silences hold only when synth 2 really took synth 1's
// release 0.
TEST(DuophonicInit, EveryStepSoundsOnTheExpectedSidesAt48kHz)
{
    // 40 blocks of 1024 frames last about 0.85 s here, against 0.93 s at 44.1 kHz.
    runSteps(true, 48000.0);
}

// The copy on the parameter state's own tree takes the values just set through the parameters,
// before the state's timer has written them into the tree.
TEST(DuophonicInit, CopyOnTheStatesOwnTreeTakesTheValuesJustSet)
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<BrevinaProcessor>();
    processor->prepareToPlay(44100.0, 1024);
    processor->loadInitState();
    auto& state = processor->state();
    const std::vector<std::pair<const char*, float>> values = {
        { "AmpAttack", 0.0f }, { "AmpDecay", 0.0f }, { "AmpSustain", 1.0f }, { "AmpRelease", 0.0f }, { "Osc1Level", 0.25f },
    };
    for (const auto& [suffix, value] : values)
    {
        auto* p = state.getParameter(juce::String("synth1") + suffix);
        p->setValueNotifyingHost(p->convertTo0to1(value));
        auto* other = state.getParameter(juce::String("synth2") + suffix);
        // Guards the test itself: if synth 2 already held the value, the final comparison would
        // pass even when the copy did nothing.
        ASSERT_NE(other->convertFrom0to1(other->getValue()), value) << suffix << ": a value the copy must change";
    }
    // The same tree is source and target. No messages are dispatched between setting the values
    // and this call, so the state's timer has had no chance to run.
    processor->copySynth(BrevinaProcessor::synth1, state.state, state.state);
    for (const auto& [suffix, value] : values)
    {
        auto* other = state.getParameter(juce::String("synth2") + suffix);
        // The tolerance allows for the rounding of the trip through the normalised value and back.
        EXPECT_NEAR(other->convertFrom0to1(other->getValue()), value, 1e-6) << suffix;
    }
}
} // namespace
