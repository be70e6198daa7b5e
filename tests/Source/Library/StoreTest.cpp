// The store grid and the pack page on a real processor, with the three embedded packs and
// packs made for a test.

#include "LibraryFixture.h"

namespace librarytest
{
namespace
{
juce::uint32 argb(juce::Colour c) { return c.getARGB(); }

// A pack document with the given name and flag, its presets taken from an embedded pack.
std::string packText(const juce::String& name, int flag, int presets, const juce::String& thumbnail = {})
{
    // The presets are real ones from the first embedded pack, so the made pack passes the reader
    // like a shipped one.
    auto base = ZKStoreManager::readPackText(ZKStoreManager::embeddedPackTexts()[0], "base");
    ZKStoreItem item;
    item.name = name;
    item.sku = "sku-" + name;
    item.author = "Tester";
    item.date = "2024-05-17";
    item.description = "A pack made for a test";
    item.flag = flag;
    std::vector<ZKStoreManager::PackEntry> entries;
    // Asking for more presets than the base pack has gives as many as there are, without an error.
    for (int i = 0; i < presets && i < base->presets.size(); ++i)
    {
        ZKStoreManager::PackEntry e;
        const auto text = base->presets[i]->toString();
        // The byte count leaves out the terminating zero, so the entry holds the XML text and
        // nothing after it.
        e.data.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
        e.name = base->presets[i]->getStringAttribute("name") + ".brevinaPreset";
        entries.push_back(std::move(e));
    }
    // The text goes in as raw picture bytes. An empty string makes a pack without a picture, and
    // ordinary words make one whose picture can't be decoded.
    juce::MemoryBlock picture;
    picture.append(thumbnail.toRawUTF8(), thumbnail.getNumBytesAsUTF8());
    auto element = ZKStoreManager::makeStoreItem(item, picture, entries);
    return ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::embedded).toStdString();
}

// A store of its own packs beside the processor's library.
struct OwnStore
{
    OwnStore(LibraryTest& t, LibraryContext& base, std::vector<std::string> packTexts) : texts(std::move(packTexts))
    {
        std::vector<const char*> pointers;
        // The pointers are taken from the member and not from the parameter, because moving the
        // vector leaves the parameter without the strings. They stay good as long as texts is not
        // changed.
        for (const auto& s : texts)
            pointers.push_back(s.c_str());
        manager = std::make_unique<ZKStoreManager>(nullptr, pointers);
        context = std::make_unique<LibraryContext>(LibraryContext { base.processor, base.presets, *manager, base.shareService,
                                                                    base.files, {}, {}, {}, {}, {}, {} });
        store = std::make_unique<StoreComponent>(*context);
        // The same place and size the store has inside the panel, so positions measured here match
        // the real layout.
        store->setBounds(196, 0, 2048 - 196, 1209);
        store->setVisible(true);
        juce::ignoreUnused(t);
    }
    // The order of these members matters. They are destroyed from the last to the first, so the
    // component goes before its context, the context before the manager, and the texts go last.
    std::vector<std::string> texts;
    std::unique_ptr<ZKStoreManager> manager;
    std::unique_ptr<LibraryContext> context;
    std::unique_ptr<StoreComponent> store;
};
} // namespace

class StoreTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        panel->storeTab.triggerClick();
        pump();
    }
    StorePackDetail& detail() { return store().packDetail; }
    void openPack(int tile)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. It does keep the
        // next line from indexing past the last tile.
        ASSERT_LT(tile, store().grid.tiles.size());
        testsupport::Mouse(*store().grid.tiles[tile]).click({ 100.0f, 100.0f });
        ASSERT_TRUE(detail().isVisible());
    }
    // Whether an audition started since the last call (each one hands over a new tree).
    int auditionsSince()
    {
        // Compares which tree it is, not what the tree contains, so auditioning the same preset
        // again still counts. The answer is 0 or 1: two auditions between calls count as one.
        int n = processor->previewState != lastPreview ? 1 : 0;
        lastPreview = processor->previewState;
        return n;
    }
    void clickDetailRow(int row)
    {
        auto& list = detail().presetList;
        // Looks up whatever component lies at the middle of the row, as a real click would, so the
        // row has to be scrolled into view.
        auto* c = list.getComponentAt(list.getRowPosition(row, true).getCentre());
        ASSERT_NE(c, nullptr);
        testsupport::Mouse(*c).click({ 300.0f, 26.0f });
    }
    // Holding the tree also keeps it alive, so a later one can't turn up at the same address and
    // pass for it.
    juce::ValueTree lastPreview;
};

