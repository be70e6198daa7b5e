/*
 * Draws simple modal-looking panels with a title band and a message line, and a tinted sheet for
 * MIDI learn. The dialogs share one base that does the painting, showing and hiding, so most of
 * them add nothing but their two texts. The alert can also swap its message just before it
 * appears. The overlay stands apart from that base: it keeps no dialog state and counts the
 * refreshes, selection clears and timer ticks it receives.
 */
#pragma once

// Seam for the seven overlay dialogs and the MIDI-learn overlay: the editor owns, stacks and
// lays these out; the real dialogs take their place with the same names and calls.

#include "ZKLookAndFeel.h"

#include "front/Sugar.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brevina
{
class SynthBaseEditor;

// The editor pointer is stored but never deleted here, so the owner must outlive the dialog. Title
// and message are plain members, and a change to them shows at the next repaint.
class EditorDialog : public juce::Component
{
public:
    EditorDialog(SynthBaseEditor* owner, juce::String titleText, juce::String messageText)
        : editor(owner), title(std::move(titleText)), message(std::move(messageText))
    {
    }
    virtual void show()
    {
        ++shown;
        // Passing false raises the dialog without asking for keyboard focus.
        toFront(false);
        setVisible(true);
    }
    void hide() { setVisible(false); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(ZKLookAndFeel::MENU_BACKGROUND);
        g.setColour(ZKLookAndFeel::FOREGROUND);
        g.drawRect(getLocalBounds());
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 44.0f));
        // The title takes y 0 to 120 and the message y 120 to 200. Each line cuts its band from a
        // fresh copy of the local bounds, so the second has to trim the 120 again.
        g.drawText(title, getLocalBounds().removeFromTop(120), juce::Justification::centred, false);
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 28.0f));
        g.drawText(message, getLocalBounds().withTrimmedTop(120).removeFromTop(80), juce::Justification::centred, false);
    }

    SynthBaseEditor* editor;
    juce::String title, message;
    int shown = 0;
};

#define BREVINA_DIALOG(Name, Title, Message)                                                                            \
    class Name : public EditorDialog                                                                                   \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(SynthBaseEditor* owner) : EditorDialog(owner, Title, Message) {}                                 \
    };
BREVINA_DIALOG(ZKJucePopupNewTag, "New Tag", "Please enter a tag name")
BREVINA_DIALOG(ZKJucePopupSaveAs, "Save Preset As...", "Please enter a preset name")
BREVINA_DIALOG(ZKJucePopupOverwrite, "Preset Exists", "The preset exists. Do you want to overwrite it?")
BREVINA_DIALOG(ZKJucePopupDelete, "Delete Preset", "Are you sure you want to delete the preset?")
BREVINA_DIALOG(ZKJucePopupRename, "Rename Preset...", "Please enter a preset name")
#undef BREVINA_DIALOG

class ZKJucePopupAlert : public EditorDialog
{
public:
    explicit ZKJucePopupAlert(SynthBaseEditor* owner) : EditorDialog(owner, "Alert", "Alert Message?") {}
    // The text replaces the stored message for good: a later show() without an argument displays
    // the last text, not the one from the constructor. This overload would hide the inherited
    // show(), so the using line below brings it back.
    void show(const juce::String& text)
    {
        message = text;
        EditorDialog::show();
    }
    using EditorDialog::show;
};

class ZKJucePopupMidiLearn : public EditorDialog
{
public:
    ZKJucePopupMidiLearn(SynthBaseEditor* owner, zelk::Sugar* front)
        : EditorDialog(owner, "MIDI CC Assignment", "Set a new MIDI CC number"), sugar(front)
    {
    }
    zelk::Sugar* sugar;
};

// The MIDI-learn overlay: badges refresh every 250 ms while it is shown.
class ZKJuceMidiLearnOverlay : public juce::Component, private juce::Timer
{
public:
    ZKJuceMidiLearnOverlay(juce::Component* owner, zelk::Sugar* front, juce::Colour fontColour)
        : editor(owner), sugar(front), colour(fontColour)
    {
        // Neither the overlay nor its children take clicks, so the controls underneath stay usable
        // while it is shown.
        setInterceptsMouseClicks(false, false);
    }
    ~ZKJuceMidiLearnOverlay() override { stopTimer(); }

    void refreshWidgets() { ++widgetRefreshes; }
    void clearSelection() { ++selectionClears; }
    void startRefresh(int ms) { startTimer(ms); }
    void stopRefresh() { stopTimer(); }
    // Gives 0 when the timer is stopped, so one number tells both whether the refresh runs and how
    // fast.
    int refreshInterval() const { return isTimerRunning() ? getTimerInterval() : 0; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black.withAlpha(0.2f)); }

    juce::Component* editor;
    zelk::Sugar* sugar;
    juce::Colour colour;
    int widgetRefreshes = 0, selectionClears = 0, timerTicks = 0;

private:
    void timerCallback() override { ++timerTicks; }
};
} // namespace brevina
