// The preset library inside the real processor: the 201 factory programs, undoable loads,
// host restores, the init sound, MIDI program changes and the preferences file.

#include "BrevinaProcessor.h"
#include "FactoryPresets.h"
#include "StateChunk.h"
#include "UserFolders.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using brevina::BrevinaProcessor;

namespace juce
{
// JUCE defines this function, but its public headers don't declare it, so it is declared here by
// hand. With true it returns false as soon as no message is waiting, instead of blocking.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Delivers posted messages and timer callbacks on the test's own thread, since no message loop
// runs here. With 0 it empties the queue once and returns; with a longer time it keeps emptying
// and sleeping 1 ms until the time is up.
void pump(int milliseconds = 0)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        if (juce::Time::getMillisecondCounter() >= end)
            return;
        juce::Thread::sleep(1);
    }
}

// Records the announced names in the order they arrive. Repeats are kept, so a test can compare
// the whole sequence.
struct Names : brevina::PresetChangeListener
{
    juce::StringArray names;
    void activePresetChanged(const juce::String& name) override { names.add(name); }
};

// The initialiser is declared before the processor, so JUCE is up before the processor is built
// and is shut down after it is gone. Swapping the two members would break both ends.
struct ProcessorPresets : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<BrevinaProcessor> processor = std::make_unique<BrevinaProcessor>();

    // Reads the parameter in its own units rather than the host's 0 to 1. The id must exist,
    // because the pointer from getParameter is used unchecked.
    float value(const char* id) { return processor->state().getParameter(id)->convertFrom0to1(processor->state().getParameter(id)->getValue()); }
    // Looks a program up by its exact name and returns the first match, or -1 when there is none.
    // Tests use names so that they don't depend on a program's place in the list.
    int program(const juce::String& name)
    {
        for (int i = 0; i < processor->getNumPrograms(); ++i)
            if (processor->getProgramName(i) == name)
                return i;
        return -1;
    }
    // Plays the given number of 512-sample blocks and returns the level over both channels. The
    // optional note 36 starts at the first sample and is not released, so it is held through the
    // later blocks. The processor must have been prepared for 512 samples, and blocks must be
    // above 0 because it is a divisor.
    float rmsOfBlocks(int blocks, bool noteOnFirst)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        double sum = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (noteOnFirst && b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, (juce::uint8) 100), 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    sum += (double) buffer.getSample(c, i) * buffer.getSample(c, i);
        }
        // The sum covers 2 channels of 512 samples per block, so 20 blocks divide by 20480 before
        // the root is taken.
        return (float) std::sqrt(sum / (2.0 * 512.0 * blocks));
    }
};

TEST_F(ProcessorPresets, ConstructionGivesTheFactoryProgramsAndSystemBass)
{
    EXPECT_EQ(processor->getNumPrograms(), 201);
    EXPECT_EQ(processor->getProgramName(102), "Init");
    EXPECT_EQ(processor->getProgramName(174), "System Bass");
    EXPECT_EQ(processor->getProgramName(200), "Zombi Horror VHS");
    // The valid indices are 0 to 200; one past the end gives an empty name instead of a failure.
    EXPECT_EQ(processor->getProgramName(201), "");
    EXPECT_EQ(processor->presets().getCurrentPreset().name, "System Bass");
    EXPECT_EQ(processor->presets().getPresets().size(), 201);
    // Construction loads a sound, yet a user must not be able to undo back to the state before it.
    EXPECT_FALSE(processor->undoManager.canUndo());
    // The init state is kept apart from the sound that plays: it is named Init while the current
    // preset is System Bass.
    EXPECT_EQ(processor->initState["name"].toString(), "Init");
    EXPECT_EQ((int) processor->initState["version"], 6);
    EXPECT_NEAR(value("synth1LowPassCutoff"), 0.2f, 1e-6f);
    EXPECT_NEAR(value("synth1LowPassRes"), 0.5f, 1e-6f);
    EXPECT_EQ(value("synth1OscWave"), 5.0f);
    EXPECT_NEAR(value("synth1LowPassEGAmt"), 0.37f, 1e-6f);
}

