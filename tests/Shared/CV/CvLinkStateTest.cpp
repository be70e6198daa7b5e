// The routing in the plug-in state and the list of live instances as value trees: 48 keys
// written, all but the inputs' "Enabled" keys trimmed on restore, a project loaded twice,
// and hostile values that select nothing and crash nothing.

#include "CvTestSupport.h"
#include "ZKCVProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace cv = brevina::cv;
using cvtest::Peer;

namespace
{
// Supplies each test with its own segment and with processors attached to it. The processors are
// locals of the test body, so they are gone before the graph and the segment name they were given.
class CvLinkState : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { cvtest::removeStaleTestSegments(); }

    // Each call gives another instance on the same segment, so two calls in one test stand for two
    // plug-ins in one host process. The clock is the one the slot table tests use.
    std::unique_ptr<cv::ZKCVProcessor> make()
    {
        cv::CVLinkOptions o;
        o.segmentName = seg.name;
        o.clock = cvtest::testClock;
        auto p = std::make_unique<cv::ZKCVProcessor>("Brev", o);
        p->initGraph(&rig.graph);
        return p;
    }

    // The fixture is built anew for each test, when the current test is already known, so its name
    // can serve as the segment name and tests do not share a table.
    cvtest::SegmentName seg { ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    testsupport::InstrumentRig rig;
};
} // namespace

TEST_F(CvLinkState, TheRoutingRoundTripsThroughTheStateAndIsTrimmedOnRestore)
{
    Peer peer;
    const long long source = Peer::number(peer.ok("attach " + seg.name + " 8"), "id");
    peer.ok("publish");
    auto saved = make();
    saved->setSelectedCVInput(0, source, 1);
    saved->setSelectedCVInput(3, cv::CV_SOURCE_DC, 0);
    // The selections are turned into wires here, before the mode and the outputs are set on the
    // link directly.
    saved->updateWires();
    saved->link().setInputMode(3, 0);
    saved->link().setOutput(2, 12, true);
    saved->link().setOutput(7, 16, true);

    juce::ValueTree tree("Brev");
    saved->fillCVInputsIntoState(tree);
    // Eight inputs with four keys each (Uuid, Out, Mode, Enabled) make 32, and eight outputs with
    // two each (Out, Enabled) make 16.
    EXPECT_EQ(tree.getNumProperties(), 48);
    EXPECT_EQ(static_cast<juce::int64>(tree["cvIn1Uuid"]), source);
    EXPECT_EQ(static_cast<int>(tree["cvIn1Out"]), 1);
    EXPECT_EQ(static_cast<int>(tree["cvIn1Enabled"]), 1);
    // Keys count from 1 and the calls from 0: input 3 is stored as cvIn4, output 2 as cvOut3.
    EXPECT_EQ(static_cast<int>(tree["cvIn4Mode"]), 0);
    EXPECT_EQ(static_cast<int>(tree["cvOut3Out"]), 12);
    EXPECT_EQ(static_cast<int>(tree["cvOut8Enabled"]), 1);
    EXPECT_FALSE(tree.hasProperty("cvIn1Gain"));
    const juce::int64 savedId = saved->getInstanceId();
    // The id is not one of the 48 keys, so it is added here by hand for the restore to find.
    tree.setProperty("uniqueId", savedId, nullptr);

    // Through text, as a saved chunk holds it.
    juce::ValueTree loaded = juce::ValueTree::fromXml(tree.toXmlString());
    saved.reset(); // the saved instance is gone: its id is free again
    auto restored = make();
    restored->applyAndTrimStateCVInputs(loaded);
    EXPECT_EQ(restored->getInstanceId(), savedId);
    EXPECT_EQ(loaded.getNumProperties(), 8) << "only the inputs' Enabled keys stay";
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(loaded.hasProperty("cvIn" + juce::String(n) + "Enabled"));
    const cv::RoutingState r = restored->link().routing();
    EXPECT_EQ(r.inputs[0].sourceId, source);
    EXPECT_EQ(r.inputs[0].outputIndex, 1);
    EXPECT_TRUE(r.inputs[0].enabled);
    EXPECT_EQ(r.inputs[3].sourceId, cv::CV_SOURCE_DC);
    EXPECT_EQ(r.inputs[3].mode, 0);
    EXPECT_FALSE(r.inputs[1].enabled);
    EXPECT_EQ(r.outputs[2].source, 12);
    EXPECT_TRUE(r.outputs[2].enabled);
    EXPECT_EQ(r.outputs[7].source, 16);
    // No updateWires call is made after the restore, so the wire must come from the restore
    // itself. It can be made because the peer is still attached and has published.
    EXPECT_EQ(restored->link().input(0).wiredCompanion, cv::CVLink::noiseCompanion) << "rewired at once";
    peer.ok("quit");
}

