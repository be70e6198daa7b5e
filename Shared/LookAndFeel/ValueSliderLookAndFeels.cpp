#include "ValueSliderLookAndFeels.h"

ValueSliderLookAndFeel::ValueSliderLookAndFeel(Shape s) : shape(s) {}
ValueSliderLookAndFeel::~ValueSliderLookAndFeel() = default;

juce::String ValueSliderLookAndFeel::displayText(const juce::String& valueText, double interval) const
{
    // The thresholds are the single-precision 0.02 and 0.2.
    if (interval <= static_cast<double>(0.02f))
        return valueText;
    if (interval <= static_cast<double>(0.2f))
        return valueText.dropLastCharacters(shape.shortDrop) + shape.shortSuffix;
    return valueText.dropLastCharacters(shape.longDrop) + shape.longSuffix;
}

void ValueSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                              float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int h = (height - shape.topInset) / 2;
    const int t = y + shape.topInset;
    const int d = 2 * h;
    const int left = x + h;
    const int centreX = left + (width - h) / 2;
    const float lineY = static_cast<float>(t + h);
    const float barStart = static_cast<float>(shape.barFromCentre ? centreX : x + h);

    g.setColour(MENU_HIGHLIGHT);
    g.drawLine(static_cast<float>(left), lineY, static_cast<float>(x + width), lineY, 3.0f);
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.drawLine(barStart, lineY, sliderPos, lineY, 3.0f);
    g.setColour(COMBOBOX_BACKGROUND);
    g.drawLine(static_cast<float>(centreX), static_cast<float>(t), static_cast<float>(centreX), static_cast<float>(t + d), 1.0f);
    const float thumbX = static_cast<float>(x)
                         + static_cast<float>(width - x - d) * (sliderPos - static_cast<float>(x)) / static_cast<float>(width - x);
    g.setColour(FOREGROUND);
    g.fillEllipse(thumbX, static_cast<float>(t), static_cast<float>(d), static_cast<float>(d));

    g.setFont(getNimbusSansFont("Book", 28.0f));
    if (!isHeld(slider))
        return;
    const juce::String valueText = slider.getTextFromValue(slider.getValue());
    const int W = slider.getWidth(), H = slider.getHeight();
    g.setColour(DARK_FONT_COLOR);
    g.drawFittedText(valueText, W / 2 - 5, 1, W / 2, H / 2, juce::Justification::topRight, 1, 1.0f);
    g.setColour(FOREGROUND);
    g.drawFittedText(displayText(valueText, slider.getInterval()), W / 2 - 5, 1, W / 2, H / 2, juce::Justification::topRight, 1,
                     1.0f);
}

void ValueSliderLookAndFeel::drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                                        juce::Slider::SliderStyle, juce::Slider&)
{
}

juce::Label* ValueSliderLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = new juce::Label(slider.getName(), juce::String(slider.getValue()));
    label->setFont(getNimbusSansFont("Book", 28.0f));
    label->setJustificationType(juce::Justification::topRight);
    return label;
}

juce::Slider::SliderLayout ValueSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = shape.thirdHeightTrack ? juce::Rectangle<int>(0, H / 2 + 10, W, H / 3) : juce::Rectangle<int>(0, H / 2, W, H / 2);
    layout.textBoxBounds = { W / 2, 0, W / 2, H / 2 };
    return layout;
}

ModSliderLookAndFeel::ModSliderLookAndFeel() : ValueSliderLookAndFeel({ 7, true, 2, "  %", 4, "     %", false }) {}
ModSliderLookAndFeel::~ModSliderLookAndFeel() = default;
TempoSliderLookAndFeel::TempoSliderLookAndFeel() : ValueSliderLookAndFeel({ 0, false, 5, "   bpm", 7, "      bpm", true }) {}
TempoSliderLookAndFeel::~TempoSliderLookAndFeel() = default;
TuningSliderLookAndFeel::TuningSliderLookAndFeel() : ValueSliderLookAndFeel({ 0, true, 4, "   Hz", 6, "      Hz", true }) {}
TuningSliderLookAndFeel::~TuningSliderLookAndFeel() = default;
