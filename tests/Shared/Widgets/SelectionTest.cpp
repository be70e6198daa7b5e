// Channel grids on the real engine (its settings and its MIDI output records), device lists
// with a fake device source, and the CV routing menu bases.

#include "GuiTestSupport.h"
#include "ZKCVMenus.h"
#include "ZKJuceSelection.h"
#include "support/MidiFixture.h"

#include <map>

namespace
{
// Finds a button by its label, so the tests do not depend on positions in the array. It returns a
// reference and so has no null to give; a missing label throws, which fails the test at that
// point.
juce::TextButton& toggle(ZKJuceSelectionGrid& grid, const juce::String& text)
{
    for (auto* t : grid.toggles)
        if (t->getButtonText() == text)
            return *t;
    throw std::runtime_error("no toggle");
}

// RPN 6 values announced per channel (from the six-controller groups of the MIDI output).
std::vector<std::pair<int, int>> rpnSixAnnouncements(const std::vector<zelk::SynthMessage>& records)
{
    std::vector<std::pair<int, int>> out;
    std::map<int, int> lsbRpn;
    // Stops two short of the end because a match reads the two records after it. Adding to i,
    // rather than subtracting from the unsigned size, keeps lists of fewer than three records from
    // wrapping round.
    for (size_t i = 0; i + 2 < records.size(); ++i)
    {
        const auto& m = records[i];
        // 176 is 0xB0, the control change status without its channel; the channel is held in the
        // data.
        if (m.type != 176)
            continue;
        // The data packs channel, controller and value as channel << 14 | controller << 7 | value.
        // For example, 258566 is channel 15, controller 100, value 6.
        const int ch = m.data >> 14, cc = (m.data >> 7) & 127, v = m.data & 127;
        // Controller 100 carries the low byte of a registered parameter number, and parameter 6 is
        // the MPE configuration message, whose value is the number of member channels.
        if (cc == 100 && v == 6)
        {
            const auto& msb = records[i + 1];
            // Relies on the next two records being the high and low data entry. The channel is
            // made 1-based and the halves are joined to 14 bits, so 15 members in the high half
            // give 15 << 7 = 1920.
            out.emplace_back(ch + 1, (msb.data & 127) << 7 | (records[i + 2].data & 127));
        }
    }
    return out;
}
} // namespace

TEST(ChannelGrid, LayoutAndLights)
{
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    ZKJuceMidiChannelGrid in(engine.front.get(), midiInputChannel), out(engine.front.get(), midiOutputChannel);
    // Omni, sixteen channels and MPE make 18. Output has no Omni, hence 17.
    ASSERT_EQ(in.toggles.size(), 18);
    ASSERT_EQ(out.toggles.size(), 17);
    // The heights give rows of 42: six for input (Omni, four rows of four channels, MPE) and five
    // for output, which lacks the Omni row.
    in.setBounds(0, 0, 400, 252);
    out.setBounds(0, 0, 400, 210);
    using R = juce::Rectangle<int>;
    EXPECT_EQ(toggle(in, "Omni").getBounds(), R(0, 0, 400, 42));
    EXPECT_EQ(toggle(in, "1").getBounds(), R(0, 42, 100, 42));
    // Channel 16 is the last of the four by four block: column 3 gives x = 300, and row 3 below
    // the Omni row gives y = 42 + 3 * 42 = 168.
    EXPECT_EQ(toggle(in, "16").getBounds(), R(300, 168, 100, 42));
    EXPECT_EQ(toggle(in, "MPE").getBounds(), R(0, 210, 400, 42));
    EXPECT_EQ(toggle(out, "MPE").getBounds(), R(0, 168, 400, 42));
    // Written straight to the engine, so the grids know nothing of it until update reads it back.
    // 0 stands for Omni and 17 for MPE.
    engine.midi().inputChannel = 0;
    engine.midi().outputChannel = 17;
    in.update();
    out.update();
    EXPECT_TRUE(toggle(in, "Omni").getToggleState());
    EXPECT_TRUE(toggle(out, "MPE").getToggleState());
    // Going from MPE to a channel must also put out the old light, not just light the new one.
    engine.midi().outputChannel = 1;
    out.update();
    EXPECT_TRUE(toggle(out, "1").getToggleState());
    EXPECT_FALSE(toggle(out, "MPE").getToggleState());
}

