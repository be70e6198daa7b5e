// Programs and the initial state, the version upgrade on the processor, layer copy and swap,
// and controller map files through the processor.

#include "BrevinaProcessor.h"

#include "LayerCopy.h"
#include "front/Midi.h"
#include "modulation/ModEndpoint.h"
#include "modulation/ZKModProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using brevina::BrevinaProcessor;

namespace
{
// 201 texts in the factory's places: 102 "Init", 174 "System Bass", 200 "Zombi Horror VHS".
class FactoryFake final : public brevina::state::ProgramSource
{
public:
    FactoryFake()
    {
        for (int i = 0; i < 201; ++i)
        {
            if (i == 102)
            {
                // The real init text is used here, so tests that load Init get its real values and
                // not a made-up cutoff.
                texts.push_back(brevina::state::initProgram());
                continue;
            }
            const juce::String name = i == 174 ? "System Bass" : i == 200 ? "Zombi Horror VHS" : "Program " + juce::String(i);
            // Each made-up program gets a cutoff of its own, so the value tells which one was
            // loaded: program 7 has 0.107 and program 200 has 0.3.
            const juce::String cutoff(0.001 * i + 0.1);
            // Written as version 6, the same version the init state has, so that the cutoff
            // arrives unchanged by an upgrade.
            texts.push_back(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Brev version=\"6\" name=\"" + name
                             + "\" author=\"Zelk\"><PARAM id=\"synth1LowPassCutoff\" value=\"" + cutoff + "\"/></Brev>\n")
                                .toStdString());
        }
    }
    int size() const noexcept override { return (int) texts.size(); }
    // The pointer belongs to the stored string and stays valid while this object lives, since the
    // list is not changed after construction. The index is not checked here, so the caller has to
    // keep it between 0 and 200.
    const char* text(int index) const noexcept override { return texts[(size_t) index].c_str(); }
    int initIndex() const noexcept override { return 102; }
    int firstSoundIndex() const noexcept override { return 174; }

private:
    std::vector<std::string> texts;
};

struct Programs : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<BrevinaProcessor> processor = std::make_unique<BrevinaProcessor>();

    float plain(const char* id)
    {
        auto* p = processor->state().getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }
    // Goes the way a host edit does. setValueNotifyingHost takes 0 to 1, so the plain value is
    // converted first.
    void setPlain(const char* id, float v)
    {
        auto* p = processor->state().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(v));
    }
};

// A marker for the undo history: it changes nothing, but it returns true, because the undo manager
// drops an action whose perform fails. The undo manager owns the actions handed to it.
struct NothingAction : juce::UndoableAction
{
    bool perform() override { return true; }
    bool undo() override { return true; }
};
} // namespace

TEST_F(Programs, OneProgramSourceHoldsInitWhichIsTheFirstSound)
{
    // The product's programs are the factory library; the one-program source, as the processor
    // base makes it, is set here and its first sound loaded.
    processor->setProgramSource(std::make_unique<brevina::state::InitProgramSource>());
    // Setting the source does not replace the sound by itself, so the first sound is loaded
    // explicitly. The history is then emptied to give the last check a clean start.
    processor->loadInitState();
    processor->undoManager.clearUndoHistory();
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    EXPECT_EQ(processor->getProgramName(0), "Init");
    EXPECT_EQ(processor->getProgramName(1), "");
    EXPECT_EQ(processor->getProgramName(-1), "");
    EXPECT_EQ(processor->currentPreset.name, "Init");
    EXPECT_EQ((int) processor->initState.getProperty("version"), 6);
    // The first sound: synth 2 muted, the legacy hold and correction applied.
    EXPECT_EQ(plain("synth2MixerMute"), 1.0f);
    EXPECT_NEAR(plain("synth1Osc1Level"), 0.707f, 1e-6);
    // Read from the patch and not from the host parameter, which shows that the value has reached
    // the engine.
    EXPECT_EQ(processor->patch().getParam("keyboardCorrection")->value, 1.0f);
    EXPECT_FALSE(processor->undoManager.canUndo());
}

