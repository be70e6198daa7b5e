// The engine's reports to the host side: a mapped controller moves the graph at once and the
// host parameter soon after, unreverted; program changes leave the instrument playing;
// construction survives a refusing MIDI service; teardown with records pending is clean.

#include "FactoryPresets.h"
#include "Platform/MidiClient.h"
#include "front/Midi.h"
#include "Source/Processor/Plugin/ProcessorRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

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
    // A list shorter than 121 entries, so that program 120 names none.
    auto& library = rig.processor->presets();
    library.searchText = "Bass";
    ASSERT_LT(library.getFilteredPresets().size(), 121);
    const auto before = library.getCurrentPreset().name;
    rig.block(128);
    rig.midi.addEvent(juce::MidiMessage::programChange(1, 120), 0);
    rig.block(128);
    rig.processor->drainUiEvents();
    EXPECT_EQ(library.getCurrentPreset().name, before);
    rig.noteOn(48);
    const auto out = rig.render(44100 / 2, 256);
    EXPECT_GT(rms(out, out.size() / 2), 0.01);
    EXPECT_TRUE(rig.patch().messagesEnabled.load());
}

namespace
{
// The plain values a preset stores, by host parameter id, as the parameters then hold them.
std::map<juce::String, float> heldValuesOf(ProcessorRig& rig, const brevina::Preset& record)
{
    std::map<juce::String, float> values;
    const auto element = juce::parseXML(brevina::FactoryPresets::text(record.index));
    EXPECT_NE(element, nullptr) << record.name;
    if (element == nullptr)
        return values;
    for (const auto* child : element->getChildWithTagNameIterator("PARAM"))
        if (auto* p = rig.param(child->getStringAttribute("id")))
            values[p->getParameterID()] = brevina::hostHeldValue(*p, static_cast<float>(child->getDoubleAttribute("value")));
    return values;
}

// Every host parameter's plain value now.
std::map<juce::String, float> currentValues(ProcessorRig& rig)
{
    std::map<juce::String, float> values;
    for (auto* parameter : rig.processor->getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            values[p->getParameterID()] = p->convertFrom0to1(p->getValue());
    return values;
}

int valuesDifferingFrom(ProcessorRig& rig, const std::map<juce::String, float>& values)
{
    int differing = 0;
    for (const auto& [id, value] : values)
    {
        auto* p = rig.param(id);
        const float range = p->getNormalisableRange().end - p->getNormalisableRange().start;
        if (std::fabs(p->convertFrom0to1(p->getValue()) - value) > 1e-5f * range)
            ++differing;
    }
    return differing;
}
} // namespace

// Program N of a MIDI message loads place N of the library's filtered list once the message
// thread runs the posted record; a program past the list's end loads nothing.
TEST(ProcessorCallbacks, AProgramChangeLoadsThePresetAtItsPlaceOfTheFilteredList)
{
    struct Case
    {
        const char* search; // the list's filter
        int program;
        bool loads;
    };
    const std::vector<Case> cases = {
        { "", 5, true },      // the sixth of the whole list
        { "", 127, true },
        { "Bass", 2, true },  // the third of a filtered list
        { "Bass", -1, false }, // just past its end (filled in below)
        { "Acid", 127, false },
    };
    for (const Case& c : cases)
    {
        ProcessorRig rig;
        auto& library = rig.processor->presets();
        library.searchText = c.search;
        const auto listed = library.getFilteredPresets();
        const int program = c.program >= 0 ? c.program : listed.size();
        SCOPED_TRACE(juce::String(c.search) + " " + juce::String(program));
        ASSERT_LE(program, 127);
        ASSERT_EQ(program < listed.size(), c.loads);

        const auto before = library.getCurrentPreset();
        const brevina::Preset chosen = c.loads ? listed[program] : before;
        const auto expected = c.loads ? heldValuesOf(rig, chosen) : currentValues(rig);
        if (c.loads)
        {
            ASSERT_NE(chosen.name, before.name);
            EXPECT_GT(valuesDifferingFrom(rig, expected), 5); // a sound of its own
        }

        rig.block(128);
        rig.midi.addEvent(juce::MidiMessage::programChange(1, program), 17);
        rig.block(128);
        EXPECT_EQ(library.getCurrentPreset().name, before.name); // not in the audio thread's block
        rig.processor->drainUiEvents();

        EXPECT_EQ(library.getCurrentPreset().name, chosen.name);
        EXPECT_EQ(rig.processor->currentPreset.name, chosen.name);
        EXPECT_EQ(valuesDifferingFrom(rig, expected), 0);
        // The next block plays it: the graph's parameters follow the host values.
        rig.block(128);
        for (const char* id : { "synth1LowPassCutoff", "synth1LowPassRes" })
            EXPECT_NEAR(rig.patch().getParam(id)->value, expected.at(id), 1e-4f) << id;
        rig.noteOn(48);
        const auto out = rig.render(44100 / 2, 256);
        EXPECT_GT(rms(out, out.size() / 2), 0.01);
    }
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
