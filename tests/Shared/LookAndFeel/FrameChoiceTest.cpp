// Frames chosen by the film-strip looks, the stepped knob and the LED, read back by pixels
// from a test strip whose frame i has a colour of its own.

#include "GuiTestSupport.h"
#include "ZKJuceDisplays.h"
#include "ZKJuceKnobs.h"

#include <cmath>

namespace
{
// Red carries the frame number and green its complement, so a pixel can be turned back into a
// frame. This works for numbers 0 to 255.
juce::Colour frameColour(int i) { return juce::Colour(static_cast<juce::uint8>(i), static_cast<juce::uint8>(255 - i), 40); }

// Frames are square and stacked downwards: with size 20, frame 3 covers rows 60 to 79.
juce::Image testStrip(int frames, int size = 20)
{
    juce::Image strip(juce::Image::ARGB, size, size * frames, true, juce::SoftwareImageType());
    juce::Graphics g(strip);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour(frameColour(i));
        g.fillRect(0, i * size, size, size);
    }
    return strip;
}

// The frame a painted component shows at its centre, or -1.
int shownFrame(juce::Component& c, float scale)
{
    const auto image = testsupport::paint(c, scale);
    const auto px = image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
    // Red proposes a frame and the whole colour has to confirm it. Frame 64 is (64, 191, 40); an
    // unpainted pixel has red 0 but lacks the green 255 of frame 0, so it gives -1.
    const int i = px.getRed();
    return testsupport::coloursNear(px, frameColour(i), 2) ? i : -1;
}
} // namespace

TEST(FilmStripKnob, FrameIsPositionTimesFramesWithTheTopClampedToTheLastFrame)
{
    testsupport::ScopedDefaultLook look;
    ZKJuceKnob knob(testStrip(128), { 0.0, 1.0 }, nullptr);
    knob.setBounds(0, 0, 80, 80);
    // The position times 128 is rounded with halves going to the even number: 1/256 gives 0.5 and
    // frame 0, 3/256 gives 1.5 and frame 2. 1.0 gives 128, which is clamped to 127.
    const std::pair<double, int> cases[] = { { 1.0, 127 }, { 0.5, 64 }, { 1.0 / 256.0, 0 }, { 3.0 / 256.0, 2 }, { 0.0, 0 }, { 0.25, 32 } };
    for (const auto& [value, frame] : cases)
    {
        knob.setValue(value);
        // The half scale checks that shrinking the output does not change the chosen frame.
        for (float scale : { 1.0f, 0.5f })
            EXPECT_EQ(shownFrame(knob, scale), frame) << value << " at " << scale;
    }
}

TEST(FilmStripKnob, PointerAngleAndPlacement)
{
    testsupport::ScopedDefaultLook look;
    EXPECT_FLOAT_EQ(knobPointerAngle(127, 128), 127.0f * 5.2883477f / 128.0f - 5.77704f);
    ZKJuceKnob knob(testStrip(128), { 0.0, 1.0 }, nullptr);
    knob.setBounds(0, 0, 101, 101);
    const auto pointer = juce::Image(juce::Image::ARGB, 17, 102, true);
    knob.setAccessibility(pointer, knob);
    EXPECT_TRUE(knob.look.highlight.isValid());
    // The offsets here and after the resize fit half the side less a constant: across, 101/2 - 5.5
    // = 45 and 61/2 - 5.5 = 25; down, 101/2 - 1.5 = 49 and 81/2 - 1.5 = 39.
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat02, 45.0f);
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat12, 49.0f);
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat00, 0.5f);
    // Switching off keeps the transform; switching on again takes the size of that time.
    knob.setSize(61, 81);
    knob.setAccessibility({}, knob);
    EXPECT_FALSE(knob.look.highlight.isValid());
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat02, 45.0f);
    knob.setAccessibility(pointer, knob);
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat02, 25.0f);
    EXPECT_FLOAT_EQ(knob.look.pointerTransform.mat12, 39.0f);

    KnobSnapLookAndFeel snap(testStrip(128), 4, 0, 1);
    snap.setAccessibility(pointer, knob);
    // The knob is still 61 wide here, hence 25 again; clearing the picture keeps the transform for
    // this look too.
    EXPECT_FLOAT_EQ(snap.pointerTransform.mat02, 25.0f);
    snap.setAccessibility({}, knob);
    EXPECT_FLOAT_EQ(snap.pointerTransform.mat02, 25.0f);
}

