// The button controls, the three-stage button and the stepped knob, driven by synthetic
// events.

#include "BrevinaImages.h"
#include "GuiTestSupport.h"
#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceKnobs.h"

#include <memory>
#include <string>
#include <vector>

using testsupport::Mouse;

namespace
{
// One list shared by several listeners, so the order of calls between them can be compared and not
// just their number.
struct Log
{
    std::vector<std::string> entries;
    void add(std::string s) { entries.push_back(std::move(s)); }
};

// Adds " down" to the entry if the watched button is already pressed when the topic arrives. An
// entry without it therefore shows that the report came before the press took effect.
struct RecordingHelp : ZKQuickHelpListener
{
    explicit RecordingHelp(Log& l, juce::Button* watched = nullptr) : log(l), button(watched) {}
    void topicChanged(int topic) override
    {
        log.add("topic " + std::to_string(topic) + (button != nullptr && button->isDown() ? " down" : ""));
    }
    Log& log;
    juce::Button* button;
};

struct RecordingButtonListener : juce::Button::Listener
{
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

juce::Image switchPicture() { return BrevinaImages::get("switch.png"); }

// Gives the control a size and makes it visible without a parent, so that the events aimed at {
// 50, 50 } hit its centre. Returns its argument to allow use inside an expression.
template <typename B>
B& placed(B& b)
{
    b.setBounds(0, 0, 100, 100);
    b.setVisible(true);
    return b;
}
} // namespace

TEST(Buttons, ReturnAndSpaceClickNothing)
{
    testsupport::ScopedDefaultLook look;
    RecordingButtonListener listener;
    ZKJuceButton stomp(switchPicture(), &listener);
    ZKJuceButtonCheckbox checkbox;
    // The checkbox takes no listener in its constructor, unlike the other five, so it is added
    // here and removed at the end.
    checkbox.addListener(&listener);
    ZKJuceButtonText text("Text", &listener, nullptr);
    ZKJuceButtonToggle toggle(switchPicture(), &listener, nullptr, 0);
    ZKJuceButtonNotification notification(switchPicture(), &listener);
    ZKJuceButtonToggleSwipe swipe(switchPicture(), &listener);
    juce::Button* buttons[] = { &stomp, &checkbox, &text, &toggle, &notification, &swipe };
    for (auto* b : buttons)
    {
        placed(*b);
        EXPECT_FALSE(b->getWantsKeyboardFocus());
        for (const auto& key : { juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::spaceKey) })
            EXPECT_FALSE(testsupport::pressKey(*b, key));
    }
    // JUCE buttons post the click of a key press as a message. Without pumping, a wrongly
    // triggered click would still be queued and the zero below would prove nothing.
    testsupport::pumpMessages();
    EXPECT_EQ(listener.clicks, 0);
    for (auto* b : buttons)
        EXPECT_FALSE(b->getToggleState());
    checkbox.removeListener(&listener);
}

TEST(Buttons, ToggleReportsItsTopicBeforeThePress)
{
    testsupport::ScopedDefaultLook look;
    Log log;
    ZKJuceButtonToggle toggle(switchPicture(), nullptr, nullptr, 12);
    RecordingHelp help(log, &toggle);
    // Set afterwards and not through the constructor, because the recorder itself needs the
    // toggle's address.
    toggle.help = &help;
    placed(toggle);
    Mouse(toggle).press({ 50, 50 });
    EXPECT_TRUE(toggle.isDown());
    Mouse(toggle).release();
    Mouse(toggle).click({ 50, 50 });
    // One entry for each of the two presses, and neither says " down": the topic arrived while the
    // button was still up.
    EXPECT_EQ(log.entries, (std::vector<std::string> { "topic 12", "topic 12" }));

    // Topic 0, or no listener: nothing reported.
    ZKJuceButtonToggle silent(switchPicture(), nullptr, &help, 0);
    ZKJuceButtonToggle unheard(switchPicture(), nullptr, nullptr, 5);
    Mouse(placed(silent)).click({ 50, 50 });
    Mouse(placed(unheard)).click({ 50, 50 });
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_TRUE(silent.getToggleState()) << "clicking toggles it";
}

