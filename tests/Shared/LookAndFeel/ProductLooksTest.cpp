// The product's button looks and the menu text buttons at their edge cases.

#include "BrevinaButtonLookAndFeels.h"
#include "BrevinaKeyLookAndFeels.h"
#include "GuiTestSupport.h"
#include "MenuLookAndFeels.h"
#include "ToggleLookAndFeels.h"

namespace
{
// The brightest pixel's alpha-weighted level of an image region: how strongly text shows.
int strongestInk(const juce::Image& image, juce::Rectangle<int> r)
{
    int best = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Red stands for the brightness, which holds because the measured texts are white or
            // grey. White at alpha 128 gives 128 * 255 / 255 = 128. An empty region gives 0.
            best = juce::jmax(best, c.getAlpha() * c.getRed() / 255);
        }
    return best;
}

// Holds a button with a look attached for as long as the rig lives and detaches it at the end. The
// look is passed by reference, so it has to be declared before the rig in order to outlive it.
struct Rig
{
    juce::TextButton button { "Text" };
    explicit Rig(juce::LookAndFeel& look, int w = 200, int h = 50)
    {
        button.setLookAndFeel(&look);
        button.setBounds(0, 0, w, h);
        button.setVisible(true);
        // Only the off colour is set to white. The on colour keeps its default, so a look that
        // switches to it shows up as a different ink level.
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    }
    ~Rig() { button.setLookAndFeel(nullptr); }
    // Sets all three states on every call, so nothing carries over from an earlier painting and
    // the calls can come in any order.
    juce::Image paint(bool down = false, bool on = false, bool enabled = true)
    {
        button.setToggleState(on, juce::dontSendNotification);
        button.setEnabled(enabled);
        // This has to come after setEnabled: when the enablement changes, a JUCE button takes its
        // state from the mouse again, which would undo a forced press.
        button.setState(down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        return testsupport::paint(button);
    }
};
} // namespace

TEST(MenuTextLooks, DisabledOrPressedTextAtHalfOpacity)
{
    testsupport::ScopedDefaultLook look;
    PresetsMenuLookAndFeel presets;
    Rig rig(presets);
    rig.button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    // The undimmed level is measured first and the later ones are compared with it. The limit of
    // 240 makes sure that real white text was found, because halves of 0 would agree as well.
    const int normal = strongestInk(rig.paint(), { 0, 0, 200, 50 });
    EXPECT_GT(normal, 240);
    // Pressing and disabling are tested apart, and each alone must halve the level, from 255 to
    // about 127.
    EXPECT_NEAR(strongestInk(rig.paint(true), { 0, 0, 200, 50 }), normal / 2, 8);
    EXPECT_NEAR(strongestInk(rig.paint(false, false, false), { 0, 0, 200, 50 }), normal / 2, 8);
    EXPECT_EQ(strongestInk(rig.paint(false, true), { 0, 0, 200, 50 }), normal) << "on still uses the off colour";
}

TEST(MenuTextLooks, ActionMenuHoverBarOnlyWhileEnabled)
{
    testsupport::ScopedDefaultLook look;
    ActionMenuLookAndFeel action;
    juce::TextButton b;
    b.setBounds(0, 0, 200, 50);
    // The background is drawn directly with the highlighted flag set, so no mouse is needed. Of
    // the 50 rows, row 1 and row 48 must be empty while row 2 is filled, which leaves a gap of 2
    // units above and below the bar.
    const auto hovered = testsupport::paintWith(200, 50, [&](juce::Graphics& g) { action.drawButtonBackground(g, b, {}, true, false); });
    EXPECT_TRUE(testsupport::probes(hovered, { { "bar", { 100, 2 }, 0xff4d4741, 0 }, { "free top", { 100, 1 }, 0, 0 },
                                               { "free bottom", { 100, 48 }, 0, 0 } }));
    b.setEnabled(false);
    // The flags are the same as before, so the bar can vanish only because the look asks the
    // button whether it is enabled.
    const auto disabled = testsupport::paintWith(200, 50, [&](juce::Graphics& g) { action.drawButtonBackground(g, b, {}, true, false); });
    EXPECT_TRUE(testsupport::isBlank(disabled));
}