TEST_F(ProcessorPresets, TheStartUpSoundIsSilentWithoutANote)
{
    // The decay is pushed to the top of its range, so a voice started by mistake would still be
    // sounding when the block is checked.
    auto* decay = processor->state().getParameter("synth1AmpDecay");
    decay->setValueNotifyingHost(1.0f);
    processor->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    EXPECT_LT(buffer.getSample(0, 0), 0.00001f);
    EXPECT_LT(buffer.getSample(1, 255), 0.00001f);
}

TEST_F(ProcessorPresets, ALoadIsOneNamedTransactionThatUndoesAndRedoes)
{
    // The notifications come through the process's one message manager: an earlier test that
    // posted a quit to it would have it drop them.
    ASSERT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    auto& library = processor->presets();
    // Gives a known start named Init with an empty history, on which the step counts and the
    // description below depend.
    processor->loadInitState();
    EXPECT_FALSE(processor->undoManager.canUndo());
    Names names;
    library.addPresetChangeListener(&names);
    // Announcements of the loads made so far may still be queued. They are delivered and then
    // thrown away, so the list checked later holds just the names from this load and its undo.
    pump();
    names.names.clear();

    // The values before the load are kept so that the undo is compared with what was really there,
    // not with fixed numbers.
    const float initCutoff = value("synth1LowPassCutoff");
    const bool initDuo = processor->patch().getPolyphonic();
    const auto acid = processor->getProgramXML(program("Acid Bass 1"));
    ASSERT_NE(acid, nullptr);
    EXPECT_TRUE(library.loadPresetFromXML(acid.get()));
    // The description joins the name before the load and the name after it, so the old name has to
    // be read before the new state goes in. The text is compared exactly, spelling included.
    EXPECT_EQ(processor->undoManager.getUndoDescription(), "loadPrest Init -> Acid Bass 1");
    EXPECT_EQ(processor->undoManager.getUndoDescriptions().size(), 1);
    const float acidCutoff = value("synth1LowPassCutoff");
    EXPECT_NE(acidCutoff, initCutoff);
    EXPECT_EQ(value("synth1Accent"), 1.0f);
    EXPECT_EQ(library.getCurrentPreset().name, "Acid Bass 1");

    // One undo has to bring back the parameters, the patch's own polyphonic flag, the state tree's
    // properties and the library's current preset together.
    ASSERT_TRUE(processor->undoManager.undo());
    EXPECT_EQ(value("synth1LowPassCutoff"), initCutoff);
    EXPECT_EQ(value("synth1Accent"), 0.0f);
    EXPECT_EQ(processor->patch().getPolyphonic(), initDuo);
    EXPECT_EQ(processor->state().state["name"].toString(), "Init");
    EXPECT_EQ(processor->state().state["keyboardScrollerPos"].toString(), "0.1");
    EXPECT_EQ(library.getCurrentPreset().name, "Init");
    // Listeners are told through the message queue, so the names are complete only after this
    // pump. The load and the undo give one name apiece, in that order.
    pump();
    EXPECT_EQ(names.names, (juce::StringArray { "Acid Bass 1", "Init" }));

    ASSERT_TRUE(processor->undoManager.redo());
    EXPECT_EQ(value("synth1LowPassCutoff"), acidCutoff);
    EXPECT_EQ(library.getCurrentPreset().name, "Acid Bass 1");

    // A second load is a second step.
    processor->setCurrentProgram(program("Acid Seed"));
    // The redo put the first load back as one step, and the load of Acid Seed adds the second.
    EXPECT_EQ(processor->undoManager.getUndoDescriptions().size(), 2);
    EXPECT_EQ(processor->undoManager.getUndoDescription(), "loadPrest Acid Bass 1 -> Acid Seed");
    // The listener is a local that ends with this test body, while the library lives on in the
    // fixture until later, so it has to be taken off here.
    library.removePresetChangeListener(&names);
}

