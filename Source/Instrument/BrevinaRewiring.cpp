// Layer settings that move wires instead of values: the filter route, the crossover switch
// and the sub-oscillator's range. Each first removes every connection it could make, so a
// repeated call changes nothing. On the audio thread the wires move at once; from any other
// thread the engine queues them for the start of the next render.

#include "BrevinaGraph.h"

#include "modules/utility/AttenuatorNode.h"
#include "modules/filters/CrossoverNode.h"
#include "modules/output/PanSpreadNode.h"
#include "modules/utility/PassthroughNode.h"
#include "modules/filters/SVFNode.h"
#include "modules/output/VCANode.h"
#include "modules/filters/VCFDualNode.h"
#include "modules/oscillators/VCO4Node.h"

namespace brevina
{
namespace
{
// Each filter output's share of the sub mixer when the two filters run side by side.
constexpr float parallelRouteGain = 0.40225366f;

bool validLayer(int layer) noexcept
{
    return layer == 0 || layer == 1;
}

// The ports one layer's rewiring touches.
struct LayerPorts
{
    explicit LayerPorts(int layer) noexcept : layer(layer) {}

    int at(int layer1Port) const noexcept { return plan::portInLayer(layer1Port, layer); }
    int lowPassIn() const noexcept { return plan::lowPassFilter.port + zelk::VCFDualNode::in1Port + layer; }
    int lowPassOut() const noexcept { return plan::lowPassFilter.port + zelk::VCFDualNode::out1Port + layer; }
    int highPassIn() const noexcept { return plan::highPassFilter.port + zelk::VCFDualNode::in1Port + layer; }
    int noise() const noexcept { return at(plan::layer::noiseSubAmp.port) + zelk::AttenuatorNode::out0Port; }
    int oscillators() const noexcept { return at(plan::layer::oscSpread.port) + zelk::PanSpreadNode::outPort; }
    int submixerIn() const noexcept { return at(plan::layer::submixer.port) + zelk::PassthroughNode::inputPort; }
    int submixerOut() const noexcept { return at(plan::layer::submixer.port) + zelk::PassthroughNode::outputPort; }
    int subFilterOut() const noexcept { return at(plan::layer::subSvf.port) + zelk::SVFNode::outPort; }
    int crossoverOut() const noexcept { return at(plan::layer::crossover.port) + zelk::CrossoverNode::mixedOutputPort; }
    int amplifierIn() const noexcept { return at(plan::layer::vca.port) + zelk::VCANode::in0; }
    int subSemitones() const noexcept { return at(plan::layer::sub.port) + zelk::VCO4Node::semi; }
    int frequencyOffset() const noexcept { return at(plan::layer::freqSplitter.port) + zelk::PassthroughNode::outputPort; }

    int layer;
};
} // namespace

void BrevinaGraph::connect(int input, int source)
{
    requestWire(getPort(input), getPort(source));
}

void BrevinaGraph::disconnect(int input, int source)
{
    requestUnwire(getPort(input), getPort(source));
}

void BrevinaGraph::setFilterRoute(int layer, BrevinaFilterRoute route)
{
    if (!validLayer(layer))
        return;
    layers[layer].filterRoute = route;
    const LayerPorts p(layer);

    // The oscillators into the low-pass and the high-pass output into the sub mixer are
    // part of every route and stay.
    disconnect(p.lowPassIn(), p.noise());
    disconnect(p.highPassIn(), p.oscillators());
    disconnect(p.highPassIn(), p.noise());
    disconnect(p.highPassIn(), p.lowPassOut());
    disconnect(p.submixerIn(), p.lowPassOut());

    switch (route)
    {
        case serialFilterRoute:
            connect(p.lowPassIn(), p.noise());
            connect(p.highPassIn(), p.lowPassOut());
            break;
        case parallelFilterRoute:
            connect(p.lowPassIn(), p.noise());
            connect(p.highPassIn(), p.oscillators());
            connect(p.highPassIn(), p.noise());
            connect(p.submixerIn(), p.lowPassOut());
            break;
        case hpfNoiseFilterRoute:
            connect(p.highPassIn(), p.noise());
            connect(p.submixerIn(), p.lowPassOut());
            break;
        default:
            return;
    }

    zelk::Port& mix = getPort(p.submixerIn());
    mix.scaleEnabled = 1.0f;
    mix.scale = route == parallelFilterRoute ? parallelRouteGain : 1.0f;
}

void BrevinaGraph::setCrossoverEnabled(int layer, bool enabled)
{
    if (!validLayer(layer))
        return;
    SynthLayerNodes& l = layers[layer];
    if (l.crossoverSwitchParam != nullptr)
        l.crossoverSwitchParam->setValue(enabled ? 1.0f : 0.0f);
    l.crossoverEnabled = enabled ? 1 : 0;
    const LayerPorts p(layer);

    disconnect(p.amplifierIn(), p.submixerOut());
    disconnect(p.amplifierIn(), p.subFilterOut());
    disconnect(p.amplifierIn(), p.crossoverOut());
    if (enabled)
    {
        connect(p.amplifierIn(), p.crossoverOut());
    }
    else
    {
        connect(p.amplifierIn(), p.submixerOut());
        connect(p.amplifierIn(), p.subFilterOut());
    }
}

void BrevinaGraph::setSubRange(int layer, BrevinaSubRange range)
{
    if (!validLayer(layer))
        return;
    SynthLayerNodes& l = layers[layer];
    const LayerPorts p(layer);

    auto octave = [&l](float value) {
        if (l.subOctaveParam != nullptr)
            l.subOctaveParam->setValue(value);
    };
    switch (range)
    {
        case subOctaveDown:
            disconnect(p.subSemitones(), p.frequencyOffset());
            octave(2.0f);
            break;
        case subOctaveDownLinked:
            // Never two attachments: the sub would move twice as far as the oscillators.
            disconnect(p.subSemitones(), p.frequencyOffset());
            connect(p.subSemitones(), p.frequencyOffset());
            octave(2.0f);
            break;
        case subTwoOctavesDown:
            disconnect(p.subSemitones(), p.frequencyOffset());
            octave(1.0f);
            break;
        default:
            break;
    }
    l.subRange = range;
}
} // namespace brevina
