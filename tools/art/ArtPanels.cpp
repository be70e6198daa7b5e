/*
 * Draws the panel backgrounds, their cut-outs and the meter, button and needle pictures with JUCE.
 * Positions on the pages are in design units of a 2048 by 1145 page, and the page pictures are
 * rendered at two pixels per unit. The layout headers' control tables become captions, which are
 * joined with the LED legends and cached per page; both the drawing and the functions that report
 * the printed texts read that cache, so they agree. Cut-outs redraw the whole page shifted, so
 * they match the background only as long as drawPage gives the same picture on each run.
 */
#include "ArtPanels.h"

#include "BrevinaAssets.h"
#include "ControllersLayout.h"
#include "OutputLayout.h"
#include "Palette.h"
#include "QuickHelpTopics.h"
#include "SynthLayout.h"

#include <vector>

namespace brevina::art
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::PathStrokeType;
namespace Colours = juce::Colours;

// In design units. pageBackground writes the doubled height as 2290 itself, so a new height has to
// be changed there too.
constexpr int pageWidth = 2048, pageHeight = 1145;

juce::Font labelFont(float unitsHigh)
{
    static const juce::Typeface::Ptr bold =
        juce::Typeface::createSystemTypefaceFor(BrevinaAssets::LiberationSansBold_ttf, BrevinaAssets::LiberationSansBold_ttfSize);
    return juce::Font(bold).withHeight(unitsHigh);
}

struct Section
{
    const char* heading;
    juce::Rectangle<float> area;
};

struct Label
{
    const char* text;
    float x, y; // left edge and top of the 12-unit LED row it names
};

// The areas of a page do not overlap, so the first match in sectionAt and the last match in
// layLegend name the same section. Keep that when moving one.
const std::vector<Section>& sections(Page page)
{
    static const std::vector<Section> synth {
        { "NOISE", { 80, 140, 220, 270 } },           { "VOICING", { 50, 430, 250, 560 } },
        { "DUAL OSCILLATOR", { 320, 140, 585, 560 } }, { "SUB OSCILLATOR", { 320, 730, 585, 280 } },
        { "MIXER", { 925, 140, 210, 870 } },           { "LOW-PASS FILTER", { 1160, 140, 560, 290 } },
        { "HIGH-PASS FILTER", { 1160, 440, 560, 280 } }, { "SUB FILTER", { 1160, 730, 820, 280 } },
        { "FILTERS", { 1740, 140, 250, 580 } },
    };
    static const std::vector<Section> controllers {
        { "LFO 1", { 70, 110, 700, 300 } },          { "LFO 2", { 70, 415, 700, 300 } },
        { "LFO 3", { 70, 720, 700, 300 } },          { "FILTER ENVELOPE", { 790, 110, 770, 300 } },
        { "AMP ENVELOPE", { 790, 415, 770, 300 } },  { "MOD ENVELOPE", { 790, 720, 1190, 300 } },
        { "RANDOM 1", { 1580, 110, 400, 300 } },     { "RANDOM 2", { 1580, 415, 400, 300 } },
    };
    static const std::vector<Section> output {
        { "SATURATION 1", { 70, 104, 440, 276 } }, { "DELAY", { 145, 385, 365, 635 } },
        { "MIXER", { 540, 385, 400, 635 } },       { "VOLUME", { 950, 385, 160, 635 } },
        { "COMPRESSOR", { 1120, 385, 400, 635 } }, { "SATURATION 2", { 1530, 104, 440, 276 } },
        { "CHORUS", { 1585, 385, 385, 635 } },
    };
    return page == Page::synth ? synth : page == Page::controllers ? controllers : output;
}

