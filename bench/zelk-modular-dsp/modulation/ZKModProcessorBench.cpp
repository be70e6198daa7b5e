/*
 * Times ZKModProcessor::process() with 0, 8 and 128 routes in a matrix of fixed size. MatrixBench
 * fills the endpoint tables and source ports, hands the tables to the graph, creates the processor
 * and posts one command per route. runMatrix then calls process() directly, without rendering the
 * graph, so the figures cover the matrix alone.
 */
#include "support/ModuleBench.h"

#include "modulation/ZKModProcessor.h"

#include <memory>
#include <vector>

namespace
{
using zelk::ModCommandType;
using zelk::ModEndpoint;
using zelk::ModRecord;

// A matrix of the instrument's size (34 sources x 113 destinations) over plain ports: the
// sources are ports 0 ... 33, the destinations ports 40 ... 152.
struct MatrixBench
{
    static constexpr int sources = 34;
    static constexpr int destinations = 113;

    explicit MatrixBench(int routes)
        : engine({ 4, 160, 0 }, {})
    {
        for (int i = 0; i < sources; ++i)
            sourceTable.push_back(ModEndpoint { i, 1 + i % 4, i % 5 == 0 ? 0.14716487f : 1.0f, i % 2, i % 7 == 0 ? 1 : 0, "Cntrl 1", "S" });
        for (int j = 0; j < destinations; ++j)
            destinationTable.push_back(ModEndpoint { 40 + j, 5 + j % 2, j % 9 == 0 ? 5.0f : 1.0f, 1, 0, "synth1", "D" });
        for (int i = 0; i < sources; ++i)
            for (int f = 0; f < 512; ++f)
                engine.graph.getPort(i).main[f] = Vec4(0.1f * static_cast<float>(i % 10), -0.3f, 0.5f, 0.9f);
        // The graph receives raw pointers into the vectors, so the tables must be complete by now:
        // a later push_back could reallocate and leave the pointers dangling.
        engine.graph.modSources = sourceTable.data();
        engine.graph.modSourcesCount = sources;
        engine.graph.modDestinations = destinationTable.data();
        engine.graph.modDestinationsCount = destinations;
        matrix = std::make_unique<zelk::ZKModProcessor>(&engine.graph, "Mod Processor");
        // Routes spread over the table, cycling through no function and the thirteen functions,
        // every third one with a controller.
        for (int k = 0; k < routes; ++k)
        {
            ModRecord r;
            r.sourceRow = static_cast<int16_t>(k % sources);
            // 7 shares no factor with 113, so the column repeats only after 113 routes, and no two
            // of the 128 routes share a cell. Route 17 lands in column 119 % 113 = 6.
            r.destinationColumn = static_cast<int16_t>((k * 7) % destinations);
            r.directAmount = 6000;
            // Route 0 and each fourteenth after it get -1, no function; the others get 1 to 13.
            // Route 15 gets 1.
            r.function = static_cast<int16_t>(k % 14 == 0 ? -1 : k % 14);
            r.functionAmount = 3000;
            if (k % 3 == 0)
            {
                // The offset of 5 keeps the controller row different from the source row: route 30
                // reads source 30 and controller 35 % 34 = 1.
                r.controller = static_cast<int16_t>((k + 5) % sources);
                r.controllerAmount = 5000;
            }
            matrix->postCommand(ModCommandType::enableWithSettings, r);
        }
        // This first call follows all the posted commands and stays outside the timed loop.
        matrix->process();
    }

    // Members are destroyed in reverse order: the processor goes first, then the engine it points
    // into, then the tables the graph points into. Keep this declaration order.
    std::vector<ModEndpoint> sourceTable;
    std::vector<ModEndpoint> destinationTable;
    benchsupport::EngineHarness engine;
    std::unique_ptr<zelk::ZKModProcessor> matrix;
};

void runMatrix(benchmark::State& state, int routes)
{
    MatrixBench bench(routes);
    platform::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        bench.matrix->process();
        benchmark::DoNotOptimize(bench.matrix->poolPort(0).main);
    }
    benchsupport::reportNsPerInternalFrame(state, bench.engine.graph.dspGlobals.blockFrames);
}

// No live route: the cost of visiting every cell.
void BM_ModMatrixNoRoutes(benchmark::State& state)
{
    runMatrix(state, 0);
}
BENCHMARK(BM_ModMatrixNoRoutes);

// A typical preset.
void BM_ModMatrix8Routes(benchmark::State& state)
{
    runMatrix(state, 8);
}
BENCHMARK(BM_ModMatrix8Routes);

// Every pool port in use.
void BM_ModMatrix128Routes(benchmark::State& state)
{
    runMatrix(state, 128);
}
BENCHMARK(BM_ModMatrix128Routes);
} // namespace
