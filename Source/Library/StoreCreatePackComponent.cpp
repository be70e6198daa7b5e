/*
 * Turns the form's fields, a picture file and a list of preset files into a pack, to be shown in
 * the store or saved to disk. Both ways read the picture with readThumbnail and end in
 * ZKStoreManager::makeStoreItem. The preview runs wholly on the message thread and replaces item
 * with the pack read back from the XML. A save passes from exportPack through saveTo to a SaveJob,
 * which copies the fields before it is queued, does its file work on the pool's thread and posts
 * the result to finishSave.
 */
#include "StoreCreatePackComponent.h"

#include "ImageHeader.h"
#include "StoreComponent.h"

#include "Platform/RegularFile.h"
#include "StateIntake.h"

namespace brevina
{
namespace
{
using L = ZKLookAndFeel;
// The messages in readThumbnail spell out 1 MiB and 2048 x 2048, so they have to change together
// with these limits.
constexpr size_t maxThumbnailBytes = 1u << 20;
constexpr int maxThumbnailSide = 2048;
// This shortens only the paths shown in the list; the presets keep their full paths for reading.
constexpr int maxListedPathLength = 200;
} // namespace

// Reads an optional sign and the digits after it, and ignores the rest: " 12abc" gives 12, "-3.5"
// gives -3. Text with no leading digits gives 0, as do the fields' initial texts "version" and
// "flag".
int StoreShareComponent::leadingInteger(const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // The sum is capped at the largest int after each digit, so a long run of digits cannot
    // overflow the long long: 99999999999 gives 2147483647, and with a minus sign -2147483647.
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin(value * 10 + (*p - '0'), static_cast<long long>(std::numeric_limits<int>::max()));
    return static_cast<int>(negative ? -value : value);
}

// Returns true only with the checked file bytes in bytes. On false, bytes is empty and reason
// holds a text for the status line; on success reason is left as it was.
bool StoreShareComponent::readThumbnail(const juce::File& file, juce::MemoryBlock& bytes, juce::String& reason)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    // Only a regular file of a bounded size is read, and a device or a pipe never waited on.
    const auto read = platform::readRegularFile(path.toStdString(), maxThumbnailBytes);
    bool ok = false;
    switch (read.status)
    {
    case platform::FileReadStatus::ok:
        ok = !read.bytes.empty();
        if (ok)
            bytes.append(read.bytes.data(), read.bytes.size());
        else
            reason = "no picture: " + path + " could not be read";
        break;
    case platform::FileReadStatus::notRegular: reason = "no picture: " + path + " is not a regular file"; break;
    case platform::FileReadStatus::tooLarge: reason = "no picture: " + path + " is larger than 1 MiB"; break;
    case platform::FileReadStatus::missing:
    case platform::FileReadStatus::unreadable: reason = "no picture: " + path + " cannot be opened"; break;
    }
    if (ok)
    {
        // The size is taken from the header before anything is decoded, because a compressed file
        // under 1 MiB can still declare an enormous image. Only a picture of at most 2048 a side
        // gets as far as the full decode.
        ImageSize size;
        if (!readImageSize(bytes.getData(), bytes.getSize(), size))
        {
            reason = "no picture: " + path + " is not a PNG or JPEG file";
            ok = false;
        }
        else if (size.width > maxThumbnailSide || size.height > maxThumbnailSide || size.width <= 0 || size.height <= 0)
        {
            reason = "no picture: " + path + " is larger than 2048 x 2048";
            ok = false;
        }
        else if (!juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize()).isValid())
        {
            reason = "no picture: " + path + " does not decode";
            ok = false;
        }
    }
    // Both callers ignore the return value and pass the block on, so it has to be empty after a
    // failure.
    if (!ok)
        bytes.reset();
    return ok;
}

