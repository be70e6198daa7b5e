// The combo box's in-editor list: size, placement, the one-open-list registry and clicks.

#include "GuiTestSupport.h"
#include "ZKJuceComboBox.h"

#include <memory>

using testsupport::Mouse;

namespace
{
// Declared before the boxes in each test, so the component they were configured with outlives
// them.
struct Panel
{
    juce::Component panel;
    Panel(int w, int h) { panel.setBounds(0, 0, w, h); }
};

// Ids start at 1 because JUCE reserves 0 for "nothing selected". The box is both a child of the
// parent and configured with it, which is where its list window will be placed.
std::unique_ptr<ZKJuceComboBox> makeBox(juce::Component& parent, int items, juce::Rectangle<int> bounds)
{
    auto box = std::make_unique<ZKJuceComboBox>();
    for (int i = 1; i <= items; ++i)
        box->addItem("Item " + juce::String(i), i);
    box->setBounds(bounds);
    parent.addAndMakeVisible(*box);
    box->configure(&parent, 0, 0);
    return box;
}

struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged(juce::ComboBox*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST(ComboBoxList, HeightAndScrolling)
{
    testsupport::ScopedDefaultLook look;
    Panel p(400, 1200);
    // Each row is 32 units high and the list is capped at 500. 15 rows need 480 and fit, while 16
    // need 512, so the list stops at 500 and scrolls.
    const std::tuple<int, int, bool> cases[] = { { 20, 500, true }, { 10, 320, false }, { 15, 480, false }, { 16, 500, true } };
    for (const auto& [items, height, scrolls] : cases)
    {
        // Each pass builds a new box, and the old one is gone with its list before the next opens.
        auto box = makeBox(p.panel, items, { 10, 20, 200, 30 });
        box->showPopup();
        EXPECT_TRUE(box->popupWindow.isVisible());
        EXPECT_EQ(box->popupWindow.getHeight(), height) << items;
        EXPECT_EQ(box->popupWindow.content.getHeight(), items * 32);
        EXPECT_EQ(box->popupWindow.viewport.getVerticalScrollBar().isVisible(), scrolls) << items;
        EXPECT_EQ(box->popupWindow.getY(), 20 + 26 + 10) << "10 units under the box button";
        EXPECT_EQ(box->popupWindow.getX(), 10);
        EXPECT_EQ(box->popupWindow.getWidth(), 200);
    }
}

TEST(ComboBoxList, OpensAboveWithoutRoomBelow)
{
    testsupport::ScopedDefaultLook look;
    Panel p(400, 600);
    // room = panel bottom - (box y + 26 + 10) = 200 with the box at 364.
    auto box = makeBox(p.panel, 10, { 10, 364, 200, 30 });
    box->showPopup();
    // The list needs 320 but has 200, so it goes above: 320 plus the gap of 10 puts its top at 34
    // and its bottom at 354, 10 units over the box.
    EXPECT_EQ(box->popupWindow.getY(), 364 - 330);
    EXPECT_EQ(box->popupWindow.getHeight(), 320);
    // With dy the panel's coordinates move with it.
    box->configure(&p.panel, 5, 100);
    // The offsets count as part of the box position: x is 10 + 5 and y is 364 + 100 = 464. That
    // leaves only 100 units below, so the list still opens above.
    box->showPopup();
    EXPECT_EQ(box->popupWindow.getX(), 15);
    EXPECT_EQ(box->popupWindow.getY(), 464 - 330);
}

TEST(ComboBoxList, OneListOpenAtATime)
{
    testsupport::ScopedDefaultLook look;
    Panel p(600, 1000);
    auto a = makeBox(p.panel, 5, { 10, 10, 200, 30 });
    auto b = makeBox(p.panel, 5, { 300, 10, 200, 30 });
    a->showPopup();
    a->showPopup();
    // Opening twice registers the window once. The registry is static and shared by all boxes in
    // the process, so this count also relies on earlier tests having destroyed theirs.
    EXPECT_EQ(ZKJuceComboBox::activeWindows().size(), 1);
    b->showPopup();
    EXPECT_FALSE(a->popupOpen);
    EXPECT_FALSE(a->popupWindow.isVisible());
    EXPECT_TRUE(b->popupOpen);
    // Closing a list hides its window but keeps it registered. The size is therefore the number of
    // boxes opened so far and still alive, not of open lists.
    EXPECT_EQ(ZKJuceComboBox::activeWindows().size(), 2);
    // Clicks on the box button open and close it.
    Mouse(a->boxButton).click({ 20, 10 });
    EXPECT_TRUE(a->popupOpen);
    EXPECT_FALSE(b->popupOpen);
    Mouse(a->boxButton).click({ 20, 10 });
    EXPECT_FALSE(a->popupOpen);
    // The box's own border too.
    Mouse(*a).click({ 1, 1 });
    EXPECT_TRUE(a->popupOpen);
    ZKJuceComboBox::dismissAllActiveMenus();
    EXPECT_FALSE(a->popupOpen);
    EXPECT_FALSE(b->popupOpen);

    // A destroyed box leaves the registry; dismissing afterwards touches only the others.
    b->showPopup();
    // Kept only to compare addresses. The window dies with the box on the next line, so the
    // pointer must not be dereferenced after that.
    const auto* window = &b->popupWindow;
    b.reset();
    EXPECT_FALSE(ZKJuceComboBox::activeWindows().contains(const_cast<ZKJuceComboBox::ZKJucePopupWindow*>(window)));
    // The panel must not keep the dead window as a child either.
    EXPECT_EQ(p.panel.getIndexOfChildComponent(window), -1);
    a->showPopup();
    ZKJuceComboBox::dismissAllActiveMenus();
    EXPECT_FALSE(a->popupOpen);
    a.reset();
    EXPECT_TRUE(ZKJuceComboBox::activeWindows().isEmpty());
}

TEST(ComboBoxList, RowClicksSelectAndClose)
{
    testsupport::ScopedDefaultLook look;
    Panel p(400, 1000);
    auto box = makeBox(p.panel, 5, { 10, 10, 200, 30 });
    ChangeCounter counter;
    box->addListener(&counter);
    box->setSelectedId(2, juce::dontSendNotification);
    box->showPopup();
    // The rows are indexed below. Row i belongs to id i + 1, so row 1 is the selected id 2 and row
    // 3 is id 4.
    ASSERT_EQ(box->rows.size(), 5);
    EXPECT_TRUE(box->rows[1]->getToggleState());
    EXPECT_FALSE(box->rows[0]->getToggleState());

    // The selected row: no change sent, the list closes.
    Mouse(*box->rows[1]).click({ 20, 10 });
    // JUCE combo boxes deliver their change message asynchronously by default, so the counter can
    // only be trusted after pumping.
    testsupport::pumpMessages();
    EXPECT_EQ(counter.changes, 0);
    EXPECT_FALSE(box->popupOpen);
    EXPECT_EQ(box->getSelectedId(), 2);

    box->showPopup();
    Mouse(*box->rows[3]).click({ 20, 10 });
    testsupport::pumpMessages();
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(box->getSelectedId(), 4);
    EXPECT_EQ(box->boxButton.getButtonText(), "Item 4");
    EXPECT_FALSE(box->popupOpen);

    // A row whose id is no number does nothing.
    box->showPopup();
    // A click reads the id from the row's component ID. With text that is no number there is
    // nothing to select, and the list stays open.
    box->rows[0]->setComponentID("x");
    Mouse(*box->rows[0]).click({ 20, 10 });
    EXPECT_TRUE(box->popupOpen);
    // The counter is declared after the box and dies first, so it has to be detached here.
    box->removeListener(&counter);
}

TEST(ComboBoxList, TextWhenNothingSelected)
{
    testsupport::ScopedDefaultLook look;
    Panel p(400, 1000);
    auto box = makeBox(p.panel, 3, { 10, 10, 200, 30 });
    box->setTextWhenNothingSelected("Choose");
    // Called by hand, since the button text is a copy of the box's text and the silent changes in
    // this test notify nobody.
    box->update();
    EXPECT_EQ(box->boxButton.getButtonText(), "Choose");
    box->setSelectedId(3, juce::dontSendNotification);
    box->update();
    EXPECT_EQ(box->boxButton.getButtonText(), "Item 3");
}

TEST(ComboBoxList, FaceAndOpenBorder)
{
    testsupport::ScopedDefaultLook look;
    Panel p(400, 1000);
    auto box = makeBox(p.panel, 3, { 10, 10, 200, 30 });
    // At half scale the thin borders have to stay visible too.
    for (float scale : { 1.0f, 0.5f })
    {
        EXPECT_TRUE(testsupport::probe(testsupport::paint(*box, scale), { "closed border", { 100, 1 }, 0xff2d2a26, 2 }, scale));
        box->showPopup();
        EXPECT_TRUE(testsupport::probe(testsupport::paint(*box, scale), { "open ring", { 100, 0 }, 0xffd9d8d6, 2 }, scale));
        // Closes the list so that the next scale starts with the closed border again.
        ZKJuceComboBox::dismissAllActiveMenus();
    }
    // Without configure there is no list to show, only the open-state border.
    ZKJuceComboBox lonely;
    lonely.setBounds(0, 0, 100, 30);
    lonely.showPopup();
    EXPECT_EQ(lonely.popupWindow.getParentComponent(), nullptr);
    EXPECT_TRUE(testsupport::probe(testsupport::paint(lonely), { "open ring", { 50, 0 }, 0xffd9d8d6, 2 }));
}
