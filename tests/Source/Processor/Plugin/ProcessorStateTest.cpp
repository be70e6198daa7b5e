// The processor's state: the saved chunk's bytes, save and restore into a fresh instance,
// hostile chunks, and replaceState's switch, flags and events.

#include "BrevinaProcessor.h"

#include "StateChunk.h"
#include "front/Midi.h"
#include "graph/SynthMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using brevina::BrevinaProcessor;

namespace
{
// Performing this leaves an entry in the undo history without changing any parameter, so a test
// can later ask canUndo() and learn whether a load cleared the history. UndoManager takes
// ownership of the pointer passed to perform().
struct NothingAction : juce::UndoableAction
{
    // Must be true: UndoManager drops an action whose perform() fails, and the history would stay
    // empty.
    bool perform() override { return true; }
    bool undo() override { return true; }
};

struct State : ::testing::Test
{
    // Declared before the processor, so it is built first and destroyed last; the processor's
    // timers need JUCE's message manager for as long as they live.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<BrevinaProcessor> processor = std::make_unique<BrevinaProcessor>();

    int paramCount() { return (int) processor->getParameters().size(); }
    juce::RangedAudioParameter* at(int i) { return processor->hostParameter(i); }

    // Every host parameter away from its default, each to its own value.
    void scramble(BrevinaProcessor& p)
    {
        // The targets step through 0..1 by 0.113 and wrap: index 0 gives 0.37, index 6 gives 0.37
        // + 0.678 = 1.048, which wraps to 0.048. They depend on the index alone, so two runs
        // scramble to the same sound.
        for (int i = 0; i < (int) p.getParameters().size(); ++i)
        {
            auto* param = p.hostParameter(i);
            float target = std::fmod(0.37f + 0.113f * (float) i, 1.0f);
            // A target near the default is mirrored: with a default of 0.35, index 0 moves from
            // 0.37 to 0.63.
            if (std::abs(target - param->getDefaultValue()) < 0.05f)
                target = 1.0f - target;
            // A legal value of the parameter (steps, switches).
            const auto& range = param->getNormalisableRange();
            // Snapping works on plain values, hence the way there and back. A switch with plain
            // range 0..1 and a target of 0.63 snaps to 1. An unsnapped value could not be compared
            // exactly with what a load brings back.
            param->setValueNotifyingHost(param->convertTo0to1(range.snapToLegalValue(param->convertFrom0to1(target))));
        }
    }

    juce::MemoryBlock save(BrevinaProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation(block);
        return block;
    }

    // Normalised values in host index order, so two results can be compared entry by entry, also
    // between two instances.
    std::vector<float> values(BrevinaProcessor& p)
    {
        std::vector<float> v;
        for (int i = 0; i < (int) p.getParameters().size(); ++i)
            v.push_back(p.hostParameter(i)->getValue());
        return v;
    }

    // Host parameters and graph parameters are all finite.
    void expectFinite(BrevinaProcessor& p)
    {
        for (int i = 0; i < (int) p.getParameters().size(); ++i)
            EXPECT_TRUE(std::isfinite(p.hostParameter(i)->getValue())) << i;
        auto& g = p.patch();
        for (uint32_t i = 0; i < g.getParamCount(); ++i)
        {
            // An index may yield no parameter, which is skipped rather than counted as a failure.
            if (auto* param = g.getParamByIndex((int) i))
            {
                EXPECT_TRUE(std::isfinite(param->value)) << i;
            }
        }
    }

    // Frames any text as a chunk: magic, text length, text, one zero byte, with both integers
    // little-endian. "<Brev/>" has 7 characters, so its length field holds 7 and the block is 7 +
    // 9 = 16 bytes. The text is not checked, which lets the tests wrap broken XML in a valid
    // frame.
    juce::MemoryBlock chunkOf(const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        out.writeInt((int) brevina::state::chunkMagic);
        out.writeInt((int) text.size());
        out.write(text.data(), text.size());
        out.writeByte(0);
        // The stream grows its block ahead of need; flushing trims it to the bytes written.
        // Without it the returned block could carry spare bytes after the terminator.
        out.flush();
        return block;
    }

