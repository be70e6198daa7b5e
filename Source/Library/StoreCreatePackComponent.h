#pragma once

// The pack-authoring form: the pack's texts, the list of preset files it will hold, and
// Save (a ".brevinaPack" file, made and written off the message thread), Preview In Store
// (the pack on the store's detail page) and Close.

#include "LibraryContext.h"

#include "ZKJuceButtons.h"

#include <atomic>

namespace brevina
{
class StoreComponent;

class StoreShareComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit StoreShareComponent(LibraryContext& context);
    ~StoreShareComponent() override;

    void visibilityChanged() override;
    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override;

    // The element of the pack the fields describe (the picture only when it passes the
    // checks below; the presets with files). Sets `thumbnailNote` when the picture was refused.
    std::unique_ptr<juce::XmlElement> makeItemXml();
    void exportPack();
    void previewInStore();
    // Writes the pack for the fields into the file, off the message thread; the status tells.
    void saveTo(const juce::File& target);
    bool isSaving() const { return saving; }

    // A picture is embedded only when it is a regular file of at most 1 MiB that decodes as a
    // PNG or JPEG of at most 2048 x 2048 pixels; otherwise the reason, and no picture.
    static bool readThumbnail(const juce::File& file, juce::MemoryBlock& bytes, juce::String& reason);
    // The whole number a text begins with (optional sign, digits), 0 when none.
    static int leadingInteger(const juce::String& text);

    LibraryContext& context;
    juce::Array<Preset> presets;
    std::unique_ptr<ZKStoreItem> item;
    juce::ImageComponent imageArea;
    juce::TextEditor nameEditor, skuEditor, descriptionEditor, presetListEditor, thumbnailPathEditor, authorEditor,
        versionEditor, flagEditor, dateEditor, priceEditor;
    ZKJuceButtonText saveButton, previewButton, closeButton;
    // Left of the buttons: "Saved <file>" or why not.
    juce::Label statusLabel;
    juce::String thumbnailNote;

private:
    struct SaveJob;
    void finishSave(bool written, const juce::String& message);
    juce::ThreadPool pool { 1 };
    std::atomic<bool> saving { false };
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace brevina
