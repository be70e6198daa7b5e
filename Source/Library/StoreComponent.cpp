/*
 * Shows the store's packs as a searchable grid of five columns and hands a clicked pack to the
 * detail page. refresh filters the manager's items by name and rebuilds the tiles; search edits,
 * store manager notifications and becoming visible all lead to it. Tiles, filteredPacks, the
 * picture cache and previewedPreset hold plain pointers to data owned elsewhere, which is why the
 * pack form calls forgetPack before it replaces its own pack. Auditions go through previewPreset
 * to the processor, and the panel's toggle is then synced from the result.
 */
#include "StoreComponent.h"

#include "BrevinaImages.h"
#include "PresetPanel.h"
#include "SynthBaseProcessor.h"

namespace brevina
{
namespace
{
using L = ZKLookAndFeel;
}

// The text has to be in the form MemoryBlock::toBase64Encoding writes, a byte count and a dot
// before the data, which differs from standard Base64.
juce::Image StoreComponent::decodeThumbnail(const juce::String& text)
{
    if (text.isEmpty())
        return {};
    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding(text) || bytes.isEmpty())
        return {};
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}

// ---------------------------------------------------------------- tiles

StoreItemComponent::StoreItemComponent(ZKStoreItem* p, juce::Image picture) : pack(p), thumbnail(std::move(picture))
{
    nameLabel.setFont(L::getNimbusSansFont("Book", 34.0f));
    nameLabel.setColour(juce::Label::textColourId, L::BASE_FONT_COLOR);
    // A Label would otherwise take the click itself, and pressing on the name would not reach the
    // tile's mouseDown.
    nameLabel.setInterceptsMouseClicks(false, false);
    nameLabel.setText(pack != nullptr ? pack->name : juce::String(), juce::dontSendNotification);
    addAndMakeVisible(nameLabel);
}

void StoreItemComponent::resized()
{
    // Each part takes its wanted size or what is left, so no size goes negative on a small tile.
    // At 307 x 407 the picture is 267 x 265 at (20, 20), the gap is 20 and the name is 34 high at
    // y 305.
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    badgeArea = { w - juce::jmin(115.0f, w), 0.0f, juce::jmin(115.0f, w), juce::jmin(42.0f, h) };
    const float iw = juce::jmax(0.0f, w - 40.0f), ih = juce::jmax(0.0f, h - 40.0f);
    const float t = juce::jmin(ih, 265.0f);
    thumbnailArea = { 20.0f, 20.0f, iw, t };
    const float gap = juce::jmin(20.0f, ih - t), n = juce::jmin(34.0f, ih - t - gap);
    nameLabel.setBounds(juce::Rectangle<float>(20.0f, 20.0f + t + gap, iw, n).toNearestInt());
}

void StoreItemComponent::paint(juce::Graphics& g)
{
    g.fillAll(L::COMBOBOX_BACKGROUND);
    g.setColour(L::MENU_HIGHLIGHT);
    g.fillRect(thumbnailArea);
    if (thumbnail.isValid())
        g.drawImage(thumbnail, thumbnailArea, juce::RectanglePlacement::stretchToFit);
    else
    {
        // Without a picture a right-pointing triangle is drawn instead. For a 267 x 265 picture
        // area at (20, 20) its corners are (110, 100), (110, 205) and (197, 152.5).
        const float a = juce::jmax(0.0f, thumbnailArea.getWidth() - 180.0f), b = juce::jmax(0.0f, thumbnailArea.getHeight() - 160.0f);
        const juce::Point<float> p(thumbnailArea.getX() + 90.0f, thumbnailArea.getY() + 80.0f);
        juce::Path triangle;
        triangle.addTriangle(p, { p.x, p.y + b }, { p.x + a, p.y + b / 2.0f });
        g.setColour(L::BASE_FONT_COLOR);
        g.fillPath(triangle);
    }
    // Flag 1 gives the NEW! badge and 2 the SALE badge; other values, or a null pack, give none.
    const int flag = pack != nullptr ? pack->flag : 0;
    if (flag == 1 || flag == 2)
    {
        g.setColour(flag == 1 ? L::MOD_GROUP_GLOBAL_COLOUR : L::KEY_HIGHLIGHT_COLOUR);
        const auto r = badgeArea;
        g.fillRoundedRectangle(r, 11.0f);
        // These two quarter rectangles square off the top-left and bottom-right corners, so only
        // the other two stay rounded.
        g.fillRect(r.getX(), r.getY(), r.getWidth() / 2.0f, r.getHeight() / 2.0f);
        g.fillRect(r.getX() + r.getWidth() / 2.0f, r.getY() + r.getHeight() / 2.0f, r.getWidth() / 2.0f, r.getHeight() / 2.0f);
        g.setColour(L::MENU_SEPARATOR);
        g.setFont(L::getNimbusSansFont("Bold", 21.0f));
        g.drawText(flag == 1 ? "NEW!" : "SALE", r, juce::Justification::centred, true);
    }
}

