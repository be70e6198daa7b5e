// The instrument's parameter table against the table it is built from: order, ids, names,
// kinds, indices, ranges, defaults, steps, and which text pair and converter each row carries.

#include "BrevinaParameterTable.h"
#include "ParameterConverters.h"
#include "ParameterRows.h"
#include "ParameterTexts.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace brevina;

namespace
{
// Compares a literal copy of the parameter table with the rows that declareBrevinaParameters puts
// into a graph. The fixture declares the table anew for each test; the tests then walk
// graph.parameterDefinitions and use a row's type to choose the class to cast it to. Rows are
// mostly paired with expectedRows by position, so order matters on both sides. The table names
// text pairs and converters as strings, lookup functions turn these into real functions, and
// equality is judged by calling both on the same probe inputs. The last two tests check the rows
// without the expected table.
struct ExpectedRow
{
    // The first six characters carry meaning for the layer test, which swaps "synth2" for "synth1"
    // to find a row's twin. An id with another prefix, such as "compRatio", takes no part in that
    // search.
    const char* id;
    // For layer rows the first seven characters are "Synth 1" or "Synth 2"; the layer test
    // compares what follows them.
    const char* name;
    // One of the zelk kinds. It decides which of the fields below are compared, and it must equal
    // the declared row's type before that row is cast.
    int type;
    int node;
    int port;
    int target;
    float min;     // toggles: 0
    float max;     // toggles: 1
    float initial; // toggles: 1 on, 0 off
    // Checked for stepped rows only, where it must be max - min + 1; linear and toggle rows carry
    // 0 here.
    int steps;
    // Key into the lookup map for the row's kind. The name "syncedRate" is in none of the maps and
    // is handled apart in the text pair test.
    const char* pair;
    // Name understood by converterNamed, or "none" for a row that must have no converter. It is
    // compared against the graph for linear rows only.
    const char* converter;
};

// The position in this array is the position the row must have in the graph, so a new row goes at
// the same place in both. Adding or removing one also changes the counts the tests expect:
// brevinaParameterCount, the number of rows of its kind and, for a layer row with a twin, the
// number of twins.
const ExpectedRow expectedRows[] = {
    { "synth1LowPassCutoff", "Synth 1 Low Pass Cutoff", zelk::Linear, 49, 71, 30, 0.0f, 1.0f, 0.5f, 0, "cutoffHz",
      "none" },
    { "synth1LowPassRes", "Synth 1 Low Pass Resonance", zelk::Linear, 50, 72, 33, 0.0f, 0.9f, 0.475f, 0,
      "resonanceTenths", "none" },
    { "synth1LowPassEGAmt", "Synth 1 Low Pass EG Amount", zelk::Linear, 51, 73, 289, -1.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth1HighPassCutoff", "Synth 1 High Pass Cutoff", zelk::Linear, 52, 74, 41, 0.0f, 1.0f, 0.0f, 0, "cutoffHz",
      "none" },
    { "synth1Osc1Level", "Synth 1 Osc 1 Level", zelk::Linear, 17, 53, 174, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth1Osc2Level", "Synth 1 Osc 2 Level", zelk::Linear, 18, 54, 175, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth1NoiseLevel", "Synth 1 Noise Level", zelk::Linear, 19, 55, 183, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth1SubLevel", "Synth 1 Sub Level", zelk::Linear, 20, 56, 184, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth1AmpAttack", "Synth 1 Amp Attack", zelk::Linear, 35, 83, 221, 0.0f, 1.0f, 0.01f, 0, "attackTime", "none" },
    { "synth1AmpDecay", "Synth 1 Amp Decay", zelk::Linear, 36, 84, 222, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth1AmpSustain", "Synth 1 Amp Sustain", zelk::Linear, 37, 85, 224, 0.0f, 1.0f, 0.5f, 0, "timesTen", "none" },
    { "synth1AmpRelease", "Synth 1 Amp Release", zelk::Linear, 38, 86, 223, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth1FilterAttack", "Synth 1 Filter Attack", zelk::Linear, 39, 87, 229, 0.0f, 1.0f, 0.01f, 0, "attackTime",
      "none" },
    { "synth1FilterDecay", "Synth 1 Filter Decay", zelk::Linear, 40, 88, 230, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth1FilterSustain", "Synth 1 Filter Sustain", zelk::Linear, 41, 89, 232, 0.0f, 1.0f, 0.5f, 0, "timesTen",
      "none" },
    { "synth1FilterRelease", "Synth 1 Filter Release", zelk::Linear, 42, 90, 231, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth2LowPassCutoff", "Synth 2 Low Pass Cutoff", zelk::Linear, 127, 334, 31, 0.0f, 1.0f, 0.5f, 0, "cutoffHz",
      "none" },
    { "synth2LowPassRes", "Synth 2 Low Pass Resonance", zelk::Linear, 128, 335, 34, 0.0f, 0.9f, 0.475f, 0,
      "resonanceTenths", "none" },
    { "synth2LowPassEGAmt", "Synth 2 Low Pass EG Amount", zelk::Linear, 129, 336, 552, -1.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth2HighPassCutoff", "Synth 2 High Pass Cutoff", zelk::Linear, 130, 337, 42, 0.0f, 1.0f, 0.0f, 0, "cutoffHz",
      "none" },
    { "synth2Osc1Level", "Synth 2 Osc 1 Level", zelk::Linear, 95, 316, 437, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth2Osc2Level", "Synth 2 Osc 2 Level", zelk::Linear, 96, 317, 438, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth2NoiseLevel", "Synth 2 Noise Level", zelk::Linear, 97, 318, 446, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth2SubLevel", "Synth 2 Sub Level", zelk::Linear, 98, 319, 447, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth2AmpAttack", "Synth 2 Amp Attack", zelk::Linear, 113, 346, 484, 0.0f, 1.0f, 0.01f, 0, "attackTime",
      "none" },
    { "synth2AmpDecay", "Synth 2 Amp Decay", zelk::Linear, 114, 347, 485, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth2AmpSustain", "Synth 2 Amp Sustain", zelk::Linear, 115, 348, 487, 0.0f, 1.0f, 0.5f, 0, "timesTen", "none" },
    { "synth2AmpRelease", "Synth 2 Amp Release", zelk::Linear, 116, 349, 486, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth2FilterAttack", "Synth 2 Filter Attack", zelk::Linear, 117, 350, 492, 0.0f, 1.0f, 0.01f, 0, "attackTime",
      "none" },
    { "synth2FilterDecay", "Synth 2 Filter Decay", zelk::Linear, 118, 351, 493, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth2FilterSustain", "Synth 2 Filter Sustain", zelk::Linear, 119, 352, 495, 0.0f, 1.0f, 0.5f, 0, "timesTen",
      "none" },
    { "synth2FilterRelease", "Synth 2 Filter Release", zelk::Linear, 120, 353, 494, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth1Glide", "Synth 1 Glide", zelk::Linear, 16, 52, 779, 0.0f, 1.0f, 0.0f, 0, "timesTen",
      "glideDecayConstant" },
    { "synth1OscSpread", "Synth 1 Osc Spread", zelk::Linear, 21, 57, 191, 0.0f, 1.0f, 0.0f, 0, "timesTen", "none" },
    { "synth1OscFreq", "Synth 1 Osc Frequency", zelk::Linear, 23, 59, 161, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, 0,
      "semitones", "none" },
    { "synth1Osc2Detune", "Synth 1 Osc 2 Detune", zelk::Linear, 24, 60, 163, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, 0,
      "semitones", "none" },
    { "synth1OscWave", "Synth 1 Osc Wave", zelk::Stepped, 25, 61, 165, 1.0f, 5.0f, 2.0f, 5, "oscWaveName", "none" },
    { "synth1Osc2Phase", "Synth 1 Osc 2 Phase", zelk::Linear, 30, 66, 134, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth1OscHardSync", "Synth 1 Osc Hard Sync", zelk::Toggle, 32, 68, 139, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1OscDutyCycle", "Synth 1 Osc Duty Cycle", zelk::Linear, 26, 62, 167, 0.01f, 0.99f, 0.5f, 0, "dutyCycle",
      "none" },
    { "synth1OscKeyReset", "Synth 1 Osc KB Reset", zelk::Toggle, 33, 69, 136, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1SubWave", "Synth 1 Sub Wave", zelk::Stepped, 27, 63, 197, 0.0f, 2.0f, 0.0f, 3, "subWaveName", "none" },
    { "synth1SubPhase", "Synth 1 Sub Phase", zelk::Linear, 31, 67, 149, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth1SubKeyReset", "Synth 1 Sub KB Reset", zelk::Toggle, 34, 70, 151, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1NoiseColor", "Synth 1 Noise Color", zelk::Linear, 29, 65, 158, 0.0f, 1.0f, 0.5f, 0, "noiseColor", "none" },
    { "synth1ModDelay", "Synth 1 Mod Delay", zelk::Linear, 43, 91, 237, 0.0f, 1.0f, 0.0f, 0, "modEnvTime", "none" },
    { "synth1ModAttack", "Synth 1 Mod Attack", zelk::Linear, 44, 92, 238, 0.0f, 1.0f, 0.01f, 0, "attackTime", "none" },
    { "synth1ModHold", "Synth 1 Mod Hold", zelk::Linear, 45, 93, 239, 0.0f, 1.0f, 0.0f, 0, "modEnvTime", "none" },
    { "synth1ModDecay", "Synth 1 Mod Decay", zelk::Linear, 46, 94, 240, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth1ModSustain", "Synth 1 Mod Sustain", zelk::Linear, 47, 95, 242, 0.0f, 1.0f, 0.5f, 0, "timesTen", "none" },
    { "synth1ModRelease", "Synth 1 Mod Release", zelk::Linear, 48, 96, 241, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth1HighPassRes", "Synth 1 High Pass Resonance", zelk::Linear, 53, 75, 44, 0.0f, 0.74f, 0.475f, 0,
      "highPassResonance", "none" },
    { "synth1HighPassEGAmt", "Synth 1 High Pass EG Amount", zelk::Linear, 54, 76, 290, -1.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth1SubCutoff", "Synth 1 Sub Cutoff", zelk::Linear, 55, 77, 203, 0.0f, 1.0f, 0.5f, 0, "subCutoffHz", "none" },
    { "synth1SubRes", "Synth 1 Sub Resonance", zelk::Linear, 56, 78, 204, 0.0f, 0.9f, 0.475f, 0, "resonanceTenths",
      "none" },
    { "synth1SubEGAmt", "Synth 1 Sub EG Amount", zelk::Linear, 57, 79, 291, -1.0f, 1.0f, 0.0f, 0, "timesTen", "none" },
    { "synth1OscCrossover", "Synth 1 Osc Crossover", zelk::Linear, 59, 81, 210, 0.0f, 1.0f, 0.5f, 0, "vcoSubBalance",
      "none" },
    { "synth1SatDrive", "Synth 1 Saturation Drive", zelk::Linear, 61, 120, 297, 0.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth1SatType", "Synth 1 Saturation Type", zelk::Stepped, 62, 121, 296, 0.0f, 3.0f, 0.0f, 4, "saturationName",
      "none" },
    { "synth1DelayTime", "Synth 1 Delay Time", zelk::Linear, 64, 123, 301, 0.0f, 1.0f, 0.2f, 0, "delaySeconds",
      "none" },
    { "synth1DelayFeedback", "Synth 1 Delay Feedback", zelk::Linear, 65, 124, 303, 0.0f, 1.0f, 0.5f, 0, "timesTen",
      "none" },
    { "synth1DelayHpf", "Synth 1 Delay HPF", zelk::Linear, 66, 125, 304, 0.0f, 1.0f, 0.34644f, 0, "hpfHz",
      "chorusDelayHpfConstant" },
    { "synth1DelayMix", "Synth 1 Delay Mix", zelk::Linear, 63, 122, 305, 0.0f, 1.0f, 0.0f, 0, "wetDry", "none" },
    { "synth1DelaySync", "Synth 1 Delay Sync", zelk::Toggle, 67, 126, 300, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Random1Rate", "Synth 1 Random 1 Rate", zelk::Linear, 84, 112, 274, 0.0f, 1.0f, 0.5f, 0, "syncedRate",
      "none" },
    { "synth1Random1Mode", "Synth 1 Random 1 Mode", zelk::Stepped, 86, 114, 277, 0.0f, 2.0f, 0.0f, 3, "randomModeName",
      "none" },
    { "synth1Random1Sync", "Synth 1 Random 1 Sync", zelk::Toggle, 88, 116, 276, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Random1Slew", "Synth 1 Random 1 Slew", zelk::Toggle, 90, 118, 275, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Random2Rate", "Synth 1 Random 2 Rate", zelk::Linear, 85, 113, 280, 0.0f, 1.0f, 0.5f, 0, "syncedRate",
      "none" },
    { "synth1Random2Mode", "Synth 1 Random 2 Mode", zelk::Stepped, 87, 115, 283, 0.0f, 2.0f, 0.0f, 3, "randomModeName",
      "none" },
    { "synth1Random2Sync", "Synth 1 Random 2 Sync", zelk::Toggle, 89, 117, 282, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Random2Slew", "Synth 1 Random 2 Slew", zelk::Toggle, 91, 119, 281, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Lfo1Rate", "Synth 1 LFO 1 Rate", zelk::Linear, 69, 97, 248, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth1Lfo1Wave", "Synth 1 LFO 1 Wave", zelk::Stepped, 70, 98, 247, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName", "none" },
    { "synth1Lfo1Phase", "Synth 1 LFO 1 Phase", zelk::Linear, 71, 99, 249, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth1Lfo1Sync", "Synth 1 LFO 1 Sync", zelk::Toggle, 72, 100, 250, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Lfo1KeyReset", "Synth 1 LFO 1 KB Reset", zelk::Toggle, 73, 101, 251, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth1Lfo2Rate", "Synth 1 LFO 2 Rate", zelk::Linear, 74, 102, 257, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth1Lfo2Wave", "Synth 1 LFO 2 Wave", zelk::Stepped, 75, 103, 256, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName", "none" },
    { "synth1Lfo2Phase", "Synth 1 LFO 2 Phase", zelk::Linear, 76, 104, 258, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth1Lfo2Sync", "Synth 1 LFO 2 Sync", zelk::Toggle, 77, 105, 259, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Lfo2KeyReset", "Synth 1 LFO 2 KB Reset", zelk::Toggle, 78, 106, 260, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth1Lfo3Rate", "Synth 1 LFO 3 Rate", zelk::Linear, 79, 107, 266, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth1Lfo3Wave", "Synth 1 LFO 3 Wave", zelk::Stepped, 80, 108, 265, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName", "none" },
    { "synth1Lfo3Phase", "Synth 1 LFO 3 Phase", zelk::Linear, 81, 109, 267, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth1Lfo3Sync", "Synth 1 LFO 3 Sync", zelk::Toggle, 82, 110, 268, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth1Lfo3KeyReset", "Synth 1 LFO 3 KB Reset", zelk::Toggle, 83, 111, 269, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth2Glide", "Synth 2 Glide", zelk::Linear, 94, 315, 781, 0.0f, 1.0f, 0.0f, 0, "timesTen",
      "glideDecayConstant" },
    { "synth2OscSpread", "Synth 2 Osc Spread", zelk::Linear, 99, 320, 454, 0.0f, 1.0f, 0.0f, 0, "timesTen", "none" },
    { "synth2OscFreq", "Synth 2 Osc Frequency", zelk::Linear, 101, 322, 424, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, 0,
      "semitones", "none" },
    { "synth2Osc2Detune", "Synth 2 Osc 2 Detune", zelk::Linear, 102, 323, 426, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, 0,
      "semitones", "none" },
    { "synth2OscWave", "Synth 2 Osc Wave", zelk::Stepped, 103, 324, 428, 1.0f, 5.0f, 2.0f, 5, "oscWaveName", "none" },
    { "synth2Osc2Phase", "Synth 2 Osc 2 Phase", zelk::Linear, 108, 329, 397, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth2OscHardSync", "Synth 2 Osc Hard Sync", zelk::Toggle, 110, 331, 402, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2OscDutyCycle", "Synth 2 Osc Duty Cycle", zelk::Linear, 104, 325, 430, 0.01f, 0.99f, 0.5f, 0, "dutyCycle",
      "none" },
    { "synth2OscKeyReset", "Synth 2 Osc KB Reset", zelk::Toggle, 111, 332, 399, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2SubWave", "Synth 2 Sub Wave", zelk::Stepped, 105, 326, 460, 0.0f, 2.0f, 0.0f, 3, "subWaveName", "none" },
    { "synth2SubPhase", "Synth 2 Sub Phase", zelk::Linear, 109, 330, 412, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth2SubKeyReset", "Synth 2 Sub KB Reset", zelk::Toggle, 112, 333, 414, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2NoiseColor", "Synth 2 Noise Color", zelk::Linear, 107, 328, 421, 0.0f, 1.0f, 0.5f, 0, "noiseColor",
      "none" },
    { "synth2ModDelay", "Synth 2 Mod Delay", zelk::Linear, 121, 354, 500, 0.0f, 1.0f, 0.0f, 0, "modEnvTime", "none" },
    { "synth2ModAttack", "Synth 2 Mod Attack", zelk::Linear, 122, 355, 501, 0.0f, 1.0f, 0.01f, 0, "attackTime",
      "none" },
    { "synth2ModHold", "Synth 2 Mod Hold", zelk::Linear, 123, 356, 502, 0.0f, 1.0f, 0.0f, 0, "modEnvTime", "none" },
    { "synth2ModDecay", "Synth 2 Mod Decay", zelk::Linear, 124, 357, 503, 0.0f, 0.77f, 0.3f, 0, "decayTime", "none" },
    { "synth2ModSustain", "Synth 2 Mod Sustain", zelk::Linear, 125, 358, 505, 0.0f, 1.0f, 0.5f, 0, "timesTen", "none" },
    { "synth2ModRelease", "Synth 2 Mod Release", zelk::Linear, 126, 359, 504, 0.0f, 0.77f, 0.3f, 0, "decayTime",
      "none" },
    { "synth2HighPassRes", "Synth 2 High Pass Resonance", zelk::Linear, 131, 338, 45, 0.0f, 0.74f, 0.475f, 0,
      "highPassResonance", "none" },
    { "synth2HighPassEGAmt", "Synth 2 High Pass EG Amount", zelk::Linear, 132, 339, 553, -1.0f, 1.0f, 0.0f, 0,
      "timesTen", "none" },
    { "synth2SubCutoff", "Synth 2 Sub Cutoff", zelk::Linear, 133, 340, 466, 0.0f, 1.0f, 0.5f, 0, "subCutoffHz",
      "none" },
    { "synth2SubRes", "Synth 2 Sub Resonance", zelk::Linear, 134, 341, 467, 0.0f, 0.9f, 0.475f, 0, "resonanceTenths",
      "none" },
    { "synth2SubEGAmt", "Synth 2 Sub EG Amount", zelk::Linear, 135, 342, 554, -1.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth2OscCrossover", "Synth 2 Osc Crossover", zelk::Linear, 137, 344, 473, 0.0f, 1.0f, 0.5f, 0, "vcoSubBalance",
      "none" },
    { "synth2SatDrive", "Synth 2 Saturation Drive", zelk::Linear, 139, 383, 560, 0.0f, 1.0f, 0.0f, 0, "timesTen",
      "none" },
    { "synth2SatType", "Synth 2 Saturation Type", zelk::Stepped, 140, 384, 559, 0.0f, 3.0f, 0.0f, 4, "saturationName",
      "none" },
    { "synth2ChorusRate", "Synth 2 Chorus Rate", zelk::Linear, 141, 385, 563, 0.0f, 1.0f, 0.2f, 0, "syncedRate",
      "none" },
    { "synth2ChorusDepth", "Synth 2 Chorus Depth", zelk::Linear, 142, 386, 564, 0.0f, 1.0f, 0.5f, 0, "timesTen",
      "none" },
    { "synth2ChorusHpf", "Synth 2 Chorus HPF", zelk::Linear, 143, 387, 567, 0.0f, 1.0f, 0.34644f, 0, "hpfHz",
      "chorusDelayHpfConstant" },
    { "synth2ChorusMix", "Synth 2 Chorus Mix", zelk::Linear, 144, 388, 568, 0.0f, 1.0f, 0.0f, 0, "timesTen", "none" },
    { "synth2ChorusSync", "Synth 2 Chorus Sync", zelk::Toggle, 145, 389, 566, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Random1Rate", "Synth 2 Random 1 Rate", zelk::Linear, 162, 375, 537, 0.0f, 1.0f, 0.5f, 0, "syncedRate",
      "none" },
    { "synth2Random1Mode", "Synth 2 Random 1 Mode", zelk::Stepped, 164, 377, 540, 0.0f, 2.0f, 0.0f, 3, "randomModeName",
      "none" },
    { "synth2Random1Sync", "Synth 2 Random 1 Sync", zelk::Toggle, 166, 379, 539, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Random1Slew", "Synth 2 Random 1 Slew", zelk::Toggle, 168, 381, 538, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Random2Rate", "Synth 2 Random 2 Rate", zelk::Linear, 163, 376, 543, 0.0f, 1.0f, 0.5f, 0, "syncedRate",
      "none" },
    { "synth2Random2Mode", "Synth 2 Random 2 Mode", zelk::Stepped, 165, 378, 546, 0.0f, 2.0f, 0.0f, 3, "randomModeName",
      "none" },
    { "synth2Random2Sync", "Synth 2 Random 2 Sync", zelk::Toggle, 167, 380, 545, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Random2Slew", "Synth 2 Random 2 Slew", zelk::Toggle, 169, 382, 544, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Lfo1Rate", "Synth 2 LFO 1 Rate", zelk::Linear, 147, 360, 511, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth2Lfo1Wave", "Synth 2 LFO 1 Wave", zelk::Stepped, 148, 361, 510, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName",
      "none" },
    { "synth2Lfo1Phase", "Synth 2 LFO 1 Phase", zelk::Linear, 149, 362, 512, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth2Lfo1Sync", "Synth 2 LFO 1 Sync", zelk::Toggle, 150, 363, 513, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Lfo1KeyReset", "Synth 2 LFO 1 KB Reset", zelk::Toggle, 151, 364, 514, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth2Lfo2Rate", "Synth 2 LFO 2 Rate", zelk::Linear, 152, 365, 520, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth2Lfo2Wave", "Synth 2 LFO 2 Wave", zelk::Stepped, 153, 366, 519, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName",
      "none" },
    { "synth2Lfo2Phase", "Synth 2 LFO 2 Phase", zelk::Linear, 154, 367, 521, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth2Lfo2Sync", "Synth 2 LFO 2 Sync", zelk::Toggle, 155, 368, 522, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Lfo2KeyReset", "Synth 2 LFO 2 KB Reset", zelk::Toggle, 156, 369, 523, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth2Lfo3Rate", "Synth 2 LFO 3 Rate", zelk::Linear, 157, 370, 529, 0.0f, 1.0f, 0.7f, 0, "syncedRate", "none" },
    { "synth2Lfo3Wave", "Synth 2 LFO 3 Wave", zelk::Stepped, 158, 371, 528, 0.0f, 4.0f, 0.0f, 5, "lfoWaveName",
      "none" },
    { "synth2Lfo3Phase", "Synth 2 LFO 3 Phase", zelk::Linear, 159, 372, 530, 0.0f, 1.0f, 0.0f, 0, "degrees", "none" },
    { "synth2Lfo3Sync", "Synth 2 LFO 3 Sync", zelk::Toggle, 160, 373, 531, 0.0f, 1.0f, 0.0f, 0, "onOff", "none" },
    { "synth2Lfo3KeyReset", "Synth 2 LFO 3 KB Reset", zelk::Toggle, 161, 374, 532, 0.0f, 1.0f, 0.0f, 0, "onOff",
      "none" },
    { "synth1MixerLevel", "Synth 1 Level", zelk::Linear, 220, 14, 787, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth2MixerLevel", "Synth 2 Level", zelk::Linear, 221, 15, 788, 0.0f, 1.0f, 0.707f, 0, "timesTen",
      "levelConstant" },
    { "synth1MixerPan", "Synth 1 Pan", zelk::Linear, 222, 16, 789, 0.0f, 1.0f, 0.5f, 0, "panText", "none" },
    { "synth2MixerPan", "Synth 2 Pan", zelk::Linear, 223, 17, 790, 0.0f, 1.0f, 0.5f, 0, "panText", "none" },
    { "synth1MixerMute", "Synth 1 Mute", zelk::Toggle, 224, 18, 791, 0.0f, 1.0f, 0.0f, 0, "muteText", "none" },
    { "synth2MixerMute", "Synth 2 Mute", zelk::Toggle, 225, 19, 792, 0.0f, 1.0f, 0.0f, 0, "muteText", "none" },
    { "compThreshold", "Compressor Threshold", zelk::Linear, 226, 20, 798, 0.03162277f, 1.0f, 0.5f, 0, "thresholdDb",
      "none" },
    { "compRatio", "Compressor Ratio", zelk::Linear, 227, 21, 799, 0.0f, 1.0f, 0.5f, 0, "ratioText", "none" },
    { "compAttack", "Compressor Attack", zelk::Linear, 228, 22, 800, 0.0f, 1.0f, 0.5f, 0, "compAttackSeconds", "none" },
    { "compMix", "Compressor Mix", zelk::Linear, 229, 23, 801, 0.0f, 1.0f, 1.0f, 0, "wetDry", "none" },
    { "compType", "Compressor FET", zelk::Toggle, 230, 24, 802, 0.0f, 1.0f, 1.0f, 0, "onOff", "none" },
    { "synthVolumeParam", "Master Volume", zelk::Linear, 0, 5, 807, 0.0f, 1.0f, 0.75f, 0, "masterDb",
      "masterVolumeConstant" },
};

// googletest constructs a new fixture object for each TEST_F, so no test sees a graph that another
// one has used.
struct TableFixture : ::testing::Test
{
    TableFixture()
    {
        // Members are initialised before the constructor body runs, even when declared further
        // down, so graph is complete when the table is added to it.
        declareBrevinaParameters(graph);
    }

    // Only the parameter table is added to this graph. The tests therefore see the rows as they
    // behave right after declaration, which is why rate rows are expected to show a free rate in
    // hertz.
    testsupport::TestGraph graph { { 300, 813, 812 }, {} };
};

// Values and texts the row's functions are compared on.
const std::vector<float> probeValues = { -1.0f, -0.5f, 0.0f,  0.01f, 0.2f, 0.25f, 0.333f,
                                         0.5f,  0.7f,  0.75f, 0.77f, 0.9f, 1.0f,  2.0f };
// Reaches past both ends of the stepped ranges in the table: the lowest minimum is 0 and the
// highest maximum is 5, so -1 and 6 are outside for all of them. Some inner positions are outside
// for single rows, such as 0 for a 1 to 5 range or 5 for a 0 to 4 range.
const std::vector<int> probePositions = { -1, 0, 1, 2, 3, 4, 5, 6 };
// Each text is given to every row, not just to rows whose pair understands it. A word such as
// "mute" therefore also reaches the numeric parsers, and their answer to unreadable text is
// compared along with their answer to good text.
const std::vector<std::string> probeTexts = {
    "",    "0",    "0.25",   "1",       "2",    "5",     "50",   "100ms",  "2.04dB", "-Inf", "on",
    "OFF", "mute", "Square", "rev saw", "tube", "noise", "pink", "center", "x",      "1e99", "565.68 Hz",
};

// Parsers answer NaN for text they cannot read, and NaN is unequal to itself, so a plain
// comparison would fail just where both sides agree. Other values must match exactly; no tolerance
// is needed, because both sides are expected to run the same function.
bool sameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Turns the pair name of a linear row into its text and parse functions. The map is a
// function-local static, built on the first call and kept until the program ends, so the returned
// reference stays valid. Callers use at(), which throws for a name that is not listed, so a
// misspelled name in the table ends the test with a failure instead of comparing against an empty
// pair.
const std::map<std::string, LinearTextPair>& linearPairs()
{
    // A new linear pair needs an entry here before a table row can name it. The map holds copies
    // of the pairs, keyed by the exact spelling used in expectedRows.
    static const std::map<std::string, LinearTextPair> table = {
        { "timesTen", pairs::timesTen },
        { "resonanceTenths", pairs::resonanceTenths },
        { "highPassResonance", pairs::highPassResonance },
        { "semitones", pairs::semitones },
        { "degrees", pairs::degrees },
        { "dutyCycle", pairs::dutyCycle },
        { "noiseColor", pairs::noiseColor },
        { "cutoffHz", pairs::cutoffHz },
        { "subCutoffHz", pairs::subCutoffHz },
        { "hpfHz", pairs::hpfHz },
        { "delaySeconds", pairs::delaySeconds },
        { "wetDry", pairs::wetDry },
        { "vcoSubBalance", pairs::vcoSubBalance },
        { "attackTime", pairs::attackTime },
        { "decayTime", pairs::decayTime },
        { "modEnvTime", pairs::modEnvTime },
        { "panText", pairs::panText },
        { "thresholdDb", pairs::thresholdDb },
        { "ratioText", pairs::ratioText },
        { "compAttackSeconds", pairs::compAttackSeconds },
        { "masterDb", pairs::masterDb },
    };
    return table;
}

// The same lookup for stepped rows. The parse function of these pairs yields a position directly,
// so the test can compare it with the row's result without a conversion.
const std::map<std::string, StepTextPair>& steppedPairs()
{
    static const std::map<std::string, StepTextPair> table = {
        { "oscWaveName", pairs::oscWaveName },       { "subWaveName", pairs::subWaveName },
        { "lfoWaveName", pairs::lfoWaveName },       { "saturationName", pairs::saturationName },
        { "randomModeName", pairs::randomModeName },
    };
    return table;
}

// The same lookup for toggles. Here the pair parses to a float that may be NaN, while the row
// returns an int, so the test has to apply the row's conversion before comparing.
const std::map<std::string, ToggleTextPair>& togglePairs()
{
    static const std::map<std::string, ToggleTextPair> table = { { "onOff", pairs::onOff },
                                                                 { "muteText", pairs::muteText } };
    return table;
}

// A function that takes a name and returns a pointer to a function from a zelk::Sugar pointer and
// a float to a float. The name is taken as a std::string so that == compares characters and not
// addresses.
float (*converterNamed(const std::string& name))(zelk::Sugar*, float)
{
    if (name == "levelConstant")
        return levelConstant;
    if (name == "glideDecayConstant")
        return glideDecayConstant;
    if (name == "chorusDelayHpfConstant")
        return chorusDelayHpfConstant;
    if (name == "masterVolumeConstant")
        return masterVolumeConstant;
    // Reached for "none" and also for a misspelled name. The misspelling still shows, because the
    // row in the graph then has a converter where the test expects an empty one.
    return nullptr;
}
} // namespace

TEST_F(TableFixture, HoldsTheRowsInTableOrderWithUniqueIdsAndNames)
{
    const auto& rows = graph.parameterDefinitions;
    // Fatal on purpose of order: front() and back() below need a list with something in it, and a
    // matching size proves that.
    ASSERT_EQ(rows.size(), std::size(expectedRows));
    // Ties the published count to the real list, so the constant cannot drift when rows are added.
    // The cast gives the comparison a signed left side.
    ASSERT_EQ(static_cast<int>(rows.size()), brevinaParameterCount);
    EXPECT_EQ(rows.front()->id, "synth1LowPassCutoff");
    EXPECT_EQ(rows.back()->id, "synthVolumeParam");

    // A set drops duplicates, so its size equals the number of rows only when no id or name occurs
    // twice.
    std::set<std::string> ids, names;
    // Looking up a missing key creates it with 0, so the first row of a kind counts as 1 and a
    // kind with no rows would read as 0 below.
    std::map<int, int> kinds;
    for (const auto& row : rows)
    {
        ids.insert(row->id);
        names.insert(row->name);
        ++kinds[row->type];
    }
    EXPECT_EQ(ids.size(), rows.size());
    EXPECT_EQ(names.size(), rows.size());
    // The three counts add up to the whole table: 107 + 16 + 31 = 154. A row whose kind changes
    // moves one count down and another up, so both checks point to it.
    EXPECT_EQ(kinds[zelk::Linear], 107);
    EXPECT_EQ(kinds[zelk::Stepped], 16);
    EXPECT_EQ(kinds[zelk::Toggle], 31);
}

TEST_F(TableFixture, EveryRowMatchesTheTable)
{
    const auto& rows = graph.parameterDefinitions;
    // Stops the test before the loop, since the index runs over the graph's rows and must not pass
    // the end of expectedRows.
    ASSERT_EQ(rows.size(), std::size(expectedRows));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const ExpectedRow& want = expectedRows[i];
        const auto& row = *rows[i];
        // Adds the row to each failure message inside this pass. The number starts at 1, so index
        // 0 is reported as row 1.
        SCOPED_TRACE(std::string("row ") + std::to_string(i + 1) + " " + want.id);
        EXPECT_EQ(row.id, want.id);
        EXPECT_EQ(row.name, want.name);
        // Fatal, unlike its neighbours: with the wrong kind, the fields compared below would
        // belong to another class than the expected row describes.
        ASSERT_EQ(row.type, want.type);
        EXPECT_EQ(row.nodeIndex, want.node);
        EXPECT_EQ(row.portIndex, want.port);
        EXPECT_EQ(row.targetPortIndex, want.target);
        // The casts in the branches are unchecked at run time. They are valid because the type
        // field tells which row class the object was made as, so each case must name the class
        // that belongs to its kind.
        switch (row.type)
        {
            case zelk::Linear:
            {
                const auto& linear = static_cast<const ModularLinearParameter&>(row);
                // EXPECT_FLOAT_EQ accepts a difference of up to four units in the last place, so
                // limits written as a quotient, such as -7.0f / 12.0f, need not be computed in
                // exactly the same way on both sides.
                EXPECT_FLOAT_EQ(linear.minValue, want.min);
                EXPECT_FLOAT_EQ(linear.maxValue, want.max);
                EXPECT_FLOAT_EQ(linear.defaultValue, want.initial);
                break;
            }
            case zelk::Stepped:
            {
                const auto& stepped = static_cast<const ModularSteppedParameter&>(row);
                // Exact comparison is enough here, because stepped limits are small whole numbers
                // and a float holds those without rounding.
                EXPECT_EQ(stepped.minValue, want.min);
                EXPECT_EQ(stepped.maxValue, want.max);
                EXPECT_EQ(stepped.defaultValue, want.initial);
                EXPECT_EQ(stepped.numSteps, want.steps);
                // Both ends are positions, hence the + 1: the range 1 to 5 gives 5 - 1 + 1 = 5
                // steps, and 0 to 3 gives 4. This checks the row against itself, apart from the
                // expected step count.
                EXPECT_EQ(stepped.numSteps, static_cast<int>(stepped.maxValue - stepped.minValue) + 1);
                break;
            }
            case zelk::Toggle:
                // The toggle stores a bool while the table stores a float, so any nonzero initial
                // value stands for on. Among the toggles only "compType" starts that way.
                EXPECT_EQ(static_cast<const ModularToggleParameter&>(row).defaultValue, want.initial != 0.0f);
                break;
            default:
                ADD_FAILURE() << "unknown kind";
        }
    }
}

TEST_F(TableFixture, LayerTwoRowsMirrorLayerOne)
{
    // Every "synth2" row but the chorus rows has a "synth1" twin of the same kind and range.
    std::map<std::string, const ExpectedRow*> byId;
    // The map keeps addresses of elements of expectedRows. The loop variable must stay a
    // reference; with a copy, all entries would point at a variable that is gone after each pass.
    for (const auto& row : expectedRows)
        byId[row.id] = &row;
    // Counts the rows that were really compared. Without the check at the end, a change of prefix
    // that made the loop skip everything would let the test pass.
    int twins = 0;
    for (const auto& row : graph.parameterDefinitions)
    {
        // rfind with position 0 can match only at the very start, so this asks whether the id
        // begins with "synth2". Compressor and master rows are skipped by the same condition.
        if (row->id.rfind("synth2", 0) != 0 || row->id.find("Chorus") != std::string::npos)
            continue;
        // With a std::string argument, append(text, 6) takes the part from index 6 to the end:
        // "synth2Glide" gives "synth1" + "Glide". With a plain character pointer the same call
        // would take the first six characters instead, so the type of id matters here.
        const std::string twin = std::string("synth1").append(row->id, 6);
        // Fatal, because operator[] in the next line would otherwise add a null pointer for the
        // missing twin and the code would read through it.
        ASSERT_TRUE(byId.count(twin)) << row->id;
        const ExpectedRow& one = *byId[twin];
        const ExpectedRow& two = *byId[row->id];
        SCOPED_TRACE(row->id);
        // Both sides come from expectedRows, so this checks the table's own symmetry; the row by
        // row test links it to the graph. Node, port and target indices are left out, since they
        // differ between the layers.
        EXPECT_EQ(one.type, two.type);
        EXPECT_EQ(one.min, two.min);
        EXPECT_EQ(one.max, two.max);
        EXPECT_EQ(one.initial, two.initial);
        // Compares the characters. EXPECT_EQ on two character pointers would compare addresses,
        // which need not agree for equal literals.
        EXPECT_STREQ(one.pair, two.pair);
        EXPECT_STREQ(one.converter, two.converter);
        // Here name is a character pointer, so + 7 skips "Synth 1" and keeps the blank: "Synth 1
        // Glide" leaves " Glide", which makes "Synth 2 Glide".
        EXPECT_EQ(std::string(two.name), std::string("Synth 2").append(one.name + 7));
        ++twins;
    }
    EXPECT_EQ(twins, 69); // 71 layer-2 rows less the five chorus rows, plus three mixer rows
}

TEST_F(TableFixture, EveryRowCarriesItsTextPairAndConverter)
{
    // Converters take a zelk::Sugar pointer as their first argument. Both the row's converter and
    // the expected one get null, so the comparison depends on the float alone and a converter used
    // in the table must cope with null.
    zelk::Sugar* noFront = nullptr;
    for (size_t i = 0; i < graph.parameterDefinitions.size(); ++i)
    {
        const ExpectedRow& want = expectedRows[i];
        const auto& row = *graph.parameterDefinitions[i];
        SCOPED_TRACE(want.id);
        // Copied into a std::string so that the comparisons with "syncedRate" below look at the
        // characters.
        const std::string pair = want.pair;
        if (row.type == zelk::Linear)
        {
            const auto& linear = static_cast<const ModularLinearParameter&>(row);
            for (float v : probeValues)
            {
                // The row is asked with 8 as second argument and the expected function with 0, so
                // a match also shows that this argument does not change the text. Rate rows are
                // compared with freeRateText directly, which is the text they show while the graph
                // holds nothing but its table.
                const std::string text = pair == "syncedRate" ? freeRateText(v) : linearPairs().at(pair).text(v, 0);
                EXPECT_EQ(linear.textFromValue(v, 8), text) << v;
            }
            for (const auto& text : probeTexts)
            {
                // Rate rows have their own parser as well, picked by the same name test. It has to
                // come before at(), which would throw for "syncedRate".
                const float parsed = pair == "syncedRate" ? syncedRateParse(text) : linearPairs().at(pair).parse(text);
                EXPECT_TRUE(sameFloat(linear.valueFromText(text), parsed)) << text;
            }
            const auto converter = converterNamed(want.converter);
            // Checks that a converter is present exactly when the table names one. Fatal, because
            // calling an empty std::function in the loop below would throw std::bad_function_call.
            ASSERT_EQ(static_cast<bool>(linear.valueConverter), converter != nullptr);
            if (converter != nullptr)
            {
                // The probes include -1 and 2, outside the range of most rows, so values beyond
                // the limits must be treated alike too. EXPECT_EQ never accepts NaN, so a
                // converter that returned it for a probe value would fail here.
                for (float v : probeValues)
                    EXPECT_EQ(linear.valueConverter(noFront, v), converter(noFront, v)) << v;
            }
        }
        else if (row.type == zelk::Stepped)
        {
            const auto& stepped = static_cast<const ModularSteppedParameter&>(row);
            const auto& expected = steppedPairs().at(pair);
            // Covers valid positions and those just outside the row's range, so the text for a
            // position without a name is compared as well.
            for (int position : probePositions)
                EXPECT_EQ(stepped.textFromValue(position, 8), expected.text(position, 0)) << position;
            for (const auto& text : probeTexts)
                EXPECT_EQ(stepped.valueFromText(text), expected.parse(text)) << text;
        }
        else
        {
            const auto& toggle = static_cast<const ModularToggleParameter&>(row);
            const auto& expected = togglePairs().at(pair);
            // Besides off and on, 2 is tried, because a toggle's text function can be handed any
            // int.
            for (int value : { 0, 1, 2 })
                EXPECT_EQ(toggle.textFromValue(value, 8), expected.text(value, 0)) << value;
            for (const auto& text : probeTexts)
            {
                // Repeats the toggle's own rule on the pair's raw result: NaN becomes the marker
                // for keeping the value, and anything else is cut toward zero, so a parsed 2.04 is
                // expected as 2. The cast is defined only within int's range, so a probe text that
                // parsed to a larger finite number would need the row's clamp here too. This want
                // hides the expected row of the same name until the loop body ends.
                const float parsed = expected.parse(text);
                const int want =
                    std::isnan(parsed) ? ModularToggleParameter::keepCurrentValue : static_cast<int>(parsed);
                EXPECT_EQ(toggle.valueFromText(text), want) << text;
            }
        }
    }
}

TEST_F(TableFixture, EveryRowSurvivesHostileValuesAndTexts)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Besides NaN and the infinities: 3.4e38 lies just below the largest float, so multiplying it
    // by ten overflows, and 1e-40 is below the smallest normal float, about 1.18e-38, so it is
    // held with reduced precision or flushed to zero.
    const std::vector<float> values = {
        nan, inf, -inf, 1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e-40f, -1e-40f, -10.0f, 10.0f
    };
    // None of these is a position of a stepped row. INT_MIN has no positive counterpart in int, so
    // code that negated it would overflow, while its neighbour INT_MIN + 1 can still be negated.
    const std::vector<int> positions = { INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX };
    // Covers half-finished numbers, words for non-finite values, exponents too large or too small
    // for a float, and zero bytes that count towards the string's length. Bytes above 0x7f are
    // negative where char is signed, and the character functions of the C library are undefined
    // for such values unless they are cast to unsigned char first.
    std::vector<std::string> texts = { "",
                                       " ",
                                       "nan",
                                       "NaN",
                                       "inf",
                                       "-inf",
                                       "infinity",
                                       "-",
                                       "+",
                                       "+-1",
                                       ".",
                                       "e5",
                                       "1e",
                                       "1e99",
                                       "-1e99",
                                       "1e-99",
                                       "0x10",
                                       "\xff\xfe",
                                       "\xc3\xa9t\xc3\xa9",
                                       "ms",
                                       std::string(3, '\0'),
                                       "99999999999999999999999",
                                       "-0",
                                       "  \t\n42" };
    // Ten thousand digits exceed the range of double as well as float, so a parser cannot rely on
    // a wider type to hold the number.
    texts.push_back(std::string(10000, '9'));
    // A value greater than zero that is far too small for any floating type, with its only nonzero
    // digit at the very end.
    texts.push_back(std::string("0.").append(10000, '0').append("1"));
    texts.push_back(std::string(10000, ' ') + "1");
    // The digits alone are 10 to the power 10000 and the exponent takes all of it back, so the
    // value is exactly 1, although a parser that handled the digits first would overflow on the
    // way.
    texts.push_back(std::string("1").append(10000, '0').append("e-10000"));

    for (const auto& row : graph.parameterDefinitions)
    {
        SCOPED_TRACE(row->id);
        if (row->type == zelk::Linear)
        {
            const auto& linear = static_cast<const ModularLinearParameter&>(*row);
            // Written out in full, 3.4e38 has 39 digits before the point, so 128 characters leave
            // room for a sign, decimals and a unit while still limiting the length.
            for (float v : values)
                EXPECT_LE(linear.textFromValue(v, 0).size(), 128u);
            for (const auto& text : texts)
            {
                const float parsed = linear.valueFromText(text);
                EXPECT_FALSE(std::isinf(parsed)) << text; // finite, or NaN for "keep the value"
            }
            if (linear.valueConverter)
            {
                // Unlike the parsers, a converter has no way to say "keep the value", so it must
                // turn even NaN and the infinities into a finite number.
                for (float v : values)
                    EXPECT_TRUE(std::isfinite(linear.valueConverter(nullptr, v))) << v;
            }
        }
        else if (row->type == zelk::Stepped)
        {
            const auto& stepped = static_cast<const ModularSteppedParameter&>(*row);
            // A position without a name gives an empty text, not the nearest name.
            for (int position : positions)
                EXPECT_EQ(stepped.textFromValue(position, 0), "");
            for (const auto& text : texts)
            {
                // An int cannot hold NaN, so whatever the text, the answer must be a position
                // inside the row's own range. For a row from 1 to 5, even "" has to give one of
                // those five.
                const int position = stepped.valueFromText(text);
                EXPECT_GE(position, static_cast<int>(stepped.minValue)) << text;
                EXPECT_LE(position, static_cast<int>(stepped.maxValue)) << text;
            }
        }
        else
        {
            const auto& toggle = static_cast<const ModularToggleParameter&>(*row);
            // Each of these positions is nonzero. An empty text fails the check only for rows
            // whose id lacks "Mute", so the two mixer mute rows may show nothing.
            for (int value : positions)
                EXPECT_FALSE(toggle.textFromValue(value, 0).empty() && row->id.find("Mute") == std::string::npos);
            // The result is discarded because a toggle has no range to hold it against; 2 and
            // INT_MAX are both possible answers. What is tested is that the call returns for each
            // text without a crash or an exception.
            for (const auto& text : texts)
                (void)toggle.valueFromText(text);
        }
    }
}

TEST_F(TableFixture, RateRowsShowHertzBeforeTheSignalPathExists)
{
    for (const auto& row : graph.parameterDefinitions)
    {
        // Selects rows by id, with case respected: the random, LFO and chorus rates, eleven rows
        // in all. "compRatio" does not match.
        if (row->id.find("Rate") == std::string::npos)
            continue;
        // There is no check of the type before this cast, so it holds only while each id
        // containing "Rate" belongs to a linear row. A stepped or toggle row with that word in its
        // id would need a test of type first.
        const auto& rate = static_cast<const ModularLinearParameter&>(*row);
        // The two ends of the 0 to 1 range fix the scale and the format: two decimals, a blank and
        // the unit. The fixture builds nothing beyond the table, so the text function must give
        // this answer without a signal path to ask.
        EXPECT_EQ(rate.textFromValue(0.0f, 0), "0.05 Hz") << row->id;
        EXPECT_EQ(rate.textFromValue(1.0f, 0), "49.94 Hz") << row->id;
    }
}
