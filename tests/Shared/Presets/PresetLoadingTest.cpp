/*
 * Tests the ways a preset can reach the host: XML, text, program changes, choosing from the
 * filtered list, stepping, previewing and the init sound. An ordinary load replaces the host's
 * live state in one undoable step, updates the library's current record and posts a notification.
 * The tests follow this through the host's live tree, its replace count, the undo descriptions and
 * delivered(). As delivered() also empties what has arrived so far, it is often called first just
 * to discard earlier notifications.
 */
#include "LibraryFixture.h"

namespace brevina::testing
{
namespace
{
using PresetLoading = LibraryTest;

TEST_F(PresetLoading, OneLoadIsOneNamedTransactionThatUndoesAndRedoes)
{
    makeLibrary({ "Init", "Acid Bass 1" });
    host.setCurrentProgram(0);
    // Drops the step left by loading "Init", so that the undo below can reverse nothing but the
    // load under test.
    host.undoManager.clearUndoHistory();
    delivered();
    const auto initCutoff = host.liveCutoff();

    const auto acid = juce::parseXML(presetText("Acid Bass 1", "Zelk", "Acid", 0.75f));
    EXPECT_TRUE(library->loadPresetFromXML(acid.get()));
    EXPECT_EQ(host.undoManager.getNumActionsInCurrentTransaction(), 1);
    // Compared letter for letter: the name before the load, an arrow and the name after it.
    EXPECT_EQ(host.undoManager.getUndoDescription(), "loadPrest Init -> Acid Bass 1");
    EXPECT_EQ(host.liveCutoff(), "0.75");
    EXPECT_EQ(library->getCurrentPreset().name, "Acid Bass 1");
    EXPECT_EQ(delivered(), juce::StringArray { "Acid Bass 1" });

    // Undo has to bring back more than the sound: the current record returns to "Init" and
    // listeners are told, or a display would go on showing the undone preset.
    ASSERT_TRUE(host.undoManager.undo());
    EXPECT_EQ(host.liveCutoff(), initCutoff);
    EXPECT_EQ(host.live["name"].toString(), "Init");
    EXPECT_EQ(library->getCurrentPreset().name, "Init");
    EXPECT_EQ(delivered(), juce::StringArray { "Init" });

    ASSERT_TRUE(host.undoManager.redo());
    EXPECT_EQ(host.liveCutoff(), "0.75");
    EXPECT_EQ(host.live["tags"].toString(), "Acid");
    EXPECT_EQ(delivered(), juce::StringArray { "Acid Bass 1" });
}

TEST_F(PresetLoading, TwoLoadsAreTwoSteps)
{
    makeLibrary({ "Init", "A", "B" });
    host.setCurrentProgram(1);
    host.setCurrentProgram(2);
    // Newest first. The first load started from a current preset without a name, which leaves two
    // spaces before the arrow.
    EXPECT_EQ(host.undoManager.getUndoDescriptions().joinIntoString("|"), "loadPrest A -> B|loadPrest  -> A");
    ASSERT_TRUE(host.undoManager.undo());
    EXPECT_EQ(host.live["name"].toString(), "A");
}

TEST_F(PresetLoading, ALoadDuringUndoIsRefused)
{
    makeLibrary({ "A", "B", "C" });
    host.setCurrentProgram(0);
    host.setCurrentProgram(1);
    // Starts as true, so the check below fails both when the nested load is accepted and when the
    // hook does not run at all.
    bool inner = true;
    host.duringReplace = [&] {
        host.duringReplace = nullptr;
        const auto element = host.getProgramXML(2);
        inner = library->loadPresetFromXML(element.get());
    };
    ASSERT_TRUE(host.undoManager.undo());
    EXPECT_FALSE(inner);
    EXPECT_EQ(host.live["name"].toString(), "A");
    // One step is left, the load of "A". A nested load that got through would have changed the
    // history in the middle of the undo.
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), 1);
}

