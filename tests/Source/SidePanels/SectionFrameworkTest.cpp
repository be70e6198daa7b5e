// The side-panel framework: section heights, the chevron, the panel's stacking and scrolling,
// the amount ring and the selected row, painted into images and probed.

#include "GuiTestSupport.h"
#include "Section.h"

#include <cmath>

namespace
{
using namespace brevina;

// A section holding n rows keyed "0", "1" and so on, all in colour group 3. The owner is null
// where a test only asks for sectionHeight(), and is the panel where a collapse has to move the
// other sections.
struct Rows : Section
{
    Rows(juce::Component* owner, const juce::String& t, int n) : Section(owner)
    {
        setTitle(t, 26.0f);
        for (int i = 0; i < n; ++i)
        {
            auto* r = options.add(new SectionOption(juce::String(i), 3));
            r->label.setText("Row " + juce::String(i), juce::dontSendNotification);
            addAndMakeVisible(r);
        }
    }
};

struct Panel : SectionPanel
{
    Panel() : SectionPanel(nullptr) {}
    // The section goes into two places: sections, whose order is the stacking order, and content,
    // which makes it a child component that is painted and scrolled. No layout is requested here,
    // so the tests call setBounds() after their last add().
    Rows& add(const juce::String& t, int n)
    {
        auto* s = new Rows(this, t, n);
        sections.add(s);
        content.addAndMakeVisible(s);
        return *s;
    }
};

class SectionFramework : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this object exists before the components
    // in the test body and outlives them.
    testsupport::ScopedDefaultLook look;
};

TEST_F(SectionFramework, SectionHeightsAsATable)
{
    struct Case
    {
        const char* title;
        int rows;
        bool collapsed, separator;
        int height;
    };
    // A height is header + 55 per visible row + 3 for the separator. The header is 65 with a title
    // and 10 without: 65 + 3 * 55 + 3 = 233, collapsed 65 + 3 = 68, untitled and empty 10 + 3 =
    // 13, untitled with two rows and no separator 10 + 110 = 120.
    for (const Case c : { Case { "Group", 3, false, true, 233 }, Case { "Group", 3, true, true, 68 }, Case { "", 0, false, true, 13 },
                          Case { "", 2, false, false, 120 }, Case { "Group", 0, false, false, 65 } })
    {
        Rows s(nullptr, c.title, c.rows);
        // Both flags are plain fields set after construction, and the height has to follow them
        // without any layout call in between.
        s.collapsed = c.collapsed;
        s.showSeparator = c.separator;
        EXPECT_EQ(s.sectionHeight(), c.height) << c.title << " " << c.rows;
    }
}

TEST_F(SectionFramework, TheChevronCollapsesRowsFlipsAndMovesLaterSectionsAtOnce)
{
    Panel p;
    auto& first = p.add("First", 3);
    auto& second = p.add("Second", 2);
    p.setBounds(0, 0, 353, 1000);
    EXPECT_EQ(second.getY(), 233);
    // The section is 348 wide, the panel's 353 less the 5-unit scroll bar, which puts the chevron
    // at x 303, y 15. ASSERT stops the test here because the probes and the click below are all
    // placed from this rectangle.
    ASSERT_EQ(first.chevronBounds, juce::Rectangle<int>(348 - 45, 27 - 12, 25, 25));
    const auto c = first.chevronBounds.getCentre();
    // Paints the section anew on every call, so the same two points can be probed before and after
    // the click. The centre is (315, 27), so they are (315, 32) and (315, 22).
    auto ink = [&](juce::Point<int> at) {
        auto image = testsupport::paint(first);
        return image.getPixelAt(at.x, at.y).getBrightness() > 0.5f;
    };
    // Pointing down: the tip below the centre is drawn, the point above it is not.
    EXPECT_TRUE(ink({ c.x, c.y + 5 }));
    EXPECT_FALSE(ink({ c.x, c.y - 5 }));
    testsupport::Mouse(first).click(c.toFloat());
    EXPECT_TRUE(first.collapsed);
    for (auto* r : first.options)
        EXPECT_FALSE(r->isVisible());
    // The test asks for no layout after the click, so the collapse itself must have restacked the
    // panel: the second section rises from 233 to the 68 left of the first.
    EXPECT_EQ(second.getY(), 68);
    EXPECT_EQ(first.getHeight(), 68);
    EXPECT_TRUE(ink({ c.x, c.y - 5 }));
    EXPECT_FALSE(ink({ c.x, c.y + 5 }));
    // A click beside the chevron changes nothing.
    testsupport::Mouse(first).click({ 20.0f, 20.0f });
    // The point (20, 20) lies in the header but left of the chevron, which starts at x 303. If the
    // whole header reacted, the section would open again here.
    EXPECT_TRUE(first.collapsed);
}