    // Loads a chunk as a host would, on the calling thread, which is the message thread here. What
    // the load prints to stderr is captured and dropped, so expected complaints about bad chunks
    // stay out of the test output.
    void restore(BrevinaProcessor& p, const juce::MemoryBlock& block)
    {
        testing::internal::CaptureStderr();
        p.setStateInformation(block.getData(), (int) block.getSize());
        testing::internal::GetCapturedStderr();
    }
};
} // namespace

TEST_F(State, SavedBytesAreTheChunk)
{
    // The snippet holds tabs, quotes and a newline, the characters that must be escaped inside an
    // XML attribute; the search for midiMap below looks for their escaped forms.
    processor->engine().front().midi->setMappingSnippet("\t\t\"synth1Glide\": [7, 0],\n");
    const auto block = save(*processor);
    const std::string bytes(static_cast<const char*>(block.getData()), block.getSize());

    // Nine bytes are the frame alone: 4 of magic, 4 of length, 1 terminator. This has to stop the
    // test before the reads at fixed offsets and before size() - 9, which would wrap for a shorter
    // chunk.
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x56\x43\x32\x21"));
    const auto n = juce::ByteOrder::littleEndianInt(bytes.data() + 4);
    // The length counts the text without the header and without the closing zero.
    EXPECT_EQ(n, bytes.size() - 9);
    EXPECT_EQ(bytes.back(), '\0');
    const auto text = bytes.substr(8, n);
    // The document is one line, so the snippet's newline may appear only as an escape.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // rfind from position 0 can match only at the start, so this tests the prefix, with a space
    // and not a line break between the declaration and the root.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Brev ", 0), 0u);
    EXPECT_NE(text.find("midiMap=\"&#9;&#9;&quot;synth1Glide&quot;: [7, 0],&#10;\""), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(" uniqueId=\""), std::string::npos);
    EXPECT_NE(text.find(" date=\""), std::string::npos);
    // Three of the '<' belong to the XML declaration, the opening root tag and the closing one; a
    // childless PARAM adds one. 173 parameters therefore need at least 176.
    EXPECT_GE(std::count(text.begin(), text.end(), '<') - 3, 173) << "one PARAM per host parameter, at least";
}

