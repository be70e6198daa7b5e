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
    explicit RowAppender(zelk::InstrumentGraph& instrument) : graph(instrument) {}

    void linear(const std::string& id, const std::string& name, int32_t node, int32_t port, int32_t target, float min,
                float max, float defaultValue, const LinearTextPair& texts, ValueConverter converter = {})
    {
        append(std::make_unique<ModularLinearParameter>(id, name, node, port, target, min, max, defaultValue,
                                                        texts.text, texts.parse, std::move(converter)));
    }

    // A rate of a tempo-syncable node: its text reads the node's sync state.
    void rate(const std::string& id, const std::string& name, int32_t node, int32_t port, int32_t target, float min,
              float max, float defaultValue, int32_t drivenNode, RateNodeKind kind)
    {
        append(std::make_unique<ModularLinearParameter>(id, name, node, port, target, min, max, defaultValue,
                                                        makeSyncedRateText(graph, drivenNode, kind), syncedRateParse));
    }

    void stepped(const std::string& id, const std::string& name, int32_t node, int32_t port, int32_t target, float min,
                 float max, float defaultValue, int32_t steps, const StepTextPair& texts)
    {
        append(std::make_unique<ModularSteppedParameter>(id, name, node, port, target, min, max, defaultValue, steps,
                                                         texts.text, texts.parse));
    }

    void toggle(const std::string& id, const std::string& name, int32_t node, int32_t port, int32_t target,
                bool defaultOn, const ToggleTextPair& texts)
    {
        append(
            std::make_unique<ModularToggleParameter>(id, name, node, port, target, defaultOn, texts.text, texts.parse));
    }

private:
    void append(std::unique_ptr<zelk::ModularParameterDefinition> row)
    {
        graph.parameterDefinitions.push_back(std::move(row));
    }

    zelk::InstrumentGraph& graph;
};

// One layer's ids, names and indices: layer 1's, moved by the layer strides for layer 2.
// The few indices that break the strides are picked per layer.
struct LayerRows
{
    int index; // 0 layer 1, 1 layer 2

    std::string id(const char* rest) const { return "synth" + std::to_string(index + 1) + rest; }
    std::string name(const char* rest) const { return "Synth " + std::to_string(index + 1) + " " + rest; }
    int32_t param(int32_t layer1) const { return index == 0 ? layer1 : layer2ParamNode(layer1); }
    int32_t port(int32_t layer1) const { return index == 0 ? layer1 : layer2Port(layer1); }
    int32_t node(int32_t layer1) const { return index == 0 ? layer1 : layer2Node(layer1); }
    int32_t pick(int32_t layer1, int32_t layer2) const { return index == 0 ? layer1 : layer2; }
};