StoreShareComponent::StoreShareComponent(LibraryContext& c)
    : context(c),
      item(std::make_unique<ZKStoreItem>()),
      saveButton("Save", this, nullptr),
      previewButton("Preview In Store", this, nullptr),
      closeButton("Close", this, nullptr)
{
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &imageArea, &nameEditor, &skuEditor, &descriptionEditor, &presetListEditor, &authorEditor, &thumbnailPathEditor,
             &versionEditor, &flagEditor, &priceEditor, &dateEditor, &saveButton, &previewButton, &closeButton, &statusLabel })
        addAndMakeVisible(child);
    // One table drives the texts, colours and fonts, so a new field needs a row here as well as a
    // place in the child list above.
    const std::pair<juce::TextEditor*, juce::String> defaults[] = {
        { &nameEditor, "Name" },           { &skuEditor, "sku" },          { &authorEditor, "author" },
        { &thumbnailPathEditor, "/thumbnail.png" }, { &versionEditor, "version" }, { &flagEditor, "flag" },
        { &priceEditor, "$4.99 USD" },    { &dateEditor, juce::Time::getCurrentTime().formatted("%Y-%m-%d") },
        { &descriptionEditor, "description" }, { &presetListEditor, {} },
    };
    for (const auto& [editor, text] : defaults)
        editor->setText(text, false);
    // The list is for display only; the pack is built from the presets array, not from this text.
    presetListEditor.setEnabled(false);
    for (const auto& [editor, text] : defaults)
    {
        editor->setColour(juce::TextEditor::backgroundColourId, L::COMBOBOX_BACKGROUND);
        editor->setColour(juce::TextEditor::outlineColourId, L::MENU_SEPARATOR);
    }
    descriptionEditor.setMultiLine(true, true);
    presetListEditor.setMultiLine(true, true);
    presetListEditor.setJustification(juce::Justification::topLeft);
    for (const auto& [editor, text] : defaults)
        editor->setFont(L::getNimbusSansFont("Book", 28.0f));
    statusLabel.setFont(L::getNimbusSansFont("Book", 24.0f));
    statusLabel.setColour(juce::Label::textColourId, L::BASE_FONT_COLOR);
    statusLabel.setJustificationType(juce::Justification::centredRight);
}

StoreShareComponent::~StoreShareComponent()
{
    // A save in flight finishes its write (bounded); its answer finds no form and is dropped.
    pool.removeAllJobs(false, 10000);
}

void StoreShareComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int iw = juce::jmax(0, W - 40);
    int r = juce::jmax(0, H - 40), y = 20;
    // Hands out the height from the top: each row gets what it asks for or what is left in r, so
    // the later ones shrink first. At a height of 999, r starts at 959 and the picture area ends
    // up with 89 of its 200.
    auto take = [&](juce::Component& c, int h) {
        const int used = juce::jmin(h, r);
        c.setBounds(20, y, iw, used);
        y += used;
        r -= used;
    };
    for (auto* e : { &dateEditor, &nameEditor, &skuEditor, &authorEditor, &versionEditor, &flagEditor, &priceEditor, &thumbnailPathEditor })
        take(*e, 40);
    take(descriptionEditor, 200);
    take(presetListEditor, 350);
    take(imageArea, 200);
    const int h = juce::jmin(40, r);
    // Centres a 450-wide strip for the three buttons. At a width of 1000, u is 255, the buttons
    // start at 280, 430 and 580, and the status text ends at 270.
    const int u = (iw - 450) / 2;
    const int by = juce::jmax(40, H) - 20 - h - (40 - h) / 2;
    previewButton.setBounds(u + 25, by, 140, 40);
    closeButton.setBounds(u + 175, by, 140, 40);
    saveButton.setBounds(u + 325, by, 140, 40);
    statusLabel.setBounds(20, by, juce::jmax(0, u + 15 - 20), 40);
}

void StoreShareComponent::visibilityChanged()
{
    // Runs on hiding as well as on showing, and packPresets also calls it directly. Presets
    // without a file are left out of the list.
    juce::String text;
    for (const auto& p : presets)
        if (p.file.isNotEmpty())
            text << p.file.substring(0, maxListedPathLength) << "\n";
    presetListEditor.setText(text, false);
}

void StoreShareComponent::buttonClicked(juce::Button* b)
{
    if (b == &saveButton)
        exportPack();
    else if (b == &previewButton)
        previewInStore();
    else if (b == &closeButton)
        setVisible(false);
}

