/*
 * Turns the route table into offsets from the knob's position and paints them over the knob.
 * updateMod sums the enabled routes to this destination into liveOffset and four group ranges,
 * then convertByScaleKind bends those sums to the knob's own scale. paintOverChildren only reads
 * the results, drawing arcs or bars depending on displayMode. They are plain fields, so updateMod
 * belongs on the message thread, where painting happens. A group whose low and high are both 0
 * counts as absent throughout.
 */
#include "ZKJuceKnobMod.h"

#include <cmath>

// Indexed by source category less one, in the same order as groups.
const juce::Colour ZKJuceKnobMod::groupColours[4] = { ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR, ZKLookAndFeel::MOD_GROUP_ENV_COLOUR,
                                                      ZKLookAndFeel::MOD_GROUP_LFO_COLOUR, ZKLookAndFeel::MOD_GROUP_CV_COLOUR };

namespace
{
float finiteOrZero(float v) noexcept { return std::isfinite(v) ? v : 0.0f; }
} // namespace

ZKJuceKnobMod::ZKJuceKnobMod(juce::Image strip, juce::NormalisableRange<double> range, ZKJuceSliderListener* l,
                             zelk::ZKModProcessor* m)
    : ZKJuceKnobMod(std::move(strip), range, l, nullptr, 0, m)
{
}

ZKJuceKnobMod::ZKJuceKnobMod(juce::Image strip, juce::NormalisableRange<double> range, ZKJuceSliderListener* l,
                             ZKQuickHelpListener* h, int t, zelk::ZKModProcessor* m)
    : knob(std::move(strip), range, l), listener(l), help(h), topic(t), mod(m)
{
    // Listeners are called newest first, so the help topic is reported before the page's own
    // listener, which the knob registered in its constructor, hears of the drag.
    knob.addListener(this);
    addAndMakeVisible(knob);
}

ZKJuceKnobMod::~ZKJuceKnobMod() { knob.removeListener(this); }

void ZKJuceKnobMod::resized()
{
    area = { 1, 1, getWidth(), getHeight() };
    // Leaves a margin for four rings. With thickness 4 and gap 1, T is 44, so the knob sits 22 in
    // from each side; the outermost ring reaches 21 beyond the knob's edge and still fits.
    const float T = (ringThickness + ringGap) * 8.0f + ringThickness;
    const int half = static_cast<int>(std::trunc(T) * 0.5f);
    knob.setBounds(half, half, getWidth() - static_cast<int>(T), getHeight() - static_cast<int>(T));
}

void ZKJuceKnobMod::sliderDragStarted(juce::Slider*) { reportTopic(help, topic); }

void ZKJuceKnobMod::clearResults() noexcept
{
    hasRoutes = 0;
    liveOffset = 0.0f;
    for (auto& g : groups)
        g = {};
}

