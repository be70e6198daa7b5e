// The instrument's signal path: every node and parameter at its place in the plan, the
// parameter rows bound to the inputs they drive, the wires and the fixed input gains.
//
// Creation order is render order, so it decides which reads are late (a node reading one
// created after it sees the previous sub-block): both layers pass exactly one such read on
// their way through the shared filters, layer 2 into them and layer 1 out of them.

#include "BrevinaGraph.h"

#include "modules/envelopes/ADSRNode.h"
#include "modules/utility/AccentNode.h"
#include "modules/utility/AttenuatorNode.h"
#include "modules/utility/CVNode.h"
#include "modules/utility/ChannelerNode.h"
#include "modules/effects/ChorusNode.h"
#include "modules/effects/CompressorNode.h"
#include "modules/filters/CrossoverNode.h"
#include "modules/envelopes/DAHDSRNode.h"
#include "modules/effects/DelayNode.h"
#include "modules/output/DownSampleNode.h"
#include "modules/oscillators/DynamicNoiseNode.h"
#include "graph/EngineLog.h"
#include "modules/modulators/EnvFollowerNode.h"
#include "modules/output/KSystemNode.h"
#include "modules/modulators/LFOShapeNode.h"
#include "modules/utility/MapperNode.h"
#include "modules/output/PanSpreadNode.h"
#include "ParameterRows.h"
#include "modules/utility/PassthroughNode.h"
#include "modules/modulators/RandomCVNode.h"
#include "modules/utility/RelayNode.h"
#include "modules/filters/SVFNode.h"
#include "modules/effects/SaturationNode.h"
#include "modules/output/StereoDownMixerNode.h"
#include "front/Sugar.h"
#include "instrument/SynthNode.h"
#include "modules/output/TrunkNode.h"
#include "modules/output/VCANode.h"
#include "modules/filters/VCFDualNode.h"
#include "modules/oscillators/VCO4Node.h"
#include "modules/oscillators/VCODualNode.h"

#include <cstdio>
#include <initializer_list>
#include <iostream>

