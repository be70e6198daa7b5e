// The processor's block road: host values reach the graph within one block, host blocks of
// any size run through the one loop exactly as the owner renders them, MIDI lands at its
// sample, a fresh instrument fades in, and nothing allocates or waits on a lock.

#include "InstrumentEngine.h"
#include "Platform/Random.h"
#include "dsp/SharedLaneRandom.h"
#include "RenderJob.h"
#include "support/SignalAnalysis.h"
#include "Source/Processor/Plugin/ProcessorRig.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include "modules/effects/ChorusNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/effects/DelayNode.h"
#include "modules/envelopes/ADSRNode.h"
#include "modules/envelopes/DAHDSRNode.h"
#include "modules/utility/ChannelerNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>

using namespace testsupport;

// Goes through the rows one at a time, with one block after each change, so a value that needed a
// second block to arrive would fail here.
TEST(ProcessorPush, EveryRowSetAsAHostDoesReachesTheGraphWithinOneBlock)
{
    ProcessorRig rig;
    rig.block(128);
    // Entry i belongs to host parameter i, the same order in which the host sees the rows.
    auto& rows = rig.patch().definitionParams;
    for (int i = 0; i < 154; ++i)
    {
        auto* p = rig.processor->hostParameter(i);
        // Picks a target in the other half of the range, 0.3 becoming 0.8 and 0.6 becoming 0.2, so
        // that each row really has to move.
        const float normalised = p->getValue() < 0.5f ? 0.8f : 0.2f;
        rig.setNormalised(p, normalised);
        // Read back from the parameter, which may have snapped the value. The row's own quantise
        // is applied to the expected side too, because the graph holds quantised values.
        const float plain = p->convertFrom0to1(p->getValue());
        rig.block(128);
        EXPECT_NEAR(rows[static_cast<size_t>(i)]->value, rows[static_cast<size_t>(i)]->quantise(plain), 1e-6f)
            << p->getParameterID();
    }
}

