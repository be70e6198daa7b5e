/*
 * Paints sliders in four styles: a key built from stacked pictures, a wheel, a horizontal bar that
 * fills from its centre, and a rotary knob. Each style does all its drawing in one JUCE slider
 * hook, from the geometry and position the framework passes in and, where needed, from the slider
 * itself. The pictures and the inset are given at construction; the rest is worked out anew at
 * each paint.
 */
#include "BrevinaKeyLookAndFeels.h"

#include <cmath>

BrevinaKeyLookAndFeel::BrevinaKeyLookAndFeel(juce::Image f, juce::Image r, juce::Image s)
    : face(std::move(f)), ring(std::move(r)), shutter(std::move(s))
{
}
BrevinaKeyLookAndFeel::~BrevinaKeyLookAndFeel() = default;

// Scales the width by height area until it covers W by H, centres it, then moves it up as v grows.
// v is used as it is, so a value of 1 moves it by one full H. With width 80, height 380, W 100, H
// 400 and v 0.5, s is 1.25, oy is -37.5 and top is -202.5, which gives x 4, y -203, width 92 and
// height 476.
juce::Rectangle<int> BrevinaKeyLookAndFeel::shutterArea(int x, int y, int width, int height, int W, int H, double v)
{
    double s = 1.0, ox = 0.0, oy = 0.0;
    // An empty area would divide by zero, so it keeps scale 1 and no offset.
    if (width > 0 && height > 0)
    {
        s = juce::jmax(static_cast<double>(W) / width, static_cast<double>(H) / height);
        ox = (W - s * width) / 2.0;
        oy = (H - s * height) / 2.0;
    }
    juce::ignoreUnused(x, y);
    const double left = ox, top = oy + (35.0 - H * v);
    const double right = left + s * width, bottom = top + s * height;
    // Rounding outwards keeps the area from falling short of the exact one; the 4 pixels then
    // taken off each side never make the width negative.
    const int l = static_cast<int>(std::floor(left)), t = static_cast<int>(std::floor(top));
    const int r = static_cast<int>(std::ceil(right)), b = static_cast<int>(std::ceil(bottom));
    return { l + 4, t, juce::jmax(0, r - l - 8), b - t };
}

void BrevinaKeyLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                             juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    const double v = slider.getValue();
    // The order matters: the ring lies at the bottom, the shutter slides over it, and the face
    // comes last and hides the shutter wherever it is opaque. A null picture just leaves out its
    // layer.
    if (ring.isValid())
        g.drawImage(ring, { 0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H) }, juce::RectanglePlacement::stretchToFit);
    if (shutter.isValid())
        g.drawImage(shutter, shutterArea(x, y, width, height, W, H, v).toFloat(), juce::RectanglePlacement::stretchToFit);
    if (face.isValid())
        g.drawImage(face, { 0.0f, 0.0f, static_cast<float>(W), static_cast<float>(juce::jmax(0, H + 1)) },
                    juce::RectanglePlacement::stretchToFit);
    g.setFont(getNimbusSansFont("Bold", 28.0f));
    g.setColour(v > 0.0 ? KEY_HIGHLIGHT_COLOUR : INACTIVE_FONT_COLOR);
    // The label is the slider's component ID, so that ID is visible to the user; it is centred in
    // the top 40 pixels.
    g.drawText(slider.getComponentID(), 0, 0, W, 40, juce::Justification::centred, true);
}

BrevinaKeyboardWheelLookAndFeel::BrevinaKeyboardWheelLookAndFeel(int m) : inset(m) {}
BrevinaKeyboardWheelLookAndFeel::~BrevinaKeyboardWheelLookAndFeel() = default;

void BrevinaKeyboardWheelLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                       float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const int m = inset;
    const juce::Rectangle<float> track(static_cast<float>(x + m), static_cast<float>(y), static_cast<float>(juce::jmax(0, width - 2 * m)),
                                       static_cast<float>(juce::jmax(0, height)));
    g.setColour(DARK_FONT_COLOR);
    g.fillRoundedRectangle(track, 7.0f);
    g.setColour(MENU_SEPARATOR);
    g.drawRoundedRectangle(track, 7.0f, 4.0f);
    // The thumb is 2 pixels narrower than the track on each side, which is the half of the 4-pixel
    // outline that lies inside the track. With width 60 and inset 4, tw is 48 and the thumb is
    // 33.6 high; at sliderPos 100 its top is 91.36.
    const float tw = static_cast<float>(width - 2 * (m + 2));
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(static_cast<float>(m + 2), 0.88f * sliderPos + 0.07f * tw, tw, 0.7f * tw, 4.0f);
}

