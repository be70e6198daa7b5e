// MIDI learn on the real engine: controllers fed through its MIDI parser, badges refreshed as
// the overlay's timer does, and the CC dialog's Set, Clear and bit-width buttons.

#include "GuiTestSupport.h"
#include "ZKJuceMidiLearn.h"
#include "support/MidiFixture.h"

#include <atomic>
#include <thread>

namespace
{
// Stands in for the window that owns the overlay: it records each request and, once a dialog is
// attached, passes the request on as a real owner would.
struct Owner : MidiLearnOverlayOwner
{
    void postCommandMessage(int command) override { commands.push_back(command); }
    void showMidiCCDialog(int index, int cc, bool is14Bit) override
    {
        shown = { index, cc, is14Bit };
        if (dialog != nullptr)
            dialog->show(index, cc, is14Bit);
    }
    std::vector<int> commands;
    // The -9 start values cannot be mistaken for a real call, where -1 already means no
    // controller.
    std::tuple<int, int, bool> shown { -9, -9, false };
    ZKJucePopupMidiLearn* dialog = nullptr;
};

// Builds a left click whose event component is the given one. The tests hand it straight to the
// overlay's mouse methods, so that component alone tells the overlay whether a badge or its own
// background was hit.
juce::MouseEvent eventOn(juce::Component& c, int clicks)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                            juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), clicks, false);
}

// Member order is part of the design: the overlay and the dialog take pointers to the engine and
// the owner in the constructor, so those two are declared earlier and destroyed later.
struct Rig
{
    Rig() : overlay(&owner, engine.front.get()), dialog(engine.front.get())
    {
        // Closes the loop from overlay to owner to dialog. It happens in the body because the
        // overlay needs the owner before the dialog exists.
        owner.dialog = &dialog;
        page.setBounds(0, 0, 800, 400);
        for (int i = 0; i < 3; ++i)
        {
            controls[i].setBounds(100 * i, 50, 60, 80);
            page.addAndMakeVisible(controls[i]);
        }
        overlay.setBounds(0, 0, 2048, 1515);
        dialog.setBounds(0, 0, 700, 400);
        dialog.setVisible(false);
        // Learning is on for each test that uses the rig; a test that wants plain controller input
        // has to end it.
        engine.midi().beginLearn();
        overlay.setVisible(true);
        overlay.add("a", controls[0], 0, 0);
        overlay.add("b", controls[1], 0, 0);
        overlay.add("c", controls[2], 0, 0);
    }
    // The index follows the order of the add calls: 0 is "a", 1 is "b" and 2 is "c".
    ZKJuceMidiLearnWidget& badge(int i) { return *overlay.badges[i]; }
    void pick(int i) { overlay.mouseDown(eventOn(badge(i), 1)); }
    // Sends a control change on the first channel and then drains the input queue, so its effect
    // on the mapping is in place on return without rendering a block. The badges still need a
    // refresh.
    void controller(int cc, int value = 64)
    {
        engine.send(0xB0, static_cast<uint8_t>(cc), static_cast<uint8_t>(value));
        engine.midi().processQueuedInput();
    }

    testsupport::ScopedDefaultLook look;
    testsupport::MidiEngine engine;
    Owner owner;
    juce::Component page;
    juce::Slider controls[3];
    ZKJuceMidiLearnOverlay overlay;
    ZKJucePopupMidiLearn dialog;
};
} // namespace

