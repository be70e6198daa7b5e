/*
 * Lets the user map MIDI controllers to parameters in two ways: an overlay of badges that arms a
 * parameter for learning on a click, and a dialog that takes a typed number. A badge carries its
 * parameter's index as its component ID, and the mouse handlers and refreshWidgets() read the
 * index back from there. A click hands the parameter to the engine's MIDI part as learn target; a
 * double click reads the present mapping and asks the editor to open the dialog with it. The
 * dialog writes through setMappingForParam. Badges hold copies of the mapping, which
 * refreshWidgets() renews on each timer tick and after each click.
 */
#include "ZKJuceMidiLearn.h"

#include "ZKJuceKnobMod.h"
#include "ZKLookAndFeel.h"

#include "front/Midi.h"
#include "front/Sugar.h"
#include "graph/Graph.h"
#include "graph/Param.h"

#include <cmath>
#include <cstdio>

namespace
{
// The tests run left to right, so the ready flag is read only once engine and graph are known to
// exist.
bool pathReady(zelk::Sugar* engine)
{
    return engine != nullptr && engine->graph != nullptr && engine->graph->ready.load();
}

// A parameter's controller and flag through the map's lock (-1 and false when absent).
void mappingOf(zelk::Sugar* engine, int index, int& cc, bool& is14Bit)
{
    // The map reports the flag as an int, so a local takes it and is turned into a bool at the
    // end. cc is set before the guard, which gives callers -1 even without an engine.
    int flag = 0;
    cc = -1;
    if (engine != nullptr && engine->midi != nullptr && engine->graph != nullptr)
        engine->midi->mappingOfParam(index, cc, flag);
    is14Bit = flag != 0;
}

// Disarms learning: no target, and lastCC at -1, the same value mouseDown() stores when it arms a
// badge.
void resetLearn(zelk::Sugar* engine)
{
    if (engine == nullptr || engine->midi == nullptr)
        return;
    engine->midi->setLearnTarget(nullptr);
    engine->midi->lastCC.store(-1);
}
} // namespace

// ---------------------------------------------------------------------------------------------

ZKJucePopupMidiLearn::ZKJucePopupMidiLearn(zelk::Sugar* e) : engine(e)
{
    popups::setUpDialog(look, titleLabel, messageLabel, "MIDI CC Assignment", "Set a new MIDI CC number");
    // The component keeps a pointer to this member, so the destructor has to take it off again.
    setLookAndFeel(&look);
    numberField.setEditable(true, false, false); // typed text stays when the focus goes
    numberField.setKeyboardType(juce::TextInputTarget::numericKeyboard);
    numberField.setFont(ZKLookAndFeel::getNimbusSansFont("Regular", 40.0f));
    setButton.setButtonText("Set");
    clearButton.setButtonText("Clear");
    // show() sets this button's text and click handler anew, as both depend on the present width
    // of the mapping.
    bitWidthButton.setButtonText("Make 14-bit");
    cancelButton.setButtonText("Cancel");
    setButton.onClick = [this] { setMidiLearn(); };
    clearButton.onClick = [this] { clearMapping(); };
    cancelButton.onClick = [this] { hide(); };
    numberField.onReturn = [this] { setMidiLearn(); };
    numberField.onEscape = [this] { hide(); };
    // The casts give the list one common pointer type; without them the braces mix labels and
    // buttons and no type can be deduced.
    for (juce::Component* c : { static_cast<juce::Component*>(&titleLabel), static_cast<juce::Component*>(&messageLabel),
                                static_cast<juce::Component*>(&numberField), static_cast<juce::Component*>(&setButton),
                                static_cast<juce::Component*>(&clearButton), static_cast<juce::Component*>(&bitWidthButton),
                                static_cast<juce::Component*>(&cancelButton) })
        addAndMakeVisible(c);
}

// Members are destroyed before the Component base, so the look is detached while it still exists.
ZKJucePopupMidiLearn::~ZKJucePopupMidiLearn() { setLookAndFeel(nullptr); }

// Every character but the digits is dropped before reading: "cc 74" gives 74, "-7" gives 7, "200"
// is limited to 119 and "abc" gives -1.
int ZKJucePopupMidiLearn::parseController(const juce::String& text)
{
    const juce::String digits = text.retainCharacters("0123456789");
    if (digits.isEmpty())
        return -1;
    // Long digit runs saturate instead of wrapping.
    const juce::String head = digits.trimCharactersAtStart("0");
    // Leading zeros are gone from the counted part, so "00000012" still reads as 12, while an
    // eleven-digit run returns here before getIntValue() could overflow.
    if (head.length() > 4)
        return 119;
    return juce::jlimit(0, 119, digits.getIntValue());
}