void declareSoundRows(RowAppender& rows, const LayerRows& l)
{
    rows.linear(l.id("LowPassCutoff"), l.name("Low Pass Cutoff"), l.param(synth1LowPassCutoffParam),
                l.port(synth1LowPassCutoffParamOut), l.pick(synthLpfNodeFreq1, synthLpfNodeFreq2), 0.0f, 1.0f, 0.5f,
                pairs::cutoffHz);
    rows.linear(l.id("LowPassRes"), l.name("Low Pass Resonance"), l.param(synth1LowPassResParam),
                l.port(synth1LowPassResParamOut), l.pick(synthLpfNodeRegen1, synthLpfNodeRegen2), 0.0f, 0.9f, 0.475f,
                pairs::resonanceTenths);
    rows.linear(l.id("LowPassEGAmt"), l.name("Low Pass EG Amount"), l.param(synth1LowPassEGAmtParam),
                l.port(synth1LowPassEGAmtParamOut), l.port(synth1LowpassEGAttenLevel0), -1.0f, 1.0f, 0.0f,
                pairs::timesTen);
    rows.linear(l.id("HighPassCutoff"), l.name("High Pass Cutoff"), l.param(synth1HighPassCutoffParam),
                l.port(synth1HighPassCutoffParamOut), l.pick(synthHpfNodeFreq1, synthHpfNodeFreq2), 0.0f, 1.0f, 0.0f,
                pairs::cutoffHz);
    rows.linear(l.id("Osc1Level"), l.name("Osc 1 Level"), l.param(synth1Osc1LevelParam),
                l.port(synth1Osc1LevelParamOut), l.port(synth1VcoAmpLevel0), 0.0f, 1.0f, 0.707f, pairs::timesTen,
                levelConstant);
    rows.linear(l.id("Osc2Level"), l.name("Osc 2 Level"), l.param(synth1Osc2LevelParam),
                l.port(synth1Osc2LevelParamOut), l.port(synth1VcoAmpLevel1), 0.0f, 1.0f, 0.707f, pairs::timesTen,
                levelConstant);
    rows.linear(l.id("NoiseLevel"), l.name("Noise Level"), l.param(synth1NoiseLevelParam),
                l.port(synth1NoiseLevelParamOut), l.port(synth1NoiseSubAmpLevel0), 0.0f, 1.0f, 0.707f, pairs::timesTen,
                levelConstant);
    rows.linear(l.id("SubLevel"), l.name("Sub Level"), l.param(synth1SubLevelParam), l.port(synth1SubLevelParamOut),
                l.port(synth1NoiseSubAmpLevel1), 0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear(l.id("AmpAttack"), l.name("Amp Attack"), l.param(synth1AmpAttackParam), l.port(synth1AmpAttackParamOut),
                l.port(synth1VolumeADSRAtt), 0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear(l.id("AmpDecay"), l.name("Amp Decay"), l.param(synth1AmpDecayParam), l.port(synth1AmpDecayParamOut),
                l.port(synth1VolumeADSRDec), 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear(l.id("AmpSustain"), l.name("Amp Sustain"), l.param(synth1AmpSustainParam),
                l.port(synth1AmpSustainParamOut), l.port(synth1VolumeADSRSus), 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear(l.id("AmpRelease"), l.name("Amp Release"), l.param(synth1AmpReleaseParam),
                l.port(synth1AmpReleaseParamOut), l.port(synth1VolumeADSRRel), 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear(l.id("FilterAttack"), l.name("Filter Attack"), l.param(synth1FilterAttackParam),
                l.port(synth1FilterAttackParamOut), l.port(synth1FilterADSRAtt), 0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear(l.id("FilterDecay"), l.name("Filter Decay"), l.param(synth1FilterDecayParam),
                l.port(synth1FilterDecayParamOut), l.port(synth1FilterADSRDec), 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear(l.id("FilterSustain"), l.name("Filter Sustain"), l.param(synth1FilterSustainParam),
                l.port(synth1FilterSustainParamOut), l.port(synth1FilterADSRSus), 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear(l.id("FilterRelease"), l.name("Filter Release"), l.param(synth1FilterReleaseParam),
                l.port(synth1FilterReleaseParamOut), l.port(synth1FilterADSRRel), 0.0f, 0.77f, 0.3f, pairs::decayTime);
}

void declareControlRows(RowAppender& rows, const LayerRows& l)
{
    rows.linear(l.id("Glide"), l.name("Glide"), l.param(synth1GlideParam), l.port(synth1GlideParamOut),
                l.pick(synGlide, synGlideAux), 0.0f, 1.0f, 0.0f, pairs::timesTen, glideDecayConstant);
    rows.linear(l.id("OscSpread"), l.name("Osc Spread"), l.param(synth1OscSpreadParam), l.port(synth1OscSpreadParamOut),
                l.port(synth1OscSpreadSpreadControl), 0.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.linear(l.id("OscFreq"), l.name("Osc Frequency"), l.param(synth1OscFreqParam), l.port(synth1OscFreqParamOut),
                l.port(synth1FreqSplitterInput), -7.0f / 12.0f, 7.0f / 12.0f, 0.0f, pairs::semitones);
    rows.linear(l.id("Osc2Detune"), l.name("Osc 2 Detune"), l.param(synth1Osc2DetuneParam),
                l.port(synth1Osc2DetuneParamOut), l.port(synth1DetuneSplitterInput), -7.0f / 12.0f, 7.0f / 12.0f, 0.0f,
                pairs::semitones);
    rows.stepped(l.id("OscWave"), l.name("Osc Wave"), l.param(synth1OscWaveParam), l.port(synth1OscWaveParamOut),
                 l.port(synth1WaveSplitterInput), 1.0f, 5.0f, 2.0f, 5, pairs::oscWaveName);
    rows.linear(l.id("Osc2Phase"), l.name("Osc 2 Phase"), l.param(synth1Osc2PhaseParam),
                l.port(synth1Osc2PhaseParamOut), l.port(synth1Vco0Phase), 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle(l.id("OscHardSync"), l.name("Osc Hard Sync"), l.param(synth1OscHardSyncParam),
                l.port(synth1OscHardSyncParamOut), l.port(synth1Vco0SyncEnabled), false, pairs::onOff);
    rows.linear(l.id("OscDutyCycle"), l.name("Osc Duty Cycle"), l.param(synth1OscDutyCycleParam),
                l.port(synth1OscDutyCycleParamOut), l.port(synth1WidthSplitterInput), 0.01f, 0.99f, 0.5f,
                pairs::dutyCycle);
    rows.toggle(l.id("OscKeyReset"), l.name("Osc KB Reset"), l.param(synth1OscKeyResetParam),
                l.port(synth1OscKeyResetParamOut), l.port(synth1Vco0KeyReset), false, pairs::onOff);
    rows.stepped(l.id("SubWave"), l.name("Sub Wave"), l.param(synth1SubWaveParam), l.port(synth1SubWaveParamOut),
                 l.port(synth1SubMapperControl), 0.0f, 2.0f, 0.0f, 3, pairs::subWaveName);
    rows.linear(l.id("SubPhase"), l.name("Sub Phase"), l.param(synth1SubPhaseParam), l.port(synth1SubPhaseParamOut),
                l.port(synth1SubPhase), 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle(l.id("SubKeyReset"), l.name("Sub KB Reset"), l.param(synth1SubKeyResetParam),
                l.port(synth1SubKeyResetParamOut), l.port(synth1SubKeyReset), false, pairs::onOff);
    rows.linear(l.id("NoiseColor"), l.name("Noise Color"), l.param(synth1NoiseColorParam),
                l.port(synth1NoiseColorParamOut), l.port(synth1NoiseColor), 0.0f, 1.0f, 0.5f, pairs::noiseColor);
    rows.linear(l.id("ModDelay"), l.name("Mod Delay"), l.param(synth1ModDelayParam), l.port(synth1ModDelayParamOut),
                l.port(synth1ModEnvDel), 0.0f, 1.0f, 0.0f, pairs::modEnvTime);
    rows.linear(l.id("ModAttack"), l.name("Mod Attack"), l.param(synth1ModAttackParam), l.port(synth1ModAttackParamOut),
                l.port(synth1ModEnvAtt), 0.0f, 1.0f, 0.01f, pairs::attackTime);
    rows.linear(l.id("ModHold"), l.name("Mod Hold"), l.param(synth1ModHoldParam), l.port(synth1ModHoldParamOut),
                l.port(synth1ModEnvHol), 0.0f, 1.0f, 0.0f, pairs::modEnvTime);
    rows.linear(l.id("ModDecay"), l.name("Mod Decay"), l.param(synth1ModDecayParam), l.port(synth1ModDecayParamOut),
                l.port(synth1ModEnvDec), 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear(l.id("ModSustain"), l.name("Mod Sustain"), l.param(synth1ModSustainParam),
                l.port(synth1ModSustainParamOut), l.port(synth1ModEnvSus), 0.0f, 1.0f, 0.5f, pairs::timesTen);
    rows.linear(l.id("ModRelease"), l.name("Mod Release"), l.param(synth1ModReleaseParam),
                l.port(synth1ModReleaseParamOut), l.port(synth1ModEnvRel), 0.0f, 0.77f, 0.3f, pairs::decayTime);
    rows.linear(l.id("HighPassRes"), l.name("High Pass Resonance"), l.param(synth1HighPassResParam),
                l.port(synth1HighPassResParamOut), l.pick(synthHpfNodeRegen1, synthHpfNodeRegen2), 0.0f, 0.74f, 0.475f,
                pairs::highPassResonance);
    rows.linear(l.id("HighPassEGAmt"), l.name("High Pass EG Amount"), l.param(synth1HighPassEGAmtParam),
                l.port(synth1HighPassEGAmtParamOut), l.port(synth1LowpassEGAttenLevel1), -1.0f, 1.0f, 0.0f,
                pairs::timesTen);
    rows.linear(l.id("SubCutoff"), l.name("Sub Cutoff"), l.param(synth1SubCutoffParam), l.port(synth1SubCutoffParamOut),
                l.port(synth1SubSvfNodeFreq), 0.0f, 1.0f, 0.5f, pairs::subCutoffHz);
    rows.linear(l.id("SubRes"), l.name("Sub Resonance"), l.param(synth1SubResParam), l.port(synth1SubResParamOut),
                l.port(synth1SubSvfNodeRes), 0.0f, 0.9f, 0.475f, pairs::resonanceTenths);
    rows.linear(l.id("SubEGAmt"), l.name("Sub EG Amount"), l.param(synth1SubEGAmtParam), l.port(synth1SubEGAmtParamOut),
                l.port(synth1LowpassEGAttenLevel2), -1.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.linear(l.id("OscCrossover"), l.name("Osc Crossover"), l.param(synth1OscCrossoverParam),
                l.port(synth1OscCrossoverParamOut), l.port(synth1CrossoverNodeXOverFrequency), 0.0f, 1.0f, 0.5f,
                pairs::vcoSubBalance);
    rows.linear(l.id("SatDrive"), l.name("Saturation Drive"), l.param(synth1SatDriveParam),
                l.port(synth1SatDriveParamOut), l.port(synth1SaturationNodeDrive), 0.0f, 1.0f, 0.0f, pairs::timesTen);
    rows.stepped(l.id("SatType"), l.name("Saturation Type"), l.param(synth1SatTypeParam), l.port(synth1SatTypeParamOut),
                 l.port(synth1SaturationNodeType), 0.0f, 3.0f, 0.0f, 4, pairs::saturationName);
    // Layer 1's effect is the delay, layer 2's the chorus.
    if (l.index == 0)
    {
        rows.linear("synth1DelayTime", "Synth 1 Delay Time", synth1DelayTimeParam, synth1DelayTimeParamOut,
                    synth1DelayNodeTime, 0.0f, 1.0f, 0.2f, pairs::delaySeconds);
        rows.linear("synth1DelayFeedback", "Synth 1 Delay Feedback", synth1DelayFeedbackParam,
                    synth1DelayFeedbackParamOut, synth1DelayNodeFed, 0.0f, 1.0f, 0.5f, pairs::timesTen);
        rows.linear("synth1DelayHpf", "Synth 1 Delay HPF", synth1DelayHpfParam, synth1DelayHpfParamOut,
                    synth1DelayNodeHpfreq, 0.0f, 1.0f, 0.34644f, pairs::hpfHz, chorusDelayHpfConstant);
        rows.linear("synth1DelayMix", "Synth 1 Delay Mix", synth1DelayMixParam, synth1DelayMixParamOut,
                    synth1DelayNodeMix, 0.0f, 1.0f, 0.0f, pairs::wetDry);
        rows.toggle("synth1DelaySync", "Synth 1 Delay Sync", synth1DelaySyncParam, synth1DelaySyncParamOut,
                    synth1DelayNodeClocksync, false, pairs::onOff);
    }
    else
    {
        rows.rate("synth2ChorusRate", "Synth 2 Chorus Rate", synth2ChorusRateParam, synth2ChorusRateParamOut,
                  synth2ChorusNodeRate, 0.0f, 1.0f, 0.2f, synth2ChorusNode, RateNodeKind::chorus);
        rows.linear("synth2ChorusDepth", "Synth 2 Chorus Depth", synth2ChorusDepthParam, synth2ChorusDepthParamOut,
                    synth2ChorusNodeDepth, 0.0f, 1.0f, 0.5f, pairs::timesTen);
        rows.linear("synth2ChorusHpf", "Synth 2 Chorus HPF", synth2ChorusHpfParam, synth2ChorusHpfParamOut,
                    synth2ChorusNodeHpfreq, 0.0f, 1.0f, 0.34644f, pairs::hpfHz, chorusDelayHpfConstant);
        rows.linear("synth2ChorusMix", "Synth 2 Chorus Mix", synth2ChorusMixParam, synth2ChorusMixParamOut,
                    synth2ChorusNodeMix, 0.0f, 1.0f, 0.0f, pairs::timesTen);
        rows.toggle("synth2ChorusSync", "Synth 2 Chorus Sync", synth2ChorusSyncParam, synth2ChorusSyncParamOut,
                    synth2ChorusNodeSync, false, pairs::onOff);
    }
    rows.rate(l.id("Random1Rate"), l.name("Random 1 Rate"), l.param(synth1Random1RateParam),
              l.port(synth1Random1RateParamOut), l.port(synth1Random1NodeFreq), 0.0f, 1.0f, 0.5f,
              l.node(synth1Random1Node), RateNodeKind::random);
    rows.stepped(l.id("Random1Mode"), l.name("Random 1 Mode"), l.param(synth1Random1ModeParam),
                 l.port(synth1Random1ModeParamOut), l.port(synth1Random1NodeType), 0.0f, 2.0f, 0.0f, 3,
                 pairs::randomModeName);
    rows.toggle(l.id("Random1Sync"), l.name("Random 1 Sync"), l.param(synth1Random1SyncParam),
                l.port(synth1Random1SyncParamOut), l.port(synth1Random1NodeSyncEnable), false, pairs::onOff);
    rows.toggle(l.id("Random1Slew"), l.name("Random 1 Slew"), l.param(synth1Random1SlewParam),
                l.port(synth1Random1SlewParamOut), l.port(synth1Random1NodeSlew), false, pairs::onOff);
    rows.rate(l.id("Random2Rate"), l.name("Random 2 Rate"), l.param(synth1Random2RateParam),
              l.port(synth1Random2RateParamOut), l.port(synth1Random2NodeFreq), 0.0f, 1.0f, 0.5f,
              l.node(synth1Random2Node), RateNodeKind::random);
    rows.stepped(l.id("Random2Mode"), l.name("Random 2 Mode"), l.param(synth1Random2ModeParam),
                 l.port(synth1Random2ModeParamOut), l.port(synth1Random2NodeType), 0.0f, 2.0f, 0.0f, 3,
                 pairs::randomModeName);
    rows.toggle(l.id("Random2Sync"), l.name("Random 2 Sync"), l.param(synth1Random2SyncParam),
                l.port(synth1Random2SyncParamOut), l.port(synth1Random2NodeSyncEnable), false, pairs::onOff);
    rows.toggle(l.id("Random2Slew"), l.name("Random 2 Slew"), l.param(synth1Random2SlewParam),
                l.port(synth1Random2SlewParamOut), l.port(synth1Random2NodeSlew), false, pairs::onOff);
    rows.rate(l.id("Lfo1Rate"), l.name("LFO 1 Rate"), l.param(synth1Lfo1RateParam), l.port(synth1Lfo1RateParamOut),
              l.port(synth1Lfo1Freq), 0.0f, 1.0f, 0.7f, l.pick(synth1Lfo1, synth2Lfo1), RateNodeKind::lfo);
    rows.stepped(l.id("Lfo1Wave"), l.name("LFO 1 Wave"), l.param(synth1Lfo1WaveParam), l.port(synth1Lfo1WaveParamOut),
                 l.port(synth1Lfo1Shape), 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear(l.id("Lfo1Phase"), l.name("LFO 1 Phase"), l.param(synth1Lfo1PhaseParam),
                l.port(synth1Lfo1PhaseParamOut), l.port(synth1Lfo1Phase), 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle(l.id("Lfo1Sync"), l.name("LFO 1 Sync"), l.param(synth1Lfo1SyncParam), l.port(synth1Lfo1SyncParamOut),
                l.port(synth1Lfo1Sync), false, pairs::onOff);
    rows.toggle(l.id("Lfo1KeyReset"), l.name("LFO 1 KB Reset"), l.param(synth1Lfo1KeyResetParam),
                l.port(synth1Lfo1KeyResetParamOut), l.port(synth1Lfo1GateEnable), false, pairs::onOff);
    rows.rate(l.id("Lfo2Rate"), l.name("LFO 2 Rate"), l.param(synth1Lfo2RateParam), l.port(synth1Lfo2RateParamOut),
              l.port(synth1Lfo2Freq), 0.0f, 1.0f, 0.7f, l.pick(synth1Lfo2, synth2Lfo2), RateNodeKind::lfo);
    rows.stepped(l.id("Lfo2Wave"), l.name("LFO 2 Wave"), l.param(synth1Lfo2WaveParam), l.port(synth1Lfo2WaveParamOut),
                 l.port(synth1Lfo2Shape), 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear(l.id("Lfo2Phase"), l.name("LFO 2 Phase"), l.param(synth1Lfo2PhaseParam),
                l.port(synth1Lfo2PhaseParamOut), l.port(synth1Lfo2Phase), 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle(l.id("Lfo2Sync"), l.name("LFO 2 Sync"), l.param(synth1Lfo2SyncParam), l.port(synth1Lfo2SyncParamOut),
                l.port(synth1Lfo2Sync), false, pairs::onOff);
    rows.toggle(l.id("Lfo2KeyReset"), l.name("LFO 2 KB Reset"), l.param(synth1Lfo2KeyResetParam),
                l.port(synth1Lfo2KeyResetParamOut), l.port(synth1Lfo2GateEnable), false, pairs::onOff);
    rows.rate(l.id("Lfo3Rate"), l.name("LFO 3 Rate"), l.param(synth1Lfo3RateParam), l.port(synth1Lfo3RateParamOut),
              l.port(synth1Lfo3Freq), 0.0f, 1.0f, 0.7f, l.pick(synth1Lfo3, synth2Lfo3), RateNodeKind::lfo);
    rows.stepped(l.id("Lfo3Wave"), l.name("LFO 3 Wave"), l.param(synth1Lfo3WaveParam), l.port(synth1Lfo3WaveParamOut),
                 l.port(synth1Lfo3Shape), 0.0f, 4.0f, 0.0f, 5, pairs::lfoWaveName);
    rows.linear(l.id("Lfo3Phase"), l.name("LFO 3 Phase"), l.param(synth1Lfo3PhaseParam),
                l.port(synth1Lfo3PhaseParamOut), l.port(synth1Lfo3Phase), 0.0f, 1.0f, 0.0f, pairs::degrees);
    rows.toggle(l.id("Lfo3Sync"), l.name("LFO 3 Sync"), l.param(synth1Lfo3SyncParam), l.port(synth1Lfo3SyncParamOut),
                l.port(synth1Lfo3Sync), false, pairs::onOff);
    rows.toggle(l.id("Lfo3KeyReset"), l.name("LFO 3 KB Reset"), l.param(synth1Lfo3KeyResetParam),
                l.port(synth1Lfo3KeyResetParamOut), l.port(synth1Lfo3GateEnable), false, pairs::onOff);
}
} // namespace

void declareBrevinaParameters(zelk::InstrumentGraph& graph)
{
    graph.parameterDefinitions.reserve(graph.parameterDefinitions.size() + brevinaParameterCount);
    RowAppender rows(graph);

    // Per layer: main filters, source levels, amplifier and filter envelopes.
    for (int layer = 0; layer < plan::layerCount; ++layer)
        declareSoundRows(rows, LayerRows { layer });
    // Per layer: glide, oscillators, modulation envelope, further filter controls, crossover,
    // saturation, the delay (layer 1) or the chorus (layer 2), random sources and LFOs.
    for (int layer = 0; layer < plan::layerCount; ++layer)
        declareControlRows(rows, LayerRows { layer });

    // Layer mixer, compressor and master volume.
    rows.linear("synth1MixerLevel", "Synth 1 Level", synth1MixerLevelParam, synth1MixerLevelParamOut, downMixerLevel0,
                0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth2MixerLevel", "Synth 2 Level", synth2MixerLevelParam, synth2MixerLevelParamOut, downMixerLevel1,
                0.0f, 1.0f, 0.707f, pairs::timesTen, levelConstant);
    rows.linear("synth1MixerPan", "Synth 1 Pan", synth1MixerPanParam, synth1MixerPanParamOut, downMixerPan0, 0.0f, 1.0f,
                0.5f, pairs::panText);
    rows.linear("synth2MixerPan", "Synth 2 Pan", synth2MixerPanParam, synth2MixerPanParamOut, downMixerPan1, 0.0f, 1.0f,
                0.5f, pairs::panText);
    rows.toggle("synth1MixerMute", "Synth 1 Mute", synth1MixerMuteParam, synth1MixerMuteParamOut, downMixerMute0, false,
                pairs::muteText);
    rows.toggle("synth2MixerMute", "Synth 2 Mute", synth2MixerMuteParam, synth2MixerMuteParamOut, downMixerMute1, false,
                pairs::muteText);
    rows.linear("compThreshold", "Compressor Threshold", compThresholdParam, compThresholdParamOut, compressorThresh,
                0.03162277f, 1.0f, 0.5f, pairs::thresholdDb);
    rows.linear("compRatio", "Compressor Ratio", compRatioParam, compRatioParamOut, compressorRatio, 0.0f, 1.0f, 0.5f,
                pairs::ratioText);
    rows.linear("compAttack", "Compressor Attack", compAttackParam, compAttackParamOut, compressorAttack, 0.0f, 1.0f,
                0.5f, pairs::compAttackSeconds);
    rows.linear("compMix", "Compressor Mix", compMixParam, compMixParamOut, compressorRelease, 0.0f, 1.0f, 1.0f,
                pairs::wetDry);
    rows.toggle("compType", "Compressor FET", compTypeParam, compTypeParamOut, compressorType, true, pairs::onOff);
    rows.linear("synthVolumeParam", "Master Volume", synthVolumeParamParam, synthVolumeParamParamOut, trunkVolume, 0.0f,
                1.0f, 0.75f, pairs::masterDb, masterVolumeConstant);
}
} // namespace brevina
