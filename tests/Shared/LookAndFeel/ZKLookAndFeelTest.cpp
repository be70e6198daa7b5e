/*
 * Checks the base look's embedded fonts, colours, metrics and drawing, then that the derived looks
 * really draw text, and last how a long line is fitted into its box. Tests that draw or ask for a
 * font first hold a ScopedDefaultLook, which installs the shared default look and fills the static
 * faces in ZKLookAndFeel::Pimpl; without a holder those faces are null. Components are painted
 * into images, and the results are judged by the colour at a point, by the amount of ink, or by
 * the difference between two paintings that vary in one respect only.
 */
#include "BrevinaButtonLookAndFeels.h"
#include "BrevinaKeyLookAndFeels.h"
#include "GuiTestSupport.h"
#include "MenuLookAndFeels.h"
#include "ToggleLookAndFeels.h"
#include "ValueSliderLookAndFeels.h"

#include <functional>
#include <memory>

using testsupport::ScopedDefaultLook;

namespace
{
// Draws white text centred on an opaque black ground, so ink has to be counted against black, not
// against transparency.
juce::Image textImage(const juce::Font& font, const juce::String& text)
{
    return testsupport::paintWith(400, 80, [&](juce::Graphics& g) {
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colours::white);
        g.setFont(font);
        g.drawText(text, 0, 0, 400, 80, juce::Justification::centred, false);
    });
}
} // namespace

TEST(BaseLookFaces, NoSystemFontIsInstalledInTheseTests)
{
    // The other font tests rest on this: with no system fonts to fall back on, the text they find
    // must come from the embedded faces.
    EXPECT_TRUE(juce::Font::findAllTypefaceNames().isEmpty());
}

TEST(BaseLookFaces, TheFirstHolderInstallsTheDefaultLookAndTheLastRemovesIt)
{
    // Holds only if no earlier test has left a holder alive, since the faces are static and shared
    // by the whole process.
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansRegular_, nullptr);
    {
        ScopedDefaultLook a;
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &a.look());
        EXPECT_NE(ZKLookAndFeel::Pimpl::nimbusSansRegular_, nullptr);
        EXPECT_NE(ZKLookAndFeel::Pimpl::nimbusSansBold_, nullptr);
        {
            // A second holder shares the look of the first and does not make its own. When it goes
            // out of scope the look must stay installed, because the outer holder still counts.
            ScopedDefaultLook b;
            EXPECT_EQ(&b.look(), &a.look());
        }
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &a.look());
    }
    // JUCE supplies a default look at all times, so the test cannot look for null. It checks that
    // the one now in place is no longer a ZKLookAndFeel.
    EXPECT_EQ(dynamic_cast<ZKLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansRegular_, nullptr);
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansBold_, nullptr);
}

TEST(BaseLookFaces, TheFacesAreLiberationSansRegularAndBold)
{
    ScopedDefaultLook look;
    // Both faces belong to one family, so the style is what tells them apart.
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansRegular_->getName(), "Liberation Sans");
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansRegular_->getStyle(), "Regular");
    EXPECT_EQ(ZKLookAndFeel::Pimpl::nimbusSansBold_->getStyle(), "Bold");
}

TEST(BaseLookFaces, ALabelDrawsTextWithoutSystemFonts)
{
    ScopedDefaultLook look;
    juce::Label label({}, "Brevina");
    label.setBounds(0, 0, 200, 40);
    // Half scale has far fewer pixels, so the wanted ink drops from 50 to 25.
    for (float scale : { 1.0f, 0.5f })
        EXPECT_GT(testsupport::countInk(testsupport::paint(label, scale), juce::Colours::transparentBlack), 50 * scale) << scale;
}