// All the values are set first and a single block follows, so the checks cover a block in which
// many own parameters change together.
TEST(ProcessorPush, EveryOwnParameterReachesTheGraphWithinOneBlock)
{
    ProcessorRig rig;
    auto& g = rig.patch();
    rig.block(64);
    // Defaults first: the sub two octaves down, the compressor off.
    EXPECT_EQ(g.layers[0].subRange, 2);
    EXPECT_EQ(g.layers[1].subRange, 2);
    EXPECT_FALSE(g.compressor->enabled.load());
    EXPECT_EQ(g.layers[0].subFilterModeParam->value, 0.0f); // "Lowpass"

    // Index 2 is "Add", which has to switch on both the legato flag and the envelopes' added
    // retrigger.
    rig.setPlain("synth1LegatoMode", 2);
    rig.setPlain("synth2LegatoMode", 2);
    rig.setPlain("synth1FilterOrder", 1);
    rig.setPlain("synth2FilterOrder", 2);
    rig.setPlain("synth1OscCrossoverEnabled", 1);
    rig.setPlain("synth2OscCrossoverEnabled", 1);
    rig.setPlain("synth1SubFilterMode", 0);
    rig.setPlain("synth2SubFilterMode", 1);
    rig.setPlain("synth1Osc2Octave", 0);
    rig.setPlain("synth2Osc2Octave", 1);
    rig.setPlain("synth1SubOctave", 1);
    rig.setPlain("synth2SubOctave", 0);
    rig.setPlain("synth1Accent", 1);
    rig.setPlain("synth2Accent", 1);
    rig.setPlain("synth1DelayStereo", 1);
    rig.setPlain("synth2ChorusExpand", 1);
    rig.setPlain("compEnabled", 1);
    rig.setPlain("syn_hold_t", 0.01f);
    rig.setPlain("keyboardCorrection", 0.5f);
    rig.block(64);

    EXPECT_TRUE(g.getLegato());
    EXPECT_TRUE(g.getLegatoAux());
    EXPECT_TRUE(g.layers[0].filterEnvelope->getAddRetrigger());
    EXPECT_TRUE(g.layers[0].ampEnvelope->getAddRetrigger());
    EXPECT_TRUE(g.layers[0].modEnvelope->getAddRetrigger());
    EXPECT_TRUE(g.layers[1].filterEnvelope->getAddRetrigger());
    EXPECT_TRUE(g.layers[1].ampEnvelope->getAddRetrigger());
    EXPECT_FALSE(g.layers[1].modEnvelope->getAddRetrigger()); // layer 2's always damps
    EXPECT_EQ(g.layers[0].filterRoute, 1);
    EXPECT_EQ(g.layers[1].filterRoute, 2);
    EXPECT_EQ(g.layers[0].crossoverEnabled, 1);
    EXPECT_EQ(g.layers[1].crossoverEnabled, 1);
    // The choice index runs against the graph's value here: index 0 drives 2, index 1 drives 1 and
    // the default index 2 drives 0.
    EXPECT_EQ(g.layers[0].subFilterModeParam->value, 2.0f); // "Hipass" drives 2
    EXPECT_EQ(g.layers[1].subFilterModeParam->value, 1.0f);
    // Another reversed mapping: octave index 0 drives 5 and index 1 drives 4.
    EXPECT_EQ(g.layers[0].osc2OctaveParam->value, 5.0f); // "+2"
    EXPECT_EQ(g.layers[1].osc2OctaveParam->value, 4.0f);
    EXPECT_EQ(g.layers[0].subRange, 1);
    EXPECT_EQ(g.layers[1].subRange, 0);
    for (int layer : { 0, 1 })
    {
        EXPECT_EQ(g.layers[static_cast<size_t>(layer)].accentState, 1);
        // The plan names the port for the first layer; portInLayer turns it into the matching port
        // of the layer asked for.
        const auto& in = g.getPort(brevina::plan::portInLayer(brevina::plan::layer::accentChanneler.port, layer) + zelk::ChannelerNode::inPort);
        // The accent acts as a fixed gain on this input, so the scale has to be enabled as well as
        // set to 1.
        EXPECT_EQ(in.scaleEnabled, 1.0f);
        EXPECT_EQ(in.scale, 1.0f);
    }
    EXPECT_TRUE(g.delay->getStereo());
    EXPECT_TRUE(g.chorus->getExpand());
    EXPECT_TRUE(g.compressor->enabled.load());
    EXPECT_EQ(g.compressorSwitch.load(), 1);
    EXPECT_EQ(g.holdParam->value, 1.0f); // any value but 0 is on
    EXPECT_FLOAT_EQ(g.keyboardCorrectionParam->value, 0.5f);

    // A host value outside 0 ... 2 changes nothing (only a host that bypasses the range can).
    rig.processor->engine().setValue(rig.processor->engine().valueIndex("synth1Osc2Octave"), 7.0f);
    // The engine is written directly, past the parameter's range. The 5 expected below is what the
    // earlier index 0 left behind.
    rig.block(64);
    EXPECT_EQ(g.layers[0].osc2OctaveParam->value, 5.0f);

    // Accent off: the fixed gain is 0 again.
    rig.setPlain("synth1Accent", 0);
    rig.block(64);
    EXPECT_EQ(g.getPort(brevina::plan::layer::accentChanneler.port + zelk::ChannelerNode::inPort).scale, 0.0f);
}

TEST(ProcessorPush, ChorusExpandRestartsTheModulationPhaseOnlyOnAChange)
{
    // A bare engine without the processor, so that the test itself decides when the own parameters
    // are applied.
    brevina::InstrumentEngine engine;
    auto& g = engine.patch();
    engine.prepare(44100.0f, 128);
    std::vector<float> l(128), r(128);
    for (int i = 0; i < 4; ++i)
        engine.processBlock(l.data(), r.data(), 128, nullptr, 0);
    // Four blocks have moved the phase. Were it still 0, the restart checked below could not be
    // seen.
    ASSERT_NE(g.chorus->getModulationPhase(), 0);
    engine.setValue("synth2ChorusExpand", 1.0f);
    // Applied without a block, so the phase can be read before rendering moves it on from 0.
    engine.ownParameters().apply();
    EXPECT_EQ(g.chorus->getModulationPhase(), 0);
    engine.processBlock(l.data(), r.data(), 128, nullptr, 0);
    const int32_t running = g.chorus->getModulationPhase();
    engine.ownParameters().apply(); // the same value again: nothing restarts
    EXPECT_EQ(g.chorus->getModulationPhase(), running);
}