TEST_F(PresetLoading, BadInputLoadsNothing)
{
    makeLibrary({ "A" });
    host.setCurrentProgram(0);
    // Baselines for the whole run of attempts. Four bad inputs and one good one follow, and both
    // counts must rise by exactly one.
    const int replaced = host.replaceCount;
    const int steps = host.undoManager.getUndoDescriptions().size();
    delivered();
    EXPECT_FALSE(library->loadPresetFromXML(nullptr));
    EXPECT_FALSE(library->loadPresetData(""));
    EXPECT_FALSE(library->loadPresetData("not XML at all"));
    // Well formed, but it declares an entity, and such text is refused here just as in the folder
    // scan.
    EXPECT_FALSE(library->loadPresetData("<!DOCTYPE b [<!ENTITY x \"y\">]><Brev name=\"&x;\"/>"));
    EXPECT_TRUE(library->loadPresetData(presetText("Typed In")));
    EXPECT_EQ(host.replaceCount, replaced + 1);
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), steps + 1);
    EXPECT_EQ(delivered(), juce::StringArray { "Typed In" });
}

TEST_F(PresetLoading, ChoosingAListedPresetLoadsItByOrigin)
{
    userFile("User One", "User", "", 0.125f);
    makeLibrary({ "Factory" });
    juce::Array<juce::XmlElement> pack;
    pack.add(*juce::parseXML(presetText("Pack Sound", "Pack", "", 0.875f)));
    library->setPackPresets(pack);
    // Fixes which origin sits at which position; the cases below refer to them by number.
    ASSERT_EQ(filteredNames(), (juce::StringArray { "Factory", "Pack Sound", "User One" }));

    struct Case
    {
        int position;
        const char* cutoff;
        int index;
    };
    // The three cutoffs differ, so the live value proves which source was read. The index is 0 for
    // the program, 1 for the pack preset after it and -1 for the user file.
    for (const Case c : { Case { 0, "0.5", 0 }, Case { 1, "0.875", 1 }, Case { 2, "0.125", -1 } })
    {
        delivered();
        EXPECT_TRUE(library->setCurrentFilteredPreset(c.position));
        EXPECT_EQ(host.liveCutoff(), c.cutoff);
        const auto current = library->getCurrentPreset();
        EXPECT_EQ(current, library->getFilteredPresets()[c.position]);
        EXPECT_EQ(current.index, c.index);
        // Choosing from the list gives two notifications, where loading the XML directly gives
        // one.
        EXPECT_EQ(delivered().size(), 2);
    }

    const auto before = library->getCurrentPreset();
    const int replaced = host.replaceCount;
    // With three presets listed, 3 is just past the end and -1 just before the start. Both are
    // refused before anything is replaced or announced.
    EXPECT_FALSE(library->setCurrentFilteredPreset(3));
    EXPECT_FALSE(library->setCurrentFilteredPreset(-1));
    EXPECT_TRUE(delivered().isEmpty());
    EXPECT_EQ(host.replaceCount, replaced);
    EXPECT_EQ(library->getCurrentPreset(), before);
}

TEST_F(PresetLoading, AChoiceThatLoadsNothingRescansAndKeepsTheCurrentPreset)
{
    const auto vanishing = userFile("Vanishing");
    userFile("Stays");
    makeLibrary({ "Factory" });
    ASSERT_TRUE(library->setCurrentFilteredPreset(0));
    const auto before = library->getCurrentPreset();
    delivered();
    // Deleted after the scan, so the list still shows it at position 2, behind "Factory" and
    // "Stays".
    ASSERT_TRUE(vanishing.deleteFile());
    EXPECT_FALSE(library->setCurrentFilteredPreset(2));
    EXPECT_EQ(library->getCurrentPreset(), before);
    // The failed choice has scanned the folder again, so the stale entry is gone without a
    // separate refresh.
    EXPECT_EQ(filteredNames(), (juce::StringArray { "Factory", "Stays" }));
    EXPECT_TRUE(delivered().isEmpty());
}

