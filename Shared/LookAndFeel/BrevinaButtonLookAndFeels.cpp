/*
 * Paints the button styles through pairs of JUCE hooks. For a text button the framework calls
 * drawButtonBackground first and drawButtonText second, so the text lands on top of the
 * background. The local helpers share the work of fading colours, measuring text boxes and drawing
 * icons. Size and toggle state are read from the button at paint time, so nothing is cached
 * between paints. drawBoxText uses whatever font and colour are current in the graphics context,
 * so both must be set before it is called.
 */
#include "BrevinaButtonLookAndFeels.h"

#include <cmath>

namespace
{
// Replaces the colour's alpha rather than scaling it: 0.8 becomes 204 and 1.0 becomes 255. Keep a
// within 0 to 1, because the cast to uint8 would wrap a larger result. The cast also selects the
// byte overload of withAlpha, not the float one.
juce::Colour atAlpha(juce::Colour c, float a) { return c.withAlpha(static_cast<juce::uint8>(juce::roundToInt(255.0f * a))); }

bool connectedLeft(const juce::Button& b)
{
    return b.isConnectedOnLeft();
}
bool connectedRight(const juce::Button& b) { return b.isConnectedOnRight(); }

void drawBoxText(juce::Graphics& g, const juce::Button& b, juce::Rectangle<int> box, juce::Justification j, int lines)
{
    // A narrow button can leave a box of zero or negative width once the indents are taken off; no
    // text is drawn then.
    if (box.getWidth() > 0)
        g.drawFittedText(b.getButtonText(), box, j, lines);
}

juce::Rectangle<int> centredBox(const juce::Button& b)
{
    // The inset is 30 percent of the height, up to 4 pixels: a height of 10 gives 3 and a box 4
    // high, a height of 40 gives 4 and a box 32 high.
    const int i = juce::jmin(4, juce::roundToInt(0.3f * static_cast<float>(b.getHeight())));
    return { 0, i, b.getWidth(), b.getHeight() - 2 * i };
}

void drawIconIn(juce::Graphics& g, const juce::Image& icon, float x, float y, float s)
{
    // The centred placement keeps the picture's proportions inside the s by s square. An icon that
    // was never set is skipped.
    if (icon.isValid())
        g.drawImage(icon, { x, y, s, s }, juce::RectanglePlacement::centred);
}
} // namespace

// F caps the side indents, V caps the top and bottom inset, and E is added on the left only, which
// makes room for an icon. For an unconnected button of 200 by 40 with F 26, V 4 and E 50, i is 4,
// c is 20, L and R are both 12, x is 62, and the box is 126 wide and 32 high.
juce::Rectangle<int> brevinaTextButtonBox(const juce::Button& b, int F, int V, float E)
{
    const int W = b.getWidth(), H = b.getHeight();
    const int i = juce::jmin(V, juce::roundToInt(0.3f * static_cast<float>(H)));
    const int c = juce::jmin(W, H) / 2;
    // A side joined to a neighbouring button gets a smaller indent: with c at 20 it is 2 + 5 = 7
    // in place of 12.
    const int L = juce::jmin(F, 2 + c / (connectedLeft(b) ? 4 : 2));
    const int R = juce::jmin(F, 2 + c / (connectedRight(b) ? 4 : 2));
    const int x = static_cast<int>(std::floor(static_cast<float>(L) + E));
    return { x, i, W - x - R, H - 2 * i };
}

// ---- Filter.

FilterButtonLookAndFeel::FilterButtonLookAndFeel(juce::Image dropDownIcon) : PopupButtonLookAndFeel(std::move(dropDownIcon)) {}
FilterButtonLookAndFeel::~FilterButtonLookAndFeel() = default;

// While W is more than half of H, the box ends a quarter of H short of the button's right edge. A
// 200 by 40 button gives x 170, y 10 and a box 20 by 20. For narrower buttons the width is held at
// 0 instead of going negative.
juce::Rectangle<float> FilterButtonLookAndFeel::dropDownBox(float W, float H)
{
    const float m = juce::jmin(W, H);
    return { W + 0.25f * H - m, 0.25f * H, juce::jmax(0.0f, m - 0.5f * H), juce::jmax(0.0f, 0.5f * H) };
}

void FilterButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    const float a = down ? 0.8f : 1.0f;
    const float W = static_cast<float>(b.getWidth()), H = static_cast<float>(b.getHeight());
    const auto box = dropDownBox(W, H);
    g.setColour(atAlpha(MENU_HIGHLIGHT, a));
    g.fillRoundedRectangle(box, 4.0f);
    // JUCE draws images with the opacity of the current colour, so this call dims both icons to 80
    // percent while the button is down. The colour does not tint them.
    g.setColour(atAlpha(BASE_FONT_COLOR, a));
    if (icon.isValid())
        g.drawImage(icon, { box.getX() + 4.0f, box.getY() + 6.0f, juce::jmax(0.0f, box.getWidth() - 8.0f),
                            juce::jmax(0.0f, box.getHeight() - 12.0f) },
                    juce::RectanglePlacement::stretchToFit);
    const auto& state = b.getToggleState() ? onIcon : offIcon;
    // At height 40 the state icon is 15 square at x 20, y 14. It ends at 35, before the text,
    // which the extra indent of 1.25 heights pushes further right.
    const float s = std::trunc(0.38f * H);
    drawIconIn(g, state, std::trunc(0.5f * H), std::trunc(0.36f * H), s);
}

void FilterButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    const float H = static_cast<float>(b.getHeight());
    const int F = static_cast<int>(std::floor(0.65f * H));
    g.setFont(getNimbusSansFont("Book", static_cast<float>(F)));
    g.setColour(BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(down ? 204 : 255)));
    drawBoxText(g, b, brevinaTextButtonBox(b, F, 4, 1.25f * H), juce::Justification::centredLeft, 2);
}

// ---- Layer tabs.

LayerButtonLookAndFeel::~LayerButtonLookAndFeel() = default;
void LayerButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    if (!b.getToggleState())
        return;
    g.setColour(BASE_FONT_COLOR);
    // The mark of the selected tab stops 18 pixels short of each side: at width 100 it runs from
    // 18 to 82.
    g.fillRect(18, b.getHeight() - 2, b.getWidth() - 36, 2);
}
void LayerButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setFont(getNimbusSansFont("Book", 28.0f));
    g.setColour(b.getToggleState() ? BASE_FONT_COLOR : DARK_FONT_COLOR);
    drawBoxText(g, b, centredBox(b), juce::Justification::centred, 2);
}

// ---- Transparent text buttons.

TransparentButtonLookAndFeel::~TransparentButtonLookAndFeel() = default;
// With no background, a press shows only as the text fading to alpha 204.
void TransparentButtonLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}
void TransparentButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    g.setFont(getNimbusSansFont("Book", 28.0f));
    g.setColour(down ? BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(204)) : BASE_FONT_COLOR);
    drawBoxText(g, b, centredBox(b), juce::Justification::centred, 2);
}

// ---- Icon and text.

IconTextButtonLookAndFeel::IconTextButtonLookAndFeel(juce::Image i) : icon(std::move(i)) {}
IconTextButtonLookAndFeel::~IconTextButtonLookAndFeel() = default;
void IconTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    const float H = static_cast<float>(b.getHeight());
    // 0.30196 is 77 / 255, the alpha drawButtonText gives the caption when off, so icon and text
    // dim together. It has to be set before the icon is drawn.
    g.setOpacity(b.getToggleState() ? 1.0f : 0.30196f);
    drawIconIn(g, icon, std::trunc(0.8f * H), std::trunc(0.29f * H), std::trunc(0.49f * H));
}
void IconTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const int F = static_cast<int>(std::floor(0.68f * static_cast<float>(b.getHeight())));
    g.setFont(getNimbusSansFont("Book", static_cast<float>(F)));
    g.setColour(BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(b.getToggleState() ? 255 : 77)));
    drawBoxText(g, b, brevinaTextButtonBox(b, F, 5, 0.0f), juce::Justification::centred, 2);
}