const std::vector<Label>& labels(Page page)
{
    static const std::vector<Label> synth = [] {
        // Per switch, in the table's order: the positions its LEDs show.
        static const char* const rows[][3] = { { "RE-TRIG", "LEGATO", "ADD" },  { "+2", "+1", "0" },
                                               { "-1", "-1 LINKED", "-2" },   { "HIGH", "BAND", "LOW" },
                                               { "SERIAL", "PARALLEL", "HP NOISE" } };
        // Checks only that there are as many rows as switches. The order is matched by index, so a
        // switch moved in the table needs its row moved too.
        static_assert(std::size(rows) == std::size(synthlayout::switchSpecs));
        std::vector<Label> l;
        for (size_t i = 0; i < std::size(rows); ++i)
            for (int r = 0; r < 3; ++r)
            {
                const auto& s = synthlayout::switchSpecs[i];
                // The text starts 18 units right of the LED's x; y stays the top of its row, which
                // layLegend turns into a baseline.
                l.push_back({ rows[i][r], static_cast<float>(s.ledX + 18), static_cast<float>(s.ledY[r]) });
            }
        return l;
    }();
    static const std::vector<Label> controllers {
        { "S+H", 1862, 311 }, { "NOISE", 1862, 334 }, { "PERLIN", 1862, 357 },
        { "S+H", 1862, 611 }, { "NOISE", 1862, 634 }, { "PERLIN", 1862, 657 },
    };
    static const std::vector<Label> output;
    return page == Page::synth ? synth : page == Page::controllers ? controllers : output;
}

// The caption size: the ink of "H" 16.5 units high, over 6 pixels in the smallest window
// (768 pixels for the 2048-unit design).
constexpr float captionHeight = 26.5f;
// How far the modulation rings of a knob reach beyond its face (the pages' ringed knobs).
constexpr float ringReach = 22.0f;
// Space between a control's bounds and its caption's ink; the distance of caption lines.
constexpr float captionGap = 3.0f, lineSpacing = 21.0f;

struct Captioned
{
    const char* name;
    int topic;
    juce::Rectangle<float> bounds;
};

// Grows on all sides, so the centre stays put: a knob of 100 units with a reach of 22 becomes 144
// wide, and its caption moves down by 22.
juce::Rectangle<float> box(int x, int y, int w, int h, float reach = 0.0f)
{
    return juce::Rectangle<int>(x, y, w, h).toFloat().expanded(reach);
}

// Every control of a page that names a quick-help topic, with its bounds as the page sets them.
std::vector<Captioned> captionedControls(Page page)
{
    std::vector<Captioned> c;
    // Rows of a layer page's table: square controls of one size at their corners.
    const auto add = [&c](const auto& rows, int size, float reach) {
        for (const auto& r : rows)
            c.push_back({ r.suffix, r.topic, box(r.x, r.y, size, size, reach) });
    };
    if (page == Page::synth)
    {
        using namespace synthlayout;
        add(knobSpecs, 100, ringReach);
        add(snapSpecs, 100, 0.0f);
        add(switchSpecs, 60, 0.0f);
        add(toggleSpecs, 60, 0.0f);
    }
    else if (page == Page::controllers)
    {
        using namespace controllerslayout;
        add(knobSpecs, 100, ringReach);
        add(snapSpecs, 100, 0.0f);
        add(toggleSpecs, 60, 0.0f);
        add(switchSpecs, 60, 0.0f);
    }
    else
    {
        using namespace outputlayout;
        // Rows of strip F take the fader's rectangle instead of a 100-unit square at their own
        // corner.
        for (const auto& k : knobSpecs)
            c.push_back({ k.id, k.topic,
                          k.strip == 'F' ? box(faderBounds.x, faderBounds.y, faderBounds.w, faderBounds.h, ringReach)
                                         : box(k.x, k.y, 100, 100, ringReach) });
        for (const auto& s : snapSpecs)
            c.push_back({ s.id, s.topic, box(s.x, s.y, 100, 100) });
        for (const auto& t : toggleSpecs)
            c.push_back({ t.id, t.topic, box(t.x, toggleY, 60, 60) });
    }
    return c;
}

// Where a caption departs from its topic's caption on one line under its control: the
// section's own word dropped, or a break where neighbours leave too little width.
struct Wording
{
    const char* name;
    const char* text;
};