void ZKJuceKnobMod::updateMod()
{
    // Remembered before the results are cleared, so that the scan that finds the last route gone
    // still repaints once and wipes the old arcs.
    const bool wasShowing = hasRoutes != 0;
    if (modDestinationKey != -1 && mod != nullptr)
    {
        clearResults();
        const zelk::ModEndpoint* destinations = mod->getDestinations();
        const zelk::ModEndpoint* sources = mod->getSources();
        const int col = mod->isServing() ? mod->destinationColumnForKey(modDestinationKey) : -1;
        // A key the map does not hold is not modulatable (the map answers column 0 for it).
        const bool known = col >= 0 && col < mod->getDestinationCount() && destinations[col].portIndex == modDestinationKey;
        if (known)
        {
            // The scale divides the live value below, so zero or a non-finite number falls back to
            // 1.
            float scale = destinations[col].scale;
            if (!std::isfinite(scale) || scale == 0.0f)
                scale = 1.0f;
            // Destinations of scale 5 show 0.6 of the plain depth, in the live offset and the
            // ranges alike: a display value of 2.5 gives 2.5 * 0.6 / 5 = 0.3.
            const float v = scale == 5.0f ? 0.6f : 1.0f;
            const int cells = mod->getCellCount();
            for (int i = 0; i < cells; ++i)
            {
                const zelk::ModCell* cell = mod->getCell(i);
                if (!cell->isEnabled())
                    continue;
                // Relaxed loads give no ordering between fields, so one scan may combine old and
                // new values of a cell being edited. That affects the drawing alone.
                constexpr auto relaxed = std::memory_order_relaxed;
                if (cell->record.destinationColumn.load(relaxed) != col)
                    continue;
                liveOffset += finiteOrZero(cell->displayValue[0].load(relaxed)) * v / scale;
                const float a = static_cast<float>(cell->record.directAmount.load(relaxed));
                // An amount of 10000 is full depth. With v = 1, an amount of 5000 spans 0 to 0.5,
                // or -0.25 to 0.25 when bipolar. A negative amount puts high below low, which the
                // drawing code accepts.
                float low = 0.0f, high = v * a * 0.0001f;
                if ((cell->record.flags.load(relaxed) & zelk::ModRecord::bipolarFlag) != 0)
                {
                    low = -v * a * 0.00005f;
                    high = v * a * 0.00005f;
                }
                hasRoutes = 1;
                const int row = cell->record.sourceRow.load(relaxed);
                // A route whose source row or category is out of range still moves liveOffset and
                // sets hasRoutes, but it adds to no group and so draws no arc or bar.
                if (row >= 0 && row < mod->getSourceCount())
                {
                    const int c = sources[row].category;
                    if (c >= 1 && c <= 4)
                    {
                        groups[c - 1].low += low;
                        groups[c - 1].high += high;
                    }
                }
            }
            // Finite terms can still overflow when summed, hence the second check.
            liveOffset = finiteOrZero(liveOffset);
            convertByScaleKind();
        }
    }
    if (wasShowing || hasRoutes != 0)
    {
        ++updateRepaints;
        repaint();
    }
}

// Rewrites the sums as offsets in knob travel. Kind 1 follows a steep power curve, so an offset's
// size depends on where the knob stands: at 0.5 the curve gives about 0.70, an offset of 0.1 lifts
// that to 5.70, and the inverse gives 0.71, an offset of about 0.21. The other kinds multiply by a
// constant, and unlisted ones change nothing. The curve needs a knob value from 0 to 1.
void ZKJuceKnobMod::convertByScaleKind() noexcept
{
    const double p = knob.getValue();
    if (modScaleKind == 0)
        return;
    if (modScaleKind == 1)
    {
        const float pf = static_cast<float>(p);
        const float f = juce::jlimit(0.05f, 50.0f, std::pow(pf, 6.265364f) * 49.895905f + 0.05f);
        auto inv = [](float x) {
            // Raising x to at least 0.05 keeps the base of the power from going negative, which
            // would give NaN.
            return juce::jlimit(0.0f, 1.0f, std::pow(juce::jmax(x, 0.05f) - 0.05f, 0.15960765f) * 0.5357669f);
        };
        liveOffset = static_cast<float>(static_cast<double>(inv(50.0f * liveOffset + f)) - p);
        for (auto& g : groups)
        {
            // An empty group must stay exactly 0: a round trip through the curve could leave a
            // tiny remainder, and the group would then count as present.
            if (g.isEmpty())
                continue;
            g.low = static_cast<float>(static_cast<double>(inv(50.0f * g.low + f)) - p);
            g.high = static_cast<float>(static_cast<double>(inv(50.0f * g.high + f)) - p);
        }
        return;
    }
    float m = 1.0f;
    switch (modScaleKind)
    {
        case 2: m = 0.5f; break;
        case 3: case 4: m = 1.2987013f; break;
        case 5: case 6: m = 0.85714287f; break;
        case 7: case 9: m = 1.1111112f; break;
        case 8: m = 1.3513514f; break;
        default: m = 1.0f; break;
    }
    liveOffset *= m;
    for (auto& g : groups)
    {
        if (g.isEmpty())
            continue;
        g.low *= m;
        g.high *= m;
    }
}

