#pragma once

// Where the output page puts its controls (design units) and the quick-help topic each
// reports. The page places its controls from these rows and the picture generator prints
// their captions beside them, so the two cannot drift apart.

namespace brevina::outputlayout
{
struct KnobSpec
{
    const char* id;
    int topic, key, ring, x, y;
    char strip;
};
// Member order; the last one is the volume fader, whose rectangle is its own.
inline constexpr KnobSpec knobSpecs[] = {
    { "synth1SatDrive", 57, 297, 0, 154, 231, 'A' },       { "synth2SatDrive", 57, 560, 0, 1593, 231, 'A' },
    { "synth1DelayTime", 59, 301, 0, 154, 450, 'A' },      { "synth1DelayFeedback", 60, 303, 0, 353, 450, 'A' },
    { "synth1DelayHpf", 61, 304, 0, 154, 669, 'C' },       { "synth1DelayMix", 62, 305, 0, 353, 669, 'C' },
    { "synth2ChorusRate", 65, 565, 1, 1593, 450, 'A' },    { "synth2ChorusDepth", 66, 564, 0, 1793, 450, 'A' },
    { "synth2ChorusHpf", 67, 567, 0, 1593, 669, 'C' },     { "synth2ChorusMix", 68, 568, 0, 1793, 669, 'C' },
    { "synth1MixerLevel", 71, 787, 0, 613, 469, 'A' },     { "synth2MixerLevel", 72, 788, 0, 812, 469, 'A' },
    { "synth1MixerPan", 73, 789, 0, 613, 669, 'C' },       { "synth2MixerPan", 74, 790, 0, 812, 669, 'C' },
    { "compThreshold", 80, 798, 0, 1133, 669, 'C' },       { "compRatio", 79, 799, 0, 1333, 469, 'A' },
    { "compAttack", 78, 800, 0, 1133, 469, 'A' },          { "compMix", 81, 801, 0, 1333, 669, 'C' },
    { "synthVolumeParam", 77, 807, 0, 990, 464, 'F' },
};
struct FaderBox
{
    int x, y, w, h;
};
inline constexpr FaderBox faderBounds { 990, 464, 82, 471 };

struct SnapSpec
{
    const char* id;
    int topic, x, y;
};
inline constexpr SnapSpec snapSpecs[] = { { "synth1SatType", 58, 353, 231 }, { "synth2SatType", 58, 1793, 231 } };

struct ToggleSpec
{
    const char* id;
    int topic, x;
};
// The toggles stand in one row.
inline constexpr int toggleY = 851;
inline constexpr ToggleSpec toggleSpecs[] = {
    { "synth1DelayStereo", 63, 174 }, { "synth1DelaySync", 64, 374 }, { "synth2ChorusExpand", 69, 1614 },
    { "synth2ChorusSync", 70, 1813 }, { "synth1MixerMute", 75, 634 }, { "synth2MixerMute", 76, 834 },
    { "compType", 82, 1154 },         { "compEnabled", 83, 1354 },
};
} // namespace brevina::outputlayout