TEST_F(SectionFramework, StackingAndScrolling)
{
    Panel empty;
    empty.setBounds(0, 0, 353, 500);
    EXPECT_EQ(empty.content.getHeight(), 0);
    // The viewport takes the height of its content when that is less than the panel's, so an empty
    // panel 500 high still has a viewport of height 0.
    EXPECT_EQ(empty.viewport.getHeight(), 0);

    Panel tall;
    for (int i = 0; i < 4; ++i)
        tall.add("Group " + juce::String(i), 5);
    tall.setBounds(0, 0, 353, 500);
    // Each section is 343 high, 1372 in all. That exceeds the panel's 500, so the viewport stops
    // at 500 and scrolls.
    EXPECT_EQ(tall.content.getHeight(), 4 * (65 + 5 * 55 + 3));
    EXPECT_EQ(tall.viewport.getHeight(), 500);
    EXPECT_EQ(tall.content.getWidth(), 348); // the 5-unit scroll bar
    EXPECT_TRUE(tall.viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE(tall.viewport.getHorizontalScrollBar().isVisible());
    // This checks the setting, while the line above checks the bar's present visibility. Both must
    // be off, or wider content could bring the bar up later.
    EXPECT_FALSE(tall.viewport.isHorizontalScrollBarShown());
}

// The ring of a 300 x 55 row: centre (300 - 12 - 2r, 27.5), r = 16.32.
struct RingRow : SectionOptionMod
{
    RingRow() : SectionOptionMod("7", 3) { setBounds(0, 0, 300, 55); }
    // Gives the pixel on the ring's centre line at an angle. The minus before the sine makes the
    // angle grow to the left from the bottom: pi / 2 is 9 o'clock, pi is 12 and 1.5 pi is 3. With
    // r = 16.32 the centre x is 255.36, so at(pi) is (255, 11).
    juce::Point<int> at(double angleFromBottom) const
    {
        const double r = ringRadius(55.0f), cx = 300.0 - 12.0 - 2.0 * r, cy = 27.5;
        // Clockwise from 6 o'clock.
        return { static_cast<int>(std::lround(cx - r * std::sin(angleFromBottom))),
                 static_cast<int>(std::lround(cy + r * std::cos(angleFromBottom))) };
    }
};

bool isColour(const juce::Image& image, juce::Point<int> p, juce::Colour c, int tolerance = 40)
{
    return testsupport::coloursNear(image.getPixelAt(p.x, p.y), c, tolerance);
}

TEST_F(SectionFramework, AmountRingProbes)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const auto lfo = ZKLookAndFeel::MOD_GROUP_LFO_COLOUR;
    {
        RingRow row; // unticked, unselected: no ring at all
        auto image = testsupport::paint(row);
        // The ring would span about x 239 to 272, so the strip from 200 to 299 contains it with
        // room to spare.
        EXPECT_TRUE(testsupport::isBlank(image.getClippedImage({ 200, 0, 100, 55 })));
    }
    {
        RingRow row; // ticked, amount 0: black track and the white mark only
        row.checkbox.setToggleState(true, juce::dontSendNotification);
        auto image = testsupport::paint(row);
        EXPECT_TRUE(isColour(image, row.at(pi / 2), juce::Colours::black));
        // Only 0.1 pi, about 5 pixels of arc, past the top. It keeps the white mark narrow and
        // shows that amount 0 leaves no arc beside it.
        EXPECT_TRUE(isColour(image, row.at(1.1 * pi), juce::Colours::black));
        EXPECT_TRUE(isColour(image, row.at(pi), juce::Colours::white, 60));
    }
    struct Case
    {
        float amount;
        bool bipolar;
        // The coloured probes lie 0.3 pi from the top, inside the 0.4 pi arc. For a unipolar row
        // the black probe is the mirror point, which catches an arc drawn in the wrong direction.
        // For a bipolar row both sides are coloured whatever the sign, so the black probes move
        // out to 9 and 3 o'clock.
        double coloured, black; // angles from 6 o'clock
    };
    // +-0.5 unipolar: 0.4 pi from 12 o'clock one way; bipolar: 0.4 pi both ways.
    for (const Case c : { Case { 0.5f, false, 1.3 * pi, 0.7 * pi }, Case { -0.5f, false, 0.7 * pi, 1.3 * pi },
                          Case { 0.5f, true, 0.7 * pi, 0.5 * pi }, Case { 0.5f, true, 1.3 * pi, 1.5 * pi },
                          Case { -0.5f, true, 0.7 * pi, 0.5 * pi }, Case { -0.5f, true, 1.3 * pi, 1.5 * pi } })
    {
        RingRow row;
        row.checkbox.setToggleState(true, juce::dontSendNotification);
        row.amount = c.amount;
        row.bipolar = c.bipolar;
        auto image = testsupport::paint(row);
        SCOPED_TRACE(juce::String(c.amount) + (c.bipolar ? " bipolar" : " unipolar"));
        // The row was made in group 3, so its arc takes the LFO colour.
        EXPECT_TRUE(isColour(image, row.at(c.coloured), lfo));
        EXPECT_TRUE(isColour(image, row.at(c.black), juce::Colours::black));
        // The arc ends at 0.4 pi from the top: just beyond it the track is black again.
        const double beyond = c.coloured > pi ? 1.45 * pi : 0.55 * pi;
        EXPECT_TRUE(isColour(image, row.at(beyond), juce::Colours::black));
    }
}

