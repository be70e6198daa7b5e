// Loads while the audio thread renders: the silent load's fade, and concurrent loads,
// previews and copies of the state (run this suite under ThreadSanitizer as well).

#include "BrevinaProcessor.h"

#include "StateChunk.h"
#include "modules/output/PanSpreadNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using brevina::BrevinaProcessor;

namespace
{
// One block lasts 128 / 44100 s, about 2.9 ms of audio, which sets how finely the tests can time
// anything.
constexpr int block = 128;
constexpr double rate = 44100.0;

// Renders on its own thread, as a host's audio thread, until stopped; one note held.
class Renderer
{
public:
    // One record per rendered block. `loading` is sampled before the block is processed and
    // `switching` after it, so the two flags bracket the audio that `peak` measures.
    struct Block
    {
        float peak;
        bool switching;
        bool loading;
    };

    // Keeps references to both arguments, so the processor and the flag must outlive the renderer.
    // Rendering starts here, before the constructor returns.
    explicit Renderer(BrevinaProcessor& p, std::atomic<bool>& loadFlag) : processor(p), loading(loadFlag)
    {
        // Reserved up front so that `push_back` never reallocates on the rendering thread; `run`
        // stops recording once this capacity is used up.
        log.reserve(200000);
        thread = std::thread([this] { run(); });
    }

    ~Renderer() { stop(); }

    // May be called twice, by a test and then by the destructor: the second call finds the thread
    // no longer joinable.
    void stop()
    {
        running.store(false);
        if (thread.joinable())
            thread.join();
    }

    int blocksRendered() const { return rendered.load(); }
    // Written by the rendering thread without a lock, so read it only after `stop` has joined that
    // thread.
    std::vector<Block> log;

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        midi.ensureSize(64);
        bool first = true;
        // Nothing paces this loop: blocks follow each other as fast as they can be computed, so
        // times derived from the log are audio time, not wall-clock time.
        while (running.load())
        {
            midi.clear();
            if (first)
                midi.addEvent(juce::MidiMessage::noteOn(1, 48, (juce::uint8) 110), 0);
            first = false;
            // Read before processing, so a block marked as loading began after the flag was
            // raised. A block already under way at that moment stays unmarked.
            const bool duringLoad = loading.load();
            processor.processBlock(buffer, midi);
            const bool switching = processor.patch().stateSwitching.load();
            // The level without the block's mean: the trunk's DC blocker lets a sub-audio
            // tail of the faded note's offset decay for a while, which nobody hears.
            const float* x = buffer.getReadPointer(0);
            float mean = 0.0f;
            for (int i = 0; i < block; ++i)
                mean += x[i] / (float) block;
            float peak = 0.0f;
            for (int i = 0; i < block; ++i)
                peak = std::max(peak, std::abs(x[i] - mean));
            if (log.size() < log.capacity())
                log.push_back({ peak, switching, duringLoad });
            // Counted after the block is processed and logged, so a waiter that sees the count has
            // that many finished blocks behind it.
            rendered.fetch_add(1);
        }
    }

    BrevinaProcessor& processor;
    std::atomic<bool>& loading;
    std::atomic<bool> running { true };
    std::atomic<int> rendered { 0 };
    std::thread thread;
};

struct LoadThreads : ::testing::Test
{
    // Declared before the processor so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<BrevinaProcessor> processor = std::make_unique<BrevinaProcessor>();

    // Spins until `count` more blocks are finished; a block already in progress counts as one. The
    // renderer must still be running, or this never returns.
    void waitForBlocks(Renderer& r, int count)
    {
        const int target = r.blocksRendered() + count;
        while (r.blocksRendered() < target)
            std::this_thread::yield();
    }
};
} // namespace

TEST_F(LoadThreads, SilentLoadFadesBelowMinus60dBBeforeNewValuesWithin200ms)
{
    processor->engine().front().silentPresetChanges = 1;
    // Starts the cutoff at the top of its range, so that the 0.9 loaded below is a real change.
    processor->state().getParameter("synth1LowPassCutoff")->setValueNotifyingHost(1.0f);
    processor->state().getParameter("synthVolumeParam")->setValueNotifyingHost(1.0f);
    processor->prepareToPlay(rate, block);
    std::atomic<bool> loading { false };

    juce::ValueTree next = processor->state().copyState();
    next.getChildWithProperty("id", "synth1LowPassCutoff").setProperty("value", 0.9, nullptr);
    {
        Renderer renderer(*processor, loading);
        waitForBlocks(renderer, 400); // the note sounds
        loading.store(true);
        processor->replaceState(next);
        loading.store(false);
        waitForBlocks(renderer, 10);
        renderer.stop();

        const auto& log = renderer.log;
        size_t start = 0;
        // Finds the first block that began during the load. The assertion after it fails if the
        // load finished without any block starting inside it.
        while (start < log.size() && !log[start].loading)
            ++start;
        ASSERT_LT(start, log.size());
        // Also keeps the unsigned `start - 50` below from wrapping around.
        ASSERT_GT(start, 50u);
        float before = 0.0f;
        // Takes 48 blocks and leaves out the last two before `start`, since the load may already
        // have begun while they were rendering.
        for (size_t i = start - 50; i < start - 2; ++i)
            before = std::max(before, log[i].peak);
        EXPECT_GT(before, 0.05f) << "a note sounds before the load";

        // The first block below -60 dBFS comes while the switch still holds the old values.
        size_t quiet = start;
        while (quiet < log.size() && log[quiet].peak >= 0.001f)
            ++quiet;
        ASSERT_LT(quiet, log.size());
        EXPECT_TRUE(log[quiet].switching) << "silent before the first new value is pushed";
        // At this block size 68 blocks (197 ms) pass and 69 (200.3 ms) fail.
        EXPECT_LE((double) (quiet - start) * block / rate, 0.2);
    }
    auto* cutoff = processor->state().getParameter("synth1LowPassCutoff");
    EXPECT_FLOAT_EQ(cutoff->convertFrom0to1(cutoff->getValue()), 0.9f);
    EXPECT_FALSE(processor->patch().stateSwitching.load());
    EXPECT_TRUE(processor->patch().messagesEnabled.load());
}