TEST(BaseLookFaces, BoldInkExceedsRegularInkForTheSameString)
{
    ScopedDefaultLook look;
    const auto regular = testsupport::countInk(textImage(ZKLookAndFeel::getNimbusSansFont("Regular", 40), "Brevina Bass"),
                                               juce::Colours::black);
    const auto bold = testsupport::countInk(textImage(ZKLookAndFeel::getNimbusSansFont("Bold", 40), "Brevina Bass"), juce::Colours::black);
    // Guards the comparison below, which would mean little if the regular text had hardly been
    // drawn. With 300 pixels of regular ink, bold needs more than 330.
    EXPECT_GT(regular, 300);
    EXPECT_GT(bold, regular * 11 / 10);
}

TEST(BaseLookFaces, FontsByStyleName)
{
    ScopedDefaultLook look;
    struct Case
    {
        const char* style;
        float height;
        bool bold;
        float expectedHeight;
    };
    // The default height is asked of JUCE and not written as a number, because an unknown style
    // gives back a font of that height, whatever was requested.
    const float defaultHeight = juce::Font().getHeight();
    // "bold" and "Bold" both give the bold face, and the regular names work in several spellings.
    // "Italic" is the unknown style: it gets the regular face, loses the requested height of 30
    // and prints a warning.
    const Case cases[] = { { "bold", 20, true, 20 },   { "Bold", 28, true, 28 },    { "Regular", 28, false, 28 },
                           { "book", 30, false, 30 },  { "REGULAR", 44, false, 44 }, { "Italic", 30, false, defaultHeight } };
    for (const auto& c : cases)
    {
        // The capture spans just the one call and ends before the checks, so their failure
        // messages are not swallowed. Each capture has to be closed before the next one starts.
        testing::internal::CaptureStdout();
        const auto font = ZKLookAndFeel::getNimbusSansFont(c.style, c.height);
        const auto printed = testing::internal::GetCapturedStdout();
        // Compares the typeface objects themselves, so a second copy of the same face would fail
        // here.
        EXPECT_EQ(font.getTypefacePtr(), c.bold ? ZKLookAndFeel::Pimpl::nimbusSansBold_ : ZKLookAndFeel::Pimpl::nimbusSansRegular_)
            << c.style;
        EXPECT_FLOAT_EQ(font.getHeight(), c.expectedHeight) << c.style;
        // The known styles must print nothing at all.
        EXPECT_EQ(printed, juce::String(c.style) == "Italic" ? "WARNING: font style not found\n" : "") << c.style;
    }
}

TEST(BaseLookFaces, OnlyTheExactStyleBoldResolvesToTheBoldFace)
{
    ScopedDefaultLook look;
    auto& lf = look.look();
    // Unlike getNimbusSansFont, this lookup respects case, so "bold" falls to the regular face.
    // The family name plays no part.
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font("Anything", "bold", 20.0f)), ZKLookAndFeel::Pimpl::nimbusSansRegular_);
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font("Anything", "Bold", 20.0f)), ZKLookAndFeel::Pimpl::nimbusSansBold_);
    // A font made with JUCE's bold flag carries the style name "Bold", so it finds the bold face
    // without naming it.
    EXPECT_EQ(lf.getTypefaceForFont(juce::Font(20.0f, juce::Font::bold)), ZKLookAndFeel::Pimpl::nimbusSansBold_);
    // Through the default look, as the framework resolves every font.
    EXPECT_EQ(juce::Font("Anything", "bold", 20.0f).getTypefacePtr(), ZKLookAndFeel::Pimpl::nimbusSansRegular_);
    EXPECT_EQ(juce::Font("Anything", "Bold", 20.0f).getTypefacePtr(), ZKLookAndFeel::Pimpl::nimbusSansBold_);
}

