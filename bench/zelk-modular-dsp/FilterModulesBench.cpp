/*
 * Times the state variable filter and the crossover, each in a small graph of its own. Block
 * sources sit on ports from 6 upwards and are wired one to one to the node's inputs from port 0.
 * The node pointer is set inside the setup lambda and handed to timeNode once the engine exists.
 */
#include "CrossoverNode.h"
#include "SVFNode.h"

#include "support/BlockSourceNode.h"

namespace
{
using namespace benchsupport;

void BM_SVFNode_MovingCutoff(benchmark::State& state)
{
    zelk::SVFNode* svf = nullptr;
    BenchEngine engine(8, 16, 5, [&](BenchGraph& g) {
        g.addNode("in", new BlockSourceNode(&g, 6, saw(Vec4(41.2f), 0.8f)), 0);
        g.addNode("freq", new BlockSourceNode(&g, 7, constant(Vec4(0.4f))), 1);
        g.addNode("res", new BlockSourceNode(&g, 8, constant(Vec4(0.6f))), 2);
        g.addNode("type", new BlockSourceNode(&g, 9, constant(Vec4(1.0f))), 3);
        g.addNode("control", new BlockSourceNode(&g, 10, ramp(1.0f, 0.0f)), 4);
        svf = new zelk::SVFNode(&g, 0, zelk::svfLowPass);
        g.addNode("svf", svf, 5);
        // Source port 6 feeds input 0 and port 10 feeds input 4, so the order of the sources above
        // decides which signal each input gets.
        for (int k = 0; k < 5; ++k)
            g.getPort(k).wire(g.getPort(6 + k));
    });
    timeNode(state, engine, svf);
}
BENCHMARK(BM_SVFNode_MovingCutoff);

void BM_CrossoverNode(benchmark::State& state)
{
    zelk::CrossoverNode* crossover = nullptr;
    BenchEngine engine(8, 16, 3, [&](BenchGraph& g) {
        g.addNode("lo", new BlockSourceNode(&g, 6, saw(Vec4(41.2f), 0.8f)), 0);
        g.addNode("hi", new BlockSourceNode(&g, 7, saw(Vec4(82.4f), 0.8f)), 1);
        g.addNode("x", new BlockSourceNode(&g, 8, constant(Vec4(0.5f))), 2);
        crossover = new zelk::CrossoverNode(&g, "crossover", 0);
        g.addNode("crossover", crossover, 3);
        // Ports 6, 7 and 8 feed inputs 0, 1 and 2: the two sawtooths, then the constant.
        for (int k = 0; k < 3; ++k)
            g.getPort(k).wire(g.getPort(6 + k));
    });
    timeNode(state, engine, crossover);
}
BENCHMARK(BM_CrossoverNode);
} // namespace