TEST_F(State, SaveThenRestoreIntoAFreshInstance)
{
    scramble(*processor);
    processor->scaleMask = 2741;
    processor->keyboardScrollerPos = 0.4f;
    processor->keyboardScrollerWidth = 280.0f;
    processor->engine().front().midi->setMappingSnippet("\t\t\"synth1OscWave\": [20, 1],\n");
    // Needed for the map to arrive in the other instance: a state that carries 0 here leaves the
    // receiver's map in force, as CustomPropertyEdgesThroughALoad checks.
    processor->engine().front().loadMappingFromPreset = 1;
    // Quotes, a tab and a newline in these texts have to survive the escaping on the way out and
    // back.
    processor->state().state.setProperty("name", "Deep \"One\"", nullptr);
    processor->state().state.setProperty("author", "Zelk", nullptr);
    processor->state().state.setProperty("notes", "line\tone\nline two", nullptr);
    processor->state().state.setProperty("tags", "Bass;Sub", nullptr);
    const auto before = values(*processor);
    const auto id = processor->cvLink().instanceId();
    const auto block = save(*processor);

    // Built while the first processor is alive, so both share the CV table and the saved id is
    // already taken when the chunk is loaded.
    auto fresh = std::make_unique<BrevinaProcessor>();
    fresh->undoManager.beginNewTransaction("x");
    // The receiver is edited first, with a transaction open, so the load has to replace a changed
    // value and still end with nothing to undo.
    fresh->state().getParameter("synth1Glide")->setValueNotifyingHost(0.9f);
    fresh->setStateInformation(block.getData(), (int) block.getSize());

    const auto after = values(*fresh);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << fresh->hostParameter((int) i)->getParameterID();
    EXPECT_EQ(fresh->scaleMask, 2741);
    EXPECT_EQ(fresh->keyboardScrollerPos, 0.4f);
    EXPECT_EQ(fresh->keyboardScrollerWidth, 280.0f);
    EXPECT_EQ(fresh->engine().front().midi->getMappingSnippet(), "\t\t\"synth1OscWave\": [20, 1],\n");
    EXPECT_EQ(fresh->currentPreset.name, "Deep \"One\"");
    EXPECT_EQ(fresh->currentPreset.author, "Zelk");
    EXPECT_EQ(fresh->currentPreset.notes, "line\tone\nline two");
    EXPECT_EQ(fresh->currentPreset.tags, juce::StringArray({ "Bass", "Sub" }));
    // The record's own identity travels as "currentPresetUuid".
    EXPECT_EQ(fresh->currentPreset.uniqueId, processor->currentPreset.uniqueId);
    // The original still holds that id in the CV table: a project loaded twice gets a fresh one.
    EXPECT_NE(fresh->cvLink().instanceId(), id);
    EXPECT_GT(fresh->cvLink().instanceId(), 0);
    EXPECT_FALSE(fresh->undoManager.canUndo());
    // The chunk does carry a uniqueId; the load must take it out of the live tree.
    EXPECT_FALSE(fresh->state().state.hasProperty("uniqueId"));

    // The graph follows the host values.
    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    // The graph's values are read after one processed block, because a load sets the host
    // parameters and the graph takes them over while rendering.
    fresh->prepareToPlay(44100.0, 128);
    fresh->processBlock(buffer, midi);
    auto* cutoff = fresh->state().getParameter("synth1LowPassCutoff");
    EXPECT_FLOAT_EQ(fresh->patch().getParam("synth1LowPassCutoff")->value, cutoff->convertFrom0to1(cutoff->getValue()));

    // And the next save carries the same state (date aside).
    auto strip = [](juce::MemoryBlock b) {
        auto tree = brevina::state::readChunk(b.getData(), (int) b.getSize());
        tree.removeProperty("date", nullptr);
        tree.removeProperty("uniqueId", nullptr); // fresh: the original still holds its id
        return tree;
    };
    // isEquivalentTo compares properties and children in depth, so a parameter lost or altered in
    // the second save fails here even if its host value looked right above.
    EXPECT_TRUE(strip(save(*fresh)).isEquivalentTo(strip(block)));
}

// Hosts save on threads of their own: the save must not write the live tree through the
// undo manager (the message thread's), and still carries the values just set.
TEST_F(State, ASaveLeavesTheUndoManagerAlone)
{
    processor->undoManager.clearUndoHistory();
    processor->undoManager.beginNewTransaction("edit");
    auto* cutoff = processor->state().getParameter("synth1LowPassCutoff");
    cutoff->setValueNotifyingHost(0.3f);
    // Read after the parameter was set, so that anything the set itself recorded is already
    // counted and a difference can come only from the save.
    const int before = processor->undoManager.getNumActionsInCurrentTransaction();
    const auto block = save(*processor);
    EXPECT_EQ(processor->undoManager.getNumActionsInCurrentTransaction(), before);
    const auto tree = brevina::state::readChunk(block.getData(), (int) block.getSize());
    const auto saved = tree.getChildWithProperty("id", "synth1LowPassCutoff");
    ASSERT_TRUE(saved.isValid());
    // The tree stores plain values, so the normalised 0.3 is converted before comparing. No
    // message was dispatched since the set, so the value cannot come from the parameter state's
    // timer flush.
    EXPECT_FLOAT_EQ((float) saved.getProperty("value"), cutoff->convertFrom0to1(0.3f));
}