// Empty because drawLinearSlider already paints the track.
void BrevinaKeyboardWheelLookAndFeel::drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                                                 juce::Slider::SliderStyle, juce::Slider&)
{
}

BrevinaBaseFreqSliderLookAndFeel::~BrevinaBaseFreqSliderLookAndFeel() = default;

void BrevinaBaseFreqSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                        float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const double range = slider.getMaximum() - slider.getMinimum();
    // p only chooses the side of the centre to fill. A slider with an empty range counts as
    // centred, which avoids a division by zero.
    const double p = range != 0.0 ? (slider.getValue() - slider.getMinimum()) / range : 0.5;
    const float cx = static_cast<float>(x + width / 2);
    const float cy = static_cast<float>(y) + static_cast<float>(height) / 2.0f;
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRect(static_cast<float>(x), cy - 2.0f, static_cast<float>(width), 4.0f);
    g.fillRect(static_cast<float>(x) + static_cast<float>(width) / 2.0f - 2.0f, static_cast<float>(y) + static_cast<float>(height) / 4.0f,
               4.0f, static_cast<float>(height) / 2.0f);
    g.setColour(KEY_HIGHLIGHT_COLOUR);
    // With cx 100 and sliderPos 150 the bar runs from 100 to 150. If the value and the position
    // lie on different sides of the centre, as a skewed slider allows, the width is held at 0 and
    // no bar appears.
    if (p >= 0.5)
        g.fillRect(juce::jmin(sliderPos, cx), cy - 2.0f, juce::jmax(0.0f, sliderPos - cx), 4.0f);
    else
        g.fillRect(juce::jmin(cx, sliderPos), cy - 2.0f, juce::jmax(0.0f, cx - sliderPos), 4.0f);
    const float r = static_cast<float>(getSliderThumbRadius(slider));
    g.setColour(BASE_FONT_COLOR);
    // Drawn last so that the thumb covers the end of the bar.
    g.fillEllipse(sliderPos - r, cy - r, 2.0f * r, 2.0f * r);
}

void BrevinaBaseFreqSliderLookAndFeel::drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                                                  juce::Slider::SliderStyle, juce::Slider&)
{
}

BrevinaCorrectionKnobLookAndFeel::~BrevinaCorrectionKnobLookAndFeel() = default;

void BrevinaCorrectionKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int, int height, float sliderPos,
                                                        float startAngle, float endAngle, juce::Slider& slider)
{
    // The disc keeps a margin of 30 pixels inside a square of side height centred in the slider.
    // For a 300 by 240 slider with height 200, d is 140, tx is 80 and ty is 50, so the centre is
    // 150, 120.
    const float d = static_cast<float>(juce::jmax(0, height - 60));
    const float tx = static_cast<float>(slider.getWidth() - height) / 2.0f + 30.0f;
    const float ty = static_cast<float>(slider.getHeight() - height) / 2.0f + 30.0f;
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillEllipse(tx, ty, d, d);
    g.setColour(MENU_SEPARATOR);
    g.drawEllipse(tx, ty, d, d, 2.0f);
    const float a = startAngle + sliderPos * (endAngle - startAngle);
    const float cx = tx + d / 2.0f, cy = ty + d / 2.0f;
    g.setColour(BASE_FONT_COLOR);
    // JUCE measures rotary angles clockwise from the top, while cos and sin start at the right,
    // hence the quarter turn of 1.5708. With angles from 3.77 to 8.80, sliderPos 0.5 gives about
    // 6.28, a full turn, and the line points straight up.
    g.drawLine(cx, cy, cx + d / 2.0f * std::cos(a - 1.5708f), cy + d / 2.0f * std::sin(a - 1.5708f), 2.0f);
}