namespace brevina
{
namespace
{
using namespace zelk;
namespace layerSlot = plan::layer;

// The synth node's gate and trigger and the gate-routing switch, for every gated module.
constexpr int keyboardGate = plan::synth.port + SynthNode::gatePort;
// Ports are addressed throughout as the node's base port from the plan plus the port's offset
// inside the node. Both numbers are compile-time constants, so they can be handed to constructors
// before the synth node's wires are made.
constexpr int keyboardTrigger = plan::synth.port + SynthNode::triggerPort;
// This is a node index, while the two constants above are port indices. The constructors take all
// three as neighbouring arguments, so their order matters.
constexpr int gateRoutingNode = plan::param::gateRouting.node;

// The effect nodes' first and last ports ("in", "out"): layer 1's delay and layer 2's chorus
// take the same place in their layers.
constexpr int effectIn = zelk::DelayNode::inPort;
constexpr int effectOut = zelk::DelayNode::outPort;
// wireSignalPath uses the one pair effectIn and effectOut for both layers. If the delay's and the
// chorus's ports ever differ, the build stops here instead of wiring layer 2's chorus to a wrong
// port.
static_assert(effectIn == zelk::ChorusNode::inPort && effectOut == zelk::ChorusNode::outPort);

// Fixed input gains, decibel figures as gains.
constexpr float minus6dB = 0.501187265f;
// A gain is 10^(dB / 20): 10^(2.31 / 20) = 1.3047 here, and 10^(-10 / 20) = 0.3162 for minus 10
// dB.
constexpr float plus2_31dB = 1.30466795f;
constexpr float plus6_47dB = 2.10620189f;
constexpr float minus10dB = 0.316227764f;
constexpr float minus14_4dB = 0.19054608f;
constexpr float minus2dB = 0.794328213f;

// Layers count from 0 in code and from 1 in names: layer 0 gives "synth1", any other value
// "synth2". closeBuild spells the same prefixes out again to look parameters up by id, so both
// places must change together.
std::string layerPrefix(int layer)
{
    return layer == 0 ? "synth1" : "synth2";
}
} // namespace

// Registers the node under its name and plan index and hands it back with its own type. The cast
// is unchecked, so it relies on addNode returning that same node or null. Callers that go on to
// use the pointer test it for null first.
template <typename NodeType>
NodeType* BrevinaGraph::add(const std::string& name, NodeType* node, int nodeIndex)
{
    return static_cast<NodeType*>(addNode(name, node, nodeIndex));
}

// Creates a parameter outside the definition rows. The slot supplies the node and port index
// together, and no value converter is passed. A steps value of 0 is also what bindDefinitionRows
// passes for its linear rows; a stepped parameter passes its number of values.
zelk::Param* BrevinaGraph::kParam(const std::string& name, plan::Slot slot, float min, float max, float defaultValue,
                                  unsigned steps)
{
    return static_cast<zelk::Param*>(addKParam(name, slot.node, slot.port, min, max, defaultValue, steps, {}));
}

// The toggle counterpart of kParam: the range, the steps and the converter stay empty, exactly as
// bindDefinitionRows does for its toggle rows.
zelk::Param* BrevinaGraph::tParam(const std::string& name, plan::Slot slot, float defaultValue)
{
    return static_cast<zelk::Param*>(addTParam(name, slot.node, slot.port, defaultValue, 0.0f, 0.0f, 0, {}));
}

// Connects at once, without the request that connect() makes, so it belongs to the build. The
// input comes first and the source second; both are plain ints, so swapped arguments still
// compile. Calling it twice with the same pair adds the source twice, which the tuning and the
// master volume depend on.
void BrevinaGraph::wire(int input, int source)
{
    getPort(input).wire(getPort(source));
}

// Runs the build in the order its steps need: parameters before the synth node that takes two of
// them, all nodes before the rows and wires that look up their ports, and closeBuild last because
// it searches for parameters the rows created.
void BrevinaGraph::createSignalPath()
{
    // A second build would append to lists such as cvInputNodes and definitionParams again and
    // double the wires, so a finished graph logs a message and leaves everything as it is.
    if (ready.load())
    {
        zelk::engineLog("Can't create the signal path of graph '", sugar != nullptr ? sugar->productName : "",
                        "' since it is built already.\n");
        return;
    }
    // Must come first: createSynthNode passes the wheel parameters' pointers to the constructor.
    createSharedParameters();
    createSynthNode();
    createLfos();
    createCvInputs();
    // Layer 0 has to go first because its pass creates the two shared filters. Layer 1's sub mixer
    // is created before them and so reads the high-pass late; layer 2's oscillator spread is
    // created after them, so the low-pass reads it late. Moving either call or the filters changes
    // this balance.
    createLayer(0);
    createLayer(1);
    createOutputStage();
    // Needs all target nodes in place, since each created parameter is wired straight to its row's
    // target port.
    bindDefinitionRows();
    wireSignalPath();
    setFixedGains();
    // Raised after the wires and gains are complete, so whoever sees the flag finds a wired graph.
    // closeBuild still follows, so setPolyphonic runs on a graph already marked as ready.
    ready.exchange(true);
    writeBuildReport();
    closeBuild();
}

// Creates the parameters that have no definition row, plus the accent relay. The graph keeps a
// pointer to each parameter; those that feed a node through a fixed wire are connected later in
// wireSignalPath and wireLayer.
void BrevinaGraph::createSharedParameters()
{
    namespace p = plan::param;
    // Minimum, maximum and default are equal, so this and the next two parameters are constant
    // sources. Both layers read them: the octave for the first oscillator, the tone and filter
    // values for the noise.
    osc1OctaveParam = kParam("synthOsc1Octave", p::synthOsc1Octave, 3.0f, 3.0f, 3.0f, 0);
    noiseToneParam = kParam("synthNoiseTone", p::synthNoiseTone, 1.0f, 1.0f, 1.0f, 0);
    noiseFilterParam = kParam("synthNoiseFilter", p::synthNoiseFilter, 0.0f, 0.0f, 0.0f, 0);
    accentThresholdParam = kParam("synthAccentRelayThreshold", p::accentRelayThreshold, 0.0f, 1.0f, 0.75f, 0);
    // The pitch inputs take this value twice, so the range of -1 to 1 amounts to two octaves down
    // or up.
    tuningParam = kParam("baseTuning", p::baseTuning, -1.0f, 1.0f, 0.0f, 0);
    // On by default. Its node index is the gateRoutingNode handed to the LFOs, oscillators and
    // envelopes.
    gateRoutingParam = tParam("controlsto0_envelopes_t", p::gateRouting, 1.0f);

    accentRelay = add("synthAccentRelay", new RelayNode(this, plan::accentRelay.port), plan::accentRelay.node);

    // The plan lists layer 1's slots; paramInLayer shifts them to the wanted layer, and layer 0
    // keeps them as listed.
    for (int layer = 0; layer < plan::layerCount; ++layer)
        layers[layer].accentParam = tParam(layerPrefix(layer) + "Accent", plan::paramInLayer(p::accent, layer), 0.0f);
    // Hold acts through a callback when its value is set, not through a wire. The callback can be
    // attached only if the parameter was created.
    holdParam = tParam("syn_hold_t", p::hold, 0.0f);
    if (holdParam != nullptr)
        holdParam->onValueSet = &BrevinaGraph::holdPressed;
    keyboardCorrectionParam = kParam("keyboardCorrection", p::keyboardCorrection, 0.0f, 1.0f, 1.0f, 0);
    compEnabledParam = tParam("compEnabled", p::compEnabled, 0.0f);
    // The effect switch is one slot per layer with two uses: in layer 1 it belongs to the delay,
    // in layer 2 to the chorus.
    delayStereoParam = tParam("synth1DelayStereo", p::effectSwitch, 0.0f);
    chorusExpandParam = tParam("synth2ChorusExpand", plan::paramInLayer(p::effectSwitch, 1), 0.0f);
    for (int layer = 0; layer < plan::layerCount; ++layer)
        layers[layer].crossoverSwitchParam
            = tParam(layerPrefix(layer) + "OscCrossoverEnabled", plan::paramInLayer(p::crossoverEnabled, layer), 0.0f);
    monoPolyParam = tParam("monoPolyParam", p::monoPoly, 0.0f);
    legatoParam = tParam("legatoParam", p::legato, 0.0f);
    glideOnLegatoParam = tParam("glideOnLegatoParam", p::glideOnLegato, 0.0f);
    // Takes layer 2's copy of the legato slot, so it is a parameter of its own beside legatoParam.
    legatoAuxParam = tParam("legatoAuxParam", plan::paramInLayer(p::legato, 1), 0.0f);
    pitchWheelParam = kParam("pitchWheelParam", p::pitchWheel, -1.0f, 1.0f, 0.0f, 0);
    modWheelParam = kParam("modWheelParam", p::modWheel, 0.0f, 1.0f, 0.0f, 0);
}

// The synth node receives raw pointers to the two wheel parameters and to the arpeggiator
// settings. The settings stay owned by the graph, so they must exist before this call and remain
// while the node uses them.
void BrevinaGraph::createSynthNode()
{
    auto* node = new SynthNode(this, plan::synth.port, modWheelParam, pitchWheelParam, arpParameters.get());
    // Both wheels are put to rest after the node is constructed with them and before it joins the
    // graph: 0 is the centre of the pitch wheel's range and the bottom of the modulation wheel's.
    if (pitchWheelParam != nullptr)
        pitchWheelParam->setValue(0.0f);
    if (modWheelParam != nullptr)
        modWheelParam->setValue(0.0f);
    synth = add("syn", node, plan::synth.node);
}

// Creates three LFOs per layer in one flat array, where layer and k give the index 3 * layer + k.
void BrevinaGraph::createLfos()
{
    for (int layer = 0; layer < plan::layerCount; ++layer)
        for (int k = 0; k < 3; ++k)
        {
            const plan::Slot slot = plan::lfo(layer, k);
            // For example, layer 1 with k = 2 is stored at 3 * 1 + 2 = 5 and named "synth2Lfo3".
            lfos[3 * layer + k] = add(layerPrefix(layer) + "Lfo" + std::to_string(k + 1),
                                      new LFOShapeNode(this, slot.port, keyboardGate, keyboardTrigger, gateRoutingNode),
                                      slot.node);
            // Read only through modulation routes: unheard, it keeps its phase without a waveform.
            if (lfos[3 * layer + k] != nullptr)
            {
                lfos[3 * layer + k]->skipWhenUnconnected = 1;
                lfos[3 * layer + k]->keepsPhaseUnheard = 1;
            }
        }
}

// Creates a record of four possible sources and one CV node for each CV input. cvRecords owns the
// records, while cvPorts and cvInputNodes hold plain pointers to the same objects, so a record
// must not be replaced while those lists are in use.
void BrevinaGraph::createCvInputs()
{
    for (int i = 0; i < plan::cvInputCount; ++i)
    {
        cvRecords[i] = std::make_unique<CVPorts>();
        CVPorts& record = *cvRecords[i];
        cvPorts[i] = &record;
        const std::string name = "cv" + std::to_string(i);
        record.noise = add(name + "Noise", new DynamicNoiseNode(this, plan::cvNoise(i).port), plan::cvNoise(i).node);
        record.env = add(name + "Env", new EnvFollowerNode(this, plan::cvEnv(i).port), plan::cvEnv(i).node);
        record.lfo = add(name + "Lfo",
                         new LFOShapeNode(this, plan::cvLfo(i).port, keyboardGate, keyboardTrigger, gateRoutingNode),
                         plan::cvLfo(i).node);
        record.random = add(name + "Random", new RandomCVNode(this, plan::cvRandom(i).port), plan::cvRandom(i).node);
        // Created after its four possible sources. As creation order is render order, a source
        // linked to this node has already been rendered when the node reads it.
        record.cv = add(name, new CVNode(this, name, plan::cvNode(i).port), plan::cvNode(i).node);
        // The sources stay silent until the CV link wires one of them.
        for (Node* node : std::initializer_list<Node*> { record.noise, record.env, record.lfo, record.random, record.cv })
            if (node != nullptr)
                node->skipWhenUnconnected = 1;
        // Appended in loop order, so on the first build the entry's position equals the CV input's
        // number.
        cvInputNodes.push_back(&record);
    }
}

// Creates one layer's nodes and the parameters tied to them, but no wires; wireLayer adds those.
// The sequence of statements is the render order, so moving a node can make a read one sub-block
// late even though the wiring is unchanged.
void BrevinaGraph::createLayer(int layer)
{
    namespace p = plan::param;
    // A reference, so the pointers set below land in the graph's own layer record, which
    // setFilterRoute, setCrossoverEnabled and setSubRange use later.
    SynthLayerNodes& l = layers[layer];
    const std::string prefix = layerPrefix(layer);
    auto slot = [layer](plan::Slot layer1) { return plan::inLayer(layer1, layer); };
    auto at = [layer](int layer1Port) { return plan::portInLayer(layer1Port, layer); };
    // Read once and given to all three envelopes of the layer, so envelopeTriggerMode must have
    // its value before the build.
    const ADSRTriggerMode triggerMode = static_cast<ADSRTriggerMode>(envelopeTriggerMode);
    // True for layer 2 alone, which also takes its pitch from the synth node's auxiliary output in
    // wireLayer.
    const bool auxLegato = layer == 1;

    l.vco = add(prefix + "Vco0",
                new VCODualNode(this, prefix + "Vco0", VCONodeVariation::standard, slot(layerSlot::vco0).port,
                                keyboardGate, keyboardTrigger, gateRoutingNode),
                slot(layerSlot::vco0).node);
    // The dual oscillator has a single output port that carries both oscillators. This channeler
    // takes lanes 0 and 1, the next one lanes 2 and 3, which gives the two oscillators separate
    // levels in the VcoAmp attenuator.
    l.vcoAChanneler = add(prefix + "Vco0Channeler",
                          new ChannelerNode(this, prefix + "Vco0Channeler", slot(layerSlot::vco0Channeler).port,
                                            channelerLanes01),
                          slot(layerSlot::vco0Channeler).node);
    l.vcoBChanneler = add(prefix + "Vco1Channeler",
                          new ChannelerNode(this, prefix + "Vco1Channeler", slot(layerSlot::vco1Channeler).port,
                                            channelerLanes23),
                          slot(layerSlot::vco1Channeler).node);
    l.noise = add(prefix + "Noise", new DynamicNoiseNode(this, slot(layerSlot::noise).port), slot(layerSlot::noise).node);
    l.sub = add(prefix + "Sub",
                new VCO4Node(this, prefix + "Sub", VCONodeVariation::standard, slot(layerSlot::sub).port, keyboardGate,
                             keyboardTrigger, gateRoutingNode),
                slot(layerSlot::sub).node);
    // Three steps from 3 to 5 are the values 3, 4 and 5. Layer 2 has its own copy of the
    // parameter.
    l.osc2OctaveParam = kParam(prefix + "Osc2Octave", plan::paramInLayer(p::osc2Octave, layer), 3.0f, 5.0f, 3.0f, 3);
    // Two steps, 1 and 2. setSubRange writes 2 for the sub one octave down and 1 for two octaves
    // down.
    l.subOctaveParam = kParam(prefix + "SubOctave", plan::paramInLayer(p::subOctave, layer), 1.0f, 2.0f, 2.0f, 2);

    // These three helpers capture by reference and are used only within this call. Each passes the
    // layer 1 slot through slot() and gives the node the same name it has in the graph.
    auto passthrough = [&](const char* suffix, plan::Slot layer1) {
        return add(prefix + suffix, new PassthroughNode(this, prefix + suffix, slot(layer1).port), slot(layer1).node);
    };
    auto channeler = [&](const char* suffix, plan::Slot layer1, ChannelerConfiguration configuration) {
        return add(prefix + suffix, new ChannelerNode(this, prefix + suffix, slot(layer1).port, configuration),
                   slot(layer1).node);
    };
    auto attenuator = [&](const char* suffix, plan::Slot layer1, LevelType levelType) {
        return add(prefix + suffix, new AttenuatorNode(this, prefix + suffix, slot(layer1).port, levelType),
                   slot(layer1).node);
    };

    // The four splitters are the layer's common points for frequency, detune, wave and width;
    // wireLayer connects their outputs to the oscillators. setSubRange may also attach the
    // frequency splitter's output to the sub-oscillator.
    l.freqSplitter = passthrough("FreqSplitter", layerSlot::freqSplitter);
    l.detuneSplitter = passthrough("DetuneSplitter", layerSlot::detuneSplitter);
    l.waveSplitter = passthrough("WaveSplitter", layerSlot::waveSplitter);
    l.widthSplitter = passthrough("WidthSplitter", layerSlot::widthSplitter);
    l.vcoAmp = attenuator("VcoAmp", layerSlot::vcoAmp, unipolarLevel);
    l.spread = add(prefix + "OscSpread", new PanSpreadNode(this, prefix + "OscSpread", slot(layerSlot::oscSpread).port),
                   slot(layerSlot::oscSpread).node);
    // The point where the filter outputs meet. The high-pass is wired to it permanently, and
    // setFilterRoute adds the low-pass and sets this input's gain for the routes that need it.
    l.submixer = passthrough("Submixer", layerSlot::submixer);
    // Layer 2's lane follows duophonic play; it is off until setPolyphonic says otherwise.
    l.subChanneler = channeler("SubChanneler", layerSlot::subChanneler, channelerLane0);
    l.keyTrackingChanneler = channeler("PitchCtrlChanneler", layerSlot::pitchCtrlChanneler, channelerLane0);
    if (l.keyTrackingChanneler != nullptr)
        l.keyTrackingChanneler->skipWhenUnconnected = 1; // its output is wired to nothing
    // Its output drives the sub-oscillator's wave input, so the sub's waveform is chosen through
    // the mapper's table and not by a direct parameter wire.
    l.subMapper = add(prefix + "SubMapper",
                      new MapperNode(this, prefix + "SubMapper", slot(layerSlot::subMapper).port, subMapperTable),
                      slot(layerSlot::subMapper).node);
    // Stands between the accent relay and this layer's accent controller, so a layer's accent can
    // be cut by the gain of this node's input while the relay is shared.
    l.accentChanneler = channeler("AccentChanneler", layerSlot::accentChanneler, channelerLane0);

    // Accented: filter controls and amplifier inputs up, envelope decays and sustains down.
    const int filterControl = plan::lowPassFilter.port + VCFDualNode::control1Port + layer;
    // This and the next four are layer 1 ports and still go through at() below. filterControl must
    // not: the filters are shared, and its layer is already chosen by adding the layer number to
    // the first control port.
    const int vcoAmp = layerSlot::vcoAmp.port;
    const int noiseSubAmp = layerSlot::noiseSubAmp.port;
    const int ampEnv = layerSlot::volumeADSR.port;
    const int filterEnv = layerSlot::filterADSR.port;
    const int modEnv = layerSlot::modEnv.port;
    // The controller receives twelve target ports as plain ints after its own base port. Their
    // meaning lies in their position alone, so a swapped pair still compiles and would accent the
    // wrong input.
    l.accentController = add(
        prefix + "AccentController",
        new AccentNode(this, prefix + "AccentController", slot(layerSlot::accentController).port, filterControl,
                       at(layerSlot::subSvf.port + SVFNode::controlPort), at(vcoAmp + AttenuatorNode::in0Port),
                       at(vcoAmp + AttenuatorNode::in1Port), at(noiseSubAmp + AttenuatorNode::in0Port),
                       at(noiseSubAmp + AttenuatorNode::in1Port), at(ampEnv + ADSRNode::dec),
                       at(filterEnv + ADSRNode::dec), at(modEnv + DAHDSRNode::dec), at(ampEnv + ADSRNode::sus),
                       at(filterEnv + ADSRNode::sus), at(modEnv + DAHDSRNode::sus)),
        slot(layerSlot::accentController).node);
    // Two levels in one node: the noise passes from input 0 to output 0 and on to the main
    // filters, the sub-oscillator from input 1 to output 1 and on to its own filter.
    l.noiseSubAmp = attenuator("NoiseSubAmp", layerSlot::noiseSubAmp, unipolarLevel);
    l.filterEnvelope = add(prefix + "FilterADSR",
                           new ADSRNode(this, prefix + "FilterADSR", ADSRNodeVariation::curveT,
                                        slot(layerSlot::filterADSR).port, keyboardGate, keyboardTrigger,
                                        gateRoutingNode, triggerMode, auxLegato),
                           slot(layerSlot::filterADSR).node);
    // Three amounts for one source: the filter envelope enters all three inputs, and the outputs
    // drive the low-pass, the high-pass and the sub filter in that order.
    l.envelopeAmounts = attenuator("LowpassEGAtten", layerSlot::lowpassEGAtten, linearLevel);

    // Entered during layer 0's pass only. Layer 1's oscillators, noise and filter envelope already
    // exist at this point, so the filters read them within the same sub-block.
    if (layer == 0)
    {
        // Both layers share the two main filters: channel 1 is layer 1, channel 2 layer 2.
        lowPassFilter = add("synthLpfNode",
                            new VCFDualNode(this, plan::lowPassFilter.port, VCFDualNode::lowNote, VCFDualNode::highNote,
                                            lowPassVCF),
                            plan::lowPassFilter.node);
        highPassFilter = add("synthHpfNode",
                             new VCFDualNode(this, plan::highPassFilter.port, VCFDualNode::lowNote,
                                             VCFDualNode::highNote, highPassVCF),
                             plan::highPassFilter.node);
        // In series (the default route) the two ladders run in one loop.
        if (lowPassFilter != nullptr && highPassFilter != nullptr)
            lowPassFilter->setSeriesFollower(highPassFilter);
    }

    l.subFilter = add(prefix + "SubSvfNode", new SVFNode(this, slot(layerSlot::subSvf).port),
                      slot(layerSlot::subSvf).node);
    // Three steps, the values 0, 1 and 2, starting at 0; wireLayer connects it to the sub filter's
    // type input.
    l.subFilterModeParam
        = kParam(prefix + "SubFilterMode", plan::paramInLayer(p::subFilterMode, layer), 0.0f, 2.0f, 0.0f, 3);
    l.crossover = add(prefix + "CrossoverNode",
                      new CrossoverNode(this, prefix + "CrossoverNode", slot(layerSlot::crossover).port),
                      slot(layerSlot::crossover).node);
    if (l.crossover != nullptr)
        l.crossover->skipWhenUnconnected = 1; // unheard while switched out
    // Drives the gain of the amplifier created next, so the amplifier reads the envelope of the
    // current sub-block.
    l.ampEnvelope = add(prefix + "VolumeADSR",
                        new ADSRNode(this, prefix + "VolumeADSR", ADSRNodeVariation::curveT,
                                     slot(layerSlot::volumeADSR).port, keyboardGate, keyboardTrigger, gateRoutingNode,
                                     triggerMode, auxLegato),
                        slot(layerSlot::volumeADSR).node);
    l.amplifier = add(prefix + "VcaNode", new VCANode(this, prefix + "VcaNode", slot(layerSlot::vca).port, noClipping),
                      slot(layerSlot::vca).node);
    // wireLayer gives this envelope its trigger and gate but no fixed wire for its output.
    l.modEnvelope = add(prefix + "ModEnv",
                        new DAHDSRNode(this, prefix + "ModEnv", ADSRNodeVariation::curveS, slot(layerSlot::modEnv).port,
                                       keyboardGate, keyboardTrigger, gateRoutingNode, 2.0f, 2.0f, triggerMode,
                                       auxLegato),
                        slot(layerSlot::modEnv).node);

    // Becomes part of the node names, for example "synth1DelayInChannelerNode" and
    // "synth2ChorusOutChannelerNode".
    const std::string effectName = layer == 0 ? "Delay" : "Chorus";
    // The joined string is a temporary that lives until the call has ended, long enough for the
    // helper to build its own names from the c_str() pointer.
    l.effectInChanneler = channeler((effectName + "InChannelerNode").c_str(), layerSlot::effectInChanneler,
                                    channelerPackStereo);
    // Both effects occupy the same plan slot in their layers, so the wires around them are alike.
    // The graph keeps a typed pointer to each, and the layer's effect pointer refers to the same
    // node.
    if (layer == 0)
    {
        delay = add(prefix + "DelayNode", new DelayNode(this, slot(layerSlot::effect).port), slot(layerSlot::effect).node);
        if (delay != nullptr)
            delay->setHighPassEnabled(true);
        l.effect = delay;
    }
    else
    {
        chorus = add(prefix + "ChorusNode", new ChorusNode(this, slot(layerSlot::effect).port, prefix + "ChorusNode"),
                     slot(layerSlot::effect).node);
        l.effect = chorus;
    }
    // Undoes the packing done in front of the effect, so the two channeler configurations must
    // stay a matching pair.
    l.effectOutChanneler = channeler((effectName + "OutChannelerNode").c_str(), layerSlot::effectOutChanneler,
                                     channelerUnpackStereo);
    // The last node of the layer's own path; its output goes to the down mixer's input for this
    // layer.
    l.saturation = add(prefix + "SaturationNode",
                       new SaturationNode(this, prefix + "SaturationNode", slot(layerSlot::saturation).port, noClipping),
                       slot(layerSlot::saturation).node);
    l.random1 = add(prefix + "Random1Node", new RandomCVNode(this, slot(layerSlot::random1).port),
                    slot(layerSlot::random1).node);
    l.random2 = add(prefix + "Random2Node", new RandomCVNode(this, slot(layerSlot::random2).port),
                    slot(layerSlot::random2).node);
    // Read only through modulation routes: unheard, they keep drawing without rendering.
    for (RandomCVNode* random : { l.random1, l.random2 })
        if (random != nullptr)
        {
            random->skipWhenUnconnected = 1;
            random->keepsStateUnheard = 1;
        }
}

// Creates the common end of the path in the order the sound passes through it. The exception is
// the meter: it is created before the trunk it listens to, so it measures the previous sub-block.
void BrevinaGraph::createOutputStage()
{
    downMixer = add("downMixer", new StereoDownMixerNode(this, plan::downMixer.port, noClipping), plan::downMixer.node);
    compressor = add("compressor", new CompressorNode(this, plan::compressor.port), plan::compressor.node);
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        // These two nodes use the layers' slots and names but do not carry layers: they follow the
        // compressor, where the first takes output 0 to the trunk's left input and the second
        // takes output 1 to the right.
        const std::string name = layerPrefix(layer) + "FinalChannelerNode";
        const plan::Slot slot = plan::inLayer(plan::layer::finalChanneler, layer);
        layers[layer].finalChanneler = add(name, new ChannelerNode(this, name, slot.port, channelerKeepPair), slot.node);
    }
    meter = add("ksystem", new KSystemNode(this, plan::meter.port), plan::meter.node);
    trunk = add("trunk", new TrunkNode(this, plan::trunk.port, keyboardGate), plan::trunk.node);
    trunkNode = trunk;
    // The oversampling factor is read here, at construction, so it must be settled before the
    // build.
    downSampler = add("downsample", new DownSampleNode(this, plan::downSampler.port, dspGlobals.factor),
                      plan::downSampler.node);
}

