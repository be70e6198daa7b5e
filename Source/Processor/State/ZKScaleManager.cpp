/*
 * Builds the scale table from note names and turns scales into pitch-class masks and back.
 * addScale reduces a list of names to the steps between neighbours, generate walks those steps
 * from any root and sets a bit at each stop, and findScaleForMask reverses this by trying the
 * placements in turn. setScale keeps the current index and the generated instance in step. Only
 * setScale regenerates that instance, so after currentRoot changes it has to be called again.
 */
#include "ZKScaleManager.h"

namespace brevina
{
std::unique_ptr<ZKScaleInstance> ZKScaleDefinition::generate (int root) const
{
    // The double remainder also brings negative roots into 0 to 11: -1 becomes 11. The same form
    // below handles steps that go down.
    root = ((root % 12) + 12) % 12;
    // The root's bit is set before the walk, so a scale without intervals still yields one note.
    // MIN 3RD has steps 3, 3, 3 and from root 0 sets bits 0, 3, 6 and 9, which is 585.
    int mask = 1 << root;
    int position = root;
    for (auto step : intervals)
    {
        position = ((position + step) % 12 + 12) % 12;
        mask |= 1 << position;
    }

    auto instance = std::make_unique<ZKScaleInstance>();
    instance->name = name;
    instance->root = root;
    instance->mask = mask & 0xFFF;
    return instance;
}

ZKScaleManager::ZKScaleManager()
    : sharpNoteNames ({ "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" }),
      flatNoteNames ({ "c", "db", "d", "eb", "e", "f", "gb", "g", "ab", "a", "bb", "b" })
{
    struct Row
    {
        const char* name;
        const char* notes;
    };
    static const Row rows[] = {
        { "CHROMATIC", "c db d eb e f gb g ab a bb b" },
        { "IONIAN", "c d e f g a b" },
        { "DORIAN", "c d eb f g a bb" },
        { "PHRYGIAN", "c db eb f g ab bb" },
        { "LYDIAN", "c d e f# g a b" },
        { "MIXOLYDIAN", "c d e f g a bb" },
        { "AEOLIAN", "c d eb f g ab bb" },
        { "LOCRIAN", "c db eb f gb ab bb" },
        { "MAJ BLUES", "c d eb e g a" },
        { "MIN BLUES", "c eb f f# g bb" },
        { "DIMINISH", "c d eb f f# ab a b" },
        { "MAJ PENTA", "c d e g a" },
        { "MIN PENTA", "c eb f g bb" },
        { "SPANISH", "c db e f g ab bb" },
        { "ROMANI", "c d eb f# g ab b" },
        { "ARABIAN", "c d e f f# g# bb" },
        { "EGYPTIAN", "c d f g bb" },
        { "RYUKYU", "c e f g b" },
        { "WHOLETONE", "c d e f# g# a#" },
        { "MAJ 3RD", "c e g#" },
        { "MIN 3RD", "c eb gb a" },
        { "5TH", "c g" },
    };

    for (const auto& row : rows)
        addScale (row.name, juce::StringArray::fromTokens (row.notes, " ", ""));

    // Has to follow the loop: with an empty table setScale would return early and leave
    // currentScale null.
    setScale (0);
}

void ZKScaleManager::addScale (const juce::String& name, const juce::StringArray& noteNames)
{
    // Natural notes have the same index in both lists, so the flat list matters only for names
    // such as "eb", which the sharp list lacks.
    auto pitchClass = [this] (const juce::String& note) {
        const int sharp = sharpNoteNames.indexOf (note);
        return sharp >= 0 ? sharp : flatNoteNames.indexOf (note);
    };

    auto* definition = scales.add (new ZKScaleDefinition());
    definition->name = name;
    // Starts at the second name, since only differences are stored. The first note therefore
    // stands for the root, whatever its own pitch.
    for (int i = 1; i < noteNames.size(); ++i)
        definition->intervals.add (pitchClass (noteNames[i]) - pitchClass (noteNames[i - 1]));
}

void ZKScaleManager::setScale (int index)
{
    if (index < 0 || index >= scales.size())
        return;
    currentScaleIndex = index;
    // The previous instance is destroyed here, so a raw pointer to it must not be kept across this
    // call.
    currentScale = scales[index]->generate (currentRoot);
}

// Several scales share a mask, and the earliest wins: AEOLIAN on root 9 has the same notes as
// IONIAN on root 0, so its mask comes back as IONIAN. A mask of 0 finds nothing, because generate
// sets at least the root's bit.
std::unique_ptr<ZKScaleInstance> ZKScaleManager::findScaleForMask (int mask) const
{
    for (auto* scale : scales)
        for (int root = 0; root < 12; ++root)
            if (auto instance = scale->generate (root); instance->mask == mask)
                return instance;
    return nullptr;
}
} // namespace brevina
