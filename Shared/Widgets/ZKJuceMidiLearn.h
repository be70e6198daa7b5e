#pragma once

// MIDI learn: the dimmed overlay with one badge per learnable control, and the dialog that
// types a controller number. Both act on the engine front; the controller map is changed only
// through the engine's own calls, which take the map's lock.

#include "MenuLookAndFeels.h"
#include "ZKJuceButtons.h"
#include "ZKJucePopups.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelk
{
class Sugar;
class Param;
} // namespace zelk

// The CC dialog's number field. Its text editor, open while the dialog is, takes the keys:
// Return and Escape there also reach the dialog (after the label has kept or dropped the text).
class ZKJuceCCNumberField : public juce::Label
{
public:
    std::function<void()> onReturn, onEscape;

protected:
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override
    {
        juce::Label::textEditorReturnKeyPressed(editor);
        if (onReturn)
            onReturn();
    }
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override
    {
        juce::Label::textEditorEscapeKeyPressed(editor);
        if (onEscape)
            onEscape();
    }
};

class ZKJucePopupMidiLearn : public juce::Component
{
public:
    explicit ZKJucePopupMidiLearn(zelk::Sugar* engine);
    ~ZKJucePopupMidiLearn() override;

    void show(int paramIndex, int cc, bool is14Bit);
    void setMidiLearn();
    void clearMapping();
    void switchBitWidth(bool is14Bit);
    void hide();

    bool keyPressed(const juce::KeyPress&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // The digits of a typed text as a controller 0 ... 119; -1 when there are none.
    static int parseController(const juce::String& text);

    SaveMenuLookAndFeel look;
    juce::Label titleLabel;
    juce::Label messageLabel;
    ZKJuceCCNumberField numberField;
    juce::TextButton setButton;
    juce::TextButton clearButton;
    juce::TextButton bitWidthButton;
    juce::TextButton cancelButton;
    int paramIndex = 0;
    int cc = 0;
    zelk::Sugar* engine;

private:
    popups::FocusKeeper focus;
};

// What the overlay needs of its editor.
class MidiLearnOverlayOwner
{
public:
    virtual ~MidiLearnOverlayOwner() = default;
    virtual void postCommandMessage(int command) = 0;
    virtual void showMidiCCDialog(int paramIndex, int cc, bool is14Bit) = 0;
};

class ZKJuceMidiLearnWidget : public juce::Component
{
public:
    explicit ZKJuceMidiLearnWidget(juce::Component& target);
    void paint(juce::Graphics&) override;

    juce::Component& target;
    bool selected = false;
    bool is14Bit = false;
    juce::String text = "-";
    float dx = 0.0f, dy = 0.0f;
    float size = 55.0f;
    juce::Colour colour = juce::Colours::yellow;
};

class ZKJuceMidiLearnOverlay : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    ZKJuceMidiLearnOverlay(MidiLearnOverlayOwner* editor, zelk::Sugar* engine);
    ~ZKJuceMidiLearnOverlay() override;

    void add(const juce::String& paramId, juce::Component& target, float dx, float dy);
    void refreshWidgets();
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void buttonClicked(juce::Button*) override;
    void timerCallback() override { refreshWidgets(); }
    void paint(juce::Graphics&) override;
    void resized() override;

    // The badge of a control and parameter id, or none.
    ZKJuceMidiLearnWidget* badgeFor(juce::Component& target, int paramIndex) const;

    MidiLearnOverlayOwner* editor;
    zelk::Sugar* engine;
    juce::Colour colour;
    ZKJuceButtonText closeButton;
    juce::OwnedArray<ZKJuceMidiLearnWidget> badges;
    ZKJuceMidiLearnWidget* selected = nullptr;

private:
    zelk::Param* lookUp(int index) const;
    void placeBadge(ZKJuceMidiLearnWidget&);
};