TEST_F(State, HostileChunksChangeNothingOrTakeDefaults)
{
    scramble(*processor);
    const auto before = values(*processor);
    // Gives the history an entry that a refused chunk has to leave in place; an accepted load
    // clears the history.
    processor->undoManager.perform(new NothingAction(), "keep");
    const auto kept = values(*processor);

    // The fixed seed makes the random chunks the same in each run, so a failure can be repeated.
    std::mt19937 rng(99);
    std::string random(1000000, '\0');
    for (auto& c : random)
        c = (char) (rng() & 0xFF);
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<Brev>";

    // Appends the first byte in memory of each int, which is its low byte on a little-endian
    // machine.
    auto raw = [](std::initializer_list<int> bytes) {
        juce::MemoryBlock b;
        for (int x : bytes)
            b.append(&x, 1);
        return b;
    };
    // Overwrites the length field at offset 4, leaving magic and text intact, so the stated length
    // disagrees with the data: 100000 for the 7 bytes of "garbage".
    auto withN = [this](int n, const std::string& text) {
        auto b = chunkOf(text);
        b.copyFrom(&n, 4, 4);
        return b;
    };
    juce::MemoryBlock magicRandom;
    magicRandom.append("\x56\x43\x32\x21", 4);
    magicRandom.append(random.data(), random.size());

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    // Eight bytes: a complete header with no text and no terminator, one byte short of the
    // smallest frame.
    cases.push_back({ "under 9 bytes", raw({ 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0 }) });
    cases.push_back({ "wrong magic", [&] { auto b = chunkOf("<Brev/>"); b[0] = 0x57; return b; }() });
    cases.push_back({ "N 0", withN(0, "<Brev/>") });
    // As an unsigned 32-bit number -1 is 0xffffffff, and adding the 9 frame bytes wraps it to 8,
    // so a size check by 32-bit addition would accept it. 0x7fffffff below does the same to a
    // signed sum.
    cases.push_back({ "N -1", withN(-1, "<Brev/>") });
    cases.push_back({ "N beyond data, not XML", withN(100000, "garbage") });
    cases.push_back({ "N 0x7fffffff", withN(0x7fffffff, "<Brev") });
    cases.push_back({ "not XML", chunkOf("hello") });
    cases.push_back({ "DOCTYPE with entities",
                      chunkOf("<!DOCTYPE Brev [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]><Brev name=\"&b;\"/>") });
    cases.push_back({ "10000 nested", chunkOf(deep) });
    cases.push_back({ "1 MB random", juce::MemoryBlock(random.data(), random.size()) });
    cases.push_back({ "1 MB random with magic", magicRandom });
    // Well-formed XML with a known parameter under a foreign root: the root's type has to be
    // checked before the children are read, or the glide would change.
    cases.push_back({ "root Foo", chunkOf("<Foo><PARAM id=\"synth1Glide\" value=\"0\"/></Foo>") });

    for (const auto& c : cases)
    {
        // The processor is not reset between cases, so damage done by one chunk also shows in
        // those that follow.
        restore(*processor, c.block);
        EXPECT_EQ(values(*processor), kept) << c.what;
        // Tells a refused chunk from one that was loaded but happened to leave the values as they
        // were.
        EXPECT_TRUE(processor->undoManager.canUndo()) << c.what;
    }
    expectFinite(*processor);
    (void) before;
}

TEST_F(State, BadValuesTakeTheParameterDefault)
{
    // 1e999 is too large for a double and becomes infinite when parsed. "abc" is no number at all
    // and must give the default, not the 0 a lenient conversion returns.
    for (const char* bad : { "nan", "inf", "-inf", "1e999", "", "abc" })
    {
        // Scrambled again in each round, because the round before left both parameters at their
        // defaults and would hide a load that did nothing.
        scramble(*processor);
        restore(*processor, chunkOf(std::string("<Brev><PARAM id=\"synth1LowPassCutoff\" value=\"") + bad
                                    + "\"/><PARAM id=\"synth1Glide\" value=\"" + bad + "\"/></Brev>"));
        for (const char* id : { "synth1LowPassCutoff", "synth1Glide" })
        {
            auto* p = processor->state().getParameter(id);
            EXPECT_FLOAT_EQ(p->getValue(), p->getDefaultValue()) << id << " " << bad;
        }
        expectFinite(*processor);
    }
}