// Creates one parameter per definition row and wires it to the row's target input.
// definitionParams keeps the row order, so entry i belongs to row i.
void BrevinaGraph::bindDefinitionRows()
{
    definitionParams.reserve(parameterDefinitions.size());
    for (const auto& row : parameterDefinitions)
    {
        Node* created = nullptr;
        // The type tag decides which derived row the casts below assume. They are unchecked, so a
        // row's tag and its class must agree.
        switch (row->type)
        {
            case zelk::Linear:
            {
                // A linear row has no steps (0) and is the only kind here that passes on its own
                // value converter.
                const auto& r = static_cast<const ModularLinearParameter&>(*row);
                created = addKParam(r.id, r.nodeIndex, r.portIndex, r.minValue, r.maxValue, r.defaultValue, 0,
                                    r.valueConverter);
                break;
            }
            case zelk::Stepped:
            {
                // A stepped row passes its number of steps; the range is handled as for a linear
                // row.
                const auto& r = static_cast<const ModularSteppedParameter&>(*row);
                created = addKParam(r.id, r.nodeIndex, r.portIndex, r.minValue, r.maxValue, r.defaultValue,
                                    static_cast<unsigned>(r.numSteps), {});
                break;
            }
            case zelk::Toggle:
            {
                // A toggle row stores a bool, which becomes 1 or 0 as the parameter's starting
                // value.
                const auto& r = static_cast<const ModularToggleParameter&>(*row);
                created = addTParam(r.id, r.nodeIndex, r.portIndex, r.defaultValue ? 1.0f : 0.0f, 0.0f, 0.0f, 0, {});
                break;
            }
            // A row of any other type creates nothing, so created stays null.
            default:
                break;
        }
        auto* param = static_cast<zelk::Param*>(created);
        // A null entry is stored as well: skipping it would shift all later rows against their
        // index. Only the wire below is left out for such a row.
        definitionParams.push_back(param);
        if (param != nullptr)
            wire(row->targetPortIndex, row->portIndex);
    }
}

