// The preset panel's tabs and preview toggle, and the panel inside a real editor.

#include "LibraryFixture.h"

#include "../Editor/EditorFixture.h"

namespace librarytest
{
TEST_F(LibraryTest, ThePanelOpensOnTheLibraryTabWithTheToggleFollowingThePreview)
{
    EXPECT_FALSE(panel->storeTabActive);
    EXPECT_TRUE(panel->libraryTab.getToggleState());
    EXPECT_FALSE(panel->storeTab.getToggleState());
    EXPECT_TRUE(librarian().isVisible());
    EXPECT_FALSE(store().isVisible());
    EXPECT_EQ(librarian().getBounds(), juce::Rectangle<int>(196, 0, 2048 - 196, 1209));
    EXPECT_EQ(store().getBounds(), librarian().getBounds());
    EXPECT_EQ(panel->previewToggle.getBounds(), juce::Rectangle<int>(33, 1015, 118, 53));
    EXPECT_FALSE(panel->previewToggle.getToggleState());

    // The toggle auditions the selected row without loading it.
    const auto current = library().getCurrentPreset().name;
    panel->previewToggle.triggerClick();
    pump();
    EXPECT_TRUE(processor->isPreviewing());
    EXPECT_EQ(library().getCurrentPreset().name, current);
    panel->setVisible(true);
    EXPECT_TRUE(panel->previewToggle.getToggleState());

    // Loading another row keeps the audition and the toggle on.
    clickRow(5, 300.0f);
    pump();
    EXPECT_TRUE(processor->isPreviewing());
    EXPECT_TRUE(panel->previewToggle.getToggleState());

    // Off: the processor's flag goes off.
    panel->previewToggle.triggerClick();
    pump();
    EXPECT_FALSE(processor->isPreviewing());
    EXPECT_FALSE(panel->previewToggle.getToggleState());

    // On with no row selected stops and shows off.
    librarian().listBox.deselectAllRows();
    panel->previewToggle.triggerClick();
    pump();
    EXPECT_FALSE(processor->isPreviewing());
    EXPECT_FALSE(panel->previewToggle.getToggleState());
}

TEST_F(LibraryTest, TabsSwitchTheVisibleChildAndTheStoreReturnsToItsGrid)
{
    panel->storeTab.triggerClick();
    pump();
    EXPECT_TRUE(panel->storeTabActive);
    EXPECT_FALSE(panel->libraryTab.getToggleState());
    EXPECT_TRUE(panel->storeTab.getToggleState());
    EXPECT_FALSE(librarian().isVisible());
    ASSERT_TRUE(store().isVisible());
    testsupport::Mouse(*store().grid.tiles[1]).click({ 10.0f, 10.0f });
    ASSERT_TRUE(store().packDetail.isVisible());
    panel->libraryTab.triggerClick();
    pump();
    panel->storeTab.triggerClick();
    pump();
    EXPECT_FALSE(store().packDetail.isVisible());
    EXPECT_TRUE(store().gridViewport.isVisible());
}

TEST_F(LibraryTest, APanelPaintsItsColumnAndTheLibrary)
{
    auto image = testsupport::paint(*panel, 0.5f);
    EXPECT_TRUE(testsupport::probes(image, { { "background", { 100, 600 }, ZKLookAndFeel::MENU_BACKGROUND.getARGB() },
                                             { "column edge", { 197, 600 }, ZKLookAndFeel::MENU_SEPARATOR.getARGB() },
                                             { "top edge", { 1000, 1 }, ZKLookAndFeel::MENU_SEPARATOR.getARGB() },
                                             { "pane separator", { 196 + 1068, 600 }, ZKLookAndFeel::MENU_SEPARATOR.getARGB() } },
                                    0.5f));
}
} // namespace librarytest

namespace editortest
{
TEST_F(EditorTest, TheEditorsLibraryPanelIsTheRealOneAndClosesCleanly)
{
    auto& e = open();
    e.setSize(1024, 605);
    e.toggleLibraryPanel();
    pump();
    ASSERT_TRUE(e.presetPanel->isVisible());
    auto& librarian = e.presetPanel->librarian;
    EXPECT_TRUE(librarian.isVisible());
    EXPECT_GE(librarian.rows.size(), 201 + 105); // the packs' presets joined the library
    EXPECT_EQ(librarian.listBox.getNumSelectedRows(), 1);

    // Init releases the keyboard and makes Init current.
    librarian.initButton.triggerClick();
    pump();
    EXPECT_EQ(processor->presets().getCurrentPreset().name, "Init");

    // A pack page open and an audition running when the editor goes: nothing is left behind.
    e.presetPanel->storeTab.triggerClick();
    pump();
    auto& store = e.presetPanel->store;
    ASSERT_FALSE(store.grid.tiles.isEmpty());
    testsupport::Mouse(*store.grid.tiles[0]).click({ 10.0f, 10.0f });
    store.packDetail.presetList.selectRow(2);
    EXPECT_TRUE(processor->isPreviewing());
    editor.reset();
    pump();
    // A second editor finds the packs published once.
    const int count = processor->presets().getPresets().size();
    auto& again = open();
    pump();
    EXPECT_EQ(processor->presets().getPresets().size(), count);
    again.toggleLibraryPanel();
    pump();
    EXPECT_TRUE(again.presetPanel->isVisible());
}
} // namespace editortest
