// Layout on the design canvas, window sizes, stored sizes and stacking.

#include "EditorFixture.h"

namespace editortest
{
namespace
{
juce::Rectangle<int> rect(int x, int y, int w, int h) { return { x, y, w, h }; }
}

// The canvas keeps its 2048 x 1209 design size and is fitted by one uniform scale, the smaller of
// width / 2048 and height / 1209. At 1024 x 605 these are 0.5 and 0.5004, so the width decides; at
// 1200 x 605 they are 0.586 and 0.5004, so the height does. Spare width is split between left and
// right, while spare height stays at the bottom, which is why mat12 is 0.
TEST_F(EditorTest, CanvasScaleFollowsTheWindow)
{
    auto& e = open();
    struct Row
    {
        int w, h;
        float scale, shiftX;
    };
    for (const Row row : { Row { 1024, 605, 0.5f, 0.0f }, Row { 1200, 605, 605.0f / 1209.0f, (1200.0f - 2048.0f * 605.0f / 1209.0f) / 2.0f },
                           Row { 2048, 1209, 1.0f, 0.0f } })
    {
        e.setSize(row.w, row.h);
        const auto t = e.canvas.getTransform();
        EXPECT_NEAR(t.mat00, row.scale, 1e-6) << row.w << " x " << row.h;
        EXPECT_NEAR(t.mat11, row.scale, 1e-6);
        EXPECT_NEAR(t.mat02, row.shiftX, 1e-3);
        EXPECT_NEAR(t.mat12, 0.0f, 1e-6);
        EXPECT_EQ(e.canvas.getBounds(), rect(0, 0, 2048, 1209));
    }
    // The middle row again as plain numbers, so that a mistake in the formula above cannot hide:
    // 2048 * 605 / 1209 = 1024.85 wide, and (1200 - 1024.85) / 2 = 87.58 on either side.
    e.setSize(1200, 605);
    EXPECT_NEAR(e.canvas.getTransform().mat02, 87.58f, 0.05f);
    EXPECT_NEAR(2048.0f * e.canvas.getTransform().mat00, 1024.8f, 0.1f);
}

TEST_F(EditorTest, BelowTheMinimumHeightTheContentScrolls)
{
    auto& e = open();
    e.setSize(800, 400);
    // The content is held at 454, the minimum height of the constrainer, while the viewport takes
    // the window's 400, so 54 pixels are left to scroll. The content is also 8 narrower than the
    // viewport.
    EXPECT_EQ(e.content.getBounds(), rect(0, 0, 792, 454));
    EXPECT_EQ(e.viewport.getBounds(), rect(0, 0, 800, 400));
}

TEST_F(EditorTest, FixedRectanglesOfTheCanvas)
{
    auto& e = open();
    EXPECT_EQ(e.getWidth(), 1024);
    EXPECT_EQ(e.getHeight(), 605);
    EXPECT_EQ(e.topMenu->getBounds(), rect(0, 0, 2048, 64));
    // The canvas ends at 1209 and the strip adds 370. The welcome page covers the sum, 1579, and
    // the MIDI learn overlay reaches the same bottom from below the top bar: 64 + 1515.
    EXPECT_EQ(e.keyboardPanel->getBounds(), rect(0, 1209, 2048, 370));
    EXPECT_EQ(e.midiLearnOverlay->getBounds(), rect(0, 64, 2048, 1515));
    EXPECT_EQ(e.welcome->getBounds(), rect(0, 0, 2048, 1579));
    // The dialogs have different classes, so the list must name juce::Component* as its element
    // type. Their x is centred on the canvas: (2048 - 700) / 2 = 674.
    for (juce::Component* d : std::initializer_list<juce::Component*> { &e.newTagDialog, &e.saveAsDialog, &e.overwriteDialog,
                                                                        &e.deleteDialog, &e.renameDialog, &e.alertDialog,
                                                                        &e.midiLearnDialog })
        EXPECT_EQ(d->getBounds(), rect(674, 372, 700, 400));
    // The prompts share the dialogs' top left corner although they are 100 wider, so they end at
    // 1474 instead of being centred.
    for (juce::Component* r : std::initializer_list<juce::Component*> { e.reviewPopup1.get(), e.reviewPopup2.get(), e.reviewPopup3.get() })
        EXPECT_EQ(r->getBounds(), rect(674, 372, 800, 400));
    EXPECT_EQ(e.settingsPanel->getBounds(), rect(1344, 64, 704, 1145));
    EXPECT_EQ(e.cvPanel->getBounds(), rect(1648, 64, 400, 1145));
    EXPECT_EQ(e.presetPanel->getBounds(), rect(0, 0, 2048, 1209));
    EXPECT_EQ(e.modSelectPanel->getBounds(), rect(0, 64, 353, 1145));
    // Ends at 2047, one unit before the canvas edge, whereas the settings and CV panels end
    // exactly at 2048.
    EXPECT_EQ(e.modSummaryPanel->getBounds(), rect(1694, 64, 353, 1145));
    // The strip lies below the canvas, which clips it.
    EXPECT_FALSE(e.canvas.getLocalBounds().intersects(e.keyboardPanel->getBounds()));
}

// Each step starts from the panels the step before left open, so the order of the calls is part of
// the test.
TEST_F(EditorTest, PageAreaWithAndWithoutSidePanels)
{
    auto& e = open();
    // No side panel: no transform at all.
    EXPECT_FLOAT_EQ(e.pageScale, 1.0f);
    EXPECT_TRUE(e.pageContainer.getTransform().isIdentity());
    EXPECT_EQ(e.pageContainer.getBounds(), rect(0, 64, 2048, 1145));
    // The strip of lights is parked above the container's top edge. With a side panel the strip
    // and the page both move down by 128 (-112 + 128 = 16, 0 + 128 = 128), and the container grows
    // by the same amount: 1145 + 128 = 1273.
    EXPECT_EQ(e.topCvPanel->getY(), -112);
    EXPECT_EQ(e.synth1Panel->getBounds(), rect(0, 0, 2048, 1145));

    e.toggleNotificationsPanel();
    EXPECT_FLOAT_EQ(e.pageScale, 1659.0f / 2048.0f);
    EXPECT_EQ(e.pageContainer.getHeight(), 1273);
    EXPECT_EQ(e.pageContainer.getX(), 0);
    EXPECT_EQ(e.topCvPanel->getY(), 16);
    EXPECT_EQ(e.synth1Panel->getY(), 128);

    e.setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    EXPECT_FLOAT_EQ(e.pageScale, 1694.0f / 2048.0f);
    // The position counts in units before scaling: 426 * 1694 / 2048 = 352.4 on the canvas, which
    // puts the page's left edge next to the 353 wide select panel.
    EXPECT_EQ(e.pageContainer.getX(), 426);
    EXPECT_NEAR(426.0f * e.pageScale, 352.4f, 0.1f);

    e.setModMode(BrevinaEditor::MOD_MODE_SUMMARY, -1);
    EXPECT_EQ(e.pageContainer.getX(), 0);
    // The CV panel makes room for the summary panel by moving left by its width, to 1291. The
    // starting point here is 1644, not the 1648 of the closed layout.
    EXPECT_EQ(e.cvPanel->getX(), 1644 - 353);

    e.setModMode(BrevinaEditor::MOD_MODE_SUMMARY, -1); // again: off
    EXPECT_EQ(e.modMode, 0);
    EXPECT_TRUE(e.pageContainer.getTransform().isIdentity());
    EXPECT_EQ(e.topCvPanel->getY(), -112);
}

TEST_F(EditorTest, TopBarPositions)
{
    auto& t = *open().topMenu;
    EXPECT_EQ(t.mod1Toggle.getX(), 0);
    const int tabs[] = { 132, 248, 364, 480, 596 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.tab(i)->getBounds(), rect(tabs[i], 0, 116, 64));
    EXPECT_EQ(t.presetBar.getX(), 779);
    EXPECT_EQ(t.presetBar.getRight(), 1261);
    EXPECT_EQ(t.undoButton.getX(), 1281);
    EXPECT_EQ(t.redoButton.getX(), 1338);
    EXPECT_EQ(t.notificationsButton.getX(), 1658);
    EXPECT_EQ(t.cvToggle.getX(), 1730);
    EXPECT_EQ(t.settingsToggle.getX(), 1802);
    EXPECT_EQ(t.quickHelpToggle.getX(), 1874);
    EXPECT_EQ(t.mod2Toggle.getX(), 1946);
    // These rectangles lie over the tabs (the fourth spans 480 to 596, the fifth 596 to 712), and
    // the logo lies over mod1Toggle. That works because the bar shows either the tabs or the
    // library buttons.
    EXPECT_EQ(t.saveButton.getBounds(), rect(619, 0, 64, 64));
    EXPECT_EQ(t.saveAsButton.getBounds(), rect(683, 0, 64, 64));
    EXPECT_EQ(t.libraryCloseButton.getBounds(), rect(1277, 0, 64, 64));
    EXPECT_EQ(t.logo.getBounds(), rect(0, 0, 64, 64));

    editor->toggleLibraryPanel(); // the right-hand group moves up to the edge
    // The group moves by 102, the room from mod2Toggle's 1946 to the edge at 2048. With the
    // group's spacing of 72, quickHelpToggle now ends flush: 1976 + 72 = 2048.
    EXPECT_EQ(t.quickHelpToggle.getX(), 1976);
    EXPECT_EQ(t.notificationsButton.getX(), 1760);
}

TEST_F(EditorTest, PresetBarAndActionMenuPositions)
{
    auto& bar = open().topMenu->presetBar;
    EXPECT_EQ(bar.previousButton.getX(), 0);
    EXPECT_EQ(bar.nextButton.getX(), 50);
    EXPECT_EQ(bar.menuButton.getX(), 100);
    EXPECT_EQ(bar.nameButton.getX(), 150);
    EXPECT_EQ(bar.nameButton.getRight(), 435);
    EXPECT_EQ(bar.favouriteToggle.getBounds(), rect(430, 7, 57, 50));
    EXPECT_EQ(bar.previousButton.look.target, rect(0, 12, 47, 40));
    // The menu is a child of the canvas, so its x is the bar's 779 plus menuButton's 100. As a
    // child of the 64 high top bar it would be clipped.
    EXPECT_EQ(bar.actionMenu.getBounds(), rect(879, 64, 376, 600));
    EXPECT_EQ(bar.actionMenu.getParentComponent(), &editor->canvas);
    // Whatever size the owner gives, the menu is 600 high.
    bar.actionMenu.setSize(376, 100);
    EXPECT_EQ(bar.actionMenu.getHeight(), 600);
}

TEST_F(EditorTest, CvLightsAreLaidOutInTheirArea)
{
    auto& cv = *open().topCvPanel;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cv.leds[i]->getBounds(), rect(672 + 108 * i, 0, 73, 131));
    cv.setBounds(10, 20, 500, 40); // the bar's own bounds never move them
    EXPECT_EQ(cv.leds[7]->getBounds(), rect(672 + 108 * 7, 0, 73, 131));
}

