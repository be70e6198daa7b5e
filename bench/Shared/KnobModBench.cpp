// updateMod of a page's worth of modulation knobs (75) on the patch's modulation matrix,
// a third of them with routes.

#include "BrevinaImages.h"
#include "ZKJuceKnobMod.h"
#include "support/InstrumentRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void updateModOf75Knobs(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ZKDefaultLook look;
    testsupport::InstrumentRig rig;
    // The knobs hold a pointer to this matrix, so it is declared before them and outlives them.
    zelk::ZKModProcessor matrix(&rig.graph, "Mod Processor");
    const auto* destinations = rig.graph.getModDestinations();
    std::vector<std::unique_ptr<ZKJuceKnobMod>> knobs;
    for (int i = 0; i < 75; ++i)
    {
        // Wraps round the destination table, so knobs share a destination when it has fewer than
        // 75 rows.
        const int col = i % rig.graph.getModDestinationsCount();
        auto k = std::make_unique<ZKJuceKnobMod>(BrevinaImages::knobA(), juce::NormalisableRange<double>(0.0, 1.0), nullptr, &matrix);
        k->setBounds(0, 0, 160, 160);
        k->modDestinationKey = destinations[col].portIndex;
        k->modScaleKind = i % 10;
        knobs.push_back(std::move(k));
        // Knobs 0, 3, 6 and so on up to 72 post a command, 25 in all; the last field alternates
        // between 0 and 1.
        if (i % 3 == 0)
            matrix.postCommand(zelk::ModCommandType::enableWithSettings,
                               zelk::ModRecord { 7, static_cast<int16_t>(col), 5000, 0, 0, -1, -1, static_cast<uint16_t>(i % 2) });
    }
    // One pass after the posts and before the timing, so the loop measures updateMod alone.
    matrix.process();
    for (auto _ : state)
        for (auto& k : knobs)
            k->updateMod();
    state.SetItemsProcessed(state.iterations() * 75);
}
BENCHMARK(updateModOf75Knobs)->Unit(benchmark::kMicrosecond);
} // namespace
