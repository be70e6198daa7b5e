/*
 * Fills two fixed tables with the places modulation can come from and go to, once, in the
 * constructor's initializer list. Each row goes through a small helper that packs a port number, a
 * category, a scale, two flags and two labels into one ModEndpoint. Layer 2's rows mostly reuse
 * layer 1's port numbers through layer2Port(), while ports of shared nodes are written as plain
 * numbers. BrevinaGraph holds the tables as a member and hands out pointers to their first
 * elements with the counts, so a row is known by its position and a row inserted in the middle
 * shifts those after it.
 */
#include "BrevinaModTables.h"

#include "BrevinaSignalPlan.h"

namespace
{
using zelk::ModEndpoint;

// Used by source rows 0 to 3, 31 and 32, whose ports all belong to the synth node. The category
// says nothing about voices: Modwheel is global and shared, while Velocity is global and per
// voice.
constexpr int global = ModEndpoint::categoryGlobal;
// Covers the three envelopes of each layer and also the two accent rows, 29 and 30. The category
// does not bring the envelope scale with it: the envelope rows pass envelopeScale, but the accent
// rows pass 1.0, so a new row has to choose its scale by the range of its own port.
constexpr int envelope = ModEndpoint::categoryEnvelope;
// The random generators share this category with the LFOs: rows 7 to 11 for layer 1 and rows 15 to
// 19 for layer 2. All ten are bipolar capable and enter unscaled.
constexpr int lfo = ModEndpoint::categoryLfo;
// Rows 20 to 27 are the outputs of the eight CV inputs, whose ports lie 24 apart: 599 for CV1, 623
// for CV2, up to 599 + 7 * 24 = 767 for CV8. Row 28, the constant, is filed here too, although it
// has a special key in place of a port and is the one unipolar row of the group.
constexpr int cv = ModEndpoint::categoryCv;
// The layer categories appear on destinations only. A source of layer 1 is marked by its section
// label "Cntrl 1" and keeps the category of its kind, such as envelope or lfo.
constexpr int layer1 = ModEndpoint::categoryLayer1;
// A layer category names the layer that is affected, not the node that owns the port. Row 52
// carries layer2 for port 36 of the low-pass filter that both layers share, and row 99 carries it
// for port 788 of the down-mixer.
constexpr int layer2 = ModEndpoint::categoryLayer2;
// Reserved for what acts on the summed signal, rows 102 to 106. It is narrower than the section
// label "output", which also holds the saturation, delay, chorus, level and pan rows; those keep
// layer1 or layer2 as their category, so section and category cannot be derived from each other.
constexpr int output = ModEndpoint::categoryOutput;

// The polarity flag of a source row. Envelopes, accents, velocities, pressure, mod wheel, the
// third MPE dimension and the constant take this value.
constexpr int unipolar = 0;
// Taken by keyboard tracking, the LFOs, the random generators and the CV inputs. Destinations do
// not pass it by name: destination() writes the same value, 1, for each of its rows.
constexpr int bipolarCapable = 1;
// The voice flag of a source row. Envelopes and LFOs count as shared although each layer has its
// own, because the two layers are told apart by separate rows, for example row 4 and row 12 for
// the filter envelopes, and not by voice.
constexpr int shared = 0;
// For values that belong to a played note and so can differ between the two voices: velocity,
// keyboard tracking, pressure, release velocity and the third MPE dimension. Both flags are plain
// ints and stand side by side in the argument list, so swapping them compiles without a complaint.
constexpr int perVoice = 1;

// An envelope at its full output (6.7951) reads as 1.
constexpr float envelopeScale = 0.14716487f;
// Keyboard tracking is the one source scaled on its way in; its routes start bipolar.
constexpr float keyTrackingScale = 0.16f;
// Filter cutoff controls are steep: a full route moves them five times as far.
constexpr float cutoffScale = 5.0f;

// Layer 2's port of a layer-1 port, through the layer stride; ports of the shared objects
// (the dual filters, the mixer) are written out.
constexpr int layer2Port(int layer1Port) noexcept
{
    // Layers count from 0 here, so 1 is the second layer. The argument has to be a layer-1 port
    // inside the layer's own block of nodes. A shared node keeps its two layers' ports side by
    // side instead: the low-pass cutoff is 35 for layer 1 and 36 for layer 2, and sending 35
    // through the stride would miss it. The chorus ports, 564 to 568, are also written out, since
    // layer 1 has a delay in that place.
    return brevina::plan::portInLayer(layer1Port, 1);
}

// Takes the labels first so that a table row reads like a line of a list, then the port and its
// properties. The labels are passed as pointers; the rows give string literals, which live as long
// as the program, so the pointers stay valid however long the tables are kept.
ModEndpoint source(const char* section, const char* name, int port, int category, float scale, int bipolar, int voice)
{
    // The braces fill the fields by position, in a different order from the parameters. Row 1
    // becomes port 782, category global, scale 0.16, bipolar 1, voice 1, then "Global" and
    // "Keyboard Tracking". Port and category are both ints, so a mix-up here would compile and
    // send a route to the wrong port.
    return ModEndpoint { port, category, scale, bipolar, voice, section, name };
}

// Has no polarity or voice parameter, since these are the same for all destinations. The scale is
// 1.0 except for the low-pass, high-pass and sub filter cutoffs of both layers, which pass
// cutoffScale; the high-pass controls of the delay and the chorus stay at 1.0.
ModEndpoint destination(const char* section, const char* name, int port, int category, float scale)
{
    // The fixed 1 and 0 are the bipolar and voice fields. Row 8 becomes port 35, category layer1,
    // scale 5.0, bipolar 1, voice 0, then "synth1" and "Synth 1 LPF Cutoff".
    return ModEndpoint { port, category, scale, 1, 0, section, name };
}

// Makes a row that occupies a position without standing for a port: source row 33 and destination
// rows 18 and 62. Dropping row 18 would move "Cntrl 1 LFO 1 Rate" from 19 to 18 and each later
// destination down by one. The separators do not enclose all of a layer's sound rows, as rows 107
// to 112 stand at the very end.
ModEndpoint emptyEntry()
{
    // The key and the category both mark the row as empty, with emptyKey standing where other rows
    // have their port number. The key must therefore be told apart from a port before it is used
    // as one, just as constantKey must in source row 28. The scale of 0 differs from that of any
    // real row, which is at least 0.14716487.
    return ModEndpoint { ModEndpoint::emptyKey, ModEndpoint::categoryEmpty, 0.0f, 0, 0, "", "" };
}
} // namespace