TEST(MidiLearn, BadgesFollowLearnedControllers)
{
    Rig r;
    ASSERT_EQ(r.overlay.badges.size(), 3);
    // The badge sits at the control's top left corner and is 60 high although the control is 80.
    EXPECT_EQ(r.badge(0).getBounds(), juce::Rectangle<int>(0, 50, 60, 60));
    // Learning decides on the second message. 7 and 39 lie 32 apart, so they form a 14-bit pair
    // named after the lower number, in either order. 7 and 40 do not, so the later one wins. 119
    // is the highest number accepted; 120 is ignored, which leaves 7 as a lone first message and
    // the badge at "-".
    const struct
    {
        int first, second;
        const char* text;
        bool is14Bit;
    } cases[] = { { 7, 39, "7", true }, { 7, 40, "40", false }, { 39, 7, "7", true }, { 5, 119, "119", false }, { 7, 120, "-", false } };
    for (const auto& c : cases)
    {
        // Removes the mapping of the previous case. Without it the last case would still show
        // "119" and not "-".
        r.engine.front->setMappingForParam(r.engine.param("a")->paramIndex, -1);
        r.pick(0);
        r.controller(c.first);
        r.controller(c.second);
        r.overlay.refreshWidgets();
        EXPECT_EQ(r.badge(0).text, c.text) << c.first << " then " << c.second;
        EXPECT_EQ(r.badge(0).is14Bit, c.is14Bit) << c.first << " then " << c.second;
        EXPECT_TRUE(r.badge(0).selected);
    }
    // One message maps nothing.
    r.engine.front->setMappingForParam(r.engine.param("b")->paramIndex, -1);
    r.pick(1);
    r.controller(9);
    r.overlay.refreshWidgets();
    EXPECT_EQ(r.badge(1).text, "-");
}

TEST(MidiLearn, TheTimerRefreshesTheBadges)
{
    // The badges follow a learned controller on the overlay's own timer, not at the message:
    // the new number shows only once the timer has run. No time bound: a loaded machine may
    // run the timer late, which a musician would not call wrong.
    Rig r;
    r.overlay.startTimer(250);
    r.pick(2);
    // Sent twice because one message maps nothing; the same number again confirms it as a 7-bit
    // controller.
    r.controller(11);
    r.controller(11);
    EXPECT_NE(r.badge(2).text, "11");
    const auto start = juce::Time::getMillisecondCounter();
    // Timer callbacks arrive through the message loop, so it has to be pumped while waiting. The
    // 20 seconds only keep the test from hanging if the timer never fires, and the unsigned
    // subtraction survives a wrap of the counter.
    while (r.badge(2).text != "11" && juce::Time::getMillisecondCounter() - start < 20000)
    {
        testsupport::pumpMessages();
        juce::Thread::sleep(5);
    }
    EXPECT_EQ(r.badge(2).text, "11");
    EXPECT_EQ(r.overlay.getTimerInterval(), 250);
    r.overlay.stopTimer();
}

TEST(MidiLearn, BackgroundClickClearsTheTarget)
{
    Rig r;
    r.pick(0);
    // The event names the overlay itself and no badge, which drops both the selected badge and the
    // engine's learn target.
    r.overlay.mouseDown(eventOn(r.overlay, 1));
    EXPECT_EQ(r.overlay.selected, nullptr);
    EXPECT_EQ(r.engine.midi().learnTarget.load(), nullptr);
    r.controller(20);
    // Two messages are needed here too: a single one would map nothing even with a target, and the
    // check would pass for the wrong reason.
    r.controller(20);
    EXPECT_EQ(r.engine.param("a")->midiCC, -1);
}

TEST(MidiLearn, ControllerZeroShowsZero)
{
    Rig r;
    // 0 is a real controller number and -1 stands for unmapped, so a test for "greater than zero"
    // in the badge code would wrongly show "-".
    r.engine.front->setMappingForParam(r.engine.param("a")->paramIndex, 0);
    r.overlay.refreshWidgets();
    EXPECT_EQ(r.badge(0).text, "0");
}

TEST(MidiLearn, ReRegisteringMovesTheOneBadge)
{
    Rig r;
    // Adding an id again must move its badge, not create another. The last pass has i = 999, so
    // the control is at x = 99 and the badge at 99 + 3 = 102 across and 50 + 4 = 54 down.
    for (int i = 0; i < 1000; ++i)
    {
        r.controls[0].setTopLeftPosition(i % 300, 50);
        r.overlay.add("a", r.controls[0], 3, 4);
    }
    EXPECT_EQ(r.overlay.badges.size(), 3);
    EXPECT_EQ(r.badge(0).getPosition(), juce::Point<int>(999 % 300 + 3, 54));
    // Unknown ids and empty ids make no badge.
    r.overlay.add("", r.controls[0], 0, 0);
    r.overlay.add("nonesuch", r.controls[0], 0, 0);
    EXPECT_EQ(r.overlay.badges.size(), 3);
}

