// The CV routing panel and its two lists on a real editor, with cv-peer processes standing in
// for other instances: jack texts, list bounds, ticks and their records, drags, outside
// clicks and the routing through the plug-in state.

#include "SidePanelFixture.h"

#include "CVLayout.h"
#include "CvTestSupport.h"
#include "JuceUtils.h"
#include "ProcessorCvLink.h"

#include <sys/mman.h>
#include <unistd.h>

namespace sidepaneltest
{
namespace
{
namespace cv = brevina::cv;

// Every processor of this program uses a segment of its own, never the product's.
const std::string testSegment = "/BrevT_" + std::to_string(::getpid()) + "_sidepanels";
// Runs while the program's statics are set up, before a test can create a processor. testSegment
// stands above it and so is ready by then. A shared memory object outlives its process, so it is
// unlinked at exit.
const bool segmentChosen = [] {
    cv::ProcessorCvLink::useSegmentForTests(testSegment);
    std::atexit([] { ::shm_unlink(testSegment.c_str()); });
    return true;
}();

// Two digits per byte, high half first: 'N' is 0x4e and gives "4e". Reading the bytes as unsigned
// char keeps those from 0x80 up from becoming negative indices.
std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string h;
    for (unsigned char c : bytes)
    {
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h;
}

class CvPanel : public SidePanelTest
{
protected:
    void SetUp() override
    {
        // Stops before the base class creates a processor if the test segment was not chosen.
        ASSERT_TRUE(segmentChosen);
        SidePanelTest::SetUp();
    }
    brevina::SettingsPanelCV& panel() { return *editor->cvPanel; }
    cv::ZKCVProcessor& cvp() { return *brevina::cvProcessorOf(processor.get()); }
    void openPanel()
    {
        openShown();
        // The instance's slot is published as its 4000 ms timer asks.
        cvp().requestPublish();
        renderBlock();
        editor->toggleCvPanel();
        ASSERT_TRUE(panel().isVisible());
    }
    void select(int input, juce::int64 id, int output)
    {
        // Sets the routing as a tick in the list would, then applies it with updateWires() so that
        // the link's records can be read straight away.
        cvp().setSelectedCVInput(input, id, output);
        cvp().updateWires();
    }
    juce::String jack(int input)
    {
        // Refreshes the panel before reading. Tests of the timer's own refresh read the button
        // directly instead, since this call would hide a missing one.
        panel().update();
        return panel().inputButtons[input]->getButtonText();
    }
    static juce::int64 idOf(const std::string& answer) { return cvtest::Peer::number(answer, "id"); }
    static int slotOf(const std::string& answer) { return static_cast<int>(cvtest::Peer::number(answer, "slot")); }
    // Byte offset of instrument record j's name inside a slot.
    static size_t nameOffset(int j)
    {
        // Skips the slot's header to the payload, then j whole records, then the fields ahead of
        // the name. Taken from the real structs, it follows changes in their layout.
        return offsetof(cv::ZKSlot, payload) + static_cast<size_t>(j) * sizeof(cv::CVOutRecord) + offsetof(cv::CVOutRecord, name);
    }
    // Calls the panel's click handler directly, with no mouse event involved.
    void clickJack(ZKJuceButtonText& b) { panel().buttonClicked(&b); }
};

TEST_F(CvPanel, JackTextsAsATable)
{
    openPanel();
    cvtest::Peer peer;
    const auto two = peer.ok("attach " + testSegment + " 2");
    peer.ok("publish");
    cvtest::Peer brev;
    const auto nine = brev.ok("attach " + testSegment + " 9");
    // Records count from 0 and jack texts from 1, so record 2 reads "CV3". A record with a name
    // adds it after a colon, one without shows the number alone.
    brev.ok("record 2 lfo S1 LFO1");
    brev.ok("record 3 lfo");
    brev.ok("publish");
    // A 20-byte name without a zero and a name with invalid UTF-8, written raw.
    brev.ok("poke " + std::to_string(slotOf(nine)) + " " + std::to_string(nameOffset(4)) + " " + hexOf(std::string(20, 'N')));
    // The length is given because the text contains a zero that would otherwise end it. The two
    // invalid bytes are dropped from the shown name, which leaves "CV6: S1X".
    brev.ok("poke " + std::to_string(slotOf(nine)) + " " + std::to_string(nameOffset(5)) + " " + hexOf(std::string("S1\xff\xfeX\0", 6)));
    struct Case
    {
        juce::int64 id;
        int output;
        juce::String text;
    };
    // Ids 11 to 13 are fixed sources that need no peer. Output 5 of the type-2 peer has no name,
    // so its text ends after the space, and an id that no instance has published reads "None".
    const Case cases[] = {
        { 0, 0, "None" },
        { 11, 0, "DC" },
        { 12, 0, "Side Chain Left" },
        { 13, 0, "Side Chain Right" },
        { idOf(two), 1, "TKA02S Carrier" },
        { idOf(two), 5, "TKA02S " },
        { idOf(nine), 2, "CV3: S1 LFO1" },
        { idOf(nine), 3, "CV4" },
        { idOf(nine), 4, "CV5" },
        { idOf(nine), 5, "CV6: S1X" },
        { 987654321, 0, "None" },
    };
    for (const Case& c : cases)
    {
        select(0, c.id, c.output);
        EXPECT_EQ(jack(0), c.text) << c.id << " " << c.output;
    }
    // The peer quits: "None" at the next refresh.
    select(0, idOf(two), 1);
    // Confirms that the jack showed the peer before it detaches, so that "None" below is a real
    // change.
    EXPECT_EQ(jack(0), "TKA02S Carrier");
    peer.ok("detach");
    editor->timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    // Read without jack(), whose own update would hide a timer tick that refreshed nothing.
    EXPECT_EQ(panel().inputButtons[0]->getButtonText(), "None");
    // Outputs: only a source that is on.
    struct Out
    {
        int source;
        bool enabled;
        juce::String text;
    };
    // Source 0 reads "None" even when enabled. 16 is the last source, and 40, which lies beyond
    // it, shows the same text as 16.
    for (const Out& o : { Out { 5, true, "Synth 1 Env Amp" }, Out { 5, false, "None" }, Out { 0, true, "None" },
                         Out { 16, true, "Synth 2 Random 2" }, Out { 40, true, "Synth 2 Random 2" } })
    {
        cvp().link().output(3).source.exchange(o.source);
        cvp().link().output(3).enabled.exchange(o.enabled);
        panel().update();
        EXPECT_EQ(panel().outputButtons[3]->getButtonText(), o.text) << o.source;
    }
}

TEST_F(CvPanel, HeaderJacksAndClearingAll)
{
    openPanel();
    EXPECT_EQ(panel().getBounds().getWidth(), 400);
    for (int i = 0; i < 8; ++i)
    {
        // Rows are 32 high at a step of 42, leaving 10 between them. Input 7 starts at 131 + 294 =
        // 425 and ends at 457, well above the first output at 553.
        EXPECT_EQ(panel().inputButtons[i]->getBounds(), juce::Rectangle<int>(140, 131 + 42 * i, 238, 32));
        EXPECT_EQ(panel().outputButtons[i]->getBounds(), juce::Rectangle<int>(140, 553 + 42 * i, 238, 32));
        EXPECT_EQ(panel().inputButtons[i]->getComponentID(), "cvIn" + juce::String(i));
        EXPECT_EQ(panel().outputButtons[i]->getComponentID(), "cvOut" + juce::String(i));
    }
    EXPECT_EQ(panel().clearButton.getBounds(), juce::Rectangle<int>(16, 1087, 368, 42));
    // The tag kept in shared memory has to match the one made from the instance id, because the
    // list titles are built from the latter.
    EXPECT_EQ(cvp().link().sharedMemory().abbreviatedId(),
              brevina::JuceUtils::abbreviateUuid(cvp().getInstanceId()).toStdString());
    select(2, 11, 0);
    cvp().link().output(1).source.exchange(4);
    cvp().link().output(1).enabled.exchange(true);
    panel().update();
    // Without a routed jack to start from, the "None" checks after clearing would prove nothing.
    ASSERT_EQ(panel().inputButtons[2]->getButtonText(), "DC");
    panel().buttonClicked(&panel().clearButton);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(panel().inputButtons[i]->getButtonText(), "None");
        EXPECT_EQ(panel().outputButtons[i]->getButtonText(), "None");
    }
    // Looks past the button texts at the link's records. An output needs both its source reset and
    // its enabled flag cleared.
    EXPECT_EQ(cvp().link().input(2).sourceId.load(), 0);
    EXPECT_EQ(cvp().link().output(1).source.load(), 0);
    EXPECT_FALSE(cvp().link().output(1).enabled.load());
}

TEST_F(CvPanel, ListBoundsAndMarks)
{
    openPanel();
    auto& in = panel().inputList;
    auto& out = panel().outputList;
    clickJack(*panel().inputButtons[3]);
    EXPECT_TRUE(in.isVisible());
    // The list opens 6 below its jack: jack 3 starts at 131 + 126 = 257, ends at 289, and the list
    // begins at 295.
    EXPECT_EQ(in.getBounds(), juce::Rectangle<int>(140, 295, 238, 312));
    EXPECT_TRUE(panel().inputButtons[3]->hasFocusOutline());
    clickJack(*panel().inputButtons[1]); // above the open list: moved and refilled
    EXPECT_TRUE(in.isVisible());
    EXPECT_EQ(in.getBounds(), juce::Rectangle<int>(140, 211, 238, 312));
    EXPECT_EQ(in.channel, 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(panel().inputButtons[i]->hasFocusOutline(), i == 1);
    // A click on the jack whose list is open closes it, whereas the click on another jack above
    // moved it.
    clickJack(*panel().inputButtons[1]); // again: closed
    EXPECT_FALSE(in.isVisible());
    struct Case
    {
        int jack;
        juce::Rectangle<int> bounds;
    };
    // The list is 312 high unless the panel ends first, at 1145. Jack 5 still fits (801 + 312 =
    // 1113). Jack 6 would reach 1155 and is cut to 302, and jack 7 to 1145 - 885 = 260.
    for (const Case c : { Case { 0, { 140, 591, 238, 312 } }, Case { 5, { 140, 801, 238, 312 } }, Case { 6, { 140, 843, 238, 302 } },
                          Case { 7, { 140, 885, 238, 260 } } })
    {
        clickJack(*panel().outputButtons[c.jack]);
        EXPECT_EQ(out.getBounds(), c.bounds) << c.jack;
        EXPECT_TRUE(out.isVisible());
    }
    // The output list is still open here, so the refresh has to clear one column's marks and keep
    // the mark on output 7.
    panel().update(); // the input list is hidden: its column loses its marks
    for (auto* b : panel().inputButtons)
        EXPECT_FALSE(b->hasFocusOutline());
    EXPECT_TRUE(panel().outputButtons[7]->hasFocusOutline());
}

TEST_F(CvPanel, TicksGiveTheRecordsAfterUpdateWires)
{
    openPanel();
    cvtest::Peer peer;
    const auto two = peer.ok("attach " + testSegment + " 2");
    peer.ok("publish");
    auto& in = panel().inputList;
    clickJack(*panel().inputButtons[2]);
    // "None", this instance ("Brev (tag)") and the type-2 peer.
    ASSERT_GE(in.sections.size(), 3);
    EXPECT_EQ(in.sections[0]->options[0]->checkbox.getButtonText(), "None");
    EXPECT_TRUE(in.sections[0]->options[0]->checkbox.getToggleState());
    CVSection* own = nullptr;
    CVSection* other = nullptr;
    // Sections are looked up by instance id, since their order after "None" is not something to
    // rely on.
    for (auto* s : in.sections)
    {
        if (s->getUUID() == cvp().getInstanceId())
            own = s;
        if (s->getUUID() == idOf(two))
            other = s;
    }
    ASSERT_TRUE(own != nullptr && other != nullptr);
    EXPECT_EQ(own->title, "Brev (" + brevina::JuceUtils::abbreviateUuid(cvp().getInstanceId()) + ")");
    EXPECT_EQ(own->options.size(), 8);
    EXPECT_EQ(other->title, "TKA02S (" + brevina::JuceUtils::abbreviateUuid(idOf(two)) + ")");
    ASSERT_EQ(other->options.size(), 2);
    EXPECT_EQ(other->options[1]->checkbox.getButtonText(), "Carrier");
    // The row keeps the full id as its component ID. The title has just the abbreviated form,
    // which is not enough to route by.
    EXPECT_EQ(other->options[1]->getComponentID(), juce::String(idOf(two)));
    // Tick "Carrier": that id, output 1, list closed, jack text follows.
    tick(*other->options[1]);
    EXPECT_FALSE(in.isVisible());
    // The tick has to reach the link's record as well as the jack text: the peer's full id
    // together with the row's index, here 1.
    EXPECT_EQ(cvp().link().input(2).sourceId.load(), idOf(two));
    EXPECT_EQ(cvp().link().input(2).outputIndex.load(), 1);
    EXPECT_EQ(panel().inputButtons[2]->getButtonText(), "TKA02S Carrier");
    // Reopened: the routed row is ticked. Own row 2 routes to this very instance.
    clickJack(*panel().inputButtons[2]);
    for (auto* s : in.sections)
        if (s->getUUID() == idOf(two))
            EXPECT_TRUE(s->options[1]->checkbox.getToggleState());
        else if (s->getUUID() == cvp().getInstanceId())
            tick(*s->options[2]);
    // An input may be routed to an output of its own instance, so the stored id is this
    // processor's.
    EXPECT_EQ(cvp().link().input(2).sourceId.load(), cvp().getInstanceId());
    EXPECT_EQ(cvp().link().input(2).outputIndex.load(), 2);
    // "None".
    clickJack(*panel().inputButtons[2]);
    tick(*in.sections[0]->options[0]);
    EXPECT_EQ(cvp().link().input(2).sourceId.load(), 0);
    EXPECT_EQ(panel().inputButtons[2]->getButtonText(), "None");

    // Outputs: "Synth 2 LFO 1" is source 9, on; "None" is 0, off.
    auto& out = panel().outputList;
    clickJack(*panel().outputButtons[4]);
    // "None" and 16 sources. The section index is the source number, so section 9 stores source 9.
    ASSERT_EQ(out.sections.size(), 17);
    EXPECT_EQ(out.sections[9]->options[0]->checkbox.getButtonText(), "Synth 2 LFO 1");
    tick(*out.sections[9]->options[0]);
    EXPECT_EQ(cvp().link().output(4).source.load(), 9);
    EXPECT_TRUE(cvp().link().output(4).enabled.load());
    EXPECT_EQ(panel().outputButtons[4]->getButtonText(), "Synth 2 LFO 1");
    clickJack(*panel().outputButtons[4]);
    EXPECT_TRUE(out.sections[9]->options[0]->checkbox.getToggleState());
    tick(*out.sections[0]->options[0]);
    EXPECT_EQ(cvp().link().output(4).source.load(), 0);
    // Ticking "None" clears the flag as well as the source. The next step relies on that flag
    // still being off.
    EXPECT_FALSE(cvp().link().output(4).enabled.load());
    // A source that is off ticks "None", as the jack reads.
    cvp().link().output(4).source.exchange(3);
    clickJack(*panel().outputButtons[4]);
    EXPECT_TRUE(out.sections[0]->options[0]->checkbox.getToggleState());
    EXPECT_FALSE(out.sections[3]->options[0]->checkbox.getToggleState());
}

TEST_F(CvPanel, DragsTickNothingAndOutsideClicksCloseOnRelease)
{
    openPanel();
    auto& out = panel().outputList;
    clickJack(*panel().outputButtons[0]);
    ASSERT_TRUE(out.isVisible());
    auto* row = out.sections[2]->options[0];
    // A drag inside the list: the rows are disabled and the release ticks nothing.
    out.mouseDown(eventOn(row->checkbox, { 50.0f, 20.0f }));
    // Moving 40 pixels from the press makes it a drag. Disabling the rows keeps the checkbox from
    // taking the release as a click.
    out.mouseDrag(eventOn(row->checkbox, { 50.0f, 60.0f }));
    EXPECT_FALSE(row->checkbox.isEnabled());
    // Released where it was pressed, so the list must remember the drag and not just compare the
    // two positions.
    out.mouseUp(eventOn(row->checkbox, { 50.0f, 20.0f }));
    EXPECT_TRUE(out.isVisible());
    EXPECT_EQ(cvp().link().output(0).source.load(), 0);
    EXPECT_TRUE(row->checkbox.isEnabled());
    // A release over a row the checkbox did not take ticks it.
    out.mouseDown(eventOn(row->checkbox, { 50.0f, 20.0f }));
    out.mouseUp(eventOn(row->checkbox, { 50.0f, 20.0f }));
    EXPECT_FALSE(out.isVisible());
    // The pressed row belongs to section 2, so source 2 is stored, and the list closes as after an
    // ordinary tick.
    EXPECT_EQ(cvp().link().output(0).source.load(), 2);
    // Press inside, release outside: stays open.
    clickJack(*panel().outputButtons[0]);
    out.mouseDown(eventOn(out.sections[1]->options[0]->checkbox, { 50.0f, 20.0f }));
    // Closing takes a press and a release that are both outside. A gesture that began in the list,
    // such as a drag leaving it, keeps it open.
    out.mouseUp(eventOn(panel(), { 20.0f, 20.0f }));
    EXPECT_TRUE(out.isVisible());
    // Press and release outside: closes on the release.
    out.mouseDown(eventOn(panel(), { 20.0f, 20.0f }));
    // Still open after the press, since the decision falls on the release.
    EXPECT_TRUE(out.isVisible());
    out.mouseUp(eventOn(panel(), { 20.0f, 20.0f }));
    EXPECT_FALSE(out.isVisible());
}

TEST_F(CvPanel, AnotherEditorsClicksLeaveTheListsAlone)
{
    openPanel();
    auto& out = panel().outputList;
    clickJack(*panel().outputButtons[0]);
    BrevinaProcessor otherProcessor;
    otherProcessor.preferencesFile().setPrefValue("welcomeShown", "1");
    // A second editor in the same process, whose components are not below this panel.
    BrevinaEditor other(otherProcessor);
    other.setVisible(true);
    // This pair of events would close the list if it came from this editor, as the test above
    // shows. From another editor it must neither close it nor tick a row.
    out.mouseDown(eventOn(*other.synth1Panel, { 5.0f, 5.0f }));
    out.mouseUp(eventOn(*other.synth1Panel, { 5.0f, 5.0f }));
    EXPECT_TRUE(out.isVisible());
    EXPECT_EQ(cvp().link().output(0).source.load(), 0);
}

TEST_F(CvPanel, RoutingSetHereSurvivesTheStateRoundTrip)
{
    openPanel();
    clickJack(*panel().outputButtons[6]);
    // Section 12 is source 12, which reads "Synth 2 Env Filter" after the state is restored.
    tick(*panel().outputList.sections[12]->options[0]);
    clickJack(*panel().inputButtons[1]);
    juce::int64 ownId = cvp().getInstanceId();
    for (auto* s : panel().inputList.sections)
        if (s->getUUID() == ownId)
            tick(*s->options[5]);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    // The editor refers to its processor and so goes first. The old processor is gone before the
    // new one is made, so the two do not exist side by side.
    editor.reset();
    processor.reset();
    processor = std::make_unique<BrevinaProcessor>();
    // The state is restored before the panel is opened, so the panel first shows the restored
    // routing.
    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    openPanel();
    editor->timerCallback(BrevinaEditor::SETTINGS_REFRESH_TIMER);
    EXPECT_EQ(panel().outputButtons[6]->getButtonText(), "Synth 2 Env Filter");
    // Compared with the id the new instance has now, so the self-routing must point at the
    // restored processor whatever id it runs under.
    EXPECT_EQ(cvp().link().input(1).sourceId.load(), cvp().getInstanceId());
    EXPECT_EQ(cvp().link().input(1).outputIndex.load(), 5);
    // Output 5 reads as "CV6". Only the start is compared because a name may follow after a colon.
    EXPECT_TRUE(panel().inputButtons[1]->getButtonText().startsWith("CV6"));
}
} // namespace
} // namespace sidepaneltest
