/*
 * Times the accent node while a callback given to timeModule flips its switch input.
 */
#include "modules/utility/AccentNode.h"

#include "support/ModuleBench.h"

using namespace benchsupport;
using zelk::AccentNode;

namespace
{
// Switching on or off in every block: the node's whole cost.
void BM_AccentNode_SwitchingEveryBlock(benchmark::State& state)
{
    constexpr int switchPort = 60;
    ModuleRig rig([](TestGraph& g) { return new AccentNode(&g, "accent", switchPort, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
                  { switchPort });
    zelk::Port& accentSwitch = rig.input(switchPort).port(0);
    int calls = 0;
    // The increment comes first, so the calls write 1, 0, 1, 0 and each value differs from the one
    // before.
    timeModule(state, rig, [&] { accentSwitch.main[0] = Vec4(static_cast<float>(++calls % 2)); });
}
BENCHMARK(BM_AccentNode_SwitchingEveryBlock);
} // namespace
