/*
 * Implements the small button controls, which share one pattern: the constructor refuses keyboard
 * focus, registers an optional listener and installs a look, and the destructor undoes the last
 * two. On top of this, some report a help topic when pressed, paint a count badge or follow a
 * sideways swipe. A swipe is tracked from press to release, so that one gesture acts either as a
 * swipe or as a click.
 */
#include "ZKJuceButtons.h"

#include <cmath>

ZKJuceButton::ZKJuceButton(juce::Image image, juce::Button::Listener* l) : juce::ToggleButton(juce::String()), listener(l), look(std::move(image))
{
    setWantsKeyboardFocus(false);
    if (listener != nullptr)
        addListener(listener);
    setLookAndFeel(&look);
}

ZKJuceButton::~ZKJuceButton()
{
    // The look is a member and is destroyed before the button's base class, which would otherwise
    // be left pointing at it.
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
}

// Returning false leaves the key unused, so it travels on to the parent components instead of
// clicking the button.
bool ZKJuceButton::keyPressed(const juce::KeyPress&) { return false; }

ZKJuceButtonCheckbox::ZKJuceButtonCheckbox() : juce::ToggleButton(juce::String())
{
    setWantsKeyboardFocus(false);
    setLookAndFeel(&look);
}

ZKJuceButtonCheckbox::~ZKJuceButtonCheckbox() { setLookAndFeel(nullptr); }

bool ZKJuceButtonCheckbox::keyPressed(const juce::KeyPress&) { return false; }

ZKJuceButtonText::ZKJuceButtonText() : juce::TextButton(juce::String()) { setWantsKeyboardFocus(false); }

ZKJuceButtonText::ZKJuceButtonText(const juce::String& text, juce::Button::Listener* l, juce::LookAndFeel* lf)
    : juce::TextButton(text), listener(l)
{
    setButtonText(text);
    if (listener != nullptr)
        addListener(listener);
    setWantsKeyboardFocus(false);
    // This look belongs to the caller and must outlive the button. With null the button uses the
    // look it inherits from its parent.
    setLookAndFeel(lf);
}

ZKJuceButtonText::~ZKJuceButtonText()
{
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
}

bool ZKJuceButtonText::keyPressed(const juce::KeyPress&) { return false; }

ZKJuceButtonToggle::ZKJuceButtonToggle(juce::Image image, juce::Button::Listener* l, ZKQuickHelpListener* h, int t)
    : juce::TextButton(juce::String()), listener(l), help(h), topic(t), look(std::move(image))
{
    setWantsKeyboardFocus(false);
    // Unlike a ToggleButton, a TextButton does not flip its state on a click unless told to.
    setClickingTogglesState(true);
    if (listener != nullptr)
        addListener(listener);
    setLookAndFeel(&look);
}

ZKJuceButtonToggle::~ZKJuceButtonToggle()
{
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
}

void ZKJuceButtonToggle::mouseDown(const juce::MouseEvent& e)
{
    reportTopic(help, topic);
    juce::TextButton::mouseDown(e);
}

bool ZKJuceButtonToggle::keyPressed(const juce::KeyPress&) { return false; }

ZKJuceButtonNotification::ZKJuceButtonNotification(juce::Image image, juce::Button::Listener* l)
    : ZKJuceButtonToggle(std::move(image), l, nullptr, 0)
{
}

ZKJuceButtonNotification::~ZKJuceButtonNotification() = default;

void ZKJuceButtonNotification::paint(juce::Graphics& g)
{
    juce::TextButton::paint(g); // the framework button's own face first
    // A count of zero or less shows no badge.
    if (count <= 0)
        return;
    const float w = static_cast<float>(getWidth());
    g.setOpacity(1.0f);
    g.setColour(ZKLookAndFeel::MENU_BACKGROUND);
    // Two circles with the same centre, at w - 25 across and 20 down: the outer one is 28 wide and
    // the inner 24, which leaves a ring 2 wide in the menu's background colour around the badge.
    g.fillEllipse(w - 39.0f, 6.0f, 28.0f, 28.0f);
    g.setColour(ZKLookAndFeel::NOTIFICATION_COLOR);
    g.fillEllipse(w - 37.0f, 8.0f, 24.0f, 24.0f);
    g.setColour(ZKLookAndFeel::COUNT_COLOR);
    g.setFont(ZKLookAndFeel::getNimbusSansFont("Book", 24.0f));
    g.drawText(juce::String(count), juce::Rectangle<float>(w - 37.0f, 8.0f, 24.0f, 24.0f), juce::Justification::centred, true);
}

ZKJuceButtonToggleSwipe::ZKJuceButtonToggleSwipe(juce::Image image, juce::Button::Listener* l)
    : juce::TextButton(juce::String()), listener(l), look(std::move(image))
{
    setWantsKeyboardFocus(false);
    setClickingTogglesState(true);
    if (listener != nullptr)
        addListener(listener);
    setLookAndFeel(&look);
}

ZKJuceButtonToggleSwipe::~ZKJuceButtonToggleSwipe()
{
    setLookAndFeel(nullptr);
    if (listener != nullptr)
        removeListener(listener);
}

void ZKJuceButtonToggleSwipe::mouseDown(const juce::MouseEvent& e)
{
    swiped = false;
    juce::TextButton::mouseDown(e);
}

void ZKJuceButtonToggleSwipe::mouseDrag(const juce::MouseEvent& e)
{
    const float d0 = std::round(e.getMouseDownPosition().toFloat().x);
    const float x = e.position.x;
    // Travel of exactly 10 is still a click. For a press at x = 50, the swipe begins beyond 60 or
    // below 40.
    if (std::abs(x - d0) <= 10.0f)
        return;
    // Stays set until the next press, so dragging back to the start does not turn the gesture into
    // a click again.
    swiped = true;
    // A left swipe only switches off and a right swipe only switches on; a swipe towards the state
    // already held changes nothing. triggerClick() takes the button's normal click path, so the
    // state flips and listeners are told as for a click.
    if (x < d0 - 10.0f && getToggleState())
        triggerClick();
    else if (x > d0 + 10.0f && !getToggleState())
        triggerClick();
}

void ZKJuceButtonToggleSwipe::mouseUp(const juce::MouseEvent& e)
{
    // The base class's mouseUp would click once more when released over the button, and so flip
    // back the state the swipe had just set.
    if (swiped)
    {
        // A swipe never also counts as a click; the pressed look still ends.
        setState(buttonNormal);
        return;
    }
    juce::TextButton::mouseUp(e);
}

bool ZKJuceButtonToggleSwipe::keyPressed(const juce::KeyPress&) { return false; }