void ZKJucePopupMidiLearn::show(int index, int controller, bool is14Bit)
{
    paramIndex = index;
    cc = controller;
    // With controller 100 Clear is offered but the width switch is not; with -1 both are hidden.
    // Visibility is settled before showOnTop(), because that call lays the dialog out and
    // resized() counts the visible buttons.
    clearButton.setVisible(cc >= 0 && cc <= 119);
    bitWidthButton.setVisible(cc >= 0 && cc <= 95);
    bitWidthButton.setButtonText(is14Bit ? "Make 7-bit" : "Make 14-bit");
    numberField.setText(cc >= 0 && cc <= 119 ? juce::String(cc) : juce::String(), juce::dontSendNotification);
    // The handler captures the width the dialog was opened with, so that a click asks for the
    // opposite one.
    bitWidthButton.onClick = [this, is14Bit] { switchBitWidth(is14Bit); };
    focus.showOnTop(*this, nullptr);
    // The editor opens last, after showOnTop() has given the focus to the dialog; this moves it on
    // to the field.
    if (isShowing())
        numberField.showEditor();
}

// An open editor is closed with its text discarded. setMidiLearn() has already read the number by
// the time it calls this.
void ZKJucePopupMidiLearn::hide()
{
    if (numberField.isBeingEdited())
        numberField.hideEditor(true);
    focus.hide(*this);
}

void ZKJucePopupMidiLearn::setMidiLearn()
{
    // Text still being edited is not in the label yet, so it is copied over first. After Return in
    // the field the editor is already closed and the label holds the text.
    if (auto* editor = numberField.getCurrentTextEditor())
        numberField.setText(editor->getText(), juce::dontSendNotification);
    const int value = parseController(numberField.getText());
    // No digits: nothing changes, as with Cancel.
    if (value >= 0 && engine != nullptr)
        engine->setMappingForParam(paramIndex, value);
    hide();
}

// Passes -1 as the controller. Learning is disarmed and the dialog closed even when the graph is
// not ready.
void ZKJucePopupMidiLearn::clearMapping()
{
    // Through the engine, which changes the controller lists under the map's lock.
    if (pathReady(engine))
        engine->setMappingForParam(paramIndex, -1);
    resetLearn(engine);
    hide();
}

// Sends the controller stored by show(), not the number typed in the field, with the opposite
// flag: controller 7 in 7-bit mode is sent again as 7 with flag 1.
void ZKJucePopupMidiLearn::switchBitWidth(bool is14Bit)
{
    if (engine != nullptr)
        engine->setMappingForParam(paramIndex, cc, is14Bit ? 0 : 1);
    hide();
}

// Returning true consumes the key. Return and Escape typed in the field's open editor take the
// other way, through onReturn and onEscape.
bool ZKJucePopupMidiLearn::keyPressed(const juce::KeyPress& key)
{
    switch (popups::dialogKey(*this, key))
    {
        case popups::DialogKey::confirm: setMidiLearn(); return true;
        case popups::DialogKey::cancel: hide(); return true;
        case popups::DialogKey::none: break;
    }
    return false;
}

void ZKJucePopupMidiLearn::paint(juce::Graphics& g)
{
    popups::paintFrame(g, *this);
    popups::underline(g, numberField.getBounds());
}

void ZKJucePopupMidiLearn::resized()
{
    const int W = getWidth(), H = getHeight();
    const int bh = getLookAndFeel().getAlertWindowButtonHeight();
    const int x = W / 2 - (W - 80) / 2;
    titleLabel.setBounds(x, 60, W - 80, 50);
    messageLabel.setBounds(x, titleLabel.getBottom(), W - 80, 100);
    numberField.setBounds(x, messageLabel.getBottom(), W - 80, 40);
    // The width switch is visible for 0 to 95 and Clear for 0 to 119, so a visible switch implies
    // a visible Clear and four buttons.
    const int n = bitWidthButton.isVisible() ? 4 : clearButton.isVisible() ? 3 : 2;
    const int slot = W / n;
    int left = 0;
    const int bandRight = juce::jmax(0, W - 20);
    const int y = H - bh - 20;
    for (auto* b : { &setButton, &clearButton, &bitWidthButton, &cancelButton })
    {
        if (!b->isVisible() && b != &setButton && b != &cancelButton)
            continue;
        // For a width of 600 and four buttons the slot is 150 and the band ends at 580: three
        // buttons get 130, the last gets 110 and ends at 580.
        const int piece = juce::jmin(slot, bandRight - left);
        b->setBounds(left + 20, y, juce::jmax(0, piece - 20), bh);
        left += piece;
    }
}

