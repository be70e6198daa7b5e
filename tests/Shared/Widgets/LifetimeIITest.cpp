// The dialogs, the MIDI-learn overlay, the selectors, the CV menus and the keyboard destroyed
// while shown, with their timers running, their global mouse listener registered or their
// text editing open: nothing is called afterwards. Also built with AddressSanitizer.

#include "GuiTestSupport.h"
#include "ZKCVMenus.h"
#include "ZKJuceMidiLearn.h"
#include "ZKJucePopups.h"
#include "ZKJuceSelection.h"
#include "ZKKeyboard.h"

#include <functional>
#include <memory>

namespace
{
// Stands in for the preset library behind the dialogs. The jobs it hands out do nothing and report
// success, so a dialog that was still alive would go on to its follow-up step. checkReview counts
// its calls, which lets the test see whether a destroyed dialog went on that far.
struct NoLibrary : PresetDialogOwner
{
    juce::String currentPresetName() override { return {}; }
    juce::File presetFileFor(const juce::String&) override { return {}; }
    bool presetFileExists(const juce::String&) override { return false; }
    Job saveCurrentPresetAs(const juce::String&) override { return [] { return true; }; }
    Job renamePreset(const juce::String&, const juce::String&) override { return [] { return true; }; }
    Job deleteCurrentPreset() override { return [] { return true; }; }
    // The interface returns a reference, so the list has to be a member that lives as long as the
    // owner.
    juce::StringArray& allTags() override { return tags; }
    juce::StringArray currentPresetTags() override { return {}; }
    void setCurrentPresetTags(const juce::StringArray&) override {}
    void broadcastPresetModified(const juce::String&) override {}
    void checkReview() override { ++calls; }
    juce::StringArray tags;
    int calls = 0;
};

// A small section with three options, enough for the panel case to have a checkbox to click.
struct Section : CVSection
{
    explicit Section(juce::Component* owner) : CVSection(owner)
    {
        title = "T";
        for (int i = 0; i < 3; ++i)
            addAndMakeVisible(options.add(new CVSectionOption(juce::String(i), 0)));
    }
};
} // namespace

TEST(LifetimeII, WidgetsDestroyedWhileShownCallNothingAfterwards)
{
    testsupport::ScopedDefaultLook look;
    // Declared ahead of the cases and their components, so pending work that still refers to the
    // owner finds it alive.
    NoLibrary library;
    // make and start belong together: start casts the component to the exact type that make
    // created, unchecked. Changing one without the other leads to undefined behaviour.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Component>()> make;
        std::function<void(juce::Component&)> start;
    };
    const Case cases[] = {
        { "save-as writing", [&] { return std::make_unique<ZKJucePopupSaveAs>(&library, nullptr); },
          [](juce::Component& c) {
              auto& d = static_cast<ZKJucePopupSaveAs&>(c);
              d.show();
              // The second argument asks the editor to report the change, so a notification can be
              // waiting as well when the dialog goes.
              d.textEditor.setText("x", true);
              d.performOk();
          } },
        { "overwrite writing", [&] { return std::make_unique<ZKJucePopupOverwrite>(&library); },
          [](juce::Component& c) {
              auto& d = static_cast<ZKJucePopupOverwrite&>(c);
              d.showSaveAsWarning("x");
              d.saveAsOverwrite();
          } },
        { "delete shown", [&] { return std::make_unique<ZKJucePopupDelete>(&library); },
          [](juce::Component& c) {
              static_cast<ZKJucePopupDelete&>(c).show();
              static_cast<ZKJucePopupDelete&>(c).performDelete();
          } },
        { "rename editing", [&] { return std::make_unique<ZKJucePopupRename>(&library, nullptr); },
          [](juce::Component& c) {
              auto& d = static_cast<ZKJucePopupRename&>(c);
              d.show();
              d.nameLabel.showEditor();
          } },
        { "cc dialog editing", [] { return std::make_unique<ZKJucePopupMidiLearn>(nullptr); },
          [](juce::Component& c) { static_cast<ZKJucePopupMidiLearn&>(c).show(0, 5, false); } },
        { "overlay with its timer", [] { return std::make_unique<ZKJuceMidiLearnOverlay>(nullptr, nullptr); },
          [](juce::Component& c) {
              c.setVisible(true);
              // An interval of 1 ms makes it likely that a tick is due around the time the overlay
              // is destroyed.
              static_cast<ZKJuceMidiLearnOverlay&>(c).startTimer(1);
          } },
        { "grid", [] { return std::make_unique<ZKJuceMidiChannelGrid>(nullptr, midiInputChannel); },
          [](juce::Component& c) { static_cast<ZKJuceMidiChannelGrid&>(c).toggles[3]->triggerClick(); } },
        { "cv panel listening", [] {
              auto p = std::make_unique<CVSectionPanel>(nullptr);
              auto* s = new Section(p.get());
              // The section is entered both in the panel's list and in its content component, so
              // destroying the panel has to take it out of both.
              p->sections.add(s);
              p->content.addAndMakeVisible(s);
              return std::unique_ptr<juce::Component>(std::move(p));
          },
          [](juce::Component& c) {
              c.setVisible(true);
              static_cast<CVSectionPanel&>(c).sections[0]->options[0]->checkbox.triggerClick();
          } },
        { "keyboard with a scroller change", [] { return std::make_unique<ZKKeyboardWidget>(nullptr); },
          [](juce::Component& c) {
              auto& k = static_cast<ZKKeyboardWidget&>(c);
              // Change messages and asynchronous value notifications are delivered by the message
              // loop, so both are still pending when the keyboard is destroyed.
              k.scroller->sendChangeMessage();
              k.keys[40]->setValue(1.0, juce::sendNotificationAsync);
          } },
    };
    for (const auto& c : cases)
    {
        // Repeating varies the timing against timers and background work, which a single round
        // could miss.
        for (int round = 0; round < 50; ++round)
        {
            auto component = c.make();
            component->setBounds(0, 0, 700, 400);
            c.start(*component);
            // The component goes before any message is pumped, so what start left in the queue is
            // delivered to an object that no longer exists. A callback that was not cancelled
            // would touch freed memory in the next line.
            component.reset();
            testsupport::pumpMessages();
        }
        // Gives late timer ticks and jobs that finish on another thread time to post their
        // messages, which are then delivered here.
        juce::Thread::sleep(5);
        testsupport::pumpMessages();
        SCOPED_TRACE(c.name);
    }
    // The jobs report success, so a count above 0 would mean that a dialog's completion step ran
    // after its destruction.
    EXPECT_EQ(library.calls, 0);
}
