/*
 * Four constexpr tables hold the fixed positions and wiring numbers of the page's knobs, stepped
 * knobs, three-way switches and toggles. SynthPanel builds control i from row i and finds it again
 * by the row's suffix, so a row's place is also its control's index. The page puts its layer
 * prefix before the suffix to form a parameter id, which lets one set of rows serve both layers.
 */
#pragma once

// Where a synth layer page puts its controls (design units) and the quick-help topic each
// reports. The page places its controls from these rows and the picture generator prints
// their captions beside them, so the two cannot drift apart.

namespace brevina::synthlayout
{
// key1 is the modulation destination on the synth1 page, key2 on the other. Both are stored
// because the gap varies: NoiseColor has 158 and 421, LowPassCutoff 35 and 36.
struct KnobSpec
{
    const char* suffix;
    int topic;
    char strip;
    int x, y;
    int key1, key2;
    int ring;
};

// In the page's control order.
inline constexpr KnobSpec knobSpecs[] = {
    { "NoiseColor", 1, 'A', 133, 231, 158, 421, 0 },     { "Osc1Level", 17, 'A', 974, 231, 174, 437, 0 },
    { "Osc2Level", 18, 'C', 974, 431, 175, 438, 0 },     { "NoiseLevel", 19, 'A', 974, 630, 183, 446, 0 },
    { "SubLevel", 20, 'C', 974, 831, 184, 447, 0 },      { "OscSpread", 3, 'C', 133, 694, 191, 454, 0 },
    { "OscFreq", 5, 'B', 373, 231, 161, 424, 5 },        { "Osc2Detune", 6, 'B', 553, 231, 163, 426, 6 },
    { "Glide", 7, 'C', 733, 231, -1, -1, 0 },            { "Osc2Phase", 11, 'B', 373, 530, 134, 397, 0 },
    { "OscDutyCycle", 13, 'A', 733, 530, 167, 430, 0 },  { "LowPassEGAmt", 23, 'C', 1573, 231, 289, 552, 2 },
    { "LowPassCutoff", 21, 'B', 1213, 231, 35, 36, 0 },  { "LowPassRes", 22, 'B', 1393, 231, 33, 34, 7 },
    { "HighPassEGAmt", 26, 'C', 1573, 530, 290, 553, 2 }, { "HighPassCutoff", 24, 'B', 1213, 530, 46, 47, 0 },
    { "HighPassRes", 25, 'B', 1393, 530, 44, 45, 8 },    { "OscCrossover", 32, 'C', 1815, 384, 210, 473, 0 },
    { "SubEGAmt", 29, 'C', 1573, 831, 291, 554, 2 },     { "SubCutoff", 27, 'C', 1213, 831, 206, 469, 0 },
    { "SubRes", 28, 'C', 1393, 831, 204, 467, 9 },       { "SubPhase", 14, 'C', 373, 831, 149, 412, 0 },
};

// The value runs from 0 to steps - 1 in whole steps, so OscWave with 5 steps takes 0 to 4.
struct SnapSpec
{
    const char* suffix;
    int topic, steps, firstFrame, framesPerStep, x, y;
};
inline constexpr SnapSpec snapSpecs[] = { { "OscWave", 12, 5, 25, 13, 553, 530 }, { "SubWave", 15, 3, 39, 25, 553, 831 } };

struct SwitchSpec
{
    const char* suffix;
    // ledY[r] places the LED that lights at value r.
    int topic, x, y, ledX, ledY[3];
};
inline constexpr SwitchSpec switchSpecs[] = {
    { "LegatoMode", 2, 107, 550, 178, { 551, 575, 599 } },     { "Osc2Octave", 8, 348, 402, 418, { 402, 425, 449 } },
    { "SubOctave", 16, 707, 851, 777, { 850, 873, 898 } },     { "SubFilterMode", 30, 1787, 852, 1857, { 851, 874, 899 } },
    { "FilterOrder", 31, 1787, 222, 1857, { 221, 245, 269 } },
};

struct ToggleSpec
{
    const char* suffix;
    int topic, x, y;
};
// Shadow rows refer to toggles by index, so moving Accent from place 3 means changing them too.
inline constexpr ToggleSpec toggleSpecs[] = { { "OscCrossoverEnabled", 33, 1834, 551 },
                                              { "OscHardSync", 9, 573, 402 },
                                              { "OscKeyReset", 10, 754, 402 },
                                              { "Accent", 4, 154, 850 } };
} // namespace brevina::synthlayout
