/*
 * Checks how control changes reach synth parameters: a text snippet, a direct call or a learn
 * session sets a parameter's controller and 14-bit flag, and later 0xB0 messages then move its
 * value. The mapping is held in two places that have to agree, the fields of the parameter and the
 * list kept per controller, so several tests read both. Loads replace the whole map, and
 * controllers that arrive while a load is running wait until queued input is processed. The last
 * tests cover that race and the rule that driving and learning allocate nothing.
 */
#include "support/AllocationCounter.h"
#include "support/MidiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;

namespace
{
// Keeps the parameter callbacks in order of arrival, so a test can check both that a mapping
// change was announced and that it was announced just once.
struct RecordingProtocol : zelk::SynthUIProtocol
{
    void uiCallback(const std::string& name, float value) override { values.emplace_back(name, value); }
    void notifyHandleProgramChange(int) override {}
    void notifyMIDIInputSettingsChanged(int) override {}
    std::vector<std::pair<std::string, float>> values;
};

// The controller and 14-bit flag of each of the five parameters.
std::vector<std::pair<int, int>> mappings(MidiEngine& e)
{
    std::vector<std::pair<int, int>> out;
    // The order of the names fixes the meaning of each slot in the expected lists. The pointer is
    // used without a check, so the fixture has to provide all five parameters.
    for (const char* name : { "a", "b", "c", "d", "e" })
    {
        const zelk::Param* p = e.param(name);
        out.emplace_back(p->midiCC, p->midiCCFlag);
    }
    return out;
}

// The flag is part of the unmapped state: a parameter that loses a 14-bit mapping has to drop its
// flag to 0 to compare equal to this.
constexpr std::pair<int, int> unmapped { -1, 0 };

// The value a 7-bit controller gives a parameter of range -1 ... 3.
float sevenBit(int v)
{
    // The factor is 1/127 rounded, so 0 gives -1, 127 gives 3 and 64 gives about 1.0157.
    return -1.0f + 4.0f * static_cast<float>(v) * 0.007874016f;
}
} // namespace

TEST(MidiMapping, SnippetRoundTrip)
{
    MidiEngine e;
    e.midi().setMappingSnippet("\t\t\"b\": [1, 1],\n\t\t\"a\": [74, 0],\n");
    const std::string text = e.midi().getMappingSnippet();
    EXPECT_EQ(text, "\t\t\"a\": [74, 0],\n\t\t\"b\": [1, 1],\n"); // in parameter order

    // Clearing the map first means the reload below cannot pass on mappings left over from the
    // first load.
    e.midi().setMappingSnippet("");
    EXPECT_EQ(e.midi().getMappingSnippet(), "");
    EXPECT_EQ(mappings(e), (std::vector<std::pair<int, int>>(5, unmapped)));

    e.midi().setMappingSnippet(text);
    EXPECT_EQ(mappings(e), (std::vector<std::pair<int, int>> { { 74, 0 }, { 1, 1 }, unmapped, unmapped, unmapped }));
    // Looks the mapping up from the controller side as well, since a load has to fill the
    // per-controller lists along with the parameter fields.
    EXPECT_EQ(e.midi().paramsForController(74), std::vector<zelk::Param*> { e.param("a") });
    EXPECT_EQ(e.midi().paramsForController(1), std::vector<zelk::Param*> { e.param("b") });
    EXPECT_EQ(e.midi().getMappingSnippet(), text);
}