TEST_F(LoadThreads, ConcurrentLoadsPreviewsAndSavesStayWhole)
{
    processor->prepareToPlay(rate, block);

    // Two states that differ in every row they carry.
    auto stateWith = [this](double value) {
        auto tree = processor->state().copyState();
        // A `ValueTree` is a handle to shared data, so setting a property on the by-value `child`
        // edits `tree` itself.
        for (auto child : tree)
        {
            const auto id = child.getProperty("id").toString();
            if (id.endsWith("Level") || id.endsWith("Cutoff") || id.endsWith("Res"))
                child.setProperty("value", value, nullptr);
        }
        juce::MemoryBlock chunk;
        brevina::state::writeChunk(tree, chunk);
        return chunk;
    };
    const auto chunkA = stateWith(0.25);
    const auto chunkB = stateWith(0.625);
    // The previewed cutoffs, 0.4 and 0.6, match neither state, so a preview leaking into a save
    // would show up as a second value.
    auto previewA = juce::parseXML("<Brev version=\"6\"><PARAM id=\"synth1LowPassCutoff\" value=\"0.4\"/></Brev>");
    auto previewB = juce::parseXML("<Brev version=\"6\"><PARAM id=\"synth1LowPassCutoff\" value=\"0.6\"/></Brev>");

    std::atomic<bool> loadingFlag { false };
    std::atomic<bool> go { true };
    std::atomic<int> badSaves { 0 };
    {
        Renderer renderer(*processor, loadingFlag);
        // The other loader may replace the state between this thread's load and its save, so
        // either value is accepted. Only a mixture such as 0.25 with 0.625, or a save with no
        // matching rows, counts as bad.
        auto loader = [&](const juce::MemoryBlock& chunk) {
            for (int i = 0; i < 25 && go.load(); ++i)
            {
                processor->setStateInformation(chunk.getData(), (int) chunk.getSize());
                juce::MemoryBlock saved;
                processor->getStateInformation(saved);
                // A saved state is one of the two, never a mixture.
                auto tree = brevina::state::readChunk(saved.getData(), (int) saved.getSize());
                std::set<juce::String> seen;
                for (const auto& child : tree)
                {
                    const auto id = child.getProperty("id").toString();
                    if (id.endsWith("Level") || id.endsWith("Cutoff") || id.endsWith("Res"))
                        seen.insert(child.getProperty("value").toString());
                }
                // Every bad save is counted, but only the first one prints its rows.
                if (seen.size() != 1 && badSaves.fetch_add(1) == 0)
                    for (const auto& child : tree)
                    {
                        const auto id = child.getProperty("id").toString();
                        if (id.endsWith("Level") || id.endsWith("Cutoff") || id.endsWith("Res"))
                            ADD_FAILURE() << id << " " << child.getProperty("value").toString();
                    }
            }
        };
        // `std::thread` copies its arguments; `std::cref` lets both loaders read the original
        // chunks, which outlive the joins.
        std::thread a(loader, std::cref(chunkA));
        std::thread b(loader, std::cref(chunkB));
        std::thread previews([&] {
            for (int i = 0; i < 40; ++i)
            {
                // The sequence runs A, B, none, B, A, none, so previews are both replaced by one
                // another and ended.
                processor->previewStateFromXML(i % 3 == 2 ? nullptr : (i % 2 == 0 ? previewA.get() : previewB.get()));
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The loop's last pass (39) leaves preview B active; this ends it, as the
            // `isPreviewing` check below expects.
            processor->previewStateFromXML(nullptr);
        });
        a.join();
        b.join();
        previews.join();
        // Stopped only after the other threads have joined, so all their work overlaps with
        // rendering.
        renderer.stop();
    }
    EXPECT_EQ(badSaves.load(), 0);
    EXPECT_FALSE(processor->isPreviewing());
    for (auto* p : processor->getParameters())
        EXPECT_TRUE(std::isfinite(p->getValue()));
}

// A load made while another thread renders leaves its graph-only settings for the audio
// thread; the user's duophonic switch right after it, before the next block, is what holds,
// in the graph and in the saved state.
TEST_F(LoadThreads, ADuophonicChangeRightAfterALoadHoldsOverTheLoadsOwn)
{
    processor->prepareToPlay(rate, block);
    // Each call renders on a fresh thread and joins it, so no block overlaps the calls made
    // between blocks.
    auto renderOneBlock = [this] {
        std::thread([this] {
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            processor->processBlock(buffer, midi);
        }).join();
    };
    renderOneBlock(); // the audio thread is another thread from now on

    processor->loadInitState(); // Init plays both layers on one note
    // Must come before the next block: the load's own setting is still waiting to be applied then,
    // and must not overwrite this one.
    processor->patch().setPolyphonic(true);
    renderOneBlock();
    EXPECT_TRUE(processor->patch().getPolyphonic());
    // Checks the graph's routing as well as the flag: the second layer must read its own lane.
    EXPECT_EQ(processor->patch().layers[1].spread->getSourceLane(), 1);

    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    const auto tree = brevina::state::readChunk(saved.getData(), (int) saved.getSize());
    EXPECT_TRUE((bool) tree.getProperty("duophonicEnabled")) << tree.toXmlString();
}