// Comments give the row or column and the node and port behind each entry.
BrevinaModTables::BrevinaModTables()
    : sources { {
        source("Global", "Velocity", 773, global, 1.0f, unipolar, perVoice), // 0: syn.velocity
        source("Global", "Keyboard Tracking", 782, global, keyTrackingScale, bipolarCapable, perVoice), // 1: syn.key_tracking
        source("Global", "Modwheel", 772, global, 1.0f, unipolar, shared), // 2: syn.modwheel
        source("Global", "Pressure", 774, global, 1.0f, unipolar, perVoice), // 3: syn.pressure
        source("Cntrl 1", "Filter Env", 235, envelope, envelopeScale, unipolar, shared), // 4: synth1FilterADSR.p_out
        source("Cntrl 1", "Amp Env", 227, envelope, envelopeScale, unipolar, shared), // 5: synth1VolumeADSR.p_out
        source("Cntrl 1", "Mod Env", 245, envelope, envelopeScale, unipolar, shared), // 6: synth1ModEnv.p_out
        source("Cntrl 1", "LFO 1", 255, lfo, 1.0f, bipolarCapable, shared), // 7: synth1Lfo1.output
        source("Cntrl 1", "LFO 2", 264, lfo, 1.0f, bipolarCapable, shared), // 8: synth1Lfo2.output
        source("Cntrl 1", "LFO 3", 273, lfo, 1.0f, bipolarCapable, shared), // 9: synth1Lfo3.output
        source("Cntrl 1", "Random 1", 279, lfo, 1.0f, bipolarCapable, shared), // 10: synth1Random1Node.output
        source("Cntrl 1", "Random 2", 285, lfo, 1.0f, bipolarCapable, shared), // 11: synth1Random2Node.output
        source("Cntrl 2", "Filter Env", layer2Port(235), envelope, envelopeScale, unipolar, shared), // 12: synth2FilterADSR.p_out
        source("Cntrl 2", "Amp Env", layer2Port(227), envelope, envelopeScale, unipolar, shared), // 13: synth2VolumeADSR.p_out
        source("Cntrl 2", "Mod Env", layer2Port(245), envelope, envelopeScale, unipolar, shared), // 14: synth2ModEnv.p_out
        source("Cntrl 2", "LFO 1", layer2Port(255), lfo, 1.0f, bipolarCapable, shared), // 15: synth2Lfo1.output
        source("Cntrl 2", "LFO 2", layer2Port(264), lfo, 1.0f, bipolarCapable, shared), // 16: synth2Lfo2.output
        source("Cntrl 2", "LFO 3", layer2Port(273), lfo, 1.0f, bipolarCapable, shared), // 17: synth2Lfo3.output
        source("Cntrl 2", "Random 1", layer2Port(279), lfo, 1.0f, bipolarCapable, shared), // 18: synth2Random1Node.output
        source("Cntrl 2", "Random 2", layer2Port(285), lfo, 1.0f, bipolarCapable, shared), // 19: synth2Random2Node.output
        source("CV", "CV1", 599, cv, 1.0f, bipolarCapable, shared), // 20: cv0.out
        source("CV", "CV2", 623, cv, 1.0f, bipolarCapable, shared), // 21: cv1.out
        source("CV", "CV3", 647, cv, 1.0f, bipolarCapable, shared), // 22: cv2.out
        source("CV", "CV4", 671, cv, 1.0f, bipolarCapable, shared), // 23: cv3.out
        source("CV", "CV5", 695, cv, 1.0f, bipolarCapable, shared), // 24: cv4.out
        source("CV", "CV6", 719, cv, 1.0f, bipolarCapable, shared), // 25: cv5.out
        source("CV", "CV7", 743, cv, 1.0f, bipolarCapable, shared), // 26: cv6.out
        source("CV", "CV8", 767, cv, 1.0f, bipolarCapable, shared), // 27: cv7.out
        source("CV", "Constant", zelk::ModEndpoint::constantKey, cv, 1.0f, unipolar, shared), // 28: reads as 1.0
        source("Cntrl 1", "Accent", 200, envelope, 1.0f, unipolar, shared), // 29: synth1AccentChanneler.out
        source("Cntrl 2", "Accent", layer2Port(200), envelope, 1.0f, unipolar, shared), // 30: synth2AccentChanneler.out
        source("Global", "Release Velocity", 783, global, 1.0f, unipolar, perVoice), // 31: syn.velocity_off
        source("Global", "MPE 3rd Dimension", 784, global, 1.0f, unipolar, perVoice), // 32: syn.mpe_dim3
        emptyEntry(), // 33
    } },
      destinations { {
        destination("synth1", "Synth 1 Noise Color", 158, layer1, 1.0f), // 0: synth1Noise.color
        destination("synth1", "Synth 1 Osc 1 Level", 174, layer1, 1.0f), // 1: synth1VcoAmp.level0
        destination("synth1", "Synth 1 Osc 2 Level", 175, layer1, 1.0f), // 2: synth1VcoAmp.level1
        destination("synth1", "Synth 1 Duty Cycle", 167, layer1, 1.0f), // 3: synth1WidthSplitter.input
        destination("synth1", "Synth 1 Osc Freq", 161, layer1, 1.0f), // 4: synth1FreqSplitter.input
        destination("synth1", "Synth 1 Osc 2 Detune", 163, layer1, 1.0f), // 5: synth1DetuneSplitter.input
        destination("synth1", "Synth 1 Noise Level", 183, layer1, 1.0f), // 6: synth1NoiseSubAmp.level0
        destination("synth1", "Synth 1 Sub Level", 184, layer1, 1.0f), // 7: synth1NoiseSubAmp.level1
        destination("synth1", "Synth 1 LPF Cutoff", 35, layer1, cutoffScale), // 8: synthLpfNode.control1
        destination("synth1", "Synth 1 LPF Res", 33, layer1, 1.0f), // 9: synthLpfNode.regen1
        destination("synth1", "Synth 1 LPF EG Amt", 289, layer1, 1.0f), // 10: synth1LowpassEGAtten.level0
        destination("synth1", "Synth 1 HPF Cutoff", 46, layer1, cutoffScale), // 11: synthHpfNode.control1
        destination("synth1", "Synth 1 HPF Res", 44, layer1, 1.0f), // 12: synthHpfNode.regen1
        destination("synth1", "Synth 1 HPF EG Amt", 290, layer1, 1.0f), // 13: synth1LowpassEGAtten.level1
        destination("synth1", "Synth 1 Sub Cutoff", 206, layer1, cutoffScale), // 14: synth1SubSvfNode.control
        destination("synth1", "Synth 1 Sub Res", 204, layer1, 1.0f), // 15: synth1SubSvfNode.res
        destination("synth1", "Synth 1 Sub EG Amt", 291, layer1, 1.0f), // 16: synth1LowpassEGAtten.level2
        destination("synth1", "Synth 1 Osc Crossover", 210, layer1, 1.0f), // 17: synth1CrossoverNode.xOverFrequency
        emptyEntry(), // 18: ends the layer's sound destinations
        destination("mod1", "Cntrl 1 LFO 1 Rate", 254, layer1, 1.0f), // 19: synth1Lfo1.control
        destination("mod1", "Cntrl 1 LFO 1 Wave", 247, layer1, 1.0f), // 20: synth1Lfo1.shape
        destination("mod1", "Cntrl 1 LFO 1 Phase", 249, layer1, 1.0f), // 21: synth1Lfo1.phase
        destination("mod1", "Cntrl 1 LFO 2 Rate", 263, layer1, 1.0f), // 22: synth1Lfo2.control
        destination("mod1", "Cntrl 1 LFO 2 Wave", 256, layer1, 1.0f), // 23: synth1Lfo2.shape
        destination("mod1", "Cntrl 1 LFO 2 Phase", 258, layer1, 1.0f), // 24: synth1Lfo2.phase
        destination("mod1", "Cntrl 1 LFO 3 Rate", 272, layer1, 1.0f), // 25: synth1Lfo3.control
        destination("mod1", "Cntrl 1 LFO 3 Wave", 265, layer1, 1.0f), // 26: synth1Lfo3.shape
        destination("mod1", "Cntrl 1 LFO 3 Phase", 267, layer1, 1.0f), // 27: synth1Lfo3.phase
        destination("mod1", "Cntrl 1 Filter Attack", 229, layer1, 1.0f), // 28: synth1FilterADSR.att
        destination("mod1", "Cntrl 1 Filter Decay", 230, layer1, 1.0f), // 29: synth1FilterADSR.dec
        destination("mod1", "Cntrl 1 Filter Sustain", 232, layer1, 1.0f), // 30: synth1FilterADSR.sus
        destination("mod1", "Cntrl 1 Filter Release", 231, layer1, 1.0f), // 31: synth1FilterADSR.rel
        destination("mod1", "Cntrl 1 Amp Attack", 221, layer1, 1.0f), // 32: synth1VolumeADSR.att
        destination("mod1", "Cntrl 1 Amp Decay", 222, layer1, 1.0f), // 33: synth1VolumeADSR.dec
        destination("mod1", "Cntrl 1 Amp Sustain", 224, layer1, 1.0f), // 34: synth1VolumeADSR.sus
        destination("mod1", "Cntrl 1 Amp Release", 223, layer1, 1.0f), // 35: synth1VolumeADSR.rel
        destination("mod1", "Cntrl 1 Mod Delay", 237, layer1, 1.0f), // 36: synth1ModEnv.del
        destination("mod1", "Cntrl 1 Mod Attack", 238, layer1, 1.0f), // 37: synth1ModEnv.att
        destination("mod1", "Cntrl 1 Mod Hold", 239, layer1, 1.0f), // 38: synth1ModEnv.hol
        destination("mod1", "Cntrl 1 Mod Decay", 240, layer1, 1.0f), // 39: synth1ModEnv.dec
        destination("mod1", "Cntrl 1 Mod Sustain", 242, layer1, 1.0f), // 40: synth1ModEnv.sus
        destination("mod1", "Cntrl 1 Mod Release", 241, layer1, 1.0f), // 41: synth1ModEnv.rel
        destination("mod1", "Cntrl 1 Random 1 Rate", 278, layer1, 1.0f), // 42: synth1Random1Node.control
        destination("mod1", "Cntrl 1 Random 2 Rate", 284, layer1, 1.0f), // 43: synth1Random2Node.control
        destination("synth2", "Synth 2 Noise Color", layer2Port(158), layer2, 1.0f), // 44: synth2Noise.color
        destination("synth2", "Synth 2 Osc 1 Level", layer2Port(174), layer2, 1.0f), // 45: synth2VcoAmp.level0
        destination("synth2", "Synth 2 Osc 2 Level", layer2Port(175), layer2, 1.0f), // 46: synth2VcoAmp.level1
        destination("synth2", "Synth 2 Duty Cycle", layer2Port(167), layer2, 1.0f), // 47: synth2WidthSplitter.input
        destination("synth2", "Synth 2 Osc Freq", layer2Port(161), layer2, 1.0f), // 48: synth2FreqSplitter.input
        destination("synth2", "Synth 2 Osc 2 Detune", layer2Port(163), layer2, 1.0f), // 49: synth2DetuneSplitter.input
        destination("synth2", "Synth 2 Noise Level", layer2Port(183), layer2, 1.0f), // 50: synth2NoiseSubAmp.level0
        destination("synth2", "Synth 2 Sub Level", layer2Port(184), layer2, 1.0f), // 51: synth2NoiseSubAmp.level1
        destination("synth2", "Synth 2 LPF Cutoff", 36, layer2, cutoffScale), // 52: synthLpfNode.control2
        destination("synth2", "Synth 2 LPF Res", 34, layer2, 1.0f), // 53: synthLpfNode.regen2
        destination("synth2", "Synth 2 LPF EG Amt", layer2Port(289), layer2, 1.0f), // 54: synth2LowpassEGAtten.level0
        destination("synth2", "Synth 2 HPF Cutoff", 47, layer2, cutoffScale), // 55: synthHpfNode.control2
        destination("synth2", "Synth 2 HPF Res", 45, layer2, 1.0f), // 56: synthHpfNode.regen2
        destination("synth2", "Synth 2 HPF EG Amt", layer2Port(290), layer2, 1.0f), // 57: synth2LowpassEGAtten.level1
        destination("synth2", "Synth 2 Sub Cutoff", layer2Port(206), layer2, cutoffScale), // 58: synth2SubSvfNode.control
        destination("synth2", "Synth 2 Sub Res", layer2Port(204), layer2, 1.0f), // 59: synth2SubSvfNode.res
        destination("synth2", "Synth 2 Sub EG Amt", layer2Port(291), layer2, 1.0f), // 60: synth2LowpassEGAtten.level2
        destination("synth2", "Synth 2 Osc Crossover", layer2Port(210), layer2, 1.0f), // 61: synth2CrossoverNode.xOverFrequency
        emptyEntry(), // 62: ends the layer's sound destinations
        destination("mod2", "Cntrl 2 LFO 1 Rate", layer2Port(254), layer2, 1.0f), // 63: synth2Lfo1.control
        destination("mod2", "Cntrl 2 LFO 1 Wave", layer2Port(247), layer2, 1.0f), // 64: synth2Lfo1.shape
        destination("mod2", "Cntrl 2 LFO 1 Phase", layer2Port(249), layer2, 1.0f), // 65: synth2Lfo1.phase
        destination("mod2", "Cntrl 2 LFO 2 Rate", layer2Port(263), layer2, 1.0f), // 66: synth2Lfo2.control
        destination("mod2", "Cntrl 2 LFO 2 Wave", layer2Port(256), layer2, 1.0f), // 67: synth2Lfo2.shape
        destination("mod2", "Cntrl 2 LFO 2 Phase", layer2Port(258), layer2, 1.0f), // 68: synth2Lfo2.phase
        destination("mod2", "Cntrl 2 LFO 3 Rate", layer2Port(272), layer2, 1.0f), // 69: synth2Lfo3.control
        destination("mod2", "Cntrl 2 LFO 3 Wave", layer2Port(265), layer2, 1.0f), // 70: synth2Lfo3.shape
        destination("mod2", "Cntrl 2 LFO 3 Phase", layer2Port(267), layer2, 1.0f), // 71: synth2Lfo3.phase
        destination("mod2", "Cntrl 2 Filter Attack", layer2Port(229), layer2, 1.0f), // 72: synth2FilterADSR.att
        destination("mod2", "Cntrl 2 Filter Decay", layer2Port(230), layer2, 1.0f), // 73: synth2FilterADSR.dec
        destination("mod2", "Cntrl 2 Filter Sustain", layer2Port(232), layer2, 1.0f), // 74: synth2FilterADSR.sus
        destination("mod2", "Cntrl 2 Filter Release", layer2Port(231), layer2, 1.0f), // 75: synth2FilterADSR.rel
        destination("mod2", "Cntrl 2 Amp Attack", layer2Port(221), layer2, 1.0f), // 76: synth2VolumeADSR.att
        destination("mod2", "Cntrl 2 Amp Decay", layer2Port(222), layer2, 1.0f), // 77: synth2VolumeADSR.dec
        destination("mod2", "Cntrl 2 Amp Sustain", layer2Port(224), layer2, 1.0f), // 78: synth2VolumeADSR.sus
        destination("mod2", "Cntrl 2 Amp Release", layer2Port(223), layer2, 1.0f), // 79: synth2VolumeADSR.rel
        destination("mod2", "Cntrl 2 Mod Delay", layer2Port(237), layer2, 1.0f), // 80: synth2ModEnv.del
        destination("mod2", "Cntrl 2 Mod Attack", layer2Port(238), layer2, 1.0f), // 81: synth2ModEnv.att
        destination("mod2", "Cntrl 2 Mod Hold", layer2Port(239), layer2, 1.0f), // 82: synth2ModEnv.hol
        destination("mod2", "Cntrl 2 Mod Decay", layer2Port(240), layer2, 1.0f), // 83: synth2ModEnv.dec
        destination("mod2", "Cntrl 2 Mod Sustain", layer2Port(242), layer2, 1.0f), // 84: synth2ModEnv.sus
        destination("mod2", "Cntrl 2 Mod Release", layer2Port(241), layer2, 1.0f), // 85: synth2ModEnv.rel
        destination("mod2", "Cntrl 2 Random 1 Rate", layer2Port(278), layer2, 1.0f), // 86: synth2Random1Node.control
        destination("mod2", "Cntrl 2 Random 2 Rate", layer2Port(284), layer2, 1.0f), // 87: synth2Random2Node.control
        destination("output", "Synth 1 Sat Drive", 297, layer1, 1.0f), // 88: synth1SaturationNode.drive
        destination("output", "Synth 2 Sat Drive", layer2Port(297), layer2, 1.0f), // 89: synth2SaturationNode.drive
        destination("output", "Synth 1 Delay Time", 301, layer1, 1.0f), // 90: synth1DelayNode.time
        destination("output", "Synth 1 Delay Feedback", 303, layer1, 1.0f), // 91: synth1DelayNode.fed
        destination("output", "Synth 1 Delay HPF", 304, layer1, 1.0f), // 92: synth1DelayNode.hpfreq
        destination("output", "Synth 1 Delay Mix", 305, layer1, 1.0f), // 93: synth1DelayNode.mix
        destination("output", "Synth 2 Chorus Rate", 565, layer2, 1.0f), // 94: synth2ChorusNode.rateCv
        destination("output", "Synth 2 Chorus Depth", 564, layer2, 1.0f), // 95: synth2ChorusNode.depth
        destination("output", "Synth 2 Chorus HPF", 567, layer2, 1.0f), // 96: synth2ChorusNode.hpfreq
        destination("output", "Synth 2 Chorus Mix", 568, layer2, 1.0f), // 97: synth2ChorusNode.mix
        destination("output", "Synth 1 Level", 787, layer1, 1.0f), // 98: downMixer.level0
        destination("output", "Synth 2 Level", 788, layer2, 1.0f), // 99: downMixer.level1
        destination("output", "Synth 1 Pan", 789, layer1, 1.0f), // 100: downMixer.pan0
        destination("output", "Synth 2 Pan", 790, layer2, 1.0f), // 101: downMixer.pan1
        destination("output", "Compressor Threshold", 798, output, 1.0f), // 102: compressor.thresh
        destination("output", "Compressor Ratio", 799, output, 1.0f), // 103: compressor.ratio
        destination("output", "Compressor Attack", 800, output, 1.0f), // 104: compressor.attack
        destination("output", "Compressor Mix", 801, output, 1.0f), // 105: compressor.release
        destination("output", "Master Volume", 807, output, 1.0f), // 106: trunk.volume
        destination("synth1", "Synth 1 Osc Spread", 191, layer1, 1.0f), // 107: synth1OscSpread.spreadControl
        destination("synth1", "Synth 1 Osc 2 Phase", 134, layer1, 1.0f), // 108: synth1Vco0.phase
        destination("synth1", "Synth 1 Sub Phase", 149, layer1, 1.0f), // 109: synth1Sub.phase
        destination("synth2", "Synth 2 Osc Spread", layer2Port(191), layer2, 1.0f), // 110: synth2OscSpread.spreadControl
        destination("synth2", "Synth 2 Osc 2 Phase", layer2Port(134), layer2, 1.0f), // 111: synth2Vco0.phase
        destination("synth2", "Synth 2 Sub Phase", layer2Port(149), layer2, 1.0f), // 112: synth2Sub.phase
    } }
{
}