std::unique_ptr<juce::XmlElement> StoreShareComponent::makeItemXml()
{
    // The fields are written into item, the form's working pack, so it changes even if the preview
    // later fails.
    item->name = nameEditor.getText().trim();
    item->sku = skuEditor.getText().trim();
    item->description = descriptionEditor.getText().trim();
    item->date = dateEditor.getText().trim();
    item->author = authorEditor.getText().trim();
    item->version = leadingInteger(versionEditor.getText());
    item->price = priceEditor.getText().trim();
    item->flag = leadingInteger(flagEditor.getText());
    juce::MemoryBlock picture;
    // Cleared first, so that a note from an earlier attempt does not appear beside this preview.
    thumbnailNote = {};
    const auto path = thumbnailPathEditor.getText().trim();
    // juce::File expects an absolute path. An empty or relative one therefore means a pack without
    // a picture, and no note is given.
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path))
        readThumbnail(juce::File(path), picture, thumbnailNote);
    juce::Array<juce::File> files;
    for (const auto& p : presets)
        if (p.file.isNotEmpty() && juce::File::isAbsolutePath(p.file))
            files.add(juce::File(p.file));
    std::vector<ZKStoreManager::PackEntry> entries;
    for (const auto& f : files)
    {
        // A file that cannot be read within the size limit is skipped, and the pack is made from
        // the others.
        auto read = state::readFileBytes(f, PackLimits().maxEntryBytes);
        if (!read)
            continue;
        ZKStoreManager::PackEntry entry;
        entry.data = std::move(read.bytes);
        entry.name = f.getFileName();
        entry.time = f.getLastModificationTime();
        entries.push_back(std::move(entry));
    }
    return ZKStoreManager::makeStoreItem(*item, picture, entries);
}

void StoreShareComponent::previewInStore()
{
    auto* store = findParentComponentOfClass<StoreComponent>();
    if (store == nullptr)
        return;
    auto element = makeItemXml();
    // The pack is written to XML and read back, so the store shows what the pack format carries
    // and not just the contents of the fields.
    auto next = ZKStoreManager::getItemFromPackXml(element.get(), "preview");
    element.reset();
    if (next == nullptr)
    {
        statusLabel.setText("The pack cannot be read back", juce::dontSendNotification);
        return;
    }
    // The store and its detail page let go of the old pack before it goes.
    store->forgetPack(item.get());
    item = std::move(next);
    // When the picture was fine the note is empty, which also clears an older message.
    statusLabel.setText(thumbnailNote, juce::dontSendNotification);
    store->gridViewport.setVisible(false);
    store->packDetail.show(item.get());
    store->packDetail.toFront(true);
}

void StoreShareComponent::exportPack()
{
    // The dialog answers later, when the form may already be deleted; the SafePointer is null by
    // then and the answer is dropped.
    juce::Component::SafePointer<StoreShareComponent> safe(this);
    auto done = [safe](const juce::File& chosen) {
        if (safe == nullptr)
            return;
        // An empty File means cancelled, both from choosePackFile and from the FileChooser.
        if (chosen == juce::File())
        {
            safe->statusLabel.setText("Not saved: cancelled", juce::dontSendNotification);
            return;
        }
        safe->saveTo(chosen);
    };
    if (context.choosePackFile)
    {
        context.choosePackFile(this, done);
        return;
    }
    // The chooser is a member because launchAsync returns at once and the object has to outlive
    // this call while the dialog is open.
    chooser = std::make_unique<juce::FileChooser>("Save as...", juce::File(), "*.brevinaPack");
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting,
                         [done](const juce::FileChooser& fc) { done(fc.getResult()); });
}