void StoreItemComponent::mouseDown(const juce::MouseEvent&)
{
    auto* store = findParentComponentOfClass<StoreComponent>();
    if (store == nullptr)
        return;
    // Grid and detail page are swapped here; StoreComponent::setVisible(true) swaps them back.
    store->gridViewport.setVisible(false);
    store->packDetail.show(pack);
    store->packDetail.toFront(true);
}

// ---------------------------------------------------------------- the store

StoreComponent::StoreComponent(LibraryContext& c)
    : context(c),
      shareForm(c),
      presetManager(&c.presets),
      storeManager(&c.store),
      packDetail(this, c, c.store)
{
    magnifier = BrevinaImages::get("magnifier.png");
    grid.setBounds(0, 0, 1000, 1000);
    searchEditor.setListener(this);
    searchEditor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchEditor.setColour(juce::TextEditor::highlightColourId, L::BASE_FONT_COLOR.withAlpha(static_cast<juce::uint8>(0x33)));
    searchEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchEditor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchEditor.setColour(juce::TextEditor::textColourId, L::BASE_FONT_COLOR);
    searchEditor.setFont(L::getNimbusSansFont("Book", 28.0f));
    searchEditor.setInputRestrictions(maxSearchLength);
    gridViewport.setScrollBarsShown(true, true, false, false);
    // The false keeps the viewport from deleting grid, which is a member of this component.
    gridViewport.setViewedComponent(&grid, false);

    addChildComponent(packDetail);
    addAndMakeVisible(searchEditor);
    addAndMakeVisible(gridViewport);
    addChildComponent(shareForm);
    // The manager is followed by two routes: its own listener interface calls refresh directly,
    // and its change messages arrive through changeListenerCallback.
    storeManager->addListener(this);
    storeManager->addChangeListener(this);
}

StoreComponent::~StoreComponent()
{
    storeManager->removeChangeListener(this);
    storeManager->removeListener(this);
}

void StoreComponent::setVisible(bool shouldBeVisible)
{
    // This has to come before refresh, which returns at once while the component is not visible.
    juce::Component::setVisible(shouldBeVisible);
    if (shouldBeVisible)
    {
        gridViewport.setVisible(true);
        packDetail.setVisible(false);
        refresh();
    }
}

void StoreComponent::resized()
{
    searchEditor.setBounds(460, 53, 607, 53);
    packDetail.setBounds(4, 4, juce::jmax(0, getWidth() - 8), juce::jmax(0, getHeight() - 8));
    const int b = searchEditor.getBottom();
    // The search field ends at y 106, so the viewport starts at 126 and is 999 high.
    gridViewport.setBounds(20, b + 20, getWidth() - 40, 1105 - b);
    const int s = gridViewport.getScrollBarThickness();
    // Only the width follows the viewport; the height is kept because refresh sets it from the
    // tiles.
    grid.setBounds(s, 0, juce::jmax(0, gridViewport.getWidth() - 2 * s), juce::jmax(0, grid.getHeight()));
    shareForm.setBounds(gridViewport.getBounds());
}