TEST_F(SectionFramework, SelectionIsBoldWithTheHighlightFromXTen)
{
    SectionOption row("5", 9);
    row.setBounds(0, 0, 300, 55);
    EXPECT_EQ(row.colour, ZKLookAndFeel::BASE_FONT_COLOR); // a group outside 1..4
    EXPECT_EQ(row.label.getBounds(), juce::Rectangle<int>(53, 0, 247, 55));
    EXPECT_EQ(row.checkbox.getBounds(), juce::Rectangle<int>(0, 0, 40, 55));
    EXPECT_EQ(row.label.getName(), "5_label");
    row.setSelected(true);
    EXPECT_TRUE(row.label.getFont().isBold());
    auto image = testsupport::paint(row);
    // x 45 lies in the gap between the tick box, which ends at 40, and the label, which starts at
    // 53, so neither child can supply this colour.
    EXPECT_TRUE(isColour(image, { 45, 4 }, ZKLookAndFeel::MENU_HIGHLIGHT, 10));
    EXPECT_TRUE(isColour(image, { 295, 27 }, ZKLookAndFeel::MENU_HIGHLIGHT, 10));
    // x 11 lies under the tick box, whose own drawing may cover the highlight. Either the plain
    // highlight or a difference from x 8, left of where the highlight begins, is accepted.
    EXPECT_TRUE(isColour(image, { 11, 27 }, ZKLookAndFeel::MENU_HIGHLIGHT, 10) || image.getPixelAt(11, 27) != image.getPixelAt(8, 27));
    EXPECT_EQ(image.getPixelAt(5, 1).getAlpha(), 0);
    row.setSelected(false);
    EXPECT_FALSE(row.label.getFont().isBold());
    // Clearing the selection must remove the highlight as well as the bold font, leaving the gap
    // fully transparent again.
    EXPECT_EQ(testsupport::paint(row).getPixelAt(45, 4).getAlpha(), 0);
}

TEST_F(SectionFramework, ColourGroups)
{
    EXPECT_EQ(colourForGroup(1), ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR);
    EXPECT_EQ(colourForGroup(2), ZKLookAndFeel::MOD_GROUP_ENV_COLOUR);
    EXPECT_EQ(colourForGroup(3), ZKLookAndFeel::MOD_GROUP_LFO_COLOUR);
    EXPECT_EQ(colourForGroup(4), ZKLookAndFeel::MOD_GROUP_CV_COLOUR);
    // Numbers on both sides of 1..4 fall back to the plain font colour, so an unknown group is
    // still drawn.
    EXPECT_EQ(colourForGroup(0), ZKLookAndFeel::BASE_FONT_COLOR);
    EXPECT_EQ(colourForGroup(7), ZKLookAndFeel::BASE_FONT_COLOR);
}

TEST_F(SectionFramework, AnOutsideClickHidesOnReleaseADragFromInsideDoesNot)
{
    juce::Component root;
    root.setBounds(0, 0, 1000, 1000);
    Panel p;
    p.add("Group", 3);
    root.addAndMakeVisible(p);
    p.setBounds(0, 0, 353, 800);
    juce::Component elsewhere;
    root.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(500, 0, 100, 100);
    p.setVisible(true);
    EXPECT_TRUE(p.isListening());
    // Builds an event whose component is c. The panel's handlers are called with it directly, so
    // no real mouse input is needed, and the component is what tells inside from outside.
    auto ev = [](juce::Component& c, float x, float y) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), { x, y }, juce::ModifierKeys::leftButtonModifier,
                                1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), { x, y }, juce::Time(), 1, false);
    };
    // Press inside the viewport, release outside: stays.
    auto* row = p.sections[0]->options[0];
    p.mouseDown(ev(*row, 100, 20));
    p.mouseUp(ev(elsewhere, 10, 10));
    EXPECT_TRUE(p.isVisible());
    // Press and release outside: hides on the release.
    p.mouseDown(ev(elsewhere, 10, 10));
    // The press alone must not hide the panel, because only the release decides.
    EXPECT_TRUE(p.isVisible());
    p.mouseUp(ev(elsewhere, 10, 10));
    EXPECT_FALSE(p.isVisible());
    // Hiding also ends the listening, so a hidden panel no longer hears clicks meant for other
    // components.
    EXPECT_FALSE(p.isListening());
}
} // namespace