// Makes the fixed wires around and behind the layers and calls wireLayer for those inside them.
// The result is the starting state that the later switches expect: filters in series and the
// crossover switched out.
void BrevinaGraph::wireSignalPath()
{
    namespace p = plan::param;
    const int synthPort = plan::synth.port;
    wire(synthPort + SynthNode::pitchWheelPort, p::pitchWheel.port);
    wire(synthPort + SynthNode::modWheelPort, p::modWheel.port);
    // The relay receives the played velocity together with the threshold, 0.75 by default; both
    // layers' accents start from its one output.
    wire(plan::accentRelay.port + RelayNode::inputPort, synthPort + SynthNode::velocityPort);
    wire(plan::accentRelay.port + RelayNode::thresholdInPort, p::accentRelayThreshold.port);
    // The tuning is stored as half the offset in octaves: every pitch input takes it twice,
    // so both layers sound at the reference and stay in tune with each other.
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        const int vcoPitch = plan::portInLayer(layerSlot::vco0.port, layer) + VCODualNode::freq;
        const int subPitch = plan::portInLayer(layerSlot::sub.port, layer) + VCO4Node::in;
        for (int input : { vcoPitch, subPitch })
        {
            wire(input, p::baseTuning.port);
            // The repetition is intended. A stored tuning of 0.25 arrives as 0.25 + 0.25 = 0.5
            // octave, or six semitones; with a single wire it would arrive as three.
            wire(input, p::baseTuning.port);
        }
    }
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        const int channeler = plan::portInLayer(layerSlot::accentChanneler.port, layer);
        wire(channeler + ChannelerNode::inPort, plan::accentRelay.port + RelayNode::outputPort);
        // The controller's input is its first port, so its base number is used without an offset.
        wire(plan::portInLayer(layerSlot::accentController.port, layer), channeler + ChannelerNode::outPort);
    }

    wireLayer(0);
    wireLayer(1);

    // Names ending in 1 are the plan's layer 1 ports; those ending in 2 are the same ports shifted
    // to layer 2.
    const int vca1 = layerSlot::vca.port;
    const int vca2 = plan::portInLayer(vca1, 1);
    const int effectIn1 = layerSlot::effectInChanneler.port;
    const int effectIn2 = plan::portInLayer(effectIn1, 1);
    const int effect1 = layerSlot::effect.port;
    const int effect2 = plan::portInLayer(effect1, 1);
    const int effectOut1 = layerSlot::effectOutChanneler.port;
    const int effectOut2 = plan::portInLayer(effectOut1, 1);
    const int saturation1 = layerSlot::saturation.port;
    const int saturation2 = plan::portInLayer(saturation1, 1);
    const int final1 = layerSlot::finalChanneler.port;
    const int final2 = plan::portInLayer(final1, 1);
    const int mixer = plan::downMixer.port;
    const int comp = plan::compressor.port;
    const int trunkPort = plan::trunk.port;

    // Each layer runs from its amplifier through packing, effect and unpacking into its
    // saturation. Layer 1 passes the delay, layer 2 the chorus.
    wire(effectIn1 + ChannelerNode::inPort, vca1 + VCANode::outPos);
    wire(effect1 + effectIn, effectIn1 + ChannelerNode::outPort);
    wire(effectOut1 + ChannelerNode::inPort, effect1 + effectOut);
    wire(effectIn2 + ChannelerNode::inPort, vca2 + VCANode::outPos);
    wire(effect2 + effectIn, effectIn2 + ChannelerNode::outPort);
    wire(effectOut2 + ChannelerNode::inPort, effect2 + effectOut);
    wire(saturation1 + SaturationNode::inPort, effectOut1 + ChannelerNode::outPort);
    wire(saturation2 + SaturationNode::inPort, effectOut2 + ChannelerNode::outPort);
    // The layers are joined here. From the mixer's outputs on, the two parallel wires are the left
    // and right sides, no longer layer 1 and layer 2.
    wire(mixer + StereoDownMixerNode::in0Port, saturation1 + SaturationNode::outPort);
    wire(mixer + StereoDownMixerNode::in1Port, saturation2 + SaturationNode::outPort);
    wire(comp + CompressorNode::in0Port, mixer + StereoDownMixerNode::out0Port);
    wire(comp + CompressorNode::in1Port, mixer + StereoDownMixerNode::out1Port);
    wire(final1 + ChannelerNode::inPort, comp + CompressorNode::out0Port);
    wire(final2 + ChannelerNode::inPort, comp + CompressorNode::out1Port);
    wire(trunkPort + TrunkNode::leftPort, final1 + ChannelerNode::outPort);
    wire(trunkPort + TrunkNode::rightPort, final2 + ChannelerNode::outPort);
    // The meter and the down sampler both take the trunk's output, so the meter measures the
    // signal after the master volume.
    wire(plan::meter.port + KSystemNode::inPort, trunkPort + TrunkNode::outPort);
    wire(plan::downSampler.port + DownSampleNode::inPort, trunkPort + TrunkNode::outPort);
    // Besides its row binding: the master volume counts twice, which is the instrument's
    // loudness (0.75 on the knob gives the trunk a volume of 1).
    wire(trunkPort + TrunkNode::volumePort, p::synthVolumePort);
}