TEST(BaseLook, MetricsAndFonts)
{
    ScopedDefaultLook look;
    auto& lf = look.look();
    juce::TextButton b;
    EXPECT_EQ(lf.getDefaultScrollbarWidth(), 5);
    EXPECT_EQ(lf.getAlertWindowButtonHeight(), 40);
    EXPECT_EQ(lf.getAlertWindowTitleFont().getTypefacePtr(), ZKLookAndFeel::Pimpl::nimbusSansBold_);
    EXPECT_FLOAT_EQ(lf.getAlertWindowTitleFont().getHeight(), 44.0f);
    EXPECT_EQ(lf.getAlertWindowMessageFont().getTypefacePtr(), ZKLookAndFeel::Pimpl::nimbusSansRegular_);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(b, 100).getHeight(), 28.0f);
    // Both mouse flags are set, the state in which a resizer would be most likely to show, and
    // still nothing may be drawn.
    const auto corner = testsupport::paintWith(30, 30, [&](juce::Graphics& g) { lf.drawCornerResizer(g, 30, 30, true, true); });
    EXPECT_TRUE(testsupport::isBlank(corner));
}

TEST(BaseLook, ColourTableAsConstructed)
{
    ScopedDefaultLook look;
    auto& lf = look.look();
    // Pairs of colour id and expected ARGB value. The ids are plain numbers, so the test also
    // notices when an id itself changes.
    const std::pair<int, juce::uint32> entries[] = {
        { 0x1005700, 0xff1a1a1a }, { 0x1001800, 0xff1a1a1a }, { 0x1001810, 0xffd9d8d6 }, { 0x1001820, 0xff1a1a1a },
        { 0x1000200, 0xff555555 }, { 0x1000700, 0xff1a1a1a }, { 0x1000600, 0xffd9d8d6 }, { 0x1000900, 0xff4d4741 },
        { 0x1001b00, 0xff1a1a1a }, { 0x1000b00, 0xff000000 }, { 0x1000a00, 0xffd9d8d6 }, { 0x1000100, 0xff555555 },
        { 0x1000103, 0xffe6e6e6 }, { 0x1006501, 0xffe6e6e6 }, { 0x1006502, 0xffe6e6e6 }, { 0x1006503, 0xffe6e6e6 },
        { 0x1002800, 0xff1a1a1a }, { 0x1002810, 0xffe6e6e6 }, { 0x1002820, 0xffe6e6e6 }, { 0x1000400, 0x80e6e6e6 },
        { 0x1000281, 0xffd9d8d6 },
    };
    // The look is asked directly, so no component's own colour can hide an entry. The id is
    // printed in hex to match the rows above.
    for (const auto& [id, argb] : entries)
        EXPECT_EQ(lf.findColour(id).getARGB(), argb) << std::hex << id;
}

TEST(BaseLook, ColoursWhereTheyShow)
{
    ScopedDefaultLook look;
    // Popup-menu background.
    auto menu = testsupport::paintWith(100, 60, [&](juce::Graphics& g) { look.look().drawPopupMenuBackground(g, 100, 60); });
    EXPECT_TRUE(testsupport::probes(menu, { { "menu corner", { 0, 0 }, 0xff1a1a1a, 0 }, { "menu middle", { 50, 30 }, 0xff1a1a1a, 0 } }));

    // List-box background.
    juce::ListBox list;
    list.setBounds(0, 0, 100, 100);
    // The list has no rows, so its middle shows the bare background.
    EXPECT_TRUE(testsupport::probe(testsupport::paint(list), { "list box", { 50, 50 }, 0xff1a1a1a, 0 }));

    // Label text: its ink is the base font colour.
    juce::Label label({}, "IIII");
    // Thick upright strokes give many fully covered pixels. Smoothed edges blend with the
    // background and would miss the narrow tolerance of 2.
    label.setFont(ZKLookAndFeel::getNimbusSansFont("Bold", 60));
    label.setBounds(0, 0, 200, 80);
    const auto labelImage = testsupport::paint(label);
    int exact = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (testsupport::coloursNear(labelImage.getPixelAt(x, y), ZKLookAndFeel::BASE_FONT_COLOR, 2))
                ++exact;
    EXPECT_GT(exact, 200);

    // Scroll-bar thumb: the foreground at half alpha over nothing.
    juce::ScrollBar bar(true);
    bar.setBounds(0, 0, 10, 200);
    bar.setRangeLimits(0.0, 100.0);
    // Half of the range is in view from its start, so the thumb fills about the top 100 of the 200
    // units. Thus y = 40 is on the thumb and y = 170 on the empty track.
    bar.setCurrentRange(0.0, 50.0);
    const auto barImage = testsupport::paint(bar);
    EXPECT_TRUE(testsupport::probe(barImage, { "thumb", { 5, 40 }, 0x80e6e6e6, 3 }));
    EXPECT_TRUE(testsupport::probe(barImage, { "track", { 5, 170 }, 0x00000000, 3 }));
}