TEST_F(State, BadCustomPropertiesTakeTheirDefaults)
{
    processor->engine().front().loadPitchBendFromPreset = 1;
    // One bad value per property, so one load covers them all. A baseFreq of 0 has no finite
    // logarithm to tune by and falls back to 440, where the tuning is 0. The scale 65535 has
    // sixteen bits set and ends as 4095, the twelve low ones.
    restore(*processor, chunkOf("<Brev baseFreq=\"0\" voiceAllocationMode=\"7\" pitchBendRange=\"1e9\" scale=\"65535\""
                                " keyboardScrollerPos=\"nan\"/>"));
    auto& g = processor->patch();
    EXPECT_EQ(g.baseFreq, 440.0f);
    EXPECT_EQ(g.getParam("baseTuning")->value, 0.0f);
    EXPECT_EQ(g.getVoiceAllocationMode(), 1);
    EXPECT_EQ(g.pitchBendRange, 96);
    EXPECT_EQ(processor->scaleMask, 4095);
    EXPECT_EQ(processor->keyboardScrollerPos, 0.25f);

    // A tree holds a property once, so the other bad frequencies need loads of their own.
    restore(*processor, chunkOf("<Brev baseFreq=\"-5\"/>"));
    EXPECT_EQ(g.baseFreq, 440.0f);
    restore(*processor, chunkOf("<Brev baseFreq=\"inf\"/>"));
    EXPECT_EQ(g.baseFreq, 440.0f);
    expectFinite(*processor);
}

TEST_F(State, MissingChildrenKeepTheirValuesAndUnknownOnesTravel)
{
    // This parameter has no child in the chunk below; its 1.0 must survive the load and not fall
    // back to a default.
    auto* hold = processor->state().getParameter("syn_hold_t");
    hold->setValueNotifyingHost(1.0f);
    restore(*processor, chunkOf("<Brev version=\"4\"><PARAM id=\"showOutputVu\" value=\"1.0\"/>"
                                "<PARAM id=\"synth1Glide\" value=\"0.25\"/></Brev>"));
    EXPECT_EQ(hold->getValue(), 1.0f);
    auto* glide = processor->state().getParameter("synth1Glide");
    EXPECT_FLOAT_EQ(glide->convertFrom0to1(glide->getValue()), 0.25f);

    auto tree = brevina::state::readChunk(save(*processor).getData(), (int) save(*processor).getSize());
    // Compared as text: a value that had been parsed and written again could come back as "1"
    // instead of "1.0".
    EXPECT_EQ(tree.getChildWithProperty("id", "showOutputVu").getProperty("value").toString(), "1.0");
    EXPECT_TRUE(tree.getChildWithProperty("id", "syn_hold_t").isValid());
}

// A host may set a switch or a stepped parameter between its steps (pluginval does): the
// engine hears the snapped value, and a restore must bring back the stored value itself, also
// where the snapped value already equals it.
TEST_F(State, ARestoreUndoesInBetweenValuesAHostSet)
{
    // Saved before any parameter is moved, so the chunk holds values that lie on their steps.
    const auto saved = save(*processor);
    const auto before = values(*processor);
    int inBetween = 0;
    for (int i = 0; i < paramCount(); ++i)
    {
        // Continuous and finely stepped parameters are left out.
        auto* param = at(i);
        if (param->getNumSteps() > 20)
            continue;
        // A quarter of a step off the stored value, on the side that stays within 0..1.
        const float quarter = 0.25f / (float) (param->getNumSteps() - 1);
        // With two steps the quarter is 0.25, so a stored 0 becomes 0.25 and a stored 1 becomes
        // 0.75. Both are still nearest to the stored step, so the engine's snapped value does not
        // change while the host's value does.
        const float off = before[(size_t) i] + (before[(size_t) i] < 0.5f ? quarter : -quarter);
        param->setValueNotifyingHost(off);
        ++inBetween;
    }
    // Keeps the test from passing with hardly any parameter moved.
    ASSERT_GT(inBetween, 30);
    restore(*processor, saved);
    const auto after = values(*processor);
    for (int i = 0; i < paramCount(); ++i)
        EXPECT_EQ(after[(size_t) i], before[(size_t) i]) << at(i)->getParameterID();
}

