/*
 * Spells out two arrays of literal records, one for the source rows and one for the destination
 * columns of a modulation matrix. Each record carries its own row or column number, and a reader
 * uses that number to pick the entry to compare with. A port number of -1 marks an entry kept
 * empty, and -2 marks the constant source, which has no port. Most things that exist on both
 * layers appear twice, usually 263 ports apart, so a change to one layer's entry normally needs
 * the same change in its partner. No code runs here, and the strings are literals that live as
 * long as the program.
 */
#pragma once

// The instrument's modulation tables as the port plan gives them, with the node and port
// behind every entry: the expectations of the table tests, and of the patch test that
// checks each entry against the port of that name in the built signal path (source rows
// name output ports, destination columns input ports; row 28, the constant, and the empty
// entries name none).

namespace brevinatest
{
// The records are filled by position, so the order of these fields is part of the data. Several
// neighbours are plain ints, and swapping two of them would still compile while every row changed
// its meaning.
struct ExpectedSource
{
    // Index into the table being checked, from 0 to 33, and equal to the record's place in the
    // array. The comparison goes by this number and not by the place, so a number used twice would
    // leave another row unchecked even though the array lengths agree.
    int row;
    // Part of a source's identity, because names repeat between sections: "LFO 1" is row 7 under
    // "Cntrl 1" and row 15 under "Cntrl 2". A section need not be one run of rows; the accents sit
    // at 29 and 30, after the CVs.
    const char* section;
    // Must be spelled the same in both "Cntrl" sections, since the layer test pairs sources by
    // equal name. The scale test also looks for "Env" in it.
    const char* name;
    // Numbered across the whole graph, so a node added ahead of others would move many of these.
    // The eight CV outputs are 24 apart: 599 for CV1, then 623, up to 599 + 7 * 24 = 767 for CV8.
    int portIndex;
    // Node names may count from zero where the display name counts from one: "CV1" is node "cv0".
    const char* node;
    // Names a port only together with the node, as "p_out" and "output" recur on many nodes.
    const char* port;
    // 1 is for the global sources, 2 for envelopes and accents, 3 for LFOs and randoms, 4 for the
    // CVs and the constant, 0 for the empty row. The controller list is expected in this order,
    // with the empty row last.
    int category;
    // 0.14716487 on the six envelopes, 0.16 on keyboard tracking, 0 on the empty row and 1
    // elsewhere. The accents share the envelopes' category but not their scale.
    float scale;
    // 0 or 1, set for keyboard tracking, the LFOs, the randoms and the CVs. It does not decide how
    // a matrix cell starts: row 7 has 1 here, yet its cell is expected to start with the bipolar
    // flag off.
    int bipolar;
    // 0 or 1, set on the "Global" rows except the modwheel.
    int perVoice;
};

// Has no bipolar or per-voice field because those follow a fixed rule, which the column test
// applies itself: bipolar is 1 unless the port is -1, and per-voice is 0.
struct ExpectedDestination
{
    // The distance between partner columns is not constant: 8 pairs with 52, 98 with 99 and 107
    // with 110. Layers are therefore matched by name, never by adding to the column.
    int column;
    // Does not tell the layer by itself: "output" holds entries of layer 1, of layer 2 and of
    // neither. The category does tell it.
    const char* section;
    // Unique among the filled entries without the section, because the layer is in the text. The
    // layer tests swap "Synth 1" for "Synth 2", or "Cntrl 1" for "Cntrl 2", to find the partner,
    // so both names must otherwise agree letter for letter.
    const char* name;
    // Partners are usually 263 apart, as 158 and 421 for the noise colors. On the shared filters
    // and the mixer they are neighbours, as 35 and 36 for the low-pass cutoffs.
    int portIndex;
    // One node can serve both layers: "synthLpfNode" stands behind columns 8 and 9 as well as 52
    // and 53.
    const char* node;
    // On a shared node the digit in the port name picks the layer. The filters count from one
    // ("control1" is layer 1), the mixer from zero ("level0" is layer 1).
    const char* port;
    // 5 is layer 1, 6 is layer 2, 7 is the shared output stage and 0 is empty. That makes 53 + 53
    // + 5 + 2 = 113 columns.
    int category;
    // 5 on the six cutoff columns, 0 on the two empty ones and 1 on the rest.
    float scale;
};

// The length comes from the initializer, and the row test compares it with the table's own count,
// so a row added on one side alone fails there. Being inline, the array is one object shared by
// the units that include it.
inline const ExpectedSource expectedSources[] = {
    { 0, "Global", "Velocity", 773, "syn", "velocity", 1, 1.0f, 0, 1 },
    { 1, "Global", "Keyboard Tracking", 782, "syn", "key_tracking", 1, 0.16f, 1, 1 },
    { 2, "Global", "Modwheel", 772, "syn", "modwheel", 1, 1.0f, 0, 0 },
    { 3, "Global", "Pressure", 774, "syn", "pressure", 1, 1.0f, 0, 1 },
    { 4, "Cntrl 1", "Filter Env", 235, "synth1FilterADSR", "p_out", 2, 0.14716487f, 0, 0 },
    { 5, "Cntrl 1", "Amp Env", 227, "synth1VolumeADSR", "p_out", 2, 0.14716487f, 0, 0 },
    { 6, "Cntrl 1", "Mod Env", 245, "synth1ModEnv", "p_out", 2, 0.14716487f, 0, 0 },
    { 7, "Cntrl 1", "LFO 1", 255, "synth1Lfo1", "output", 3, 1.0f, 1, 0 },
    { 8, "Cntrl 1", "LFO 2", 264, "synth1Lfo2", "output", 3, 1.0f, 1, 0 },
    { 9, "Cntrl 1", "LFO 3", 273, "synth1Lfo3", "output", 3, 1.0f, 1, 0 },
    { 10, "Cntrl 1", "Random 1", 279, "synth1Random1Node", "output", 3, 1.0f, 1, 0 },
    { 11, "Cntrl 1", "Random 2", 285, "synth1Random2Node", "output", 3, 1.0f, 1, 0 },
    { 12, "Cntrl 2", "Filter Env", 498, "synth2FilterADSR", "p_out", 2, 0.14716487f, 0, 0 },
    { 13, "Cntrl 2", "Amp Env", 490, "synth2VolumeADSR", "p_out", 2, 0.14716487f, 0, 0 },
    { 14, "Cntrl 2", "Mod Env", 508, "synth2ModEnv", "p_out", 2, 0.14716487f, 0, 0 },
    { 15, "Cntrl 2", "LFO 1", 518, "synth2Lfo1", "output", 3, 1.0f, 1, 0 },
    { 16, "Cntrl 2", "LFO 2", 527, "synth2Lfo2", "output", 3, 1.0f, 1, 0 },
    { 17, "Cntrl 2", "LFO 3", 536, "synth2Lfo3", "output", 3, 1.0f, 1, 0 },
    { 18, "Cntrl 2", "Random 1", 542, "synth2Random1Node", "output", 3, 1.0f, 1, 0 },
    { 19, "Cntrl 2", "Random 2", 548, "synth2Random2Node", "output", 3, 1.0f, 1, 0 },
    { 20, "CV", "CV1", 599, "cv0", "out", 4, 1.0f, 1, 0 },
    { 21, "CV", "CV2", 623, "cv1", "out", 4, 1.0f, 1, 0 },
    { 22, "CV", "CV3", 647, "cv2", "out", 4, 1.0f, 1, 0 },
    { 23, "CV", "CV4", 671, "cv3", "out", 4, 1.0f, 1, 0 },
    { 24, "CV", "CV5", 695, "cv4", "out", 4, 1.0f, 1, 0 },
    { 25, "CV", "CV6", 719, "cv5", "out", 4, 1.0f, 1, 0 },
    { 26, "CV", "CV7", 743, "cv6", "out", 4, 1.0f, 1, 0 },
    { 27, "CV", "CV8", 767, "cv7", "out", 4, 1.0f, 1, 0 },
    { 28, "CV", "Constant", -2, "", "", 4, 1.0f, 0, 0 },
    { 29, "Cntrl 1", "Accent", 200, "synth1AccentChanneler", "out", 2, 1.0f, 0, 0 },
    { 30, "Cntrl 2", "Accent", 463, "synth2AccentChanneler", "out", 2, 1.0f, 0, 0 },
    { 31, "Global", "Release Velocity", 783, "syn", "velocity_off", 1, 1.0f, 0, 1 },
    { 32, "Global", "MPE 3rd Dimension", 784, "syn", "mpe_dim3", 1, 1.0f, 0, 1 },
    { 33, "", "", -1, "", "", 0, 0.0f, 0, 0 },
};

// Columns 18 and 62 are empty but must keep their places. Saved routes hold column numbers, so
// removing 18 would shift the later ones and a route saved for 52 would reach what is now 53. The
// spread and phase columns stand at the end, after the output section, rather than beside their
// layers.
inline const ExpectedDestination expectedDestinations[] = {
    { 0, "synth1", "Synth 1 Noise Color", 158, "synth1Noise", "color", 5, 1.0f },
    { 1, "synth1", "Synth 1 Osc 1 Level", 174, "synth1VcoAmp", "level0", 5, 1.0f },
    { 2, "synth1", "Synth 1 Osc 2 Level", 175, "synth1VcoAmp", "level1", 5, 1.0f },
    { 3, "synth1", "Synth 1 Duty Cycle", 167, "synth1WidthSplitter", "input", 5, 1.0f },
    { 4, "synth1", "Synth 1 Osc Freq", 161, "synth1FreqSplitter", "input", 5, 1.0f },
    { 5, "synth1", "Synth 1 Osc 2 Detune", 163, "synth1DetuneSplitter", "input", 5, 1.0f },
    { 6, "synth1", "Synth 1 Noise Level", 183, "synth1NoiseSubAmp", "level0", 5, 1.0f },
    { 7, "synth1", "Synth 1 Sub Level", 184, "synth1NoiseSubAmp", "level1", 5, 1.0f },
    { 8, "synth1", "Synth 1 LPF Cutoff", 35, "synthLpfNode", "control1", 5, 5.0f },
    { 9, "synth1", "Synth 1 LPF Res", 33, "synthLpfNode", "regen1", 5, 1.0f },
    { 10, "synth1", "Synth 1 LPF EG Amt", 289, "synth1LowpassEGAtten", "level0", 5, 1.0f },
    { 11, "synth1", "Synth 1 HPF Cutoff", 46, "synthHpfNode", "control1", 5, 5.0f },
    { 12, "synth1", "Synth 1 HPF Res", 44, "synthHpfNode", "regen1", 5, 1.0f },
    { 13, "synth1", "Synth 1 HPF EG Amt", 290, "synth1LowpassEGAtten", "level1", 5, 1.0f },
    { 14, "synth1", "Synth 1 Sub Cutoff", 206, "synth1SubSvfNode", "control", 5, 5.0f },
    { 15, "synth1", "Synth 1 Sub Res", 204, "synth1SubSvfNode", "res", 5, 1.0f },
    { 16, "synth1", "Synth 1 Sub EG Amt", 291, "synth1LowpassEGAtten", "level2", 5, 1.0f },
    { 17, "synth1", "Synth 1 Osc Crossover", 210, "synth1CrossoverNode", "xOverFrequency", 5, 1.0f },
    { 18, "", "", -1, "", "", 0, 0.0f },
    { 19, "mod1", "Cntrl 1 LFO 1 Rate", 254, "synth1Lfo1", "control", 5, 1.0f },
    { 20, "mod1", "Cntrl 1 LFO 1 Wave", 247, "synth1Lfo1", "shape", 5, 1.0f },
    { 21, "mod1", "Cntrl 1 LFO 1 Phase", 249, "synth1Lfo1", "phase", 5, 1.0f },
    { 22, "mod1", "Cntrl 1 LFO 2 Rate", 263, "synth1Lfo2", "control", 5, 1.0f },
    { 23, "mod1", "Cntrl 1 LFO 2 Wave", 256, "synth1Lfo2", "shape", 5, 1.0f },
    { 24, "mod1", "Cntrl 1 LFO 2 Phase", 258, "synth1Lfo2", "phase", 5, 1.0f },
    { 25, "mod1", "Cntrl 1 LFO 3 Rate", 272, "synth1Lfo3", "control", 5, 1.0f },
    { 26, "mod1", "Cntrl 1 LFO 3 Wave", 265, "synth1Lfo3", "shape", 5, 1.0f },
    { 27, "mod1", "Cntrl 1 LFO 3 Phase", 267, "synth1Lfo3", "phase", 5, 1.0f },
    { 28, "mod1", "Cntrl 1 Filter Attack", 229, "synth1FilterADSR", "att", 5, 1.0f },
    { 29, "mod1", "Cntrl 1 Filter Decay", 230, "synth1FilterADSR", "dec", 5, 1.0f },
    { 30, "mod1", "Cntrl 1 Filter Sustain", 232, "synth1FilterADSR", "sus", 5, 1.0f },
    { 31, "mod1", "Cntrl 1 Filter Release", 231, "synth1FilterADSR", "rel", 5, 1.0f },
    { 32, "mod1", "Cntrl 1 Amp Attack", 221, "synth1VolumeADSR", "att", 5, 1.0f },
    { 33, "mod1", "Cntrl 1 Amp Decay", 222, "synth1VolumeADSR", "dec", 5, 1.0f },
    { 34, "mod1", "Cntrl 1 Amp Sustain", 224, "synth1VolumeADSR", "sus", 5, 1.0f },
    { 35, "mod1", "Cntrl 1 Amp Release", 223, "synth1VolumeADSR", "rel", 5, 1.0f },
    { 36, "mod1", "Cntrl 1 Mod Delay", 237, "synth1ModEnv", "del", 5, 1.0f },
    { 37, "mod1", "Cntrl 1 Mod Attack", 238, "synth1ModEnv", "att", 5, 1.0f },
    { 38, "mod1", "Cntrl 1 Mod Hold", 239, "synth1ModEnv", "hol", 5, 1.0f },
    { 39, "mod1", "Cntrl 1 Mod Decay", 240, "synth1ModEnv", "dec", 5, 1.0f },
    { 40, "mod1", "Cntrl 1 Mod Sustain", 242, "synth1ModEnv", "sus", 5, 1.0f },
    { 41, "mod1", "Cntrl 1 Mod Release", 241, "synth1ModEnv", "rel", 5, 1.0f },
    { 42, "mod1", "Cntrl 1 Random 1 Rate", 278, "synth1Random1Node", "control", 5, 1.0f },
    { 43, "mod1", "Cntrl 1 Random 2 Rate", 284, "synth1Random2Node", "control", 5, 1.0f },
    { 44, "synth2", "Synth 2 Noise Color", 421, "synth2Noise", "color", 6, 1.0f },
    { 45, "synth2", "Synth 2 Osc 1 Level", 437, "synth2VcoAmp", "level0", 6, 1.0f },
    { 46, "synth2", "Synth 2 Osc 2 Level", 438, "synth2VcoAmp", "level1", 6, 1.0f },
    { 47, "synth2", "Synth 2 Duty Cycle", 430, "synth2WidthSplitter", "input", 6, 1.0f },
    { 48, "synth2", "Synth 2 Osc Freq", 424, "synth2FreqSplitter", "input", 6, 1.0f },
    { 49, "synth2", "Synth 2 Osc 2 Detune", 426, "synth2DetuneSplitter", "input", 6, 1.0f },
    { 50, "synth2", "Synth 2 Noise Level", 446, "synth2NoiseSubAmp", "level0", 6, 1.0f },
    { 51, "synth2", "Synth 2 Sub Level", 447, "synth2NoiseSubAmp", "level1", 6, 1.0f },
    { 52, "synth2", "Synth 2 LPF Cutoff", 36, "synthLpfNode", "control2", 6, 5.0f },
    { 53, "synth2", "Synth 2 LPF Res", 34, "synthLpfNode", "regen2", 6, 1.0f },
    { 54, "synth2", "Synth 2 LPF EG Amt", 552, "synth2LowpassEGAtten", "level0", 6, 1.0f },
    { 55, "synth2", "Synth 2 HPF Cutoff", 47, "synthHpfNode", "control2", 6, 5.0f },
    { 56, "synth2", "Synth 2 HPF Res", 45, "synthHpfNode", "regen2", 6, 1.0f },
    { 57, "synth2", "Synth 2 HPF EG Amt", 553, "synth2LowpassEGAtten", "level1", 6, 1.0f },
    { 58, "synth2", "Synth 2 Sub Cutoff", 469, "synth2SubSvfNode", "control", 6, 5.0f },
    { 59, "synth2", "Synth 2 Sub Res", 467, "synth2SubSvfNode", "res", 6, 1.0f },
    { 60, "synth2", "Synth 2 Sub EG Amt", 554, "synth2LowpassEGAtten", "level2", 6, 1.0f },
    { 61, "synth2", "Synth 2 Osc Crossover", 473, "synth2CrossoverNode", "xOverFrequency", 6, 1.0f },
    { 62, "", "", -1, "", "", 0, 0.0f },
    { 63, "mod2", "Cntrl 2 LFO 1 Rate", 517, "synth2Lfo1", "control", 6, 1.0f },
    { 64, "mod2", "Cntrl 2 LFO 1 Wave", 510, "synth2Lfo1", "shape", 6, 1.0f },
    { 65, "mod2", "Cntrl 2 LFO 1 Phase", 512, "synth2Lfo1", "phase", 6, 1.0f },
    { 66, "mod2", "Cntrl 2 LFO 2 Rate", 526, "synth2Lfo2", "control", 6, 1.0f },
    { 67, "mod2", "Cntrl 2 LFO 2 Wave", 519, "synth2Lfo2", "shape", 6, 1.0f },
    { 68, "mod2", "Cntrl 2 LFO 2 Phase", 521, "synth2Lfo2", "phase", 6, 1.0f },
    { 69, "mod2", "Cntrl 2 LFO 3 Rate", 535, "synth2Lfo3", "control", 6, 1.0f },
    { 70, "mod2", "Cntrl 2 LFO 3 Wave", 528, "synth2Lfo3", "shape", 6, 1.0f },
    { 71, "mod2", "Cntrl 2 LFO 3 Phase", 530, "synth2Lfo3", "phase", 6, 1.0f },
    { 72, "mod2", "Cntrl 2 Filter Attack", 492, "synth2FilterADSR", "att", 6, 1.0f },
    { 73, "mod2", "Cntrl 2 Filter Decay", 493, "synth2FilterADSR", "dec", 6, 1.0f },
    { 74, "mod2", "Cntrl 2 Filter Sustain", 495, "synth2FilterADSR", "sus", 6, 1.0f },
    { 75, "mod2", "Cntrl 2 Filter Release", 494, "synth2FilterADSR", "rel", 6, 1.0f },
    { 76, "mod2", "Cntrl 2 Amp Attack", 484, "synth2VolumeADSR", "att", 6, 1.0f },
    { 77, "mod2", "Cntrl 2 Amp Decay", 485, "synth2VolumeADSR", "dec", 6, 1.0f },
    { 78, "mod2", "Cntrl 2 Amp Sustain", 487, "synth2VolumeADSR", "sus", 6, 1.0f },
    { 79, "mod2", "Cntrl 2 Amp Release", 486, "synth2VolumeADSR", "rel", 6, 1.0f },
    { 80, "mod2", "Cntrl 2 Mod Delay", 500, "synth2ModEnv", "del", 6, 1.0f },
    { 81, "mod2", "Cntrl 2 Mod Attack", 501, "synth2ModEnv", "att", 6, 1.0f },
    { 82, "mod2", "Cntrl 2 Mod Hold", 502, "synth2ModEnv", "hol", 6, 1.0f },
    { 83, "mod2", "Cntrl 2 Mod Decay", 503, "synth2ModEnv", "dec", 6, 1.0f },
    { 84, "mod2", "Cntrl 2 Mod Sustain", 505, "synth2ModEnv", "sus", 6, 1.0f },
    { 85, "mod2", "Cntrl 2 Mod Release", 504, "synth2ModEnv", "rel", 6, 1.0f },
    { 86, "mod2", "Cntrl 2 Random 1 Rate", 541, "synth2Random1Node", "control", 6, 1.0f },
    { 87, "mod2", "Cntrl 2 Random 2 Rate", 547, "synth2Random2Node", "control", 6, 1.0f },
    { 88, "output", "Synth 1 Sat Drive", 297, "synth1SaturationNode", "drive", 5, 1.0f },
    { 89, "output", "Synth 2 Sat Drive", 560, "synth2SaturationNode", "drive", 6, 1.0f },
    { 90, "output", "Synth 1 Delay Time", 301, "synth1DelayNode", "time", 5, 1.0f },
    { 91, "output", "Synth 1 Delay Feedback", 303, "synth1DelayNode", "fed", 5, 1.0f },
    { 92, "output", "Synth 1 Delay HPF", 304, "synth1DelayNode", "hpfreq", 5, 1.0f },
    { 93, "output", "Synth 1 Delay Mix", 305, "synth1DelayNode", "mix", 5, 1.0f },
    { 94, "output", "Synth 2 Chorus Rate", 565, "synth2ChorusNode", "rateCv", 6, 1.0f },
    { 95, "output", "Synth 2 Chorus Depth", 564, "synth2ChorusNode", "depth", 6, 1.0f },
    { 96, "output", "Synth 2 Chorus HPF", 567, "synth2ChorusNode", "hpfreq", 6, 1.0f },
    { 97, "output", "Synth 2 Chorus Mix", 568, "synth2ChorusNode", "mix", 6, 1.0f },
    { 98, "output", "Synth 1 Level", 787, "downMixer", "level0", 5, 1.0f },
    { 99, "output", "Synth 2 Level", 788, "downMixer", "level1", 6, 1.0f },
    { 100, "output", "Synth 1 Pan", 789, "downMixer", "pan0", 5, 1.0f },
    { 101, "output", "Synth 2 Pan", 790, "downMixer", "pan1", 6, 1.0f },
    { 102, "output", "Compressor Threshold", 798, "compressor", "thresh", 7, 1.0f },
    { 103, "output", "Compressor Ratio", 799, "compressor", "ratio", 7, 1.0f },
    { 104, "output", "Compressor Attack", 800, "compressor", "attack", 7, 1.0f },
    { 105, "output", "Compressor Mix", 801, "compressor", "release", 7, 1.0f },
    { 106, "output", "Master Volume", 807, "trunk", "volume", 7, 1.0f },
    { 107, "synth1", "Synth 1 Osc Spread", 191, "synth1OscSpread", "spreadControl", 5, 1.0f },
    { 108, "synth1", "Synth 1 Osc 2 Phase", 134, "synth1Vco0", "phase", 5, 1.0f },
    { 109, "synth1", "Synth 1 Sub Phase", 149, "synth1Sub", "phase", 5, 1.0f },
    { 110, "synth2", "Synth 2 Osc Spread", 454, "synth2OscSpread", "spreadControl", 6, 1.0f },
    { 111, "synth2", "Synth 2 Osc 2 Phase", 397, "synth2Vco0", "phase", 6, 1.0f },
    { 112, "synth2", "Synth 2 Sub Phase", 412, "synth2Sub", "phase", 6, 1.0f },
};
} // namespace brevinatest
