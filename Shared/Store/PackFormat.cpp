/*
 * Packs presets into a StoreItem element and unpacks them again, entirely in memory. Writing puts
 * the item's fields into attributes and the presets into a zip archive, stored as Base64 text in a
 * child element. Reading runs the other way, through bounded XML, attributes, picture, Base64, zip
 * check and then one preset at a time, and the limits are applied at these stages before the data
 * goes on. A bad picture or preset text costs only that part and leaves a note, while a bad
 * archive refuses the whole pack with a reason.
 */
#include "ZKStoreManager.h"

#include "Base64Text.h"
#include "FeedIntake.h"
#include "ImageHeader.h"
#include "PresetText.h"
#include "StateIntake.h"
#include "ZipCheck.h"

#include <cstring>
#include <iostream>
#include <limits>

namespace brevina
{
namespace
{
void report(const juce::String& origin, const juce::String& what)
{
    std::cerr << "Brevina: " << origin.toStdString() << ": " << what.toStdString() << std::endl;
}

// Reads at most `limit` + 1 bytes whatever the entry's header says.
bool readBounded(juce::InputStream& in, size_t limit, juce::MemoryBlock& out)
{
    char buffer[16384];
    out.reset();
    for (;;)
    {
        const int got = in.read(buffer, (int) sizeof(buffer));
        if (got <= 0)
            return true;
        // The size is tested before the append, so out never grows past the limit. With a limit of
        // 1 MiB, 64 full buffers of 16384 bytes fit, and a single byte from the 65th read ends in
        // false.
        if (out.getSize() + (size_t) got > limit)
            return false;
        out.append(buffer, (size_t) got);
    }
}

// Returns empty text when the picture can stay, otherwise the note for the reader of the pack. The
// size is first judged from the Base64 text alone, so a picture over the limit is refused before
// it is decoded.
juce::String thumbnailProblem(const juce::String& text, const PackLimits& limits)
{
    juce::String reason;
    if (Base64Text::declaredSize(text, limits.maxThumbnailBytes, reason) < 0)
        return "picture dropped: " + reason;
    const auto decoded = Base64Text::decode(text, limits.maxThumbnailBytes);
    ImageSize size;
    if (! readImageSize(decoded.bytes.getData(), decoded.bytes.getSize(), size))
        return "picture dropped: not a JPEG or PNG picture";
    // The limit itself is allowed: with the default of 2048, a side of 2048 passes and 2049 is
    // dropped.
    if (size.width > limits.maxThumbnailSide || size.height > limits.maxThumbnailSide)
        return "picture dropped: declares " + juce::String(size.width) + " x " + juce::String(size.height);
    return {};
}
} // namespace

// Returns 0 for a date it refuses. Midnight UTC of 1970-01-01 has that value too, so a caller
// cannot tell the two apart.
juce::int64 ZKStoreManager::packDateMilliseconds(const juce::String& date)
{
    if (date.length() != 10 || date[4] != '-' || date[7] != '-'
        || ! date.removeCharacters("-").containsOnly("0123456789"))
        return 0;
    const int year = date.substring(0, 4).getIntValue();
    const int month = date.substring(5, 7).getIntValue();
    const int day = date.substring(8, 10).getIntValue();
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    // JUCE counts months from 0, hence month - 1. The last argument makes the fields UTC, so the
    // value does not depend on the computer's time zone.
    const juce::Time t(year, month - 1, day, 0, 0, 0, 0, false);
    if (t.getDayOfMonth() != day || t.getMonth() != month - 1) // no 31 November
        return 0;
    return t.toMilliseconds();
}

// Reads the files into memory and leaves the packing to the overload below. A preset file that
// cannot be read within maxEntryBytes is left out without a message, so the pack may hold fewer
// presets than files were given.
std::unique_ptr<juce::XmlElement> ZKStoreManager::makeStoreItem(const ZKStoreItem& item, const juce::File& thumbnail,
                                                                const juce::Array<juce::File>& presetFiles)
{
    const PackLimits limits;
    juce::MemoryBlock picture;
    if (thumbnail.getFullPathName().isNotEmpty())
        if (auto read = state::readFileBytes(thumbnail, limits.maxThumbnailBytes))
            picture = std::move(read.bytes);

    std::vector<PackEntry> entries;
    for (const auto& file : presetFiles)
    {
        auto read = state::readFileBytes(file, limits.maxEntryBytes);
        if (! read)
            continue;
        PackEntry entry;
        entry.data = std::move(read.bytes);
        // Only the file name is kept, so files of the same name from different folders become
        // entries of the same name.
        entry.name = file.getFileName();
        entry.time = file.getLastModificationTime();
        entries.push_back(std::move(entry));
    }
    return makeStoreItem(item, picture, entries);
}

// The picture comes from the thumbnail argument; item.thumbnail is not looked at. The attribute
// names must stay the same as those readPack asks for.
std::unique_ptr<juce::XmlElement> ZKStoreManager::makeStoreItem(const ZKStoreItem& item, const juce::MemoryBlock& thumbnail,
                                                                const std::vector<PackEntry>& entries)
{
    auto element = std::make_unique<juce::XmlElement>("StoreItem");
    element->setAttribute("name", item.name);
    element->setAttribute("sku", item.sku);
    element->setAttribute("description", item.description);
    element->setAttribute("date", item.date);
    element->setAttribute("author", item.author);
    element->setAttribute("version", item.version);
    element->setAttribute("price", item.price);
    element->setAttribute("flag", item.flag);
    element->setAttribute("thumbnail", thumbnail.getSize() > 0 ? Base64Text::encode(thumbnail) : juce::String());

    juce::ZipFile::Builder builder;
    // The stream takes its own copy of the data (true), and the builder owns the stream and reads
    // it in writeToStream. Level 0 stores the entry without compression.
    for (const auto& entry : entries)
        builder.addEntry(new juce::MemoryInputStream(entry.data, true), 0, entry.name, entry.time);
    juce::MemoryOutputStream archive;
    builder.writeToStream(archive, nullptr);

    element->createNewChildElement("data")->addTextElement(Base64Text::encode(archive.getData(), archive.getDataSize()));
    return element;
}

juce::String ZKStoreManager::toDocumentText(const juce::XmlElement& element, DocumentForm form)
{
    juce::XmlElement::TextFormat format;
    // An XML declaration may only stand at the start of a document, so the embedded form leaves it
    // out. The huge wrap length keeps long attribute lists from being broken over lines.
    if (form == DocumentForm::embedded)
    {
        format.addDefaultHeader = false;
        format.lineWrapLength = std::numeric_limits<int>::max();
        format.newLineChars = "\n";
    }
    return element.toString(format);
}

// Ends with either an item or a reason, never both. The item is built in a local pointer and moved
// into the result only on success, so a refusal halfway through hands out no half-filled pack.
// Notes gathered before a refusal stay in the result.
ZKStoreManager::ReadResult ZKStoreManager::readPack(const juce::XmlElement* element, const PackLimits& limits)
{
    ReadResult result;
    if (element == nullptr)
    {
        result.reason = "no pack element";
        return result;
    }

    auto item = std::make_unique<ZKStoreItem>();
    item->name = element->getStringAttribute("name");
    item->sku = element->getStringAttribute("sku");
    item->thumbnail = element->getStringAttribute("thumbnail");
    item->date = element->getStringAttribute("date");
    item->author = element->getStringAttribute("author");
    item->description = element->getStringAttribute("description");
    item->price = element->getStringAttribute("price");
    item->version = FeedIntake::atoiSaturated(element->getStringAttribute("version"));
    item->flag = FeedIntake::atoiSaturated(element->getStringAttribute("flag"));

    if (item->thumbnail.isNotEmpty())
        if (const auto problem = thumbnailProblem(item->thumbnail, limits); problem.isNotEmpty())
        {
            item->thumbnail.clear();
            result.notes.add(problem);
        }

    // getAllSubText joins the text of all nested elements, so the archive is found without asking
    // for the data element by name. Its size is checked before any decoding.
    const auto archiveText = element->getAllSubText();
    if (archiveText.getNumBytesAsUTF8() > limits.maxTextBytes)
    {
        result.reason = "archive text larger than " + juce::String((juce::int64) (limits.maxTextBytes >> 20)) + " MiB";
        return result;
    }
    if (archiveText.trim().isEmpty())
    {
        result.item = std::move(item); // a pack without presets
        return result;
    }

    auto decoded = Base64Text::decode(archiveText, limits.maxTextBytes);
    if (! decoded.ok)
    {
        result.reason = "archive " + decoded.reason;
        return result;
    }

    std::vector<ZipEntryInfo> entries;
    // The check works on the raw bytes before JUCE opens the archive, and its list of entries is
    // what the loop below is held to.
    if (const auto problem = checkZipArchive(decoded.bytes, limits, entries); problem.isNotEmpty())
    {
        result.reason = problem;
        return result;
    }

    // The stream does not copy the bytes (false) and the zip only refers to the stream, so decoded
    // and archiveStream must both outlive zip.
    juce::MemoryInputStream archiveStream(decoded.bytes, false);
    juce::ZipFile zip(archiveStream);
    if (zip.getNumEntries() != (int) entries.size())
    {
        result.reason = "archive entries unreadable";
        return result;
    }

    size_t total = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* zipEntry = zip.getEntry(i);
        // Position and name must agree with the checked list. Otherwise JUCE would be reading an
        // entry other than the one that was checked.
        if (zipEntry == nullptr || zipEntry->filename != entries[(size_t) i].name)
        {
            result.reason = "archive entries unreadable";
            return result;
        }
        const auto& name = entries[(size_t) i].name;
        std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(i));
        if (in == nullptr)
        {
            result.reason = "entry " + name + " unreadable";
            return result;
        }
        juce::MemoryBlock bytes;
        if (! readBounded(*in, limits.maxEntryBytes, bytes))
        {
            result.reason = "entry " + name + " larger than " + juce::String((juce::int64) (limits.maxEntryBytes >> 10)) + " KiB";
            return result;
        }
        // Counts unpacked bytes, including those of entries skipped below. With the defaults, 32
        // entries of 1 MiB reach the total exactly and pass; one more byte refuses the pack.
        total += bytes.getSize();
        if (total > limits.maxTotalBytes)
        {
            result.reason = "entries larger than " + juce::String((juce::int64) (limits.maxTotalBytes >> 20)) + " MiB in all";
            return result;
        }