TEST(FilmStripKnob, TheEmbeddedPointerIsDrawnOnlyWhileSwitchedOn)
{
    testsupport::ScopedDefaultLook look;
    ZKJuceKnob knob(testStrip(128), { 0.0, 1.0 }, nullptr);
    knob.setBounds(0, 0, 101, 101);
    // 0.5 selects frame 64, for which the angle formula tested above gives 64 * 5.2883477 / 128 -
    // 5.77704, about -3.133 radians or -179.5 degrees.
    knob.setValue(0.5);
    ASSERT_TRUE(knob.look.pointerPicture.isValid());
    const auto plain = testsupport::paint(knob);
    // The highlight only switches the pointer on: a transparent picture will do.
    knob.setAccessibility(juce::Image(juce::Image::ARGB, 4, 4, true), knob);
    const auto pointed = testsupport::paint(knob);
    EXPECT_GT(testsupport::countDifferent(plain, pointed), 100);
    // At 0.5 the pointer hangs upward from the centre (rotated by about -180 degrees).
    EXPECT_GT(testsupport::countDifferent(plain.getClippedImage({ 40, 0, 20, 50 }), pointed.getClippedImage({ 40, 0, 20, 50 })), 50);
    // Rows 60 to 100 lie below the centre, where a pointer hanging upward must leave every pixel
    // as it was.
    EXPECT_EQ(testsupport::countDifferent(plain.getClippedImage({ 0, 60, 101, 41 }), pointed.getClippedImage({ 0, 60, 101, 41 })), 0);
    knob.setAccessibility({}, knob);
    EXPECT_EQ(testsupport::countDifferent(plain, testsupport::paint(knob)), 0);
}