TEST(ProcessorPush, ANonFiniteHostValueCountsAsTheDefault)
{
    ProcessorRig rig;
    auto& engine = rig.processor->engine();
    // NaN goes to a row and infinity to an own parameter, since the two kinds take different ways
    // into the graph. The row must fall back to its reset value and the sub octave to its default
    // index 2.
    engine.setValue(engine.valueIndex("synth1LowPassRes"), std::nanf(""));
    engine.setValue(engine.valueIndex("synth1SubOctave"), INFINITY);
    rig.block(64);
    zelk::Param* res = rig.patch().getParam("synth1LowPassRes");
    EXPECT_EQ(res->value, res->resetValue);
    EXPECT_EQ(rig.patch().layers[0].subRange, 2);
}

namespace
{
// The processor's and the render tool's take of one note in host blocks of `frames`, same
// seed: both start on the plug-in's first sound, host values and custom properties.
std::vector<float> processorNote(int frames, int total)
{
    zelk::restartSharedGeneratorsForTesting(); // both renders start the per-class generators alike
    // The seed sequence has to be in place before the rig is built, because construction already
    // draws from it. It is taken away again straight afterwards so that it does not affect
    // anything created later.
    platform::setRandomSeedSequence(7u);
    ProcessorRig rig(44100.0, 4096);
    platform::setRandomSeedSequence(std::nullopt);
    rig.noteOn(40);
    return rig.render(total, frames);
}

// Has to mirror processorNote step by step: generator restart, seed, sample rate, maximum block
// and note. The two results are compared sample for sample, so a difference in any of these would
// show up as a failure.
std::vector<float> toolNote(int frames, int total)
{
    zelk::restartSharedGeneratorsForTesting();
    brevina::tools::RenderJob job;
    job.seed = 7u;
    job.sampleRate = 44100.0;
    job.blockSize = 4096;
    std::string error;
    auto instrument = brevina::tools::makeRenderInstrument(job, error);
    platform::setRandomSeedSequence(std::nullopt);
    EXPECT_NE(instrument, nullptr) << error;
    std::vector<float> out(static_cast<size_t>(total)), right(static_cast<size_t>(total));
    // A failed build returns silence of full length, so the caller can still index both takes; the
    // expectation above has already recorded the error.
    if (instrument == nullptr)
        return out;
    brevina::InstrumentEngine* engine = &instrument->engine();
    // Note on, channel 1, note 40, velocity 100, three bytes at sample 0. It has to equal what the
    // rig's noteOn(40) sends.
    const brevina::InstrumentEngine::MidiEvent on { 0, 3, { 0x90, 40, 100 } };
    // The last block is cut to what is left: with 1000 frames, eight full blocks are followed by
    // one of 192. The note is passed with the first block only.
    for (int done = 0; done < total; done += frames)
        engine->processBlock(out.data() + done, right.data() + done, std::min(frames, total - done), done == 0 ? &on : nullptr,
                             done == 0 ? 1 : 0);
    return out;
}

// Returns the length of the signal when nothing rises above the threshold.
size_t firstSound(const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-6f)
            return i;
    return x.size();
}
} // namespace

TEST(ProcessorBlocks, EveryBlockSizeRendersAsTheRenderToolRendersItAndANoteStartsOnTheSameSample)
{
    const int total = 8192;
    size_t start = 0;
    // Size 1 has to stay first, because its start sample is the reference for all the other sizes.
    for (int frames : { 1, 37, 100, 512, 1000, 4096 })
    {
        const auto viaProcessor = processorNote(frames, total);
        const auto viaTool = toolNote(frames, total);
        size_t differing = 0, first = viaTool.size();
        // Compares for exact equality. The counter goes up only on a mismatch, so first keeps the
        // index of the earliest one.
        for (size_t i = 0; i < viaTool.size(); ++i)
            if (viaProcessor[i] != viaTool[i] && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0u) << "block " << frames << ", first at " << first;
        // Two silent takes would also be equal, so the level shows that the note was really
        // rendered.
        EXPECT_GT(testsupport::rms(viaTool, 0, viaTool.size()), 0.01) << "block " << frames;
        const size_t s = firstSound(viaProcessor);
        if (frames == 1)
            start = s;
        EXPECT_EQ(s, start) << "block " << frames;
    }
}

TEST(ProcessorBlocks, AFreshInstrumentFadesIn)
{
    // The output gain from 0: about 0.63 after 2000 host frames, 0.95 after about 6000.
    ProcessorRig rig;
    // This one frame counts: with the 1999 that follow it makes the 2000 at which the gain is
    // read.
    rig.block(1);
    auto& gain = rig.patch().outputGain;
    rig.render(2000 - 1, 100);
    // 0.63 is 1 - 1/e, one time constant of an exponential approach to 1. After 6000 frames, three
    // constants, the same curve gives 0.95.
    EXPECT_NEAR(gain.current, 0.63f, 0.02f);
    rig.render(4000, 100);
    EXPECT_NEAR(gain.current, 0.95f, 0.01f);
}