void StoreComponent::paint(juce::Graphics& g)
{
    g.setColour(L::BASE_FONT_COLOR);
    g.setFont(L::getNimbusSansFont("Regular", 63.0f));
    g.drawText("Store", juce::Rectangle<int>(60, 35, 188, 73), juce::Justification::centredLeft, true);
    g.setColour(L::COMBOBOX_BACKGROUND);
    g.fillRoundedRectangle(420.0f, 43.0f, 655.0f, 53.0f, 8.0f);
    if (magnifier.isValid())
        g.drawImageWithin(magnifier, 430, 61, 20, 20, juce::RectanglePlacement::centred);
    if (filteredPacks.isEmpty())
    {
        g.setColour(L::INACTIVE_FONT_COLOR);
        g.setFont(L::getNimbusSansFont("Book", 28.0f));
        g.drawText("Empty", gridViewport.getBounds().translated(0, 80), juce::Justification::centredTop, true);
    }
}

void StoreComponent::textEditorTextChanged(juce::TextEditor& e)
{
    if (&e != &searchEditor)
        return;
    searchText = searchEditor.getText().trim();
    refresh();
}

void StoreComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == storeManager)
        refresh();
}

void StoreComponent::refresh()
{
    // A hidden store does no work. Changes that arrive meanwhile are picked up when
    // setVisible(true) calls refresh.
    if (!isVisible())
        return;
    filteredPacks.clearQuick();
    for (auto* pack : storeManager->items)
        if (searchText.isEmpty() || pack->name.containsIgnoreCase(searchText))
            filteredPacks.add(pack);
    // grid.tiles owns the tiles, and a component leaves its parent when it is destroyed, so
    // removing it from the array is enough.
    for (int i = grid.tiles.size(); --i >= 0;)
        grid.tiles.remove(i);
    for (int i = 0; i < filteredPacks.size(); ++i)
    {
        auto* pack = filteredPacks[i];
        // The cache is keyed by the pack's address, so it relies on the manager's packs staying
        // alive. A picture that fails to decode is stored as a null image and not tried again.
        auto found = thumbnails.find(pack);
        if (found == thumbnails.end())
            found = thumbnails.emplace(pack, decodeThumbnail(pack->thumbnail)).first;
        auto* tile = new StoreItemComponent(pack, found->second);
        // Tiles are 307 x 407 with gaps of 42 both ways. Index 7 is column 2, row 1, which puts it
        // at x 740, y 491.
        tile->setBounds((i % 5) * 349 + 42, (i / 5) * 449 + 42, 307, 407);
        grid.addAndMakeVisible(tile);
        grid.tiles.add(tile);
    }
    // Tiles are equally high and placed row by row, so the last one reaches lowest. With seven
    // packs the last has index 6 in row 1, and the height is 491 + 407 = 898.
    grid.setSize(grid.getWidth(), grid.tiles.isEmpty() ? 0 : grid.tiles.getLast()->getBottom());
    packDetail.update();
    repaint();
}

void StoreComponent::previewPreset(juce::XmlElement* preset)
{
    // The pointer is borrowed from a pack and stays valid only while that pack lives; null ends
    // the audition.
    previewedPreset = preset;
    context.processor.previewStateFromXML(preset);
    // The processor is asked for the outcome, so the list selection and the toggle follow what it
    // really does and not what was requested.
    if (!context.processor.isPreviewing())
        packDetail.presetList.deselectAllRows();
    if (auto* panel = findParentComponentOfClass<PresetPanel>())
        panel->syncToggles();
}

void StoreComponent::forgetPack(const ZKStoreItem* pack)
{
    if (pack == nullptr)
        return;
    // previewedPreset points into a pack's presets, so the audition ends only if it came from this
    // pack; one from another pack plays on.
    if (previewedPreset != nullptr && pack->presets.contains(previewedPreset))
    {
        previewedPreset = nullptr;
        context.processor.previewStateFromXML(nullptr);
    }
    if (packDetail.pack == pack)
        packDetail.forget();
}
} // namespace brevina