// ---- Sort buttons.

LibrarianSortButtonLookAndFeel::~LibrarianSortButtonLookAndFeel() = default;
void LibrarianSortButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    // At 200 by 40, s is 20 and q is 10, so the triangle spans x 170 to 190 and y 12 to 32. It
    // points up when the button is on and down when it is off.
    const int s = b.getHeight() / 2, q = s / 2;
    const float x = static_cast<float>(b.getWidth() - s - q), y = static_cast<float>(q + 2), fs = static_cast<float>(s);
    juce::Path t;
    if (b.getToggleState())
        t.addTriangle(x, y + fs, x + fs / 2.0f, y, x + fs, y + fs);
    else
        t.addTriangle(x, y, x + fs / 2.0f, y + fs, x + fs, y);
    g.setColour(down ? BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(204)) : BASE_FONT_COLOR);
    g.fillPath(t);
}
void LibrarianSortButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setFont(getNimbusSansFont("Book", 28.0f));
    g.setColour(BASE_FONT_COLOR);
    drawBoxText(g, b, brevinaTextButtonBox(b, 28, 4, 1.25f * static_cast<float>(b.getHeight())), juce::Justification::centredLeft, 2);
}

// ---- Preset name.

BrevinaPresetNameButtonLookAndFeel::~BrevinaPresetNameButtonLookAndFeel() = default;
void BrevinaPresetNameButtonLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}
void BrevinaPresetNameButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setFont(getNimbusSansFont("Book", 30.0f));
    const bool held = b.getState() == juce::Button::buttonDown;
    g.setColour(held ? BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(204)) : BASE_FONT_COLOR);
    // One line only, where the other callers of drawBoxText allow two: a long name is squeezed or
    // shortened, not wrapped.
    drawBoxText(g, b, brevinaTextButtonBox(b, 30, 4, 0.0f), juce::Justification::centred, 1);
}

// ---- Scale keys.

BrevinaScaleKeyLookAndFeel::~BrevinaScaleKeyLookAndFeel() = default;
void BrevinaScaleKeyLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool down)
{
    const auto B = b.getLocalBounds().toFloat();
    if (b.getToggleState() || down)
    {
        g.setColour(KEY_HIGHLIGHT_COLOUR);
        g.fillRoundedRectangle(B, 20.0f);
        return;
    }
    // The frame is made of two fills, the second inset by 4 pixels. Its radius of 16 is 20 - 4,
    // which keeps the frame equally thick around the corners.
    g.setColour(INACTIVE_FONT_COLOR);
    g.fillRoundedRectangle(B, 20.0f);
    g.setColour(COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(4.0f, 4.0f, juce::jmax(0.0f, B.getWidth() - 8.0f), juce::jmax(0.0f, B.getHeight() - 8.0f), 16.0f);
}
void BrevinaScaleKeyLookAndFeel::drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) {}

// ---- Hold buttons.

BrevinaHoldButtonLookAndFeel::~BrevinaHoldButtonLookAndFeel() = default;
void BrevinaHoldButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    const auto B = b.getLocalBounds().toFloat();
    g.setColour(b.getToggleState() ? KEY_HIGHLIGHT_COLOUR : COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(B, 8.0f);
    g.setColour(MENU_SEPARATOR);
    // The stroke is centred on the edge, so one of its two pixels lies inside the bounds.
    g.drawRoundedRectangle(B, 8.0f, 2.0f);
}
void BrevinaHoldButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setFont(getNimbusSansFont("Bold", 28.0f));
    g.setColour(b.getToggleState() ? MENU_SEPARATOR : BASE_FONT_COLOR);
    // Uses the full bounds without insets; text that is too wide ends in an ellipsis instead of
    // being scaled down.
    g.drawText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, true);
}