TEST(BaseLook, PressedTextButtonsDarkenOnlyWhileOff)
{
    ScopedDefaultLook look;
    juce::TextButton b;
    b.setBounds(0, 0, 80, 40);
    b.setVisible(true);
    struct Case
    {
        bool on, down;
        juce::uint32 fill;
    };
    // Only a press while off gives the fixed grey 0xff444444, which replaces the button's own
    // colour. Once the button is on, pressing changes nothing.
    const Case cases[] = { { false, true, 0xff444444 }, { true, true, 0xff123456 }, { false, false, 0xff654321 }, { true, false, 0xff123456 } };
    b.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff654321));
    b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff123456));
    for (const auto& c : cases)
    {
        b.setToggleState(c.on, juce::dontSendNotification);
        b.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        // The corner pixel must be nearly empty because the button's corners are rounded. Its wide
        // tolerance of 100 allows for the smoothed edge, which covers more of the pixel at half
        // scale.
        for (float scale : { 1.0f, 0.5f })
            EXPECT_TRUE(testsupport::probes(testsupport::paint(b, scale), { { "fill", { 10, 20 }, c.fill, 1 }, { "corner", { 0, 0 }, 0, 100 } },
                                            scale))
                << c.on << c.down << " at " << scale;
    }
}

TEST(BaseLook, TickBoxAndNarrowToggleButton)
{
    ScopedDefaultLook look;
    auto& lf = look.look();
    juce::ToggleButton t("Label text");
    t.setBounds(0, 0, 40, 40);
    // The four flags are ticked, enabled, highlighted and down. An unticked box is an outline at
    // half alpha around an empty middle.
    auto unticked = testsupport::paintWith(40, 40, [&](juce::Graphics& g) { lf.drawTickBox(g, t, 0, 0, 40, 40, false, true, false, false); });
    EXPECT_TRUE(testsupport::probe(unticked, { "box centre empty", { 20, 20 }, 0, 0 }));
    EXPECT_TRUE(testsupport::probe(unticked, { "outline", { 20, 3 }, 0x80e6e6e6, 10 }));
    auto ticked = testsupport::paintWith(40, 40, [&](juce::Graphics& g) { lf.drawTickBox(g, t, 0, 0, 40, 40, true, true, false, false); });
    // The box is drawn alike in both images, so the extra ink has to be the tick.
    EXPECT_GT(testsupport::countInk(ticked, {}), testsupport::countInk(unticked, {}) + 50);
    // Narrower than 41: the text area is empty, the tick box still drawn.
    const auto narrow = testsupport::paint(t);
    EXPECT_GT(testsupport::countInk(narrow, {}), 20);
    // The last three columns lie to the right of the tick box, so any ink there would be label
    // text squeezed into an area with no width.
    EXPECT_EQ(testsupport::countInk(narrow.getClippedImage({ 37, 0, 3, 40 }), {}), 0);
}

