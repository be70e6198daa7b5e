// The Standalone window's size never leaves the display's usable area, whatever the editor's
// own limits allow.

#include "ScreenFitConstrainer.h"

#include <gtest/gtest.h>

namespace
{
// The editor's rules as the window sees them: 768 x 454 to 2048 x 1209 at a fixed aspect,
// plus a frame of 4 px and a title bar and notice of 56 px.
struct FramedEditorRules final : juce::ComponentBoundsConstrainer
{
    // The frame counts on both sides: 4 + 4 = 8 across, and 56 + 4 + 4 = 64 down.
    static constexpr int sides = 8, topAndBottom = 64;
    void checkBounds(juce::Rectangle<int>& b, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits, bool top,
                     bool left, bool bottom, bool right) override
    {
        // Built anew on each call, so no state passes from one check to the next and the same
        // input gives the same answer.
        juce::ComponentBoundsConstrainer editor;
        editor.setSizeLimits(768, 454, 2048, 1209);
        editor.setFixedAspectRatio(2048.0 / 1209.0);
        const auto requested = b;
        // The aspect ratio belongs to the editor and not to the framed window, so the frame is
        // taken off before the check and added back after it. The previous bounds are reduced in
        // the same way, because JUCE compares the two shapes when it decides which dimension to
        // adjust.
        auto inner = b.withSizeKeepingCentre(b.getWidth() - sides, b.getHeight() - topAndBottom);
        editor.checkBounds(inner, previous.withSizeKeepingCentre(previous.getWidth() - sides, previous.getHeight() - topAndBottom),
                           limits, top, left, bottom, right);
        // The size may have changed, so the position is settled again. It starts from the
        // requested top left; when only the left or top edge is dragged, the opposite edge is held
        // instead. With previous x 300 and width 1032, the right edge stays at 1332 and x becomes
        // 1332 less the new width.
        b = requested.withSize(inner.getWidth() + sides, inner.getHeight() + topAndBottom);
        if (left && !right)
            b.setX(previous.getRight() - b.getWidth());
        if (top && !bottom)
            b.setY(previous.getBottom() - b.getHeight());
    }
};

struct Case
{
    const char* name;
    juce::Rectangle<int> previous, requested;
    bool top, left, bottom, right;
};

TEST(ScreenFitConstrainer, ADragOrAMoveNeverTakesTheWindowBeyondTheUsableArea)
{
    const juce::Rectangle<int> area(0, 0, 1920, 1200);
    // The first four cases drag edges. The last drags none: a 2056 x 1273 window, the largest the
    // rules allow, centred on a smaller area, so it has to shrink as well as move.
    const Case cases[] = {
        { "corner drag past the bottom right", { 400, 100, 1032, 669 }, { 400, 100, 1700, 1300 }, false, false, true, true },
        { "corner drag to the largest size", { 0, 0, 1032, 669 }, { 0, 0, 2100, 1300 }, false, false, true, true },
        { "right edge past the screen", { 600, 0, 1032, 669 }, { 600, 0, 1500, 669 }, false, false, false, true },
        { "top left corner past the screen", { 300, 300, 1032, 669 }, { -400, -200, 1732, 1169 }, true, true, false, false },
        { "an oversized window placed", { 0, 0, 2056, 1273 }, { -68, -36, 2056, 1273 }, false, false, false, false },
    };
    FramedEditorRules rules;
    brevina::ScreenFitConstrainer fit;
    // The constrainer is given the address of rules, which is declared first and so is destroyed
    // after it.
    fit.setInner(&rules);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto unbounded = c.requested;
        rules.checkBounds(unbounded, c.previous, area, c.top, c.left, c.bottom, c.right);
        EXPECT_FALSE(area.contains(unbounded)) << "the case must reach beyond the area without the fit";

        auto b = c.requested;
        fit.checkBounds(b, c.previous, area, c.top, c.left, c.bottom, c.right);
        EXPECT_TRUE(area.contains(b)) << b.toString();
        // Still a size the editor accepts, and close to the largest that fits.
        auto again = b;
        rules.checkBounds(again, c.previous, area, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ(again.getWidth(), b.getWidth());
        EXPECT_EQ(again.getHeight(), b.getHeight());
        // The fixed aspect lets one dimension reach its limit before the other, so either is
        // enough. The 4 pixels leave room for rounding to whole sizes.
        const bool widthBound = b.getWidth() >= 1920 - 640 && (b.getRight() >= 1920 - 4 || b.getX() <= 4);
        const bool heightBound = b.getBottom() >= 1200 - 4 || b.getY() <= 4;
        EXPECT_TRUE(widthBound || heightBound) << "stopped short of the area: " << b.toString();
        // Anchored edges stay where the drag holds them.
        if (c.bottom && c.right && !c.top && !c.left)
        {
            // A bottom right drag holds the top left corner, so the fit may only make the window
            // smaller, not slide it back into the area.
            EXPECT_EQ(b.getPosition(), c.previous.getPosition());
        }
        if (c.top && c.left && !c.bottom && !c.right)
        {
            EXPECT_EQ(b.getBottomRight(), c.previous.getBottomRight());
        }
    }
}

TEST(ScreenFitConstrainer, AWindowMovedByTheUserMayHangOverAnEdgeUnlessItPlacesItself)
{
    const juce::Rectangle<int> area(0, 0, 1920, 1200);
    FramedEditorRules rules;
    brevina::ScreenFitConstrainer fit;
    fit.setInner(&rules);
    const juce::Rectangle<int> previous(100, 100, 1032, 668);
    auto moved = previous.withPosition(1500, 900);
    rules.checkBounds(moved, previous, area, false, false, false, false);
    // The rules alone must leave the position as it is, or the comparisons below would not show
    // what the fit does. The size is read back from moved, as the rules may round it.
    ASSERT_EQ(moved.getPosition(), juce::Point<int>(1500, 900));
    auto b = moved;
    fit.checkBounds(b, previous, area, false, false, false, false);
    // No edge is dragged and the window is smaller than the area, so by default it may hang over:
    // its right edge is near 2532 on a screen 1920 wide.
    EXPECT_EQ(b, moved);
    fit.placeInside = true;
    b = moved;
    fit.checkBounds(b, previous, area, false, false, false, false);
    // With the flag set the window is pushed back just far enough to touch the right and bottom
    // edges, its size unchanged. At 1032 x 668 that is (888, 532).
    EXPECT_EQ(b, moved.withPosition(1920 - moved.getWidth(), 1200 - moved.getHeight()));
}

TEST(ScreenFitConstrainer, LeavesADragInsideTheAreaAsTheInnerRulesAnswer)
{
    const juce::Rectangle<int> area(0, 0, 1920, 1200);
    FramedEditorRules rules;
    brevina::ScreenFitConstrainer fit;
    fit.setInner(&rules);
    // The requested right and bottom edges are 1400 and 900, well inside 1920 x 1200. The fit has
    // nothing to limit and must return exactly what the inner rules give.
    const juce::Rectangle<int> previous(100, 100, 1032, 669), requested(100, 100, 1300, 800);
    auto expected = requested;
    rules.checkBounds(expected, previous, area, false, false, true, true);
    auto b = requested;
    fit.checkBounds(b, previous, area, false, false, true, true);
    EXPECT_EQ(b, expected);
}
} // namespace