TEST(MidiMapping, SnippetLinesAreReadAsTheMapFileFormatSays)
{
    const std::string longId(1000, 'x');
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::pair<int, int>> expected; // a ... e
    };
    const auto u = unmapped;
    // Most bad lines are followed by a good one, which tells skipping from stopping. After "a"
    // with controller 200, "b" is still read, and the flag 1 of "a" is dropped with its
    // controller. After a line that cannot be read at all, the good lines below it have no effect.
    const Case cases[] = {
        { "an empty third line ends the reading", "\t\t\"a\": [1, 0],\n\t\t\"b\": [2, 0],\n\n\t\t\"c\": [3, 0],\n", { { 1, 0 }, { 2, 0 }, u, u, u } },
        { "an unknown id is skipped", "\t\t\"a\": [1, 0],\n\t\t\"nothing\": [2, 0],\n\t\t\"c\": [3, 1],\n", { { 1, 0 }, u, { 3, 1 }, u, u } },
        { "controller 200 leaves it unmapped", "\t\t\"a\": [200, 1],\n\t\t\"b\": [127, 0],\n", { u, { 127, 0 }, u, u, u } },
        { "a negative controller leaves it unmapped", "\t\t\"a\": [-1, 0],\n\t\t\"b\": [0, 0],\n", { u, { 0, 0 }, u, u, u } },
        { "a huge controller leaves it unmapped", "\t\t\"a\": [99999999999999999999999, 0],\n\t\t\"b\": [5, 0],\n", { u, { 5, 0 }, u, u, u } },
        { "a 1000-character id is skipped", "\t\t\"" + longId + "\": [4, 0],\n\t\t\"d\": [9, 0],\n", { u, u, u, { 9, 0 }, u } },
        { "CR LF line ends", "\t\t\"a\": [10, 0],\r\n\t\t\"b\": [11, 1],\r\n", { { 10, 0 }, { 11, 1 }, u, u, u } },
        { "the form without tabs and final line feed", "\"a\": [64, 0],\n\"e\": [74, 0],", { { 64, 0 }, u, u, u, { 74, 0 } } },
        { "a line without quote and colon ends the reading", "\t\t\"a\": [1, 0],\nnonsense\n\t\t\"b\": [2, 0],\n", { { 1, 0 }, u, u, u, u } },
        { "a line with one number ends the reading", "\t\t\"a\": [1],\n\t\t\"b\": [2, 0],\n", { u, u, u, u, u } },
        { "text before the quote ends the reading", "x\"a\": [1, 0],\n", { u, u, u, u, u } },
        { "the last line of a parameter named twice wins", "\t\t\"a\": [1, 0],\n\t\t\"a\": [2, 1],\n", { { 2, 1 }, u, u, u, u } },
        { "extra spaces inside the brackets", "\t\t\"c\": [  7,    1],\n", { u, u, { 7, 1 }, u, u } },
    };
    for (const Case& c : cases)
    {
        MidiEngine e;
        e.midi().setMappingSnippet("\t\t\"e\": [50, 0],\n"); // replaced by every load
        // No case that leaves "e" out may show 50 for it. That holds even where the first line is
        // already unreadable, so the old map goes before any new line is accepted.
        e.midi().setMappingSnippet(c.text);
        EXPECT_EQ(mappings(e), c.expected) << c.what;
    }
}

TEST(MidiMapping, DefaultMappingDrivesItsParameters)
{
    MidiEngine e;
    e.midi().setMappingSnippet("\"a\": [64, 0],\n\"b\": [74, 0],");
    e.send(0xB0, 64, 127);
    e.send(0xB0, 74, 0);
    EXPECT_FLOAT_EQ(e.param("a")->value, 3.0f);
    EXPECT_FLOAT_EQ(e.param("b")->value, -1.0f);
    // 64 lands near 1.0157 and not on the middle of the range, 1.0, because 127 steps have no
    // exact centre.
    e.send(0xB0, 74, 64);
    EXPECT_FLOAT_EQ(e.param("b")->value, sevenBit(64));
}

TEST(MidiMapping, LockedParametersAndTheMapSwitch)
{
    MidiEngine e;
    e.midi().setMappingSnippet("\t\t\"a\": [7, 0],\n\t\t\"b\": [7, 0],\n");
    // Both parameters sit on controller 7, so one message shows that the lock holds back "b" at
    // its starting 0 without stopping "a".
    e.param("b")->midiLock = 1;
    e.send(0xB0, 7, 127);
    EXPECT_FLOAT_EQ(e.param("a")->value, 3.0f);
    EXPECT_FLOAT_EQ(e.param("b")->value, 0.0f);

    e.midi().ccMapActive = false;
    // With the switch on, this 0 would have taken "a" down to -1.
    e.send(0xB0, 7, 0);
    EXPECT_FLOAT_EQ(e.param("a")->value, 3.0f);
}