// Names are compared in full: the layer pages pass a suffix such as LegatoMode, the output page a
// whole id such as synth1DelayMix. Null means that the topic's own caption is used.
const char* wordingOf(Page page, const char* name)
{
    static const std::vector<Wording> synth { { "LegatoMode", "LEGATO\nMODE" },
                                              { "Osc2Octave", "OSC 2\nOCTAVE" },
                                              { "SubOctave", "FREQ\nOFFSET" },
                                              { "SubFilterMode", "FILTER\nMODE" } };
    static const std::vector<Wording> output {
        { "synth1SatType", "TYPE" },         { "synth2SatType", "TYPE" },          { "synth1DelayTime", "TIME" },
        { "synth1DelayFeedback", "FEEDBACK" }, { "synth1DelayHpf", "HPF" },         { "synth1DelayMix", "MIX" },
        { "synth1DelayStereo", "STEREO" },   { "synth2ChorusRate", "RATE" },       { "synth2ChorusDepth", "DEPTH" },
        { "synth2ChorusHpf", "HPF" },        { "synth2ChorusMix", "MIX" },         { "synth2ChorusExpand", "EXPAND" },
        { "synth1MixerLevel", "SYNTH 1\nLEVEL" }, { "synth2MixerLevel", "SYNTH 2\nLEVEL" },
        { "synth1MixerPan", "SYNTH 1\nPAN" }, { "synth2MixerPan", "SYNTH 2\nPAN" },
    };
    // The controllers page has no table, so the expression yields a temporary, which the reference
    // keeps alive to the end of the function. The text returned points to a string literal and
    // outlives it.
    const auto& table = page == Page::synth ? synth : page == Page::output ? output : std::vector<Wording> {};
    for (const auto& w : table)
        if (juce::String(w.name) == name)
            return w.text;
    return nullptr;
}

// One printed text with its glyphs in page units. Topic 0 marks an LED legend and any other number
// a control's caption; captions and legends split the cache on that, so a captioned control needs
// a topic other than 0. The ink is measured after the transform, the glyphs are kept as they were
// before it.
struct Laid
{
    int topic;
    juce::String text;
    juce::GlyphArrangement glyphs;
    juce::AffineTransform transform;
    juce::Rectangle<float> ink;
};

// The bounds of the glyphs' outlines: what is inked, without the line box's empty space.
juce::Rectangle<float> inkOf(const juce::GlyphArrangement& glyphs, const juce::AffineTransform& t = {})
{
    Path all;
    glyphs.createPath(all);
    return all.getBoundsTransformed(t);
}

float capHeightOf(const juce::Font& f)
{
    juce::GlyphArrangement h;
    h.addLineOfText(f, "H", 0.0f, 0.0f);
    return inkOf(h).getHeight();
}

// Lines centred on centreX, the top of the first line's capitals at top.
Laid layCaption(int topic, const juce::String& text, float centreX, float top)
{
    Laid l { topic, text, {}, {}, {} };
    const auto f = captionFont();
    const auto lines = juce::StringArray::fromLines(text);
    for (int i = 0; i < lines.size(); ++i)
    {
        // Each line is centred by its own width. The first baseline lies one capital height below
        // top and further lines follow 21 units apart: with capitals 16.5 high, a two-line caption
        // has baselines at top + 16.5 and top + 37.5.
        const float w = f.getStringWidthFloat(lines[i]);
        l.glyphs.addLineOfText(f, lines[i], centreX - w / 2.0f, top + capHeightOf(f) + lineSpacing * static_cast<float>(i));
    }
    l.ink = inkOf(l.glyphs);
    return l;
}

