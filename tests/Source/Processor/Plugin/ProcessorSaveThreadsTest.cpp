// A host saving and restoring on a thread of its own while the message thread works on the
// parameter tree and another thread renders; the state snapshot that host saves read (run
// this suite under ThreadSanitizer as well).

#include "BrevinaProcessor.h"

#include "StateChunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// The platform's message dispatch (one step); public in the library, undeclared in headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using brevina::BrevinaProcessor;

namespace
{
constexpr int block = 128;

// The message thread's turn: timers (the parameter state's flush, our drain) and posted calls.
void pump()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// The rows the two test states set; the message thread never moves them.
bool inGroup(const juce::String& id)
{
    return id.endsWith("Level") || id.endsWith("Cutoff") || id.endsWith("Res");
}

// Renders on its own thread, as a host's audio thread, until stopped.
class Renderer
{
public:
    explicit Renderer(BrevinaProcessor& p) : processor(p)
    {
        thread = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            midi.ensureSize(64);
            bool first = true;
            while (running.load())
            {
                midi.clear();
                if (first)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 48, (juce::uint8) 100), 0);
                first = false;
                processor.processBlock(buffer, midi);
                rendered.fetch_add(1);
            }
        });
    }
    ~Renderer() { stop(); }
    void stop()
    {
        running.store(false);
        if (thread.joinable())
            thread.join();
    }
    int blocks() const { return rendered.load(); }

private:
    BrevinaProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> rendered { 0 };
    std::thread thread;
};

juce::MemoryBlock save(BrevinaProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

// The chunk's XML without its save time.
juce::String withoutDate(const juce::MemoryBlock& chunk)
{
    auto tree = brevina::state::readChunk(chunk.getData(), (int) chunk.getSize());
    tree.removeProperty("date", nullptr);
    return tree.toXmlString();
}

// What a host save must hold in place of the snapshot: the live tree, every parameter's
// child with the parameter's current value.
juce::String liveWithCurrentValues(BrevinaProcessor& p)
{
    auto copy = p.state().state.createCopy();
    for (auto child : copy)
        if (auto* raw = p.state().getRawParameterValue(child.getProperty("id").toString()); raw != nullptr && child.hasType("PARAM"))
            child.setProperty("value", raw->load(), nullptr);
    return copy.toXmlString();
}

struct SaveThreads : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<BrevinaProcessor> processor = std::make_unique<BrevinaProcessor>();

    SaveThreads()
    {
        processor->prepareToPlay(44100.0, block);
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                parameterIds.insert(ranged->getParameterID());
    }

    // The current state with every group row at `value` and the root's "name" `name`.
    juce::MemoryBlock chunkWith(double value, const juce::String& name)
    {
        auto tree = processor->state().copyState();
        tree.setProperty("name", name, nullptr);
        for (auto child : tree)
            if (inGroup(child.getProperty("id").toString()))
                child.setProperty("value", value, nullptr);
        juce::MemoryBlock chunk;
        brevina::state::writeChunk(tree, chunk);
        return chunk;
    }

    // Why a saved chunk is not whole, or empty: it must read back, hold every parameter once
    // with a value, and its group rows and name must come from one of the loads.
    std::string faultOf(const juce::MemoryBlock& chunk, const std::map<juce::String, double>& loads) const
    {
        const auto tree = brevina::state::readChunk(chunk.getData(), (int) chunk.getSize());
        if (!tree.isValid() || !tree.hasType("Brev"))
            return "unreadable chunk";
        std::set<juce::String> seen;
        std::set<double> group;
        for (const auto& child : tree)
        {
            const auto id = child.getProperty("id").toString();
            if (!parameterIds.count(id))
                continue;
            if (!seen.insert(id).second || !child.hasProperty("value"))
                return "parameter twice or without a value: " + id.toStdString();
            if (inGroup(id))
                group.insert((double) child.getProperty("value"));
        }
        if (seen.size() != parameterIds.size())
            return "parameters missing: " + std::to_string(parameterIds.size() - seen.size());
        const auto load = loads.find(tree.getProperty("name").toString());
        if (load == loads.end())
            return "unknown name " + tree.getProperty("name").toString().toStdString();
        if (group.size() != 1 || *group.begin() != load->second)
        {
            juce::String text;
            text << "rows of another load beside \"" << load->first << "\":";
            for (double v : group)
                text << " " << v;
            return text.toStdString();
        }
        return {};
    }

    std::set<juce::String> parameterIds;
};
} // namespace

