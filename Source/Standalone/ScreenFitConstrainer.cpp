/*
 * Takes the inner constrainer's answer first, tests it against the display limits, and when it
 * does not fit searches for the largest scale of the request that does. Each candidate passes
 * through innerCheck again, so a shrunken window still obeys the inner rules. Nothing is
 * remembered between calls except the inner pointer and placeInside.
 */
#include "ScreenFitConstrainer.h"

#include <limits>

namespace brevina
{
void ScreenFitConstrainer::innerCheck(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                      const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    if (inner != nullptr)
        inner->checkBounds(bounds, previous, limits, top, left, bottom, right);
    else
        ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
}

void ScreenFitConstrainer::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                       const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right)
{
    const auto requested = bounds;
    auto result = requested;
    innerCheck(result, previous, limits, top, left, bottom, right);
    const auto innerAnswer = result;

    // Without usable limits there is nothing to fit into, so the inner answer stands.
    const bool unbounded = limits.getWidth() <= 0 || limits.getHeight() <= 0 || limits.getWidth() == std::numeric_limits<int>::max();
    if (unbounded)
    {
        bounds = result;
        return;
    }

    // A moved window may use the whole area; a resized one may not push an edge outward
    // past the area's edge (edges already outside stay where they are).
    const bool moving = !(top || left || bottom || right);
    // With limits from 0 to 1000, a right edge previously at 900 may reach 1000 but not 1001; one
    // already at 1100 may stay there but not reach 1101.
    auto fits = [&](const juce::Rectangle<int>& r)
    {
        if (r.getWidth() > limits.getWidth() || r.getHeight() > limits.getHeight())
            return false;
        return moving
               || ((r.getX() >= previous.getX() || r.getX() >= limits.getX())
                   && (r.getRight() <= previous.getRight() || r.getRight() <= limits.getRight())
                   && (r.getY() >= previous.getY() || r.getY() >= limits.getY())
                   && (r.getBottom() <= previous.getBottom() || r.getBottom() <= limits.getBottom()));
    };

    if (!fits(result))
    {
        // The largest scale of the request whose constrained answer fits.
        auto scaled = [&](double s)
        {
            auto r = requested;
            const int w = juce::roundToInt(requested.getWidth() * s);
            const int h = juce::roundToInt(requested.getHeight() * s);
            // The edge opposite the dragged one stays put, so shrinking does not shift the window.
            if (left && !right)
                r.setLeft(r.getRight() - w);
            else
                r.setWidth(w);
            if (top && !bottom)
                r.setTop(r.getBottom() - h);
            else
                r.setHeight(h);
            innerCheck(r, previous, limits, top, left, bottom, right);
            return r;
        };
        double lo = 0.0, hi = 1.0;
        auto best = scaled(0.0);
        // Bisection: lo is the largest scale found to fit. For a 1600 wide request in 1200, with
        // no inner rules, 0.5 and 0.75 fit and 0.875 does not. If no scale fits, best stays the
        // constrained answer for scale 0.
        for (int i = 0; i < 24; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            const auto r = scaled(mid);
            if (fits(r))
            {
                lo = mid;
                best = r;
            }
            else
                hi = mid;
        }
        result = best;
    }

    // Compared with innerAnswer, not the request, so a size cut by the inner rules alone does not
    // pull a moved window inside.
    if (moving && (placeInside || result.getWidth() < innerAnswer.getWidth() || result.getHeight() < innerAnswer.getHeight()))
        result = result.constrainedWithin(limits);
    bounds = result;
}
} // namespace brevina