// Every look that draws text draws it with the embedded faces.
TEST(EveryLook, DrawsText)
{
    ScopedDefaultLook scoped;
    struct Case
    {
        const char* name;
        // A function and not a finished look, so each look is built when its row runs and is gone
        // before the next one.
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
    };
    // A null image for the looks that want an icon. They have to cope with it, and no picture can
    // then be mistaken for text.
    const juce::Image none;
    const Case buttonLooks[] = {
        { "ZKLookAndFeel", [] { return std::make_unique<ZKLookAndFeel>(); } },
        { "PresetsMenu", [] { return std::make_unique<PresetsMenuLookAndFeel>(); } },
        { "ActionMenu", [] { return std::make_unique<ActionMenuLookAndFeel>(); } },
        { "SaveMenu", [] { return std::make_unique<SaveMenuLookAndFeel>(); } },
        { "PopupButton", [&] { return std::make_unique<PopupButtonLookAndFeel>(none); } },
        { "PopupOption", [] { return std::make_unique<PopupOptionLookAndFeel>(); } },
        { "TagButton", [] { return std::make_unique<TagButtonLookAndFeel>(); } },
        { "SettingToggle", [] { return std::make_unique<SettingToggleLookAndFeel>(); } },
        { "ButtonGroup", [] { return std::make_unique<ButtonGroupLookAndFeel>(); } },
        { "Settings", [] { return std::make_unique<SettingsLookAndFeel>(); } },
        { "CVButton", [&] { return std::make_unique<CVButtonLookAndFeel>(none); } },
        { "SelectionToggle", [] { return std::make_unique<SelectionToggleLookAndFeel>(); } },
        { "FilterButton", [&] { return std::make_unique<FilterButtonLookAndFeel>(none); } },
        { "LayerButton", [] { return std::make_unique<LayerButtonLookAndFeel>(); } },
        { "TransparentButton", [] { return std::make_unique<TransparentButtonLookAndFeel>(); } },
        { "IconTextButton", [&] { return std::make_unique<IconTextButtonLookAndFeel>(none); } },
        { "LibrarianSort", [] { return std::make_unique<LibrarianSortButtonLookAndFeel>(); } },
        { "PresetName", [] { return std::make_unique<BrevinaPresetNameButtonLookAndFeel>(); } },
        { "HoldButton", [] { return std::make_unique<BrevinaHoldButtonLookAndFeel>(); } },
    };
    for (const auto& c : buttonLooks)
    {
        auto lf = c.make();
        juce::TextButton b("Bass");
        // The button is on, and both text colours are white, so the test does not depend on which
        // of the two a look picks.
        b.setToggleState(true, juce::dontSendNotification);
        b.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        b.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        b.setLookAndFeel(lf.get());
        b.setBounds(0, 0, 240, 60);
        // The button is painted with its text and again without it. Background, outline and badge
        // cancel out, so the differing pixels are the text alone.
        const auto withText = testsupport::paint(b);
        b.setButtonText({});
        const auto without = testsupport::paint(b);
        EXPECT_GT(testsupport::countDifferent(withText, without), 40) << c.name;
        // The look was created before the button and so outlives it; detaching here leaves no
        // reference to it in any case.
        b.setLookAndFeel(nullptr);
    }

    // Combo boxes and keys.
    for (int which = 0; which < 2; ++which)
    {
        std::unique_ptr<juce::LookAndFeel> lf;
        if (which == 0)
            lf = std::make_unique<ModComboBoxLookAndFeel>();
        else
            lf = std::make_unique<PopupComboBoxLookAndFeel>(none);
        juce::ComboBox box;
        box.setLookAndFeel(lf.get());
        box.setBounds(0, 0, 300, 44);
        // With nothing selected the box is painted without text, which gives the image to compare
        // against. Selecting the item then adds only its name.
        const auto empty = testsupport::paint(box);
        box.addItem("Square wave", 1);
        box.setSelectedId(1, juce::dontSendNotification);
        EXPECT_GT(testsupport::countDifferent(testsupport::paint(box), empty), 40) << which;
        box.setLookAndFeel(nullptr);
    }
    BrevinaKeyLookAndFeel key(none, none, none);
    juce::Slider k(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    k.setLookAndFeel(&key);
    k.setBounds(0, 0, 110, 295);
    const auto unnamed = testsupport::paint(k);
    // The key draws its component ID, so setting one after the first painting is what brings in
    // the text.
    k.setComponentID("C#");
    EXPECT_GT(testsupport::countDifferent(testsupport::paint(k), unnamed), 40);
    k.setLookAndFeel(nullptr);
}

// A line too long for its box: narrowed first, then made smaller, never below legible capitals.
TEST(WholeText, NarrowsThenShrinksDownToTheLegibleFloor)
{
    testsupport::ScopedDefaultLook look;
    const auto font = ZKLookAndFeel::getNimbusSansFont("Book", 28.0f);
    const juce::String text = "MIDI Connection";
    const float natural = font.getStringWidthFloat(text);
    // Measures the height of a capital H from its outline, so it is the real ink height and not a
    // figure from the font's metrics.
    auto capOf = [](const juce::Font& f) {
        juce::GlyphArrangement g;
        g.addLineOfText(f, "H", 0.0f, 0.0f);
        juce::Path ink;
        g.createPath(ink);
        return ink.getBounds().getHeight();
    };
    // The capital's height per unit of font height. Dividing the minimum capital height by it
    // gives the font height at the floor.
    const float capShare = capOf(font) / 28.0f;
    struct Row
    {
        float room;        // the box's width as a share of the natural width
        float squash;      // expected horizontal scale
        float height;      // expected font height; 0: the legible floor
    };
    // Narrowing alone serves down to 0.8 of the natural width. At 0.76 the squash stays at 0.8 and
    // the height makes up the rest: 28 * 0.76 / 0.8 = 26.6. At 0.5 fitting would take a height of
    // 17.5, which is below the floor, so the floor wins. The row at exactly 1.0 checks that text
    // which just fits is left alone.
    const Row rows[] = {
        { 1.2f, 1.0f, 28.0f },
        { 1.0f, 1.0f, 28.0f },
        { 0.9f, 0.9f, 28.0f },
        { 0.8f, 0.8f, 28.0f },
        { 0.76f, 0.8f, 28.0f * 0.76f / 0.8f },
        { 0.5f, 0.8f, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.room);
        const float width = natural * r.room;
        const auto fitted = ZKLookAndFeel::wholeTextFont(text, width, font);
        const float height = r.height > 0.0f ? r.height : ZKLookAndFeel::minimumCapHeight / capShare;
        EXPECT_NEAR(fitted.getHeight(), height, 0.01f * 28.0f);
        EXPECT_GE(fitted.getHorizontalScale(), ZKLookAndFeel::minimumTextSquash);
        EXPECT_LE(fitted.getHorizontalScale(), 1.0f);
        EXPECT_NEAR(fitted.getHorizontalScale(), r.squash, 0.002f);
        // The smaller of the two heights is the bound, because a font that starts out below the
        // floor cannot be held to it.
        EXPECT_GE(capOf(fitted), juce::jmin(capOf(font), ZKLookAndFeel::minimumCapHeight) - 0.01f);
        // Rows from 0.76 up must fit their box. Below that the floor stops the shrinking, so the
        // text has to be wider than its box.
        if (r.room >= 0.76f)
            EXPECT_LE(fitted.getStringWidthFloat(text), width);
        else
            EXPECT_GT(fitted.getStringWidthFloat(text), width) << "below the floor the text stays legible and runs long";
    }
    // A font already under the floor is never made smaller.
    const auto small = ZKLookAndFeel::getNimbusSansFont("Book", 20.0f);
    // With half the room, squash and shrinking would otherwise lead to 20 * 0.5 / 0.8 = 12.5. The
    // floor may stop the shrinking, but it must not enlarge the font either, so the height stays
    // at 20.
    EXPECT_FLOAT_EQ(ZKLookAndFeel::wholeTextFont(text, small.getStringWidthFloat(text) * 0.5f, small).getHeight(), 20.0f);
}
