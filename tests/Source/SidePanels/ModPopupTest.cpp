// The route popup on a real editor: amounts through the sliders at the three steps, texts,
// the switches, the menus and the placement beside the row.

#include "SidePanelFixture.h"

namespace sidepaneltest
{
namespace
{
// The text the slider shows for its value.
juce::String shown(juce::Slider& s) { return s.getTextFromValue(s.getValue()); }

// Drives the popup for one route, LFO 1 to the layer-1 cutoff, and checks the result in the
// route's cell rather than in the widgets alone. Amounts, function, controller and the bipolar
// flag land in the cell at once; the enabled switch takes effect only when a block is rendered.
class ModPopup : public SidePanelTest
{
protected:
    brevina::SectionDetailsMod& popup() { return *editor->modDetails; }
    int lfo1() { return sourceKey("Cntrl 1", "LFO 1"); }
    int cutoff1() { return destinationKey("Synth 1 LPF Cutoff"); }
    // Select mode on the layer-1 cutoff with the LFO 1 row's popup open.
    brevina::SectionOption* openOnLfo(int16_t direct)
    {
        // The order matters: the route exists before the popup reads it, and the destination is
        // chosen before the row is looked up and clicked. The popup then opens on amounts already
        // in the cell.
        openShown();
        addRoute(lfo1(), cutoff1(), direct);
        editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
        tickTimer();
        selectDestination(cutoff1());
        auto* row = rowOf(*editor->modSelectPanel, "Controllers 1", "LFO 1");
        globalClick(*editor->modSelectPanel, row->label, { 100.0f, 20.0f });
        EXPECT_EQ(popup().selectedRow, row);
        return row;
    }
    zelk::ModCell& route() { return cell(lfo1(), cutoff1()); }
    // A drag that ends on `value` with the step of `level` in force.
    void dragTo(ZKJuceSliderFine& s, int level, double value)
    {
        // Announces the drag to the popup first, as a real gesture would, then forces the step
        // size. applyFineness has to follow the change of minimumLevel for the new step to count
        // in the setValue calls below.
        popup().sliderDragStarted(&s);
        s.minimumLevel = level;
        s.applyFineness();
        // A drag passes other values on its way.
        s.setValue(value > 0.0 ? value - 7.0 : value + 7.0, juce::sendNotificationSync);
        // A slider notifies only when its value changes, so the detour makes this call a real
        // change even if the slider already stood at the target. The detour stays in range: 100
        // passes 93, -100 passes -93 and 0 passes 7.
        s.setValue(value, juce::sendNotificationSync);
    }
};

TEST_F(ModPopup, AmountsThroughTheSlidersAtEveryStep)
{
    openOnLfo(5000);
    auto& slider = popup().directSlider;
    EXPECT_EQ(shown(slider), "50.00%");
    // The slider snaps 50 to the nearest point of its grid, slightly below. The text and the
    // stored 5000 must not show that difference.
    EXPECT_NEAR(slider.getValue(), 49.99999664723873, 1e-9); // the finest grid, nothing written
    EXPECT_EQ(route().record.directAmount.load(), 5000);
    struct Case
    {
        int level;
        double value;
        int16_t stored;
        const char* text;
    };
    // Stored amounts are hundredths of a percent, so -25.0 becomes -2500 and the ends are -10000
    // and 10000. The same value is tried at different steps because each grid may snap it
    // differently, while the stored number and the text must agree.
    for (const Case c : { Case { 0, 50.0, 5000, "50.00%" }, Case { 1, 50.0, 5000, "50.00%" }, Case { 2, 50.0, 5000, "50.00%" },
                          Case { 0, -25.0, -2500, "-25.00%" }, Case { 1, -25.0, -2500, "-25.00%" },
                          Case { 2, -25.0, -2500, "-25.00%" }, Case { 0, 37.0, 3700, "37.00%" }, Case { 2, 37.0, 3700, "37.00%" },
                          Case { 0, 0.0, 0, "0.00%" }, Case { 2, 0.0, 0, "0.00%" }, Case { 1, 100.0, 10000, "100.00%" },
                          Case { 2, -100.0, -10000, "-100.00%" } })
    {
        SCOPED_TRACE(juce::String(c.value) + " at level " + juce::String(c.level));
        // 1234 matches none of the expected amounts, so a drag that wrote nothing would be
        // noticed. The store goes round the slider, which keeps its old value.
        route().record.directAmount.store(1234);
        dragTo(slider, c.level, c.value);
        EXPECT_EQ(route().record.directAmount.load(), c.stored);
        EXPECT_EQ(shown(slider), c.text);
        // Read back into a fresh popup state: the text stays the same.
        popup().updateValues();
        EXPECT_EQ(shown(slider), c.text);
        // The way back from slider value to amount has to round, not truncate: 49.99999664723873
        // times 100 is just under 5000 and would otherwise become 4999.
        EXPECT_EQ(brevina::SectionDetailsMod::amountOf(slider.getValue()), c.stored);
    }
    // The two other amounts go to their own fields.
    dragTo(popup().controllerAmountSlider, 0, 12.0);
    dragTo(popup().functionAmountSlider, 0, -40.0);
    EXPECT_EQ(route().record.controllerAmount.load(), 1200);
    EXPECT_EQ(route().record.functionAmount.load(), -4000);
    // An edit in the popup marks both side panels for a refresh, since both show the route.
    EXPECT_TRUE(editor->modSelectPanel->dirty);
    EXPECT_TRUE(editor->modSummaryPanel->dirty);
}

TEST_F(ModPopup, TextsNeverShowMinusZero)
{
    struct Case
    {
        double v;
        const char* text;
    };
    // Rounding to hundredths comes before the choice of sign: -0.004 rounds to zero and loses its
    // minus, while -0.005 rounds away from zero to -0.01.
    for (const Case c : { Case { -0.0000022351741790771484, "0.00%" }, Case { -0.004, "0.00%" }, Case { -0.005, "-0.01%" },
                          Case { 0.0, "0.00%" }, Case { 49.99999664723873, "50.00%" }, Case { -100.0, "-100.00%" } })
        EXPECT_EQ(brevina::SectionDetailsMod::percentText(c.v), c.text) << c.v;
    // Values outside the slider's range must still give an amount within 10000 either way. NaN is
    // tried separately because every ordered comparison with it is false, so simple limit checks
    // let it through.
    for (const double v : { 1e9, -1e9, std::nan("") })
        EXPECT_LE(std::abs(static_cast<int>(brevina::SectionDetailsMod::amountOf(v))), 10000) << v;
}

TEST_F(ModPopup, NothingIsWrittenOnOpeningDoubleClickAndAltClickStoreZero)
{
    openOnLfo(2500);
    const auto before = route().record.load();
    popup().updateValues();
    const auto after = route().record.load();
    // Compares the whole record byte by byte, so a refresh that wrote a snapped value back into
    // any field would show up here.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    auto& slider = popup().directSlider;
    slider.setBounds(slider.getBounds()); // laid out already
    // Sends the gesture through the slider's own mouse handling, so the reset to zero and its
    // notification to the popup are both exercised.
    testsupport::Mouse(slider).doubleClick({ 50.0f, 20.0f });
    EXPECT_EQ(route().record.directAmount.load(), 0);
    EXPECT_EQ(shown(slider), "0.00%");

    route().record.directAmount.store(2500);
    // The double click left the slider at zero. Loading 2500 again gives the Alt click something
    // to reset.
    popup().updateValues();
    // The current modifiers are static and shared by the whole process, so Alt is set there as
    // well as in the event. They are cleared right after the click to keep Alt from leaking into
    // later tests.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::altModifier);
    testsupport::Mouse(slider).click({ 50.0f, 20.0f }, juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(route().record.directAmount.load(), 0);
    EXPECT_EQ(slider.getInterval(), ZKJuceSliderFine::stepFor(2)); // the finest step for a held modifier
    EXPECT_EQ(shown(slider), "0.00%");
}

TEST_F(ModPopup, BipolarSwitchAndItsTexts)
{
    openOnLfo(-2500);
    ASSERT_TRUE(popup().isBipolarRowShown()); // an LFO can be bipolar
    EXPECT_EQ(shown(popup().directSlider), "-25.00%");
    popup().bipolarToggle.setToggleState(true, juce::dontSendNotification);
    // The toggle state was set silently, so the handler is called by hand and runs exactly once,
    // reading the new state.
    popup().buttonClicked(&popup().bipolarToggle);
    EXPECT_EQ(route().record.flags.load(), 1);
    // With the bipolar flag set, the direct amount shows its magnitude behind a plus-minus sign,
    // here encoded as two UTF-8 bytes. The cell keeps the negative sign, which is why -25.00%
    // returns once the switch is off.
    EXPECT_EQ(shown(popup().directSlider), juce::String(juce::CharPointer_UTF8("\xc2\xb1")) + "25.00%");
    dragTo(popup().controllerAmountSlider, 0, -25.0);
    // Only the direct amount changes its text in bipolar mode; the controller amount still shows
    // its sign.
    EXPECT_EQ(shown(popup().controllerAmountSlider), "-25.00%");
    popup().bipolarToggle.setToggleState(false, juce::dontSendNotification);
    popup().buttonClicked(&popup().bipolarToggle);
    EXPECT_EQ(route().record.flags.load(), 0);
    EXPECT_EQ(shown(popup().directSlider), "-25.00%");
}

TEST_F(ModPopup, TheEnabledSwitchGoesThroughTheRing)
{
    openOnLfo(4000);
    ASSERT_TRUE(popup().enabledToggle.getToggleState());
    popup().enabledToggle.setToggleState(false, juce::dontSendNotification);
    popup().buttonClicked(&popup().enabledToggle);
    EXPECT_TRUE(route().isEnabled()); // not before the audio side applies it
    renderBlock();
    EXPECT_FALSE(route().isEnabled());
    // Disabling a route is not deleting it: the cell stays stored with its amount, ready to be
    // switched on again.
    EXPECT_TRUE(route().isStored());
    EXPECT_EQ(route().record.directAmount.load(), 4000);
    // A full ring: switching on changes nothing, and the switch reads the cell again.
    auto filler = brevina::routes::command(zelk::ModCommandType::disable, 0, 0);
    // Posts until the ring refuses a command, so the popup's own command finds no room.
    while (mod().postCommand(filler))
    {
    }
    popup().enabledToggle.setToggleState(true, juce::dontSendNotification);
    popup().buttonClicked(&popup().enabledToggle);
    // Empties the ring before rendering; otherwise the block would apply the fillers to the cell
    // at row 0, column 0.
    takeCommands();
    renderBlock();
    EXPECT_FALSE(route().isEnabled());
    popup().updateValues();
    EXPECT_FALSE(popup().enabledToggle.getToggleState());
}

TEST_F(ModPopup, MenusStoreIdsAndRowsNotKeys)
{
    openOnLfo(5000);
    auto& functions = popup().functionMenu;
    ASSERT_EQ(functions.getNumItems(), 14);
    // getItemText takes a position in the menu, while setSelectedId below takes an item id. The
    // function's id goes into the cell unchanged, including -1.
    EXPECT_EQ(functions.getItemText(6), "Norm. Expon.");
    functions.setSelectedId(13, juce::sendNotificationSync);
    EXPECT_EQ(route().record.function.load(), 13);
    functions.setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(route().record.function.load(), -1);

    auto& controllers = popup().controllerMenu;
    EXPECT_EQ(controllers.getItemText(0), "None");
    const int lfo2 = sourceKey("Cntrl 2", "LFO 2");
    bool found = false;
    // Finds the item by its id, which is the source key, so the test doesn't depend on the menu's
    // order.
    for (int i = 0; i < controllers.getNumItems(); ++i)
        if (controllers.getItemId(i) == lfo2)
        {
            found = true;
            EXPECT_EQ(controllers.getItemText(i), "Cntrl 2 LFO 2");
        }
    EXPECT_TRUE(found);
    for (int i = 0; i < controllers.getNumItems(); ++i)
        EXPECT_NE(controllers.getItemText(i), "Constant");
    controllers.setSelectedId(lfo2, juce::sendNotificationSync);
    // The menu works with source keys but the cell holds the row of that source in the modulation
    // table. Choosing an item translates key to row, and updateValues translates the row back to a
    // key.
    EXPECT_EQ(route().record.controller.load(), mod().findSourceRow(lfo2));
    // Guards the check above: if key and row were equal for this source, storing the wrong one
    // would go unnoticed.
    EXPECT_NE(route().record.controller.load(), lfo2);
    popup().updateValues();
    EXPECT_EQ(controllers.getSelectedId(), lfo2);
    controllers.setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(route().record.controller.load(), -1);
    // A controller row outside the table shows "None" and stays in the cell until a choice.
    route().record.controller.store(500);
    popup().updateValues();
    EXPECT_EQ(controllers.getSelectedId(), -1);
    EXPECT_EQ(route().record.controller.load(), 500);
}

TEST_F(ModPopup, PlacementBesideTheRow)
{
    auto* lfo = openOnLfo(5000);
    // Mode 1: stays at x 353 with the pointer on its left edge.
    EXPECT_EQ(popup().getX(), 353);
    EXPECT_TRUE(popup().isPointerOnLeft());
    // Slider x plus width is 29 + 336 = 365 here and 18 + 347 = 365 with the pointer on the right.
    // The right edge stays put, and a pointer on the left takes 11 units from the left side.
    EXPECT_EQ(popup().directSlider.getX(), 29);
    EXPECT_EQ(popup().directSlider.getWidth(), 336);
    EXPECT_EQ(popup().directSlider.getY(), 217);
    // A row whose top lies at y 700 of the canvas.
    brevina::SectionOption row("x", 3);
    row.label.setText("Row", juce::dontSendNotification);
    editor->canvas.addAndMakeVisible(row);
    row.setBounds(0, 700, 300, 55);
    popup().setSelected(&row, lfo1(), cutoff1());
    // Popup y plus pointer top is 635 + 65 = 700, the top of the row. However far the popup is
    // shifted up, the two must add up to the row's y.
    EXPECT_EQ(popup().getY(), 635);
    EXPECT_EQ(popup().pointerTop(), 65);
    // Clears the selection while the row still exists. The row is local to this test and is
    // destroyed before the editor that owns the popup.
    popup().setSelected(nullptr, -1, -1);
    EXPECT_FALSE(popup().isVisible());
    juce::ignoreUnused(lfo);
}

TEST_F(ModPopup, SummaryModePutsThePopupLeftOfTheRowWithThePointerRight)
{
    openShown();
    addRoute(lfo1(), cutoff1(), 5000);
    editor->setModMode(BrevinaEditor::MOD_MODE_SUMMARY, -1);
    EXPECT_EQ(popup().getX(), 1316);
    tickTimer();
    auto& summary = *editor->modSummaryPanel;
    auto* row = rowOf(summary, "Synth 1 LPF Cutoff", "Cntrl 1 LFO 1");
    ASSERT_NE(row, nullptr);
    globalClick(summary, row->label, { 100.0f, 20.0f });
    ASSERT_EQ(popup().selectedRow, row);
    // Selecting a summary row moves the popup from its resting x of 1316 to 1300.
    EXPECT_EQ(popup().getX(), 1300);
    EXPECT_FALSE(popup().isPointerOnLeft());
    EXPECT_EQ(popup().directSlider.getX(), 18);
    EXPECT_EQ(popup().directSlider.getWidth(), 347);
    // This test never calls selectDestination itself; the click on the summary row sets the
    // destination of its route.
    EXPECT_EQ(mod().selectedDestinationKey, cutoff1());
}

TEST_F(ModPopup, ASourceThatCannotBeBipolarHidesTheRow)
{
    openShown();
    const int velocity = sourceKey("Global", "Velocity");
    // The last argument is the flags value, so the route carries the bipolar flag although its
    // source can't use it. The popup must hide the row without clearing that flag.
    addRoute(velocity, cutoff1(), 5000, 1);
    editor->setModMode(BrevinaEditor::MOD_MODE_SELECT, -1);
    tickTimer();
    selectDestination(cutoff1());
    auto* row = rowOf(*editor->modSelectPanel, "Global", "Velocity");
    globalClick(*editor->modSelectPanel, row->label, { 100.0f, 20.0f });
    ASSERT_EQ(popup().selectedRow, row);
    EXPECT_FALSE(popup().isBipolarRowShown());
    EXPECT_FALSE(popup().bipolarToggle.isVisible());
    EXPECT_FALSE(popup().bipolarToggle.getToggleState());
    EXPECT_EQ(popup().directLabel.getY(), 158);
    EXPECT_EQ(cell(velocity, cutoff1()).record.flags.load(), 1); // kept as it was
    // The body is 58 shorter: below it nothing is painted.
    auto image = testsupport::paint(popup());
    // With the row hidden the body ends at 574 - 58 = 516. The pixel at y 526 is therefore
    // transparent, and the one at y 496 lies inside the painted body.
    EXPECT_EQ(image.getPixelAt(200, 574 - 58 + 10).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(200, 574 - 58 - 20).getAlpha(), 0);
}
} // namespace
} // namespace sidepaneltest