TEST_F(State, TagsSplitAtSemicolons)
{
    struct Case
    {
        const char* tags;
        juce::StringArray expected;
    };
    const Case cases[] = { { "Bass;Sub", { "Bass", "Sub" } }, { "", {} }, { "Bass;", { "Bass", "" } } };
    // The loads share one processor, so each has to replace the tags of the one before, not add to
    // them.
    for (const auto& c : cases)
    {
        restore(*processor, chunkOf(std::string("<Brev tags=\"") + c.tags + "\"/>"));
        EXPECT_EQ(processor->currentPreset.tags, c.expected) << c.tags;
    }
}

namespace
{
// Throws from the custom properties, as a broken state might make any step throw.
struct ThrowingProcessor : BrevinaProcessor
{
    // Off until a test sets it; calls before that go through to the base class.
    bool armed = false;
    void loadCustomProperties(juce::ValueTree tree) override
    {
        if (armed)
            throw std::runtime_error("broken");
        BrevinaProcessor::loadCustomProperties(tree);
    }
};

// Counts the ALL_VOICES_OFF messages by draining the queue. Messages of other types are removed
// too, so a second call sees only what was queued after the first.
int queuedAllVoicesOff(zelk::InstrumentGraph& g)
{
    int count = 0;
    g.synthMessages.drain([&](const zelk::SynthMessage& m) { count += m.type == (int) zelk::SynthMessageType::ALL_VOICES_OFF; },
                          [] { return true; });
    return count;
}
} // namespace

TEST_F(State, ReplaceStateRestoresBothFlagsWhenAStepThrows)
{
    ThrowingProcessor p;
    p.armed = true;
    juce::ValueTree tree("Brev");
    // The exception must reach the caller, and both flags must be reset while the stack unwinds,
    // since no later statement of the load runs.
    EXPECT_THROW(p.replaceState(tree), std::runtime_error);
    EXPECT_TRUE(p.patch().messagesEnabled.load());
    EXPECT_FALSE(p.patch().stateSwitching.load());
}

TEST_F(State, AllVoicesOffOnlyWithSilentChanges)
{
    auto& g = processor->patch();
    // The count is ignored here; the call empties the queue of anything left from building the
    // processor.
    queuedAllVoicesOff(g);
    processor->engine().front().silentPresetChanges = 0;
    juce::ValueTree tree("Brev");
    processor->replaceState(tree);
    EXPECT_EQ(queuedAllVoicesOff(g), 0);

    processor->engine().front().silentPresetChanges = 1;
    // ValueTree copies share their data, so the second load gets a tree of its own rather than one
    // the first load may have kept.
    juce::ValueTree again("Brev");
    processor->replaceState(again);
    EXPECT_EQ(queuedAllVoicesOff(g), 1);
}