TEST(MidiLearn, ABadgeOfAHiddenPageHidesAtTheNextRefresh)
{
    Rig r;
    // Only the page is hidden; the control's own visible flag stays set. The refresh therefore has
    // to take the control's parents into account.
    r.page.setVisible(false);
    r.overlay.refreshWidgets();
    EXPECT_FALSE(r.badge(0).isVisible());
    r.page.setVisible(true);
    r.overlay.refreshWidgets();
    EXPECT_TRUE(r.badge(0).isVisible());
}

TEST(MidiLearn, DoubleClickOpensTheDialogAndCloseButtonPosts1046)
{
    Rig r;
    r.engine.front->setMappingForParam(r.engine.param("b")->paramIndex, 33, 1);
    // Runs the whole chain: the overlay finds the badge, asks the owner, and the owner opens the
    // dialog with the parameter's index, controller and width.
    r.overlay.mouseDoubleClick(eventOn(r.badge(1), 2));
    EXPECT_EQ(r.owner.shown, std::make_tuple(r.engine.param("b")->paramIndex, 33, true));
    EXPECT_TRUE(r.dialog.isVisible());
    EXPECT_EQ(r.dialog.bitWidthButton.getButtonText(), "Make 7-bit");
    r.overlay.closeButton.triggerClick();
    // triggerClick only posts the click, so the command and the hidden button can be checked only
    // after pumping.
    testsupport::pumpMessages();
    EXPECT_EQ(r.owner.commands, std::vector<int> { 1046 });
    EXPECT_FALSE(r.overlay.closeButton.isVisible());
}

TEST(MidiCCDialog, TypedNumbers)
{
    // Non-digits are dropped before the number is read, so "1a2" gives 12. Values above 119 are
    // clamped, even those too long for an int, and text without digits gives -1.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = { { "1a2", 12 }, { "500", 119 }, { "", -1 }, { "abc", -1 }, { "0", 0 }, { "99999999999999", 119 }, { "007", 7 } };
    for (const auto& c : cases)
        EXPECT_EQ(ZKJucePopupMidiLearn::parseController(c.text), c.expected) << c.text;

    Rig r;
    const int a = r.engine.param("a")->paramIndex;
    r.dialog.show(a, -1, false);
    r.dialog.numberField.setText("1a2", juce::dontSendNotification);
    EXPECT_TRUE(r.dialog.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(r.engine.param("a")->midiCC, 12);
    EXPECT_FALSE(r.dialog.isVisible());
    r.dialog.show(a, 12, false);
    r.dialog.numberField.setText("", juce::dontSendNotification);
    r.dialog.setButton.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(r.engine.param("a")->midiCC, 12); // no digits: nothing changes
    EXPECT_FALSE(r.dialog.isVisible());
    EXPECT_FALSE(r.dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))); // hidden
}

