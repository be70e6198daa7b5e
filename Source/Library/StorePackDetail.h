#pragma once

// One pack's page inside the store: picture, name, author, date, description, the number of
// presets and the sortable list of its presets. Choosing a row auditions that preset
// without loading it. Message thread only.

#include "LibraryContext.h"

#include "BrevinaButtonLookAndFeels.h"
#include "ZKJuceButtons.h"

namespace brevina
{
class StoreComponent;

class StorePackDetail : public juce::Component, public juce::Button::Listener, public juce::ListBoxModel
{
public:
    StorePackDetail(StoreComponent* store, LibraryContext& context, ZKStoreManager& storeManager);
    ~StorePackDetail() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;
    int getNumRows() override { return presets.size(); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked(int, const juce::MouseEvent&) override {}
    void selectedRowsChanged(int row) override;
    void returnKeyPressed(int row) override;

    void show(ZKStoreItem* pack);
    void update();
    void refreshListBox();
    // Lets go of the shown pack before it is deleted: no row, no element is kept.
    void forget();
    // The pack element shown in the list's first selected row; null when none.
    juce::XmlElement* selectedElement();

    StoreComponent* store;
    LibraryContext& context;
    ZKStoreManager* storeManager;
    LibrarianSortButtonLookAndFeel sortLook;
    TransparentButtonLookAndFeel backLook;
    ZKJuceButtonText backButton;
    juce::ListBox presetList;
    // Each record beside the pack element it was read from, in the shown order.
    juce::Array<Preset> presets;
    juce::Array<juce::XmlElement*> elements;
    ZKStoreItem* pack = nullptr;
    juce::Image thumbnail;
    juce::Label nameLabel, authorCaption, authorLabel, dateLabel, countLabel, descriptionLabel;
    juce::Rectangle<float> thumbnailArea;
    int sortMode = 1;
    ZKJuceButtonText sortNameButton, sortTagsButton, sortAuthorButton;
    // -1: the first keyboard selection of row 0 auditions it too.
    int lastSelectedRow = -1;
    int lastClickedRow = -1;
};
} // namespace brevina