double ZKJuceKnobMod::knobProportion() const
{
    const double start = knob.getMinimum(), end = knob.getMaximum();
    return end != start ? (knob.getValue() - start) / (end - start) : 0.0;
}

bool ZKJuceKnobMod::highlightCondition() const
{
    if (modDestinationKey == -1 || mod == nullptr)
        return false;
    // In select mode the chosen destination is lit whatever source is armed. Otherwise an armed
    // source lights each knob that has a key, except that a global source does not light output
    // destinations.
    if (mod->selectMode.load() && mod->selectedDestinationKey == modDestinationKey)
        return true;
    return mod->sourceArmed.load() && (!outputDestination || !mod->armedSourceIsGlobal.load());
}

void ZKJuceKnobMod::paintOverChildren(juce::Graphics& g)
{
    const int cx = area.getX() + area.getWidth() / 2, cy = area.getY() + area.getHeight() / 2;
    const int kw = knob.getWidth(), kh = knob.getHeight();
    const int kx = cx - kw / 2, ky = cy - kh / 2;
    const bool highlight = highlightCondition();

    if (displayMode == 0)
    {
        // Counts only the groups drawn, so rings pack inwards: with just envelope and CV present,
        // they take rings 0 and 1.
        int ring = 0;
        for (int i = 0; i < 4; ++i)
            if (!groups[i].isEmpty())
                drawArc(g, groupColours[i], ring++, groups[i].low, groups[i].high);
        if (highlight)
        {
            g.setColour(highlightColour);
            g.drawEllipse(static_cast<float>(kx) + 0.5f, static_cast<float>(ky) + 0.5f, static_cast<float>(kw - 2),
                          static_cast<float>(kh - 2), 4.0f);
            // The gradient runs from the centre to 12 units beyond the knob's edge. For a knob 56
            // wide the radius is 40: clear up to 24, brightest at 32, just outside the edge, and
            // clear again at 40.
            juce::ColourGradient glow(juce::Colours::transparentWhite, static_cast<float>(cx), static_cast<float>(cy),
                                      juce::Colours::transparentWhite, static_cast<float>(kx - 12), static_cast<float>(cy), true);
            glow.addColour(0.6, juce::Colours::transparentWhite);
            glow.addColour(0.7, juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x0a)));
            glow.addColour(0.8, juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x20)));
            glow.addColour(0.9, juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x0a)));
            g.setGradientFill(glow);
            g.fillEllipse(static_cast<float>(kx - 12), static_cast<float>(ky - 12), static_cast<float>(kw + 24),
                          static_cast<float>(kh + 24));
            g.setColour(juce::Colours::black);
            g.setFont(juce::Font());
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        }
        if (ring > 0)
        {
            const double q = knobProportion();
            // Angles run clockwise from straight down: a proportion of 0.5 with no offset gives
            // 3.14, straight up. The clamp holds the pointer within the knob's travel when
            // modulation overshoots.
            const float theta = juce::jlimit(startAngle, endAngle, static_cast<float>((q + liveOffset) * span + startAngle));
            const float phi = theta - 1.5708f;
            const float W = static_cast<float>(area.getWidth()) / 2.0f, H = static_cast<float>(area.getHeight()) / 2.0f;
            // R is the distance inward from the component's edge. R - W is negative there, which
            // flips the direction and makes up for measuring theta from the bottom.
            auto point = [&](float R) {
                return juce::Point<float>(static_cast<float>(cx) + (R - W) * std::cos(phi), static_cast<float>(cy) + (R - H) * std::sin(phi));
            };
            const auto p3 = point(3.0f), p18 = point(18.0f);
            g.setColour(juce::Colours::white);
            g.fillEllipse(p3.x - 3.0f, p3.y - 3.0f, 6.0f, 6.0f);
            g.fillEllipse(p18.x - 3.0f, p18.y - 3.0f, 6.0f, 6.0f);
            g.drawLine(juce::Line<float>(p3, p18), 6.0f);
        }
    }
    else if (displayMode == 1)
    {
        if (highlight)
        {
            g.setColour(highlightColour);
            g.fillRect(static_cast<float>(area.getX()), static_cast<float>(area.getY() + area.getHeight() - 16),
                       0.85f * static_cast<float>(area.getWidth()), 8.0f);
        }
        int index = 0;
        for (int i = 0; i < 4; ++i)
            if (!groups[i].isEmpty())
                drawVertical(g, groupColours[i], index++, groups[i].low, groups[i].high);
        if (index > 0)
        {
            // Bar positions are fractions of the height, with value 1 at barTop. A value of 0.5
            // and an offset of 0.25 give 0.25 * 0.78 + 0.09 = 0.285. The knob's raw value is used,
            // so its range must be 0 to 1.
            const float y = juce::jlimit(barTop, barBottom,
                                         static_cast<float>((1.0 - knob.getValue() - liveOffset) * (barBottom - barTop) + barTop));
            g.setColour(highlightColour);
            g.fillRect(static_cast<float>(area.getX()), static_cast<float>(area.getY()) + y * static_cast<float>(area.getHeight()), 20.0f,
                       4.0f);
        }
    }
}

