/*
 * Paints and drives a set of small page widgets that share no state; only the glowing LED builds
 * on another of them. An LED paints the strip frame chosen by its last value change, and the
 * glowing kind also turns that change into the opacity of a second picture, which it keeps among
 * its parent's children. The slider measures each drag from its press and swaps its step as the
 * distance changes. The label and the text editor each hold one replaceable listener they do not
 * own.
 */
#include "ZKJuceDisplays.h"

#include "ImageLookAndFeels.h"

#include <cmath>

// ---- LED.

ZKJuceLed::ZKJuceLed(juce::Image s, int f) : strip(std::move(s)), frames(f)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setOpaque(false);
}

ZKJuceLed::~ZKJuceLed() = default;

void ZKJuceLed::resized() { area = getLocalBounds().toFloat(); }

void ZKJuceLed::paint(juce::Graphics& g)
{
    // Without a valid strip or a positive frame count the height is 0 and no division takes place.
    const int frameHeight = strip.isValid() && frames > 0 ? strip.getHeight() / frames : 0;
    drawPictureFrame(g, strip, frameIndex * frameHeight, frameHeight,
                     { 0, 0, static_cast<int>(area.getWidth()), static_cast<int>(area.getHeight()) });
}

// ---- LED with glow.

ZKJuceLedGlow::ZKJuceLedGlow(juce::Image s, juce::Image g, int f) : ZKJuceLed(std::move(s), f), glowPicture(std::move(g))
{
    glow.setImage(glowPicture);
    glow.setInterceptsMouseClicks(false, false);
    // setValue reports only frame changes, so without this call the glow would start fully opaque
    // although the value is 0.
    valueChanged(value);
}

ZKJuceLedGlow::~ZKJuceLedGlow()
{
    if (auto* p = glow.getParentComponent())
        p->removeChildComponent(&glow);
}

// Works in the parent's coordinates, so a move needs it as much as a resize. The picture is shown
// at half size, centred on the LED and shifted by glowOffset: an 80x80 picture for a 20x20 LED at
// (100, 50) lands at (90, 41), sized 40x40.
void ZKJuceLedGlow::placeGlow()
{
    area = getLocalBounds().toFloat();
    const float gw = glowPicture.isValid() ? static_cast<float>(glowPicture.getWidth()) / 2.0f : 0.0f;
    const float gh = glowPicture.isValid() ? static_cast<float>(glowPicture.getHeight()) / 2.0f : 0.0f;
    const float x = static_cast<float>(getX()), y = static_cast<float>(getY());
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    glow.setBounds(static_cast<int>(x + glowOffset.x - (gw - w) / 2.0f), static_cast<int>(y + glowOffset.y - (gh - h) / 2.0f),
                   static_cast<int>(gw), static_cast<int>(gh));
}

void ZKJuceLedGlow::resized() { placeGlow(); }
void ZKJuceLedGlow::moved() { placeGlow(); }

void ZKJuceLedGlow::valueChanged(float v)
{
    // A component stores its alpha in 8 bits, so rounding to 255ths first lets the comparison spot
    // an unchanged opacity: 0.5 becomes 128/255.
    const float alpha = juce::jlimit(0.0f, 1.0f, std::round(v * 255.0f) / 255.0f);
    if (alpha != glow.getAlpha())
        glow.setAlpha(alpha);
}

void ZKJuceLedGlow::visibilityChanged() { glow.setVisible(isVisible()); }

void ZKJuceLedGlow::parentHierarchyChanged()
{
    if (auto* p = glow.getParentComponent())
        p->removeChildComponent(&glow);
    if (auto* p = getParentComponent())
    {
        glow.setVisible(true);
        p->addChildComponent(glow);
        // Adding a child puts it in front of its siblings, so the glow has to be sent behind the
        // LED again.
        glow.toBehind(this);
        placeGlow();
    }
}

// ---- Background picture.

void ZKJuceBackgroundImage::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    if (getImage().isValid())
        juce::ImageComponent::paint(g);
    g.setColour(juce::Colours::black);
    g.drawRect(getLocalBounds().toFloat(), 2.0f);
}

// ---- Label.

ZKJuceLabel::ZKJuceLabel() : juce::Label(juce::String(), juce::String()) {}

ZKJuceLabel::~ZKJuceLabel()
{
    if (listener != nullptr)
        removeListener(listener);
}

// Passing null just unregisters the current listener. Do so before a listener is destroyed, as the
// label keeps a bare pointer.
void ZKJuceLabel::setListener(juce::Label::Listener* l)
{
    if (listener != nullptr)
        removeListener(listener);
    listener = l;
    if (listener != nullptr)
        addListener(listener);
}

void ZKJuceLabel::mouseUp(const juce::MouseEvent& e)
{
    if (isEditableOnSingleClick() && isEnabled() && getLocalBounds().contains(e.getPosition()) && !e.mouseWasDraggedSinceMouseDown()
        && !e.mods.isPopupMenu())
        showEditor();
}

// ---- Fine slider.

double ZKJuceSliderFine::stepFor(int fineness)
{
    static const double steps[] = { 1.0, static_cast<double>(0.1f), static_cast<double>(0.01f) };
    return steps[juce::jlimit(0, 2, fineness)];
}

// Keeps the ends of the range and changes the interval alone. A fineness above 2 leaves the
// present step in place, and a negative one counts as 0.
void ZKJuceSliderFine::setStep(int fineness)
{
    if (fineness <= 2)
        setRange(getMinimum(), getMaximum(), stepFor(fineness));
}

void ZKJuceSliderFine::applyFineness() { setStep(juce::jmax(level, minimumLevel)); }

// Top-level coordinates keep the drag distance meaningful even if the slider itself moves
// meanwhile.
float ZKJuceSliderFine::topLevelY(const juce::MouseEvent& e) const
{
    const auto* top = getTopLevelComponent();
    return top->getLocalPoint(this, e.position).y;
}

void ZKJuceSliderFine::mouseDown(const juce::MouseEvent& e)
{
    if (getTextBoxPosition() != juce::Slider::NoTextBox)
        setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    dragStartY = topLevelY(e);
    level = 0;
    setStep(juce::jmax(minimumLevel, 0));
    juce::Slider::mouseDown(e);
}

void ZKJuceSliderFine::mouseDrag(const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag(e);
    // Moving back towards the press makes the step coarser again, though not past minimumLevel.
    // This event's movement was already handled with the old step.
    const float d = std::abs(topLevelY(e) - dragStartY) * 0.02f;
    const int newLevel = d > 2.0f ? 2 : d > 1.0f ? 1 : 0;
    if (newLevel != level)
    {
        level = newLevel;
        setStep(juce::jmax(newLevel, minimumLevel));
    }
}

void ZKJuceSliderFine::mouseUp(const juce::MouseEvent& e)
{
    if (getTextBoxPosition() != juce::Slider::TextBoxRight)
        setTextBoxStyle(juce::Slider::TextBoxRight, false, 0, 0);
    juce::Slider::mouseUp(e);
}

void ZKJuceSliderFine::paint(juce::Graphics& g) { juce::Slider::paint(g); }

// ---- Text editor.

ZKJuceTextEditor::~ZKJuceTextEditor()
{
    if (listener != nullptr)
        removeListener(listener);
    setLookAndFeel(nullptr);
}

void ZKJuceTextEditor::setListener(juce::TextEditor::Listener* l)
{
    if (listener != nullptr)
        removeListener(listener);
    listener = l;
    if (listener != nullptr)
        addListener(listener);
}

void ZKJuceTextEditor::mouseUp(const juce::MouseEvent& e) { juce::TextEditor::mouseUp(e); }