// Wires one layer from the keyboard to its amplifier. Ports of the layer's own nodes go through
// at(); ports of the synth node, the shared filters and the common parameters do not.
void BrevinaGraph::wireLayer(int layer)
{
    namespace p = plan::param;
    auto at = [layer](int layer1Port) { return plan::portInLayer(layer1Port, layer); };
    const int synthPort = plan::synth.port;
    // Layer 2 listens to the auxiliary pitch, so it can sound another note than layer 1, while
    // gate and trigger are the same for both.
    const int pitch = synthPort + (layer == 0 ? SynthNode::pitchPort : SynthNode::pitchAuxPort);
    const int vco = at(layerSlot::vco0.port);
    const int sub = at(layerSlot::sub.port);
    const int freqSplit = at(layerSlot::freqSplitter.port);
    const int detuneSplit = at(layerSlot::detuneSplitter.port);
    const int waveSplit = at(layerSlot::waveSplitter.port);
    const int widthSplit = at(layerSlot::widthSplitter.port);
    const int noise = at(layerSlot::noise.port);
    const int vca = at(layerSlot::vca.port);
    const int ampEnv = at(layerSlot::volumeADSR.port);
    const int filterEnv = at(layerSlot::filterADSR.port);
    const int modEnv = at(layerSlot::modEnv.port);
    const int amounts = at(layerSlot::lowpassEGAtten.port);
    const int subSvf = at(layerSlot::subSvf.port);
    const int subChan = at(layerSlot::subChanneler.port);
    const int keyChan = at(layerSlot::pitchCtrlChanneler.port);
    const int aChan = at(layerSlot::vco0Channeler.port);
    const int bChan = at(layerSlot::vco1Channeler.port);
    const int vcoAmp = at(layerSlot::vcoAmp.port);
    const int noiseSubAmp = at(layerSlot::noiseSubAmp.port);
    const int spread = at(layerSlot::oscSpread.port);
    const int submixer = at(layerSlot::submixer.port);
    const int crossover = at(layerSlot::crossover.port);
    // The shared filters keep their base ports for both layers. Adding the layer number to a first
    // input, control or output port picks the channel.
    const int lpf = plan::lowPassFilter.port;
    const int hpf = plan::highPassFilter.port;

    // The pitch adds to the two tuning wires that wireSignalPath has already put on this input.
    wire(vco + VCODualNode::freq, pitch);
    wire(sub + VCO4Node::in, pitch);
    wire(sub + VCO4Node::wave, at(layerSlot::subMapper.port) + MapperNode::outPort);
    // Oscillator A of both layers reads the constant octave; oscillator B and the sub have an
    // octave parameter in each layer.
    wire(vco + VCODualNode::range, p::synthOsc1Octave.port);
    wire(vco + VCODualNode::range2, plan::paramInLayer(p::osc2Octave, layer).port);
    wire(sub + VCO4Node::range, plan::paramInLayer(p::subOctave, layer).port);
    wire(vco + VCODualNode::semi, freqSplit + PassthroughNode::outputPort);
    // Layer 1's oscillator B takes the coarse frequency on both offsets and so moves twice
    // as far as oscillator A; layer 2's pair moves together.
    if (layer == 0)
        wire(vco + VCODualNode::semi2, freqSplit + PassthroughNode::outputPort);
    // Detune reaches oscillator B alone. With a coarse offset of 1 and a detune of 0.1, layer 1's
    // oscillators move by 1 and 1 + 1 + 0.1 = 2.1, layer 2's by 1 and 1.1.
    wire(vco + VCODualNode::semi2, detuneSplit + PassthroughNode::outputPort);
    wire(vco + VCODualNode::wave, waveSplit + PassthroughNode::outputPort);
    wire(vco + VCODualNode::width, widthSplit + PassthroughNode::outputPort);
    wire(noise + DynamicNoiseNode::tonePort, p::synthNoiseTone.port);
    wire(noise + DynamicNoiseNode::filterPort, p::synthNoiseFilter.port);
    wire(vca + VCANode::gain, ampEnv + ADSRNode::pOut);
    // The envelope goes into the attenuator three times, and each output is wired right after its
    // input. Input and output numbers must stay paired, or a filter would follow another filter's
    // amount.
    wire(amounts + AttenuatorNode::in0Port, filterEnv + ADSRNode::pOut);
    wire(lpf + VCFDualNode::control1Port + layer, amounts + AttenuatorNode::out0Port);
    wire(amounts + AttenuatorNode::in1Port, filterEnv + ADSRNode::pOut);
    wire(hpf + VCFDualNode::control1Port + layer, amounts + AttenuatorNode::out1Port);
    wire(amounts + AttenuatorNode::in2Port, filterEnv + ADSRNode::pOut);
    wire(subSvf + SVFNode::controlPort, amounts + AttenuatorNode::out2Port);
    wire(subSvf + SVFNode::typePort, plan::paramInLayer(p::subFilterMode, layer).port);
    wire(vco + VCODualNode::triggerIn, keyboardTrigger);
    wire(vco + VCODualNode::gateIn, keyboardGate);
    wire(sub + VCO4Node::triggerIn, keyboardTrigger);
    wire(sub + VCO4Node::gateIn, keyboardGate);
    wire(ampEnv + ADSRNode::trigger, keyboardTrigger);
    wire(ampEnv + ADSRNode::gate, keyboardGate);
    wire(filterEnv + ADSRNode::trigger, keyboardTrigger);
    wire(filterEnv + ADSRNode::gate, keyboardGate);
    wire(modEnv + DAHDSRNode::trigger, keyboardTrigger);
    wire(modEnv + DAHDSRNode::gate, keyboardGate);
    // The LFOs restart on a note's trigger, not on its gate.
    for (int k = 0; k < 3; ++k)
        wire(plan::lfo(layer, k).port + LFOShapeNode::gateInPort, keyboardTrigger);
    // The sub reaches its level control through the channeler, so its lane can be switched without
    // touching a wire.
    wire(subChan + ChannelerNode::inPort, sub + VCO4Node::out);
    wire(keyChan + ChannelerNode::inPort, synthPort + SynthNode::keyTrackingPort);
    // The same oscillator output feeds both channelers; the lanes they were created with separate
    // A from B.
    wire(aChan + ChannelerNode::inPort, vco + VCODualNode::out);
    wire(vcoAmp + AttenuatorNode::in0Port, aChan + ChannelerNode::outPort);
    wire(bChan + ChannelerNode::inPort, vco + VCODualNode::out);
    wire(vcoAmp + AttenuatorNode::in1Port, bChan + ChannelerNode::outPort);
    wire(noiseSubAmp + AttenuatorNode::in0Port, noise + DynamicNoiseNode::outputPort);
    wire(noiseSubAmp + AttenuatorNode::in1Port, subChan + ChannelerNode::outPort);
    // Oscillator A enters the spread on the left and oscillator B on the right.
    wire(spread + PanSpreadNode::inLPort, vcoAmp + AttenuatorNode::out0Port);
    wire(spread + PanSpreadNode::inRPort, vcoAmp + AttenuatorNode::out1Port);
    // Oscillators and noise add up on one input. setFilterRoute counts on the oscillators' wire
    // and on the one from the high-pass to the sub mixer being made here, since it never makes
    // them itself.
    wire(lpf + VCFDualNode::in1Port + layer, spread + PanSpreadNode::outPort);
    wire(lpf + VCFDualNode::in1Port + layer, noiseSubAmp + AttenuatorNode::out0Port);
    // Puts the filters in series: with the noise wire above, this equals serialFilterRoute.
    wire(hpf + VCFDualNode::in1Port + layer, lpf + VCFDualNode::out1Port + layer);
    wire(submixer + PassthroughNode::inputPort, hpf + VCFDualNode::out1Port + layer);
    // The sub-oscillator bypasses both main filters and has only its own filter.
    wire(subSvf + SVFNode::inPort, noiseSubAmp + AttenuatorNode::out1Port);
    // The crossover listens in parallel; it reaches the amplifier only when switched in.
    wire(crossover + CrossoverNode::inputHiPort, submixer + PassthroughNode::outputPort);
    wire(crossover + CrossoverNode::inputLoPort, subSvf + SVFNode::outPort);
    // The two wires into this input are the state with the crossover off. setCrossoverEnabled
    // removes exactly these when it switches the crossover in, so a change of source here has to
    // be made there too.
    wire(vca + VCANode::in0, submixer + PassthroughNode::outputPort);
    wire(vca + VCANode::in0, subSvf + SVFNode::outPort);
}

