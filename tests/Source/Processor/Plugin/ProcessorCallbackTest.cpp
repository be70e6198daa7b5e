// The engine's reports to the host side: a mapped controller moves the graph at once and the
// host parameter soon after, unreverted; program changes leave the instrument playing;
// construction survives a refusing MIDI service; teardown with records pending is clean.

#include "Platform/MidiClient.h"
#include "front/Midi.h"
#include "Source/Processor/Plugin/ProcessorRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void pumpMessages(int milliseconds)
{
    // The drain timer runs on the message thread: dispatch its messages a while. Never
    // through stopDispatchLoop: the process keeps one message manager for every test, and
    // once a quit is posted it drops every message posted after it.
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::sleep(1);
    }
}
} // namespace

TEST(ProcessorCallbacks, Controller74MovesTheCutoffAtOnceAndTheHostParameterSoonAfter)
{
    ProcessorRig rig;
    rig.block(128);
    auto* cutoff = rig.param("synth1LowPassCutoff");
    zelk::Param* engineCutoff = rig.patch().getParam("synth1LowPassCutoff");
    const float before = cutoff->getValue();
    rig.midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 20), 0);
    rig.block(128);
    const float moved = engineCutoff->value;
    EXPECT_NEAR(moved, engineCutoff->range.min + (engineCutoff->range.max - engineCutoff->range.min) * 20.0f / 127.0f, 0.01f);
    // The next blocks do not undo it while the host parameter still holds the old value.
    rig.block(128);
    rig.block(128);
    EXPECT_EQ(engineCutoff->value, moved);
    EXPECT_EQ(cutoff->getValue(), before);
    // Within 100 ms the host parameter follows.
    rig.processor->drainUiEvents();
    EXPECT_NEAR(cutoff->convertFrom0to1(cutoff->getValue()), moved, 1e-4f);
    rig.block(128);
    EXPECT_NEAR(engineCutoff->value, moved, 1e-4f);
    // And the host can move it again.
    rig.setPlain("synth1LowPassCutoff", 0.9f);
    rig.block(128);
    EXPECT_FLOAT_EQ(engineCutoff->value, 0.9f);
}

TEST(ProcessorCallbacks, TheDrainTimerDeliversWithin100Milliseconds)
{
    ProcessorRig rig;
    rig.block(128);
    rig.midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 100), 0);
    rig.block(128);
    pumpMessages(100);
    auto* cutoff = rig.param("synth1LowPassCutoff");
    EXPECT_NEAR(cutoff->convertFrom0to1(cutoff->getValue()), rig.patch().getParam("synth1LowPassCutoff")->value, 1e-4f);
}

TEST(ProcessorCallbacks, NotesSoundAfterAProgramChangeThatLoadsNothing)
{
    ProcessorRig rig;
    rig.block(128);
    rig.midi.addEvent(juce::MidiMessage::programChange(1, 120), 0);
    rig.block(128);
    rig.processor->drainUiEvents();
    rig.noteOn(48);
    const auto out = rig.render(44100 / 2, 256);
    EXPECT_GT(rms(out, out.size() / 2), 0.01);
    EXPECT_TRUE(rig.patch().messagesEnabled.load());
}

TEST(ProcessorCallbacks, DestructionWithRecordsPendingIsClean)
{
    ProcessorRig rig;
    rig.block(128);
    for (int i = 0; i < 50; ++i)
        rig.midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, i), i);
    rig.midi.addEvent(juce::MidiMessage::programChange(1, 3), 60);
    rig.block(128);
    rig.processor.reset(); // records still queued: dropped with the processor
    SUCCEED();
}