TEST(MidiMapping, FourteenBitParameterFollowsHighAndLowBytes)
{
    MidiEngine e;
    // Flag 1 makes the controller 32 higher carry the low seven bits, here 1 + 32 = 33.
    e.midi().setMappingSnippet("\t\t\"a\": [1, 1],\n");
    zelk::Param* a = e.param("a");
    // Until a low byte arrives, the high byte alone drives the parameter on the 7-bit scale.
    e.send(0xB0, 1, 64);
    EXPECT_FLOAT_EQ(a->value, sevenBit(64));
    e.send(0xB0, 33, 32);
    // (64 << 7) | 32 is 8224, and the factor is 1/16383 rounded, so the value becomes about
    // 1.0079. That is below the 1.0157 of the high byte alone, because the two scales differ.
    const float fine = -1.0f + 4.0f * static_cast<float>((64 << 7) | 32) * 6.103888e-05f;
    EXPECT_FLOAT_EQ(a->value, fine);
    // A repeated high byte leaves the precise value alone; a new low byte still lands.
    e.send(0xB0, 1, 64);
    EXPECT_FLOAT_EQ(a->value, fine);
    // Uses the remembered high byte 64: (64 << 7) | 100 is 8292, which gives about 1.0245.
    e.send(0xB0, 33, 100);
    EXPECT_FLOAT_EQ(a->value, -1.0f + 4.0f * static_cast<float>((64 << 7) | 100) * 6.103888e-05f);
}

TEST(MidiMapping, BankSelectOnAMappedControllerDrivesTheParameter)
{
    MidiEngine e;
    // Flag 0 matters here: controller 32 is not the low byte of "c" and stays free for bank
    // select.
    e.midi().setMappingSnippet("\t\t\"c\": [0, 0],\n");
    e.send(0xB0, 0, 127);
    e.send(0xB0, 32, 1);
    EXPECT_FLOAT_EQ(e.param("c")->value, 3.0f);
    EXPECT_EQ(e.midi().bankMsb, 0);
    // The bank is plain 1, with nothing of the 127 in it, because the mapped controller 0 never
    // reached bankMsb.
    EXPECT_EQ(e.device.banks, std::vector<int> { 1 }); // 32 has no parameter: a bank change
}

TEST(MidiMapping, LearnSevenBitAfterTheSecondMessage)
{
    MidiEngine e;
    RecordingProtocol protocol;
    e.device.setSynthUIProtocol(&protocol);
    zelk::Param* target = e.param("c");
    e.midi().beginLearn();
    e.midi().setLearnTarget(target);
    e.send(0xB0, 7, 100);
    // One message is not enough to decide, since the next could turn out to be the other half of a
    // 14-bit pair.
    EXPECT_EQ(target->midiCC, -1);
    e.send(0xB0, 7, 101);
    EXPECT_EQ(target->midiCC, 7);
    EXPECT_EQ(target->midiCCFlag, 0);
    EXPECT_FLOAT_EQ(target->value, 0.0f); // learn messages do not drive it
    ASSERT_EQ(protocol.values.size(), 1u);
    EXPECT_EQ(protocol.values[0].first, "c");

    // Learn stays on for another controller; the old list lets the target go.
    e.send(0xB0, 9, 1);
    e.send(0xB0, 9, 2);
    EXPECT_EQ(target->midiCC, 9);
    EXPECT_TRUE(e.midi().paramsForController(7).empty());

    // Ending learn turns the same controller from a mapping source back into a drive, so 127 now
    // moves the value to the top of the range.
    e.midi().endLearn();
    e.send(0xB0, 9, 127);
    EXPECT_FLOAT_EQ(target->value, 3.0f);
    EXPECT_EQ(e.midi().getMappingSnippet(), "\t\t\"c\": [9, 0],\n");
}