// An LED legend: left-aligned after its LED, the caps centred on the LED's row, narrowed
// where its section ends before the text would.
Laid layLegend(Page page, const Label& label)
{
    const auto f = captionFont();
    Laid l { 0, label.text, {}, {}, {} };
    // The LED row is 12 units high, so its middle is y + 6, and the baseline lies half a capital
    // height below that: for y 311 and capitals of 16.5 units it is 325.25.
    const float baseline = label.y + 6.0f + capHeightOf(f) / 2.0f;
    l.glyphs.addLineOfText(f, label.text, label.x, baseline);
    const float width = f.getStringWidthFloat(label.text);
    float right = static_cast<float>(pageWidth);
    for (const auto& s : sections(page))
        if (s.area.contains(label.x, label.y))
            right = s.area.getRight() - 10.0f;
    // Never above 1, so short texts keep their width. A legend at x 1862 sits in a RANDOM section
    // that ends at 1980; that leaves 1970 - 1862 = 108 units, and a text 120 wide would be
    // narrowed to 0.9.
    const float scale = juce::jmin(1.0f, (right - label.x) / width);
    // Scaling about label.x keeps the left edge beside the LED, and the vertical factor of 1 keeps
    // the capitals as high as in the captions.
    l.transform = juce::AffineTransform::scale(scale, 1.0f, label.x, baseline);
    l.ink = inkOf(l.glyphs, l.transform);
    return l;
}

std::vector<Laid> layCaptions(Page page)
{
    std::vector<Laid> out;
    for (const auto& c : captionedControls(page))
    {
        const char* wording = wordingOf(page, c.name);
        const juce::String text = wording != nullptr ? juce::String(wording)
                                                     : juce::String(std::string(brevina::quickhelp::caption(c.topic)));
        // The bounds include the reach of the rings, so the text clears them: a ringed knob at y
        // has its caption's capitals start at y + 125, a 60-unit switch at y + 63.
        out.push_back(layCaption(c.topic, text, c.bounds.getCentreX(), c.bounds.getBottom() + captionGap));
    }
    return out;
}

// Everything printed besides the headings, laid out once per page.
const std::vector<Laid>& printed(Page page)
{
    static const auto make = [](Page p) {
        auto all = layCaptions(p);
        for (const auto& l : labels(p))
            all.push_back(layLegend(p, l));
        return all;
    };
    // All three pages are laid out on the first call, whichever one is asked for, and kept until
    // the program ends, so the references handed out stay valid.
    static const std::vector<Laid> synth = make(Page::synth), controllers = make(Page::controllers),
                                   output = make(Page::output);
    return page == Page::synth ? synth : page == Page::controllers ? controllers : output;
}

void drawPrinted(Graphics& g, Page page)
{
    g.setColour(Colour(palette::baseFont));
    for (const auto& t : printed(page))
        t.glyphs.draw(g, t.transform);
}

// Drawn in design units on a graphics context scaled by two.
void drawPage(Graphics& g, Page page)
{
    const Colour top(0xff24262a), bottom(0xff151619);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, static_cast<float>(pageHeight), false));
    g.fillRect(0, 0, pageWidth, pageHeight);
    // Brushed metal: fine horizontal streaks from a fixed seed.
    juce::Random streaks(page == Page::synth ? 2201 : page == Page::controllers ? 2202 : 2203);
    // One streak per pixel row, half a unit high at two pixels per unit, hence 2290 of them. The
    // seed and the order of the two random calls fix the texture; a cut-out runs through all rows
    // too, even those outside it, so that its rows get the same values as in the full page.
    for (int y = 0; y < pageHeight * 2; ++y)
    {
        const float alpha = streaks.nextFloat() * 0.05f;
        g.setColour(Colour(streaks.nextBool() ? 0xffffffff : 0xff000000).withAlpha(alpha));
        g.fillRect(0.0f, static_cast<float>(y) * 0.5f, static_cast<float>(pageWidth), 0.5f);
    }
    for (const auto& s : sections(page))
    {
        g.setColour(Colour(0xff1b1c1f).withAlpha(0.85f));
        g.fillRoundedRectangle(s.area, 14.0f);
        g.setColour(Colour(0xff3a3d43));
        g.drawRoundedRectangle(s.area.reduced(1.0f), 14.0f, 2.0f);
        g.setColour(Colour(0xffd9dade));
        g.setFont(labelFont(30.0f));
        g.drawText(s.heading, s.area.withHeight(54.0f).reduced(22.0f, 8.0f), juce::Justification::centredLeft, false);
        g.setColour(Colour(0xffe0a030));
        g.fillRect(s.area.getX() + 22.0f, s.area.getY() + 50.0f, 48.0f, 3.0f);
    }
    drawPrinted(g, page);
}