// Sets gains that are part of the instrument's balance and not under a parameter. A gain belongs
// to the input port, so all sources wired to that input share it.
void BrevinaGraph::setFixedGains()
{
    auto gain = [this](int input, float scale) {
        Port& p = getPort(input);
        // The scale takes effect together with this switch, so both fields are written as a pair.
        p.scaleEnabled = 1.0f;
        p.scale = scale;
    };
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        auto at = [layer](int layer1Port) { return plan::portInLayer(layer1Port, layer); };
        gain(at(layerSlot::oscSpread.port) + PanSpreadNode::inLPort, minus6dB);
        gain(at(layerSlot::oscSpread.port) + PanSpreadNode::inRPort, minus6dB);
        // In series both filter gains apply: 1.3047 * 2.1062 = 2.748, which is 2.31 + 6.47 = 8.78
        // dB before the filters' own response.
        gain(plan::lowPassFilter.port + VCFDualNode::in1Port + layer, plus2_31dB);
        gain(plan::highPassFilter.port + VCFDualNode::in1Port + layer, plus6_47dB);
        gain(at(layerSlot::noiseSubAmp.port) + AttenuatorNode::in0Port, minus10dB);
        // With the amplifier's input gain below, the sub arrives at 0.1905 * 0.7943 = 0.151, or
        // -16.4 dB, besides its own level setting.
        gain(at(layerSlot::subSvf.port) + SVFNode::inPort, minus14_4dB);
        gain(at(layerSlot::vca.port) + VCANode::in0, minus2dB);
        gain(at(layerSlot::vca.port) + VCANode::in1, minus2dB);
        // Adding the layer number relies on the mixer's second input directly following its first.
        // The gain of 1 turns scaling on without changing the level.
        gain(plan::downMixer.port + StereoDownMixerNode::in0Port + layer, 1.0f);
        gain(at(layerSlot::saturation.port) + SaturationNode::inPort, 1.0f);
    }
    gain(plan::trunk.port + TrunkNode::leftPort, 1.0f);
    gain(plan::trunk.port + TrunkNode::rightPort, 1.0f);
}

