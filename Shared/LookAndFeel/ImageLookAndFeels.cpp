/*
 * Draws knobs, switches, buttons and a fader from pictures. Most looks work the same way: the
 * control's state picks a frame number, the number times the frame height gives a source row, and
 * drawPictureFrame copies that frame over the control. The knob looks can lay a rotated pointer on
 * top, but only while their highlight picture is valid. The fader instead moves one whole cap
 * picture along the slider's height.
 */
#include "ImageLookAndFeels.h"

#include "BrevinaImages.h"

#include <cmath>

void drawPictureFrame(juce::Graphics& g, const juce::Image& picture, int srcY, int frameHeight, juce::Rectangle<int> target)
{
    // A frame height of 0 arises when a strip has fewer rows than frames, since callers divide
    // integers: 100 rows / 128 frames = 0. Nothing is drawn then.
    if (!picture.isValid() || frameHeight <= 0)
        return;
    // Callers may ask for a frame past the end and rely on this clamp. With 128 frames of 60 rows,
    // frame 128 asks for row 7680 and gets 7620, the last frame. The inner jmax keeps the limits
    // in order when the picture is shorter than a frame.
    srcY = juce::jlimit(0, juce::jmax(0, picture.getHeight() - frameHeight), srcY);
    ZKLookAndFeel::setResamplingQuality(g);
    g.drawImage(picture, target.getX(), target.getY(), target.getWidth(), target.getHeight(), 0, srcY, picture.getWidth(),
                frameHeight);
}

float knobPointerAngle(int pointerIndex, int frames)
{
    // Index 0 gives -5.777 rad and each frame adds an equal share of 5.288 rad, about 303 degrees.
    // For 128 frames the last index, 127, gives about -0.530 rad. frames must not be 0.
    return static_cast<float>(pointerIndex) * 5.2883477f / static_cast<float>(frames) - 5.77704f;
}

namespace
{
// Nearest integer, halves to even.
int roundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

void drawKnobPointer(juce::Graphics& g, const juce::Image& pointer, const juce::AffineTransform& placement, int index, int frames,
                 const juce::Slider& slider)
{
    if (!pointer.isValid())
        return;
    // The turn is about the slider's centre in whole pixels: a width of 61 gives x = 30.
    const auto rotation = juce::AffineTransform::rotation(knobPointerAngle(index, frames), static_cast<float>(slider.getWidth() / 2),
                                                          static_cast<float>(slider.getHeight() / 2));
    // The placement has to come first, as it brings the pointer into slider coordinates; the
    // rotation then swings it around the centre. The false draws the picture in its own colours,
    // not as a mask for the current one.
    g.drawImageTransformed(pointer, placement.followedBy(rotation), false);
}
} // namespace

// ---- Film-strip knob.

KnobLookAndFeel::KnobLookAndFeel(juce::Image s, int f) : strip(std::move(s)), pointerPicture(BrevinaImages::pointer()), frames(f) {}
KnobLookAndFeel::~KnobLookAndFeel() = default;

// Position 1.0 gives frames itself, one past the last index, so users of the result clamp it:
// drawPictureFrame by row, the pointer by jmin.
int KnobLookAndFeel::frameFor(float sliderPos) const noexcept { return roundEven(sliderPos * static_cast<float>(frames)); }

void KnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int, int, float sliderPos, float, float, juce::Slider& slider)
{
    // The jmax guards the division against a frame count of 0.
    const int frameHeight = strip.getHeight() / juce::jmax(1, frames);
    drawPictureFrame(g, strip, frameFor(sliderPos) * frameHeight, frameHeight, slider.getLocalBounds());
    // highlight serves only as the on switch here; the picture drawn is pointerPicture.
    if (highlight.isValid())
        drawKnobPointer(g, pointerPicture, pointerTransform, juce::jmin(frames - 1, frameFor(sliderPos)), frames, slider);
}

// ---- Stepped knob.

KnobSnapLookAndFeel::KnobSnapLookAndFeel(juce::Image s, int st, int offset, int perStep)
    : strip(std::move(s)), pointerPicture(BrevinaImages::pointer()), steps(st), frameOffset(offset), framesPerStep(perStep)
{
}
KnobSnapLookAndFeel::~KnobSnapLookAndFeel() = default;

int KnobSnapLookAndFeel::frameFor(float sliderPos) const noexcept
{
    // The position is rounded to a step first, then spread over the strip. With 4 steps, offset 10
    // and 20 frames per step, position 0.5 is step 2 and shows frame 10 + 2 * 20 = 50.
    return frameOffset + roundEven(sliderPos * static_cast<float>(steps)) * framesPerStep;
}

void KnobSnapLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                           juce::Slider& slider)
{
    const int frame = frameFor(sliderPos);
    // The strip is divided as 128 frames whatever the number of steps; the steps only choose among
    // them.
    const int frameHeight = strip.getHeight() / 128;
    drawPictureFrame(g, strip, frame * frameHeight, frameHeight, slider.getLocalBounds());
    if (highlight.isValid())
        drawKnobPointer(g, pointerPicture, pointerTransform, juce::jmin(127, frame), 128, slider);
}

void KnobSnapLookAndFeel::setAccessibility(juce::Image h, juce::Slider& slider)
{
    // An invalid picture replaces the old one too, which switches the pointer off.
    highlight = std::move(h);
    // Computed once from the slider's present size, so call this after the slider has its bounds
    // and again after a resize. A 100 x 100 slider puts the half-size pointer at (45, 49).
    if (highlight.isValid())
        pointerTransform = juce::AffineTransform::scale(0.5f).translated(static_cast<float>(slider.getWidth() / 2 - 5),
                                                                         static_cast<float>(slider.getHeight() / 2 - 1));
}

// ---- Two-frame switches and buttons.

SwitchLookAndFeel::SwitchLookAndFeel(juce::Image p) : picture(std::move(p)) {}
SwitchLookAndFeel::~SwitchLookAndFeel() = default;

void SwitchLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Frame 1 means on. A button that does not toggle shows it while held down; a toggling one
    // follows its toggle state alone, so pressing it changes nothing until the state flips.
    int frame = 0;
    if (button.getToggleState())
        frame = 1;
    else if (!button.getClickingTogglesState() && button.getState() == juce::Button::buttonDown)
        frame = 1;
    const int frameHeight = picture.getHeight() / 2;
    drawPictureFrame(g, picture, frame * frameHeight, frameHeight, button.getLocalBounds());
}

StompLookAndFeel::StompLookAndFeel(juce::Image p) : picture(std::move(p)) {}
StompLookAndFeel::~StompLookAndFeel() = default;

void StompLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // The upper half is the released frame and the lower half the pressed one; the toggle state is
    // not looked at.
    const int frameHeight = picture.getHeight() / 2;
    // An empty target means the whole button.
    const auto area = target.getWidth() > 0 && target.getHeight() > 0 ? target : button.getLocalBounds();
    drawPictureFrame(g, picture, down ? frameHeight : 0, frameHeight, area);
}

ThreeStageLookAndFeel::ThreeStageLookAndFeel(int s, juce::Image a, juce::Image b, juce::Image c)
    : stage(s), first(std::move(a)), second(std::move(b)), third(std::move(c))
{
}
ThreeStageLookAndFeel::~ThreeStageLookAndFeel() = default;

void ThreeStageLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool down)
{
    // The order runs backwards: stage 0 shows third, stage 2 shows first, and any other value
    // shows second.
    const juce::Image& picture = stage == 0 ? third : stage == 2 ? first : second;
    const int frameHeight = picture.getHeight() / 2;
    drawPictureFrame(g, picture, down ? frameHeight : 0, frameHeight, button.getLocalBounds());
}

// ---- Vertical fader.

SliderVerticalLookAndFeel::SliderVerticalLookAndFeel(juce::Image c) : cap(std::move(c)) {}
SliderVerticalLookAndFeel::~SliderVerticalLookAndFeel() = default;

void SliderVerticalLookAndFeel::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                                 juce::Slider::SliderStyle, juce::Slider& slider)
{
    if (!cap.isValid())
        return;
    // Fits the cap to the slider's width and keeps its proportions: a 40 x 80 cap on a slider 20
    // wide becomes 40 high.
    const float scaledHeight = std::trunc(static_cast<float>(cap.getHeight()) * static_cast<float>(slider.getWidth())
                                          / static_cast<float>(cap.getWidth()));
    const double range = slider.getMaximum() - slider.getMinimum();
    // Taken from the value and not from the position passed in, so the cap moves linearly with the
    // value even if the slider has a skew. An empty range counts as 0, which rests the cap at the
    // bottom.
    const double proportion = range != 0.0 ? (slider.getValue() - slider.getMinimum()) / range : 0.0;
    // The cap travels over the height it does not fill, and y grows downwards, hence 1 -
    // proportion. Height 200, cap 40 and proportion 0.25 give 160 * 0.75 = 120.
    const int yOffset = static_cast<int>(std::trunc((static_cast<double>(slider.getHeight()) - scaledHeight) * (1.0 - proportion)));
    ZKLookAndFeel::setResamplingQuality(g);
    g.drawImage(cap, 0, yOffset, slider.getWidth(), static_cast<int>(scaledHeight), 0, 0, cap.getWidth(), cap.getHeight());
}

// Left empty so that this look paints no track behind the cap.
void SliderVerticalLookAndFeel::drawLinearSliderBackground(juce::Graphics&, int, int, int, int, float, float, float,
                                                           juce::Slider::SliderStyle, juce::Slider&)
{
}
