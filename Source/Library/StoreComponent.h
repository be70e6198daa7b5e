#pragma once

// The Store tab: a search field over a grid of the pack store's packs, one tile per pack; a
// tile opens the pack's detail page, whose auditions pass through previewPreset. The
// authoring form lies over the grid while shown. A view: it owns no pack.

#include "StoreCreatePackComponent.h"
#include "StorePackDetail.h"

#include "ZKJuceDisplays.h"

#include <map>

namespace brevina
{
class StoreComponent;

class StoreItemComponent : public juce::Component
{
public:
    StoreItemComponent(ZKStoreItem* pack, juce::Image thumbnail);
    ~StoreItemComponent() override = default;
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    ZKStoreItem* pack;
    juce::Image thumbnail;
    juce::Label nameLabel;
    juce::Rectangle<float> thumbnailArea, badgeArea;
};

class StoreGridView : public juce::Component
{
public:
    ~StoreGridView() override
    {
        for (int i = tiles.size(); --i >= 0;)
            tiles.remove(i);
    }
    juce::OwnedArray<StoreItemComponent> tiles;
};

class StoreComponent : public juce::Component,
                       public juce::TextEditor::Listener,
                       public ZKStoreManagerListener,
                       public juce::ChangeListener
{
public:
    explicit StoreComponent(LibraryContext& context);
    ~StoreComponent() override;

    void setVisible(bool shouldBeVisible) override;
    void paint(juce::Graphics&) override;
    void resized() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void refresh() override;
    void previewPreset(juce::XmlElement* preset);
    // Before the form replaces its working pack: an audition that points into it ends.
    void forgetPack(const ZKStoreItem* pack);

    // A pack picture decoded from its text form; null when empty or not an image.
    static juce::Image decodeThumbnail(const juce::String& text);

    static constexpr int maxSearchLength = 60;

    LibraryContext& context;
    juce::Viewport gridViewport;
    StoreGridView grid;
    StoreShareComponent shareForm;
    juce::XmlElement* previewedPreset = nullptr;
    PluginPresetManager* presetManager;
    ZKStoreManager* storeManager;
    StorePackDetail packDetail;
    juce::Array<ZKStoreItem*> filteredPacks;
    ZKJuceTextEditor searchEditor;
    juce::String searchText;

private:
    // The store's packs never change once made, so each picture is decoded once.
    std::map<const ZKStoreItem*, juce::Image> thumbnails;
    juce::Image magnifier;
};
} // namespace brevina