TEST_F(StoreTest, TheThreePacksSitInOneRowOfTiles)
{
    auto& s = store();
    ASSERT_TRUE(s.isVisible());
    ASSERT_EQ(s.grid.tiles.size(), 3);
    // Each step is 349: a tile of 307 and a gap of 42.
    const juce::Point<int> expected[] = { { 42, 42 }, { 391, 42 }, { 740, 42 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s.grid.tiles[i]->getPosition(), expected[i]);
        EXPECT_EQ(s.grid.tiles[i]->getWidth(), 307);
        EXPECT_EQ(s.grid.tiles[i]->getHeight(), 407);
        EXPECT_TRUE(s.grid.tiles[i]->thumbnail.isValid()) << i;
    }
    // The top gap of 42 and one row of 407.
    EXPECT_EQ(s.grid.getHeight(), 449);
    EXPECT_EQ(s.gridViewport.getBounds(), juce::Rectangle<int>(20, 126, s.getWidth() - 40, 999));
    const auto& tile = *s.grid.tiles[0];
    // 192 + 115 = 307, so the badge ends flush with the tile's right edge.
    EXPECT_EQ(tile.badgeArea, juce::Rectangle<float>(192, 0, 115, 42));
    EXPECT_EQ(tile.thumbnailArea, juce::Rectangle<float>(20, 20, 267, 265));
    EXPECT_EQ(tile.nameLabel.getBounds(), juce::Rectangle<int>(20, 305, 267, 34));
}

TEST_F(StoreTest, EachPackPictureIsDecodedOnce)
{
    auto& s = store();
    // A copied Image shares its pixel data, and == compares that shared data by identity. A second
    // decode would be unequal even with the same pixels.
    const auto first = s.grid.tiles[0]->thumbnail;
    s.refresh();
    EXPECT_EQ(s.grid.tiles[0]->thumbnail, first); // the same pixel data, not a new decode
}

TEST_F(StoreTest, SixPacksMakeTwoRowsAndBadgesFollowTheFlag)
{
    OwnStore own(*this, *context, { packText("Zero", 0, 2), packText("New", 1, 2), packText("Sale", 2, 2),
                                    packText("Three", 3, 2), packText("Five", 0, 2), packText("Six", 0, 1) });
    auto& s = *own.store;
    ASSERT_EQ(s.grid.tiles.size(), 6);
    // 42 + 4 * 349 = 1438, and this tile ends at 1745, inside the viewport's 1812. A sixth in the
    // row would end at 2094, so it wraps to y = 42 + 407 + 42 = 491.
    EXPECT_EQ(s.grid.tiles[4]->getPosition(), juce::Point<int>(1438, 42));
    EXPECT_EQ(s.grid.tiles[5]->getPosition(), juce::Point<int>(42, 491));
    EXPECT_EQ(s.grid.getHeight(), 898);

    // Without a badge the probe sees the picture area under it.
    const std::pair<int, juce::Colour> badges[] = { { 0, ZKLookAndFeel::MENU_HIGHLIGHT },
                                                    { 1, ZKLookAndFeel::MOD_GROUP_GLOBAL_COLOUR },
                                                    { 2, ZKLookAndFeel::KEY_HIGHLIGHT_COLOUR },
                                                    { 3, ZKLookAndFeel::MENU_HIGHLIGHT } };
    for (const auto& [tile, colour] : badges)
    {
        auto image = testsupport::paint(*s.grid.tiles[tile]);
        // The point (250, 38) lies in both the badge and the picture area, which is why flags 0
        // and 3 show the highlight colour here.
        EXPECT_TRUE(testsupport::probe(image, { "badge", { 250, 38 }, argb(colour) })) << tile;
        // No picture: the triangle on the highlight area.
        EXPECT_TRUE(testsupport::probe(image, { "triangle", { 139, 152 }, argb(ZKLookAndFeel::BASE_FONT_COLOR) })) << tile;
        EXPECT_TRUE(testsupport::probe(image, { "area", { 40, 40 }, argb(ZKLookAndFeel::MENU_HIGHLIGHT) })) << tile;
    }
    // Text in the picture field that is no image: the triangle too.
    OwnStore bad(*this, *context, { packText("Text Picture", 0, 1, "not a picture at all") });
    auto image = testsupport::paint(*bad.store->grid.tiles[0]);
    EXPECT_TRUE(testsupport::probe(image, { "triangle", { 139, 152 }, argb(ZKLookAndFeel::BASE_FONT_COLOR) }));
}

