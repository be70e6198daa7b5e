// The looks' edge cases, checked by pixels at named points.

#include "BrevinaImages.h"
#include "BrevinaKeyLookAndFeels.h"
#include "GuiTestSupport.h"
#include "MenuLookAndFeels.h"
#include "ToggleLookAndFeels.h"
#include "ValueSliderLookAndFeels.h"

using testsupport::Probe;

namespace
{
// Counts the pixels of r whose colour lies within tolerance of c. The coordinates are image
// pixels, so a caller painting at a scale has to scale r itself.
int pixelsNear(const juce::Image& image, juce::Colour c, int tolerance, juce::Rectangle<int> r = {})
{
    // An empty r means the whole image. An area that shrinks to nothing therefore counts every
    // pixel of the image instead of giving 0.
    if (r.isEmpty())
        r = image.getBounds();
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (testsupport::coloursNear(image.getPixelAt(x, y), c, tolerance))
                ++n;
    return n;
}
} // namespace

// Paints the same 60 x 30 button at full and half scale. The points stay in button units, and
// probes gets the scale along with the image. The knob's centre moves from x = 15 when off to x =
// 45 when on, so each of these two points shows the knob in one state and the track in the other.
TEST(ToggleLooks, PillSwitchOfSixtyByThirty)
{
    testsupport::ScopedDefaultLook look;
    SettingsToggleButtonLookAndFeel pill(juce::Colour(0xff102030), juce::Colour(0xff317fe5), juce::Colour(0xffd9d8d6));
    juce::TextButton b;
    // The button only refers to the look and does not own it, so the look has to live as long as
    // it is attached.
    b.setLookAndFeel(&pill);
    b.setBounds(0, 0, 60, 30);
    for (float scale : { 1.0f, 0.5f })
    {
        b.setToggleState(false, juce::dontSendNotification);
        EXPECT_TRUE(testsupport::probes(testsupport::paint(b, scale),
                                        { { "outside the track", { 2, 15 }, 0x00000000, 0 },
                                          { "knob off", { 15, 15 }, 0xffd9d8d6, 2 },
                                          { "track off", { 45, 15 }, 0xff102030, 2 },
                                          { "track corner", { 6, 6 }, 0x00000000, 60 } },
                                        scale))
            << scale;
        b.setToggleState(true, juce::dontSendNotification);
        EXPECT_TRUE(testsupport::probes(testsupport::paint(b, scale),
                                        { { "track on", { 15, 15 }, 0xff317fe5, 2 }, { "knob on", { 45, 15 }, 0xffd9d8d6, 2 },
                                          { "left of the knob", { 34, 15 }, 0xff317fe5, 2 } },
                                        scale))
            << scale;
    }
    b.setLookAndFeel(nullptr);
}

// Each case paints a fresh button without text and reads one point near its top edge, (50, 5), so
// only the look, the toggle state and the press decide the colour.
TEST(ToggleLooks, FillsByStateAndPress)
{
    testsupport::ScopedDefaultLook look;
    SettingToggleLookAndFeel setting;
    SettingsLookAndFeel settings;
    SelectionToggleLookAndFeel selection;
    struct Case
    {
        const char* name;
        juce::LookAndFeel* look;
        bool on, down;
        juce::uint32 fill;
    };
    // 0x804c4c4c is the same grey as 0xff4c4c4c at alpha 128 of 255, about half. The rows show
    // that SettingsLookAndFeel fills by the press, with on and off alike at rest, while
    // SettingToggleLookAndFeel is solid when on and half strength when pressed while off.
    const Case cases[] = {
        { "setting off", &setting, false, false, 0x00000000 },   { "setting off pressed", &setting, false, true, 0x804c4c4c },
        { "setting on", &setting, true, false, 0xff4c4c4c },     { "settings rest", &settings, false, false, 0x804c4c4c },
        { "settings on rest", &settings, true, false, 0x804c4c4c }, { "settings pressed", &settings, false, true, 0xff4c4c4c },
        { "selection on", &selection, true, false, 0xfff1d154 },  { "selection off", &selection, false, false, 0x00000000 },
    };
    for (const auto& c : cases)
    {
        juce::TextButton b;
        b.setLookAndFeel(c.look);
        b.setBounds(0, 0, 100, 40);
        b.setVisible(true);
        b.setToggleState(c.on, juce::dontSendNotification);
        // The state is forced here because no mouse takes part. It comes after the visibility
        // change, on which a JUCE button works out its state afresh from the mouse.
        b.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        EXPECT_TRUE(testsupport::probe(testsupport::paint(b), { c.name, { 50, 5 }, c.fill, 2 }));
        b.setLookAndFeel(nullptr);
    }
}