TEST_F(EditorTest, StackingAfterTheFirstLayout)
{
    auto& e = open();
    auto& kids = e.canvas.getChildren();
    const auto stack = e.overlayStack();
    int last = -1;
    for (auto* c : stack)
    {
        // Children are ordered from back to front, so the index has to rise along the stack. A
        // component that is no child gives -1, which fails against the initial last of -1 as well.
        const int at = kids.indexOf(c);
        EXPECT_GT(at, last) << c->getName();
        EXPECT_TRUE(c->isAlwaysOnTop());
        last = at;
    }
    for (auto* c : kids)
    {
        if (std::find(stack.begin(), stack.end(), c) == stack.end())
        {
            EXPECT_LT(kids.indexOf(c), kids.indexOf(stack.front())) << c->getName();
        }
    }
}

TEST_F(EditorTest, StoredSizesAreChecked)
{
    struct Row
    {
        juce::var w, h;
        int expectW, expectH;
    };
    // An unusable width or height (missing, zero, negative, fractional or text) drops the whole
    // pair for 1024 x 605. Usable sizes are brought within the limits, and the width leads: 1536
    // with height 1 gives 1536 * 1209 / 2048 = 906.75, so 907.
    const Row rows[] = { { juce::var(), juce::var(), 1024, 605 },  { 0, 900, 1024, 605 },         { 100000, 100000, 2048, 1209 },
                         { 700, 300, 768, 454 },                   { "abc", "-5", 1024, 605 },    { -3, 605, 1024, 605 },
                         { 1.5, 605, 1024, 605 },                  { 1536, 1, 1536, 907 } };
    for (const auto& row : rows)
    {
        // A ValueTree copy refers to the same data, so these edits reach the processor and the
        // reads further down see what the editor stored.
        auto tree = processor->state().state;
        tree.removeProperty("instanceWidth", nullptr);
        tree.removeProperty("instanceHeight", nullptr);
        // A void value stands for a property that does not exist, so it is left out rather than
        // written.
        if (!row.w.isVoid())
            tree.setProperty("instanceWidth", row.w, nullptr);
        if (!row.h.isVoid())
            tree.setProperty("instanceHeight", row.h, nullptr);
        auto& e = open();
        EXPECT_EQ(e.getWidth(), row.expectW) << row.w.toString() << ", " << row.h.toString();
        EXPECT_EQ(e.getHeight(), row.expectH) << row.w.toString() << ", " << row.h.toString();
        // The first layout already stored the pair.
        EXPECT_EQ(static_cast<int>(tree.getProperty("instanceWidth")), row.expectW);
        EXPECT_EQ(static_cast<int>(tree.getProperty("instanceHeight")), row.expectH);
        // The editor goes before the next row so that a new one reads the next stored pair.
        editor.reset();
    }
}

