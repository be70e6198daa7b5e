/*
 * Paints the interface's pictures with vector drawing code and saves them as PNG or JPEG files.
 * pictures() is the hub: it builds, once, a list of records that each hold a file name, a pixel
 * size, a frame count and a function that draws the picture. Nothing is painted while that list is
 * built; writeAll() walks it, calls each draw function, checks the result against the recorded
 * size, then encodes and stores it. Small helpers paint knobs, levers, LEDs and glyphs into a
 * Graphics, and the functions that return an Image put them on a transparent canvas, with
 * animation frames stacked from top to bottom. The page backgrounds, shadows, sync scales, meters
 * and source button come from the functions declared in ArtPanels.h.
 */
#include "ArtPictures.h"
#include "ArtPanels.h"

#include "Palette.h"

#include <cmath>

namespace brevina::art
{
namespace
{
using juce::Colour;
namespace Colours = juce::Colours;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::PathStrokeType;

constexpr float pi = juce::MathConstants<float>::pi;

// The palette entries are plain packed ARGB numbers, so they need this wrapper before JUCE calls
// such as withAlpha can be used on them.
Colour pal(uint32_t argb) { return Colour(argb); }

// The canvas is cleared to transparent, so whatever a drawing leaves untouched stays see-through
// in the PNG. The software image type keeps the pixels in ordinary memory rather than in a
// platform's native image.
Image blank(int w, int h) { return Image(Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// Angles run clockwise from twelve o'clock, in radians, the same convention as JUCE's arcs and pie
// segments, so both can share one angle.
juce::Point<float> polar(juce::Point<float> c, float radius, float angleFromTwelve)
{
    // Screen y grows downwards, hence the minus before the cosine: angle 0 gives the point
    // straight above c, and pi / 2 the point to its right.
    return { c.x + radius * std::sin(angleFromTwelve), c.y - radius * std::cos(angleFromTwelve) };
}

// A disc that fades from innerAlpha at the centre to nothing at the rim, used for shadows, halos
// and bright cores alike.
void softDisc(Graphics& g, juce::Point<float> c, float radius, Colour colour, float innerAlpha)
{
    // For a radial gradient the second point only sets the radius, so any point on the rim would
    // do. The end colour keeps the same hue at alpha 0, so the fade does not shift in colour.
    juce::ColourGradient grad(colour.withAlpha(innerAlpha), c.x, c.y, colour.withAlpha(0.0f), c.x + radius, c.y, true);
    g.setGradientFill(grad);
    g.fillEllipse(c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
}

// ---- Knob: black fluted skirt, brushed metal cap, white mark.
struct KnobStyle
{
    // Must stay below 64: the mark runs from capRadius + 3 out to 67, so at 64 it would have no
    // length.
    float capRadius;
    float lightAngle; // where the light comes from, clockwise from twelve
    int flutes;
    // Fixes the pattern of the brushed grain. Another seed gives another pattern, the same seed
    // the same one on every run.
    juce::int64 seed;
};

// Paints one knob around c, from the bottom layer to the top: shadow, skirt, flutes, top ring,
// cap, mark. Each layer covers the middle of the one before, so the order matters. Only the flutes
// and the mark depend on markAngle; shadow, gradients, grain and glint are the same in every
// frame, which makes the knob seem to turn under a fixed light.
void drawKnobFrame(Graphics& g, const KnobStyle& s, float markAngle, juce::Point<float> c)
{
    // The shadow sets the space a frame needs: radius 84 + 12 = 96, moved down by 3, reaches 99
    // below the centre. That just fits the half frame of 100 in knobStrip(), so a larger body or
    // shadow would spill into the next frame.
    const float body = 84.0f;
    softDisc(g, c.translated(0.0f, 3.0f), body + 12.0f, Colours::black, 0.75f);

    // Skirt with its flutes, turning with the mark; the light stays put.
    g.setColour(Colour(0xff101010));
    g.fillEllipse(c.x - body, c.y - body, 2.0f * body, 2.0f * body);
    for (int k = 0; k < s.flutes; ++k)
    {
        // The half step puts the mark midway between two flutes. With 28 flutes they stand about
        // 12.9 degrees apart, the nearest about 6.4 degrees to either side of the mark.
        const float a = markAngle + (static_cast<float>(k) + 0.5f) * 2.0f * pi / static_cast<float>(s.flutes);
        // 1 for a flute facing the light, 0 for one opposite it, 0.5 at right angles; the grey
        // below therefore runs from 0.32 down to 0.10. Since a moves with the mark, a flute
        // brightens and darkens as the knob turns.
        const float lit = 0.5f + 0.5f * std::cos(a - s.lightAngle);
        g.setColour(Colour::greyLevel(0.10f + 0.22f * lit));
        // From 71 to 83: just outside the top ring of radius 70 and just inside the skirt's edge
        // at 84.
        g.drawLine(juce::Line<float>(polar(c, 71.0f, a), polar(c, body - 1.0f, a)), 3.0f);
    }
    g.setColour(Colour(0xff2c2c2c));
    g.drawEllipse(c.x - body, c.y - body, 2.0f * body, 2.0f * body, 1.5f);

    // Smooth top ring with a faint sheen from the light.
    const float top = 70.0f;
    const auto lightAt = polar(c, top, s.lightAngle);
    // A linear gradient across the whole disc. Its far end, 2c - lightAt, is the light point
    // mirrored through the centre: with the light at -45 degrees it runs from upper left to lower
    // right.
    juce::ColourGradient ring(Colour(0xff2a2a2a), lightAt.x, lightAt.y, Colour(0xff0c0c0c), 2.0f * c.x - lightAt.x,
                              2.0f * c.y - lightAt.y, false);
    g.setGradientFill(ring);
    g.fillEllipse(c.x - top, c.y - top, 2.0f * top, 2.0f * top);

    // Brushed metal cap: a lit gradient crossed by fine concentric grain.
    const float r = s.capRadius;
    const auto capLight = polar(c, r, s.lightAngle);
    juce::ColourGradient metal(Colour(0xffc4c4c4), capLight.x, capLight.y, Colour(0xff5e5e5e), 2.0f * c.x - capLight.x,
                               2.0f * c.y - capLight.y, false);
    g.setGradientFill(metal);
    g.fillEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    // Created anew for each frame from the same seed, so all frames of a strip get identical
    // grain. One generator shared by the frames would make the cap flicker while the knob turns.
    juce::Random grain(s.seed);
    // Rings 1.5 apart stopping short of the cap's edge; for a cap of 50 these are 32 rings, from 2
    // to 48.5.
    for (float rr = 2.0f; rr < r; rr += 1.5f)
    {
        const float v = grain.nextFloat();
        // One random number gives both the shade and its strength: below 0.5 darkens, from 0.5 on
        // lightens, and the distance from 0.5 sets the alpha between 0.01 and 0.06. For example, v
        // = 0.9 gives white at 0.05.
        g.setColour((v < 0.5f ? Colours::black : Colours::white).withAlpha(0.05f * std::abs(v - 0.5f) * 2.0f + 0.01f));
        g.drawEllipse(c.x - rr, c.y - rr, 2.0f * rr, 2.0f * rr, 1.0f);
    }
    // The anisotropic glint of brushed metal: two bright sectors across the light.
    for (float side : { 0.0f, pi })
    {
        Path glint;
        // Each sector is 0.44 radians wide, about 25 degrees, one towards the light and one
        // opposite. The inner proportion of 0.15 keeps the tips away from the centre, where they
        // would meet in a hard point.
        glint.addPieSegment(c.x - r, c.y - r, 2.0f * r, 2.0f * r, s.lightAngle + side - 0.22f, s.lightAngle + side + 0.22f,
                            0.15f);
        g.setColour(Colours::white.withAlpha(side == 0.0f ? 0.16f : 0.07f));
        g.fillPath(glint);
    }
    g.setColour(Colours::black.withAlpha(0.55f));
    g.drawEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f);

    // The mark across the top ring.
    g.setColour(Colours::white);
    // Lies wholly on the top ring, 3 units clear of the cap and of the ring's edge; for a cap of
    // 50 it runs from 53 to 67.
    g.drawLine(juce::Line<float>(polar(c, r + 3.0f, markAngle), polar(c, top - 3.0f, markAngle)), 5.0f);
}

// Stacks 128 square frames of 200 into one image of 200 x 25600. The knob entries in pictures()
// repeat these numbers, so a change to either constant must be made there too.
Image knobStrip(const KnobStyle& style)
{
    constexpr int frames = 128, size = 200;
    Image img = blank(size, size * frames);
    Graphics g(img);
    for (int i = 0; i < frames; ++i)
    {
        // Frame 0 (the lowest value) is the top frame of the strip.
        drawKnobFrame(g, style, knobMarkAngle(i, frames),
                      { static_cast<float>(size) * 0.5f, static_cast<float>(i * size) + static_cast<float>(size) * 0.5f });
    }
    return img;
}

// ---- Switches.
void drawPlate(Graphics& g, juce::Rectangle<float> r)
{
    // The shadow goes down first, slightly larger and 2 units lower, so that only its rim shows
    // around the plate.
    g.setColour(Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(r.translated(0.0f, 2.0f).expanded(2.0f), 14.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xff2a2a2a), r.getX(), r.getY(), Colour(0xff141414), r.getX(),
                                           r.getBottom(), false));
    g.fillRoundedRectangle(r, 12.0f);
    g.setColour(Colour(0xff3a3a3a));
    // Drawn half a unit inside the edge, so the one-unit outline covers whole pixels instead of
    // straddling two rows of them.
    g.drawRoundedRectangle(r.reduced(0.5f), 12.0f, 1.0f);
}

// The cap's horizontal place is fixed: 38 to 82, centred on 60, the middle of the 120-wide switch
// frames and of the slot cut into them. A caller chooses only the height, counted from the top of
// the whole image and not of the frame.
void drawLever(Graphics& g, float centreY, bool pressed)
{
    const juce::Rectangle<float> cap(38.0f, centreY - 16.0f, 44.0f, 32.0f);
    g.setColour(Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(cap.translated(0.0f, 3.0f), 6.0f);
    // Pressing darkens both ends of the gradient by a quarter, for instance the top grey from 0.78
    // to 0.585.
    const float shade = pressed ? 0.75f : 1.0f;
    g.setGradientFill(juce::ColourGradient(Colour::greyLevel(0.78f * shade), cap.getX(), cap.getY(),
                                           Colour::greyLevel(0.38f * shade), cap.getX(), cap.getBottom(), false));
    g.fillRoundedRectangle(cap, 6.0f);
    g.setColour(Colours::black.withAlpha(0.35f));
    // Four grip lines, at 8, 14, 20 and 26 units below the cap's top; the limit of 4 above the
    // bottom keeps the next one out of the rounded corners.
    for (float y = cap.getY() + 8.0f; y < cap.getBottom() - 4.0f; y += 6.0f)
        g.drawLine(cap.getX() + 6.0f, y, cap.getRight() - 6.0f, y, 1.0f);
}

// Brightness runs from 0 (dark) to 1 (full). The layers are halo, black rim, lens and white core;
// the halo comes first so that it glows around the rim rather than over it.
void drawLed(Graphics& g, juce::Point<float> c, float radius, float brightness)
{
    const Colour accent = pal(palette::keyHighlight);
    if (brightness > 0.0f)
        softDisc(g, c, radius * 2.6f, accent, 0.55f * brightness);
    g.setColour(Colour(0xff0a0a0a));
    g.fillEllipse(c.x - radius - 1.5f, c.y - radius - 1.5f, 2.0f * radius + 3.0f, 2.0f * radius + 3.0f);
    // Even at brightness 0 the lens keeps a dull tint of its own, so a dark LED still reads as an
    // LED; at 1 it is exactly the accent colour.
    const Colour lens = Colour(0xff3a3318).interpolatedWith(accent, brightness);
    // The radial gradient starts up and left of the middle, which gives the lens its domed look.
    // The bright spot also grows with brightness, from a lift of 0.1 to 0.5.
    g.setGradientFill(juce::ColourGradient(lens.brighter(0.4f * brightness + 0.1f), c.x - radius * 0.4f, c.y - radius * 0.4f,
                                           lens.darker(0.3f), c.x + radius, c.y + radius, true));
    g.fillEllipse(c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);
    if (brightness > 0.0f)
        softDisc(g, c, radius * 0.6f, Colours::white, 0.7f * brightness);
}

// Two frames of 120 x 120: lever low and dark LED, lever high and lit LED.
Image switchPicture()
{
    Image img = blank(120, 240);
    Graphics g(img);
    for (int f = 0; f < 2; ++f)
    {
        const float top = static_cast<float>(f * 120);
        drawPlate(g, { 10.0f, top + 10.0f, 100.0f, 100.0f });
        g.setColour(Colours::black);
        g.fillRoundedRectangle(50.0f, top + 26.0f, 20.0f, 72.0f, 8.0f);
        // The slot spans 26 to 98 within the frame. The lever is 32 high, so centres of 44 and 80
        // leave it 2 units inside either end.
        drawLever(g, top + (f == 1 ? 44.0f : 80.0f), false);
        drawLed(g, { 24.0f, top + 24.0f }, 5.0f, f == 1 ? 1.0f : 0.0f);
    }
    return img;
}

// One picture per stage: the lever low, centred or high; frame 1 pressed.
Image threeStagePicture(int stage)
{
    // The stage must be 0, 1 or 2, as it directly indexes the lever heights. Both frames show the
    // same stage, since the position is chosen by the picture and not by the frame.
    Image img = blank(120, 240);
    Graphics g(img);
    // Lowest position first, because y grows downwards: stage 0 is at 82, stage 2 at 42. The LEDs
    // use the same heights and so stand level with the lever positions they show.
    const float leverY[] = { 82.0f, 62.0f, 42.0f };
    for (int f = 0; f < 2; ++f)
    {
        const float top = static_cast<float>(f * 120);
        drawPlate(g, { 10.0f, top + 10.0f, 100.0f, 100.0f });
        g.setColour(Colours::black);
        g.fillRoundedRectangle(50.0f, top + 22.0f, 20.0f, 80.0f, 8.0f);
        // k counts the LEDs from the top and 2 - k turns that into a stage. For stage 0 the LED at
        // 82, drawn when k is 2, is lit and the other two are dark.
        for (int k = 0; k < 3; ++k)
            drawLed(g, { 22.0f, top + leverY[2 - k] }, 3.5f, (2 - k) == stage ? 1.0f : 0.0f);
        // The pressed frame shows the lever darker and 2 units lower. At the lowest stage its edge
        // then reaches 82 + 2 + 16 = 100, still inside the slot, which ends at 102.
        drawLever(g, top + leverY[stage] + (f == 1 ? 2.0f : 0.0f), f == 1);
    }
    return img;
}

// A single picture without frames. The margins around the cap leave room for its shadow, which
// reaches from 9 to 183 of the 186 rows.
Image faderCap()
{
    Image img = blank(184, 186);
    Graphics g(img);
    const juce::Rectangle<float> r(12.0f, 8.0f, 160.0f, 168.0f);
    g.setColour(Colours::black.withAlpha(0.55f));
    g.fillRoundedRectangle(r.translated(0.0f, 4.0f).expanded(3.0f), 14.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0xff3a3a3a), r.getX(), r.getY(), Colour(0xff121212), r.getX(), r.getBottom(),
                                           false));
    g.fillRoundedRectangle(r, 10.0f);
    // Twelve grooves, from 22 to 154. Each is a dark line with a faint light one 2 units below it,
    // which makes it look cut into the surface.
    for (float y = r.getY() + 14.0f; y < r.getBottom() - 10.0f; y += 12.0f)
    {
        g.setColour(Colours::black.withAlpha(0.6f));
        g.drawLine(r.getX() + 12.0f, y, r.getRight() - 12.0f, y, 2.0f);
        g.setColour(Colours::white.withAlpha(0.08f));
        g.drawLine(r.getX() + 12.0f, y + 2.0f, r.getRight() - 12.0f, y + 2.0f, 1.0f);
    }
    g.setColour(Colours::white);
    // Painted after the grooves, so that the white line across the middle of the cap stays
    // unbroken where it meets one of them.
    g.fillRect(r.getX() + 8.0f, r.getCentreY() - 2.0f, r.getWidth() - 16.0f, 4.0f);
    return img;
}

// A solid bar of 6 over a faint one of 12. Both are centred on x = 8.5, the middle of the 17-wide
// image, so the glow is even on both sides.
Image pointerPicture()
{
    Image img = blank(17, 102);
    Graphics g(img);
    const Colour accent = pal(palette::keyHighlight);
    g.setColour(accent.withAlpha(0.25f));
    g.fillRoundedRectangle(2.5f, 1.0f, 12.0f, 100.0f, 6.0f);
    g.setColour(accent);
    g.fillRoundedRectangle(5.5f, 4.0f, 6.0f, 94.0f, 3.0f);
    return img;
}

// Frames of size x size whose brightness climbs in equal steps from dark to full. With 64 frames,
// frame 0 is dark, frame 32 is at about 0.51 and frame 63 is full; with two, they are simply off
// and on.
Image ledStrip(int size, int frames, float radius)
{
    Image img = blank(size, size * frames);
    Graphics g(img);
    for (int i = 0; i < frames; ++i)
    {
        // A single frame is drawn fully lit; the division would otherwise be 0 / 0.
        const float b = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 1.0f;
        drawLed(g, { static_cast<float>(size) * 0.5f, static_cast<float>(i * size) + static_cast<float>(size) * 0.5f }, radius, b);
    }
    return img;
}

// The light alone, without rim or lens, in a square that the disc fills right to its edges.
Image glow(int size)
{
    Image img = blank(size, size);
    Graphics g(img);
    const float h = static_cast<float>(size) * 0.5f;
    juce::ColourGradient grad(pal(palette::keyHighlight).withAlpha(0.8f), h, h, pal(palette::keyHighlight).withAlpha(0.0f), 0.0f, h,
                              true);
    // Bends the fade so that it drops fast near the centre and trails off slowly. A straight fade
    // from 0.8 would still be at 0.52 at this point; here it is 0.35.
    grad.addColour(0.35, pal(palette::keyHighlight).withAlpha(0.35f));
    g.setGradientFill(grad);
    g.fillEllipse(0.0f, 0.0f, 2.0f * h, 2.0f * h);
    return img;
}

// Two strokes mirrored about x = 22, the middle of the 44-wide image. The path stays open, so no
// line joins the two upper ends.
Image chevron()
{
    Image img = blank(44, 30);
    Graphics g(img);
    Path p;
    p.startNewSubPath(9.0f, 9.0f);
    p.lineTo(22.0f, 21.0f);
    p.lineTo(35.0f, 9.0f);
    g.setColour(pal(palette::baseFont));
    g.strokePath(p, PathStrokeType(4.5f, PathStrokeType::curved, PathStrokeType::rounded));
    return img;
}

// Both states use the same outline, so the shape keeps its place when one picture replaces the
// other: filled in colour when on, only outlined in grey when off.
Image funnel(bool on)
{
    Image img = blank(36, 40);
    Graphics g(img);
    Path p;
    p.startNewSubPath(4.0f, 5.0f);
    p.lineTo(32.0f, 5.0f);
    p.lineTo(21.0f, 19.0f);
    p.lineTo(21.0f, 32.0f);
    p.lineTo(15.0f, 36.0f);
    p.lineTo(15.0f, 19.0f);
    p.closeSubPath();
    if (on)
    {
        g.setColour(pal(palette::modGroupCv));
        g.fillPath(p);
    }
    else
    {
        g.setColour(Colour(0xffc8c8c8));
        g.strokePath(p, PathStrokeType(2.5f, PathStrokeType::curved, PathStrokeType::rounded));
    }
    return img;
}

// ---- Keys: the face leaves a gap of 10 units along its sides and bottom for the ring.
constexpr float keyTopBand = 35.0f;
// keyFace() and keyRing() both take their measures from these bands, so a change here moves the
// face and its ring together.
constexpr float keyBottomBand = 30.0f;
constexpr float keyGap = 10.0f;

// Only the height differs between key kinds; the width is always 110. For a height of 295 the face
// covers 10 to 100 across and 27 to 255 down, and the bottom band starts at 265, which leaves the
// gap of 10 for the ring.
Image keyFace(int height, Colour face)
{
    Image img = blank(110, height);
    Graphics g(img);
    const float h = static_cast<float>(height);
    // The face starts 8 units inside the top band, as much as its corner radius. The band, painted
    // later, hides the rounded upper corners, so the key seems to come out from under it with
    // square shoulders.
    const juce::Rectangle<float> faceRect(keyGap, keyTopBand - 8.0f, 110.0f - 2.0f * keyGap,
                                          h - keyBottomBand - keyGap - keyTopBand + 8.0f);
    // A soft shadow from three outlines, widest and faintest first: alphas 0.07, 0.14 and 0.21 add
    // up towards the face, so it darkens gradually.
    for (int k = 3; k >= 1; --k)
    {
        g.setColour(Colours::black.withAlpha(0.07f * static_cast<float>(4 - k)));
        g.fillRoundedRectangle(faceRect.expanded(static_cast<float>(k)).translated(0.0f, 1.0f), 8.0f + static_cast<float>(k));
    }
    g.setColour(face);
    g.fillRoundedRectangle(faceRect, 8.0f);
    // Both bands must come after the face: the upper one cuts off its top, and both cover the full
    // width of the image.
    g.setColour(pal(palette::comboBoxBackground));
    g.fillRect(0.0f, 0.0f, 110.0f, keyTopBand);
    g.setColour(pal(palette::menuBackground));
    g.fillRect(0.0f, h - keyBottomBand, 110.0f, keyBottomBand);
    return img;
}

// Meant to lie over a key face of the same height, so everything but the ring stays transparent.
Image keyRing(int height)
{
    Image img = blank(110, height);
    Graphics g(img);
    const float h = static_cast<float>(height);
    g.setColour(pal(palette::modGroupCv));
    // The stroke of 6 is centred on this rectangle, 3 to each side. On the left it covers 1 to 7
    // while the face starts at 10, and its lower edge ends at height - 30, exactly where the
    // bottom band begins.
    g.drawRoundedRectangle(juce::Rectangle<float>(4.0f, keyTopBand - 10.0f, 102.0f, h - keyBottomBand - keyTopBand + 10.0f - 3.0f),
                           12.0f, 6.0f);
    return img;
}

// The height is fixed at 279, that of the sharp key's pictures.
Image keyShutter()
{
    Image img = blank(110, 279);
    Graphics g(img);
    const Colour c = pal(palette::darkFont);
    // Opaque down to 199, as a gradient holds its first colour before its start point, then fading
    // out over the last 80 units.
    juce::ColourGradient grad(c, 0.0f, 279.0f - 80.0f, c.withAlpha(0.0f), 0.0f, 279.0f, false);
    g.setGradientFill(grad);
    g.fillRoundedRectangle(0.0f, 0.0f, 110.0f, 279.0f, 10.0f);
    return img;
}


// ---- Editor icons: two frames stacked, off above on; the glyph is drawn from paths only.
enum class Glyph
{
    bell, cv, gear, question, undo, redo, modSelect, modSummary, save, saveAs, close, menu, previous, next, heart, grid, share, bin
};

// All coordinates are multiples of u, a tenth of the shorter side, around the centre of r, so a
// glyph keeps its proportions in any box. Most cases only collect lines in p, and the single
// stroke at the end draws them; solid parts are filled on the spot. An enum value without a case
// would leave p empty and so give a blank icon.
void drawGlyph(Graphics& g, Glyph glyph, juce::Rectangle<float> r, Colour colour)
{
    const float cx = r.getCentreX(), cy = r.getCentreY(), u = juce::jmin(r.getWidth(), r.getHeight()) / 10.0f;
    g.setColour(colour);
    const PathStrokeType stroke(0.9f * u, PathStrokeType::curved, PathStrokeType::rounded);
    Path p;
    switch (glyph)
    {
        case Glyph::bell:
            p.startNewSubPath(cx - 3.0f * u, cy + 2.0f * u);
            p.quadraticTo(cx - 3.0f * u, cy - 3.5f * u, cx, cy - 3.5f * u);
            p.quadraticTo(cx + 3.0f * u, cy - 3.5f * u, cx + 3.0f * u, cy + 2.0f * u);
            p.closeSubPath();
            g.fillPath(p);
            g.fillEllipse(cx - 1.0f * u, cy + 2.2f * u, 2.0f * u, 2.0f * u);
            // Leaves before the final stroke, which would outline the filled bell again and make
            // it fatter.
            return;
        case Glyph::cv:
            p.startNewSubPath(cx - 4.0f * u, cy);
            // Sixteen short lines make one full sine wave: the angle reaches 16 * pi / 8 = 2 pi
            // while x goes from -4 u to +4 u. The minus sign lets the wave start upwards.
            for (int i = 1; i <= 16; ++i)
                p.lineTo(cx - 4.0f * u + 0.5f * u * static_cast<float>(i), cy - 2.5f * u * std::sin(static_cast<float>(i) * pi / 8.0f));
            break;
        case Glyph::gear:
            // The eight teeth start at 2.0 u. The ring of radius 2.4 u, stroked 0.9 u wide, covers
            // 1.95 u to 2.85 u and thus hides their roots, keeping the hole round.
            for (int k = 0; k < 8; ++k)
                g.drawLine(juce::Line<float>(polar({ cx, cy }, 2.0f * u, static_cast<float>(k) * pi / 4.0f),
                                             polar({ cx, cy }, 3.8f * u, static_cast<float>(k) * pi / 4.0f)),
                           1.4f * u);
            p.addEllipse(cx - 2.4f * u, cy - 2.4f * u, 4.8f * u, 4.8f * u);
            break;
        case Glyph::question:
            // Starts at nine o'clock and runs clockwise over the top to halfway between three and
            // six; the line then leads down to the stem's foot. The dot is filled separately, as
            // it is no part of the stroke.
            p.addCentredArc(cx, cy - 1.5f * u, 2.0f * u, 2.0f * u, 0.0f, -0.5f * pi, 0.75f * pi, true);
            p.lineTo(cx, cy + 1.2f * u);
            g.fillEllipse(cx - 0.6f * u, cy + 2.4f * u, 1.2f * u, 1.2f * u);
            break;
        case Glyph::undo:
        case Glyph::redo:
        {
            // Mirrors the one drawing from left to right: with 1 the arrow points left for undo,
            // with -1 right for redo. previous and next use the same trick.
            const float d = glyph == Glyph::undo ? 1.0f : -1.0f;
            p.startNewSubPath(cx + 3.0f * d * u, cy + 2.0f * u);
            p.quadraticTo(cx + 3.0f * d * u, cy - 2.0f * u, cx - 2.5f * d * u, cy - 2.0f * u);
            // A new sub-path for the arrowhead, so that no line links the end of the curve to the
            // head's first corner.
            p.startNewSubPath(cx - 1.0f * d * u, cy - 3.5f * u);
            p.lineTo(cx - 2.5f * d * u, cy - 2.0f * u);
            p.lineTo(cx - 1.0f * d * u, cy - 0.5f * u);
            break;
        }
        case Glyph::modSelect:
        case Glyph::modSummary:
            p.startNewSubPath(cx - 3.0f * u, cy + 3.0f * u);
            p.lineTo(cx - 3.0f * u, cy - 3.0f * u);
            p.lineTo(cx, cy + 0.5f * u);
            p.lineTo(cx + 3.0f * u, cy - 3.0f * u);
            p.lineTo(cx + 3.0f * u, cy + 3.0f * u);
            // The summary is the same letter with a bar below it. The bar starts at 3.8 u, clear
            // of the legs, whose rounded ends reach 3.45 u.
            if (glyph == Glyph::modSummary)
                g.fillRect(cx - 3.5f * u, cy + 3.8f * u, 7.0f * u, 0.8f * u);
            break;
        case Glyph::save:
        case Glyph::saveAs:
            p.addRoundedRectangle(cx - 3.0f * u, cy - 3.0f * u, 6.0f * u, 6.0f * u, 0.6f * u);
            g.fillRect(cx - 1.5f * u, cy - 3.0f * u, 3.0f * u, 2.0f * u);
            // The plain and the "as" icon differ only in this dot at the lower right corner.
            if (glyph == Glyph::saveAs)
                g.fillEllipse(cx + 2.0f * u, cy + 2.0f * u, 2.0f * u, 2.0f * u);
            break;
        case Glyph::close:
            p.startNewSubPath(cx - 2.5f * u, cy - 2.5f * u);
            p.lineTo(cx + 2.5f * u, cy + 2.5f * u);
            p.startNewSubPath(cx + 2.5f * u, cy - 2.5f * u);
            p.lineTo(cx - 2.5f * u, cy + 2.5f * u);
            break;
        case Glyph::menu:
            for (int k = -1; k <= 1; ++k)
                g.fillRoundedRectangle(cx - 3.0f * u, cy + 2.0f * u * static_cast<float>(k) - 0.4f * u, 6.0f * u, 0.8f * u, 0.4f * u);
            // The three bars are already filled and p is empty, so there is nothing left to
            // stroke.
            return;
        case Glyph::previous:
        case Glyph::next:
        {
            const float d = glyph == Glyph::previous ? 1.0f : -1.0f;
            p.startNewSubPath(cx + 1.5f * d * u, cy - 3.0f * u);
            p.lineTo(cx - 1.5f * d * u, cy);
            p.lineTo(cx + 1.5f * d * u, cy + 3.0f * u);
            break;
        }
        case Glyph::heart:
            p.startNewSubPath(cx, cy + 3.0f * u);
            p.cubicTo(cx - 5.0f * u, cy - 0.5f * u, cx - 2.5f * u, cy - 4.5f * u, cx, cy - 1.5f * u);
            p.cubicTo(cx + 2.5f * u, cy - 4.5f * u, cx + 5.0f * u, cy - 0.5f * u, cx, cy + 3.0f * u);
            p.closeSubPath();
            break;
        case Glyph::grid:
            for (int k = 0; k < 4; ++k)
                p.addRectangle(cx + (k % 2 == 0 ? -3.6f : 0.6f) * u, cy + (k < 2 ? -3.6f : 0.6f) * u, 3.0f * u, 3.0f * u);
            break;
        case Glyph::share:
            // Three sub-paths: a tray open at the top, the shaft rising out of it, and the
            // arrowhead at the shaft's upper end.
            p.startNewSubPath(cx - 1.8f * u, cy - 1.0f * u);
            p.lineTo(cx - 3.2f * u, cy - 1.0f * u);
            p.lineTo(cx - 3.2f * u, cy + 4.0f * u);
            p.lineTo(cx + 3.2f * u, cy + 4.0f * u);
            p.lineTo(cx + 3.2f * u, cy - 1.0f * u);
            p.lineTo(cx + 1.8f * u, cy - 1.0f * u);
            p.startNewSubPath(cx, cy + 1.5f * u);
            p.lineTo(cx, cy - 4.5f * u);
            p.startNewSubPath(cx - 1.8f * u, cy - 2.7f * u);
            p.lineTo(cx, cy - 4.5f * u);
            p.lineTo(cx + 1.8f * u, cy - 2.7f * u);
            break;
        case Glyph::bin:
            p.startNewSubPath(cx - 3.8f * u, cy - 2.8f * u);
            p.lineTo(cx + 3.8f * u, cy - 2.8f * u);
            p.startNewSubPath(cx - 1.2f * u, cy - 2.8f * u);
            p.lineTo(cx - 1.2f * u, cy - 4.0f * u);
            p.lineTo(cx + 1.2f * u, cy - 4.0f * u);
            p.lineTo(cx + 1.2f * u, cy - 2.8f * u);
            p.startNewSubPath(cx - 2.9f * u, cy - 2.8f * u);
            p.lineTo(cx - 2.3f * u, cy + 4.2f * u);
            p.lineTo(cx + 2.3f * u, cy + 4.2f * u);
            p.lineTo(cx + 2.9f * u, cy - 2.8f * u);
            p.startNewSubPath(cx, cy - 1.2f * u);
            p.lineTo(cx, cy + 2.8f * u);
            break;
    }
    // Reached by each glyph that ends its case with break; round ends and joints make the open
    // lines look drawn with one pen.
    g.strokePath(p, stroke);
}

// ---- Library pictures: favourite stars, the factory badge, the preview switch, tab icons.
Image star(bool filled)
{
    Image img = blank(66, 62);
    Graphics g(img);
    Path p;
    // Five points, with the inner corners at 12.5 and the tips at 29 from the centre, the first
    // tip straight up. The filled and the outlined star share this path, so one can take the
    // other's place without a jump.
    p.addStar({ 33.0f, 33.0f }, 5, 12.5f, 29.0f, 0.0f);
    if (filled)
    {
        g.setColour(pal(palette::modGroupCv));
        g.fillPath(p);
    }
    else
    {
        g.setColour(pal(palette::inactiveFont));
        g.strokePath(p, PathStrokeType(3.0f, PathStrokeType::mitered, PathStrokeType::rounded));
    }
    return img;
}

Image factoryBadge()
{
    Image img = blank(22, 22);
    Graphics g(img);
    g.setColour(pal(palette::baseFont));
    g.fillRoundedRectangle(1.0f, 1.0f, 20.0f, 20.0f, 4.0f);
    g.setColour(pal(palette::menuSeparator));
    g.fillRect(7.0f, 5.0f, 3.0f, 12.0f); // an "F" of three bars
    g.fillRect(7.0f, 5.0f, 9.0f, 3.0f);
    g.fillRect(7.0f, 10.0f, 7.0f, 2.5f);
    return img;
}

// Two frames of 236 x 106: off (dark grey, white triangle) above, on (green, black) below.
Image previewToggle()
{
    Image img = blank(236, 212);
    Graphics g(img);
    for (int f = 0; f < 2; ++f)
    {
        const float top = 106.0f * static_cast<float>(f);
        g.setColour(f == 0 ? Colour(0xff3a3a3a) : pal(palette::modGroupGlobal));
        g.fillRoundedRectangle(4.0f, top + 4.0f, 228.0f, 98.0f, 22.0f);
        Path t;
        // The triangle is centred on top + 53, the middle of the 106-high frame.
        t.addTriangle(100.0f, top + 27.0f, 100.0f, top + 79.0f, 145.0f, top + 53.0f);
        g.setColour(f == 0 ? juce::Colours::white : juce::Colours::black);
        g.fillPath(t);
    }
    return img;
}

Image bag()
{
    Image img = blank(35, 40);
    Graphics g(img);
    g.setColour(pal(palette::baseFont));
    g.fillRoundedRectangle(3.0f, 13.0f, 29.0f, 25.0f, 3.0f);
    Path handle;
    // The upper half of an ellipse, from nine over twelve to three o'clock. Its ends meet y = 13,
    // the top edge of the body, so the handle seems to grow out of it.
    handle.addCentredArc(17.5f, 13.0f, 7.0f, 8.0f, 0.0f, -pi / 2.0f, pi / 2.0f, true);
    g.strokePath(handle, PathStrokeType(3.0f, PathStrokeType::curved, PathStrokeType::rounded));
    return img;
}

Image magnifier()
{
    Image img = blank(40, 40);
    Graphics g(img);
    g.setColour(pal(palette::baseFont));
    g.drawEllipse(5.0f, 5.0f, 22.0f, 22.0f, 4.0f);
    // The lens is a circle of radius 11 around (16, 16), whose rim crosses the diagonal at about
    // 23.8; a handle starting at 24 therefore joins it without a gap.
    g.drawLine(24.0f, 24.0f, 35.0f, 35.0f, 5.0f);
    return img;
}

// Two frames: off (dim) above, on (lit) below.
Image iconButton(int w, int h, Glyph glyph)
{
    // h is the height of both frames together, as the picture records state it. For 144 x 256 each
    // frame is 144 x 128.
    Image img = blank(w, h);
    Graphics g(img);
    const float fh = static_cast<float>(h) * 0.5f;
    for (int f = 0; f < 2; ++f)
    {
        // All insets below depend on the frame's height and not its width, so buttons of different
        // widths but equal height get the same margins. In a frame of 144 x 128 the glyph's box is
        // about 98 x 82, which makes its unit u about 8.2.
        const juce::Rectangle<float> r(0.0f, fh * static_cast<float>(f), static_cast<float>(w), fh);
        if (f == 1)
        {
            g.setColour(pal(palette::menuHighlight));
            g.fillRoundedRectangle(r.reduced(r.getHeight() * 0.08f), r.getHeight() * 0.12f);
        }
        drawGlyph(g, glyph, r.reduced(r.getHeight() * 0.18f), f == 1 ? pal(palette::keyHighlight) : pal(palette::baseFont));
    }
    return img;
}

Image logo()
{
    Image img = blank(128, 128);
    Graphics g(img);
    g.setColour(pal(palette::menuHighlight));
    g.fillEllipse(8.0f, 8.0f, 112.0f, 112.0f);
    Path b; // a "B" of two bowls
    // The lower bowl starts at 62, where the upper one ends, so the two strokes share one
    // crossbar.
    b.addRoundedRectangle(42.0f, 30.0f, 40.0f, 32.0f, 14.0f);
    b.addRoundedRectangle(42.0f, 62.0f, 46.0f, 36.0f, 16.0f);
    g.setColour(pal(palette::keyHighlight));
    g.strokePath(b, PathStrokeType(9.0f));
    // Covers the rounded left corners of both bowls with a straight stem; its height of 68 is that
    // of the two bowls together.
    g.fillRect(38.0f, 30.0f, 10.0f, 68.0f);
    return img;
}

// The CV LED: 32 frames of 146 x 262 from dark to full.
Image cvLedStrip()
{
    // 32 frames of 262 make 8384. The halo of radius 70 around (73, 131) stays within its 146 x
    // 262 frame, so no light spills into a neighbour.
    Image img = blank(146, 8384);
    Graphics g(img);
    for (int i = 0; i < 32; ++i)
    {
        const float top = static_cast<float>(i * 262);
        const float b = static_cast<float>(i) / 31.0f;
        g.setColour(Colour(0xff101010));
        g.fillRoundedRectangle(23.0f, top + 31.0f, 100.0f, 200.0f, 18.0f);
        softDisc(g, { 73.0f, top + 131.0f }, 70.0f, pal(palette::modGroupCv), 0.6f * b);
        // The lens starts at a quarter of its brightness and not at black, so its colour can be
        // seen even in frame 0; only the halo starts from nothing.
        g.setColour(pal(palette::modGroupCv).withMultipliedBrightness(0.25f + 0.75f * b));
        g.fillRoundedRectangle(43.0f, top + 51.0f, 60.0f, 160.0f, 12.0f);
    }
    return img;
}

// The introduction's pictures, composed from the panel art.
void panelBox(Graphics& g, juce::Rectangle<float> r)
{
    g.setColour(Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(r.translated(6.0f, 8.0f), 14.0f);
    g.setColour(pal(palette::comboBoxBackground));
    g.fillRoundedRectangle(r, 14.0f);
    g.setColour(pal(palette::menuSeparator));
    g.drawRoundedRectangle(r, 14.0f, 3.0f);
}

void smallKnob(Graphics& g, juce::Point<float> c, float scale, float angle)
{
    // Restores the transform on leaving; otherwise the scales would multiply from one knob to the
    // next, and everything drawn afterwards would shrink too.
    juce::Graphics::ScopedSaveState save(g);
    // Scaling about c keeps the knob's centre where the caller asked; at 0.38 the skirt's radius
    // of 84 becomes about 32.
    g.addTransform(juce::AffineTransform::scale(scale, scale, c.x, c.y));
    // The same style values as for knob_a.png, so the introduction shows the knob just as that
    // strip does.
    drawKnobFrame(g, { 50.0f, -0.7854f, 28, 1901 }, angle, c);
}

// Each scene is painted from back to front on one opaque ground. Any number other than 0, 1 or 2
// gives the last scene, which the list asks for as page 3.
Image introPicture(int page)
{
    Image img = blank(720, 440);
    Graphics g(img);
    g.fillAll(pal(palette::menuBackground));
    switch (page)
    {
        case 0: // three overlapping synth panels
            // Each panel is moved by 150 and 60 from the one before and painted over it. The last
            // one spans 340 to 680 and 160 to 400, inside the 720 x 440 picture.
            for (int k = 0; k < 3; ++k)
            {
                const juce::Rectangle<float> r(40.0f + 150.0f * static_cast<float>(k), 40.0f + 60.0f * static_cast<float>(k), 340.0f, 240.0f);
                panelBox(g, r);
                for (int j = 0; j < 3; ++j)
                    smallKnob(g, { r.getX() + 70.0f + 100.0f * static_cast<float>(j), r.getY() + 120.0f }, 0.38f,
                              -2.0f + 1.3f * static_cast<float>(j + k));
            }
            break;
        case 1: // the browser's list with the preset bar in front
            panelBox(g, { 60.0f, 30.0f, 600.0f, 380.0f });
            for (int row = 0; row < 8; ++row)
            {
                g.setColour(row == 2 ? pal(palette::menuHighlight) : pal(palette::menuSelected));
                g.fillRect(90.0f, 60.0f + 40.0f * static_cast<float>(row), 540.0f, 30.0f);
                g.setColour(pal(palette::baseFont).withAlpha(0.7f));
                g.fillRect(104.0f, 72.0f + 40.0f * static_cast<float>(row), 120.0f + 30.0f * static_cast<float>(row % 3), 6.0f);
            }
            // After the rows, so that this bar, from 330 to 390, lies over the last one, which
            // starts at 340.
            g.setColour(Colour(0xff0a0a0a));
            g.fillRoundedRectangle(120.0f, 330.0f, 482.0f, 60.0f, 12.0f);
            drawGlyph(g, Glyph::previous, { 130.0f, 340.0f, 40.0f, 40.0f }, pal(palette::baseFont));
            drawGlyph(g, Glyph::next, { 180.0f, 340.0f, 40.0f, 40.0f }, pal(palette::baseFont));
            drawGlyph(g, Glyph::menu, { 230.0f, 340.0f, 40.0f, 40.0f }, pal(palette::baseFont));
            drawGlyph(g, Glyph::heart, { 550.0f, 340.0f, 40.0f, 40.0f }, pal(palette::keyHighlight));
            break;
        case 2: // the "M" button, an arrow to the cutoff knob with coloured arcs
        {
            g.setColour(pal(palette::menuHighlight));
            g.fillRoundedRectangle(30.0f, 30.0f, 110.0f, 70.0f, 10.0f);
            drawGlyph(g, Glyph::modSelect, { 45.0f, 35.0f, 80.0f, 60.0f }, pal(palette::keyHighlight));
            Path arrow;
            arrow.startNewSubPath(140.0f, 80.0f);
            arrow.quadraticTo(330.0f, 90.0f, 400.0f, 180.0f);
            g.setColour(pal(palette::baseFont));
            g.strokePath(arrow, PathStrokeType(6.0f, PathStrokeType::curved, PathStrokeType::rounded));
            const juce::Point<float> c(470.0f, 260.0f);
            smallKnob(g, c, 0.9f, 0.6f);
            const uint32_t arcs[] = { palette::modGroupGlobal, palette::modGroupEnv, palette::modGroupLfo };
            for (int k = 0; k < 3; ++k)
            {
                Path arc;
                // Each arc starts at 0.6, the angle of the knob's mark, and is longer than the one
                // inside it: they end at 1.5, 1.9 and 2.3. With radii 12 apart and strokes of 8, a
                // gap of 4 stays between them.
                arc.addCentredArc(c.x, c.y, 100.0f + 12.0f * static_cast<float>(k), 100.0f + 12.0f * static_cast<float>(k), 0.0f,
                                  0.6f, 0.6f + 0.9f + 0.4f * static_cast<float>(k), true);
                g.setColour(pal(arcs[k]));
                g.strokePath(arc, PathStrokeType(8.0f));
            }
            break;
        }
        default: // a question-mark badge over the filter knobs
        {
            panelBox(g, { 60.0f, 120.0f, 600.0f, 280.0f });
            for (int j = 0; j < 4; ++j)
                smallKnob(g, { 150.0f + 140.0f * static_cast<float>(j), 270.0f }, 0.5f, -1.5f + 0.9f * static_cast<float>(j));
            // Last, because the badge reaches down to 150 and so covers part of the panel's top
            // edge at 120.
            g.setColour(pal(palette::notification));
            g.fillEllipse(300.0f, 30.0f, 120.0f, 120.0f);
            drawGlyph(g, Glyph::question, { 310.0f, 40.0f, 100.0f, 100.0f }, pal(palette::count));
            break;
        }
    }
    return img;
}
} // namespace

// Spreads the frames evenly with both ends included: of 128 frames, frame 0 is at -144 degrees,
// frame 127 at +144, and the step is about 2.27 degrees. frames must be at least 2, as it is
// divided by frames - 1.
float knobMarkAngle(int frame, int frames)
{
    // -144 to +144 degrees: the inner knob's rotary range, so film strip and arcs agree.
    const float span = 288.0f * pi / 180.0f;
    return -0.5f * span + span * static_cast<float>(frame) / static_cast<float>(frames - 1);
}

// Both lists are function statics, built on the first call and kept until the program ends, so the
// returned reference stays valid. Each draw function paints afresh when called; no image is cached
// here.
const std::vector<Picture>& pictures()
{
    // The fields are file name, full width, full height, frame count and draw function. The height
    // is that of the whole strip: 200 x 128 = 25600 for a knob, 262 x 32 = 8384 for the CV LED. It
    // must match what the function returns, or writeAll() stops there; the frame count is not
    // checked.
    static const std::vector<Picture> all {
        { "knob_a.png", 200, 25600, 128, [] { return knobStrip({ 50.0f, -0.7854f, 28, 1901 }); } },
        { "knob_b.png", 200, 25600, 128, [] { return knobStrip({ 44.0f, 0.0f, 24, 1902 }); } },
        { "knob_c.png", 200, 25600, 128, [] { return knobStrip({ 56.0f, -0.5236f, 32, 1903 }); } },
        { "switch.png", 120, 240, 2, [] { return switchPicture(); } },
        { "switch3_stage0.png", 120, 240, 2, [] { return threeStagePicture(0); } },
        { "switch3_stage1.png", 120, 240, 2, [] { return threeStagePicture(1); } },
        { "switch3_stage2.png", 120, 240, 2, [] { return threeStagePicture(2); } },
        { "fader_cap.png", 184, 186, 1, [] { return faderCap(); } },
        { "pointer.png", 17, 102, 1, [] { return pointerPicture(); } },
        { "led_mode.png", 24, 48, 2, [] { return ledStrip(24, 2, 7.0f); } },
        { "led_mode_glow.png", 60, 60, 1, [] { return glow(60); } },
        { "led_activity.png", 50, 3200, 64, [] { return ledStrip(50, 64, 12.0f); } },
        { "led_activity_glow.png", 100, 100, 1, [] { return glow(100); } },
        { "chevron.png", 44, 30, 1, [] { return chevron(); } },
        { "funnel_off.png", 36, 40, 1, [] { return funnel(false); } },
        { "funnel_on.png", 36, 40, 1, [] { return funnel(true); } },
        { "key_natural.png", 110, 295, 1, [] { return keyFace(295, pal(palette::count)); } },
        { "key_sharp.png", 110, 279, 1, [] { return keyFace(279, pal(palette::comboBoxBackground)); } },
        { "key_ring_natural.png", 110, 295, 1, [] { return keyRing(295); } },
        { "key_ring_sharp.png", 110, 279, 1, [] { return keyRing(279); } },
        { "key_shutter.png", 110, 279, 1, [] { return keyShutter(); } },
        { "topbar_notifications.png", 144, 256, 2, [] { return iconButton(144, 256, Glyph::bell); } },
        { "topbar_cv.png", 144, 256, 2, [] { return iconButton(144, 256, Glyph::cv); } },
        { "topbar_settings.png", 144, 256, 2, [] { return iconButton(144, 256, Glyph::gear); } },
        { "topbar_quickhelp.png", 144, 256, 2, [] { return iconButton(144, 256, Glyph::question); } },
        { "topbar_undo.png", 114, 256, 2, [] { return iconButton(114, 256, Glyph::undo); } },
        { "topbar_redo.png", 114, 256, 2, [] { return iconButton(114, 256, Glyph::redo); } },
        { "topbar_mod1.png", 204, 256, 2, [] { return iconButton(204, 256, Glyph::modSelect); } },
        { "topbar_mod2.png", 204, 256, 2, [] { return iconButton(204, 256, Glyph::modSummary); } },
        { "topbar_save.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::save); } },
        { "topbar_saveas.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::saveAs); } },
        { "topbar_close.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::close); } },
        { "logo.png", 128, 128, 1, [] { return logo(); } },
        { "presetbar_menu.png", 94, 160, 2, [] { return iconButton(94, 160, Glyph::menu); } },
        { "presetbar_previous.png", 94, 160, 2, [] { return iconButton(94, 160, Glyph::previous); } },
        { "presetbar_next.png", 94, 160, 2, [] { return iconButton(94, 160, Glyph::next); } },
        { "presetbar_favourite.png", 94, 160, 2, [] { return iconButton(94, 160, Glyph::heart); } },
        { "led_cv.png", 146, 8384, 32, [] { return cvLedStrip(); } },
        { "intro_0.png", 720, 440, 1, [] { return introPicture(0); } },
        { "intro_1.png", 720, 440, 1, [] { return introPicture(1); } },
        { "intro_2.png", 720, 440, 1, [] { return introPicture(2); } },
        { "intro_3.png", 720, 440, 1, [] { return introPicture(3); } },
        { "source_button.png", 80, 160, 2, [] { return sourceButton(); } },
        { "star_on.png", 66, 62, 1, [] { return star(true); } },
        { "star_off.png", 66, 62, 1, [] { return star(false); } },
        { "badge_factory.png", 22, 22, 1, [] { return factoryBadge(); } },
        { "library_init.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::grid); } },
        { "library_share.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::share); } },
        { "library_delete.png", 128, 256, 2, [] { return iconButton(128, 256, Glyph::bin); } },
        { "preview_toggle.png", 236, 212, 2, [] { return previewToggle(); } },
        { "bag.png", 35, 40, 1, [] { return bag(); } },
        { "magnifier.png", 40, 40, 1, [] { return magnifier(); } },
        { "meter_vu.png", 1440, 358, 1, [] { return meterBackground(true); } },
        { "meter_correlation.png", 1440, 358, 1, [] { return meterBackground(false); } },
        { "meter_level.png", 20, 43840, 160, [] { return levelStrip(); } },
        { "meter_needle.png", 542, 34560, 128, [] { return needleStrip(); } },
        { "meter_switch.png", 114, 140, 2, [] { return meterSwitch(); } },
    };
    // Runs once, as it initialises a static. It extends a copy of the fixed list with entries
    // whose number depends on the bounds lists, which is why they are not written out in the
    // table.
    static const std::vector<Picture> withPages = [] {
        std::vector<Picture> list = all;
        // JPEG page pictures: the backgrounds, then shadows and sync scales cut from them.
        static std::vector<std::string> names;
        // Short strings keep their characters inside the string object, so a reallocation would
        // move them and leave earlier records pointing at freed memory. At most 64 page pictures
        // may therefore be added under this limit. The vector is static because the records use
        // its text long after this function has returned.
        names.reserve(64); // reserved: the file-name pointers must stay valid
        auto add = [&list](const std::string& name, juce::Rectangle<int> unitsBounds, std::function<juce::Image()> draw) {
            // The name must be stored before its pointer is taken: the record has to point into
            // names, not into the caller's string, which may be a temporary.
            names.push_back(name);
            // Bounds are in design units and the pictures have two pixels per unit, so 2048 x 1145
            // becomes 4096 x 2290.
            list.push_back({ names.back().c_str(), unitsBounds.getWidth() * 2, unitsBounds.getHeight() * 2, 1, std::move(draw) });
        };
        add("synth_background.jpg", { 0, 0, 2048, 1145 }, [] { return pageBackground(Page::synth); });
        for (size_t i = 0; i < synthShadowBounds().size(); ++i)
        {
            // Copied, and captured by value below, because the draw function runs long after this
            // loop has ended. The index in the file name is the position in the bounds list, so
            // reordering that list renames the files.
            const auto b = synthShadowBounds()[i];
            add("synth_shadow_" + std::to_string(i) + ".jpg", b, [b] { return pageShadow(Page::synth, b); });
        }
        add("controllers_background.jpg", { 0, 0, 2048, 1145 }, [] { return pageBackground(Page::controllers); });
        for (size_t i = 0; i < controllersSyncBounds().size(); ++i)
        {
            const auto b = controllersSyncBounds()[i];
            // b pairs the area to cut out with the top left of the knob's box. Only the area sets
            // the picture's size; the page is left to its default, the controllers page.
            add("controllers_sync_" + std::to_string(i) + ".jpg", b.first, [b] { return syncOverlay(b.first, b.second); });
        }
        for (size_t i = 0; i < controllersShadowBounds().size(); ++i)
        {
            const auto b = controllersShadowBounds()[i];
            add("controllers_shadow_" + std::to_string(i) + ".jpg", b, [b] { return pageShadow(Page::controllers, b); });
        }
        add("output_background.jpg", { 0, 0, 2048, 1145 }, [] { return pageBackground(Page::output); });
        for (size_t i = 0; i < outputSyncBounds().size(); ++i)
        {
            const auto b = outputSyncBounds()[i];
            // The page must be named here, since the default would cut the overlay from the
            // controllers background.
            add("output_sync_" + std::to_string(i) + ".jpg", b.first, [b] { return syncOverlay(b.first, b.second, Page::output); });
        }
        for (size_t i = 0; i < outputShadowBounds().size(); ++i)
        {
            const auto b = outputShadowBounds()[i];
            add("output_shadow_" + std::to_string(i) + ".jpg", b, [b] { return pageShadow(Page::output, b); });
        }
        return list;
    }();
    return withPages;
}

// Encodes in memory, so that writeAll() handles both formats alike and writes a file only from
// finished bytes.
juce::MemoryBlock encodePng(const juce::Image& image)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    juce::PNGImageFormat png;
    png.writeImageToStream(image, out);
    // The stream lets its block grow ahead of the data; flushing trims it to the bytes really
    // written. It has to happen before the return, while the stream is still alive.
    out.flush();
    return block;
}

// Like encodePng(), but lossy and without an alpha channel; writeAll() chooses it for names ending
// in .jpg, which in the list are the page pictures.
juce::MemoryBlock encodeJpeg(const juce::Image& image)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.88f);
    jpeg.writeImageToStream(image, out);
    out.flush();
    return block;
}

// Stops at the first failure, with the reason in error; files written before it stay in the
// folder. On success error is left as it was.
bool writeAll(const juce::File& folder, juce::String& error)
{
    // A folder that exists already counts as success, so repeated runs can write to the same
    // place.
    if (!folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }
    for (const auto& p : pictures())
    {
        // Drawn, saved and released one at a time, which matters for size: the needle strip alone,
        // 542 x 34560 at four bytes a pixel, takes about 75 MB.
        const Image img = p.draw();
        // Catches a drawing and its hand-written record drifting apart, for example when a frame
        // count is changed in only one of them, before a file of the wrong size is written.
        if (img.getWidth() != p.width || img.getHeight() != p.height)
        {
            error = juce::String(p.fileName) + " has the wrong size";
            return false;
        }
        const auto bytes = juce::String(p.fileName).endsWith(".jpg") ? encodeJpeg(img) : encodePng(img);
        const auto file = folder.getChildFile(p.fileName);
        // JUCE writes to a temporary file first and then swaps it in, so a failed write does not
        // leave a half-written picture under the final name.
        if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
    }
    return true;
}
} // namespace brevina::art