TEST_F(State, CustomPropertyEdgesThroughALoad)
{
    auto& g = processor->patch();
    auto& midi = *processor->engine().front().midi;
    struct Case
    {
        const char* text;
        std::function<void()> check;
    };
    // The order matters, since the loads run on one processor. Channel 20 must leave the input at
    // 17, the value of the case before, and -3 must end at 0 and also take back the zone and
    // per-note bend range that 17 had set. The tunings equal half of log2(baseFreq / 440): for 430
    // that is -0.033167 / 2, about -0.016583.
    const Case cases[] = {
        { "<Brev midiInChannel=\"17\"/>",
          [&] {
              EXPECT_EQ(midi.inputChannel, 17);
              EXPECT_EQ(midi.inputZone, 0);
              EXPECT_EQ(midi.inputMemberCount, 15);
              EXPECT_EQ(g.perNoteBendRange, 48.0f);
          } },
        { "<Brev midiInChannel=\"20\"/>", [&] { EXPECT_EQ(midi.inputChannel, 17); } },
        { "<Brev midiInChannel=\"-3\"/>",
          [&] {
              EXPECT_EQ(midi.inputChannel, 0);
              EXPECT_EQ(midi.inputZone, -1);
              EXPECT_EQ(g.perNoteBendRange, 0.0f);
          } },
        { "<Brev midiInChannel=\"0\" midiOutChannel=\"0\"/>",
          [&] {
              EXPECT_EQ(midi.inputChannel, 0);
              EXPECT_EQ(midi.outputChannel, 1);
          } },
        { "<Brev baseFreq=\"430\"/>", [&] { EXPECT_FLOAT_EQ(g.getParam("baseTuning")->value, -0.016583443f); } },
        { "<Brev baseFreq=\"450\"/>", [&] { EXPECT_FLOAT_EQ(g.getParam("baseTuning")->value, 0.016210794f); } },
        { "<Brev baseFreq=\"440\"/>", [&] { EXPECT_EQ(g.getParam("baseTuning")->value, 0.0f); } },
    };
    processor->prepareToPlay(44100.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer none;
    for (const auto& c : cases)
    {
        // Adds the chunk's text to a failure message, which would otherwise not tell which case
        // ran.
        SCOPED_TRACE(c.text);
        restore(*processor, chunkOf(c.text));
        processor->processBlock(buffer, none); // graph-only values arrive at the next sub-block
        c.check();
    }

    // The scale lock keeps scale, tuning and scroller.
    restore(*processor, chunkOf("<Brev scale=\"2741\" baseFreq=\"450\" keyboardScrollerPos=\"0.5\"/>"));
    // Locked only after the load above put known values in place, so the second load has something
    // to overwrite if the lock is ignored.
    processor->scaleLocked = true;
    restore(*processor, chunkOf("<Brev scale=\"129\" baseFreq=\"430\" keyboardScrollerPos=\"0.7\"/>"));
    EXPECT_EQ(processor->scaleMask, 2741);
    EXPECT_EQ(g.baseFreq, 450.0f);
    EXPECT_EQ(processor->keyboardScrollerPos, 0.5f);
    processor->scaleLocked = false;

    // A state that switches mapping from presets off keeps the map in force.
    processor->engine().front().loadMappingFromPreset = 1;
    midi.setMappingSnippet("\t\t\"synth1Glide\": [7, 0],\n");
    // The flag is 1 before this load, and the state brings both a 0 and another map. The new flag
    // has to be applied before the map is considered; going by the old one would load the
    // synth1OscWave map.
    restore(*processor, chunkOf("<Brev loadMappingFromPreset=\"0\" midiMap=\"&#9;&#9;&quot;synth1OscWave&quot;: [9, 0],&#10;\"/>"));
    EXPECT_EQ(processor->engine().front().loadMappingFromPreset, 0);
    EXPECT_EQ(midi.getMappingSnippet(), "\t\t\"synth1Glide\": [7, 0],\n");
}

TEST_F(State, StateForSavingHoldsParametersAndCustomPropertiesOnly)
{
    // Set on the live tree, so a result that were a plain copy of that tree would carry the name.
    processor->state().state.setProperty("name", "Kept out", nullptr);
    processor->scaleMask = 1453;
    auto tree = processor->getStateForSaving();
    EXPECT_TRUE(tree.hasType("Brev"));
    EXPECT_GE(tree.getNumChildren(), 173);
    // These keys say which sound, save or MIDI setup a state belongs to; a caller of
    // getStateForSaving() gets the tree without them.
    for (auto key : { "name", "version", "date", "uniqueId", "currentPresetUuid", "currentPresetFactoryIndex",
                      "midiInChannel", "midiOutChannel" })
        EXPECT_FALSE(tree.hasProperty(key)) << key;
    // The scale is taken from the processor's member, which was changed without writing the tree.
    EXPECT_EQ((int) tree.getProperty("scale"), 1453);
    // Fixes the start of the property order, which is also the order of the attributes in the XML.
    EXPECT_EQ(tree.getPropertyName(0).toString(), "activeMods");
    // The live tree keeps its identity.
    EXPECT_EQ(processor->state().state.getProperty("name").toString(), "Kept out");
}
