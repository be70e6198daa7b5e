/*
 * Times small utility nodes one at a time. Each benchmark gives runUtility an input count and a
 * lambda that makes the node; runUtility connects a sawtooth to each input port and passes the rig
 * to timeModule. The count must match the ports the node reads from 0 upwards, because only those
 * ports get a source.
 */
#include "modules/utility/AttenuatorNode.h"
#include "modules/utility/CVNode.h"
#include "modules/utility/ChannelerNode.h"
#include "modules/utility/MapperNode.h"
#include "modules/utility/PassthroughNode.h"
#include "modules/utility/RelayNode.h"

#include "support/ModuleBench.h"

#include <numeric>

namespace
{
using namespace benchsupport;

// A node whose inputs (ports 0 .. inputs - 1) each take a sawtooth source.
void runUtility(benchmark::State& state, int inputs, ModuleRig::MakeModule make)
{
    std::vector<int> ports(static_cast<size_t>(inputs));
    std::iota(ports.begin(), ports.end(), 0);
    ModuleRig rig(std::move(make), ports);
    // Each port gets its own frequency, so no two inputs carry the same signal: 50 on port 0, 60
    // on port 1, up to 100 on port 5 for the attenuator's six inputs.
    for (int k = 0; k < inputs; ++k)
        rig.input(k).setFunction(testsupport::saw(Vec4(50.0f + 10.0f * static_cast<float>(k)), 1.0f));
    timeModule(state, rig);
}

void BM_AttenuatorNode(benchmark::State& state)
{
    runUtility(state, 6, [](TestGraph& g) { return new zelk::AttenuatorNode(&g, "amp", 0, zelk::shapedLevel); });
}
void BM_ChannelerNode(benchmark::State& state)
{
    runUtility(state, 1, [](TestGraph& g) {
        return new zelk::ChannelerNode(&g, "channeler", 0, zelk::channelerPackStereo);
    });
}
void BM_CVNode(benchmark::State& state)
{
    runUtility(state, 1, [](TestGraph& g) { return new zelk::CVNode(&g, "cv0", 0); });
}
void BM_MapperNode(benchmark::State& state)
{
    runUtility(state, 1, [](TestGraph& g) {
        return new zelk::MapperNode(&g, "mapper", 0, { Vec4(1.0f), Vec4(4.0f), Vec4(5.0f) }, zelk::indexMapping);
    });
}
void BM_PassthroughNode(benchmark::State& state)
{
    runUtility(state, 1, [](TestGraph& g) { return new zelk::PassthroughNode(&g, "splitter", 0); });
}
void BM_RelayNode(benchmark::State& state)
{
    // Two inputs, so ports 0 and 1 carry saws at 50 and 60.
    runUtility(state, 2, [](TestGraph& g) { return new zelk::RelayNode(&g, 0); });
}
BENCHMARK(BM_AttenuatorNode);
BENCHMARK(BM_ChannelerNode);
BENCHMARK(BM_CVNode);
BENCHMARK(BM_MapperNode);
BENCHMARK(BM_PassthroughNode);
BENCHMARK(BM_RelayNode);
} // namespace