TEST_F(Programs, FactoryFakeNamesAndLoads)
{
    processor->setProgramSource(std::make_unique<FactoryFake>());
    EXPECT_EQ(processor->getNumPrograms(), 201);
    EXPECT_EQ(processor->getProgramName(102), "Init");
    EXPECT_EQ(processor->getProgramName(174), "System Bass");
    EXPECT_EQ(processor->getProgramName(200), "Zombi Horror VHS");
    EXPECT_EQ(processor->getProgramName(201), "");
    EXPECT_EQ(processor->getProgramName(-1), "");
    // An index past the end gives null, so callers have to check before they use the element.
    EXPECT_EQ(processor->getProgramXML(201), nullptr);
    ASSERT_NE(processor->getProgramXML(7), nullptr);

    processor->setCurrentProgram(7);
    EXPECT_NEAR(plain("synth1LowPassCutoff"), 0.107f, 1e-6);
    EXPECT_EQ(processor->currentPreset.name, "Program 7");
    // The current program stays 0 after program 7 was loaded; what was loaded is told by
    // currentPreset.
    EXPECT_EQ(processor->getCurrentProgram(), 0);

    // Puts a known action in the open transaction. A load that went through would start a
    // transaction of its own and change the count taken on the next line.
    processor->undoManager.perform(new NothingAction(), "keep");
    const int actions = processor->undoManager.getNumActionsInCurrentTransaction();
    const float before = plain("synth1LowPassCutoff");
    // Both sides of the valid range are tried, one past the end and -1. Neither may touch the
    // sound or the history.
    processor->setCurrentProgram(201);
    processor->setCurrentProgram(-1);
    EXPECT_EQ(plain("synth1LowPassCutoff"), before);
    EXPECT_EQ(processor->undoManager.getNumActionsInCurrentTransaction(), actions);

    processor->changeProgramName(0, "X");
    // Program names come from the source's texts, so a rename by the host has no effect.
    EXPECT_EQ(processor->getProgramName(0), "Program 0");
    // A MIDI program change loads that program (until the preset library filters).
    processor->setCurrentFilteredPreset(200);
    EXPECT_EQ(processor->currentPreset.name, "Zombi Horror VHS");
}

TEST_F(Programs, LoadInitStateNamesItInitByUserWithoutAnUndoStep)
{
    processor->setProgramSource(std::make_unique<FactoryFake>());
    processor->setCurrentProgram(5);
    // Hold and correction are moved away from their init values, so the checks below can't pass
    // just because nothing was changed.
    setPlain("syn_hold_t", 1.0f);
    setPlain("keyboardCorrection", 0.3f);
    processor->undoManager.perform(new NothingAction(), "keep");
    const int actions = processor->undoManager.getNumActionsInCurrentTransaction();

    processor->loadInitState();
    EXPECT_EQ(processor->currentPreset.name, "Init");
    EXPECT_EQ(processor->currentPreset.author, "User");
    EXPECT_EQ(processor->state().state.getProperty("path").toString(), "");
    EXPECT_FALSE(processor->patch().isSynthHeld());
    EXPECT_EQ(processor->patch().getParam("keyboardCorrection")->value, 1.0f);
    EXPECT_EQ(processor->keyboardScrollerPos, 0.1f);
    EXPECT_EQ(processor->patch().getVoiceAllocationMode(), 1);
    // The count is the same and undo is still possible, so this load neither adds a step nor
    // clears the history. The "keep" action is still there.
    EXPECT_EQ(processor->undoManager.getNumActionsInCurrentTransaction(), actions);
    EXPECT_TRUE(processor->undoManager.canUndo());
}

TEST_F(Programs, UpgradeChangesTheTreeOnly)
{
    auto& g = processor->patch();
    // The patch gets hold 0 and correction 0.8, while the trees below say 1 and 0.5, so a value
    // leaking from the tree into the patch would be seen.
    g.getParam("syn_hold_t")->setValue(0.0f);
    g.getParam("keyboardCorrection")->setValue(0.8f);
    for (int version : { 1, 4 })
    {
        juce::ValueTree tree("Brev");
        tree.setProperty("version", version, nullptr);
        tree.setProperty("hold", "1", nullptr);
        tree.setProperty("keyboardCorrection", "0.5", nullptr);
        processor->upgradePresetVersion(tree);
        // The old format kept these two as properties of the root. The upgrade has to turn them
        // into child nodes with an id and a value, the form in which the other parameters are
        // stored.
        EXPECT_EQ((double) tree.getChildWithProperty("id", "syn_hold_t").getProperty("value"), 1.0);
        EXPECT_EQ((double) tree.getChildWithProperty("id", "keyboardCorrection").getProperty("value"), 0.5);
        EXPECT_FALSE(g.isSynthHeld());
        EXPECT_EQ(g.getParam("keyboardCorrection")->value, 0.8f);
    }
}