TEST(ProcessorBlocks, ZeroFramesAndNoChannelsAreHarmless)
{
    ProcessorRig rig;
    rig.block(0);
    juce::AudioBuffer<float> none(0, 64);
    juce::MidiBuffer midi;
    rig.processor->processBlock(none, midi);
    // An ordinary block afterwards shows that the two empty ones left the engine in a usable
    // state.
    rig.block(64);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(std::isfinite(rig.buffer.getSample(0, i)));
}

TEST(ProcessorBlocks, ANotRunnableEngineClearsEveryChannel)
{
    ProcessorRig rig;
    // Makes the engine not runnable without taking the rig apart.
    rig.processor->engine().front().started = 0;
    rig.buffer.setSize(2, 64);
    // Filled with 5 so that an untouched channel would show; a buffer that began at zero would
    // prove nothing.
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(rig.buffer.getWritePointer(c), 5.0f, 64);
    juce::MidiBuffer midi;
    rig.processor->processBlock(rig.buffer, midi);
    EXPECT_EQ(rig.buffer.getMagnitude(0, 64), 0.0f);
}

TEST(ProcessorBlocks, ANoteOnAtOffset70ReachesTheParserInTheSecondSubBlock)
{
    ProcessorRig rig;
    rig.block(128);
    // The probe holds references to these two locals, so no block may be rendered once they are
    // gone.
    std::vector<int> subBlockOfNote;
    int index = -1;
    auto& loop = rig.processor->engine().host();
    // The loop's steps see the synth node's gate: the note starts in the sub-block it arrives in.
    ASSERT_TRUE(loop.addStep({ "probe", brevina::EngineHost::Stage::cvOut, [&](int k) {
                                  index = k;
                                  if (rig.patch().getPort(769).main[0][0] != 0.0f && subBlockOfNote.empty())
                                      subBlockOfNote.push_back(k);
                              } }));
    rig.noteOn(45, 70);
    rig.midi.addEvent(juce::MidiMessage::midiClock(), 10); // one byte: not passed on
    rig.block(100); // sub-blocks of 64, 32 and 4 frames
    ASSERT_EQ(subBlockOfNote.size(), 1u);
    // Offset 70 falls into the second sub-block, frames 64 to 95, which has index 1. The last
    // index seen is 2, confirming that there were three sub-blocks.
    EXPECT_EQ(subBlockOfNote[0], 1);
    EXPECT_EQ(index, 2);
}

// Checks the two counters against one known lock and one known allocation. A counter that stayed
// at 0 would let the tests that expect 0 pass without measuring anything.
TEST(ProcessorBlocks, TheCountersSeeWhatTheyCount)
{
    std::mutex m;
    LockScope locks;
    m.lock();
    m.unlock();
    EXPECT_EQ(locks.count(), 1u);
    AllocationScope allocations;
    auto p = std::make_unique<int>(3);
    EXPECT_EQ(allocations.count(), 1u);
}

TEST(ProcessorBlocks, NothingAllocatesOrWaitsInProcessBlockAfterTheFirst)
{
    ProcessorRig rig(48000.0, 1024);
    // The first block is left out of the measurement, as are building the parameter list and
    // sizing the buffers.
    rig.block(512);
    std::vector<juce::RangedAudioParameter*> params;
    for (int i = 0; i < 173; ++i)
        params.push_back(rig.processor->hostParameter(i));
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    juce::AudioBuffer<float> buffer(2, 1024);
    // Every host value moves once beforehand, so that rewiring has reserved its room.
    for (auto* p : params)
        rig.setNormalised(p, 1.0f - p->getValue());
    rig.processor->processBlock(buffer, midi);

    size_t allocations = 0, locks = 0;
    for (int b = 0; b < 300; ++b)
    {
        // 300 blocks go round the 173 parameters, so every one moves at least once and the first
        // 127 move twice.
        auto* p = params[static_cast<size_t>(b % 173)];
        rig.setNormalised(p, 1.0f - p->getValue());
        midi.clear();
        if (b % 10 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + b % 24, static_cast<juce::uint8>(100)), 3);
        // Releases the note started five blocks earlier: block 30 plays note 42, and block 35
        // computes 36 + 30 % 24, again 42.
        if (b % 10 == 5)
            midi.addEvent(juce::MidiMessage::noteOff(1, 36 + (b - 5) % 24), 7);
        // The bend runs from 8192 to 10152, inside the 14-bit range of the message.
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192 + (b % 50) * 40), 1);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, b % 128), 2);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, b % 128), 4);
        // Every third block has the full 1024 frames, the others between 37 and 126, so the
        // division into sub-blocks keeps changing.
        const int frames = b % 3 == 0 ? 1024 : 37 + b % 90;
        // The last argument avoids reallocation, so the buffer keeps the memory it got for 1024
        // frames.
        buffer.setSize(2, frames, false, false, true);
        // The scopes open only after the parameter, the events and the buffer are ready, so that
        // just processBlock is counted.
        AllocationScope allocationScope;
        LockScope lockScope;
        rig.processor->processBlock(buffer, midi);
        allocations += allocationScope.count();
        locks += lockScope.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
}