        const auto* text = static_cast<const char*>(bytes.getData());
        // A zero byte is valid UTF-8 but would end the text early, so it is looked for separately.
        // The empty test comes first, which keeps a null pointer away from the other two.
        if (bytes.isEmpty() || ! juce::CharPointer_UTF8::isValidString(text, (int) bytes.getSize())
            || std::memchr(text, 0, bytes.getSize()) != nullptr)
        {
            result.notes.add("entry " + name + " skipped: empty or not UTF-8 text");
            continue;
        }
        auto preset = PresetText::parse(juce::String::fromUTF8(text, (int) bytes.getSize()), "pack entry " + name);
        if (preset == nullptr)
        {
            result.notes.add("entry " + name + " skipped: refused by the preset intake");
            continue;
        }
        item->presets.add(preset.release());
    }
    result.item = std::move(item);
    return result;
}

std::unique_ptr<ZKStoreItem> ZKStoreManager::getItemFromPackXml(const juce::XmlElement* element, const juce::String& origin,
                                                                const PackLimits& limits)
{
    if (element == nullptr)
        return nullptr;
    auto result = readPack(element, limits);
    for (const auto& note : result.notes)
        report(origin, note);
    if (result.item == nullptr)
        report(origin, "refused: " + result.reason);
    // The item is a member of result, not a local variable of its own, so it needs the explicit
    // move.
    return std::move(result.item);
}

std::unique_ptr<ZKStoreItem> ZKStoreManager::readPackText(const juce::String& text, const juce::String& origin,
                                                          const PackLimits& limits)
{
    // Bounds the XML itself before any attribute is read. Presets do not count towards the 64
    // elements, because they are inside the archive text.
    state::IntakeLimits intake;
    intake.maxBytes = limits.maxTextBytes;
    intake.maxDepth = 8;
    intake.maxElements = 64;
    auto parsed = state::readXml(text, intake, origin);
    if (! parsed)
        return nullptr;
    return getItemFromPackXml(parsed.element.get(), origin, limits);
}
} // namespace brevina
