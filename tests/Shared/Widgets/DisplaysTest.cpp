// The fine slider, the LED glow, the background picture, the label and the text editor.

#include "GuiTestSupport.h"
#include "ZKJuceDisplays.h"

#include <limits>

using testsupport::Mouse;

namespace
{
// A fine slider inside a top-level panel, away from the panel's origin.
struct FineRig
{
    juce::Component top;
    juce::Component inner;
    ZKJuceSliderFine slider;
    FineRig()
    {
        top.setBounds(0, 0, 600, 600);
        inner.setBounds(50, 100, 500, 400);
        top.addAndMakeVisible(inner);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        // Starts with a text box position that differs from NoTextBox, so that hiding it during
        // the press and restoring it afterwards can be observed.
        slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 0, 0);
        slider.setRange(-100.0, 100.0, 1.0);
        slider.setBounds(20, 150, 300, 40);
        inner.addAndMakeVisible(slider);
    }
};
} // namespace

TEST(FineSlider, StepFollowsTheVerticalDistanceFromThePress)
{
    testsupport::ScopedDefaultLook look;
    FineRig rig;
    Mouse m(rig.slider);
    m.press({ 150, 20 });
    EXPECT_EQ(rig.slider.getTextBoxPosition(), juce::Slider::NoTextBox) << "no text box while held";
    // The start is kept in the coordinates of the top-level panel: 270, not the 20 of the press.
    EXPECT_FLOAT_EQ(rig.slider.dragStartY, 100 + 150 + 20);
    // Up to 50 units the step is 1, above 50 up to 100 it is 0.1, and beyond 100 it is 0.01, in
    // either direction. The steps are float values widened to double, and 0.1f widened is not the
    // double 0.1, so the exact comparison needs the casts.
    const std::pair<float, double> cases[] = { { -40.0f, 1.0 }, { 40.0f, 1.0 }, { -60.0f, static_cast<double>(0.1f) },
                                               { 60.0f, static_cast<double>(0.1f) }, { -120.0f, static_cast<double>(0.01f) },
                                               { 100.0f, static_cast<double>(0.1f) }, { 20.0f, 1.0 }, { 50.0f, 1.0 },
                                               { 101.0f, static_cast<double>(0.01f) } };
    for (const auto& [dy, step] : cases)
    {
        // Each distance counts from the press, not from the previous row: 60 after -60 would
        // otherwise add up to 0. The 5 units sideways have no influence, and returning closer
        // makes the step coarse again.
        m.dragBy(5.0f, dy);
        EXPECT_EQ(rig.slider.getInterval(), step) << dy;
        // Changing the step must leave the range as it was.
        EXPECT_EQ(rig.slider.getMinimum(), -100.0);
        EXPECT_EQ(rig.slider.getMaximum(), 100.0);
    }
    m.release();
    EXPECT_EQ(rig.slider.getTextBoxPosition(), juce::Slider::TextBoxRight);
    EXPECT_EQ(rig.slider.getInterval(), static_cast<double>(0.01f)) << "the step stays until the next press";
    m.press({ 150, 20 });
    EXPECT_EQ(rig.slider.getInterval(), 1.0);
    m.release();
}