// Covers the two ways to switch. Dragging more than 10 units towards the other side switches
// during the drag, and the release then changes nothing. A movement of up to 10 units counts as a
// click and toggles on release. Dragging further than that towards the side the switch is already
// on does neither, as with off and -40.
TEST(Buttons, SwipeSwitch)
{
    testsupport::ScopedDefaultLook look;
    RecordingButtonListener listener;
    ZKJuceButtonToggleSwipe swipe(switchPicture(), &listener);
    placed(swipe);
    struct Case
    {
        bool startOn;
        float pressX, dx;
        bool afterDrag, afterRelease;
    };
    // Distances count from the press rounded to a whole unit.
    const Case cases[] = {
        { false, 50.0f, 10.0f, false, true }, { false, 50.0f, 10.5f, true, true },  { false, 50.0f, -40.0f, false, false },
        { true, 50.0f, 40.0f, true, true },   { true, 50.0f, -10.0f, true, false }, { true, 50.0f, -10.5f, false, false },
        { false, 50.0f, 0.0f, false, true },  { true, 50.0f, 3.0f, true, false },   { false, 50.4f, 10.1f, true, true },
    };
    for (const auto& c : cases)
    {
        // Sets the start position silently, so the counter sees only what the mouse does.
        swipe.setToggleState(c.startOn, juce::dontSendNotification);
        listener.clicks = 0;
        Mouse m(swipe);
        m.press({ c.pressX, 50 }).dragBy(c.dx, 0.0f);
        testsupport::pumpMessages();
        EXPECT_EQ(swipe.getToggleState(), c.afterDrag) << c.startOn << " by " << c.dx;
        m.release();
        testsupport::pumpMessages();
        EXPECT_EQ(swipe.getToggleState(), c.afterRelease) << c.startOn << " by " << c.dx;
        // One click for a real change of state, whether it came during the drag or on release, and
        // none when the switch ends where it started.
        EXPECT_EQ(listener.clicks, c.startOn != c.afterRelease ? 1 : 0) << c.startOn << " by " << c.dx;
    }
}

TEST(Buttons, NotificationBadge)
{
    testsupport::ScopedDefaultLook look;
    ZKJuceButtonNotification b(switchPicture(), nullptr);
    b.setBounds(0, 0, 120, 120);
    const auto plain = testsupport::paint(b);
    b.count = 1;
    const auto one = testsupport::paint(b);
    // The badge hangs on the right edge, so the probes count from there: with a width of 120 they
    // sit at x = 82 and x = 87.
    EXPECT_TRUE(testsupport::probes(one, { { "badge ring", { 120 - 38, 20 }, 0xff1a1a1a, 4 }, { "badge", { 120 - 33, 12 }, 0xffe03a1b, 4 } }));
    // Rows 40 to 119 must match the picture without a badge: the badge stays in the top 40 rows.
    EXPECT_EQ(testsupport::countDifferent(plain.getClippedImage({ 0, 40, 120, 80 }), one.getClippedImage({ 0, 40, 120, 80 })), 0);
    b.count = 0;
    // Zero and negative counts draw no badge at all.
    EXPECT_EQ(testsupport::countDifferent(plain, testsupport::paint(b)), 0);
    b.count = -3;
    EXPECT_EQ(testsupport::countDifferent(plain, testsupport::paint(b)), 0);
}

namespace
{
// What the parameter attachment does with each change: one undoable step per value.
struct FakeAttachment : juce::Slider::Listener
{
    explicit FakeAttachment(juce::UndoManager& u) : undo(u) {}
    // An action without effect. It has to return true from perform, since the undo manager drops
    // an action that fails, and with it there would be no transaction to name.
    struct SetValue : juce::UndoableAction
    {
        bool perform() override { return true; }
        bool undo() override { return true; }
    };
    void sliderValueChanged(juce::Slider* s) override
    {
        values.push_back(s->getValue());
        // The undo manager takes ownership of the action and deletes it.
        undo.perform(new SetValue());
    }
    juce::UndoManager& undo;
    std::vector<double> values;
};
} // namespace

TEST(ThreeStageButton, ClicksCycleWithOneNamedTransactionEach)
{
    testsupport::ScopedDefaultLook look;
    juce::UndoManager undo;
    FakeAttachment attachment(undo);
    Log log;
    RecordingHelp help(log);
    ZKJuceButtonThreeStage b(BrevinaImages::get("switch3_stage0.png"), BrevinaImages::get("switch3_stage1.png"),
                             BrevinaImages::get("switch3_stage2.png"), &undo, &attachment, nullptr, &help, 7);
    placed(b);
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i)
    {
        Mouse m(b);
        m.press({ 50, 50 });
        // The mouse acts on the outer control, yet the inner button has to show the pressed look
        // until the release.
        EXPECT_EQ(b.button.getState(), juce::Button::buttonDown);
        m.release();
        EXPECT_EQ(b.button.getState(), juce::Button::buttonNormal);
        testsupport::pumpMessages();
        seen.push_back(b.getValue());
    }
    // The third click wraps from 2 back to 0.
    EXPECT_EQ(seen, (std::vector<double> { 1.0, 2.0, 0.0 }));
    EXPECT_EQ(log.entries, (std::vector<std::string> { "topic 7", "topic 7", "topic 7" }));
    const auto names = undo.getUndoDescriptions();
    ASSERT_EQ(names.size(), 3);
    // Each name carries the value before the click, so the wrapping click is the one with old
    // value 2. Three names also show that the clicks were not merged into one undo step.
    EXPECT_TRUE(names.contains("ZKJuceButtonThreeStage button press - old value 0"));
    EXPECT_TRUE(names.contains("ZKJuceButtonThreeStage button press - old value 1"));
    EXPECT_TRUE(names.contains("ZKJuceButtonThreeStage button press - old value 2"));
    // The contains checks leave the order open; this one pins the newest step.
    EXPECT_EQ(undo.getUndoDescription(), "ZKJuceButtonThreeStage button press - old value 2");
}

