// Every control destroyed while its look is set, its listeners are added and its list is
// open: nothing is called afterwards. Also built with AddressSanitizer.

#include "BrevinaImages.h"
#include "GuiTestSupport.h"
#include "ZKJuceButtonThreeStage.h"
#include "ZKJuceButtons.h"
#include "ZKJuceComboBox.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobMod.h"
#include "ZKJuceKnobs.h"

#include <functional>
#include <memory>

namespace
{
// One counter serves all four listener interfaces, so a single number shows whether any callback
// arrived, whichever control sent it.
struct Calls : juce::Button::Listener, ZKJuceSliderListener, ZKQuickHelpListener, juce::ComboBox::Listener
{
    void buttonClicked(juce::Button*) override { ++n; }
    void sliderValueChanged(juce::Slider*) override { ++n; }
    void topicChanged(int) override { ++n; }
    void comboBoxChanged(juce::ComboBox*) override { ++n; }
    int n = 0;
};

juce::Image picture() { return BrevinaImages::get("switch.png"); }
} // namespace

TEST(Lifetime, ControlsDestroyedMidGestureCallNothingAfterwards)
{
    // Declared before everything else in the test, so it is destroyed last and outlives every
    // control that draws with it.
    testsupport::ScopedDefaultLook look;
    juce::UndoManager undo;
    struct Case
    {
        const char* name;
        // The counter comes in by reference because each run has its own. Cases that ignore it
        // have no listener to count, so they can only fail by touching destroyed objects.
        std::function<std::unique_ptr<juce::Component>(Calls&)> make;
        // Leaves something pending that would call back later.
        std::function<void(juce::Component&)> start;
    };
    // Both calls return at once and leave their work on the message queue: triggerClick posts a
    // command, and the async notification waits for the message loop. The slider goes to its
    // maximum because setting an unchanged value would notify nobody.
    auto clickLater = [](juce::Component& c) {
        if (auto* b = dynamic_cast<juce::Button*>(&c))
            b->triggerClick();
        if (auto* s = dynamic_cast<juce::Slider*>(&c))
            s->setValue(s->getMaximum(), juce::sendNotificationAsync);
    };
    const Case cases[] = {
        { "button", [](Calls& c) { return std::make_unique<ZKJuceButton>(picture(), &c); }, clickLater },
        { "checkbox", [](Calls&) { return std::make_unique<ZKJuceButtonCheckbox>(); }, clickLater },
        { "text", [](Calls& c) { return std::make_unique<ZKJuceButtonText>("Row", &c, nullptr); }, clickLater },
        { "toggle", [](Calls& c) { return std::make_unique<ZKJuceButtonToggle>(picture(), &c, &c, 3); }, clickLater },
        { "notification", [](Calls& c) { return std::make_unique<ZKJuceButtonNotification>(picture(), &c); }, clickLater },
        { "swipe", [](Calls& c) { return std::make_unique<ZKJuceButtonToggleSwipe>(picture(), &c); },
          [](juce::Component& c) { testsupport::Mouse(c).press({ 10, 10 }).dragBy(30, 0); } },
        { "three stage",
          [&undo](Calls& c) { return std::make_unique<ZKJuceButtonThreeStage>(picture(), picture(), picture(), &undo, &c, &c, &c, 4); },
          [](juce::Component& c) {
              // The first press is completed and the second is left held down, so the control is
              // destroyed in the middle of a gesture.
              testsupport::Mouse m(c);
              m.press({ 10, 10 }).release();
              m.press({ 10, 10 });
          } },
        { "knob", [](Calls& c) { return std::make_unique<ZKJuceKnob>(BrevinaImages::knobA(), juce::NormalisableRange<double>(0, 1), &c); },
          clickLater },
        { "stepped knob",
          [](Calls& c) {
              return std::make_unique<ZKJuceKnobSnap>(BrevinaImages::knobA(), 4, 0, 20, juce::NormalisableRange<double>(0, 4, 1), &c, &c, 5);
          },
          clickLater },
        { "mod knob",
          [](Calls& c) {
              return std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), juce::NormalisableRange<double>(0, 1), &c, &c, 6, nullptr);
          },
          [](juce::Component& c) {
              // The listeners hang on the inner knob, so the value change and the held press go
              // there and not to the surrounding component.
              auto& k = dynamic_cast<ZKJuceKnobMod&>(c);
              k.knob.setValue(1.0, juce::sendNotificationAsync);
              testsupport::Mouse(k.knob).press({ 10, 10 });
          } },
        { "combo box",
          [](Calls& c) {
              auto box = std::make_unique<ZKJuceComboBox>();
              box->addItem("One", 1);
              box->addItem("Two", 2);
              box->addListener(&c);
              return box;
          },
          [](juce::Component& c) {
              auto& box = dynamic_cast<ZKJuceComboBox&>(c);
              // The list is configured with the parent component, so the loop has to add the
              // control to its parent before it calls start.
              box.configure(box.getParentComponent(), 0, 0);
              box.showPopup();
              box.rows[1]->triggerClick();
              box.setSelectedId(1, juce::sendNotificationAsync);
          } },
        { "led glow", [](Calls&) { return std::make_unique<ZKJuceLedGlow>(picture(), picture(), 2); },
          [](juce::Component& c) { dynamic_cast<ZKJuceLed&>(c).setValue(0.5f); } },
        { "fine slider", [](Calls&) { return std::make_unique<ZKJuceSliderFine>(); },
          [](juce::Component& c) { testsupport::Mouse(c).press({ 10, 10 }).dragBy(0, 120); } },
        { "label", [](Calls&) { return std::make_unique<ZKJuceLabel>(); },
          [](juce::Component& c) { dynamic_cast<juce::Label&>(c).showEditor(); } },
        { "text editor", [](Calls&) { return std::make_unique<ZKJuceTextEditor>(); },
          [](juce::Component& c) { dynamic_cast<juce::TextEditor&>(c).setText("typed", true); } },
    };
    // Both orders matter: a control may go while its parent still lives, or outlive a parent that
    // was deleted first. A JUCE parent does not delete its children, so the control stays valid in
    // the second case.
    for (bool parentFirst : { false, true })
        for (const auto& c : cases)
        {
            // Declared before the control, so the listener is still alive while the control is
            // being destroyed.
            Calls calls;
            auto parent = std::make_unique<juce::Component>();
            parent->setBounds(0, 0, 800, 800);
            auto control = c.make(calls);
            control->setBounds(100, 100, 100, 100);
            parent->addAndMakeVisible(*control);
            c.start(*control);
            if (parentFirst)
                parent.reset();
            // Taken after start, since a gesture may rightly call listeners while it runs. Only
            // calls made from here on count as failures.
            const int before = calls.n;
            control.reset();
            // Does nothing when the parent went first, as the pointer is already null.
            parent.reset();
            // Delivers whatever start left pending; without this the count could not change and
            // the test would prove nothing.
            testsupport::pumpMessages();
            EXPECT_EQ(calls.n, before) << c.name << (parentFirst ? " (parent first)" : "");
        }
    // The list of open windows is static and shared by all combo boxes, so an entry left by a
    // destroyed box would show here. Dismissing must also work when nothing is open.
    EXPECT_TRUE(ZKJuceComboBox::activeWindows().isEmpty());
    ZKJuceComboBox::dismissAllActiveMenus();
}