TEST(MidiMapping, LearnFourteenBitFromAHighAndLowPair)
{
    MidiEngine e;
    zelk::Param* target = e.param("d");
    e.midi().beginLearn();
    e.midi().setLearnTarget(target);
    e.send(0xB0, 1, 10);
    // 33 is 32 above 1, so the two are taken as one 14-bit mapping on the lower number.
    e.send(0xB0, 33, 20);
    EXPECT_EQ(target->midiCC, 1);
    EXPECT_EQ(target->midiCCFlag, 1);
    // Low byte first gives the same pair.
    e.send(0xB0, 45, 0);
    // 45 - 32 = 13, so 13 is stored although 45 came first: the lower number is the mapped one,
    // whatever the order.
    e.send(0xB0, 13, 0);
    EXPECT_EQ(target->midiCC, 13);
    EXPECT_EQ(target->midiCCFlag, 1);
}

TEST(MidiMapping, LearnNeverMapsControllersFrom120)
{
    MidiEngine e;
    zelk::Param* target = e.param("a");
    // Starting from a real mapping makes the -1 below meaningful: learning an unusable controller
    // removes the old mapping and does not keep it.
    e.midi().setMappingSnippet("\t\t\"a\": [3, 0],\n");
    e.midi().beginLearn();
    e.midi().setLearnTarget(target);
    e.send(0xB0, 5, 0);
    e.send(0xB0, 125, 0); // 7-bit on 125: unmapped
    EXPECT_EQ(target->midiCC, -1);
    e.send(0xB0, 121, 0); // the last controller was above 119: nothing
    EXPECT_EQ(target->midiCC, -1);
}

// The switch stops controllers from driving parameters, but it does not keep them from being
// learned.
TEST(MidiMapping, LearnWorksWithTheMapSwitchOff)
{
    MidiEngine e;
    e.midi().ccMapActive = false;
    e.midi().beginLearn();
    e.midi().setLearnTarget(e.param("b"));
    e.send(0xB0, 20, 0);
    e.send(0xB0, 20, 0);
    EXPECT_EQ(e.param("b")->midiCC, 20);
}

TEST(MidiMapping, SetMappingForParam)
{
    struct Case
    {
        int cc;
        int expected;
    };
    // 119 is the highest controller that can be mapped. From 120 up, and for negative numbers, the
    // call unmaps the parameter.
    const Case cases[] = { { 0, 0 }, { 119, 119 }, { 120, -1 }, { 127, -1 }, { -1, -1 }, { -5000, -1 } };
    for (const Case& c : cases)
    {
        MidiEngine e;
        RecordingProtocol protocol;
        e.device.setSynthUIProtocol(&protocol);
        // Starts with flag 1 on another controller, so the checks show whether the flag was kept
        // or cleared and whether list 40 let go of the parameter.
        e.midi().setMappingSnippet("\t\t\"b\": [40, 1],\n");
        e.front->setMappingForParam(1, c.cc);
        zelk::Param* b = e.param("b");
        EXPECT_EQ(b->midiCC, c.expected) << c.cc;
        EXPECT_EQ(b->midiCCFlag, c.expected >= 0 ? 1 : 0) << c.cc; // the flag stays when mapped
        EXPECT_TRUE(e.midi().paramsForController(40).empty());
        // The UI hears about a new mapping but not about a removal: 119 gives one callback, 120
        // gives none.
        EXPECT_EQ(protocol.values.size(), c.expected >= 0 ? 1u : 0u);
    }
    MidiEngine e;
    // 5 is a valid controller, so only the index can be the reason that nothing is mapped.
    e.front->setMappingForParam(99, 5); // no such parameter
    e.front->setMappingForParam(-1, 5);
    EXPECT_EQ(e.midi().getMappingSnippet(), "");
}

