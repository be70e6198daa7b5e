/*
 * Turns a slider with three values into a button that steps through them. The slider receives the
 * mouse, and an inner button that ignores clicks serves as its face. A press reports the help
 * topic and opens an undo transaction, the release sets the next value, and sliderValueChanged()
 * turns that value into the stage the look draws.
 */
#include "ZKJuceButtonThreeStage.h"

ZKJuceButtonThreeStage::ZKJuceButtonThreeStage(juce::Image stage0, juce::Image stage1, juce::Image stage2, juce::UndoManager* u,
                                               juce::Slider::Listener* sl, juce::Button::Listener* bl, ZKQuickHelpListener* h, int t)
    : juce::Slider(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), undo(u), sliderListener(sl), buttonListener(bl),
      help(h), topic(t), look(0, stage0, stage1, stage2), button(stage1, nullptr)
{
    button.setWantsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    setChangeNotificationOnlyOnRelease(true);
    setNormalisableRange(cycleRange);
    addListener(this);
    if (sliderListener != nullptr)
        addListener(sliderListener);
    setLookAndFeel(&look);
    button.setLookAndFeel(&look);
    addAndMakeVisible(button);
    // Clicks pass through the button to the slider beneath it, which does the stepping.
    button.setInterceptsMouseClicks(false, false);
    if (buttonListener != nullptr)
        button.addListener(buttonListener);
}

ZKJuceButtonThreeStage::~ZKJuceButtonThreeStage()
{
    if (buttonListener != nullptr)
        button.removeListener(buttonListener);
    button.setLookAndFeel(nullptr);
    // The look is destroyed before the Slider base, so the slider has to drop it here.
    setLookAndFeel(nullptr);
    if (sliderListener != nullptr)
        removeListener(sliderListener);
    removeListener(this);
}

void ZKJuceButtonThreeStage::mouseDown(const juce::MouseEvent& e)
{
    juce::Slider::mouseDown(e);
    reportTopic(help, topic);
    button.setState(juce::Button::buttonDown);
    if (undo != nullptr)
        undo->beginNewTransaction("ZKJuceButtonThreeStage button press - old value " + juce::String(getValue()));
}

void ZKJuceButtonThreeStage::mouseUp(const juce::MouseEvent& e)
{
    double x = getValue() + cycleRange.interval;
    if (x > cycleRange.end)
        x = cycleRange.start;
    // The value is set before Slider::mouseUp, so the change falls within the drag gesture that
    // Slider::mouseDown began. With the range 0 to 2 and interval 1, the values run 0, 1, 2, and
    // then 3 exceeds the end and becomes 0.
    setValue(x, juce::sendNotificationSync);
    button.setState(juce::Button::buttonNormal);
    juce::Slider::mouseUp(e);
}

// These empty overrides keep the slider's own dragging, double-click reset and wheel handling from
// changing the value.
void ZKJuceButtonThreeStage::mouseDrag(const juce::MouseEvent&) {}
void ZKJuceButtonThreeStage::mouseDoubleClick(const juce::MouseEvent&) {}
void ZKJuceButtonThreeStage::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void ZKJuceButtonThreeStage::resized()
{
    juce::Slider::resized();
    button.setBounds(0, 0, getWidth(), getHeight());
}

void ZKJuceButtonThreeStage::sliderValueChanged(juce::Slider*)
{
    const auto v = static_cast<float>(getValue());
    // Only the exact ends of the range give stages 0 and 2; any other value shows the middle
    // stage.
    look.stage = v == static_cast<float>(cycleRange.start) ? 0 : v == static_cast<float>(cycleRange.end) ? 2 : 1;
    button.repaint();
}
