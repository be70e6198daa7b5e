/*
 * Fills an instrument graph's parameter list. A row ties an id and a display name to a parameter
 * node, that node's port, the port it drives, a default value and a pair of text functions.
 * declareBrevinaParameters makes one pass of calls on a local RowAppender, whose linear, rate,
 * stepped and toggle methods build a row object and hand it to append, which moves it into the
 * graph. The position of a row is its call order: basic controls of layer 1, then of layer 2, the
 * remaining controls of both layers in the same sequence, and last the mixer, compressor and
 * master volume.
 */
#include "BrevinaParameterTable.h"

#include "BrevinaIndices.h"
#include "instrument/InstrumentGraph.h"
#include "ParameterConverters.h"
#include "ParameterTexts.h"

#include <memory>

namespace brevina
{
namespace
{
// Builds rows of the three kinds from their text pairs and appends them to the list.
class RowAppender
{
public:
    // Binds to the caller's graph without copying it, so the graph must outlive the appender.
    // Being explicit, it also stops a graph from turning silently into an appender.
    explicit RowAppender(zelk::InstrumentGraph& instrument) : graph(instrument) {}

    // Declares a continuous control between min and max. The converter is optional: a call that
    // leaves it out passes a default-constructed ValueConverter, while the level, glide, delay and
    // chorus HPF and master volume rows supply one. The limits and the default are in the units
    // sent with the row, not positions of a knob, so the default has to lie between min and max.
    void linear(const char* id, const char* name, int32_t node, int32_t port, int32_t target, float min, float max,
                float defaultValue, const LinearTextPair& texts, ValueConverter converter = {})
    {
        // The converter is a by-value parameter, so moving it empties just this call's own copy.
        // The text and parse members are passed on unmoved, because the same pair serves many
        // rows.
        append(std::make_unique<ModularLinearParameter>(id, name, node, port, target, min, max, defaultValue,
                                                        texts.text, texts.parse, std::move(converter)));
    }

    // A rate of a tempo-syncable node: its text reads the node's sync state.
    void rate(const char* id, const char* name, int32_t node, int32_t port, int32_t target, float min, float max,
              float defaultValue, int32_t drivenNode, RateNodeKind kind)
    {
        // The text function is made per row, since it needs this graph, this node and its kind,
        // whereas syncedRateParse is shared by the rate rows. The graph is used before the row is
        // in the list, so nothing here may rely on finding the row there.
        append(std::make_unique<ModularLinearParameter>(id, name, node, port, target, min, max, defaultValue,
                                                        makeSyncedRateText(graph, drivenNode, kind), syncedRateParse));
    }

    // Declares a control with a fixed number of choices. The steps argument counts the values
    // including both ends, so it has to agree with the limits: the rows below use max - min + 1,
    // for example 1 to 5 with 5 steps, which puts evenly spaced choices on whole numbers.
    void stepped(const char* id, const char* name, int32_t node, int32_t port, int32_t target, float min, float max,
                 float defaultValue, int32_t steps, const StepTextPair& texts)
    {
        // Takes no converter, unlike a linear row. The default is given as one of the stepped
        // values, such as 2.0f in the range 1 to 5, and not as an index counted from zero.
        append(std::make_unique<ModularSteppedParameter>(id, name, node, port, target, min, max, defaultValue, steps,
                                                         texts.text, texts.parse));
    }

    // Declares a two-state control. There is no range to pass, and the default is a bool, so a
    // float default copied from another kind of row would convert to true for any value except
    // zero.
    void toggle(const char* id, const char* name, int32_t node, int32_t port, int32_t target, bool defaultOn,
                const ToggleTextPair& texts)
    {
        // The text pair decides how the two states read, which lets mute rows show other words
        // than on/off rows while using the same row type.
        append(
            std::make_unique<ModularToggleParameter>(id, name, node, port, target, defaultOn, texts.text, texts.parse));
    }

private:
    // Shared last step of the four row methods. Taking the unique_ptr of the base type by value
    // lets the three concrete row types pass through one function and makes the transfer of
    // ownership explicit.
    void append(std::unique_ptr<zelk::ModularParameterDefinition> row)
    {
        // The move is required because a unique_ptr cannot be copied. After it, the row belongs to
        // the graph's list and the local pointer is null. There is no check for an id that is
        // already present.
        graph.parameterDefinitions.push_back(std::move(row));
    }