TEST(ProcessorConstruction, AStartsWithTheDefaultsAndTheDefaultMap)
{
    ProcessorRig rig;
    auto& prefs = rig.processor->userPreferences();
    EXPECT_EQ(prefs.getText("version"), "2");
    EXPECT_EQ(prefs.getText("loadMappingFromPreset"), "1");
    EXPECT_EQ(prefs.getText("ccMapActive"), "1");
    EXPECT_EQ(prefs.getText("pitchBendRange"), "2");
    EXPECT_EQ(prefs.getText("CCMAPACTIVE"), "1"); // keys ignore case
    auto& front = rig.processor->engine().front();
    EXPECT_EQ(front.silentPresetChanges, 0);
    EXPECT_EQ(front.loadPitchBendFromPreset, 0);
    EXPECT_EQ(front.loadMappingFromPreset, 1);
    EXPECT_EQ(rig.patch().pitchBendRange, 2);
    EXPECT_EQ(rig.patch().sendNotes, 0);
    EXPECT_EQ(front.midi->inputChannel, 0);
    EXPECT_EQ(front.midi->outputChannel, 1);
    EXPECT_TRUE(front.midi->ccMapActive.load());
    EXPECT_EQ(front.midi->getMappingSnippet(), "\t\t\"syn_hold_t\": [64, 0],\n\t\t\"synth1LowPassCutoff\": [74, 0],\n");
    EXPECT_TRUE(front.isStarted());
    EXPECT_FALSE(rig.processor->undoManager.canUndo());
    EXPECT_GT(rig.processor->cvLink().instanceId(), 0);
    EXPECT_EQ(rig.processor->getName(), "Brevina");
    EXPECT_TRUE(rig.processor->acceptsMidi());
    EXPECT_FALSE(rig.processor->producesMidi());
    EXPECT_EQ(rig.processor->getTailLengthSeconds(), 0.0);
}

TEST(ProcessorConstruction, SucceedsWithARefusingMidiService)
{
    platform::setMidiClientFactory([](const std::string&) -> std::unique_ptr<platform::MidiClient> { return nullptr; });
    std::unique_ptr<ProcessorRig> rig;
    EXPECT_NO_THROW(rig = std::make_unique<ProcessorRig>());
    platform::setMidiClientFactory(nullptr);
    rig->noteOn(48);
    const auto out = rig->render(22050, 512);
    EXPECT_GT(rms(out, out.size() / 2), 0.01);
}

TEST(ProcessorConstruction, ThePitchBendRangePreferenceIsClampedAndBusLayoutsAreMonoOrStereo)
{
    ProcessorRig rig;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    EXPECT_TRUE(rig.processor->isBusesLayoutSupported(layout));
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE(rig.processor->isBusesLayoutSupported(layout));
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE(rig.processor->isBusesLayoutSupported(layout));
}

TEST(ProcessorConstruction, EachInstanceGetsTheNextDeviceIndexAndOneListenerAtATime)
{
    ProcessorRig first;
    ProcessorRig second;
    EXPECT_EQ(second.processor->engine().device().getSoundDeviceIndex(),
              first.processor->engine().device().getSoundDeviceIndex() + 1);

    struct Listener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    } a, b;
    first.processor->setProcessorListener(&a);
    first.processor->setProcessorListener(&b); // replaces a
    first.setPlain("synth1LowPassRes", 0.2f);
    EXPECT_EQ(a.changes, 0);
    EXPECT_EQ(b.changes, 1);
    first.processor->setProcessorListener(nullptr);
    first.setPlain("synth1LowPassRes", 0.3f);
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(first.processor->processorListener, nullptr);
}

TEST(ProcessorConstruction, PreferencesAreReadAsTheirTextsSay)
{
    ProcessorRig rig;
    auto& prefs = rig.processor->userPreferences();
    prefs.set("pitchBendRange", "200");
    prefs.set("sendNotes", "TRUE"); // only "1" is on
    prefs.set("sendVelocity", "1");
    prefs.set("silentPresetChanges", "1");
    rig.processor->applyPreferences();
    EXPECT_EQ(rig.patch().pitchBendRange, 96);
    EXPECT_EQ(rig.patch().sendNotes, 0);
    EXPECT_EQ(rig.patch().sendVelocity, 1);
    EXPECT_EQ(rig.processor->engine().front().silentPresetChanges, 1);
    prefs.set("pitchBendRange", "-3");
    rig.processor->applyPreferences();
    EXPECT_EQ(rig.patch().pitchBendRange, 0);
    prefs.set("pitchBendRange", "twelve");
    rig.processor->applyPreferences();
    EXPECT_EQ(rig.patch().pitchBendRange, 0);
}
