/*
 * Holds the init preset as XML text compiled into the program and hands out a pointer to it. The
 * raw string needs no escaping for the quotes in the XML, and it ends only at the closing
 * parenthesis followed by the BREV delimiter and a quote. The XML declaration must stay directly
 * behind the opening delimiter, because XML allows nothing before it, not even a line break. The
 * text is plain data here: parsing, upgrading and applying are left to whoever asks for it.
 */
#include "InitProgram.h"

namespace brevina::state
{
namespace
{
// The init sound as the factory keeps it: format version 4 with its legacy "hold",
// "keyboardCorrection" and "path" properties, no "syn_hold_t" or "keyboardCorrection"
// parameter; oscillator 1 alone on each layer, synth 2 muted, the rest at its defaults.
const char* const initProgramText = R"BREV(<?xml version="1.0" encoding="UTF-8"?>

<Brev activeMods="" storedMods="" duophonicEnabled="0" accentDefaultEnabled="1" glideOnLegatoEnabled="0" scale="4095" keyboardScrollerPos="0.1" keyboardScrollerWidth="300.0" baseFreq="440.0" tempo="120.0" hold="0" keyboardCorrection="1.0" path="" version="4" name="Init" date="0" notes="" author="Zelk" tags="">
  <PARAM id="compAttack" value="0.5"/>
  <PARAM id="compEnabled" value="0.0"/>
  <PARAM id="compMix" value="1.0"/>
  <PARAM id="compRatio" value="0.5"/>
  <PARAM id="compThreshold" value="0.5"/>
  <PARAM id="compType" value="1.0"/>
  <PARAM id="showOutputVu" value="1.0"/>
  <PARAM id="synth1Accent" value="0.0"/>
  <PARAM id="synth1AmpAttack" value="0.009999999776482582"/>
  <PARAM id="synth1AmpDecay" value="0.300000011920929"/>
  <PARAM id="synth1AmpRelease" value="0.300000011920929"/>
  <PARAM id="synth1AmpSustain" value="0.5"/>
  <PARAM id="synth1DelayFeedback" value="0.5"/>
  <PARAM id="synth1DelayHpf" value="0.3464399874210358"/>
  <PARAM id="synth1DelayMix" value="0.0"/>
  <PARAM id="synth1DelayStereo" value="0.0"/>
  <PARAM id="synth1DelaySync" value="0.0"/>
  <PARAM id="synth1DelayTime" value="0.2000000029802322"/>
  <PARAM id="synth1FilterAttack" value="0.009999999776482582"/>
  <PARAM id="synth1FilterDecay" value="0.300000011920929"/>
  <PARAM id="synth1FilterOrder" value="0"/>
  <PARAM id="synth1FilterRelease" value="0.300000011920929"/>
  <PARAM id="synth1FilterSustain" value="0.5"/>
  <PARAM id="synth1Glide" value="0.0"/>
  <PARAM id="synth1HighPassCutoff" value="0.0"/>
  <PARAM id="synth1HighPassEGAmt" value="0.0"/>
  <PARAM id="synth1HighPassRes" value="0.4749999940395355"/>
  <PARAM id="synth1LegatoMode" value="0"/>
  <PARAM id="synth1Lfo1KeyReset" value="0.0"/>
  <PARAM id="synth1Lfo1Phase" value="0.0"/>
  <PARAM id="synth1Lfo1Rate" value="0.699999988079071"/>
  <PARAM id="synth1Lfo1Sync" value="0.0"/>
  <PARAM id="synth1Lfo1Wave" value="0.0"/>
  <PARAM id="synth1Lfo2KeyReset" value="0.0"/>
  <PARAM id="synth1Lfo2Phase" value="0.0"/>
  <PARAM id="synth1Lfo2Rate" value="0.699999988079071"/>
  <PARAM id="synth1Lfo2Sync" value="0.0"/>
  <PARAM id="synth1Lfo2Wave" value="0.0"/>
  <PARAM id="synth1Lfo3KeyReset" value="0.0"/>
  <PARAM id="synth1Lfo3Phase" value="0.0"/>
  <PARAM id="synth1Lfo3Rate" value="0.699999988079071"/>
  <PARAM id="synth1Lfo3Sync" value="0.0"/>
  <PARAM id="synth1Lfo3Wave" value="0.0"/>
  <PARAM id="synth1LowPassCutoff" value="0.5"/>
  <PARAM id="synth1LowPassEGAmt" value="0.0"/>
  <PARAM id="synth1LowPassRes" value="0.4749999940395355"/>
  <PARAM id="synth1MixerLevel" value="0.707"/>
  <PARAM id="synth1MixerMute" value="0.0"/>
  <PARAM id="synth1MixerPan" value="0.5"/>
  <PARAM id="synth1ModAttack" value="0.009999999776482582"/>
  <PARAM id="synth1ModDecay" value="0.300000011920929"/>
  <PARAM id="synth1ModDelay" value="0.0"/>
  <PARAM id="synth1ModHold" value="0.0"/>
  <PARAM id="synth1ModRelease" value="0.300000011920929"/>
  <PARAM id="synth1ModSustain" value="0.5"/>
  <PARAM id="synth1NoiseColor" value="0.5"/>
  <PARAM id="synth1NoiseLevel" value="0.0"/>
  <PARAM id="synth1Osc1Level" value="0.707"/>
  <PARAM id="synth1Osc2Detune" value="0.0"/>
  <PARAM id="synth1Osc2Level" value="0.0"/>
  <PARAM id="synth1Osc2Octave" value="2"/>
  <PARAM id="synth1Osc2Phase" value="0.0"/>
  <PARAM id="synth1OscCrossover" value="0.5"/>
  <PARAM id="synth1OscCrossoverEnabled" value="0.0"/>
  <PARAM id="synth1OscDutyCycle" value="0.5"/>
  <PARAM id="synth1OscFreq" value="0.0"/>
  <PARAM id="synth1OscHardSync" value="0.0"/>
  <PARAM id="synth1OscKeyReset" value="0.0"/>
  <PARAM id="synth1OscSpread" value="0.0"/>
  <PARAM id="synth1OscWave" value="2.0"/>
  <PARAM id="synth1Random1Mode" value="0.0"/>
  <PARAM id="synth1Random1Rate" value="0.5"/>
  <PARAM id="synth1Random1Slew" value="0.0"/>
  <PARAM id="synth1Random1Sync" value="0.0"/>
  <PARAM id="synth1Random2Mode" value="0.0"/>
  <PARAM id="synth1Random2Rate" value="0.5"/>
  <PARAM id="synth1Random2Slew" value="0.0"/>
  <PARAM id="synth1Random2Sync" value="0.0"/>
  <PARAM id="synth1SatDrive" value="0.0"/>
  <PARAM id="synth1SatType" value="0.0"/>
  <PARAM id="synth1SubCutoff" value="0.5"/>
  <PARAM id="synth1SubEGAmt" value="0.0"/>
  <PARAM id="synth1SubFilterMode" value="2"/>
  <PARAM id="synth1SubKeyReset" value="0.0"/>
  <PARAM id="synth1SubLevel" value="0.0"/>
  <PARAM id="synth1SubOctave" value="2"/>
  <PARAM id="synth1SubPhase" value="0.0"/>
  <PARAM id="synth1SubRes" value="0.4749999940395355"/>
  <PARAM id="synth1SubWave" value="0.0"/>
  <PARAM id="synth2Accent" value="0.0"/>
  <PARAM id="synth2AmpAttack" value="0.009999999776482582"/>
  <PARAM id="synth2AmpDecay" value="0.300000011920929"/>
  <PARAM id="synth2AmpRelease" value="0.300000011920929"/>
  <PARAM id="synth2AmpSustain" value="0.5"/>
  <PARAM id="synth2ChorusDepth" value="0.5"/>
  <PARAM id="synth2ChorusExpand" value="0.0"/>
  <PARAM id="synth2ChorusHpf" value="0.3464399874210358"/>
  <PARAM id="synth2ChorusMix" value="0.0"/>
  <PARAM id="synth2ChorusRate" value="0.2000000029802322"/>
  <PARAM id="synth2ChorusSync" value="0.0"/>
  <PARAM id="synth2FilterAttack" value="0.009999999776482582"/>
  <PARAM id="synth2FilterDecay" value="0.300000011920929"/>
  <PARAM id="synth2FilterOrder" value="0"/>
  <PARAM id="synth2FilterRelease" value="0.300000011920929"/>
  <PARAM id="synth2FilterSustain" value="0.5"/>
  <PARAM id="synth2Glide" value="0.0"/>
  <PARAM id="synth2HighPassCutoff" value="0.0"/>
  <PARAM id="synth2HighPassEGAmt" value="0.0"/>
  <PARAM id="synth2HighPassRes" value="0.4749999940395355"/>
  <PARAM id="synth2LegatoMode" value="0"/>
  <PARAM id="synth2Lfo1KeyReset" value="0.0"/>
  <PARAM id="synth2Lfo1Phase" value="0.0"/>
  <PARAM id="synth2Lfo1Rate" value="0.699999988079071"/>
  <PARAM id="synth2Lfo1Sync" value="0.0"/>
  <PARAM id="synth2Lfo1Wave" value="0.0"/>
  <PARAM id="synth2Lfo2KeyReset" value="0.0"/>
  <PARAM id="synth2Lfo2Phase" value="0.0"/>
  <PARAM id="synth2Lfo2Rate" value="0.699999988079071"/>
  <PARAM id="synth2Lfo2Sync" value="0.0"/>
  <PARAM id="synth2Lfo2Wave" value="0.0"/>
  <PARAM id="synth2Lfo3KeyReset" value="0.0"/>
  <PARAM id="synth2Lfo3Phase" value="0.0"/>
  <PARAM id="synth2Lfo3Rate" value="0.699999988079071"/>
  <PARAM id="synth2Lfo3Sync" value="0.0"/>
  <PARAM id="synth2Lfo3Wave" value="0.0"/>
  <PARAM id="synth2LowPassCutoff" value="0.5"/>
  <PARAM id="synth2LowPassEGAmt" value="0.0"/>
  <PARAM id="synth2LowPassRes" value="0.4749999940395355"/>
  <PARAM id="synth2MixerLevel" value="0.707"/>
  <PARAM id="synth2MixerMute" value="1.0"/>
  <PARAM id="synth2MixerPan" value="0.5"/>
  <PARAM id="synth2ModAttack" value="0.009999999776482582"/>
  <PARAM id="synth2ModDecay" value="0.300000011920929"/>
  <PARAM id="synth2ModDelay" value="0.0"/>
  <PARAM id="synth2ModHold" value="0.0"/>
  <PARAM id="synth2ModRelease" value="0.300000011920929"/>
  <PARAM id="synth2ModSustain" value="0.5"/>
  <PARAM id="synth2NoiseColor" value="0.5"/>
  <PARAM id="synth2NoiseLevel" value="0.0"/>
  <PARAM id="synth2Osc1Level" value="0.707"/>
  <PARAM id="synth2Osc2Detune" value="0.0"/>
  <PARAM id="synth2Osc2Level" value="0.0"/>
  <PARAM id="synth2Osc2Octave" value="2"/>
  <PARAM id="synth2Osc2Phase" value="0.0"/>
  <PARAM id="synth2OscCrossover" value="0.5"/>
  <PARAM id="synth2OscCrossoverEnabled" value="0.0"/>
  <PARAM id="synth2OscDutyCycle" value="0.5"/>
  <PARAM id="synth2OscFreq" value="0.0"/>
  <PARAM id="synth2OscHardSync" value="0.0"/>
  <PARAM id="synth2OscKeyReset" value="0.0"/>
  <PARAM id="synth2OscSpread" value="0.0"/>
  <PARAM id="synth2OscWave" value="2.0"/>
  <PARAM id="synth2Random1Mode" value="0.0"/>
  <PARAM id="synth2Random1Rate" value="0.5"/>
  <PARAM id="synth2Random1Slew" value="0.0"/>
  <PARAM id="synth2Random1Sync" value="0.0"/>
  <PARAM id="synth2Random2Mode" value="0.0"/>
  <PARAM id="synth2Random2Rate" value="0.5"/>
  <PARAM id="synth2Random2Slew" value="0.0"/>
  <PARAM id="synth2Random2Sync" value="0.0"/>
  <PARAM id="synth2SatDrive" value="0.0"/>
  <PARAM id="synth2SatType" value="0.0"/>
  <PARAM id="synth2SubCutoff" value="0.5"/>
  <PARAM id="synth2SubEGAmt" value="0.0"/>
  <PARAM id="synth2SubFilterMode" value="2"/>
  <PARAM id="synth2SubKeyReset" value="0.0"/>
  <PARAM id="synth2SubLevel" value="0.0"/>
  <PARAM id="synth2SubOctave" value="2"/>
  <PARAM id="synth2SubPhase" value="0.0"/>
  <PARAM id="synth2SubRes" value="0.4749999940395355"/>
  <PARAM id="synth2SubWave" value="0.0"/>
  <PARAM id="synthVolumeParam" value="0.75"/>
</Brev>
)BREV";
} // namespace

// Whoever edits the text should keep one child per id: fillPreviewValues takes the last child with
// an id, while copyLayerValues writes to the first. An id left out is not the same as one at its
// default, since a preview row without a child plays as 0. The version attribute has to match the
// form of the data, because previewTree treats a tree without one as version 1 before upgrading
// it. The layers differ in the mute value, 0.0 for synth1 and 1.0 for synth2, and in their effect:
// only synth1 has delay ids, only synth2 chorus ids.
const char* initProgram() noexcept
{
    // The literal has static storage, so the pointer stays valid for the whole run, is the same at
    // every call and must not be freed or written to. The text is zero-terminated, so no length is
    // needed. InitProgramSource returns this pointer for index 0 alone.
    return initProgramText;
}
} // namespace brevina::state