// Compares what was built with the plan's totals and checks the port table. It only prints: a
// mismatch does not stop the build or change the graph.
void BrevinaGraph::writeBuildReport()
{
    const unsigned long nodes = getNodeCount();
    unsigned long portSum = 0;
    // An index without a node is passed over; it counts among the nodes above but adds no ports.
    for (uint32_t i = 0; i < getNodeCount(); ++i)
        if (Node* node = nodeAt(i))
            portSum += static_cast<unsigned long>(node->getPortCount());
    const std::string frontName = sugar != nullptr ? sugar->productName : std::string();
    std::printf("graph %s signal path ready! created %lu nodes (expected %i from enum), and %lu ports (expected %i "
                "from enum)\n",
                frontName.c_str(), nodes, getNodeIndexMax(), portSum, getPortIndexMax());
    std::fflush(stdout);

    // Prints nothing when both numbers agree. With 100 expected, 98 built gives a warning and 102
    // an error, because the surplus lies beyond the plan's range.
    auto compare = [](const char* limit, const char* unit, unsigned long built, int expected) {
        if (built < static_cast<unsigned long>(expected))
            std::cerr << "WARNING: enum " << limit << " is " << expected << " " << unit << " but only built " << built
                      << "\n";
        else if (built > static_cast<unsigned long>(expected))
            std::cerr << "ERROR: enum " << limit << " is " << expected << " " << unit << " but actually built "
                      << built << "\n";
    };
    compare("getNodeIndexMax", "nodes", nodes, getNodeIndexMax());
    compare("getPortIndexMax", "ports", portSum, getPortIndexMax());

    // Walks the planned range, not the built one, so a port number the plan reserves but no node
    // has claimed shows up as a port without owner.
    for (int i = 0; i < getPortIndexMax(); ++i)
    {
        // Wires address ports by number, so each port's own index must equal its place in the
        // table; otherwise a wire would end at another port than the one named.
        const Port& port = getPort(i);
        std::string owner = "*no owner*";
        if (port.owner == nullptr)
            std::cerr << "ERROR: port " << i << " has no owner\n";
        else
            owner = port.owner->name;
        // getPort and the port array are one and the same table here.
        if (port.index != i)
            std::cerr << "ERROR: port " << owner << " : " << port.name << " doesnt match! \n port: " << i
                      << "\n getPort: " << port.index << " \n _portsArray[i]: " << port.index << "\n";
    }
    std::cerr.flush();
}