// ---------------------------------------------------------------------------------------------

ZKJuceMidiLearnWidget::ZKJuceMidiLearnWidget(juce::Component& t) : target(t) {}

void ZKJuceMidiLearnWidget::paint(juce::Graphics& g)
{
    const float s = size;
    // Four cubic quarters approximate a circle; each handle reaches 0.275 of the size, about 0.55
    // of the radius, along the tangent.
    juce::Path disc;
    disc.startNewSubPath(s / 2, 0);
    disc.cubicTo(0.775f * s, 0, s, 0.225f * s, s, s / 2);
    disc.cubicTo(s, 0.775f * s, 0.775f * s, s, s / 2, s);
    disc.cubicTo(0.225f * s, s, 0, 0.775f * s, 0, s / 2);
    disc.cubicTo(0, 0.225f * s, 0.225f * s, 0, s / 2, 0);
    disc.closeSubPath();
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x1a)));
    g.fillPath(disc);
    juce::Path ring;
    // The last argument is the inner radius as a share of the outer one. At size 55 the ring is
    // about 2.2 thick when selected and 1.1 otherwise.
    ring.addPieSegment(0, 0, s, s, -juce::MathConstants<float>::pi, juce::MathConstants<float>::pi, selected ? 0.92f : 0.96f);
    g.setColour(selected ? colour : colour.withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillPath(ring);
    g.setColour(colour);
    const int si = static_cast<int>(s);
    if (is14Bit)
    {
        g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", juce::jmax(0.2f * s, 16.0f)));
        g.drawText("14-bit", juce::Rectangle<int>(0, 5, si, si), juce::Justification::centredTop, true);
    }
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", juce::jmax(s / 3.0f, 28.0f)));
    g.drawText(text, juce::Rectangle<int>(0, 0, si, si), juce::Justification::centred, true);
}

// ---------------------------------------------------------------------------------------------

ZKJuceMidiLearnOverlay::ZKJuceMidiLearnOverlay(MidiLearnOverlayOwner* e, zelk::Sugar* s)
    : editor(e), engine(s), colour(ZKLookAndFeel::BASE_FONT_COLOR)
{
    // The button's background is transparent; paint() draws the cross from the button's bounds.
    closeButton.setColour(juce::TextButton::buttonColourId, juce::Colours::white.withAlpha(0.0f));
    closeButton.setColour(juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha(0.0f));
    closeButton.setWantsKeyboardFocus(false);
    closeButton.addListener(this);
    addAndMakeVisible(closeButton);
}

ZKJuceMidiLearnOverlay::~ZKJuceMidiLearnOverlay()
{
    stopTimer();
    // The badges let go of this listener before they are deleted. The loop below runs from the
    // end, so the remaining indices stay valid.
    for (auto* badge : badges)
        badge->removeMouseListener(this);
    for (int i = badges.size(); --i >= 0;)
        badges.remove(i);
    selected = nullptr;
    closeButton.removeListener(this);
}

zelk::Param* ZKJuceMidiLearnOverlay::lookUp(int index) const
{
    if (engine == nullptr || engine->graph == nullptr)
        return nullptr;
    return engine->graph->getParamByIndex(index);
}

// Both the control's address and the index must match, so one control can carry several badges for
// different parameters.
ZKJuceMidiLearnWidget* ZKJuceMidiLearnOverlay::badgeFor(juce::Component& target, int paramIndex) const
{
    for (auto* badge : badges)
        if (&badge->target == &target && badge->getComponentID() == juce::String(paramIndex))
            return badge;
    return nullptr;
}

void ZKJuceMidiLearnOverlay::placeBadge(ZKJuceMidiLearnWidget& badge)
{
    // The target's position is relative to its own parent, so dx and dy have to cover the rest of
    // the way to the overlay's coordinates.
    const auto& t = badge.target;
    badge.setBounds(static_cast<int>(static_cast<float>(t.getX()) + badge.dx),
                    static_cast<int>(static_cast<float>(t.getY()) + badge.dy), static_cast<int>(badge.size),
                    static_cast<int>(badge.size));
}

