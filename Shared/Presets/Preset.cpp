/*
 * Builds the author-and-name identity of a preset, compares whole records and supplies the
 * orderings for the lists. The three sorters share one helper, which compares naturally and flips
 * the sign for descending order.
 */
#include "Preset.h"

namespace brevina
{
Preset::Preset()
{
    // One empty tag is not an empty list: both give "" from tagsText(), yet operator== tells them
    // apart.
    tags.add({});
}

juce::String Preset::makeUniqueId(const juce::String& author, const juce::String& name)
{
    // Author "A;B" with name "C" gives "A_B:C"; the name's own ";" are replaced too.
    return (author + ":" + name).replaceCharacter(';', '_');
}

void Preset::updateUniqueId()
{
    uniqueId = makeUniqueId(author, name);
}

juce::String Preset::tagsText() const
{
    return tags.joinIntoString(";");
}

bool Preset::operator==(const Preset& other) const
{
    return name == other.name && index == other.index && uniqueId == other.uniqueId && date == other.date
           && file == other.file && author == other.author && notes == other.notes && tags == other.tags;
}

int Preset::Comparator::compareElements(const Preset& a, const Preset& b) const
{
    return a.name.compare(b.name);
}

namespace
{
int naturalOrder(const juce::String& a, const juce::String& b, int descending)
{
    const int result = a.compareNatural(b, true);
    return descending != 0 ? -result : result;
}
} // namespace

int Preset::NameSorter::compareElements(const Preset& a, const Preset& b) const
{
    return naturalOrder(a.name, b.name, descending);
}

int Preset::TagsSorter::compareElements(const Preset& a, const Preset& b) const
{
    return naturalOrder(a.tags.joinIntoString(" "), b.tags.joinIntoString(" "), descending);
}

int Preset::AuthorSorter::compareElements(const Preset& a, const Preset& b) const
{
    return naturalOrder(a.author, b.author, descending);
}
} // namespace brevina