// Puts the finished graph into its starting state: not polyphonic, both accents off, and the list
// of parameters to silence filled.
void BrevinaGraph::closeBuild()
{
    setPolyphonic(false);
    // What a state switch silences, found once: the audio thread does it by pointer.
    static const char* const layerEnvelopeIds[] = {
        "AmpAttack",     "AmpDecay", "AmpSustain", "AmpRelease", "FilterAttack", "FilterDecay", "FilterSustain",
        "FilterRelease", "ModDelay", "ModAttack",  "ModHold",    "ModDecay",     "ModSustain",  "ModRelease",
    };
    // The list can reach 3 + 2 * 14 = 31 ids: the master volume, the delay's mix and feedback, and
    // fourteen envelope settings per layer.
    std::vector<std::string> silencedIds { "synthVolumeParam", "synth1DelayMix", "synth1DelayFeedback" };
    for (const char* prefix : { "synth1", "synth2" })
        for (const char* id : layerEnvelopeIds)
            silencedIds.push_back(std::string(prefix) + id);
    // Emptied first, so the list never holds a parameter twice from an earlier fill.
    switchSilenced.clear();
    // The ids must match the parameters' ids letter for letter. One that is not found is left out
    // without a message, so renaming a row also means changing the list above.
    for (const std::string& id : silencedIds)
        if (Param* p = getParam(id))
            switchSilenced.push_back(p);
    for (int layer = 0; layer < plan::layerCount; ++layer)
    {
        SynthLayerNodes& l = layers[layer];
        // The stored state, the parameter and the input gain below are set to off together, so
        // that they agree from the start.
        l.accentState = 0;
        if (l.accentParam != nullptr)
        {
            l.accentParam->setValue(0.0f);
            l.accentParam->process();
        }
        // The accent is switched by the gain of the channeler's input: 0 keeps it off.
        Port& accentIn = getPort(plan::portInLayer(layerSlot::accentChanneler.port, layer) + ChannelerNode::inPort);
        // The wires from relay to controller stay in place; whatever the relay sends is multiplied
        // by 0. Without scaling enabled the zero would have no effect and the accent would pass.
        accentIn.scaleEnabled = 1.0f;
        accentIn.scale = 0.0f;
    }
}
} // namespace brevina
