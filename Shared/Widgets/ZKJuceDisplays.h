#pragma once

// Small display components of the pages: the picture-strip LED and its glowing kind, the
// framed background picture, the librarian's label, the fine slider and the text editor.

#include "ZKLookAndFeel.h"

// An indicator whose frame follows a 0..1 value.
class ZKJuceLed : public juce::Component
{
public:
    ZKJuceLed(juce::Image strip, int frames);
    ~ZKJuceLed() override;

    // Values come from the audio thread's meters: clamped to 0..1, NaN counts as 0.
    void setValue(float value)
    {
        if (!(value >= 0.0f))
            value = 0.0f;
        value = juce::jmin(value, 1.0f);
        if (value == this->value)
            return;
        this->value = value;
        // A driver above (threshold - 10) draws the shown value towards the target, fully
        // from the threshold on: a modulator too fast to read shows a steady light.
        if (blendDriver > blendThreshold - 10.0f)
        {
            const float k = juce::jlimit(0.0f, 1.0f, juce::jmin(blendDriver - (blendThreshold - 10.0f), 10.0f) * 0.1f);
            value += (blendTarget - value) * k;
        }
        const int frame = static_cast<int>(std::nearbyint(static_cast<float>(frames) * value));
        if (frame != frameIndex)
        {
            frameIndex = frame;
            valueChanged(value);
            repaint();
        }
    }

    // The blend of setValue; inactive with these defaults.
    float blendDriver = 0.0f, blendThreshold = 30.0f, blendTarget = 1.0f;

    void paint(juce::Graphics&) override;
    void resized() override;
    // Called whenever the shown frame changes.
    virtual void valueChanged(float) {}

    int getFrameIndex() const noexcept { return frameIndex; }
    float getValue() const noexcept { return value; }

protected:
    juce::Image strip;
    juce::Rectangle<float> area;
    juce::int32 frames;
    float value = 0.0f;
    juce::int32 frameIndex = 0;
};

// An LED whose glow picture lives in the LED's parent, behind it, and fades with the value.
class ZKJuceLedGlow : public ZKJuceLed
{
public:
    ZKJuceLedGlow(juce::Image strip, juce::Image glowPicture, int frames);
    ~ZKJuceLedGlow() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    void moved() override;
    void valueChanged(float) override;

    const juce::ImageComponent& getGlow() const noexcept { return glow; }

private:
    void placeGlow();

    juce::Point<float> glowOffset { 0.0f, 1.0f };
    juce::Image glowPicture;
    juce::ImageComponent glow;
};

class ZKJuceBackgroundImage : public juce::ImageComponent
{
public:
    void paint(juce::Graphics&) override;
};

class ZKJuceLabel : public juce::Label
{
public:
    ZKJuceLabel();
    ~ZKJuceLabel() override;
    void setListener(juce::Label::Listener*);
    void mouseUp(const juce::MouseEvent&) override;

private:
    juce::Label::Listener* listener = nullptr;
};

// A slider whose step gets finer the further the pointer moves vertically from the press:
// 1 within 50 units, 0.1 beyond, 0.01 beyond 100.
class ZKJuceSliderFine : public juce::Slider
{
public:
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // The step of a fineness 0, 1 or 2 (single-precision 0.1 and 0.01).
    static double stepFor(int fineness);
    // Applies the step of max(level, minimumLevel) at once (the owners' fine mode).
    void applyFineness();

    float dragStartY = 0.0f;
    int minimumLevel = 0;
    int level = 0;

private:
    float topLevelY(const juce::MouseEvent&) const;
    void setStep(int fineness);
};

class ZKJuceTextEditor : public juce::TextEditor
{
public:
    ~ZKJuceTextEditor() override;
    void setListener(juce::TextEditor::Listener*);
    void mouseUp(const juce::MouseEvent&) override;

private:
    juce::TextEditor::Listener* listener = nullptr;
};