TEST_F(ProcessorPresets, ALoadDuringUndoIsRefused)
{
    auto& library = processor->presets();
    // Two loads are needed: undoing the second leads back to Acid Bass 1, a name that differs from
    // both the start sound and program 0.
    processor->setCurrentProgram(program("Acid Bass 1"));
    processor->setCurrentProgram(program("Acid Bass 2"));
    // Tries to load a program from inside the undo, at the moment the state tree is replaced. A
    // load accepted there would change the history while the undo manager is still walking through
    // it.
    struct Reloader : juce::ValueTree::Listener
    {
        BrevinaProcessor* processor = nullptr;
        int answers = 0;
        // Starts as true, so the check for false passes only if the load was really tried and
        // refused.
        bool answer = true;
        void valueTreeRedirected(juce::ValueTree&) override
        {
            // Calls are counted, but a load is tried on the first one only, which keeps a load
            // that did go through from calling back in here without end.
            if (answers++ > 0)
                return;
            const auto element = processor->getProgramXML(0);
            answer = processor->presets().loadPresetFromXML(element.get());
        }
    } reloader;
    reloader.processor = processor.get();
    // JUCE reports a redirect to the listeners of the very ValueTree object that is assigned to,
    // so the listener goes on the state member itself and not on a copy.
    processor->state().state.addListener(&reloader);
    ASSERT_TRUE(processor->undoManager.undo());
    processor->state().state.removeListener(&reloader);
    EXPECT_GE(reloader.answers, 1);
    EXPECT_FALSE(reloader.answer);
    // The undo still finishes as if the refused load had not been tried.
    EXPECT_EQ(library.getCurrentPreset().name, "Acid Bass 1");
}

TEST_F(ProcessorPresets, AHostRestoreLeavesNoHistory)
{
    processor->setCurrentProgram(program("Acid Bass 1"));
    juce::MemoryBlock chunk;
    // The chunk is taken while Acid Bass 1 is loaded. Loading Init afterwards makes the restore
    // visible and also gives the history something to lose.
    processor->getStateInformation(chunk);
    processor->setCurrentProgram(program("Init"));
    ASSERT_TRUE(processor->undoManager.canUndo());
    processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
    // Steps recorded before the restore describe changes to a state that has been replaced, so
    // undoing them would mix the two.
    EXPECT_FALSE(processor->undoManager.canUndo());
    EXPECT_EQ(processor->presets().getCurrentPreset().name, "Acid Bass 1");
    EXPECT_EQ(value("synth1Accent"), 1.0f);
}

TEST_F(ProcessorPresets, TheInitSound)
{
    processor->setCurrentProgram(program("Acid Bass 1"));
    // The history is emptied first, so the last check shows that loadInit itself adds no step.
    processor->undoManager.clearUndoHistory();
    processor->presets().loadInit();
    const auto current = processor->presets().getCurrentPreset();
    EXPECT_EQ(current.name, "Init");
    EXPECT_EQ(current.author, "User");
    // Although program 102 is also called Init, this sound is not tied to a place in the list: its
    // index is -1 and it has no id.
    EXPECT_EQ(current.index, -1);
    EXPECT_TRUE(current.uniqueId.isEmpty());
    EXPECT_EQ(value("syn_hold_t"), 0.0f);
    EXPECT_EQ(value("keyboardCorrection"), 1.0f);
    EXPECT_EQ(value("synth1Glide"), 0.0f);
    EXPECT_EQ(value("synth2MixerMute"), 1.0f);
    EXPECT_FALSE(processor->undoManager.canUndo());
}

