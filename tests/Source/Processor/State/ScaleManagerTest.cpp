// The scale table: masks, generation on a root, and the search for a mask.

#include "ZKScaleManager.h"

#include <gtest/gtest.h>

using namespace brevina;

// Bit n of a mask stands for the note n semitones above the root-0 note. IONIAN has the notes 0,
// 2, 4, 5, 7, 9 and 11, which add up to 1 + 4 + 16 + 32 + 128 + 512 + 2048 = 2741. The order of
// the rows matters as well, since setScale selects by index.
TEST (ScaleManager, TheTwentyTwoScalesAndTheirMasks)
{
    struct Row
    {
        const char* name;
        int mask;
    };
    const Row rows[] = {
        { "CHROMATIC", 4095 }, { "IONIAN", 2741 },    { "DORIAN", 1709 },   { "PHRYGIAN", 1451 },  { "LYDIAN", 2773 },
        { "MIXOLYDIAN", 1717 }, { "AEOLIAN", 1453 },  { "LOCRIAN", 1387 },  { "MAJ BLUES", 669 },  { "MIN BLUES", 1257 },
        { "DIMINISH", 2925 },  { "MAJ PENTA", 661 },  { "MIN PENTA", 1193 }, { "SPANISH", 1459 },  { "ROMANI", 2509 },
        { "ARABIAN", 1397 },   { "EGYPTIAN", 1189 },  { "RYUKYU", 2225 },   { "WHOLETONE", 1365 }, { "MAJ 3RD", 273 },
        { "MIN 3RD", 585 },    { "5TH", 129 },
    };
    ZKScaleManager manager;
    ASSERT_EQ (manager.scales.size(), 22);
    for (int i = 0; i < 22; ++i)
    {
        EXPECT_EQ (manager.scales[i]->name, rows[i].name);
        EXPECT_EQ (manager.scales[i]->generate (0)->mask, rows[i].mask) << rows[i].name;
        // Each interval is a step up from the note before; a zero would repeat a note without
        // showing in the mask.
        for (int step : manager.scales[i]->intervals)
            EXPECT_GT (step, 0) << rows[i].name;
        // Any root is the root-0 mask rotated left within 12 bits.
        for (int root = 0; root < 12; ++root)
        {
            // Bits pushed out at the top come back at the bottom. For 2741 on root 2 the left
            // shift leaves 2772 within 12 bits, the right shift by 10 brings back 2, and together
            // they give 2774.
            const int rotated = ((rows[i].mask << root) | (rows[i].mask >> (12 - root))) & 0xFFF;
            EXPECT_EQ (manager.scales[i]->generate (root)->mask, rotated) << rows[i].name << " " << root;
        }
    }
}

TEST (ScaleManager, NewManagerAndSetScale)
{
    ZKScaleManager manager;
    EXPECT_EQ (manager.currentScaleIndex, 0);
    EXPECT_EQ (manager.currentRoot, 0);
    ASSERT_NE (manager.currentScale, nullptr);
    EXPECT_EQ (manager.currentScale->name, "CHROMATIC");
    EXPECT_EQ (manager.currentScale->mask, 4095);

    // With 22 scales the last index is 21, so 22 is the first one out of range. Such a call
    // changes nothing, neither the index nor the current scale.
    manager.setScale (22);
    manager.setScale (1000);
    EXPECT_EQ (manager.currentScaleIndex, 0);
    EXPECT_EQ (manager.currentScale->name, "CHROMATIC");

    manager.setScale (2);
    EXPECT_EQ (manager.currentScaleIndex, 2);
    EXPECT_EQ (manager.currentScale->name, "DORIAN");
    EXPECT_EQ (manager.currentScale->mask, 1709);
}

TEST (ScaleManager, GenerationOnARoot)
{
    ZKScaleManager manager;
    auto ionian = manager.scales[1]->generate (2);
    EXPECT_EQ (ionian->mask, 2774);
    EXPECT_EQ (ionian->root, 2);
    EXPECT_EQ (ionian->name, "IONIAN");
    EXPECT_EQ (manager.scales[19]->generate (0)->mask, 273);
    // Major thirds repeat every four semitones, so roots 0 and 4 give the same mask and the root
    // cannot be recovered from it.
    EXPECT_EQ (manager.scales[19]->generate (4)->mask, 273);
}

// The search returns a scale and root with exactly the mask's notes, and these need not be the
// ones the mask was made from: 1709 is DORIAN on 0, but IONIAN on 10 has the same notes and is
// returned. Masks with no matching scale, such as the empty one or a single note, give null.
TEST (ScaleManager, FindScaleForMask)
{
    ZKScaleManager manager;
    struct Case
    {
        int mask;
        const char* name; // null: none
        int root;
    };
    const Case cases[] = {
        { 4095, "CHROMATIC", 0 }, { 129, "5TH", 0 }, { 1709, "IONIAN", 10 }, { 2774, "IONIAN", 2 },
        { 0, nullptr, 0 },        { 1, nullptr, 0 }, { 2048, nullptr, 0 },   { 3, nullptr, 0 },
    };
    for (const auto& c : cases)
    {
        auto found = manager.findScaleForMask (c.mask);
        if (c.name == nullptr)
        {
            EXPECT_EQ (found, nullptr) << c.mask;
            continue;
        }
        ASSERT_NE (found, nullptr) << c.mask;
        EXPECT_EQ (found->name, c.name) << c.mask;
        EXPECT_EQ (found->root, c.root) << c.mask;
    }
    // The search only reports its result; the manager's current scale stays as it was.
    EXPECT_EQ (manager.currentScale->name, "CHROMATIC");

    // Names never returned, and the symmetric scales' lowest roots.
    const juce::StringArray hidden { "DORIAN", "PHRYGIAN", "LYDIAN", "MIXOLYDIAN", "AEOLIAN", "LOCRIAN",
                                     "MIN BLUES", "MIN PENTA", "EGYPTIAN" };
    // Each hidden scale is a rotation of one that is returned instead: the modes of IONIAN, MIN
    // BLUES of MAJ BLUES, MIN PENTA and EGYPTIAN of MAJ PENTA. So all masks the manager can
    // generate are found, though perhaps under another name.
    for (auto* scale : manager.scales)
        for (int root = 0; root < 12; ++root)
        {
            auto found = manager.findScaleForMask (scale->generate (root)->mask);
            ASSERT_NE (found, nullptr);
            EXPECT_FALSE (hidden.contains (found->name)) << found->name;
            // The bound is the scale's period less one, because a symmetric scale has a matching
            // root within its first period: WHOLETONE repeats every 2 semitones, MAJ 3RD every 4,
            // MIN 3RD and DIMINISH every 3.
            const int lowestRoots = scale->name == "WHOLETONE" ? 1
                                    : scale->name == "MAJ 3RD" ? 3
                                    : (scale->name == "MIN 3RD" || scale->name == "DIMINISH") ? 2
                                                                                               : 11;
            EXPECT_LE (found->root, lowestRoots) << scale->name;
        }
}