TEST_F(StoreTest, SearchIsTrimmedCaseBlindAndLimited)
{
    auto& s = store();
    struct Case
    {
        juce::String typed;
        int tiles;
    };
    // "o" occurs in all three packs, and an empty search brings them all back after the case that
    // finds none.
    const Case cases[] = { { "  deep  ", 1 }, { "MOTION", 1 }, { "o", 3 }, { "no such pack", 0 }, { "", 3 } };
    for (const auto& c : cases)
    {
        s.searchEditor.setText(c.typed, true);
        pump();
        EXPECT_EQ(s.grid.tiles.size(), c.tiles) << c.typed;
        EXPECT_EQ(s.filteredPacks.size(), c.tiles);
        if (c.tiles == 0)
        {
            EXPECT_EQ(s.grid.getHeight(), 0);
            auto image = testsupport::paint(s);
            // With no tiles the store paints a message instead. Any text will do: the check only
            // asks for more than 20 pixels that differ from the empty background.
            EXPECT_GT(testsupport::countInk(image.getClippedImage({ 20, 206, 1000, 40 }), juce::Colours::transparentBlack), 20);
        }
    }
    s.searchEditor.setText({}, false);
    // 61 characters are typed and the last one must be dropped.
    typeInto(s.searchEditor, juce::String::repeatedString("q", 61));
    EXPECT_EQ(s.searchEditor.getText().length(), 60);

    // The search survives a tab switch.
    s.searchEditor.setText("deep", true);
    pump();
    panel->libraryTab.triggerClick();
    pump();
    panel->storeTab.triggerClick();
    pump();
    EXPECT_EQ(s.grid.tiles.size(), 1);
}

TEST_F(StoreTest, APackPageListsItsPresetsAndAuditionsWithoutLoading)
{
    // Kept to show at the end that auditioning never changed the loaded preset.
    const auto current = library().getCurrentPreset().name;
    openPack(0);
    auto& d = detail();
    EXPECT_FALSE(store().gridViewport.isVisible());
    EXPECT_EQ(d.countLabel.getText(), "35 Presets");
    EXPECT_EQ(d.nameLabel.getText(), "Deep Foundations");
    EXPECT_TRUE(d.thumbnail.isValid());
    // Called for its side effect: it takes the present state as the starting point, so the next
    // call reports only what row 0 does.
    auditionsSince();

    // The first keyboard selection of row 0 auditions it.
    d.presetList.selectRow(0);
    EXPECT_EQ(auditionsSince(), 1);
    EXPECT_TRUE(processor->isPreviewing());
    EXPECT_EQ(library().getCurrentPreset().name, current);
    EXPECT_TRUE(panel->previewToggle.getToggleState());

    // Row 3 twice: twice; then row 4: once.
    clickDetailRow(3);
    EXPECT_EQ(auditionsSince(), 1);
    clickDetailRow(3);
    // The selection did not change here, so the click itself must restart the audition.
    EXPECT_EQ(auditionsSince(), 1);
    clickDetailRow(4);
    EXPECT_EQ(auditionsSince(), 1);
    EXPECT_EQ(store().previewedPreset, d.selectedElement());
    EXPECT_EQ(store().previewedPreset->getStringAttribute("name"), d.presets[4].name);

    // Back with a row selected stops the audition.
    d.backButton.triggerClick();
    pump();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(store().gridViewport.isVisible());
    EXPECT_FALSE(processor->isPreviewing());
    EXPECT_EQ(d.presetList.getNumSelectedRows(), 0);
    EXPECT_EQ(library().getCurrentPreset().name, current);
}