TEST_F(EditorTest, EveryResizeStoresThePair)
{
    auto& e = open();
    e.setSize(1536, 907);
    EXPECT_EQ(static_cast<int>(processor->state().state.getProperty("instanceWidth")), 1536);
    EXPECT_EQ(static_cast<int>(processor->state().state.getProperty("instanceHeight")), 907);
    editor.reset();
    EXPECT_EQ(open().getWidth(), 1536);
}

TEST_F(EditorTest, SizeLimitsAndAspect)
{
    auto& e = open();
    // The qualified name selects the constrainer of the ZKResizableUI base.
    EXPECT_EQ(e.ZKResizableUI::constrainer.getMinimumWidth(), 768);
    EXPECT_EQ(e.ZKResizableUI::constrainer.getMinimumHeight(), 454);
    EXPECT_EQ(e.ZKResizableUI::constrainer.getMaximumWidth(), 2048);
    EXPECT_EQ(e.ZKResizableUI::constrainer.getMaximumHeight(), 1209);
    // The ratio comes from the design size, not from the rounded limits: 768 / 454 is 1.6916,
    // while 2048 / 1209 is 1.6940.
    EXPECT_NEAR(e.ZKResizableUI::constrainer.getFixedAspectRatio(), 2048.0 / 1209.0, 1e-9);
}
} // namespace editortest

namespace editortest
{
// The page stand-in shows its name in the page area: ink in the middle of the window.
TEST_F(EditorTest, ThePageShowsInThePageArea)
{
    auto& e = open();
    EXPECT_TRUE(e.pageContainer.isVisible());
    EXPECT_TRUE(e.synth1Panel->isShowing() || e.synth1Panel->isVisible());
    const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    // At scale 1 the image matches the 1024 x 605 editor pixel for pixel, so the cut is centred
    // across: (1024 - 400) / 2 = 312.
    const auto middle = image.getClippedImage({ 312, 250, 400, 120 });
    EXPECT_GT(testsupport::countInk(middle, ZKLookAndFeel::MENU_BACKGROUND), 200)
        << e.synth1Panel->getBounds().toString().toStdString() << " in " << e.pageContainer.getBounds().toString().toStdString();
}
} // namespace editortest
