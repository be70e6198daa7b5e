/*
 * Turns a state tree plus a preset record into file text, and reads the metadata back out of such
 * text. Saving runs makeTree, toText and write in that order; the reading overloads all end in the
 * one that takes a ValueTree.
 */
#include "PresetFile.h"

namespace brevina::PresetFile
{
juce::ValueTree makeTree(const juce::ValueTree& stateForSaving, const Preset& record, int version)
{
    // An invalid state has no type to take over, so the root type stands in and the tree then
    // holds the identity alone.
    juce::ValueTree tree(stateForSaving.getType().isValid() ? stateForSaving.getType() : juce::Identifier(rootType));
    tree.copyPropertiesAndChildrenFrom(stateForSaving, nullptr);
    tree.setProperty("version", version, nullptr);
    tree.setProperty("name", record.name, nullptr);
    tree.setProperty("date", record.date, nullptr);
    tree.setProperty("notes", record.notes, nullptr);
    tree.setProperty("author", record.author, nullptr);
    tree.setProperty("tags", record.tagsText(), nullptr);
    return tree;
}

juce::String toText(const juce::XmlElement& element, LineEnds lineEnds)
{
    juce::XmlElement::TextFormat format;
    format.newLineChars = lineEnds == LineEnds::crLf ? "\r\n" : "\n";
    return element.toString(format);
}

juce::String toText(const juce::ValueTree& tree, LineEnds lineEnds)
{
    const auto element = tree.createXml();
    // An invalid tree has no XML form and gives empty text.
    if (element == nullptr)
        return {};
    return toText(*element, lineEnds);
}

bool write(FileStore& store, const juce::File& file, const juce::String& text)
{
    return writeFileAtomically(store, file, text);
}

juce::StringArray splitTags(const juce::String& text)
{
    juce::StringArray tags;
    // "a;;b" gives three tags, the middle one empty; quoted text such as "a;b" in double quotes
    // stays one tag with its quotes.
    tags.addTokens(text, ";", "\"");
    return tags;
}

Preset readMetadata(const juce::ValueTree& tree)
{
    Preset preset;
    // Assigned even when absent, so the defaults "Init" and "User" do not survive into a record
    // that lacks them.
    preset.name = tree.getProperty("name").toString();
    preset.notes = tree.getProperty("notes").toString();
    preset.author = tree.getProperty("author").toString();
    preset.date = tree.getProperty("date").toString().getLargeIntValue();
    preset.tags = splitTags(tree.getProperty("tags").toString());
    preset.tags.sortNatural();
    preset.index = -1;
    preset.uniqueId = {};
    preset.file = {};
    return preset;
}

Preset readMetadata(const juce::XmlElement& element)
{
    return readMetadata(juce::ValueTree::fromXml(element));
}

Preset readMetadata(const juce::String& xmlText)
{
    return readMetadata(juce::ValueTree::fromXml(xmlText));
}
} // namespace brevina::PresetFile