void ZKJuceKnobMod::drawArc(juce::Graphics& g, juce::Colour colour, int ring, float low, float high)
{
    if (low == 0.0f && high == 0.0f)
        return;
    const float theta = static_cast<float>(knobProportion() * span + startAngle);
    const float a1 = juce::jlimit(startAngle, endAngle, low * span + theta);
    const float a2 = juce::jlimit(startAngle, endAngle, high * span + theta);
    // The stroke is centred on this radius: ring 0 covers 2 to 6 units outside the knob and ring 1
    // covers 7 to 11, leaving the gap of 1.
    const float r = static_cast<float>(ring) * (ringThickness + ringGap) + ringThickness;
    const float centreX = static_cast<float>(area.getX() + area.getWidth() / 2) - 0.5f;
    const float centreY = static_cast<float>(area.getY() + area.getHeight() / 2) - 0.5f;
    juce::Path arc;
    // Our angles run clockwise from straight down, the framework's from twelve o'clock.
    arc.addCentredArc(centreX, centreY, static_cast<float>(knob.getWidth() / 2) + r, static_cast<float>(knob.getHeight() / 2) + r, 0.0f,
                      a1 - juce::MathConstants<float>::pi, a2 - juce::MathConstants<float>::pi, true);
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(ringThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ZKJuceKnobMod::drawVertical(juce::Graphics& g, juce::Colour colour, int index, float low, float high)
{
    if (low == 0.0f && high == 0.0f)
        return;
    const float v = static_cast<float>(knob.getValue());
    const float extent = barBottom - barTop;
    const float y0 = (1.0f - v) * extent + barTop;
    const float yLow = juce::jlimit(barTop, barBottom, y0 - low * extent);
    const float yHigh = juce::jlimit(barTop, barBottom, y0 - high * extent);
    const float h = static_cast<float>(area.getHeight());
    // A positive depth moves up the screen and a negative one down, so the ends are sorted to keep
    // the rectangle's height from going negative.
    const float top = static_cast<float>(area.getY()) + juce::jmin(yLow, yHigh) * h;
    const float bottom = static_cast<float>(area.getY()) + juce::jmax(yLow, yHigh) * h;
    g.setColour(colour);
    // Bars step leftwards from the first, 4 wide and 1 apart: offsets 16, 11, 6 and 1.
    g.fillRect(static_cast<float>(area.getX() + 16 - 5 * index), top, 4.0f, bottom - top);
}