TEST(ThreeStageButton, DragsDoubleClickResetAndWheelDoNothing)
{
    testsupport::ScopedDefaultLook look;
    // Images, undo manager, listeners and help may all be missing; the button still has to step.
    ZKJuceButtonThreeStage b({}, {}, {}, nullptr, nullptr, nullptr, nullptr, 0);
    placed(b);
    b.setDoubleClickReturnValue(true, 0.0);
    // Distances count from the press, so the pointer goes 80 units above it and then 80 below
    // before the release. The value moves from 0 to 1 once.
    Mouse(b).press({ 50, 50 }).dragBy(0, -80).dragBy(0, 80).release();
    EXPECT_EQ(b.getValue(), 1.0) << "a drag advances exactly one position, on release";
    Mouse(b).wheel({ 50, 50 }, 1.0f).wheel({ 50, 50 }, -1.0f);
    EXPECT_EQ(b.getValue(), 1.0);
    Mouse(b).doubleClick({ 50, 50 });
    // From 1 the first click steps to 2 and the second wraps to 0.
    EXPECT_EQ(b.getValue(), 0.0) << "a double click is two clicks, never a reset";
}

TEST(ThreeStageButton, StageFollowsValuesFromOutside)
{
    testsupport::ScopedDefaultLook look;
    ZKJuceButtonThreeStage b({}, {}, {}, nullptr, nullptr, nullptr, nullptr, 0);
    // A step of 0.5 lets the slider hold 0.5 and 1.5, which whole steps would snap away.
    b.setNormalisableRange({ 0.0, 2.0, 0.5 });
    // Only the two ends show stages 0 and 2, and all between shows 1. It is no rounding, since 1.5
    // gives 1. Neighbouring rows differ in value, so each setValue is a real change.
    const std::pair<double, int> cases[] = { { 2.0, 2 }, { 0.0, 0 }, { 1.0, 1 }, { 0.5, 1 }, { 1.5, 1 } };
    for (const auto& [value, stage] : cases)
    {
        b.setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(b.stage(), stage) << value;
    }
}

namespace
{
// Stands for the page that owns the knob and writes into the same log as the help recorder.
struct RecordingPage : juce::Slider::Listener
{
    explicit RecordingPage(Log& l) : log(l) {}
    void sliderValueChanged(juce::Slider*) override { log.add("changed"); }
    void sliderDragStarted(juce::Slider*) override { log.add("page drag"); }
    Log& log;
};
} // namespace

TEST(SteppedKnob, APressWithoutMotionKeepsTheValue)
{
    testsupport::ScopedDefaultLook look;
    struct Range
    {
        double start, end;
        int steps;
    };
    // In these rows steps is the number of whole values, such as 5 - 1 + 1 = 5. The range from 1
    // to 5 checks that a start other than 0 does not shift the result.
    for (const auto& r : { Range { 0.0, 4.0, 5 }, Range { 1.0, 5.0, 5 }, Range { 0.0, 2.0, 3 } })
    {
        ZKJuceKnobSnap knob(BrevinaImages::knobA(), r.steps, 0, 20, { r.start, r.end, 1.0 }, nullptr, nullptr, 0);
        placed(knob);
        for (double v = r.start; v <= r.end; v += 1.0)
        {
            knob.setValue(v);
            Mouse(knob).press({ 50, 50 }).dragBy(0.0f, 0.0f).release();
            // One unit of movement is too little to leave a step. The press is at the same point
            // for each value, so the knob must not jump to a position derived from the pointer.
            Mouse(knob).press({ 50, 50 }).dragBy(0.0f, 1.0f).release();
            EXPECT_EQ(knob.getValue(), v) << r.start << ".." << r.end;
        }
    }
}

TEST(SteppedKnob, ReportsItsTopicBeforeThePagesDragStart)
{
    testsupport::ScopedDefaultLook look;
    Log log;
    RecordingHelp help(log);
    RecordingPage page(log);
    ZKJuceKnobSnap knob(BrevinaImages::knobA(), 4, 0, 20, { 0.0, 4.0, 1.0 }, &page, &help, 31);
    placed(knob);
    Mouse(knob).press({ 50, 50 }).release();
    // Guards the two indexed reads; further entries after them are allowed.
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0], "topic 31");
    EXPECT_EQ(log.entries[1], "page drag");

    log.entries.clear();
    ZKJuceKnobSnap quiet(BrevinaImages::knobA(), 4, 0, 20, { 0.0, 4.0, 1.0 }, &page, &help, 0);
    Mouse(placed(quiet)).press({ 50, 50 }).release();
    // The exact comparison also rules out "changed": pressing and releasing alone sends no new
    // value.
    EXPECT_EQ(log.entries, (std::vector<std::string> { "page drag" }));
}