TEST(ChannelGrid, InputMpeAndBack)
{
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    ZKJuceMidiChannelGrid in(engine.front.get(), midiInputChannel);
    // triggerClick posts the click, so nothing has changed until the messages are pumped.
    toggle(in, "MPE").triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(engine.midi().inputChannel.load(), 17);
    // MPE sets the channel, zone, member count and bend range together. Picking a plain channel
    // below must undo all of them, or the engine would keep treating the input as a zone.
    EXPECT_EQ(engine.midi().inputZone.load(), 0);
    EXPECT_EQ(engine.midi().inputMemberCount.load(), 15);
    EXPECT_EQ(engine.graph.perNoteBendRange.load(), 48.0f);
    EXPECT_EQ(engine.device.settings.back(), 3);
    toggle(in, "5").triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(engine.midi().inputChannel.load(), 5);
    EXPECT_EQ(engine.midi().inputZone.load(), -1);
    EXPECT_EQ(engine.midi().inputMemberCount.load(), 0);
    EXPECT_EQ(engine.graph.perNoteBendRange.load(), 0.0f);
    int lit = 0;
    for (auto* t : in.toggles)
        lit += t->getToggleState() ? 1 : 0;
    // Counts across the whole grid, so a light left on anywhere would show.
    EXPECT_EQ(lit, 1);
}

TEST(ChannelGrid, OutputAnnouncesMpeOnThenOff)
{
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    ZKJuceMidiChannelGrid out(engine.front.get(), midiOutputChannel);
    // Throws away the records made so far, so that what is taken next comes from the click.
    engine.take();
    toggle(out, "MPE").triggerClick();
    testsupport::pumpMessages();
    const auto on = rpnSixAnnouncements(engine.take());
    ASSERT_FALSE(on.empty());
    EXPECT_EQ(on.front(), std::make_pair(1, 1920)); // the lower zone's manager, 15 members
    EXPECT_EQ(engine.midi().outputChannel.load(), 17);
    toggle(out, "1").triggerClick();
    testsupport::pumpMessages();
    const auto off = rpnSixAnnouncements(engine.take());
    // Leaving MPE announces zero members on channels 1 and 16, the manager channels of the lower
    // and upper zones, so a receiver drops whichever zone it had.
    EXPECT_EQ(off, (std::vector<std::pair<int, int>> { { 1, 0 }, { 16, 0 } }));
    EXPECT_EQ(engine.midi().outputChannel.load(), 1);
    EXPECT_EQ(engine.midi().outputZone.load(), -1);
    EXPECT_EQ(engine.midi().outputMemberCount.load(), 0);
}

