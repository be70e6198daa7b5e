/*
 * Times two filter nodes, each in its own rig with sawtooth input. The state-variable filter has
 * its cutoff moved through the control input; the crossover runs at a fixed frequency.
 */
#include "modules/filters/CrossoverNode.h"
#include "modules/filters/SVFNode.h"

#include "support/ModuleBench.h"

namespace
{
using namespace benchsupport;
using testsupport::line;
using testsupport::saw;

void BM_SVFNode_MovingCutoff(benchmark::State& state)
{
    ModuleRig rig([](TestGraph& g) { return new zelk::SVFNode(&g, 0, zelk::svfLowPass); },
                  { zelk::SVFNode::inPort, zelk::SVFNode::freqPort, zelk::SVFNode::resPort, zelk::SVFNode::typePort,
                    zelk::SVFNode::controlPort });
    rig.input(zelk::SVFNode::inPort).setFunction(saw(Vec4(41.2f), 0.8f));
    rig.set(zelk::SVFNode::freqPort, 0.4f);
    rig.set(zelk::SVFNode::resPort, 0.6f);
    rig.set(zelk::SVFNode::typePort, 1.0f);
    // The base frequency stays at 0.4; the movement comes from this ramp, which starts at 1 and
    // falls by 1 over 512 frames.
    rig.input(zelk::SVFNode::controlPort).setFunction(line(Vec4(1.0f), -1.0f / 512.0f));
    timeModule(state, rig);
}
BENCHMARK(BM_SVFNode_MovingCutoff);

void BM_CrossoverNode(benchmark::State& state)
{
    ModuleRig rig([](TestGraph& g) { return new zelk::CrossoverNode(&g, "crossover", 0); },
                  { zelk::CrossoverNode::inputLoPort, zelk::CrossoverNode::inputHiPort,
                    zelk::CrossoverNode::xOverFrequencyPort });
    rig.input(zelk::CrossoverNode::inputLoPort).setFunction(saw(Vec4(41.2f), 0.8f));
    // The second input runs an octave above the first, 82.4 against 41.2, so the two bands get
    // different signals.
    rig.input(zelk::CrossoverNode::inputHiPort).setFunction(saw(Vec4(82.4f), 0.8f));
    rig.set(zelk::CrossoverNode::xOverFrequencyPort, 0.5f);
    timeModule(state, rig);
}
BENCHMARK(BM_CrossoverNode);
} // namespace