// Everything a save needs, taken on the message thread; the files are read and the pack made
// and written on the pool's thread.
struct StoreShareComponent::SaveJob : juce::ThreadPoolJob
{
    // Runs on the message thread inside saveTo, the only place where the job reads the editors.
    // Typing after that does not affect the save.
    SaveJob(StoreShareComponent& form, const juce::File& to)
        : juce::ThreadPoolJob("pack save"), target(to), files(form.context.files), safe(&form)
    {
        form.item->name = form.nameEditor.getText().trim();
        form.item->sku = form.skuEditor.getText().trim();
        form.item->description = form.descriptionEditor.getText().trim();
        form.item->date = form.dateEditor.getText().trim();
        form.item->author = form.authorEditor.getText().trim();
        form.item->version = leadingInteger(form.versionEditor.getText());
        form.item->price = form.priceEditor.getText().trim();
        form.item->flag = leadingInteger(form.flagEditor.getText());
        // The job keeps its own copy of these fields, so the pool's thread does not touch item,
        // which a preview may replace in the meantime.
        fields.name = form.item->name;
        fields.sku = form.item->sku;
        fields.description = form.item->description;
        fields.date = form.item->date;
        fields.author = form.item->author;
        fields.version = form.item->version;
        fields.price = form.item->price;
        fields.flag = form.item->flag;
        thumbnailPath = form.thumbnailPathEditor.getText().trim();
        for (const auto& p : form.presets)
            if (p.file.isNotEmpty() && juce::File::isAbsolutePath(p.file))
                presetFiles.add(juce::File(p.file));
    }

    JobStatus runJob() override
    {
        juce::String message;
        const bool written = save(message);
        // The lambda gets a copy of the pointer and not the job itself, because the pool may
        // delete the job before the message thread runs the call. Whether the form still exists is
        // tested there, on the thread that deletes components.
        auto form = safe;
        juce::MessageManager::callAsync([form, written, message] {
            if (form != nullptr)
                form->finishSave(written, message);
        });
        return jobHasFinished;
    }

    bool save(juce::String& message)
    {
        juce::MemoryBlock picture;
        juce::String note;
        if (thumbnailPath.isNotEmpty() && juce::File::isAbsolutePath(thumbnailPath))
            readThumbnail(juce::File(thumbnailPath), picture, note);
        // The number of presets is checked before any of them is read, so an oversized list fails
        // without that work.
        const PackLimits limits;
        if (presetFiles.size() > limits.maxEntries)
        {
            message = "Not saved: more than " + juce::String(limits.maxEntries) + " presets";
            return false;
        }
        std::vector<ZKStoreManager::PackEntry> entries;
        for (const auto& f : presetFiles)
        {
            auto read = state::readFileBytes(f, limits.maxEntryBytes);
            if (!read)
                continue;
            ZKStoreManager::PackEntry entry;
            entry.data = std::move(read.bytes);
            entry.name = f.getFileName();
            entry.time = f.getLastModificationTime();
            entries.push_back(std::move(entry));
        }
        const auto element = ZKStoreManager::makeStoreItem(fields, picture, entries);
        const auto text = ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::authoring);
        // Only the finished text shows the real size, so the limit is tested on its UTF-8 bytes,
        // before the target is written.
        if (text.getNumBytesAsUTF8() > limits.maxTextBytes)
        {
            message = "Not saved: the pack is larger than 16 MiB";
            return false;
        }
        if (!writeFileAtomically(files, target, text))
        {
            message = "Not saved: " + target.getFullPathName() + " could not be written";
            return false;
        }
        // A picture problem does not fail the save; it is added in brackets, as in "Saved
        // Bells.brevinaPack (no picture: /thumbnail.png cannot be opened)".
        message = "Saved " + target.getFileName() + (note.isNotEmpty() ? " (" + note + ")" : juce::String());
        return true;
    }

    juce::File target;
    // A reference into the context, which has to live until the job ends; the form's destructor
    // waits up to ten seconds for that.
    FileStore& files;
    juce::Component::SafePointer<StoreShareComponent> safe;
    ZKStoreItem fields;
    juce::String thumbnailPath;
    juce::Array<juce::File> presetFiles;
};

void StoreShareComponent::saveTo(const juce::File& target)
{
    saving = true;
    statusLabel.setText("Saving " + target.getFileName() + "...", juce::dontSendNotification);
    // The true lets the pool delete the job once it has finished.
    pool.addJob(new SaveJob(*this, target), true);
}

// The bool is not looked at, since the message already says whether the save succeeded.
void StoreShareComponent::finishSave(bool, const juce::String& message)
{
    saving = false;
    statusLabel.setText(message, juce::dontSendNotification);
}
} // namespace brevina