// The square behind the arrow is probed at (180, 22), beside the chevron, and the box colour just
// left of, above and below it. Together the points bound the square's left, top and bottom edges.
TEST(MenuLooks, ComboBoxOfTwoHundredByThirty)
{
    testsupport::ScopedDefaultLook look;
    ModComboBoxLookAndFeel mod;
    juce::ComboBox box;
    box.setLookAndFeel(&mod);
    box.setBounds(0, 0, 200, 30);
    box.setColour(juce::ComboBox::arrowColourId, juce::Colours::white);
    for (float scale : { 1.0f, 0.5f })
    {
        const auto image = testsupport::paint(box, scale);
        EXPECT_TRUE(testsupport::probes(image,
                                        { { "box", { 100, 15 }, 0xff2d2a26, 2 },
                                          { "arrow square", { 180, 22 }, 0xff4d4741, 3 },
                                          { "left of the square", { 174, 15 }, 0xff2d2a26, 2 },
                                          { "above the square", { 186, 2 }, 0xff2d2a26, 2 },
                                          { "below the square", { 186, 28 }, 0xff2d2a26, 2 } },
                                        scale))
            << scale;
    }
    // The chevron's tip at (186, c + 3), c = 15, in the arrow colour at alpha 0xe6.
    const auto image = testsupport::paint(box);
    // Just above the tip the stroke covers the pixel: white at alpha 0xe6 over the square's 0x4d
    // gives about 0.93. Four rows lower only the square shows, with a brightness of 77 / 255,
    // about 0.30.
    EXPECT_GT(image.getPixelAt(186, 17).getBrightness(), 0.6f);
    EXPECT_LT(image.getPixelAt(186, 21).getBrightness(), 0.4f);
    box.setEnabled(false);
    // White at alpha 0x33 is a fifth of full strength. Over 0x4d it gives about 77 + 0.2 * 178 =
    // 113 of 255, or 0.44, which is under the limit.
    EXPECT_LT(testsupport::paint(box).getPixelAt(186, 17).getBrightness(), 0.5f) << "dimmed to alpha 0x33";
    box.setLookAndFeel(nullptr);
}

TEST(MenuLooks, IdealPopupItemSize)
{
    testsupport::ScopedDefaultLook look;
    ModComboBoxLookAndFeel mod;
    int w = 0, h = 0;
    // With a standard height of 0 the look uses its own item height of 46. The width is the text's
    // width rounded up plus twice the item height, here 92.
    mod.getIdealPopupMenuItemSize("Saw", false, 0, w, h);
    EXPECT_EQ(h, 46);
    EXPECT_EQ(w, static_cast<int>(std::ceil(mod.getPopupMenuFont().getStringWidthFloat("Saw"))) + 92);
    mod.getIdealPopupMenuItemSize("Saw", false, 30, w, h);
    EXPECT_EQ(h, 40);
    // A given standard height of 30 makes the item 30 * 4 / 3 = 40 high, so 80 is added to the
    // width. The font is 30 / 1.3, about 23.1 high, hence the factor 0.7692308.
    EXPECT_EQ(w, static_cast<int>(std::ceil(ZKLookAndFeel::getNimbusSansFont("Book", 30.0f * 0.7692308f).getStringWidthFloat("Saw"))) + 80);
}

TEST(MenuLooks, PopupItemsAndBackground)
{
    testsupport::ScopedDefaultLook look;
    PopupComboBoxLookAndFeel lf({});
    juce::PopupMenu::Item item("Item");
    const juce::PopupMenu::Options options;
    // Background first, then the item over it, as in a real menu. The background colour still
    // showing at x = 5 proves that the highlight is inset from the item's edge, and x = 150 lies
    // well right of the short text.
    const auto highlighted = testsupport::paintWith(200, 40, [&](juce::Graphics& g) {
        lf.drawPopupMenuBackgroundWithOptions(g, 200, 40, options);
        lf.drawPopupMenuItemWithOptions(g, { 0, 0, 200, 40 }, true, item, options);
    });
    EXPECT_TRUE(testsupport::probes(highlighted, { { "margin", { 5, 20 }, 0xff2d2a26, 1 }, { "highlight", { 150, 20 }, 0xff4d4741, 1 } }));
    // Too narrow for the highlight and the text.
    const auto narrow = testsupport::paintWith(18, 40, [&](juce::Graphics& g) {
        lf.drawPopupMenuItemWithOptions(g, { 0, 0, 18, 40 }, true, item, options);
    });
    EXPECT_TRUE(testsupport::isBlank(narrow));
    // The look paints an opaque background although this colour id is fully transparent, so the
    // fill does not come from the id. JUCE reads the id to decide whether the menu's window is
    // opaque.
    EXPECT_EQ(lf.findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0x00000000u);
}