// Renders the part of a page inside bounds, given in page units: 141 by 158 units become 282 by
// 316 pixels. drawPage runs in full and the image edges clip it.
Image cut(Page page, juce::Rectangle<int> bounds)
{
    Image img(Image::RGB, bounds.getWidth() * 2, bounds.getHeight() * 2, true, juce::SoftwareImageType());
    Graphics g(img);
    // Shift first, then scale: the corner of bounds lands on pixel (0, 0), and a point one unit
    // further on both axes lands on (2, 2). The other order would move the page by only half the
    // distance.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-bounds.getX()), static_cast<float>(-bounds.getY()))
                       .scaled(2.0f));
    drawPage(g, page);
    return img;
}
} // namespace

juce::Font captionFont() { return labelFont(captionHeight); }

// Reports what printed holds, with ink bounds in page units. The last field is the transform's
// horizontal scale, which is 1 here because only legends are narrowed.
std::vector<PrintedText> captions(Page page)
{
    std::vector<PrintedText> out;
    for (const auto& l : printed(page))
        if (l.topic != 0)
            out.push_back({ l.topic, l.text, l.ink, l.transform.mat00 });
    return out;
}

std::vector<PrintedText> legends(Page page)
{
    std::vector<PrintedText> out;
    for (const auto& l : printed(page))
        if (l.topic == 0)
            out.push_back({ 0, l.text, l.ink, l.transform.mat00 });
    return out;
}

// Gives the heading of the section around a point in page units, or an empty string for a point
// between sections.
juce::String sectionAt(Page page, juce::Point<float> p)
{
    for (const auto& s : sections(page))
        if (s.area.contains(p))
            return s.heading;
    return {};
}

Image pageBackground(Page page)
{
    Image img(Image::RGB, pageWidth * 2, 2290, true, juce::SoftwareImageType());
    Graphics g(img);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    drawPage(g, page);
    return img;
}

Image pageShadow(Page page, juce::Rectangle<int> bounds)
{
    // The copy already carries the printing, which the shade then darkens; that is why it is drawn
    // a second time at the end.
    Image img = cut(page, bounds);
    Graphics g(img);
    const float w = static_cast<float>(img.getWidth()), h = static_cast<float>(img.getHeight());
    // A soft shadow falling down and to the right of the switch.
    juce::ColourGradient shade(Colour(0xff000000).withAlpha(0.55f), w * 0.45f, h * 0.55f, Colour(0xff000000).withAlpha(0.0f),
                               w * 0.98f, h * 0.98f, true);
    // The shade is laid out in image pixels, so it has to be drawn before the page transform is
    // added for the printing.
    g.setGradientFill(shade);
    g.fillRect(0.0f, 0.0f, w, h);
    // The shadow falls on the panel, not on the printing: captions read the same either way.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-bounds.getX()), static_cast<float>(-bounds.getY()))
                       .scaled(2.0f));
    drawPrinted(g, page);
    return img;
}

// Takes bounds in page units and the top left corner of a 100-unit knob, whose centre is thus 50
// units in. The picture is a piece of the page with a ring of ticks around that knob.
Image syncOverlay(juce::Rectangle<int> bounds, juce::Point<int> knob, Page page)
{
    Image img = cut(page, bounds);
    Graphics g(img);
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-bounds.getX()), static_cast<float>(-bounds.getY()))
                       .scaled(2.0f));
    const juce::Point<float> c(static_cast<float>(knob.x) + 50.0f, static_cast<float>(knob.y) + 50.0f);
    const float span = 288.0f * juce::MathConstants<float>::pi / 180.0f;
    // One tick per tempo division, the whole bars longer.
    constexpr int divisions = 13;
    for (int i = 0; i < divisions; ++i)
    {
        // Spreads 13 ticks evenly over 288 degrees, -144 to 144 from twelve o'clock, which makes
        // 24 degrees a step. Ticks 0, 3, 6, 9 and 12 are the long ones, and tick 6 points straight
        // up.
        const float a = -0.5f * span + span * static_cast<float>(i) / static_cast<float>(divisions - 1);
        const bool major = i % 3 == 0;
        const float r0 = 62.0f, r1 = major ? 74.0f : 69.0f;
        const juce::Point<float> d(std::sin(a), -std::cos(a));
        g.setColour(major ? Colour(0xffe0a030) : Colour(0xffc8c9cd));
        g.drawLine({ c + d * r0, c + d * r1 }, major ? 3.0f : 2.0f);
    }
    return img;
}

