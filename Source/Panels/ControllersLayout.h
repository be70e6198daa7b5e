/*
 * Holds compile-time tables with one row per control, grouped by control kind. A row's position is
 * also the index of its control in the page's array of that kind, so rows and controls must stay
 * equal in number and order. Suffixes carry no layer prefix, which lets both layers share the
 * tables.
 */
#pragma once

// Where a controllers page puts its controls (design units) and the quick-help topic each
// reports. The page places its controls from these rows and the picture generator prints
// their captions beside them, so the two cannot drift apart.

namespace brevina::controllerslayout
{
// key1 is the modulation destination on the first layer; the page adds a fixed offset for the
// other. The strip letter picks the knob's picture strip.
struct KnobSpec
{
    const char* suffix;
    int topic, key1, ring, x, y;
    char strip;
};
inline constexpr KnobSpec knobSpecs[] = {
    { "Lfo1Rate", 34, 254, 1, 133, 231, 'A' },       { "Lfo1Phase", 38, 249, 0, 593, 231, 'A' },
    { "Lfo2Rate", 34, 263, 1, 133, 530, 'A' },       { "Lfo2Phase", 38, 258, 0, 593, 530, 'A' },
    { "Lfo3Rate", 34, 272, 1, 133, 831, 'C' },       { "Lfo3Phase", 38, 267, 0, 593, 831, 'C' },
    { "FilterAttack", 39, 229, 0, 834, 231, 'B' },   { "FilterDecay", 40, 230, 3, 1013, 231, 'B' },
    { "FilterSustain", 41, 232, 0, 1193, 231, 'B' }, { "FilterRelease", 42, 231, 4, 1374, 231, 'A' },
    { "AmpAttack", 43, 221, 0, 834, 530, 'B' },      { "AmpDecay", 44, 222, 3, 1013, 530, 'B' },
    { "AmpSustain", 45, 224, 0, 1193, 530, 'B' },    { "AmpRelease", 46, 223, 4, 1374, 530, 'B' },
    { "ModDelay", 47, 237, 0, 834, 831, 'C' },       { "ModAttack", 48, 238, 0, 1013, 831, 'C' },
    { "ModHold", 49, 239, 0, 1193, 831, 'C' },       { "ModDecay", 50, 240, 3, 1374, 831, 'C' },
    { "ModSustain", 51, 242, 0, 1554, 831, 'C' },    { "ModRelease", 52, 241, 4, 1734, 831, 'C' },
    { "Random1Rate", 53, 278, 1, 1634, 231, 'C' },   { "Random2Rate", 53, 284, 1, 1634, 530, 'B' },
};

struct SnapSpec
{
    const char* suffix;
    int topic, x, y;
    char strip;
};
inline constexpr SnapSpec snapSpecs[] = { { "Lfo1Wave", 37, 414, 231, 'B' },
                                          { "Lfo2Wave", 37, 414, 530, 'B' },
                                          { "Lfo3Wave", 37, 414, 831, 'C' } };

// Serves two-state toggles and three-stage switches alike; the page gives each a 60 x 60 area with
// x, y as its top left corner.
struct ToggleSpec
{
    const char* suffix;
    int topic, x, y;
};
// The panel's overlay and shadow tables refer to these rows by index: 6 is Random1Sync, 7
// Random2Sync, 8 Random1Slew. Inserting or moving a row shifts those references.
inline constexpr ToggleSpec toggleSpecs[] = {
    { "Lfo1Sync", 35, 294, 211 },     { "Lfo1KeyReset", 36, 294, 311 }, { "Lfo2Sync", 35, 294, 511 },
    { "Lfo2KeyReset", 36, 294, 611 }, { "Lfo3Sync", 35, 294, 811 },     { "Lfo3KeyReset", 36, 294, 911 },
    { "Random1Sync", 54, 1774, 211 }, { "Random2Sync", 54, 1774, 511 }, { "Random1Slew", 55, 1855, 211 },
    { "Random2Slew", 55, 1855, 511 },
};
inline constexpr ToggleSpec switchSpecs[] = { { "Random1Mode", 56, 1774, 311 }, { "Random2Mode", 56, 1774, 611 } };
} // namespace brevina::controllerslayout