TEST(MidiMapping, SeveralParametersShareAController)
{
    MidiEngine e;
    e.front->setMappingForParam(0, 11);
    e.front->setMappingForParam(4, 11);
    e.send(0xB0, 11, 127);
    EXPECT_FLOAT_EQ(e.param("a")->value, 3.0f);
    EXPECT_FLOAT_EQ(e.param("e")->value, 3.0f);
    EXPECT_EQ(e.midi().paramsForController(11), (std::vector<zelk::Param*> { e.param("a"), e.param("e") }));
}

TEST(MidiMapping, ControllersDuringMapChangesLoseNothing)
{
    MidiEngine e;
    const std::string text = "\t\t\"a\": [21, 0],\n\t\t\"b\": [22, 0],\n";
    e.midi().setMappingSnippet(text);
    std::atomic<bool> stop { false };
    // Reloads the same text over and over, so whichever load finishes last, controller 21 still
    // belongs to "a".
    std::thread messageThread([&] {
        while (!stop.load())
            e.midi().setMappingSnippet(text);
    });
    uint8_t last = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // The last step is i = 19999, which gives 19999 % 128 = 31. That value has to win in the
        // end, so waiting steps may not overtake newer ones.
        last = static_cast<uint8_t>(i % 128);
        e.send(0xB0, 21, last);
    }
    stop.store(true);
    // The reloading thread has to be finished before the replay, or a load could still be holding
    // the map and make the steps wait again.
    messageThread.join();
    e.midi().processQueuedInput(); // replays steps that waited for the map
    EXPECT_FLOAT_EQ(e.param("a")->value, sevenBit(last));
    EXPECT_EQ(e.midi().droppedControllerSteps, 0u);
}

TEST(MidiMapping, DrivingAndLearningAllocateNothing)
{
    MidiEngine e;
    e.midi().setMappingSnippet("\t\t\"a\": [1, 1],\n\t\t\"b\": [7, 0],\n");
    // Loading the map and a first message come before the scope, so that set-up work is not
    // counted.
    e.send(0xB0, 7, 1);
    testsupport::AllocationScope scope;
    for (int v = 0; v < 128; ++v)
    {
        e.send(0xB0, 1, static_cast<uint8_t>(v));
        e.send(0xB0, 33, static_cast<uint8_t>(127 - v));
        e.send(0xB0, 7, static_cast<uint8_t>(v));
    }
    e.midi().beginLearn();
    e.midi().setLearnTarget(e.param("c"));
    // Neighbouring controllers are 1 apart, never 32, so this run covers 7-bit learning and the
    // unmapping from 120 up, not 14-bit pairs.
    for (int cc = 0; cc < 128; ++cc)
        e.send(0xB0, static_cast<uint8_t>(cc), 5);
    e.midi().endLearn();
    EXPECT_EQ(scope.count(), 0u);
}

TEST(MidiMapping, MappingWithItsFourteenBitFlagAndReadingItBack)
{
    MidiEngine e;
    const int index = e.param("b")->paramIndex;
    // The cases share one engine and depend on their order. Flag -1 keeps the flag in force, so
    // the second case gets its 1 from the first.
    const struct
    {
        int cc, flag;
        std::pair<int, int> expected;
    } cases[] = { { 20, 1, { 20, 1 } }, { 20, -1, { 20, 1 } }, { 20, 0, { 20, 0 } }, { 119, 1, { 119, 1 } }, { 120, 1, unmapped },
                  { -1, -1, unmapped } };
    for (const auto& c : cases)
    {
        e.midi().setMappingForParam(index, c.cc, c.flag);
        // No case expects -2, so a match proves that the call wrote both results.
        int cc = -2, flag = -2;
        EXPECT_TRUE(e.midi().mappingOfParam(index, cc, flag));
        EXPECT_EQ(std::make_pair(cc, flag), c.expected) << c.cc << " " << c.flag;
    }
    // An unknown index returns false and still overwrites both results with the unmapped pair, so
    // callers do not keep the 5s.
    int cc = 5, flag = 5;
    EXPECT_FALSE(e.midi().mappingOfParam(999, cc, flag));
    EXPECT_EQ(std::make_pair(cc, flag), unmapped);
}