TEST_F(StoreTest, SortedRowsAuditionWhatTheyShow)
{
    openPack(1);
    auto& d = detail();
    struct Step
    {
        juce::Button* header;
        int mode;
    };
    // The first click on the tags header gives mode 4 and the second turns it round to 3. The name
    // header then gives 2, which the comparison below shows to be descending.
    const Step steps[] = { { &d.sortTagsButton, 4 }, { &d.sortTagsButton, 3 }, { &d.sortNameButton, 2 } };
    for (const auto& s : steps)
    {
        s.header->triggerClick();
        pump();
        EXPECT_EQ(d.sortMode, s.mode);
        EXPECT_NEAR(s.header->getAlpha(), 1.0f, 0.01f);
    }
    EXPECT_NEAR(d.sortTagsButton.getAlpha(), 0.5f, 0.01f);
    ASSERT_GE(d.presets.size(), 2);
    // Equal names are allowed, hence >= and not >.
    EXPECT_GE(d.presets[0].name.compareNatural(d.presets[1].name), 0);
    d.presetList.selectRow(0);
    ASSERT_NE(store().previewedPreset, nullptr);
    // The row number counts in the sorted list, so it has to be led back to the right element of
    // the pack, whose own order is different.
    EXPECT_EQ(store().previewedPreset->getStringAttribute("name"), d.presets[0].name);

    // A second pack keeps the order chosen.
    d.backButton.triggerClick();
    pump();
    openPack(2);
    // The sort mode belongs to the page and not to the pack, so opening another pack leaves it
    // alone.
    EXPECT_EQ(d.sortMode, 2);
}

TEST_F(StoreTest, APackOfOnePresetSaysOnePresetsAndAnEmptyPackSaysEmpty)
{
    OwnStore own(*this, *context, { packText("One", 0, 1), packText("None", 0, 0) });
    testsupport::Mouse(*own.store->grid.tiles[0]).click({ 50.0f, 50.0f });
    EXPECT_EQ(own.store->packDetail.countLabel.getText(), "1 Presets");
    // The grid is hidden while a pack page is open, so the second tile is clicked only after going
    // back.
    own.store->packDetail.backButton.triggerClick();
    pump();
    testsupport::Mouse(*own.store->grid.tiles[1]).click({ 50.0f, 50.0f });
    EXPECT_EQ(own.store->packDetail.getNumRows(), 0);
    auto image = testsupport::paint(own.store->packDetail);
    EXPECT_GT(testsupport::countInk(image.getClippedImage({ 68, 665, 1113, 40 }), ZKLookAndFeel::MENU_BACKGROUND), 20);
}

TEST_F(StoreTest, TheStoreTabReturnsToTheGridOnEveryResync)
{
    openPack(0);
    detail().presetList.selectRow(2);
    EXPECT_TRUE(processor->isPreviewing());
    panel->activePresetChanged("Init"); // an undo of a load, reported while the store shows
    // No pump comes before these checks: the return to the grid and the end of the audition must
    // happen within the call.
    EXPECT_TRUE(store().gridViewport.isVisible());
    EXPECT_FALSE(detail().isVisible());
    EXPECT_FALSE(processor->isPreviewing());
    // The resync must not switch tabs, so the library stays hidden.
    EXPECT_FALSE(librarian().isVisible());

    // The preview toggle with no pack preset picked: stops and shows off.
    panel->previewToggle.triggerClick();
    pump();
    EXPECT_FALSE(processor->isPreviewing());
    EXPECT_FALSE(panel->previewToggle.getToggleState());
}
} // namespace librarytest