namespace
{
// Puts a plain flag in place of the look's own check for a held slider, so a test can switch
// between held and released without a mouse. Being a template, it wraps each of the value looks in
// the same way.
template <typename Base>
struct HeldLook : Base
{
    bool held = true;
    bool isHeld(juce::Slider&) const override { return held; }
};
} // namespace

TEST(ValueSliderLooks, TextsWhileHeld)
{
    testsupport::ScopedDefaultLook look;
    HeldLook<ModSliderLookAndFeel> mod;
    HeldLook<TempoSliderLookAndFeel> tempo;
    HeldLook<TuningSliderLookAndFeel> tuning;
    struct Case
    {
        ValueSliderLookAndFeel* look;
        const char* text;
        double interval;
        const char* shown;
    };
    // The mod rows bracket the change of format: at an interval of 0.02 the unit is shown, at
    // 0.0199 the text passes through untouched. For the same tempo text a coarser interval keeps
    // fewer characters, "120" at 0.1 but "1" at 1.0. The spaces are part of the expected strings,
    // so they have to match exactly.
    const Case cases[] = {
        { &mod, "12.5", 0.1, "12  %" },         { &mod, "12.53", 0.01, "12.53" },      { &mod, "12", 1.0, "     %" },
        { &mod, "12.5", 0.02, "12  %" },        { &mod, "12.5", 0.2, "12  %" },        { &mod, "12.5", 0.0199, "12.5" },
        { &tempo, "120.0000", 1.0, "1      bpm" }, { &tempo, "120.0000", 0.1, "120   bpm" },
        { &tuning, "440.00", 0.1, "44   Hz" },  { &tuning, "440.00", 0.5, "      Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.look->displayText(c.text, c.interval), juce::String(c.shown)) << c.text << " " << c.interval;

    // Drawn only while held, in the upper right quarter.
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&mod);
    slider.setRange(-100.0, 100.0, 0.1);
    slider.setValue(12.5);
    slider.setBounds(0, 0, 300, 80);
    const auto held = testsupport::paint(slider);
    // Only the flag changes between the two paintings, so every differing pixel comes from the
    // held state.
    mod.held = false;
    const auto released = testsupport::paint(slider);
    // The compared area starts 5 units left of the text box, whose left edge is at x = 150. The
    // lower half must be identical in both images, so holding the slider may not alter its bar.
    EXPECT_GT(testsupport::countDifferent(held.getClippedImage({ 145, 0, 155, 40 }), released.getClippedImage({ 145, 0, 155, 40 })), 40);
    EXPECT_EQ(testsupport::countDifferent(held.getClippedImage({ 0, 40, 300, 40 }), released.getClippedImage({ 0, 40, 300, 40 })), 0);
    EXPECT_TRUE(testsupport::isBlank(released.getClippedImage({ 0, 0, 300, 40 })));
    // The height of 80 is split into two halves of 40: the slider takes the lower one, and the
    // text box the right half of the upper one.
    const auto layout = mod.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, juce::Rectangle<int>(0, 40, 300, 40));
    EXPECT_EQ(layout.textBoxBounds, juce::Rectangle<int>(150, 0, 150, 40));
    // The slider still has the mod look attached. The tempo look is only asked for its layout, and
    // for the same bounds it gives a thinner strip.
    EXPECT_EQ(tempo.getSliderLayout(slider).sliderBounds, juce::Rectangle<int>(0, 50, 300, 26));
    slider.setLookAndFeel(nullptr);
}