// Two frames of 80 by 80 pixels, one above the other; the second has darker colours and a fainter
// ring.
Image sourceButton()
{
    Image img(Image::ARGB, 80, 160, true, juce::SoftwareImageType());
    Graphics g(img);
    for (int f = 0; f < 2; ++f)
    {
        const juce::Rectangle<float> r(8.0f, 8.0f + 80.0f * static_cast<float>(f), 64.0f, 64.0f);
        g.setColour(Colour(0xff000000).withAlpha(0.5f));
        g.fillEllipse(r.translated(0.0f, 3.0f));
        g.setGradientFill(juce::ColourGradient(Colour(f == 0 ? 0xff5a5e66 : 0xff3a3d43), r.getCentreX(), r.getY(),
                                               Colour(f == 0 ? 0xff2a2c31 : 0xff1b1c1f), r.getCentreX(), r.getBottom(), false));
        g.fillEllipse(r);
        g.setColour(Colour(0xffe0a030).withAlpha(f == 0 ? 0.9f : 0.6f));
        g.drawEllipse(r.reduced(14.0f), 4.0f);
    }
    return img;
}

// Rectangles in page units, the form pageShadow takes. Pictures come out at twice the size, 282 by
// 316 pixels for the first.
const std::vector<juce::Rectangle<int>>& synthShadowBounds()
{
    static const std::vector<juce::Rectangle<int>> b { { 52, 491, 141, 158 },  { 120, 773, 117, 166 }, { 312, 330, 112, 152 },
                                                       { 533, 314, 122, 171 }, { 718, 315, 117, 169 }, { 669, 777, 130, 158 },
                                                       { 1763, 159, 104, 142 }, { 1799, 475, 122, 157 }, { 1746, 773, 131, 163 } };
    return b;
}

const std::vector<juce::Rectangle<int>>& controllersShadowBounds()
{
    static const std::vector<juce::Rectangle<int>> b {
        { 294, 210, 81, 80 },  { 294, 310, 83, 82 },  { 294, 510, 81, 82 },  { 294, 610, 85, 87 },
        { 294, 810, 84, 83 },  { 292, 911, 86, 83 },  { 1774, 210, 81, 78 }, { 1855, 210, 89, 82 },
        { 1774, 310, 84, 80 }, { 1774, 510, 80, 80 }, { 1854, 510, 94, 85 }, { 1774, 610, 86, 81 },
    };
    return b;
}

// Bounds of the overlay, then the knob's corner, as syncOverlay takes them. Ticks outside the
// bounds would be cut off: for the first knob the centre is (183, 281) and the top tick ends at y
// 281 - 74 = 207, just inside the bounds' top of 205.
const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>>& controllersSyncBounds()
{
    static const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>> b {
        { { 89, 205, 178, 162 }, { 133, 231 } },  { { 85, 505, 185, 162 }, { 133, 530 } },
        { { 88, 805, 184, 163 }, { 133, 831 } },  { { 1592, 205, 181, 159 }, { 1634, 231 } },
        { { 1592, 505, 188, 171 }, { 1634, 530 } },
    };
    return b;
}
const std::vector<juce::Rectangle<int>>& outputShadowBounds()
{
    static const std::vector<juce::Rectangle<int>> b {
        { 107, 760, 148, 174 },  { 307, 753, 147, 181 },  { 578, 749, 138, 185 },  { 777, 746, 141, 189 },
        { 1104, 748, 133, 186 }, { 1296, 737, 147, 197 }, { 1561, 747, 141, 189 }, { 1761, 747, 141, 189 },
    };
    return b;
}