// Changes both channels from this thread while another sends notes and renders, as happens when a
// user clicks during playback. A run under a thread checker gets the most from it.
TEST(ChannelGrid, ClicksWhileTheAudioThreadRenders)
{
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    ZKJuceMidiChannelGrid in(engine.front.get(), midiInputChannel), out(engine.front.get(), midiOutputChannel);
    std::atomic<bool> stop { false };
    std::thread audio([&] {
        for (int i = 0; !stop.load(); ++i)
        {
            // Status 0x90 with the channel in the low four bits, so the note-ons go round all
            // sixteen channels.
            engine.send(static_cast<uint8_t>(0x90 | (i % 16)), 60, 100);
            engine.renderBlock(64);
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        // Calls the handler directly instead of posting a click, so the 200 changes need no
        // message pumping and follow one another closely.
        in.buttonClicked(in.toggles[i % 18]);
        out.buttonClicked(out.toggles[i % 17]);
    }
    // Must come before the join, as the render loop ends on this flag alone.
    stop = true;
    audio.join();
    // The last round is i = 199, and 199 % 18 is 1. In the input grid a button's index equals its
    // channel value, with Omni at 0 and MPE at 17, so this expects channel 1.
    EXPECT_EQ(engine.midi().inputChannel.load(), 199 % 18);
}

namespace
{
// Device lists held in memory, so that the tests can add devices and see what the port list chose
// without touching the machine's own ports.
struct FakeDevices : ZKDeviceSource
{
    juce::Array<juce::MidiDeviceInfo> midiOutputs() override { return outs; }
    juce::Array<juce::MidiDeviceInfo> midiInputs() override { return ins; }
    void setDefaultMidiOutput(const juce::String& id) override { defaultOut = id; }
    void setMidiInputEnabled(const juce::String& id, bool on) override { enabled[id] = on; }
    // An id never seen before is entered as false by the map, so it reads as disabled.
    bool isMidiInputEnabled(const juce::String& id) override { return enabled[id]; }
    juce::StringArray audioOutputNames() override { return audio; }
    juce::String currentAudioOutput() override { return currentAudio; }
    void setAudioOutput(const juce::String& name) override { currentAudio = name; }

    // The engine's own port sits in the middle on purpose: rows and devices then have different
    // indices, and a mix-up between them would pick the wrong device.
    juce::Array<juce::MidiDeviceInfo> outs { juce::MidiDeviceInfo("Synth A", "a"), juce::MidiDeviceInfo("ZKMIDIIn", "own"), juce::MidiDeviceInfo("Synth B", "b") };
    juce::Array<juce::MidiDeviceInfo> ins { juce::MidiDeviceInfo("Keys", "k"), juce::MidiDeviceInfo("Pads", "p") };
    juce::StringArray audio { "Speakers", "Headphones" };
    juce::String defaultOut, currentAudio = "Speakers";
    std::map<juce::String, bool> enabled;
};

// Keys are stored in lower case, so the port list may use any case. Tests that reach into values
// directly must use lower-case keys. A missing key reads as an empty string.
struct FakePreferences : ZKPortPreferences
{
    juce::String getPrefValue(const juce::String& key) override { return values[key.toLowerCase()]; }
    void setPrefValue(const juce::String& key, const juce::String& value) override { values[key.toLowerCase()] = value; }
    std::map<juce::String, juce::String> values;
};
} // namespace

TEST(PortList, PopulatesRebuildsAndClearsTheLitOutput)
{
    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    FakeDevices devices;
    FakePreferences prefs;
    // Differs in case from the device "Synth B", so the saved name has to be matched without
    // regard to case.
    prefs.values["midiout"] = "synth b";
    ZKJuceMidiPortList list(engine.front.get(), &prefs, midiOutputPort);
    list.update(); // no device source: nothing
    EXPECT_EQ(list.toggles.size(), 0);
    list.setBounds(0, 0, 300, 100);
    list.setDeviceSource(&devices);
    ASSERT_EQ(list.toggles.size(), 2); // the engine's own port is skipped
    // The skipped port still counts here, so this is the number of devices found and not the
    // number of rows.
    EXPECT_EQ(list.deviceCount, 3);
    // Row 1 is device 2, "Synth B", because the engine's own port between them has no row.
    EXPECT_TRUE(list.toggles[1]->getToggleState());
    EXPECT_EQ(devices.defaultOut, "b");
    // Two rows of 42.
    EXPECT_EQ(list.content.getHeight(), 84);

    // With the same devices, updating again must not append a second set of rows. A changed device
    // list, as below, does bring a new row.
    list.update();
    EXPECT_EQ(list.toggles.size(), 2);
    devices.outs.add(juce::MidiDeviceInfo("Synth C", "c"));
    list.update();
    EXPECT_EQ(list.toggles.size(), 3);

    // Clicking the lit row turns it off: the default output is cleared and the preference emptied,
    // so the choice does not come back from the preferences.
    list.toggles[1]->triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(list.toggles[1]->getToggleState());
    EXPECT_EQ(devices.defaultOut, "");
    EXPECT_EQ(prefs.values["midiout"], "");
    // The device gets the id and the preference gets the name.
    list.toggles[0]->triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(devices.defaultOut, "a");
    EXPECT_EQ(prefs.values["midiout"], "Synth A");
}

TEST(PortList, AnEmptyMidiInLeavesRestoredInputsAsTheyAre)
{
    testsupport::ScopedDefaultLook look;
    FakeDevices devices;
    FakePreferences prefs;
    // Enabled without any saved preference, as when the state was restored from elsewhere. An
    // empty preference must not be taken to mean that every input is to be switched off.
    devices.enabled["p"] = true;
    ZKJuceMidiPortList list(nullptr, &prefs, midiInputPort);
    list.setDeviceSource(&devices);
    EXPECT_TRUE(devices.enabled["p"]);
    EXPECT_TRUE(list.toggles[1]->getToggleState()); // the list shows what the wrapper restored
    EXPECT_FALSE(list.toggles[0]->getToggleState());

    // With a name saved, the preference decides: setting the source again enables the named input
    // and disables the other.
    prefs.values["midiin"] = "Keys";
    list.setDeviceSource(&devices);
    EXPECT_TRUE(devices.enabled["k"]);
    EXPECT_FALSE(devices.enabled["p"]);
    // The input was lit by the step above, so this click switches the device off and empties the
    // preference.
    list.toggles[0]->triggerClick();
    testsupport::pumpMessages();
    EXPECT_FALSE(devices.enabled["k"]);
    EXPECT_EQ(prefs.values["midiin"], "");
}

// ---------------------------------------------------------------------------------------------

namespace
{
// A section with a given number of plain rows. An empty title adds no label, which gives the low
// header that the height cases compare with the titled one.
struct TitledSection : CVSection
{
    TitledSection(juce::Component* owner, const juce::String& t, int rows) : CVSection(owner)
    {
        title = t;
        if (t.isNotEmpty())
        {
            titleLabel.setText(t, juce::dontSendNotification);
            addAndMakeVisible(titleLabel);
        }
        for (int i = 0; i < rows; ++i)
        {
            auto* row = options.add(new CVSectionOption(juce::String(i), 0));
            row->checkbox.setButtonText("Row " + juce::String(i));
            addAndMakeVisible(row);
        }
    }
};

// Puts each section both in sections, which the panel lays out, and in content, which shows it.
// With one of the two missing it would be unplaced or unseen.
struct Panel : CVSectionPanel
{
    Panel() : CVSectionPanel(nullptr) {}
    TitledSection& add(const juce::String& title, int rows)
    {
        auto* s = new TitledSection(this, title, rows);
        sections.add(s);
        content.addAndMakeVisible(s);
        return *s;
    }
};
} // namespace

TEST(CVMenus, SectionHeights)
{
    testsupport::ScopedDefaultLook look;
    // The header is 52 with a title and 10 without, each row adds 42 unless the section is
    // collapsed, and a separator adds 3. A titled section with two rows and a separator is 52 + 84
    // + 3 = 139.
    const struct
    {
        const char* title;
        int rows;
        bool collapsed, separator;
        int height;
    } cases[] = {
        { "", 3, false, false, 10 + 42 * 3 }, { "", 0, false, false, 10 },         { "Inputs", 2, false, false, 52 + 84 },
        { "Inputs", 2, true, false, 52 },     { "Inputs", 2, false, true, 52 + 84 + 3 }, { "", 1, false, true, 10 + 42 + 3 },
    };
    for (const auto& c : cases)
    {
        Panel panel;
        auto& s = panel.add(c.title, c.rows);
        s.collapsed = c.collapsed;
        s.showSeparator = c.separator;
        // Set after the flags, because this is what triggers the layout that reads them.
        panel.setBounds(0, 0, 400, 1000);
        EXPECT_EQ(s.getHeight(), c.height) << c.title << " " << c.rows;
        EXPECT_EQ(s.getWidth(), 400 - panel.viewport.getScrollBarThickness());
        // The panel is far taller than its one section, so the viewport shrinks to the content.
        EXPECT_EQ(panel.viewport.getHeight(), c.height);
    }
}

TEST(CVMenus, OnlyTheChevronCollapses)
{
    testsupport::ScopedDefaultLook look;
    Panel panel;
    auto& s = panel.add("Inputs", 3);
    panel.add("", 2);
    panel.setBounds(0, 0, 400, 1000);
    const int W = s.getWidth();
    EXPECT_EQ(s.chevronBounds, juce::Rectangle<int>(W - 45, 9, 25, 25));
    // On the title but well to the left of the chevron, so nothing may collapse.
    testsupport::Mouse(s).click({ 100.0f, 20.0f });
    EXPECT_FALSE(s.collapsed);
    // 12 pixels into the 25 pixel wide chevron, and y = 20 lies between its top at 9 and its
    // bottom at 34.
    testsupport::Mouse(s).click({ static_cast<float>(W - 45 + 12), 20.0f });
    EXPECT_TRUE(s.collapsed);
    EXPECT_EQ(s.getHeight(), 52);
    EXPECT_FALSE(s.options[0]->isVisible());
    // The next section moves up to directly below the collapsed header.
    EXPECT_EQ(panel.sections[1]->getY(), 52);
    testsupport::Mouse(s).click({ static_cast<float>(W - 45 + 12), 20.0f });
    EXPECT_FALSE(s.collapsed);
    EXPECT_TRUE(s.options[2]->isVisible());
    // Rows start at 42, so the third is at 42 + 2 * 42 = 126. The header's other 10 pixels lie
    // below the last row.
    EXPECT_EQ(s.options[2]->getY(), 42 + 84);
}

TEST(CVMenus, TheTickedPillAndItsHoverAlpha)
{
    testsupport::ScopedDefaultLook look;
    BrevinaCVMenuCheckboxLookAndFeel rowLook;
    juce::ToggleButton b;
    b.setBounds(0, 0, 300, 42);
    b.setToggleState(true, juce::dontSendNotification);
    const auto hl = ZKLookAndFeel::MENU_HIGHLIGHT;
    // The look is called directly and painted into an image, so hover can be passed as an argument
    // without a real mouse.
    auto plain = testsupport::paintWith(300, 42, [&](juce::Graphics& g) { rowLook.drawToggleButton(g, b, false, false); });
    EXPECT_TRUE(testsupport::probes(plain, { { "inside the pill", { 20, 21 }, hl.getARGB() },
                                             { "left of the pill", { 5, 21 }, 0x00000000 },
                                             { "right of the pill", { 292, 21 }, 0x00000000 } }));
    auto hover = testsupport::paintWith(300, 42, [&](juce::Graphics& g) { rowLook.drawToggleButton(g, b, true, false); });
    // 204 is 80 percent of 255; the margin of 2 allows for rounding while painting.
    EXPECT_NEAR(hover.getPixelAt(20, 21).getAlpha(), 204, 2);
    b.setToggleState(false, juce::dontSendNotification);
    auto off = testsupport::paintWith(300, 42, [&](juce::Graphics& g) { rowLook.drawToggleButton(g, b, false, false); });
    EXPECT_EQ(off.getPixelAt(20, 21).getAlpha(), 0);
}

TEST(CVMenus, RowsReportClicksAndFollowTheirState)
{
    testsupport::ScopedDefaultLook look;
    CVSectionOption row("id", 0);
    row.setBounds(0, 0, 300, 42);
    int calls = 0;
    // The callback sets the checkbox itself, without a notification. The row must still end up
    // selected, and the count of one shows that the change did not call back a second time.
    row.setToggleFunc([&] {
        ++calls;
        row.checkbox.setToggleState(true, juce::dontSendNotification);
    });
    row.checkbox.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(row.selected);
    EXPECT_EQ(row.getComponentID(), "id");
}

TEST(CVMenus, OutsidePressClosesOnReleaseInsidePressDoesNot)
{
    testsupport::ScopedDefaultLook look;
    juce::Component editor;
    editor.setBounds(0, 0, 1000, 1000);
    Panel panel;
    editor.addAndMakeVisible(panel);
    panel.add("Inputs", 2);
    panel.setBounds(100, 100, 400, 600);
    panel.setVisible(true);
    // Makes an event whose position is relative to the given component. The tests hand it to the
    // panel's own handlers, so a press and its release can land on different components.
    auto pressAt = [&](juce::Component& c, juce::Point<float> p) {
        const auto e = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), p,
                                        juce::Time::getCurrentTime(), 1, false);
        return e;
    };
    // Inside the list, released outside: stays.
    panel.mouseDown(pressAt(panel, { 50.0f, 60.0f }));
    // Where the press began decides, so a drag that starts in the list and ends outside leaves the
    // panel open.
    panel.mouseUp(pressAt(editor, { 900.0f, 900.0f }));
    EXPECT_TRUE(panel.isVisible());
    // Outside, released inside: closes.
    panel.mouseDown(pressAt(editor, { 900.0f, 900.0f }));
    // The reverse case: the press was outside, and releasing over the list does not save the panel
    // from closing.
    panel.mouseUp(pressAt(panel, { 50.0f, 60.0f }));
    EXPECT_FALSE(panel.isVisible());
    // Below the sections, on the panel's own background, counts as outside.
    panel.setVisible(true);
    // The one section is 52 + 84 = 136 high, so y = 500 is inside the panel's 600 but below the
    // list.
    panel.mouseDown(pressAt(panel, { 50.0f, 500.0f }));
    panel.mouseUp(pressAt(panel, { 50.0f, 500.0f }));
    EXPECT_FALSE(panel.isVisible());
    // Without closeOnOutsideClick it never closes itself.
    panel.setVisible(true);
    panel.closeOnOutsideClick = false;
    panel.mouseDown(pressAt(editor, { 900.0f, 900.0f }));
    panel.mouseUp(pressAt(editor, { 900.0f, 900.0f }));
    EXPECT_TRUE(panel.isVisible());
}

TEST(CVMenus, DestroyedWhileShownUnregistersItsGlobalListener)
{
    testsupport::ScopedDefaultLook look;
    {
        // The inner scope destroys the panel while it is still visible, so its destructor has to
        // do the unregistering that hiding it would otherwise do.
        Panel panel;
        panel.add("Inputs", 2);
        panel.setBounds(0, 0, 300, 300);
        panel.setVisible(true);
    }
    // A press routed to the desktop's global listeners reaches nothing stale.
    juce::Component other;
    other.setBounds(0, 0, 10, 10);
    testsupport::Mouse(other).click({ 2.0f, 2.0f });
    // There is no value to compare: the test passes by getting here without a call into the
    // destroyed panel.
    SUCCEED();
}