TEST_F(SaveThreads, HostSavesAndRestoresStayWholeWhileTheMessageThreadEditsTheTree)
{
    const auto chunkA = chunkWith(0.25, "A");
    const auto chunkB = chunkWith(0.625, "B");
    const std::map<juce::String, double> loads { { "A", 0.25 }, { "B", 0.625 } };

    std::atomic<bool> hostDone { false };
    std::mutex faultsLock;
    std::vector<std::string> faults;
    auto report = [&](int round, const std::string& fault) {
        const std::lock_guard<std::mutex> lock(faultsLock);
        faults.push_back("round " + std::to_string(round) + ": " + fault);
    };

    Renderer renderer(*processor);
    std::thread host([&] {
        for (int i = 0; i < 30; ++i)
        {
            const auto& chunk = i % 2 == 0 ? chunkA : chunkB;
            processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
            const auto first = save(*processor);
            if (auto fault = faultOf(first, loads); !fault.empty())
                report(i, fault);
            // What was saved restores and saves the same sound.
            processor->setStateInformation(first.getData(), (int) first.getSize());
            const auto second = save(*processor);
            if (auto fault = faultOf(second, loads); !fault.empty())
                report(i, "restored save: " + fault);
            const auto a = brevina::state::readChunk(first.getData(), (int) first.getSize());
            const auto b = brevina::state::readChunk(second.getData(), (int) second.getSize());
            if (a.getProperty("name") != b.getProperty("name"))
                report(i, "the restored save is another sound");
        }
        hostDone.store(true);
    });

    // The message thread meanwhile: knob moves in undo transactions, the parameter state's
    // flush (its timer and a library's copy), editor-like root and child writes, undo, redo.
    auto& undo = processor->undoManager;
    auto* attack = processor->state().getParameter("synth1AmpAttack");
    auto* decay = processor->state().getParameter("synth2AmpDecay");
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(decay, nullptr);
    int step = 0;
    while (!hostDone.load())
    {
        pump();
        auto& live = processor->state().state;
        const float x = (float) (step % 17) / 16.0f;
        switch (step++ % 9)
        {
            case 0:
                undo.beginNewTransaction("knob");
                attack->beginChangeGesture();
                attack->setValueNotifyingHost(x);
                attack->endChangeGesture();
                break;
            case 1:
                decay->setValueNotifyingHost(1.0f - x);
                processor->state().copyState(); // flushed through the undo manager
                break;
            case 2:
            {
                const juce::ScopedLock lock(processor->stateLoadLock);
                live.setProperty("instanceWidth", 1024 + step % 500, nullptr);
                live.setProperty("instanceHeight", 605 + step % 300, nullptr);
                break;
            }
            case 3: live.setProperty("editorTestMark", step, &undo); break;
            case 4:
            {
                juce::ValueTree child("testChild");
                child.setProperty("n", step, nullptr);
                live.appendChild(child, &undo);
                break;
            }
            // As the editor's commands: a restore waiting for this thread first.
            case 5:
                processor->applyPendingState();
                undo.undo();
                break;
            case 6:
                processor->applyPendingState();
                undo.redo();
                break;
            case 7:
                if (auto child = live.getChildWithName("testChild"); child.isValid())
                    live.removeChild(child, &undo);
                break;
            default: live.removeProperty("editorTestMark", &undo); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    host.join();
    renderer.stop();
    processor->applyPendingState();

    for (const auto& fault : faults)
        ADD_FAILURE() << fault;
    EXPECT_GT(step, 10) << "the message thread worked beside the host";
    EXPECT_GT(renderer.blocks(), 10);
    // The last restore is installed, and the snapshot is the live tree.
    EXPECT_EQ(processor->state().state.getProperty("name").toString(), "B");
    EXPECT_EQ(processor->copyParameterTreeForHost().toXmlString(), liveWithCurrentValues(*processor));
    for (auto* p : processor->getParameters())
        EXPECT_TRUE(std::isfinite(p->getValue()));
}

// Each edit of the live tree on the message thread, then what a host save reads: the live
// tree with the current values, property for property and child for child in their order.
TEST_F(SaveThreads, TheSnapshotFollowsEveryEditOfTheLiveTree)
{
    auto& live = processor->state().state;
    auto& undo = processor->undoManager;
    auto* cutoff = processor->state().getParameter("synth1LowPassCutoff");
    const auto chunk = chunkWith(0.5, "Loaded");
    struct Edit
    {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits {
        { "root property added", [&] { live.setProperty("instanceWidth", 1300, nullptr); } },
        { "root property changed through the undo manager", [&] { live.setProperty("name", "Edited", &undo); } },
        { "undo", [&] { undo.undo(); } },
        { "redo", [&] { undo.redo(); } },
        { "root property removed", [&] { live.removeProperty("instanceWidth", nullptr); } },
        { "knob moved, flushed by the timer",
          [&] {
              undo.beginNewTransaction("knob");
              cutoff->setValueNotifyingHost(0.2f);
              for (int i = 0; i < 100 && (float) live.getChildWithProperty("id", "synth1LowPassCutoff")["value"] != cutoff->convertFrom0to1(cutoff->getValue()); ++i)
              {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  pump();
              }
          } },
        { "knob move undone", [&] { undo.undo(); } },
        { "child appended",
          [&] {
              juce::ValueTree child("extra");
              child.setProperty("a", 1, nullptr);
              live.appendChild(child, &undo);
          } },
        { "child's property set", [&] { live.getChildWithName("extra").setProperty("b", "two", nullptr); } },
        { "grandchild added", [&] { live.getChildWithName("extra").appendChild(juce::ValueTree("inner"), nullptr); } },
        { "grandchild's property set",
          [&] { live.getChildWithName("extra").getChildWithName("inner").setProperty("value", 3, nullptr); } },
        { "child moved to the front", [&] { live.moveChild(live.indexOf(live.getChildWithName("extra")), 0, nullptr); } },
        { "a PARAM of no parameter with a value",
          [&] {
              juce::ValueTree child("PARAM");
              child.setProperty("id", "noSuchParameter", nullptr);
              child.setProperty("value", 0.5, nullptr);
              live.addChild(child, 3, nullptr);
          } },
        { "its value changed", [&] { live.getChildWithProperty("id", "noSuchParameter").setProperty("value", 0.75, nullptr); } },
        { "a parameter's value written without a flush",
          [&] { live.getChildWithProperty("id", "synth2LowPassCutoff").setProperty("value", 0.3, &undo); } },
        { "child removal undone twice over", [&] {
              live.removeChild(live.getChildWithName("extra"), &undo);
              undo.undo();
          } },
        { "layers swapped", [&] { processor->swapSynth1AndSynth2(); } },
        { "layer copied", [&] { processor->copySynthLayer(BrevinaProcessor::synth1); } },
        { "layer copy undone", [&] { undo.undo(); } },
        { "restore on the message thread", [&] { processor->setStateInformation(chunk.getData(), (int) chunk.getSize()); } },
        { "restore on a host thread, then installed",
          [&] {
              std::thread([&] { processor->setStateInformation(chunk.getData(), (int) chunk.getSize()); }).join();
              processor->applyPendingState();
          } },
        { "init sound", [&] { processor->loadInitState(); } },
    };
    for (const auto& edit : edits)
    {
        edit.apply();
        EXPECT_EQ(processor->copyParameterTreeForHost().toXmlString(), liveWithCurrentValues(*processor)) << edit.name;
    }
}

// A restore on a host thread sets the values at once and saves them at once, but leaves the
// live tree and the undo history to the message thread; the chunks are the same bytes before
// and after the tree arrives, and as after a restore on the message thread.
TEST_F(SaveThreads, AHostThreadRestoreLeavesTheTreeAndTheUndoHistoryToTheMessageThread)
{
    auto& undo = processor->undoManager;
    const auto chunk = chunkWith(0.625, "Restored");
    undo.beginNewTransaction("knob");
    processor->state().getParameter("synth1AmpAttack")->setValueNotifyingHost(0.7f);
    processor->state().copyState();
    ASSERT_TRUE(undo.canUndo());

    juce::MemoryBlock onHost;
    std::thread([&] {
        processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
        onHost = save(*processor);
    }).join();
    EXPECT_NE(processor->state().state.getProperty("name").toString(), "Restored") << "the tree waits";
    EXPECT_TRUE(undo.canUndo()) << "the host thread leaves the undo manager alone";
    auto* cutoff = processor->state().getParameter("synth1LowPassCutoff");
    EXPECT_FLOAT_EQ(cutoff->convertFrom0to1(cutoff->getValue()), 0.625f) << "the values are restored at once";
    EXPECT_EQ(faultOf(onHost, { { "Restored", 0.625 } }), "");

    // The editor's size, written while the tree waits, goes with it.
    processor->state().state.setProperty("instanceWidth", 1234, nullptr);
    pump(); // the drain timer installs the tree
    for (int i = 0; i < 20 && processor->state().state.getProperty("name").toString() != "Restored"; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pump();
    }
    EXPECT_EQ(processor->state().state.getProperty("name").toString(), "Restored");
    EXPECT_EQ((int) processor->state().state.getProperty("instanceWidth"), 1234);
    EXPECT_FALSE(undo.canUndo()) << "after a host restore nothing can be undone";

    juce::MemoryBlock installed;
    std::thread([&] { installed = save(*processor); }).join();
    processor->state().state.removeProperty("instanceWidth", nullptr);
    const auto withoutWidth = save(*processor);
    EXPECT_EQ(withoutDate(withoutWidth), withoutDate(onHost));
    processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ(withoutDate(save(*processor)), withoutDate(onHost)) << "as restored on the message thread";
    EXPECT_NE(withoutDate(installed).indexOf("instanceWidth=\"1234\""), -1);
}

// A host's program change on its own thread loads without touching the undo manager (no
// undo step); the tree follows on the message thread.
TEST_F(SaveThreads, AProgramChangeOnAHostThreadIsNoUndoStep)
{
    auto& undo = processor->undoManager;
    processor->state().state.setProperty("name", "Before", nullptr);
    undo.clearUndoHistory();
    std::thread([&] { processor->setCurrentProgram(1); }).join();
    EXPECT_EQ(processor->state().state.getProperty("name").toString(), "Before") << "the tree waits";
    EXPECT_FALSE(undo.canUndo());

    processor->applyPendingState();
    const auto name = processor->state().state.getProperty("name").toString();
    EXPECT_NE(name, "Before");
    EXPECT_EQ(name, processor->presets().getCurrentPreset().name);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(processor->copyParameterTreeForHost().toXmlString(), liveWithCurrentValues(*processor));
}

// A thread holding the message-manager lock stands in for the message thread: its restore
// writes the tree at once.
TEST_F(SaveThreads, ARestoreUnderTheMessageManagerLockWritesTheTreeAtOnce)
{
    const auto chunk = chunkWith(0.625, "Locked");
    std::atomic<bool> done { false };
    juce::String nameSeen;
    std::thread host([&] {
        const juce::MessageManagerLock lock;
        processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
        nameSeen = processor->state().state.getProperty("name").toString();
        done.store(true);
    });
    while (!done.load())
    {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host.join();
    EXPECT_EQ(nameSeen, "Locked");
    EXPECT_FALSE(processor->undoManager.canUndo());
}