TEST(KeyLooks, ShutterAndLabel)
{
    testsupport::ScopedDefaultLook look;
    BrevinaKeyLookAndFeel natural(BrevinaImages::get("key_natural.png"), BrevinaImages::get("key_ring_natural.png"),
                                  BrevinaImages::get("key_shutter.png"));
    // The framework's track of a 110 x 295 vertical slider: shortened by the thumb radius 12.
    EXPECT_EQ(BrevinaKeyLookAndFeel::shutterArea(0, 12, 110, 271, 110, 295, 0.0).getY(), 35);
    // The shutter rises by the full height of 295 between 0 and 1, from y = 35 to y = -260, which
    // puts its top far above the key.
    EXPECT_EQ(BrevinaKeyLookAndFeel::shutterArea(0, 12, 110, 271, 110, 295, 1.0).getY(), 35 - 295);
    // An empty track has to give an empty rectangle, not one with negative sides.
    EXPECT_EQ(BrevinaKeyLookAndFeel::shutterArea(0, 0, 0, 0, 110, 295, 0.0), juce::Rectangle<int>(4, 35, 0, 0));

    juce::Slider key(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    key.setLookAndFeel(&natural);
    // No interval is given, so the slider does not snap and can hold the 0.001 used below.
    key.setRange(0.0, 1.0);
    // The key takes its label from the component ID.
    key.setComponentID("C");
    key.setBounds(0, 0, 110, 295);
    const juce::Rectangle<int> label(0, 0, 110, 40);
    for (float scale : { 1.0f, 0.5f })
    {
        key.setValue(0.0);
        auto image = testsupport::paint(key, scale);
        EXPECT_TRUE(testsupport::probes(image, { { "shutter over the ring", { 4, 150 }, 0xff4d4741, 6 },
                                                 { "ring above the shutter", { 4, 31 }, 0xff2d2a26, 6 } },
                                        scale))
            << scale;
        // pixelsNear works in image pixels, so the label area is scaled by hand: at 0.5 the 110 x
        // 40 units become 55 x 20 pixels. The wanted count shrinks with the scale too, from 10 to
        // 5.
        const auto labelArea = (label.toFloat() * scale).toNearestInt();
        EXPECT_GT(pixelsNear(image, ZKLookAndFeel::INACTIVE_FONT_COLOR, 6, labelArea), 10 * scale);
        EXPECT_EQ(pixelsNear(image, ZKLookAndFeel::KEY_HIGHLIGHT_COLOUR, 6, labelArea), 0);

        // The smallest move away from 0 already switches the label to the highlight colour. The
        // shutter has hardly moved at that point, so the colour depends on the value being above
        // 0, not on the ring being visible.
        key.setValue(0.001);
        image = testsupport::paint(key, scale);
        EXPECT_GT(pixelsNear(image, ZKLookAndFeel::KEY_HIGHLIGHT_COLOUR, 6, labelArea), 10 * scale);

        // The shutter is now out of the way, so the point that showed it at 0 shows the lit ring.
        key.setValue(1.0);
        image = testsupport::paint(key, scale);
        EXPECT_TRUE(testsupport::probe(image, { "ring uncovered", { 4, 150 }, 0xfff7cf31, 6 }, scale)) << scale;
    }
    key.setLookAndFeel(nullptr);
}

TEST(KeyLooks, BaseFrequencyBarGrowsFromTheCentre)
{
    testsupport::ScopedDefaultLook look;
    BrevinaBaseFreqSliderLookAndFeel lf;
    juce::Slider s(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    s.setLookAndFeel(&lf);
    s.setRange(-1.0, 1.0);
    s.setBounds(0, 0, 300, 40);
    // The range is symmetric, so 0 is its centre and the bar has no length there. Values on either
    // side must both give a bar, which a bar growing from the left end would not tell apart from 0
    // in this way.
    const std::pair<double, bool> cases[] = { { 0.0, false }, { 0.5, true }, { -0.5, true } };
    for (const auto& [value, bar] : cases)
    {
        s.setValue(value);
        const auto image = testsupport::paint(s);
        EXPECT_EQ(pixelsNear(image, ZKLookAndFeel::KEY_HIGHLIGHT_COLOUR, 4) > 20, bar) << value;
    }
    s.setLookAndFeel(nullptr);
}

// The same knob is painted at a height of 59 and then of 100. At 59 a few stray pixels are allowed
// but no recognisable knob, and the second painting proves that the low count comes from the
// height.
TEST(KeyLooks, CorrectionKnobUnderSixtyUnitsHighDrawsNothingToSee)
{
    testsupport::ScopedDefaultLook look;
    BrevinaCorrectionKnobLookAndFeel lf;
    juce::Slider k(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    k.setLookAndFeel(&lf);
    k.setBounds(0, 0, 100, 59);
    EXPECT_LT(testsupport::countInk(testsupport::paint(k), {}), 8);
    k.setBounds(0, 0, 100, 100);
    EXPECT_GT(testsupport::countInk(testsupport::paint(k), {}), 300);
    k.setLookAndFeel(nullptr);
}