TEST(SteppedKnob, FrameIsOffsetPlusRoundedStepTimesFramesPerStep)
{
    testsupport::ScopedDefaultLook look;
    KnobSnapLookAndFeel snap(testStrip(128), 4, 10, 20);
    // 0.5 of 4 steps is step 2, so the frame is 10 + 2 * 20 = 50.
    EXPECT_EQ(snap.frameFor(0.5f), 50);

    struct Case
    {
        int steps, offset, perStep;
        double start, end, value;
        int frame;
    };
    // In the first case 1.0 of 0..5 is step 1, giving 25 + 13 = 38. The three-step knobs span only
    // 0..2: a plain proportion of 1/2 would give 1.5 steps and round to 2, so value 1.0 has to
    // count as 1/3 to reach 39 + 25 = 64.
    const Case cases[] = {
        { 5, 25, 13, 0.0, 5.0, 1.0, 38 }, { 5, 25, 13, 0.0, 5.0, 5.0, 90 }, { 3, 39, 25, 0.0, 2.0, 1.0, 64 },
        { 3, 39, 25, 0.0, 2.0, 2.0, 89 }, { 4, 37, 18, 0.0, 4.0, 4.0, 109 }, { 4, 10, 20, 0.0, 4.0, 2.0, 50 },
    };
    for (const auto& c : cases)
    {
        ZKJuceKnobSnap knob(testStrip(128), c.steps, c.offset, c.perStep, { c.start, c.end, 1.0 }, nullptr, nullptr, 0);
        knob.setBounds(0, 0, 60, 60);
        knob.setValue(c.value);
        // The knob's own answer is compared first, then the pixels, so a failure tells a wrong
        // choice of frame from wrong painting.
        EXPECT_EQ(knob.shownFrame(), c.frame) << c.steps << "/" << c.value;
        for (float scale : { 1.0f, 0.5f })
            EXPECT_EQ(shownFrame(knob, scale), c.frame) << c.steps << "/" << c.value << " at " << scale;
    }
    // Three steps over 0..2: proportions 0, 1/3, 2/3.
    ZKJuceKnobSnap sub(testStrip(128), 3, 39, 25, { 0.0, 2.0, 1.0 }, nullptr, nullptr, 0);
    EXPECT_DOUBLE_EQ(sub.frameProportion(1.0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(sub.frameProportion(2.0), 2.0 / 3.0);
}

TEST(Led, FrameFollowsTheClampedValue)
{
    testsupport::ScopedDefaultLook look;
    // Counts the valueChanged calls, which the cases below compare with the frame changes.
    struct CountingLed : ZKJuceLed
    {
        using ZKJuceLed::ZKJuceLed;
        void valueChanged(float) override { ++changes; }
        int changes = 0;
    };
    CountingLed led(testStrip(32), 32);
    led.setBounds(0, 0, 20, 20);
    struct Case
    {
        float value;
        int frame; // painted
        int changes;
    };
    // The cases run in order on one LED, so `changes` is a running total. 0.51 * 32 = 16.32 stays
    // at frame 16 and adds nothing, and neither does 3.0 after 1.0, as both clamp to the top. NaN
    // counts as 0, so the step from 0.5 adds one and the following -INFINITY adds none.
    const Case cases[] = { { 0.5f, 16, 1 },  { 0.5f, 16, 1 },       { 0.51f, 16, 1 }, { 1.0f, 31, 2 }, { 3.0f, 31, 2 },
                           { -1.0f, 0, 3 },  { 0.5f, 16, 4 },       { std::nanf(""), 0, 5 }, { -INFINITY, 0, 5 }, { INFINITY, 31, 6 } };
    for (const auto& c : cases)
    {
        led.setValue(c.value);
        EXPECT_EQ(led.changes, c.changes) << c.value;
        EXPECT_EQ(shownFrame(led, 1.0f), c.frame) << c.value;
        // NaN and the infinities must not be stored, or later calculations with the value would
        // inherit them.
        EXPECT_TRUE(std::isfinite(led.getValue()));
    }
    EXPECT_EQ(led.getFrameIndex(), 32); // 1.0 shows the last row by the paint's clamp
}

TEST(Led, WithoutAStripPaintsNothing)
{
    // An empty image with a frame count of 4: painting has to cope with having no strip even at
    // full value.
    ZKJuceLed led({}, 4);
    led.setBounds(0, 0, 20, 20);
    led.setValue(1.0f);
    EXPECT_TRUE(testsupport::isBlank(testsupport::paint(led)));
}

TEST(TwoFrameLooks, SwitchStompThreeStageAndFader)
{
    testsupport::ScopedDefaultLook look;
    const auto two = testStrip(2);
    // Switch: the toggle state, or for a button that does not toggle itself, being held.
    SwitchLookAndFeel switchLook(two);
    juce::TextButton toggling, holding;
    toggling.setClickingTogglesState(true);
    struct SwitchCase
    {
        juce::TextButton* button;
        bool on;
        juce::Button::ButtonState state;
        int frame;
    };
    // A toggling button shows its toggle state and ignores being held; the other shows frame 1
    // when held or when its state is on. Merely hovering changes nothing.
    const SwitchCase switchCases[] = {
        { &toggling, false, juce::Button::buttonNormal, 0 }, { &toggling, false, juce::Button::buttonDown, 0 },
        { &toggling, true, juce::Button::buttonDown, 1 },    { &holding, false, juce::Button::buttonDown, 1 },
        { &holding, false, juce::Button::buttonOver, 0 },    { &holding, true, juce::Button::buttonNormal, 1 },
    };
    for (const auto& c : switchCases)
    {
        c.button->setLookAndFeel(&switchLook);
        c.button->setBounds(0, 0, 40, 40);
        c.button->setVisible(true);
        c.button->setToggleState(c.on, juce::dontSendNotification);
        c.button->setState(c.state);
        for (float scale : { 1.0f, 0.5f })
            EXPECT_EQ(shownFrame(*c.button, scale), c.frame) << c.on << " " << c.state;
        c.button->setLookAndFeel(nullptr);
    }

    // Stomp: only being pressed shows; into the target rectangle once it has a size.
    StompLookAndFeel stomp(two);
    juce::ToggleButton t;
    t.setLookAndFeel(&stomp);
    t.setBounds(0, 0, 40, 40);
    t.setVisible(true);
    t.setToggleState(true, juce::dontSendNotification);
    // The toggle state is on, yet frame 0 is expected, because this look follows only the press.
    EXPECT_EQ(shownFrame(t, 1.0f), 0);
    t.setState(juce::Button::buttonDown);
    EXPECT_EQ(shownFrame(t, 1.0f), 1);
    // The centre read by shownFrame is (20, 20), outside this 10 x 10 corner, so nothing is found
    // there.
    stomp.target = { 0, 0, 10, 10 };
    EXPECT_EQ(shownFrame(t, 1.0f), -1) << "the centre lies outside the target";
    t.setLookAndFeel(nullptr);

    // Three stages: stage 0 the third picture, 2 the first, anything else the second.
    juce::Image a = testStrip(2), b(juce::Image::ARGB, 20, 40, true), c(juce::Image::ARGB, 20, 40, true);
    // Each picture is filled with one frame colour, so the number read back names the picture: 0
    // for a, 10 for b, 20 for c. Which half of b or c is drawn makes no difference.
    b.clear(b.getBounds(), frameColour(10));
    c.clear(c.getBounds(), frameColour(20));
    ThreeStageLookAndFeel three(0, a, b, c);
    juce::ToggleButton s;
    s.setLookAndFeel(&three);
    s.setBounds(0, 0, 40, 40);
    // Stage 7 covers values outside 0 to 2, which fall back to the second picture.
    for (const auto& [stage, frame] : { std::pair { 0, 20 }, std::pair { 1, 10 }, std::pair { 2, 0 }, std::pair { 7, 10 } })
    {
        three.stage = stage;
        EXPECT_EQ(shownFrame(s, 1.0f), frame) << stage;
    }
    s.setLookAndFeel(nullptr);
}

TEST(TwoFrameLooks, FaderCapSitsByTheValue)
{
    testsupport::ScopedDefaultLook look;
    juce::Image cap(juce::Image::ARGB, 40, 20, true);
    cap.clear(cap.getBounds(), juce::Colours::red);
    SliderVerticalLookAndFeel fader(cap);
    juce::Slider s(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    s.setLookAndFeel(&fader);
    s.setRange(0.0, 10.0);
    s.setBounds(0, 0, 20, 110); // cap scaled to 20 x 10, travel 100
    // The expected top is 100 * (1 - value / 10), so 2.5 puts it at 75 and the maximum at 0.
    for (const auto& [value, top] : { std::pair { 0.0, 100 }, std::pair { 10.0, 0 }, std::pair { 2.5, 75 } })
    {
        s.setValue(value);
        const auto image = testsupport::paint(s);
        // top + 5 is the middle of the 10 pixel high cap.
        EXPECT_TRUE(testsupport::probe(image, { "cap", { 10, top + 5 }, 0xffff0000, 2 })) << value;
        // Probes two pixels above the cap, expecting nothing painted. At top 0 there is no room
        // above, so row 12, just under the cap's last row 9, is used instead.
        EXPECT_TRUE(testsupport::probe(image, { "beside the cap", { 10, top > 0 ? top - 2 : top + 12 }, 0, 0 })) << value;
    }
    s.setLookAndFeel(nullptr);
}