const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>>& outputSyncBounds()
{
    static const std::vector<std::pair<juce::Rectangle<int>, juce::Point<int>>> b {
        { { 106, 423, 192, 157 }, { 154, 450 } },
        { { 1549, 424, 193, 157 }, { 1593, 450 } },
    };
    return b;
}

namespace
{
// Needle pivot and swing of one meter of the pair, in the pair picture's pixels (542 x 270).
constexpr float needleSwing = 0.87f; // radians either side of twelve
// Half the width of a frame, and 30 pixels below its bottom edge, so the needle turns about a
// point outside the picture.
const juce::Point<float> needlePivot { 271.0f, 300.0f };

void drawScale(Graphics& g, juce::Rectangle<float> face, const std::vector<float>& ticks, float redFrom)
{
    g.setColour(Colour(0xff0d0e10));
    g.fillRoundedRectangle(face, 12.0f);
    g.setColour(Colour(0xff3a3d43));
    g.drawRoundedRectangle(face.reduced(1.0f), 12.0f, 2.0f);
    // The pair's pivot sits below the face's bottom edge, as in the needle strip.
    const juce::Point<float> pivot(face.getCentreX(), face.getBottom() + 30.0f);
    const float r0 = face.getHeight() * 0.78f, r1 = r0 + 22.0f;
    Path arc;
    arc.addCentredArc(pivot.x, pivot.y, r0, r0, 0.0f, -needleSwing, needleSwing, true);
    g.setColour(Colour(0xffc8c9cd));
    g.strokePath(arc, PathStrokeType(3.0f));
    Path red;
    red.addCentredArc(pivot.x, pivot.y, r0 + 6.0f, r0 + 6.0f, 0.0f, -needleSwing + 2.0f * needleSwing * redFrom, needleSwing, true);
    g.setColour(Colour(0xffe03a1b));
    g.strokePath(red, PathStrokeType(8.0f));
    for (float t : ticks)
    {
        const float a = -needleSwing + 2.0f * needleSwing * t;
        const juce::Point<float> d(std::sin(a), -std::cos(a));
        g.setColour(t >= redFrom ? Colour(0xffe03a1b) : Colour(0xffc8c9cd));
        g.drawLine({ pivot + d * r0, pivot + d * r1 }, 4.0f);
    }
}
} // namespace

Image meterBackground(bool vu)
{
    Image img(Image::ARGB, 1440, 358, true, juce::SoftwareImageType());
    Graphics g(img);
    g.setColour(Colour(0xff1b1c1f));
    g.fillRoundedRectangle(0.0f, 0.0f, 1440.0f, 358.0f, 24.0f);
    // The pair sits at (65, 55) and (384, 55), 270 x 125 units, in the picture's own units x 2.
    const juce::Rectangle<float> left(130.0f, 110.0f, 540.0f, 250.0f), right(768.0f, 110.0f, 540.0f, 250.0f);
    // Tick positions as proportions of each meter's range.
    auto dbTicks = [](float lo, float hi, std::initializer_list<float> values) {
        std::vector<float> t;
        for (float v : values)
            t.push_back((v - lo) / (hi - lo));
        return t;
    };
    if (vu)
    {
        // Proportions over a range of 72 dB: -24 gives 36/72 = 0.5. The value 0 gives exactly the
        // 60/72 passed as the start of red, so its own tick is red too.
        const auto t = dbTicks(-60.0f, 12.0f, { -60, -48, -36, -24, -18, -12, -6, 0, 6, 12 });
        // Without the trim the faces would end at y 360, below the picture's 358; with it they end
        // at 340.
        drawScale(g, left.withTrimmedBottom(20.0f), t, 60.0f / 72.0f);
        drawScale(g, right.withTrimmedBottom(20.0f), t, 60.0f / 72.0f);
    }
    else
    {
        drawScale(g, left.withTrimmedBottom(20.0f), dbTicks(-1.0f, 1.0f, { -1.0f, -0.5f, 0.0f, 0.5f, 1.0f }), 2.0f);
        drawScale(g, right.withTrimmedBottom(20.0f), dbTicks(-20.0f, 0.0f, { -20, -15, -10, -6, -3, 0 }), 2.0f);
    }
    return img;
}