TEST_F(Programs, CopyIsOneUndoStepAndSwapIsNone)
{
    setPlain("synth1LowPassCutoff", 0.2f);
    setPlain("synth2LowPassCutoff", 0.6f);
    setPlain("synth1MixerLevel", 0.3f);
    setPlain("synth2ModDelay", 0.4f);
    // Neither the chorus rate nor the mod delay set above is part of the copy: synth 2 has to keep
    // its own values for both.
    const float chorus = plain("synth2ChorusRate");
    // Host edits reach the tree (and the undo history) when the parameter state flushes.
    processor->state().copyState();
    // The flush above records the edits as undoable changes. They are cleared so that the copy is
    // the only step left.
    processor->undoManager.clearUndoHistory();

    processor->copySynthLayer(BrevinaProcessor::synth1);
    EXPECT_FLOAT_EQ(plain("synth2LowPassCutoff"), 0.2f);
    EXPECT_FLOAT_EQ(plain("synth2MixerLevel"), 0.3f);
    EXPECT_FLOAT_EQ(plain("synth2ModDelay"), 0.4f);
    EXPECT_EQ(plain("synth2ChorusRate"), chorus);
    EXPECT_EQ(processor->undoManager.getUndoDescription(), "Copy Synth 1 -> 2");

    ASSERT_TRUE(processor->undoManager.undo());
    EXPECT_FLOAT_EQ(plain("synth2LowPassCutoff"), 0.6f);
    EXPECT_FLOAT_EQ(plain("synth1LowPassCutoff"), 0.2f);
    // One undo took back the whole copy, and nothing is left behind it.
    EXPECT_FALSE(processor->undoManager.canUndo());

    setPlain("synth1LowPassCutoff", 0.25f);
    processor->state().copyState();
    processor->undoManager.clearUndoHistory();
    // The swap exchanges 0.25 and 0.6 and leaves no undo step. A second swap is its own inverse
    // and puts both values back.
    processor->swapSynth1AndSynth2();
    EXPECT_FLOAT_EQ(plain("synth1LowPassCutoff"), 0.6f);
    EXPECT_FLOAT_EQ(plain("synth2LowPassCutoff"), 0.25f);
    EXPECT_FALSE(processor->undoManager.canUndo());
    processor->swapSynth1AndSynth2();
    EXPECT_FLOAT_EQ(plain("synth1LowPassCutoff"), 0.25f);
    EXPECT_FLOAT_EQ(plain("synth2LowPassCutoff"), 0.6f);
    EXPECT_EQ(plain("synth2ChorusRate"), chorus);
}

