// The CV link inside the processor: made after the patch, its steps in the block loop, and
// the routing and instance id through getStateInformation / setStateInformation. Every
// processor of this test program uses a segment of its own, never the product's.

#include "BrevinaProcessor.h"
#include "ProcessorCvLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using brevina::BrevinaProcessor;
namespace cv = brevina::cv;

namespace
{
// The process id in the name keeps test programs running at the same time on separate segments.
const std::string testSegment = "/BrevT_" + std::to_string(::getpid()) + "_plugin";

// Before any processor of this program is made.
const bool segmentChosen = [] {
    // Runs during static initialisation, before main() starts a test, and after testSegment, which
    // is defined above it. Because the exit handler is registered after the string was built, it
    // runs before the string is destroyed and can still use it.
    cv::ProcessorCvLink::useSegmentForTests(testSegment);
    std::atexit([] { ::shm_unlink(testSegment.c_str()); });
    return true;
}();

// Throws instead of asserting, because a function that returns a reference cannot use the ASSERT
// macros; the test framework reports the exception as a failure.
cv::ProcessorCvLink& linkOf(BrevinaProcessor& p)
{
    auto* link = dynamic_cast<cv::ProcessorCvLink*>(&p.cvLink());
    if (link == nullptr)
        throw std::runtime_error("the processor has no CV link");
    return *link;
}

juce::MemoryBlock save(BrevinaProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}
} // namespace

TEST(CvLinkProcessor, TheLinkIsMadeOnItsOwnSegmentAndRunsInTheBlockLoop)
{
    ASSERT_TRUE(segmentChosen);
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<BrevinaProcessor>();
    cv::ProcessorCvLink& link = linkOf(*processor);
    cv::ZKSharedMemory& shm = link.processor().link().sharedMemory();
    EXPECT_EQ(shm.name(), testSegment);
    EXPECT_EQ(shm.getState(), cv::ZKSharedMemory::State::Ok);
    // Has to hold before slotAt() is given this index below.
    ASSERT_GE(shm.ownSlot(), 0);
    EXPECT_EQ(processor->cvLink().instanceId(), shm.ownId());
    EXPECT_EQ(link.processor().link().pluginType(), cv::ZKPluginsTypes::Brev);

    // Sets up both directions before the one block: output 0 takes source 1, and input 0 listens
    // to the constant source. The wires are updated after the selection.
    link.processor().link().setOutput(0, 1, true);
    link.processor().setSelectedCVInput(0, cv::CV_SOURCE_DC, 0);
    link.processor().updateWires();
    processor->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    const cv::ZKSlot* slot = shm.slotAt(shm.ownSlot());
    EXPECT_EQ(slot->type, 9) << "cv out published";
    // Reads the name straight from the slot's raw payload, at the offset it has in the record.
    EXPECT_STREQ(reinterpret_cast<const char*>(slot->payload + offsetof(cv::CVOutRecord, name)), "S1 LFO1");
    EXPECT_EQ(link.processor().link().input(0).value.load(), 1.0f) << "cv in read the constant";
    processor->releaseResources();
}

TEST(CvLinkProcessor, RoutingAndIdRoundTripThroughThePluginState)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock block;
    juce::int64 savedId = 0;
    {
        // The inner scope destroys the original before another processor is made. That frees its
        // instance id, which the restored one must get back.
        auto original = std::make_unique<BrevinaProcessor>();
        cv::ZKCVProcessor& zk = linkOf(*original).processor();
        zk.setSelectedCVInput(2, cv::CV_SOURCE_SIDECHAIN_RIGHT, 0);
        zk.updateWires();
        zk.link().setInputMode(2, 0);
        zk.link().setOutput(5, 9, true);
        savedId = original->cvLink().instanceId();
        block = save(*original);
        const std::string text(static_cast<const char*>(block.getData()), block.getSize());
        // Property names count from 1 and the calls from 0, so input 2 is saved as cvIn3 and
        // output 5 as cvOut6.
        EXPECT_NE(text.find("cvIn3Uuid=\"13\""), std::string::npos);
        EXPECT_NE(text.find("cvOut6Out=\"9\""), std::string::npos);
    }

    auto restored = std::make_unique<BrevinaProcessor>();
    restored->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(restored->cvLink().instanceId(), savedId) << "the id is free again, so it is taken";
    const cv::RoutingState r = linkOf(*restored).processor().link().routing();
    EXPECT_EQ(r.inputs[2].sourceId, cv::CV_SOURCE_SIDECHAIN_RIGHT);
    EXPECT_EQ(r.inputs[2].mode, 0);
    EXPECT_TRUE(r.inputs[2].enabled);
    EXPECT_EQ(r.outputs[5].source, 9);
    const juce::ValueTree& live = restored->state().state;
    // The link's properties belong to the saved state alone; after loading, they must not remain
    // in the live parameter tree.
    EXPECT_FALSE(live.hasProperty("uniqueId"));
    EXPECT_FALSE(live.hasProperty("cvIn3Uuid"));
    EXPECT_FALSE(live.hasProperty("cvOut6Out"));

    // The same project opened a second time while the first runs: a fresh id.
    auto twice = std::make_unique<BrevinaProcessor>();
    twice->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    // restored is still alive and holds the saved id, so this one has to take another, while the
    // routing is still restored in full view of the check below.
    EXPECT_NE(twice->cvLink().instanceId(), restored->cvLink().instanceId());
    EXPECT_EQ(linkOf(*twice).processor().link().routing().outputs[5].source, 9);
}