void ZKJuceMidiLearnOverlay::add(const juce::String& paramId, juce::Component& target, float dx, float dy)
{
    if (paramId.isEmpty())
        return;
    // Stays -1 when the graph is not ready, the id names no node or the node is no parameter.
    int index = -1;
    if (pathReady(engine))
        if (auto* param = dynamic_cast<zelk::Param*>(engine->graph->getNode(paramId.toStdString())))
            index = param->paramIndex;
    if (index == -1)
    {
        std::printf("Warning: Couldn't add Midi learn for param %s\n", paramId.toRawUTF8());
        return;
    }
    // A control registered again under the same id keeps its one badge, moved.
    auto* badge = badgeFor(target, index);
    if (badge == nullptr)
    {
        // The array owns the badge. Since the overlay listens to its mouse events, clicks on it
        // arrive in mouseDown() with the badge as eventComponent.
        badge = badges.add(new ZKJuceMidiLearnWidget(target));
        badge->setComponentID(juce::String(index));
        addAndMakeVisible(badge);
        badge->addMouseListener(this, false);
        badge->colour = colour;
    }
    // Offsets and size are kept on the badge because resized() places it again from them.
    badge->dx = dx;
    badge->dy = dy;
    badge->size = static_cast<float>(juce::jmin(target.getWidth(), target.getHeight()));
    placeBadge(*badge);
    badge->repaint();

    // For a ZKJuceKnobMod the id goes to the knob inside it, not to the wrapper.
    ZKJuceWidget* widget = nullptr;
    if (auto* knobMod = dynamic_cast<ZKJuceKnobMod*>(&target))
        widget = dynamic_cast<ZKJuceWidget*>(&knobMod->knob);
    else
        widget = dynamic_cast<ZKJuceWidget*>(&target);
    if (widget != nullptr)
        widget->paramId = paramId;
}

void ZKJuceMidiLearnOverlay::refreshWidgets()
{
    if (!isVisible())
        return;
    const bool ready = pathReady(engine);
    for (auto* badge : badges)
    {
        int cc = -1;
        bool is14Bit = false;
        if (ready)
            mappingOf(engine, badge->getComponentID().getIntValue(), cc, is14Bit);
        badge->text = cc >= 0 && cc <= 119 ? juce::String(cc) : juce::String("-");
        badge->is14Bit = is14Bit;
        badge->selected = badge == selected;
        // A badge follows its control's parent, so that it disappears when that parent is hidden.
        if (auto* parent = badge->target.getParentComponent())
            badge->setVisible(parent->isVisible());
        badge->repaint();
    }
}

// Receives clicks on the overlay itself and on the badges. An empty ID means no badge was hit and
// clears the selection; the refresh at the end shows the new state without waiting for the timer.
void ZKJuceMidiLearnOverlay::mouseDown(const juce::MouseEvent& event)
{
    const juce::String id = event.eventComponent != nullptr ? event.eventComponent->getComponentID() : juce::String();
    zelk::Param* target = nullptr;
    if (id.isEmpty())
    {
        selected = nullptr;
        target = lookUp(-1);
    }
    else
    {
        selected = dynamic_cast<ZKJuceMidiLearnWidget*>(event.eventComponent);
        target = lookUp(id.getIntValue());
    }
    if (engine != nullptr && engine->midi != nullptr)
    {
        engine->midi->setLearnTarget(target);
        engine->midi->lastCC.store(-1);
    }
    refreshWidgets();
}

void ZKJuceMidiLearnOverlay::mouseDoubleClick(const juce::MouseEvent& event)
{
    const juce::String id = event.eventComponent != nullptr ? event.eventComponent->getComponentID() : juce::String();
    if (id.isEmpty())
        return;
    const int index = id.getIntValue();
    // These defaults are passed on when the graph is not ready; -1 stands for no controller.
    int cc = -1;
    bool is14Bit = false;
    if (pathReady(engine))
        mappingOf(engine, index, cc, is14Bit);
    if (editor != nullptr)
        editor->showMidiCCDialog(index, cc, is14Bit);
}

void ZKJuceMidiLearnOverlay::buttonClicked(juce::Button* button)
{
    if (button != &closeButton)
        return;
    // Hidden before the command goes out, so a second click cannot send it again.
    closeButton.setVisible(false);
    if (editor != nullptr)
        editor->postCommandMessage(1046);
}

void ZKJuceMidiLearnOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x66)));
    g.setColour(colour);
    const auto b = closeButton.getBounds().toFloat();
    g.drawLine(b.getX() + 6, b.getY() + 6, b.getRight() - 6, b.getBottom() - 6, 6.0f);
    g.drawLine(b.getX() + 6, b.getBottom() - 6, b.getRight() - 6, b.getY() + 6, 6.0f);
}

void ZKJuceMidiLearnOverlay::resized()
{
    // At a width of 1000 the button is 30 wide and starts at 890, which leaves 80 free on its
    // right.
    const int b = static_cast<int>(getWidth() * 0.03);
    closeButton.setBounds(getWidth() - b - 80, 30, b, b);
    for (auto* badge : badges)
        placeBadge(*badge);
}
