/*
 * Shows one store pack as a page and lets the user sort and audition its presets. show() copies
 * the pack's texts into labels and fills two parallel lists, the parsed records for painting and
 * the pack's own XML elements for playback. refreshListBox() reorders both lists together, so one
 * row number serves for either. A row change, a repeated click or the return key ends in
 * selectedElement(), whose result goes to the store's previewPreset(). The elements are borrowed
 * from the pack, so forget() has to run before the pack goes away.
 */
#include "StorePackDetail.h"

#include "StoreComponent.h"

namespace brevina
{
namespace
{
using L = ZKLookAndFeel;
}

// The two looks are declared before the buttons in the class, so they exist when their addresses
// are passed here and outlive the buttons.
StorePackDetail::StorePackDetail(StoreComponent* s, LibraryContext& c, ZKStoreManager& manager)
    : store(s),
      context(c),
      storeManager(&manager),
      backButton("Back to store", this, &backLook),
      sortNameButton("Preset name", this, &sortLook),
      sortTagsButton("Tags", this, &sortLook),
      sortAuthorButton("Author", this, &sortLook)
{
    const std::tuple<juce::Label*, const char*, float, juce::Colour> labels[] = {
        { &nameLabel, "Bold", 66.0f, L::BASE_FONT_COLOR },      { &authorCaption, "Book", 22.0f, L::INACTIVE_FONT_COLOR },
        { &dateLabel, "Book", 22.0f, L::INACTIVE_FONT_COLOR },  { &descriptionLabel, "Book", 22.0f, L::BASE_FONT_COLOR },
        { &authorLabel, "Bold", 35.75f, L::BASE_FONT_COLOR },   { &countLabel, "Bold", 35.75f, L::BASE_FONT_COLOR },
    };
    for (const auto& [label, style, height, colour] : labels)
    {
        label->setFont(L::getNimbusSansFont(style, height));
        label->setColour(juce::Label::textColourId, colour);
    }
    authorCaption.setText("Author", juce::dontSendNotification);
    // Each header button keeps its own on/off state, which buttonClicked() reads as that column's
    // sort direction.
    for (auto* b : { &sortNameButton, &sortTagsButton, &sortAuthorButton })
    {
        b->setClickingTogglesState(true);
        addAndMakeVisible(b);
    }
    presetList.setRowHeight(52);
    // The vertical step equals the row height, so one scroll step moves the list by one whole row.
    presetList.getViewport()->setSingleStepSizes(20, 52);
    presetList.setModel(this);
    // The list has to stay see-through, because paint() draws the "Empty" text on the page behind
    // it.
    presetList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    presetList.getViewport()->setScrollBarThickness(11);
    addAndMakeVisible(presetList);
    for (juce::Component* child : std::initializer_list<juce::Component*> { &backButton, &nameLabel, &descriptionLabel,
                                                                           &authorCaption, &authorLabel, &dateLabel, &countLabel })
        addAndMakeVisible(child);
}

StorePackDetail::~StorePackDetail()
{
    for (auto* b : { &backButton, &sortNameButton, &sortTagsButton, &sortAuthorButton })
        b->setLookAndFeel(nullptr);
    // The presets array is declared after the list box and is destroyed before it, so the list
    // must stop asking this object for rows while the array still exists.
    presetList.setModel(nullptr);
}

void StorePackDetail::resized()
{
    backButton.setBounds(30, 64, 178, 28);
    nameLabel.setBounds(550, 123, 469, 84);
    authorCaption.setBounds(550, 206, 290, 28); // the author's width: the caption reads unsquashed
    dateLabel.setBounds(846, 206, 108, 28);
    authorLabel.setBounds(550, 231, 290, 46);
    countLabel.setBounds(846, 231, 144, 46);
    descriptionLabel.setBounds(550, 301, 635, 159);
    thumbnailArea = { 68.0f, 126.0f, 412.0f, 412.0f };
    sortNameButton.setBounds(93, 600, 270, 39);
    sortTagsButton.setBounds(420, 600, 151, 39);
    sortAuthorButton.setBounds(825, 600, 181, 39);
    presetList.setBounds(68, 645, 1113, 490);
}

void StorePackDetail::paint(juce::Graphics& g)
{
    g.fillAll(L::MENU_BACKGROUND);
    const auto b = backButton.getBounds().toFloat();
    g.setColour(L::BASE_FONT_COLOR);
    // The two strokes form a left-pointing arrow just outside the button. With the bounds set in
    // resized() it runs from (33, 64) to (18, 78) and back to (33, 92).
    g.drawLine(b.getX() + 3.0f, b.getY(), b.getX() - 12.0f, b.getY() + b.getHeight() / 2.0f, 3.0f);
    g.drawLine(b.getX() - 12.0f, b.getY() + b.getHeight() / 2.0f, b.getX() + 3.0f, b.getBottom(), 3.0f);
    g.setColour(L::MENU_HIGHLIGHT);
    g.fillRoundedRectangle(thumbnailArea, 14.0f);
    if (thumbnail.isValid())
        g.drawImage(thumbnail, thumbnailArea, juce::RectanglePlacement::stretchToFit);
    else
    {
        // Without a decoded picture a triangle stands in the middle of the square: the centre is
        // (274, 332), so its tip lies at (309, 332).
        const auto c = thumbnailArea.getCentre();
        juce::Path triangle;
        triangle.addTriangle(c + juce::Point<float>(-35.0f, -39.0f), c + juce::Point<float>(-35.0f, 39.0f), c + juce::Point<float>(35.0f, 0.0f));
        g.setColour(L::BASE_FONT_COLOR);
        g.fillPath(triangle);
    }
    if (presets.isEmpty())
    {
        const auto list = presetList.getBounds();
        g.setColour(L::MENU_HIGHLIGHT);
        g.fillRect(list.getX(), list.getY(), list.getWidth(), 1);
        g.setColour(L::INACTIVE_FONT_COLOR);
        g.setFont(L::getNimbusSansFont("Book", 28.0f));
        g.drawText("Empty", list.translated(0, 20), juce::Justification::centredTop, true);
    }
}

// A null pack empties both lists and still makes the page visible. The sort mode is kept from one
// pack to the next, so a new pack opens in the order last chosen.
void StorePackDetail::show(ZKStoreItem* p)
{
    pack = p;
    presets.clearQuick();
    elements.clearQuick();
    if (pack != nullptr)
    {
        nameLabel.setText(pack->name, juce::dontSendNotification);
        descriptionLabel.setText(pack->description, juce::dontSendNotification);
        authorLabel.setText(pack->author, juce::dontSendNotification);
        dateLabel.setText(pack->date, juce::dontSendNotification);
        countLabel.setText(juce::String(pack->presets.size()) + " Presets", juce::dontSendNotification);
        thumbnail = StoreComponent::decodeThumbnail(pack->thumbnail);
        // Both lists grow in the same pass, which keeps presets[i] and elements[i] describing the
        // same preset.
        for (auto* element : pack->presets)
        {
            presets.add(PluginPresetManager::getPresetFromXmlData(element->toString()));
            elements.add(element);
        }
    }
    update();
    refreshListBox();
    setVisible(true);
}

void StorePackDetail::forget()
{
    // Deselecting comes first. If a row was selected, the list box calls selectedRowsChanged(-1)
    // at once, and the store is handed a null element instead of one from the pack being dropped.
    presetList.deselectAllRows();
    pack = nullptr;
    presets.clearQuick();
    elements.clearQuick();
    presetList.updateContent();
}

void StorePackDetail::update()
{
    if (pack != nullptr)
        presetList.deselectAllRows();
}

void StorePackDetail::refreshListBox()
{
    // Fewer than two rows, or a mode outside 1 to 6, leaves the pack's own order. Only the sort is
    // skipped; the headers and the list are still refreshed below.
    if (presets.size() >= 2 && sortMode >= 1 && sortMode <= 6)
    {
        // Records and their elements are sorted together, so a row auditions what it shows.
        struct Row
        {
            Preset preset;
            juce::XmlElement* element;
        };
        std::vector<Row> sorted;
        for (int i = 0; i < presets.size(); ++i)
            sorted.push_back({ presets[i], elements[i] });
        // Modes come in pairs, name 1 and 2, tags 3 and 4, author 5 and 6, with the even one
        // descending. Mode 4 gives 4 % 2 == 0, so descending is 1, and it falls in the tags
        // branch.
        const int descending = sortMode % 2 == 0 ? 1 : 0;
        std::sort(sorted.begin(), sorted.end(), [this, descending](const Row& a, const Row& b) {
            int c = 0;
            if (sortMode <= 2)
                c = Preset::NameSorter { descending }.compareElements(a.preset, b.preset);
            else if (sortMode <= 4)
                c = Preset::TagsSorter { descending }.compareElements(a.preset, b.preset);
            else
                c = Preset::AuthorSorter { descending }.compareElements(a.preset, b.preset);
            // Turns the three-way result into the strict "comes before" that std::sort requires;
            // equal rows must answer false in both directions.
            return c < 0;
        });
        presets.clearQuick();
        elements.clearQuick();
        for (const auto& row : sorted)
        {
            presets.add(row.preset);
            elements.add(row.element);
        }
    }
    sortNameButton.setAlpha(sortMode == 1 || sortMode == 2 ? 1.0f : 0.5f);
    sortTagsButton.setAlpha(sortMode == 3 || sortMode == 4 ? 1.0f : 0.5f);
    sortAuthorButton.setAlpha(sortMode == 5 || sortMode == 6 ? 1.0f : 0.5f);
    // The list box keeps its selection by row number, so after a new sort the mark stays on the
    // same row while another preset may now stand there.
    presetList.updateContent();
    presetList.repaint();
    repaint();
}

void StorePackDetail::buttonClicked(juce::Button* b)
{
    if (b == &backButton)
    {
        // The page hides only when it sits inside a store component. The pack and its rows stay
        // held while hidden, until show() replaces them or forget() drops them.
        if (auto* s = findParentComponentOfClass<StoreComponent>())
        {
            s->gridViewport.setVisible(true);
            setVisible(false);
            s->refresh();
        }
        return;
    }
    const std::pair<juce::Button*, int> headers[] = { { &sortNameButton, 1 }, { &sortTagsButton, 3 }, { &sortAuthorButton, 5 } };
    for (const auto& [header, mode] : headers)
        if (b == header)
        {
            // The button has already flipped its state when this runs. The first click on "Tags"
            // turns it on and gives 3 + 1 = 4, descending; the next click gives 3, ascending.
            sortMode = mode + (header->getToggleState() ? 1 : 0);
            refreshListBox();
            return;
        }
}

void StorePackDetail::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    // A list box may ask for rows beyond the last item, to fill its visible area.
    if (!juce::isPositiveAndBelow(row, presets.size()))
        return;
    const auto& preset = presets.getReference(row);
    g.setColour(L::MENU_HIGHLIGHT);
    g.fillRect(0, 0, width, 1);
    if (selected)
    {
        g.setColour(L::MENU_SELECTED);
        g.fillRect(0, 0, width, height);
    }
    // Marks the row that selectedElement() would return. At the row height of 52 the bar is 52 /
    // 10 = 5 pixels wide.
    if (presetList.getNumSelectedRows() > 0 && presetList.getSelectedRow(0) == row)
    {
        g.setColour(L::BASE_FONT_COLOR);
        g.fillRect(0, 0, height / 10, height);
    }
    g.setColour(L::BASE_FONT_COLOR);
    g.setFont(L::getNimbusSansFont("Book", 30.0f));
    g.drawFittedText(preset.name, { 86, 0, 325, height }, juce::Justification::centredLeft, 1, 1.0f);
    g.drawFittedText(preset.tags.joinIntoString(" "), { 413, 0, 335, height }, juce::Justification::centredLeft, 1, 1.0f);
    g.drawFittedText(preset.author, { 818, 0, 250, height }, juce::Justification::centredLeft, 1, 1.0f);
}

juce::XmlElement* StorePackDetail::selectedElement()
{
    if (presetList.getNumSelectedRows() == 0)
        return nullptr;
    const int row = presetList.getSelectedRow(0);
    return juce::isPositiveAndBelow(row, elements.size()) ? elements[row] : nullptr;
}

void StorePackDetail::selectedRowsChanged(int row)
{
    // Reports that repeat the last row are dropped here, so they do not restart the audition.
    // Deselecting reports -1, which also makes the next choice of the same row count as new.
    if (row == lastSelectedRow)
        return;
    lastSelectedRow = row;
    if (store != nullptr)
        store->previewPreset(selectedElement());
}

void StorePackDetail::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    // A second click on a selected row changes no selection, so selectedRowsChanged() stays silent
    // and the repeat is started here. The first click on row 3 only stores 3; the next one finds
    // it equal and auditions again.
    if (row == lastClickedRow && store != nullptr)
        store->previewPreset(selectedElement());
    lastClickedRow = row;
}

void StorePackDetail::returnKeyPressed(int)
{
    if (store != nullptr)
        store->previewPreset(selectedElement());
}
} // namespace brevina