TEST_F(ProcessorPresets, EveryProgramLoadsAndKeepsItsValuesInRange)
{
    for (int i = 0; i < processor->getNumPrograms(); ++i)
    {
        processor->setCurrentProgram(i);
        const auto name = processor->getProgramName(i);
        EXPECT_EQ(processor->presets().getCurrentPreset().name, name) << i;
        // The stored values are read from the program's own XML and not from the parameters, where
        // a value outside the range could already have been limited.
        const auto tree = juce::ValueTree::fromXml(*processor->getProgramXML(i));
        for (const auto& child : tree)
        {
            const auto id = child["id"].toString();
            const auto range = processor->state().getParameterRange(id);
            const float start = range.start, end = std::max(range.start, range.end);
            const auto stored = child["value"];
            const float v = (float) stored;
            // The range is half open, with its end accepted separately. For a range of 0 to 1, a
            // stored 1 fails v < end but passes because the difference is 0, while 1.0000001 is
            // refused.
            const bool inside = (v >= start && v < end)
                                || std::abs((double) stored - (double) end) <= std::numeric_limits<double>::epsilon();
            EXPECT_TRUE(inside) << "preset " << name << " param: " << id << " value " << stored.toString();
        }
    }
    // One step per load: 201 steps of 10 units stay within the undo limits.
    EXPECT_EQ(processor->undoManager.getUndoDescriptions().size(), 201);
}

TEST_F(ProcessorPresets, AMidiProgramChangeOutsideTheListLoadsNothingAndNotesStillSound)
{
    processor->prepareToPlay(44100.0, 512);
    const auto before = processor->presets().getCurrentPreset();
    const int steps = processor->undoManager.getUndoDescriptions().size();
    processor->notifyHandleProgramChange(500);
    // Pending UI events are handled before the checks, so a load waiting there would show up in
    // them.
    processor->drainUiEvents();
    EXPECT_EQ(processor->presets().getCurrentPreset(), before);
    EXPECT_EQ(processor->undoManager.getUndoDescriptions().size(), steps);
    // An ignored program change must leave the sound playing as well, so a held note has to be
    // clearly audible over 20 blocks.
    EXPECT_GT(rmsOfBlocks(20, true), 0.01f);
}

TEST_F(ProcessorPresets, TheFreshPreferencesFileHoldsTheStartUpKeys)
{
    const auto file = processor->preferencesFile().getFile();
    EXPECT_TRUE(file.getFullPathName().endsWith(".config/Zelk/Brevina.prefs"));
    // Nothing here asks for a save. The wait gives the processor's own delayed save time to run,
    // and that needs messages to be dispatched, not just time to pass.
    pump(3200);
    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    juce::StringArray keys;
    // JUCE's properties file stores one VALUE element per key, with the key in "name" and its text
    // in "val".
    for (auto* v : xml->getChildWithTagNameIterator("VALUE"))
        keys.add(v->getStringAttribute("name"));
    for (const char* key : { "version", "loadMappingFromPreset", "ccMapActive", "pitchBendRange" })
        EXPECT_TRUE(keys.contains(key)) << key;
    EXPECT_EQ(processor->preferencesFile().getValue("version"), "2");
}