// The field's text editor is open while the dialog is, and it takes the keys first: Return
// there confirms what it holds, Escape there cancels, and the focus leaving keeps the text.
TEST(MidiCCDialog, ReturnAndEscapeInTheOpenFieldReachTheDialog)
{
    Rig r;
    const int a = r.engine.param("a")->paramIndex;
    r.dialog.show(a, 5, false);
    r.dialog.numberField.showEditor();
    auto* field = r.dialog.numberField.getCurrentTextEditor();
    ASSERT_NE(field, nullptr);
    // Changes only the open editor, while the label beneath still holds 5. Ending with 33 shows
    // that Return commits the editor's text first.
    field->setText("33", false);
    EXPECT_TRUE(field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    testsupport::pumpMessages(); // the editor hands its keys on by a posted message
    EXPECT_FALSE(r.dialog.isVisible());
    EXPECT_EQ(r.engine.param("a")->midiCC, 33);

    r.dialog.show(a, 33, false);
    r.dialog.numberField.showEditor();
    // Fetched again because the label owns its editor and deletes it when editing ends; the
    // earlier pointer is no longer valid.
    field = r.dialog.numberField.getCurrentTextEditor();
    ASSERT_NE(field, nullptr);
    field->setText("44", false);
    EXPECT_TRUE(field->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    testsupport::pumpMessages();
    EXPECT_FALSE(r.dialog.isVisible());
    EXPECT_EQ(r.engine.param("a")->midiCC, 33); // cancelled

    EXPECT_FALSE(r.dialog.numberField.doesLossOfFocusDiscardChanges());
}

TEST(MidiCCDialog, ButtonRowsAndBitWidth)
{
    Rig r;
    const int a = r.engine.param("a")->paramIndex;
    using R = juce::Rectangle<int>;
    // With no controller there are two buttons, with one there are three, and a fourth appears
    // when the width can change. Each row keeps gaps of 20 and ends at x = 680: 370 + 310, 486 +
    // 194 and 545 + 135.
    r.dialog.show(a, -1, false);
    EXPECT_EQ(r.dialog.setButton.getBounds(), R(20, 340, 330, 40));
    EXPECT_EQ(r.dialog.cancelButton.getBounds(), R(370, 340, 310, 40));
    // 96 is the first number without the width button and 95 the last with it.
    r.dialog.show(a, 96, false);
    EXPECT_TRUE(r.dialog.clearButton.isVisible());
    EXPECT_FALSE(r.dialog.bitWidthButton.isVisible());
    EXPECT_EQ(r.dialog.clearButton.getBounds(), R(253, 340, 213, 40));
    EXPECT_EQ(r.dialog.cancelButton.getBounds(), R(486, 340, 194, 40));
    // The width button changes the mapping held by the engine, so the engine must have one; show
    // alone only fills the dialog.
    r.engine.front->setMappingForParam(a, 95);
    r.dialog.show(a, 95, false);
    EXPECT_TRUE(r.dialog.bitWidthButton.isVisible());
    EXPECT_EQ(r.dialog.bitWidthButton.getBounds(), R(370, 340, 155, 40));
    EXPECT_EQ(r.dialog.cancelButton.getBounds(), R(545, 340, 135, 40));
    EXPECT_EQ(r.dialog.bitWidthButton.getButtonText(), "Make 14-bit");
    r.dialog.bitWidthButton.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(r.engine.param("a")->midiCC, 95);
    EXPECT_EQ(r.engine.param("a")->midiCCFlag, 1);
    r.overlay.mouseDoubleClick(eventOn(r.badge(0), 2));
    EXPECT_EQ(r.dialog.bitWidthButton.getButtonText(), "Make 7-bit");

    // Clear unmaps through the engine and resets the learn state.
    r.pick(0);
    // Imitates a learn that has already seen one controller, so that Clear has both a target and a
    // remembered number to reset.
    r.engine.midi().lastCC.store(12);
    r.dialog.clearButton.triggerClick();
    testsupport::pumpMessages();
    EXPECT_EQ(r.engine.param("a")->midiCC, -1);
    EXPECT_EQ(r.engine.param("a")->midiCCFlag, 0);
    // The engine also looks parameters up by controller. A leftover entry there would let
    // controller 95 go on moving the cleared parameter.
    EXPECT_EQ(r.engine.midi().paramsForController(95).size(), 0u);
    EXPECT_EQ(r.engine.midi().learnTarget.load(), nullptr);
    EXPECT_EQ(r.engine.midi().lastCC.load(), -1);
}

TEST(MidiCCDialog, ClearAndSetWhileTheAudioThreadTakesControllers)
{
    Rig r;
    // With learning ended, the dialog is meant to be the one source of mapping changes, so the
    // final check does not depend on thread timing.
    r.engine.midi().endLearn();
    const int a = r.engine.param("a")->paramIndex;
    std::atomic<bool> stop { false };
    // Plays the audio thread: it cycles through controllers 0 to 119 and renders a short block
    // after each, while the test's own thread edits the same mapping.
    std::thread audio([&] {
        for (int i = 0; !stop.load(); ++i)
        {
            r.engine.send(0xB0, static_cast<uint8_t>(i % 120), static_cast<uint8_t>(i % 128));
            r.engine.renderBlock(64);
        }
    });
    for (int i = 0; i < 300; ++i)
    {
        r.dialog.show(a, i % 96, false);
        r.dialog.numberField.setText(juce::String(i % 120), juce::dontSendNotification);
        r.dialog.setMidiLearn();
        r.dialog.show(a, i % 96, false);
        // Each pass ends unmapped, which is why the parameter must read -1 at the end whatever the
        // threads did in between.
        r.dialog.clearMapping();
        r.overlay.refreshWidgets();
    }
    stop = true;
    // The thread uses the rig and the flag by reference, so it must finish before either is read
    // or destroyed.
    audio.join();
    EXPECT_EQ(r.engine.param("a")->midiCC, -1);
}