TEST_F(Programs, ControllerMapFilesThroughTheProcessor)
{
    auto dir = juce::File::createTempFile("maps");
    ASSERT_TRUE(dir.createDirectory());
    auto& midi = *processor->engine().front().midi;

    const auto empty = dir.getChildFile("empty.ccmap");
    midi.setMappingSnippet("");
    ASSERT_TRUE(processor->exportMidiMappingTo(empty));
    // An empty map is written as an empty file and counts as a success.
    EXPECT_EQ(empty.getSize(), 0);

    midi.setMappingSnippet("\t\t\"synth1Glide\": [7, 1],\n\t\t\"synth1OscWave\": [9, 0],\n");
    const auto file = dir.getChildFile("map.ccmap");
    ASSERT_TRUE(processor->exportMidiMappingTo(file));
    // Another map is set between export and import, so the match below can only come from the
    // file.
    midi.setMappingSnippet(brevina::SynthBaseProcessor::defaultMidiMap);
    ASSERT_TRUE(processor->importMidiMappingFrom(file));
    EXPECT_EQ(midi.getMappingSnippet(), "\t\t\"synth1Glide\": [7, 1],\n\t\t\"synth1OscWave\": [9, 0],\n");

    // Controller 128 leaves its parameter unmapped; a bad third line ends the map.
    const auto odd = dir.getChildFile("odd.ccmap");
    odd.replaceWithText("\"synth1Glide\": [128, 0],\r\n\"synth1OscWave\": [9, 0],\r\nbroken\r\n\"synth1SubLevel\": [3, 0],\r\n");
    ASSERT_TRUE(processor->importMidiMappingFrom(odd));
    // Traced through the file: the first line is dropped for controller 128, the second is kept,
    // and the third ends the reading, so synth1SubLevel is not reached. The kept line comes back
    // with tabs and a plain line feed, whatever the file's line endings were.
    EXPECT_EQ(midi.getMappingSnippet(), "\t\t\"synth1OscWave\": [9, 0],\n");

    // A file over 64 KiB is refused and the map stays.
    const auto big = dir.getChildFile("big.ccmap");
    // The line is 23 bytes long, and 66560 / 23 + 1 gives 2894 copies, or 66562 bytes, just above
    // the limit of 65536.
    big.replaceWithText(juce::String::repeatedString("\"synth1Glide\": [7, 0],\n", 65 * 1024 / 23 + 1));
    // Keeps whatever the refusal prints out of the test output; the captured text is not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(processor->importMidiMappingFrom(big));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(midi.getMappingSnippet(), "\t\t\"synth1OscWave\": [9, 0],\n");

    // An empty file is a valid map without entries, so the import succeeds and clears the current
    // map instead of keeping it.
    ASSERT_TRUE(processor->importMidiMappingFrom(empty));
    EXPECT_EQ(midi.getMappingSnippet(), "");
    dir.deleteRecursively();
}

TEST_F(Programs, SeventyFiveHostIdsPerLayerPassTheCopyFilter)
{
    juce::StringArray ids;
    // The base parameter type has no getParameterID, hence the cast. It relies on the processor's
    // parameters being ranged ones, since the result is used unchecked.
    for (auto* p : processor->getParameters())
        ids.add(dynamic_cast<juce::RangedAudioParameter*>(p)->getParameterID());
    ASSERT_EQ(ids.size(), 173);
    for (int source : { 0, 1 })
    {
        int passing = 0;
        for (const auto& id : ids)
            if (brevina::state::layerCopyPasses(id, source))
            {
                ++passing;
                // An id that passes must have a partner among the host parameters, or the copy
                // would have nowhere to write its value.
                EXPECT_TRUE(ids.contains(brevina::state::layerCounterpart(id, source))) << id;
            }
        EXPECT_EQ(passing, 75) << source;
    }
}

TEST_F(Programs, CopyRemovesTheTargetLayersOwnRoutes)
{
    auto& mods = processor->engine().modulation();
    auto& g = processor->patch();
    int column = -1, row = -1;
    // Finds the first destination that belongs to layer 2; the loop below finds the first LFO
    // source in the same way. Searching by category keeps the test independent of the tables'
    // order.
    for (int c = 0; c < g.getModDestinationsCount() && column < 0; ++c)
        if (g.getModDestinations()[c].category == zelk::ModEndpoint::categoryLayer2)
            column = c;
    for (int r = 0; r < g.getModSourcesCount() && row < 0; ++r)
        if (g.getModSources()[r].category == zelk::ModEndpoint::categoryLfo)
            row = r;
    ASSERT_GE(column, 0);
    ASSERT_GE(row, 0);

    processor->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    zelk::ModRecord route;
    route.sourceRow = (int16_t) row;
    route.destinationColumn = (int16_t) column;
    // The command is only queued here. The block processed next carries it out, so the cell is
    // read after that.
    ASSERT_TRUE(mods.postCommand(zelk::ModCommandType::enableWithSettings, route));
    processor->processBlock(buffer, midi);
    const int cell = mods.cellIndex(row, column);
    // A negative index would mean that this pair has no cell, and getCell could not be used with
    // it.
    ASSERT_GE(cell, 0);
    ASSERT_EQ(mods.getCell(cell)->enabled.load(), 1);

    processor->copySynthLayer(BrevinaProcessor::synth1);
    // With synth 1 as the source, the route into layer 2 belongs to the target and has to go. Its
    // removal also shows in the cell after a block has run.
    processor->processBlock(buffer, midi);
    EXPECT_EQ(mods.getCell(cell)->enabled.load(), 0);
}