TEST_F(CvLinkState, AProjectLoadedTwiceGivesTheSecondInstanceAFreshId)
{
    auto first = make();
    juce::ValueTree tree("Brev");
    first->fillCVInputsIntoState(tree);
    tree.setProperty("uniqueId", first->getInstanceId(), nullptr);

    // The first instance is still attached here, so the saved id is in use. In the round trip
    // above it had been released, and the id could be kept.
    auto second = make();
    juce::ValueTree copy = tree.createCopy();
    second->applyAndTrimStateCVInputs(copy);
    EXPECT_NE(second->getInstanceId(), first->getInstanceId());
    EXPECT_GT(second->getInstanceId(), 0);
    // The id key is removed from the tree even though the id itself was refused.
    EXPECT_FALSE(copy.hasProperty("uniqueId"));
}

TEST_F(CvLinkState, HostileValuesSelectNothingAndCrashNothing)
{
    auto p = make();
    const juce::int64 before = p->getInstanceId();
    // Each row is written to all eight inputs and outputs. The same processor takes the rows in
    // turn, so each one is applied on top of what the previous row left.
    const struct
    {
        juce::var uuid;
        juce::var out;
        juce::var mode;
        juce::var source;
    } cases[] = {
        { 0, 0, 1, 0 },
        { -1, 3, 0, -5 },
        { "text", "9999999999999999999999", "x", "abc" },
        { juce::var(std::numeric_limits<juce::int64>::min()), std::numeric_limits<int>::max(), -7, 17 },
        { "12abc", "-3", "", 1000000 },
        { " ", juce::var(), juce::var(), juce::var() },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree tree("Brev");
        for (int n = 1; n <= 8; ++n)
        {
            tree.setProperty("cvIn" + juce::String(n) + "Uuid", c.uuid, nullptr);
            tree.setProperty("cvIn" + juce::String(n) + "Out", c.out, nullptr);
            tree.setProperty("cvIn" + juce::String(n) + "Mode", c.mode, nullptr);
            // Enabled is set on purpose: an input that is off afterwards is off because its source
            // was unusable, not because the state said so.
            tree.setProperty("cvIn" + juce::String(n) + "Enabled", 1, nullptr);
            tree.setProperty("cvOut" + juce::String(n) + "Out", c.source, nullptr);
        }
        tree.setProperty("uniqueId", c.uuid, nullptr);
        p->applyAndTrimStateCVInputs(tree);
        const cv::RoutingState r = p->link().routing();
        EXPECT_GT(p->getInstanceId(), 0) << c.uuid.toString();
        // The id in the shared slot must follow each replacement, or peers would look for an id
        // the instance no longer has.
        EXPECT_EQ(p->link().sharedMemory().slotId(p->link().sharedMemory().ownSlot()), p->getInstanceId());
        for (int n = 0; n < 8; ++n)
        {
            EXPECT_FALSE(r.inputs[static_cast<size_t>(n)].enabled) << c.uuid.toString();
            // Output sources run from 0 to 16, so -5, 17 and 1000000 must not come through as they
            // are.
            EXPECT_GE(r.outputs[static_cast<size_t>(n)].source, 0);
            EXPECT_LE(r.outputs[static_cast<size_t>(n)].source, 16);
        }
        // Rendering with it stays silent and finite.
        p->processCVIn(0);
        p->processCVOut(0);
    }
    EXPECT_NE(p->getInstanceId(), before) << "unusable ids gave fresh ones";

    // A number in range is still a number.
    juce::int64 v = 0;
    // The limits are exact: the largest value is accepted and one more is refused, while the
    // smallest is accepted. The whole text must be an integer, so "1e5" fails rather than giving
    // 1.
    EXPECT_TRUE(cv::ZKCVProcessor::parseInt64("9223372036854775807", v));
    EXPECT_EQ(v, std::numeric_limits<juce::int64>::max());
    EXPECT_FALSE(cv::ZKCVProcessor::parseInt64("9223372036854775808", v));
    EXPECT_TRUE(cv::ZKCVProcessor::parseInt64("-9223372036854775808", v));
    EXPECT_FALSE(cv::ZKCVProcessor::parseInt64("1e5", v));
}