Image levelStrip()
{
    constexpr int frames = 160, w = 20, h = 274;
    Image img(Image::ARGB, w, frames * h, true, juce::SoftwareImageType());
    Graphics g(img);
    for (int f = 0; f < frames; ++f)
    {
        const float top = static_cast<float>(f * h);
        g.setColour(Colour(0xff0d0e10));
        g.fillRect(0.0f, top, static_cast<float>(w), static_cast<float>(h));
        // Lit segments from the bottom: 0 dB (60 of the 72 dB) is where red begins.
        const int segments = 40;
        // Integer rounding of f * 40 / 159: frame 0 gives 80 / 159 = 0, frame 2 gives 160 / 159 =
        // 1, and the last frame gives 6440 / 159 = 40, all segments lit.
        const int lit = (f * segments + frames / 2) / (frames - 1);
        for (int s = 0; s < segments; ++s)
        {
            const float y = top + static_cast<float>(h) - 4.0f - static_cast<float>(s + 1) * 6.6f;
            const float p = static_cast<float>(s) / static_cast<float>(segments);
            // By position, segments 0 to 27 are green, 28 to 33 yellow and 34 to 39 red. Unlit
            // ones keep their colour at 12 percent, so the scale stays visible.
            const Colour on = p >= 60.0f / 72.0f ? Colour(0xffe03a1b) : p >= 0.7f ? Colour(0xfff1d154) : Colour(0xff21bd65);
            g.setColour(s < lit ? on : on.withAlpha(0.12f));
            g.fillRect(3.0f, y, static_cast<float>(w - 6), 4.6f);
        }
    }
    return img;
}

Image needleStrip()
{
    constexpr int frames = 128, w = 542, h = 270;
    Image img(Image::ARGB, w, frames * h, true, juce::SoftwareImageType());
    Graphics g(img);
    for (int f = 0; f < frames; ++f)
    {
        const float top = static_cast<float>(f * h);
        // The first frame is at -0.87 and the last at 0.87. With an even number of frames none is
        // exactly upright: 63 and 64 lie just left and right of the middle.
        const float a = -needleSwing + 2.0f * needleSwing * static_cast<float>(f) / static_cast<float>(frames - 1);
        const juce::Point<float> pivot = needlePivot.translated(0.0f, top);
        const juce::Point<float> d(std::sin(a), -std::cos(a));
        g.saveState();
        // The needle's shadow starts at the pivot, below the frame's own area, so without the clip
        // it would leave marks at the top of the next frame in the strip.
        g.reduceClipRegion(0, static_cast<int>(top), w, h);
        g.setColour(Colours::black.withAlpha(0.4f));
        g.drawLine({ pivot.translated(4.0f, 4.0f), pivot.translated(4.0f, 4.0f) + d * 250.0f }, 5.0f);
        g.setColour(Colour(0xfff1d154));
        g.drawLine({ pivot + d * 60.0f, pivot + d * 250.0f }, 4.0f);
        g.restoreState();
    }
    return img;
}

Image meterSwitch()
{
    Image img(Image::ARGB, 114, 140, true, juce::SoftwareImageType());
    Graphics g(img);
    for (int f = 0; f < 2; ++f)
    {
        juce::Rectangle<float> track(8.0f, 13.0f + 70.0f * static_cast<float>(f), 98.0f, 44.0f);
        g.setColour(Colour(0xff0d0e10));
        g.fillRoundedRectangle(track, 22.0f);
        g.setColour(Colour(0xff3a3d43));
        g.drawRoundedRectangle(track.reduced(1.0f), 22.0f, 2.0f);
        // removeFromLeft and removeFromRight shorten the track itself, so it must be drawn first.
        // Frame 0 has the knob on the left, frame 1 on the right.
        const juce::Rectangle<float> knob = f == 0 ? track.removeFromLeft(44.0f) : track.removeFromRight(44.0f);
        g.setColour(f == 0 ? Colour(0xffc8c9cd) : Colour(0xfff1d154));
        g.fillEllipse(knob.reduced(5.0f));
    }
    return img;
}

} // namespace brevina::art