TEST(ProductLooks, FilterButtonBoxAndNarrowButtons)
{
    // The box is a square with sides of half the height, 20, set in by a quarter of the height,
    // 10, from the right edge: 200 - 10 - 20 = 170.
    EXPECT_EQ(FilterButtonLookAndFeel::dropDownBox(200, 40), juce::Rectangle<float>(170, 10, 20, 20));
    EXPECT_EQ(FilterButtonLookAndFeel::dropDownBox(15, 40).getWidth(), 0.0f) << "narrower than half its height";
    testsupport::ScopedDefaultLook look;
    LibrarianSortButtonLookAndFeel sort;
    juce::TextButton b("Name");
    b.setBounds(0, 0, 8, 40);
    // A button only 8 wide leaves no room for text, so the box's width is zero or negative.
    // drawButtonText has to cope with that and draw nothing.
    EXPECT_LE(brevinaTextButtonBox(b, 28, 4, 50.0f).getWidth(), 0);
    const auto text = testsupport::paintWith(8, 40, [&](juce::Graphics& g) { sort.drawButtonText(g, b, false, false); });
    EXPECT_TRUE(testsupport::isBlank(text)) << "no text when the box has no width";
    // The same button at a normal width does draw text, so the blank image above is due to the
    // width alone.
    b.setSize(200, 40);
    const auto wide = testsupport::paintWith(200, 40, [&](juce::Graphics& g) { sort.drawButtonText(g, b, false, false); });
    EXPECT_FALSE(testsupport::isBlank(wide));
}

TEST(ProductLooks, PressedDimsToAlpha204AndIconButtonsDimOnlyWhenOff)
{
    testsupport::ScopedDefaultLook look;
    TransparentButtonLookAndFeel transparent;
    Rig t(transparent);
    const int normal = strongestInk(t.paint(), { 0, 0, 200, 50 });
    // 204 of 255 is 80 percent, so a level of 255 drops to 204.
    EXPECT_NEAR(strongestInk(t.paint(true), { 0, 0, 200, 50 }), normal * 204 / 255, 6);

    IconTextButtonLookAndFeel icon({});
    Rig i(icon);
    const int on = strongestInk(i.paint(false, true), { 0, 0, 200, 50 });
    // 77 of 255 is about 30 percent. Here the toggle state sets the level, so the on level is the
    // reference and off is the dimmed one.
    EXPECT_NEAR(strongestInk(i.paint(false, false), { 0, 0, 200, 50 }), on * 77 / 255, 6);
    EXPECT_EQ(strongestInk(i.paint(true, true), { 0, 0, 200, 50 }), on) << "pressing does not dim it";
}

TEST(ProductLooks, PresetNameDimsWhileHeldWhateverTheArgument)
{
    testsupport::ScopedDefaultLook look;
    BrevinaPresetNameButtonLookAndFeel name;
    juce::TextButton b("Deep Bass");
    b.setBounds(0, 0, 200, 50);
    b.setVisible(true);
    // Draws the text straight through the look, so the down flag passed to it can differ from the
    // button's own state.
    const auto draw = [&](bool downArgument) {
        return testsupport::paintWith(200, 50, [&](juce::Graphics& g) { name.drawButtonText(g, b, false, downArgument); });
    };
    const int normal = strongestInk(draw(false), { 0, 0, 200, 50 });
    b.setState(juce::Button::buttonDown);
    // Both drawings pass false, so the dimming can come only from the state set on the button.
    EXPECT_NEAR(strongestInk(draw(false), { 0, 0, 200, 50 }), normal * 204 / 255, 6);
}

TEST(ProductLooks, ScaleKeyPressedLooksOnAndHoldButtonColours)
{
    testsupport::ScopedDefaultLook look;
    BrevinaScaleKeyLookAndFeel key;
    Rig k(key, 70, 70);
    // A press on a key that is off must give the same fill as a key that is on. The last check
    // reads the unlit fill and, one unit below the top edge, the ring.
    EXPECT_TRUE(testsupport::probe(k.paint(true, false), { "pressed", { 35, 35 }, 0xfff1d154, 1 }));
    EXPECT_TRUE(testsupport::probe(k.paint(false, true), { "on", { 35, 35 }, 0xfff1d154, 1 }));
    EXPECT_TRUE(testsupport::probes(k.paint(), { { "off inside", { 35, 35 }, 0xff2d2a26, 1 }, { "off ring", { 35, 1 }, 0xff999999, 1 } }));

    BrevinaHoldButtonLookAndFeel hold;
    Rig h(hold, 160, 50);
    // The point (10, 25) lies left of the centred text, so it reads the fill and not a letter. The
    // outline is read in the topmost row.
    EXPECT_TRUE(testsupport::probes(h.paint(false, true), { { "on", { 10, 25 }, 0xfff1d154, 1 }, { "outline", { 80, 0 }, 0xff0a0a0a, 1 } }));
    EXPECT_TRUE(testsupport::probe(h.paint(), { "off", { 10, 25 }, 0xff2d2a26, 1 }));
}