TEST(ProcessorBlocks, TheCvLinkSeesEverySubBlockInOrder)
{
    struct RecordingLink : brevina::CvLink
    {
        // Room for 64 entries is reserved up front, so recording the eight calls of this test does
        // not allocate inside the noexcept callbacks.
        RecordingLink() { calls.reserve(64); }
        void processCVIn(int k) noexcept override { calls.emplace_back('i', k); }
        void processCVOut(int k) noexcept override { calls.emplace_back('o', k); }
        std::vector<std::pair<char, int>> calls;
    };
    ProcessorRig rig;
    auto link = std::make_unique<RecordingLink>();
    // The processor takes ownership of the link, so a plain pointer is kept for reading the calls.
    // It is valid only while the processor holds the link.
    RecordingLink* seen = link.get();
    rig.processor->setCvLink(std::move(link));
    rig.block(512); // four sub-blocks of 128 frames
    // In and out have to alternate within each sub-block. All the ins followed by all the outs
    // would fail.
    const std::vector<std::pair<char, int>> expected { { 'i', 0 }, { 'o', 0 }, { 'i', 1 }, { 'o', 1 },
                                                       { 'i', 2 }, { 'o', 2 }, { 'i', 3 }, { 'o', 3 } };
    EXPECT_EQ(seen->calls, expected);
}

TEST(ProcessorBlocks, WithOneChannelOnlyTheLeftIsWritten)
{
    ProcessorRig rig;
    rig.noteOn(40);
    // A tenth of a second is rendered first, so that the note is already sounding when the
    // one-channel block arrives.
    rig.render(4410, 441);
    juce::AudioBuffer<float> mono(1, 256);
    juce::MidiBuffer midi;
    rig.processor->processBlock(mono, midi);
    EXPECT_GT(mono.getMagnitude(0, 0, 256), 0.0f);
}

TEST(ProcessorBlocks, NothingAllocatesOrWaitsWhileTheEffectsRestAndWake)
{
    ProcessorRig rig(48000.0, 512);
    rig.setNormalised(rig.param("synth2MixerMute"), 0.0f);
    rig.noteOn(40);
    rig.render(4800, 512);
    rig.noteOff(40);
    // Seven seconds after the release, long enough for both effects to come to rest. The assertion
    // below makes sure of it, as the test would otherwise never see them wake.
    rig.render(48000 * 7, 512);
    auto& g = rig.patch();
    ASSERT_TRUE(g.delay->effect.isResting() && g.chorus->effect.isResting());

    size_t allocations = 0, locks = 0;
    bool woke = false;
    for (int b = 0; b < 200; ++b)
    {
        // In block 10, which has 512 frames, offset 77 lies inside the block. The notes are queued
        // before the scopes open, so the queueing is not counted.
        if (b == 10)
            rig.noteOn(45, 77); // the effects wake
        if (b == 30)
            rig.noteOff(45);
        AllocationScope allocationScope;
        LockScope lockScope;
        rig.block(b % 2 == 0 ? 512 : 100);
        allocations += allocationScope.count();
        locks += lockScope.count();
        // Remembers that the delay was awake after at least one block; without the check below,
        // zero counts could come from effects that rested all the time.
        woke = woke || !g.delay->effect.isResting();
    }
    EXPECT_TRUE(woke);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
}