TEST_F(CvLinkState, AStateWithoutAnIdChangesNothing)
{
    auto p = make();
    p->setSelectedCVInput(2, cv::CV_SOURCE_DC, 0);
    p->updateWires();
    const juce::int64 id = p->getInstanceId();
    juce::ValueTree tree("Brev");
    // Applied, this 0 would replace the DC source of input 2. Without a "uniqueId" key the tree is
    // neither applied nor trimmed, so both the source and the key stay.
    tree.setProperty("cvIn3Uuid", 0, nullptr);
    p->applyAndTrimStateCVInputs(tree);
    EXPECT_EQ(p->getInstanceId(), id);
    EXPECT_EQ(p->link().routing().inputs[2].sourceId, cv::CV_SOURCE_DC);
    EXPECT_TRUE(tree.hasProperty("cvIn3Uuid"));
}

TEST_F(CvLinkState, LiveInstancesAreListedAsATree)
{
    Peer a, b;
    const long long idA = Peer::number(a.ok("attach " + seg.name + " 2"), "id");
    a.ok("publish");
    b.ok("attach " + seg.name + " 9");
    b.ok("record 1 lfo S1 LFO2");
    b.post("poke 1 2040 " + std::string(40, 'f')); // record 0's name: no NUL, invalid bytes
    // The answer has to be read, or the next command would take it for its own.
    b.answer();
    b.ok("publish");
    // 7 s is past the 5 s limit, so b drops out of the list although it is still attached.
    b.ok("age -7000 -7000");
    // Takes a free slot rather than b's stale slot 1. The later list depends on this: once b is
    // touched, it is back with its records intact.
    auto p = make();
    juce::ValueTree list = p->listActiveZKPlugins();
    ASSERT_EQ(list.getNumChildren(), 2) << "the aged instance is not live";
    const juce::ValueTree first = list.getChild(0);
    EXPECT_EQ(first.getType().toString(), "TKA02S");
    EXPECT_EQ(static_cast<juce::int64>(first["uniqueId"]), idA);
    EXPECT_EQ(static_cast<int>(first["slot"]), 0);
    EXPECT_FALSE(static_cast<bool>(first["this"]));
    ASSERT_EQ(first.getNumChildren(), 2);
    EXPECT_EQ(first.getChild(0).getType().toString(), "LFO");
    EXPECT_EQ(first.getChild(1).getType().toString(), "Carrier");
    // "outId" counts from 0, so the second output has 1.
    EXPECT_EQ(first.getChild(1)["outId"].toString(), "1");
    EXPECT_TRUE(static_cast<bool>(list.getChild(1)["this"]));
    // A claim leaves the type alone: before its first publication the own slot reads "None".
    EXPECT_EQ(list.getChild(1).getType().toString(), "None");

    // Renews b's time, which alone makes it live again; nothing is published anew.
    b.ok("touch");
    list = p->listActiveZKPlugins();
    ASSERT_EQ(list.getNumChildren(), 3);
    // The list follows slot order: a in slot 0, b in slot 1, then this instance.
    const juce::ValueTree nine = list.getChild(1);
    EXPECT_EQ(nine.getType().toString(), "Brev");
    ASSERT_EQ(nine.getNumChildren(), 8);
    EXPECT_EQ(nine.getChild(0).getType().toString(), "CV1") << "an unreadable name is left out";
    EXPECT_EQ(nine.getChild(1).getType().toString(), "CV2: S1 LFO2");
    EXPECT_EQ(cv::ZKCVProcessor::getCVOutNames(cv::ZKPluginsTypes::TKA08S).joinIntoString(","), "Envelope,Noise");
    // A type number outside the known ones gives an empty list.
    EXPECT_EQ(cv::ZKCVProcessor::getCVOutNames(static_cast<cv::ZKPluginsTypes>(12)).size(), 0);
    a.ok("quit");
    b.ok("quit");
}

TEST(CvLinkNames, PeerNamesAreCutAtTheirFieldAndMadeValidUtf8)
{
    const struct
    {
        // Some literals are split because a hex escape takes in every hex digit after it: without
        // the break, "\xff" followed by "b" would be read as one escape.
        const char* bytes;
        // The length is given separately because the bytes may hold a NUL or have none. The first
        // row stops at its NUL after 7 of 11 bytes; the second has none within 20 and is cut
        // there, at "t".
        size_t size;
        const char* expected;
    } cases[] = {
        { "S1 LFO1\0zzz", 11, "S1 LFO1" },
        { "abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijklmnopqrst" },
        { "a\xff" "b\xc3\xa9" "c", 6, "ab\xc3\xa9" "c" },
        { "x\xe2\x82", 3, "x" },           // a cut sequence
        { "\xc0\xaf" "ok", 4, "ok" },       // an overlong form
        { "\xed\xa0\x80" "s", 4, "s" },     // a surrogate
        { "t\x01\x1f" "ab", 5, "tab" },     // control characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(cv::sanitisedName(c.bytes, c.size), c.expected);
}