TEST(ProductLooks, LayerTabBarAndSortTriangle)
{
    testsupport::ScopedDefaultLook look;
    LayerButtonLookAndFeel layer;
    Rig l(layer, 200, 50);
    // The bar lies in the bottom row and stops short of the sides, so x = 17 stays empty even when
    // the tab is on.
    EXPECT_TRUE(testsupport::probes(l.paint(false, true), { { "bar", { 100, 49 }, 0xffd9d8d6, 1 }, { "bar end", { 17, 49 }, 0, 0 } }));
    EXPECT_TRUE(testsupport::probe(l.paint(false, false), { "no bar", { 100, 49 }, 0, 0 }));

    LibrarianSortButtonLookAndFeel sort;
    Rig s(sort, 200, 40);
    // s = 20, q = 10: the triangle's square is (170, 12, 20, 20).
    EXPECT_TRUE(testsupport::probe(s.paint(false, true), { "up: wide at the bottom", { 172, 30 }, 0xffd9d8d6, 60 }));
    // The square spans x = 170 to 190 and y = 12 to 32. A point 2 units from its left side is
    // inside the triangle only near the wide edge, so (172, 30) is filled when it points up and
    // (172, 13) when it points down. The loose tolerance allows for the slanted edge's smoothing.
    EXPECT_TRUE(testsupport::probe(s.paint(false, false), { "down: wide at the top", { 172, 13 }, 0xffd9d8d6, 60 }));
}

TEST(KeyLooks, WheelThumbFollowsThePosition)
{
    testsupport::ScopedDefaultLook look;
    BrevinaKeyboardWheelLookAndFeel wheel(10);
    juce::Slider w(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    w.setLookAndFeel(&wheel);
    w.setRange(0.0, 1.0);
    w.setBounds(0, 0, 90, 280);
    w.setValue(1.0);
    // The same point is read at both ends of the range. Finding the track there at value 0 shows
    // that the thumb has moved and has not merely been drawn a second time lower down.
    const auto top = testsupport::paint(w);
    w.setValue(0.0);
    const auto bottom = testsupport::paint(w);
    // The thumb (COMBOBOX_BACKGROUND) over the track (DARK_FONT_COLOR).
    EXPECT_TRUE(testsupport::probe(top, { "thumb high", { 45, 30 }, 0xff2d2a26, 2 }));
    EXPECT_TRUE(testsupport::probe(bottom, { "track where the thumb was", { 45, 30 }, 0xff4d4741, 2 }));
    EXPECT_TRUE(testsupport::probe(bottom, { "thumb low", { 45, 262 }, 0xff2d2a26, 2 }));
    w.setLookAndFeel(nullptr);
}

TEST(ToggleLooks, CvButtonBadgeAndFocusRing)
{
    testsupport::ScopedDefaultLook look;
    juce::Image icon(juce::Image::ARGB, 8, 8, true);
    // A plain red icon cannot be confused with the greys of the button, so its position shows
    // clearly.
    icon.clear(icon.getBounds(), juce::Colours::red);
    CVButtonLookAndFeel cv(icon);
    // The strip runs from 200 - 1 - 31.8 = 167.2 to 199, so its middle is near x = 183, where the
    // icon is read. Reducing it by 5.3 puts the badge's corner near (172.5, 6.3), so (176, 8) is
    // inside the badge but clear of the icon.
    Rig wide(cv, 200, 40);
    auto image = wide.paint();
    // Badge: the right strip of 31.8 inside the 1-unit inset, reduced by 5.3.
    EXPECT_TRUE(testsupport::probes(image, { { "face", { 10, 20 }, 0xff2d2a26, 1 }, { "icon", { 183, 20 }, 0xffff0000, 8 },
                                             { "badge", { 176, 8 }, 0xff1a1a1a, 2 } }));
    // The ring follows this flag, so the test needs no keyboard focus. It must brighten the edge
    // and leave the button's middle untouched.
    wide.button.setHasFocusOutline(true);
    const auto focused = wide.paint();
    EXPECT_GT(focused.getPixelAt(100, 1).getBrightness(), image.getPixelAt(100, 1).getBrightness() + 0.2f) << "the focus ring";
    EXPECT_EQ(focused.getPixelAt(100, 20), image.getPixelAt(100, 20));
    // Narrower than 33.8: the badge is as wide as the inner area; below 10.6 nothing fits.
    Rig tiny(cv, 10, 10);
    // The inner area is 8 wide, and taking 5.3 off both sides would need 10.6. The four middle
    // pixels must therefore show the plain face colour, with neither badge nor icon.
    EXPECT_EQ(testsupport::countInk(tiny.paint().getClippedImage({ 4, 4, 2, 2 }), juce::Colour(0xff2d2a26), 10), 0);
}