    // Not owned. It is the destination of append and the source of the sync state for rate texts.
    zelk::InstrumentGraph& graph;
};
} // namespace

// Appends 154 rows after whatever the list already holds. Counting from the first new row, layer 1
// basics start at 0, layer 2 basics at 16, further layer 1 controls at 32, further layer 2
// controls at 87 and the mixer at 142, so inserting a row shifts the ones after it. A second call
// on the same graph would append the whole set again.
void declareBrevinaParameters(zelk::InstrumentGraph& graph)
{
    // Adds the current size because reserve takes a total capacity, not an increment. With 10 rows
    // present it asks for 10 + brevinaParameterCount. This just avoids regrowth while appending: a
    // constant that is too small costs a reallocation and drops no row.
    graph.parameterDefinitions.reserve(graph.parameterDefinitions.size() + brevinaParameterCount);
    RowAppender rows(graph);

    // Layer 1: main filters, source levels, amplifier and filter envelopes.
    rows.linear("synth1LowPassCutoff", "Synth 1 Low Pass Cutoff", synth1LowPassCutoffParam, synth1LowPassCutoffParamOut,
                synthLpfNodeFreq1, 0.0f, 1.0f, 0.5f, pairs::cutoffHz);
    // The upper limit stops at 0.9 instead of 1.0. The default of 0.475 is therefore a little
    // above the middle of the range, which is 0.45.
    rows.linear("synth1LowPassRes", "Synth 1 Low Pass Resonance", synth1LowPassResParam, synth1LowPassResParamOut,
                synthLpfNodeRegen1, 0.0f, 0.9f, 0.475f, pairs::resonanceTenths);
    // Envelope amount is bipolar, with zero in the middle as the default, so the envelope has no
    // effect on the cutoff until the control is moved. It drives Level0 of the attenuator, while
    // the high-pass and sub amounts further down use Level1 and Level2.
    rows.linear("synth1LowPassEGAmt", "Synth 1 Low Pass EG Amount", synth1LowPassEGAmtParam, synth1LowPassEGAmtParamOut,
                synth1LowpassEGAttenLevel0, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    // Defaults to the bottom of its range, whereas the low-pass cutoff starts in the middle. Both
    // use the same cutoffHz text pair, so equal values read alike.
    rows.linear("synth1HighPassCutoff", "Synth 1 High Pass Cutoff", synth1HighPassCutoffParam,
                synth1HighPassCutoffParamOut, synthHpfNodeFreq1, 0.0f, 1.0f, 0.0f, pairs::cutoffHz);
    // The two oscillators share one amplifier, with oscillator 1 on Level0 and oscillator 2 on
    // Level1: display numbers count from one and port numbers from zero.
    rows.linear("synth1Osc1Level", "Synth 1 Osc 1 Level", synth1Osc1LevelParam, synth1Osc1LevelParamOut,
                synth1VcoAmpLevel0, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth1Osc2Level", "Synth 1 Osc 2 Level", synth1Osc2LevelParam, synth1Osc2LevelParamOut,
                synth1VcoAmpLevel1, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    // Noise and sub have a second amplifier of their own, noise on Level0 and sub on Level1. The
    // range, default and converter match the oscillator levels, so the four sources start out
    // equal.
    rows.linear("synth1NoiseLevel", "Synth 1 Noise Level", synth1NoiseLevelParam, synth1NoiseLevelParamOut,
                synth1NoiseSubAmpLevel0, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth1SubLevel", "Synth 1 Sub Level", synth1SubLevelParam, synth1SubLevelParamOut,
                synth1NoiseSubAmpLevel1, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    // Attack covers the full 0 to 1 range and has its own text pair. The small default of 0.01
    // places it just above the shortest setting.
    rows.linear("synth1AmpAttack", "Synth 1 Amp Attack", synth1AmpAttackParam, synth1AmpAttackParamOut,
                synth1VolumeADSRAtt, 0.0f, 1.0f, 0.01f, pairs::attackTime);
    // Decay and release stop at 0.77, not 1.0, and share the decayTime pair. The default of 0.3 is
    // thus about 39 percent of the way up (0.3 / 0.77).
    rows.linear("synth1AmpDecay", "Synth 1 Amp Decay", synth1AmpDecayParam, synth1AmpDecayParamOut, synth1VolumeADSRDec,
                0.0f, 0.77f, 0.3f, pairs::decayTime);
    // Sustain is a level and not a time, so it uses the timesTen pair over the full range. Unlike
    // the source levels it has no converter.
    rows.linear("synth1AmpSustain", "Synth 1 Amp Sustain", synth1AmpSustainParam, synth1AmpSustainParamOut,
                synth1VolumeADSRSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth1AmpRelease", "Synth 1 Amp Release", synth1AmpReleaseParam, synth1AmpReleaseParamOut,
                synth1VolumeADSRRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    // The filter envelope repeats the limits and defaults of the amplifier envelope but targets a
    // separate ADSR, so the two envelopes move independently.
    rows.linear("synth1FilterAttack", "Synth 1 Filter Attack", synth1FilterAttackParam, synth1FilterAttackParamOut,
                synth1FilterADSRAtt, 0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear("synth1FilterDecay", "Synth 1 Filter Decay", synth1FilterDecayParam, synth1FilterDecayParamOut,
                synth1FilterADSRDec, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth1FilterSustain", "Synth 1 Filter Sustain", synth1FilterSustainParam, synth1FilterSustainParamOut,
                synth1FilterADSRSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth1FilterRelease", "Synth 1 Filter Release", synth1FilterReleaseParam, synth1FilterReleaseParamOut,
                synth1FilterADSRRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);

    // Layer 2: the same.
    rows.linear("synth2LowPassCutoff", "Synth 2 Low Pass Cutoff", synth2LowPassCutoffParam, synth2LowPassCutoffParamOut,
                synthLpfNodeFreq2, 0.0f, 1.0f, 0.5f, pairs::cutoffHz);
    // The filter ports carry the layer number at the end (synthLpfNodeRegen2), not in a synth2
    // prefix. Copying a layer 1 row and replacing just synth1 would leave this target pointing at
    // layer 1.
    rows.linear("synth2LowPassRes", "Synth 2 Low Pass Resonance", synth2LowPassResParam, synth2LowPassResParamOut,
                synthLpfNodeRegen2, 0.0f, 0.9f, 0.475f, pairs::resonanceTenths);
    // Here the layer number does sit in the prefix, and the attenuator input index stays 0 in both
    // layers.
    rows.linear("synth2LowPassEGAmt", "Synth 2 Low Pass EG Amount", synth2LowPassEGAmtParam, synth2LowPassEGAmtParamOut,
                synth2LowpassEGAttenLevel0, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    // Limits and defaults are written out again for layer 2 and not shared with layer 1, so a
    // change of range has to be made in both places to keep the layers alike.
    rows.linear("synth2HighPassCutoff", "Synth 2 High Pass Cutoff", synth2HighPassCutoffParam,
                synth2HighPassCutoffParamOut, synthHpfNodeFreq2, 0.0f, 1.0f, 0.0f, pairs::cutoffHz);
    // Uses the same levelConstant converter as layer 1, so the level controls of both layers
    // behave the same way.
    rows.linear("synth2Osc1Level", "Synth 2 Osc 1 Level", synth2Osc1LevelParam, synth2Osc1LevelParamOut,
                synth2VcoAmpLevel0, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth2Osc2Level", "Synth 2 Osc 2 Level", synth2Osc2LevelParam, synth2Osc2LevelParamOut,
                synth2VcoAmpLevel1, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth2NoiseLevel", "Synth 2 Noise Level", synth2NoiseLevelParam, synth2NoiseLevelParamOut,
                synth2NoiseSubAmpLevel0, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth2SubLevel", "Synth 2 Sub Level", synth2SubLevelParam, synth2SubLevelParamOut,
                synth2NoiseSubAmpLevel1, 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth2AmpAttack", "Synth 2 Amp Attack", synth2AmpAttackParam, synth2AmpAttackParamOut,
                synth2VolumeADSRAtt, 0.0f, 1.0f, 0.01f, pairs::attackTime);
    // Keeps the 0.77 ceiling of the layer 1 decay. The amplifier, filter and modulation envelopes
    // use it in both layers for decay and release.
    rows.linear("synth2AmpDecay", "Synth 2 Amp Decay", synth2AmpDecayParam, synth2AmpDecayParamOut, synth2VolumeADSRDec,
                0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth2AmpSustain", "Synth 2 Amp Sustain", synth2AmpSustainParam, synth2AmpSustainParamOut,
                synth2VolumeADSRSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth2AmpRelease", "Synth 2 Amp Release", synth2AmpReleaseParam, synth2AmpReleaseParamOut,
                synth2VolumeADSRRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth2FilterAttack", "Synth 2 Filter Attack", synth2FilterAttackParam, synth2FilterAttackParamOut,
                synth2FilterADSRAtt, 0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear("synth2FilterDecay", "Synth 2 Filter Decay", synth2FilterDecayParam, synth2FilterDecayParamOut,
                synth2FilterADSRDec, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth2FilterSustain", "Synth 2 Filter Sustain", synth2FilterSustainParam, synth2FilterSustainParamOut,
                synth2FilterADSRSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    // Last of the 32 basic rows. The list now returns to layer 1, so the rows of one layer are not
    // contiguous.
    rows.linear("synth2FilterRelease", "Synth 2 Filter Release", synth2FilterReleaseParam, synth2FilterReleaseParamOut,
                synth2FilterADSRRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);

    // Layer 1: glide, oscillators, modulation envelope, further filter controls, crossover,
    // saturation, delay, random sources and LFOs.
    rows.linear("synth1Glide", "Synth 1 Glide", synth1GlideParam, synth1GlideParamOut, synGlide, 0.0f, 1.0f, 0.0f,
                pairs::timesTen, glideDecayConstant);
    // Zero, the default, is the bottom of the range, so spread is a one-sided amount, unlike the
    // bipolar pitch controls that follow.
    rows.linear("synth1OscSpread", "Synth 1 Osc Spread", synth1OscSpreadParam, synth1OscSpreadParamOut,
                synth1OscSpreadSpreadControl, 0.0f, 1.0f, 0.0f, pairs::timesTen);
    // The f suffixes matter: 7.0f / 12.0f is about 0.583, while the integer division 7 / 12 would
    // give 0 and collapse the range. Times twelve, the limits are -7 and 7. The target is a
    // splitter input, not a port of a single oscillator.
    rows.linear("synth1OscFreq", "Synth 1 Osc Frequency", synth1OscFreqParam, synth1OscFreqParamOut,
                synth1FreqSplitterInput, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, pairs::semitones);
    // Has the same range and text as the oscillator frequency but its own splitter, so detune is a
    // separate offset centred on zero.
    rows.linear("synth1Osc2Detune", "Synth 1 Osc 2 Detune", synth1Osc2DetuneParam, synth1Osc2DetuneParamOut,
                synth1DetuneSplitterInput, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, pairs::semitones);
    // The choices run from 1 to 5, not from 0 like the other stepped rows. The default of 2.0f is
    // therefore the second choice, and a name lookup that counts from zero would be off by one.
    rows.stepped("synth1OscWave", "Synth 1 Osc Wave", synth1OscWaveParam, synth1OscWaveParamOut,
                 synth1WaveSplitterInput, 1.0f, 5.0f, 2.0f, 5, pairs::oscWaveName);
    rows.linear("synth1Osc2Phase", "Synth 1 Osc 2 Phase", synth1Osc2PhaseParam, synth1Osc2PhaseParamOut,
                synth1Vco0Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth1OscHardSync", "Synth 1 Osc Hard Sync", synth1OscHardSyncParam, synth1OscHardSyncParamOut,
                synth1Vco0SyncEnabled, false, pairs::onOff);
    // The range stays clear of 0 and 1, because a pulse with a duty cycle of exactly 0 or 1 never
    // changes level and would be silent apart from its offset. The default of 0.5 is a square.
    rows.linear("synth1OscDutyCycle", "Synth 1 Osc Duty Cycle", synth1OscDutyCycleParam, synth1OscDutyCycleParamOut,
                synth1WidthSplitterInput, 0.01f, 0.99f, 0.5f, pairs::dutyCycle);
    rows.toggle("synth1OscKeyReset", "Synth 1 Osc KB Reset", synth1OscKeyResetParam, synth1OscKeyResetParamOut,
                synth1Vco0KeyReset, false, pairs::onOff);
    // Three choices at 0, 1 and 2. The target is the control port of a mapper, not a wave port of
    // the sub oscillator.
    rows.stepped("synth1SubWave", "Synth 1 Sub Wave", synth1SubWaveParam, synth1SubWaveParamOut, synth1SubMapperControl,
                 0.0f, 2.0f, 0.0f, 3, pairs::subWaveName);
    rows.linear("synth1SubPhase", "Synth 1 Sub Phase", synth1SubPhaseParam, synth1SubPhaseParamOut, synth1SubPhase,
                0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth1SubKeyReset", "Synth 1 Sub KB Reset", synth1SubKeyResetParam, synth1SubKeyResetParamOut,
                synth1SubKeyReset, false, pairs::onOff);
    // Starts in the middle of its range, so the colour can be moved either way from the default.
    rows.linear("synth1NoiseColor", "Synth 1 Noise Color", synth1NoiseColorParam, synth1NoiseColorParamOut,
                synth1NoiseColor, 0.0f, 1.0f, 0.5f, pairs::noiseColor);
    // Delay and hold are the two stages the amplifier and filter envelopes lack. Both default to
    // zero and share the modEnvTime pair, so at first the modulation envelope starts from the same
    // attack, decay, sustain and release values as the other two.
    rows.linear("synth1ModDelay", "Synth 1 Mod Delay", synth1ModDelayParam, synth1ModDelayParamOut, synth1ModEnvDel,
                0.0f, 1.0f, 0.0f, pairs::modEnvTime);
    rows.linear("synth1ModAttack", "Synth 1 Mod Attack", synth1ModAttackParam, synth1ModAttackParamOut, synth1ModEnvAtt,
                0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear("synth1ModHold", "Synth 1 Mod Hold", synth1ModHoldParam, synth1ModHoldParamOut, synth1ModEnvHol, 0.0f,
                1.0f, 0.0f, pairs::modEnvTime);
    rows.linear("synth1ModDecay", "Synth 1 Mod Decay", synth1ModDecayParam, synth1ModDecayParamOut, synth1ModEnvDec,
                0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth1ModSustain", "Synth 1 Mod Sustain", synth1ModSustainParam, synth1ModSustainParamOut,
                synth1ModEnvSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth1ModRelease", "Synth 1 Mod Release", synth1ModReleaseParam, synth1ModReleaseParamOut,
                synth1ModEnvRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    // The high-pass ceiling is 0.74, lower than the 0.9 of the low-pass, with a text pair of its
    // own. The default is the same 0.475, which here is about 64 percent of the range (0.475 /
    // 0.74).
    rows.linear("synth1HighPassRes", "Synth 1 High Pass Resonance", synth1HighPassResParam, synth1HighPassResParamOut,
                synthHpfNodeRegen1, 0.0f, 0.74f, 0.475f, pairs::highPassResonance);
    // Despite the port name, this is the high-pass amount: the attenuator called Lowpass serves
    // three filters, and Level1 is the input for this one.
    rows.linear("synth1HighPassEGAmt", "Synth 1 High Pass EG Amount", synth1HighPassEGAmtParam,
                synth1HighPassEGAmtParamOut, synth1LowpassEGAttenLevel1, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    // Has its own text pair, subCutoffHz, so the same value need not read the same as on the main
    // filter cutoffs.
    rows.linear("synth1SubCutoff", "Synth 1 Sub Cutoff", synth1SubCutoffParam, synth1SubCutoffParamOut,
                synth1SubSvfNodeFreq, 0.0f, 1.0f, 0.5f, pairs::subCutoffHz);
    rows.linear("synth1SubRes", "Synth 1 Sub Resonance", synth1SubResParam, synth1SubResParamOut, synth1SubSvfNodeRes,
                0.0f, 0.9f, 0.475f, pairs::resonanceTenths);
    // Third input of the same attenuator. The low-pass, high-pass and sub amounts occupy Level0,
    // Level1 and Level2, so swapping two indices would send an amount to the wrong filter.
    rows.linear("synth1SubEGAmt", "Synth 1 Sub EG Amount", synth1SubEGAmtParam, synth1SubEGAmtParamOut,
                synth1LowpassEGAttenLevel2, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    // Drives a crossover frequency, but its text pair presents the value as a balance between VCO
    // and sub.
    rows.linear("synth1OscCrossover", "Synth 1 Osc Crossover", synth1OscCrossoverParam, synth1OscCrossoverParamOut,
                synth1CrossoverNodeXOverFrequency, 0.0f, 1.0f, 0.5f, pairs::vcoSubBalance);
    rows.linear("synth1SatDrive", "Synth 1 Saturation Drive", synth1SatDriveParam, synth1SatDriveParamOut,
                synth1SaturationNodeDrive, 0.0f, 1.0f, 0.0f, pairs::timesTen);
    // Four choices at 0, 1, 2 and 3. Adding a type means raising the maximum and the step count
    // together, here and in the layer 2 row, and extending the saturation names.
    rows.stepped("synth1SatType", "Synth 1 Saturation Type", synth1SatTypeParam, synth1SatTypeParamOut,
                 synth1SaturationNodeType, 0.0f, 3.0f, 0.0f, 4, pairs::saturationName);
    // Declared as a linear row, not a rate row, so its text comes from the fixed delaySeconds pair
    // and is given no graph or node to consult.
    rows.linear("synth1DelayTime", "Synth 1 Delay Time", synth1DelayTimeParam, synth1DelayTimeParamOut,
                synth1DelayNodeTime, 0.0f, 1.0f, 0.2f, pairs::delaySeconds);
    rows.linear("synth1DelayFeedback", "Synth 1 Delay Feedback", synth1DelayFeedbackParam, synth1DelayFeedbackParamOut,
                synth1DelayNodeFed, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    // The converter is shared with the layer 2 chorus HPF, and so is the default of 0.34644.
    // Changing chorusDelayHpfConstant affects both effects.
    rows.linear("synth1DelayHpf", "Synth 1 Delay HPF", synth1DelayHpfParam, synth1DelayHpfParamOut,
                synth1DelayNodeHpfreq, 0.0f, 1.0f, 0.34644f, pairs::hpfHz, chorusDelayHpfConstant);
    // Defaults to zero, the lower end of the mix, so the delay has to be turned up before it is
    // heard.
    rows.linear("synth1DelayMix", "Synth 1 Delay Mix", synth1DelayMixParam, synth1DelayMixParamOut, synth1DelayNodeMix,
                0.0f, 1.0f, 0.0f, pairs::wetDry);
    rows.toggle("synth1DelaySync", "Synth 1 Delay Sync", synth1DelaySyncParam, synth1DelaySyncParamOut,
                synth1DelayNodeClocksync, false, pairs::onOff);
    // The node is named twice in different roles: the Freq port receives the value, and
    // synth1Random1Node tells the text function whose sync state to read. Both must refer to the
    // same random source, or the displayed rate would follow the wrong one.
    rows.rate("synth1Random1Rate", "Synth 1 Random 1 Rate", synth1Random1RateParam, synth1Random1RateParamOut,
              synth1Random1NodeFreq, 0.0f, 1.0f, 0.5f, synth1Random1Node, RateNodeKind::random);
    rows.stepped("synth1Random1Mode", "Synth 1 Random 1 Mode", synth1Random1ModeParam, synth1Random1ModeParamOut,
                 synth1Random1NodeType, 0.0f, 2.0f, 0.0f, 3, pairs::randomModeName);
    // Switches the state that the text of the rate row above depends on, so toggling it can change
    // how an unchanged rate value is displayed.
    rows.toggle("synth1Random1Sync", "Synth 1 Random 1 Sync", synth1Random1SyncParam, synth1Random1SyncParamOut,
                synth1Random1NodeSyncEnable, false, pairs::onOff);
    rows.toggle("synth1Random1Slew", "Synth 1 Random 1 Slew", synth1Random1SlewParam, synth1Random1SlewParamOut,
                synth1Random1NodeSlew, false, pairs::onOff);
    // The second random source repeats the four rows of the first. Port, node and id all change
    // together from Random1 to Random2.
    rows.rate("synth1Random2Rate", "Synth 1 Random 2 Rate", synth1Random2RateParam, synth1Random2RateParamOut,
              synth1Random2NodeFreq, 0.0f, 1.0f, 0.5f, synth1Random2Node, RateNodeKind::random);
    rows.stepped("synth1Random2Mode", "Synth 1 Random 2 Mode", synth1Random2ModeParam, synth1Random2ModeParamOut,
                 synth1Random2NodeType, 0.0f, 2.0f, 0.0f, 3, pairs::randomModeName);
    rows.toggle("synth1Random2Sync", "Synth 1 Random 2 Sync", synth1Random2SyncParam, synth1Random2SyncParamOut,
                synth1Random2NodeSyncEnable, false, pairs::onOff);
    rows.toggle("synth1Random2Slew", "Synth 1 Random 2 Slew", synth1Random2SlewParam, synth1Random2SlewParamOut,
                synth1Random2NodeSlew, false, pairs::onOff);
    // The kind argument changes from random to lfo, since the text function is built per kind of
    // node. The default is also higher, 0.7 against 0.5 for the random sources.
    rows.rate("synth1Lfo1Rate", "Synth 1 LFO 1 Rate", synth1Lfo1RateParam, synth1Lfo1RateParamOut, synth1Lfo1Freq, 0.0f,
              1.0f, 0.7f, synth1Lfo1, RateNodeKind::lfo);
    // Five choices from 0 to 4, so the default of 0 is the first. This differs from the oscillator
    // wave, whose five choices start at 1.
    rows.stepped("synth1Lfo1Wave", "Synth 1 LFO 1 Wave", synth1Lfo1WaveParam, synth1Lfo1WaveParamOut, synth1Lfo1Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth1Lfo1Phase", "Synth 1 LFO 1 Phase", synth1Lfo1PhaseParam, synth1Lfo1PhaseParamOut,
                synth1Lfo1Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth1Lfo1Sync", "Synth 1 LFO 1 Sync", synth1Lfo1SyncParam, synth1Lfo1SyncParamOut, synth1Lfo1Sync,
                false, pairs::onOff);
    // Key reset is wired to the gate enable port of the LFO, not to a port named after a reset as
    // it is for the oscillators and the sub.
    rows.toggle("synth1Lfo1KeyReset", "Synth 1 LFO 1 KB Reset", synth1Lfo1KeyResetParam, synth1Lfo1KeyResetParamOut,
                synth1Lfo1GateEnable, false, pairs::onOff);
    rows.rate("synth1Lfo2Rate", "Synth 1 LFO 2 Rate", synth1Lfo2RateParam, synth1Lfo2RateParamOut, synth1Lfo2Freq, 0.0f,
              1.0f, 0.7f, synth1Lfo2, RateNodeKind::lfo);
    rows.stepped("synth1Lfo2Wave", "Synth 1 LFO 2 Wave", synth1Lfo2WaveParam, synth1Lfo2WaveParamOut, synth1Lfo2Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth1Lfo2Phase", "Synth 1 LFO 2 Phase", synth1Lfo2PhaseParam, synth1Lfo2PhaseParamOut,
                synth1Lfo2Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth1Lfo2Sync", "Synth 1 LFO 2 Sync", synth1Lfo2SyncParam, synth1Lfo2SyncParamOut, synth1Lfo2Sync,
                false, pairs::onOff);
    rows.toggle("synth1Lfo2KeyReset", "Synth 1 LFO 2 KB Reset", synth1Lfo2KeyResetParam, synth1Lfo2KeyResetParamOut,
                synth1Lfo2GateEnable, false, pairs::onOff);
    // The three LFOs of a layer have identical rows apart from the number, so each starts at the
    // same rate, wave and phase.
    rows.rate("synth1Lfo3Rate", "Synth 1 LFO 3 Rate", synth1Lfo3RateParam, synth1Lfo3RateParamOut, synth1Lfo3Freq, 0.0f,
              1.0f, 0.7f, synth1Lfo3, RateNodeKind::lfo);
    rows.stepped("synth1Lfo3Wave", "Synth 1 LFO 3 Wave", synth1Lfo3WaveParam, synth1Lfo3WaveParamOut, synth1Lfo3Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth1Lfo3Phase", "Synth 1 LFO 3 Phase", synth1Lfo3PhaseParam, synth1Lfo3PhaseParamOut,
                synth1Lfo3Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth1Lfo3Sync", "Synth 1 LFO 3 Sync", synth1Lfo3SyncParam, synth1Lfo3SyncParamOut, synth1Lfo3Sync,
                false, pairs::onOff);
    rows.toggle("synth1Lfo3KeyReset", "Synth 1 LFO 3 KB Reset", synth1Lfo3KeyResetParam, synth1Lfo3KeyResetParamOut,
                synth1Lfo3GateEnable, false, pairs::onOff);

    // Layer 2: the same, with the chorus in place of the delay.
    rows.linear("synth2Glide", "Synth 2 Glide", synth2GlideParam, synth2GlideParamOut, synGlideAux, 0.0f, 1.0f, 0.0f,
                pairs::timesTen, glideDecayConstant);
    // From here each layer 2 row stands 55 places after its layer 1 counterpart. The chorus has
    // five rows just like the delay it replaces, so the offset also holds for the random and LFO
    // rows behind it.
    rows.linear("synth2OscSpread", "Synth 2 Osc Spread", synth2OscSpreadParam, synth2OscSpreadParamOut,
                synth2OscSpreadSpreadControl, 0.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.linear("synth2OscFreq", "Synth 2 Osc Frequency", synth2OscFreqParam, synth2OscFreqParamOut,
                synth2FreqSplitterInput, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, pairs::semitones);
    rows.linear("synth2Osc2Detune", "Synth 2 Osc 2 Detune", synth2Osc2DetuneParam, synth2Osc2DetuneParamOut,
                synth2DetuneSplitterInput, -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, pairs::semitones);
    // Counts from 1 like the layer 1 wave, with the same name pair, so a given value names the
    // same wave in both layers.
    rows.stepped("synth2OscWave", "Synth 2 Osc Wave", synth2OscWaveParam, synth2OscWaveParamOut,
                 synth2WaveSplitterInput, 1.0f, 5.0f, 2.0f, 5, pairs::oscWaveName);
    rows.linear("synth2Osc2Phase", "Synth 2 Osc 2 Phase", synth2Osc2PhaseParam, synth2Osc2PhaseParamOut,
                synth2Vco0Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth2OscHardSync", "Synth 2 Osc Hard Sync", synth2OscHardSyncParam, synth2OscHardSyncParamOut,
                synth2Vco0SyncEnabled, false, pairs::onOff);
    rows.linear("synth2OscDutyCycle", "Synth 2 Osc Duty Cycle", synth2OscDutyCycleParam, synth2OscDutyCycleParamOut,
                synth2WidthSplitterInput, 0.01f, 0.99f, 0.5f, pairs::dutyCycle);
    rows.toggle("synth2OscKeyReset", "Synth 2 Osc KB Reset", synth2OscKeyResetParam, synth2OscKeyResetParamOut,
                synth2Vco0KeyReset, false, pairs::onOff);
    rows.stepped("synth2SubWave", "Synth 2 Sub Wave", synth2SubWaveParam, synth2SubWaveParamOut, synth2SubMapperControl,
                 0.0f, 2.0f, 0.0f, 3, pairs::subWaveName);
    rows.linear("synth2SubPhase", "Synth 2 Sub Phase", synth2SubPhaseParam, synth2SubPhaseParamOut, synth2SubPhase,
                0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth2SubKeyReset", "Synth 2 Sub KB Reset", synth2SubKeyResetParam, synth2SubKeyResetParamOut,
                synth2SubKeyReset, false, pairs::onOff);
    rows.linear("synth2NoiseColor", "Synth 2 Noise Color", synth2NoiseColorParam, synth2NoiseColorParamOut,
                synth2NoiseColor, 0.0f, 1.0f, 0.5f, pairs::noiseColor);
    rows.linear("synth2ModDelay", "Synth 2 Mod Delay", synth2ModDelayParam, synth2ModDelayParamOut, synth2ModEnvDel,
                0.0f, 1.0f, 0.0f, pairs::modEnvTime);
    rows.linear("synth2ModAttack", "Synth 2 Mod Attack", synth2ModAttackParam, synth2ModAttackParamOut, synth2ModEnvAtt,
                0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear("synth2ModHold", "Synth 2 Mod Hold", synth2ModHoldParam, synth2ModHoldParamOut, synth2ModEnvHol, 0.0f,
                1.0f, 0.0f, pairs::modEnvTime);
    rows.linear("synth2ModDecay", "Synth 2 Mod Decay", synth2ModDecayParam, synth2ModDecayParamOut, synth2ModEnvDec,
                0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth2ModSustain", "Synth 2 Mod Sustain", synth2ModSustainParam, synth2ModSustainParamOut,
                synth2ModEnvSus, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth2ModRelease", "Synth 2 Mod Release", synth2ModReleaseParam, synth2ModReleaseParamOut,
                synth2ModEnvRel, 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear("synth2HighPassRes", "Synth 2 High Pass Resonance", synth2HighPassResParam, synth2HighPassResParamOut,
                synthHpfNodeRegen2, 0.0f, 0.74f, 0.475f, pairs::highPassResonance);
    // Follows the layer 1 pattern: Level1 of the attenuator named Lowpass belongs to the high-pass
    // filter.
    rows.linear("synth2HighPassEGAmt", "Synth 2 High Pass EG Amount", synth2HighPassEGAmtParam,
                synth2HighPassEGAmtParamOut, synth2LowpassEGAttenLevel1, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.linear("synth2SubCutoff", "Synth 2 Sub Cutoff", synth2SubCutoffParam, synth2SubCutoffParamOut,
                synth2SubSvfNodeFreq, 0.0f, 1.0f, 0.5f, pairs::subCutoffHz);
    rows.linear("synth2SubRes", "Synth 2 Sub Resonance", synth2SubResParam, synth2SubResParamOut, synth2SubSvfNodeRes,
                0.0f, 0.9f, 0.475f, pairs::resonanceTenths);
    rows.linear("synth2SubEGAmt", "Synth 2 Sub EG Amount", synth2SubEGAmtParam, synth2SubEGAmtParamOut,
                synth2LowpassEGAttenLevel2, -1.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.linear("synth2OscCrossover", "Synth 2 Osc Crossover", synth2OscCrossoverParam, synth2OscCrossoverParamOut,
                synth2CrossoverNodeXOverFrequency, 0.0f, 1.0f, 0.5f, pairs::vcoSubBalance);
    rows.linear("synth2SatDrive", "Synth 2 Saturation Drive", synth2SatDriveParam, synth2SatDriveParamOut,
                synth2SaturationNodeDrive, 0.0f, 1.0f, 0.0f, pairs::timesTen);
    // Shares saturationName with layer 1, so the two rows need the same number of steps.
    rows.stepped("synth2SatType", "Synth 2 Saturation Type", synth2SatTypeParam, synth2SatTypeParamOut,
                 synth2SaturationNodeType, 0.0f, 3.0f, 0.0f, 4, pairs::saturationName);
    // The chorus rate is a rate row with a kind of its own, because its text follows the sync
    // switch of the chorus node. Its default is 0.2, lower than those of the random sources and
    // LFOs.
    rows.rate("synth2ChorusRate", "Synth 2 Chorus Rate", synth2ChorusRateParam, synth2ChorusRateParamOut,
              synth2ChorusNodeRate, 0.0f, 1.0f, 0.2f, synth2ChorusNode, RateNodeKind::chorus);
    rows.linear("synth2ChorusDepth", "Synth 2 Chorus Depth", synth2ChorusDepthParam, synth2ChorusDepthParamOut,
                synth2ChorusNodeDepth, 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear("synth2ChorusHpf", "Synth 2 Chorus HPF", synth2ChorusHpfParam, synth2ChorusHpfParamOut,
                synth2ChorusNodeHpfreq, 0.0f, 1.0f, 0.34644f, pairs::hpfHz, chorusDelayHpfConstant);
    // Zero by default, like the delay mix, but shown through timesTen and not wetDry, so equal mix
    // values read differently in the two layers.
    rows.linear("synth2ChorusMix", "Synth 2 Chorus Mix", synth2ChorusMixParam, synth2ChorusMixParamOut,
                synth2ChorusNodeMix, 0.0f, 1.0f, 0.0f, pairs::timesTen);
    // Governs the text of the chorus rate four rows up, which names the same chorus node.
    rows.toggle("synth2ChorusSync", "Synth 2 Chorus Sync", synth2ChorusSyncParam, synth2ChorusSyncParamOut,
                synth2ChorusNodeSync, false, pairs::onOff);
    // From this row on, layer 2 again matches layer 1 row for row.
    rows.rate("synth2Random1Rate", "Synth 2 Random 1 Rate", synth2Random1RateParam, synth2Random1RateParamOut,
              synth2Random1NodeFreq, 0.0f, 1.0f, 0.5f, synth2Random1Node, RateNodeKind::random);
    rows.stepped("synth2Random1Mode", "Synth 2 Random 1 Mode", synth2Random1ModeParam, synth2Random1ModeParamOut,
                 synth2Random1NodeType, 0.0f, 2.0f, 0.0f, 3, pairs::randomModeName);
    rows.toggle("synth2Random1Sync", "Synth 2 Random 1 Sync", synth2Random1SyncParam, synth2Random1SyncParamOut,
                synth2Random1NodeSyncEnable, false, pairs::onOff);
    rows.toggle("synth2Random1Slew", "Synth 2 Random 1 Slew", synth2Random1SlewParam, synth2Random1SlewParamOut,
                synth2Random1NodeSlew, false, pairs::onOff);
    rows.rate("synth2Random2Rate", "Synth 2 Random 2 Rate", synth2Random2RateParam, synth2Random2RateParamOut,
              synth2Random2NodeFreq, 0.0f, 1.0f, 0.5f, synth2Random2Node, RateNodeKind::random);
    rows.stepped("synth2Random2Mode", "Synth 2 Random 2 Mode", synth2Random2ModeParam, synth2Random2ModeParamOut,
                 synth2Random2NodeType, 0.0f, 2.0f, 0.0f, 3, pairs::randomModeName);
    rows.toggle("synth2Random2Sync", "Synth 2 Random 2 Sync", synth2Random2SyncParam, synth2Random2SyncParamOut,
                synth2Random2NodeSyncEnable, false, pairs::onOff);
    rows.toggle("synth2Random2Slew", "Synth 2 Random 2 Slew", synth2Random2SlewParam, synth2Random2SlewParamOut,
                synth2Random2NodeSlew, false, pairs::onOff);
    // Passes synth2Lfo1 as the node to read. A leftover synth1 name here would still compile,
    // since node indices are plain int32_t values, and would show the sync state of the other
    // layer.
    rows.rate("synth2Lfo1Rate", "Synth 2 LFO 1 Rate", synth2Lfo1RateParam, synth2Lfo1RateParamOut, synth2Lfo1Freq, 0.0f,
              1.0f, 0.7f, synth2Lfo1, RateNodeKind::lfo);
    rows.stepped("synth2Lfo1Wave", "Synth 2 LFO 1 Wave", synth2Lfo1WaveParam, synth2Lfo1WaveParamOut, synth2Lfo1Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth2Lfo1Phase", "Synth 2 LFO 1 Phase", synth2Lfo1PhaseParam, synth2Lfo1PhaseParamOut,
                synth2Lfo1Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth2Lfo1Sync", "Synth 2 LFO 1 Sync", synth2Lfo1SyncParam, synth2Lfo1SyncParamOut, synth2Lfo1Sync,
                false, pairs::onOff);
    rows.toggle("synth2Lfo1KeyReset", "Synth 2 LFO 1 KB Reset", synth2Lfo1KeyResetParam, synth2Lfo1KeyResetParamOut,
                synth2Lfo1GateEnable, false, pairs::onOff);
    rows.rate("synth2Lfo2Rate", "Synth 2 LFO 2 Rate", synth2Lfo2RateParam, synth2Lfo2RateParamOut, synth2Lfo2Freq, 0.0f,
              1.0f, 0.7f, synth2Lfo2, RateNodeKind::lfo);
    rows.stepped("synth2Lfo2Wave", "Synth 2 LFO 2 Wave", synth2Lfo2WaveParam, synth2Lfo2WaveParamOut, synth2Lfo2Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth2Lfo2Phase", "Synth 2 LFO 2 Phase", synth2Lfo2PhaseParam, synth2Lfo2PhaseParamOut,
                synth2Lfo2Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth2Lfo2Sync", "Synth 2 LFO 2 Sync", synth2Lfo2SyncParam, synth2Lfo2SyncParamOut, synth2Lfo2Sync,
                false, pairs::onOff);
    rows.toggle("synth2Lfo2KeyReset", "Synth 2 LFO 2 KB Reset", synth2Lfo2KeyResetParam, synth2Lfo2KeyResetParamOut,
                synth2Lfo2GateEnable, false, pairs::onOff);
    rows.rate("synth2Lfo3Rate", "Synth 2 LFO 3 Rate", synth2Lfo3RateParam, synth2Lfo3RateParamOut, synth2Lfo3Freq, 0.0f,
              1.0f, 0.7f, synth2Lfo3, RateNodeKind::lfo);
    rows.stepped("synth2Lfo3Wave", "Synth 2 LFO 3 Wave", synth2Lfo3WaveParam, synth2Lfo3WaveParamOut, synth2Lfo3Shape,
                 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear("synth2Lfo3Phase", "Synth 2 LFO 3 Phase", synth2Lfo3PhaseParam, synth2Lfo3PhaseParamOut,
                synth2Lfo3Phase, 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle("synth2Lfo3Sync", "Synth 2 LFO 3 Sync", synth2Lfo3SyncParam, synth2Lfo3SyncParamOut, synth2Lfo3Sync,
                false, pairs::onOff);
    // Last of the per-layer controls. The twelve rows that follow act on the mixer and on the
    // signal after it.
    rows.toggle("synth2Lfo3KeyReset", "Synth 2 LFO 3 KB Reset", synth2Lfo3KeyResetParam, synth2Lfo3KeyResetParamOut,
                synth2Lfo3GateEnable, false, pairs::onOff);

    // Layer mixer, compressor and master volume.
    rows.linear("synth1MixerLevel", "Synth 1 Level", synth1MixerLevelParam, synth1MixerLevelParamOut, downMixerLevel0,
                0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    // Mixer channels count from zero, so layer 2 is channel 1. The same shift applies to the pan
    // and mute rows.
    rows.linear("synth2MixerLevel", "Synth 2 Level", synth2MixerLevelParam, synth2MixerLevelParamOut, downMixerLevel1,
                0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    // Pan runs from 0 to 1 with the centre at 0.5, not from -1 to 1, so zero is one extreme and
    // not the middle.
    rows.linear("synth1MixerPan", "Synth 1 Pan", synth1MixerPanParam, synth1MixerPanParamOut, downMixerPan0, 0.0f, 1.0f,
                0.5f, pairs::panText);
    rows.linear("synth2MixerPan", "Synth 2 Pan", synth2MixerPanParam, synth2MixerPanParamOut, downMixerPan1, 0.0f, 1.0f,
                0.5f, pairs::panText);
    // The value is true when the layer is muted, so the default of false leaves both layers
    // audible.
    rows.toggle("synth1MixerMute", "Synth 1 Mute", synth1MixerMuteParam, synth1MixerMuteParamOut, downMixerMute0, false,
                pairs::muteText);
    rows.toggle("synth2MixerMute", "Synth 2 Mute", synth2MixerMuteParam, synth2MixerMuteParamOut, downMixerMute1, false,
                pairs::muteText);
    // The lower limit is above zero so that a decibel reading stays finite: 20 * log10(0.03162277)
    // is -30 dB, 1.0 is 0 dB and the default of 0.5 is about -6 dB.
    rows.linear("compThreshold", "Compressor Threshold", compThresholdParam, compThresholdParamOut, compressorThresh,
                0.03162277f, 1.0f, 0.5f, pairs::thresholdDb);
    rows.linear("compRatio", "Compressor Ratio", compRatioParam, compRatioParamOut, compressorRatio, 0.0f, 1.0f, 0.5f,
                pairs::ratioText);
    rows.linear("compAttack", "Compressor Attack", compAttackParam, compAttackParamOut, compressorAttack, 0.0f, 1.0f,
                0.5f, pairs::compAttackSeconds);
    rows.linear("compMix", "Compressor Mix", compMixParam, compMixParamOut, compressorRelease, 0.0f, 1.0f, 1.0f,
                pairs::wetDry);
    // The one toggle that starts switched on. The display name describes the on state, so the
    // on/off text reads as an answer to it.
    rows.toggle("compType", "Compressor FET", compTypeParam, compTypeParamOut, compressorType, true, pairs::onOff);
    // The id itself ends in Param, which is why the node and port names repeat the word. It must
    // keep matching them even though the display name is different. The default of 0.75 leaves
    // room above, and the converter is used by this row alone.
    rows.linear("synthVolumeParam", "Master Volume", synthVolumeParamParam, synthVolumeParamParamOut, trunkVolume, 0.0f,
                1.0f, 0.75f, pairs::masterDb, masterVolumeConstant);
}
} // namespace brevina