TEST_F(PresetLoading, SteppingWrapsAndAuditionsOnlyInPreviewMode)
{
    makeLibrary({ "A", "B", "C" });
    EXPECT_TRUE(library->loadNextPreset()); // not listed: the first
    EXPECT_EQ(library->getCurrentPreset().name, "A");
    EXPECT_TRUE(library->loadPreviousPreset()); // the first: the last
    EXPECT_EQ(library->getCurrentPreset().name, "C");
    EXPECT_TRUE(library->loadNextPreset());
    EXPECT_EQ(library->getCurrentPreset().name, "A");
    EXPECT_TRUE(host.previews.isEmpty());

    host.previewing = true;
    EXPECT_TRUE(library->loadNextPreset());
    EXPECT_EQ(host.previews, juce::StringArray { "B" });

    library->searchText = "C";
    library->refreshFilteredPresets();
    // The current preset is "B", which the filter now hides, so stepping starts from the first
    // listed one.
    EXPECT_TRUE(library->loadNextPreset());
    EXPECT_EQ(library->getCurrentPreset().name, "C");
    // With a single entry, both directions wrap round to that same preset and still count as a
    // load.
    EXPECT_TRUE(library->loadNextPreset());
    EXPECT_TRUE(library->loadPreviousPreset());
    EXPECT_EQ(library->getCurrentPreset().name, "C");

    library->searchText = "nothing";
    library->refreshFilteredPresets();
    // An empty list has nothing to step to, so the call reports failure.
    EXPECT_FALSE(library->loadNextPreset());
}

TEST_F(PresetLoading, PreviewOfAListedRecord)
{
    userFile("Mine");
    makeLibrary({ "A" });
    library->previewPreset(0);
    library->previewPreset(1);
    // Positions 0 and 1 are the program and the user file. Past either end of the list the call
    // stops the preview instead, hence the two "stop" entries.
    library->previewPreset(2);
    library->previewPreset(-1);
    EXPECT_EQ(host.previews, (juce::StringArray { "A", "Mine", "stop", "stop" }));
    // Previewing must not add undo steps.
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), 0);
}

TEST_F(PresetLoading, InitSoundIsNotUndoable)
{
    makeLibrary({ "A" });
    host.mappingFromPreset = true;
    library->loadInit();
    const auto current = library->getCurrentPreset();
    EXPECT_EQ(current.name, "Init");
    EXPECT_EQ(current.author, "User");
    // The init record is stamped with the library's clock, which the fixture controls, so the date
    // can be compared exactly.
    EXPECT_EQ(current.date, clock.nowMilliseconds());
    // The init sound is not a listed preset, so it carries neither an id nor a program number.
    EXPECT_TRUE(current.uniqueId.isEmpty());
    EXPECT_EQ(current.index, -1);
    EXPECT_EQ(host.mappingResets, 1);
    EXPECT_EQ(host.undoManager.getUndoDescriptions().size(), 0);
    EXPECT_EQ(delivered(), juce::StringArray { "Init" });
}

TEST_F(PresetLoading, HostThreadLoadsAndMessageThreadReadsShareTheRecordSafely)
{
    makeLibrary({ "A", "B" });
    // Atomic because one thread writes it while the other polls it, with no lock between them.
    std::atomic<bool> stop { false };
    std::thread hostThread([&] {
        for (int i = 0; i < 200; ++i)
            host.setCurrentProgram(i % 2);
        stop = true;
    });
    int reads = 0;
    while (!stop)
    {
        const auto name = library->getCurrentPreset().name;
        // "Init" covers reads made before the first load has landed. Anything else would mean a
        // name was read while it was being replaced.
        EXPECT_TRUE(name == "A" || name == "B" || name == "Init") << name;
        ++reads;
    }
    hostThread.join();
    EXPECT_GT(reads, 0);
    // Delivers the notifications posted by the loads while the library still exists.
    pumpMessages();
}
} // namespace
} // namespace brevina::testing