// What the processor writes into its preferences after the start-up (settings, the last map
// import folder, favourites) reaches the preferences file and a later instance.
TEST_F(ProcessorPresets, LaterPreferenceWritesReachTheFile)
{
    auto& preferences = processor->userPreferences();
    preferences.set("showOutputVu", "1");
    preferences.set("lastImportDirectory", "/maps/here");
    // Set and removed again before the save, so the key must be missing from the file and not
    // merely empty.
    preferences.set("sendNotes", "1");
    preferences.remove("sendNotes");
    const auto favourite = processor->presets().getPresetAt(processor->presets().findPreset("Acid Bass 1", true)).uniqueId;
    // An empty id would be found in any text, and the favourites check further down would then
    // prove nothing.
    ASSERT_TRUE(favourite.isNotEmpty());
    processor->presets().toggleFavorite(favourite);
    EXPECT_EQ(preferences.getText("lastImportDirectory"), "/maps/here");
    // Writes at once instead of waiting for the delayed save, so the file can be read on the next
    // line.
    ASSERT_TRUE(processor->preferencesFile().saveIfNeeded());

    const auto xml = juce::parseXML(processor->preferencesFile().getFile());
    ASSERT_NE(xml, nullptr);
    juce::StringPairArray stored;
    for (auto* v : xml->getChildWithTagNameIterator("VALUE"))
        stored.set(v->getStringAttribute("name"), v->getStringAttribute("val"));
    EXPECT_EQ(stored["showOutputVu"], "1");
    EXPECT_EQ(stored["lastImportDirectory"], "/maps/here");
    // Asks for the key itself, because looking up a missing key gives an empty text just as an
    // empty value would.
    EXPECT_FALSE(stored.containsKey("sendNotes"));
    EXPECT_TRUE(stored["favorites"].contains(favourite)) << stored["favorites"];

    // A later instance reads them and plays by them.
    processor.reset();
    // The old instance was released first. Assigning directly would build the new one while the
    // old one still lived, and it could read the file before the old one had finished with it.
    processor = std::make_unique<BrevinaProcessor>();
    EXPECT_EQ(processor->userPreferences().getText("lastImportDirectory"), "/maps/here");
    // The text "1" stored under showOutputVu must reach the patch during construction, not just be
    // readable as a preference.
    EXPECT_EQ(processor->patch().outputMeterSwitch, 1);
    EXPECT_TRUE(processor->presets().isFavorite(favourite));
}
// A pipe among the user presets and another in place of the preferences file: a host that
// loads the plug-in must not wait for ever on either.
TEST(ProcessorSpecialFiles, PipesAmongTheUserPresetsAndInPlaceOfThePreferencesAreSkipped)
{
    // The fixture is not used here because it builds its processor at once, and the pipes have to
    // be in place before that.
    juce::ScopedJuceInitialiser_GUI framework;
    const auto presetFolder = brevina::UserFolders::userPresetFolder();
    ASSERT_TRUE(presetFolder.createDirectory());
    const auto prefs = brevina::UserFolders::preferencesFile();
    // A preferences file that already exists is moved aside under this name and put back at the
    // end, so the pipe can take its place.
    const auto kept = prefs.getSiblingFile("kept-during-pipe-test");
    if (prefs.existsAsFile())
    {
        ASSERT_TRUE(prefs.moveFileTo(kept));
    }
    const auto presetPipe = presetFolder.getChildFile("x.brevinaPreset");
    ASSERT_TRUE(brevina::testing::makeFifo(presetPipe.getFullPathName().toStdString()));
    ASSERT_TRUE(brevina::testing::makeFifo(prefs.getFullPathName().toStdString()));
    const std::vector<std::string> pipes { presetPipe.getFullPathName().toStdString(), prefs.getFullPathName().toStdString() };

    // Declared outside the lambdas so that the processor outlives the timed construction and can
    // be destroyed in a timed step of its own.
    std::unique_ptr<BrevinaProcessor> processor;
    ::testing::internal::CaptureStderr();
    // Opening a named pipe normally blocks until the other end is opened, so a construction that
    // opened one would hang. The time limit turns that into a failure.
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "processor construction",
                                     [&] { processor = std::make_unique<BrevinaProcessor>(); }, pipes);
    ASSERT_NE(processor, nullptr);
    // The count is still the factory's 201, so the pipe has not been taken for a user preset.
    EXPECT_EQ(processor->getNumPrograms(), 201);
    EXPECT_EQ(processor->presets().getCurrentPreset().name, "System Bass");
    // Opening a pipe for writing blocks just as opening it for reading does, so the destructor
    // runs under the same limit.
    brevina::testing::finishesWithin(brevina::testing::fifoLimit, "processor destruction", [&] { processor.reset(); }, pipes);
    const auto err = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find(presetPipe.getFullPathName().toStdString() + " refused: is a named pipe"), std::string::npos) << err;
    EXPECT_NE(err.find(prefs.getFullPathName().toStdString() + " is not a regular file"), std::string::npos) << err;
    struct stat st {};
    // lstat looks at the path itself without following a link, so a pipe that had been replaced by
    // a regular file or by a link would be noticed.
    ASSERT_EQ(::lstat(prefs.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe in the preferences' place is left as it was";

    presetPipe.deleteFile();
    prefs.deleteFile();
    if (kept.existsAsFile())
        kept.moveFileTo(prefs);
}
} // namespace