TEST(FineSlider, WithAModifierTheStepIsFineFromTheStart)
{
    testsupport::ScopedDefaultLook look;
    FineRig rig;
    // Levels 0, 1 and 2 stand for the steps 1, 0.1 and 0.01.
    rig.slider.minimumLevel = 2;
    Mouse m(rig.slider);
    m.press({ 150, 20 }, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(rig.slider.getInterval(), static_cast<double>(0.01f));
    // 60 units alone would give level 1, but the minimum of 2 wins.
    m.dragBy(3.0f, 60.0f);
    EXPECT_EQ(rig.slider.getInterval(), static_cast<double>(0.01f));
    m.release();
    rig.slider.minimumLevel = 0;
    // Without the minimum the level reached by the drag shows again: 60 units, level 1, step 0.1.
    // The release has not cleared it.
    rig.slider.applyFineness();
    EXPECT_EQ(rig.slider.getInterval(), static_cast<double>(0.1f)) << "the level of the last drag";
}

// The glow is a separate component that the LED puts into its own parent, since it is larger than
// the LED and would be clipped as its child. The test follows that pairing through moving, hiding,
// changing the parent and removal.
TEST(LedGlow, GlowFadesMovesHidesAndTravelsWithTheLed)
{
    testsupport::ScopedDefaultLook look;
    juce::Image strip(juce::Image::ARGB, 24, 48, true);
    juce::Image glowPicture(juce::Image::ARGB, 60, 60, true);
    juce::Component first, second;
    first.setBounds(0, 0, 300, 300);
    second.setBounds(0, 0, 300, 300);
    juce::Component sibling;
    // Another child comes first, so the check for "directly behind" is made with more than the
    // pair in the parent.
    first.addAndMakeVisible(sibling);
    ZKJuceLedGlow led(strip, glowPicture, 2);
    EXPECT_FLOAT_EQ(led.getGlow().getAlpha(), 0.0f);
    first.addAndMakeVisible(led);
    led.setBounds(100, 50, 12, 12);
    EXPECT_EQ(led.getGlow().getParentComponent(), &first);
    // The LED's centre is at (106, 56). The glow is 30 wide, half its picture, so its left edge is
    // 106 - 15 = 91; its top is 56 - 15 + 1 = 42, one unit below true centring.
    EXPECT_EQ(led.getGlow().getBounds(), juce::Rectangle<int>(91, 42, 30, 30));
    EXPECT_EQ(first.getIndexOfChildComponent(&led.getGlow()), first.getIndexOfChildComponent(&led) - 1) << "directly behind";

    // JUCE stores a component's opacity in 8 bits: 0.5 * 255 = 127.5 becomes 128, hence 128/255.
    // Values outside 0 to 1 are clamped.
    const std::pair<float, float> values[] = { { 0.5f, 128.0f / 255.0f }, { 1.0f, 1.0f }, { 3.0f, 1.0f }, { -2.0f, 0.0f } };
    for (const auto& [v, alpha] : values)
    {
        led.setValue(v);
        EXPECT_NEAR(led.getGlow().getAlpha(), alpha, 1e-6) << v;
    }
    led.setTopLeftPosition(10, 20);
    EXPECT_EQ(led.getGlow().getPosition(), juce::Point<int>(1, 12));
    led.setVisible(false);
    EXPECT_FALSE(led.getGlow().isVisible());
    led.setVisible(true);
    EXPECT_TRUE(led.getGlow().isVisible());

    // Adding the LED to another parent takes it out of the first without an explicit removal. The
    // glow has to make the same move and end up right behind it again.
    second.addAndMakeVisible(led);
    EXPECT_EQ(led.getGlow().getParentComponent(), &second);
    EXPECT_EQ(first.getIndexOfChildComponent(&led.getGlow()), -1);
    EXPECT_EQ(second.getIndexOfChildComponent(&led.getGlow()), second.getIndexOfChildComponent(&led) - 1);
    second.removeChildComponent(&led);
    // A glow left behind would go on shining in a parent that no longer has the LED.
    EXPECT_EQ(led.getGlow().getParentComponent(), nullptr);
}

TEST(BackgroundImage, DrawsItsFrameWithOrWithoutAPicture)
{
    ZKJuceBackgroundImage bg;
    bg.setBounds(0, 0, 40, 30);
    // Without a picture the inside stays fully transparent, so only the frame covers what lies
    // behind.
    EXPECT_TRUE(testsupport::probes(testsupport::paint(bg), { { "frame", { 0, 15 }, 0xff000000, 2 }, { "inside", { 20, 15 }, 0, 0 } }));
    juce::Image picture(juce::Image::ARGB, 4, 3, true);
    picture.clear(picture.getBounds(), juce::Colours::red);
    bg.setImage(picture, juce::RectanglePlacement::stretchToFit);
    // The 4 by 3 picture is stretched over 40 by 30, and the frame is still drawn on top of it at
    // the edge.
    EXPECT_TRUE(testsupport::probes(testsupport::paint(bg), { { "frame", { 39, 15 }, 0xff000000, 2 }, { "picture", { 20, 15 }, 0xffff0000, 2 } }));
}

TEST(Label, OpensItsEditorOnlyOnAStillLeftClick)
{
    testsupport::ScopedDefaultLook look;
    struct Case
    {
        const char* name;
        bool singleClick;
        juce::ModifierKeys mods;
        float dragX;
        bool opens;
    };
    const Case cases[] = {
        { "still click", true, juce::ModifierKeys::leftButtonModifier, 0.0f, true },
        { "after a drag", true, juce::ModifierKeys::leftButtonModifier, 30.0f, false },
        { "right click", true, juce::ModifierKeys::rightButtonModifier, 0.0f, false },
        { "editing off", false, juce::ModifierKeys::leftButtonModifier, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        ZKJuceLabel label;
        label.setBounds(0, 0, 200, 30);
        label.setVisible(true);
        // The second argument turns off editing by double click, so only the single click varies
        // between the cases.
        label.setEditable(c.singleClick, false, false);
        Mouse m(label);
        m.press({ 20, 15 }, c.mods);
        // A still click sends no drag event at all, not one of length 0.
        if (c.dragX != 0.0f)
            m.dragBy(c.dragX, 0.0f);
        m.release();
        // Checked after the release, when it is known whether the pointer stayed still.
        EXPECT_EQ(label.getCurrentTextEditor() != nullptr, c.opens) << c.name;
    }
}

TEST(TextEditor, DetachesItsListenerOnlyWhenSet)
{
    struct Listener : juce::TextEditor::Listener
    {
    } listener;
    {
        // Destroyed at the end of this block without a listener ever set, so the destructor has to
        // cope with none.
        ZKJuceTextEditor never;
    }
    auto editor = std::make_unique<ZKJuceTextEditor>();
    editor->setListener(&listener);
    // The listener is declared first and still alive here, as the destructor detaches it.
    editor.reset();
    // The check is getting this far: both destructors have run without a crash.
    SUCCEED();
}

TEST(Led, BlendDrawsAFastDriverTowardsItsTarget)
{
    testsupport::ScopedDefaultLook look;
    // Driver, threshold, target, the value set: the frame of 64 and the glow's opacity.
    struct Case
    {
        float driver, threshold, target, value;
        int frame;
        float shown;
    };
    // The blend starts 10 below the threshold and is complete at it. For driver 15 and threshold
    // 20 the weight is (15 - 10) / 10 = 0.5, so 0.2 moves half way to 0.7 and shows 0.45. Driver
    // 500 is held at weight 1 and pulls 0.9 down to 0.7. A driver that is not a number blends
    // nothing.
    const Case cases[] = {
        { 0.0f, 30.0f, 1.0f, 0.2f, 13, 0.2f },  // the defaults: no blend
        { 10.0f, 20.0f, 0.7f, 0.2f, 13, 0.2f }, // at (threshold - 10): still none
        { 15.0f, 20.0f, 0.7f, 0.2f, 29, 0.45f }, // half way
        { 20.0f, 20.0f, 0.7f, 0.2f, 45, 0.7f }, // from the threshold on: the target
        { 500.0f, 20.0f, 0.7f, 0.9f, 45, 0.7f },
        { std::numeric_limits<float>::quiet_NaN(), 20.0f, 0.7f, 0.2f, 13, 0.2f },
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setBounds(0, 0, 100, 100);
        // 3200 / 64 gives square frames of 50 units.
        ZKJuceLedGlow led(juce::Image(juce::Image::ARGB, 50, 3200, true), juce::Image(juce::Image::ARGB, 100, 100, true), 64);
        parent.addAndMakeVisible(led);
        led.setBounds(10, 10, 25, 25);
        led.blendDriver = c.driver;
        led.blendThreshold = c.threshold;
        led.blendTarget = c.target;
        led.setValue(c.value);
        // The frame follows the blended value: 0.2, 0.45 and 0.7 of 64 are 12.8, 28.8 and 44.8,
        // which land on 13, 29 and 45.
        EXPECT_EQ(led.getFrameIndex(), c.frame) << c.driver;
        EXPECT_FLOAT_EQ(led.getValue(), c.value) << "the stored value is the one set";
        // The opacity is held in steps of 1/255, so one step of difference is allowed.
        EXPECT_NEAR(led.getGlow().getAlpha(), c.shown, 1.0f / 255.0f) << c.driver;
    }
}
