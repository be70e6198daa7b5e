#pragma once

// A small instrument to test the modulation matrix against: constant and ramp sources,
// destinations that copy their collected input to an output port, a duophonic switch, and a
// source and destination table of its own in the shape of the instrument's.

#include "modulation/ZKModProcessor.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport
{
using zelk::ModCommandType;
using zelk::ModEndpoint;
using zelk::ModFunction;
using zelk::ModRecord;
using zelk::ZKModProcessor;

// Rows of the rig's source table.
enum RigSource
{
    velocityRow,    // per voice, lanes 0.1 0.2 0.3 0.4
    keyTrackingRow, // per voice, scaled by 0.16, starts bipolar
    lfo1Row,        // "Cntrl 1" "LFO 1"
    lfo1Layer2Row,  // "Cntrl 2" "LFO 1"
    filterEnvRow,   // envelope scale
    rampRow,        // rises by 0.001 per internal frame
    cvRow,
    constantRow,
    emptySourceRow,
    rigSourceCount
};

// Columns of the rig's destination table.
enum RigDestination
{
    cutoff1,
    level1,
    emptyColumn,
    cutoff2,
    level2,
    masterVolume,
    lfoRate1,
    lfoRate2,
    delayTime1,
    rigDestinationCount
};

inline const Vec4 velocityValue { 0.1f, 0.2f, 0.3f, 0.4f };
inline const Vec4 keyTrackingValue { 2.0f, 3.0f, -1.0f, 0.5f };
inline const Vec4 lfo1Value { 0.8f, -0.6f, 0.25f, 1.0f };
inline const Vec4 lfo1Layer2Value { 0.0f, -0.2f, 0.3f, 0.7f };
inline const Vec4 filterEnvValue { 6.7951f, 3.39755f, 0.0f, 1.0f };
inline const Vec4 cvValue { 0.5f, -0.5f, 2.0f, -2.0f };

constexpr float envelopeScale = 0.14716487f;
constexpr float rampScale = 0.001f; // keeps the ramp's count well inside the route range

inline std::vector<ModEndpoint> rigSources()
{
    return {
        { 0, 1, 1.0f, 0, 1, "Global", "Velocity" },
        { 1, 1, 0.16f, 1, 1, "Global", "Keyboard Tracking" },
        { 2, 3, 1.0f, 1, 0, "Cntrl 1", "LFO 1" },
        { 3, 3, 1.0f, 1, 0, "Cntrl 2", "LFO 1" },
        { 4, 2, envelopeScale, 0, 0, "Cntrl 1", "Filter Env" },
        { 5, 3, rampScale, 0, 0, "Cntrl 1", "Random 1" }, // unipolar, so its routes start unshifted
        { 6, 4, 1.0f, 1, 0, "CV", "CV1" },
        { -2, 4, 1.0f, 0, 0, "CV", "Constant" },
        { -1, 0, 0.0f, 0, 0, "", "" },
    };
}

// Destination k is the input port 10 + 2k of a copying node whose output is 11 + 2k.
inline int destinationInputPort(int column) { return 10 + 2 * column; }
inline int destinationOutputPort(int column) { return 11 + 2 * column; }

inline std::vector<ModEndpoint> rigDestinations()
{
    auto d = [](int column, int category, float scale, const char* section, const char* name) {
        return ModEndpoint { destinationInputPort(column), category, scale, 1, 0, section, name };
    };
    return {
        d(cutoff1, 5, 5.0f, "synth1", "Synth 1 LPF Cutoff"),
        d(level1, 5, 1.0f, "synth1", "Synth 1 Osc 1 Level"),
        { -1, 0, 0.0f, 0, 0, "", "" },
        d(cutoff2, 6, 5.0f, "synth2", "Synth 2 LPF Cutoff"),
        d(level2, 6, 1.0f, "synth2", "Synth 2 Osc 1 Level"),
        d(masterVolume, 7, 1.0f, "output", "Master Volume"),
        d(lfoRate1, 5, 1.0f, "mod1", "Cntrl 1 LFO 1 Rate"),
        d(lfoRate2, 6, 1.0f, "mod2", "Cntrl 2 LFO 1 Rate"),
        d(delayTime1, 5, 1.0f, "output", "Synth 1 Delay Time"),
    };
}

inline ModRecord routeRecord(int row, int column, int16_t direct = 10000)
{
    ModRecord r;
    r.sourceRow = static_cast<int16_t>(row);
    r.destinationColumn = static_cast<int16_t>(column);
    r.directAmount = direct;
    return r;
}

struct ModMatrixRig
{
    static constexpr float hostRate = 44100.0f;
    static constexpr int blockFrames = 512; // internal frames of one 128-frame host block

    SourceNode* sourceNodes[rigSourceCount] {};
    SourceNode* ramp = nullptr;

    EngineHarness engine { { 40, 48, destinationOutputPort(cutoff1) },
                           [this](TestGraph& g) {
                               const Vec4 values[] = { velocityValue, keyTrackingValue, lfo1Value, lfo1Layer2Value, filterEnvValue };
                               for (int i = 0; i < 5; ++i)
                               {
                                   sourceNodes[i] = new SourceNode(&g, i, values[i]);
                                   g.addNode("source" + std::to_string(i), sourceNodes[i], i);
                               }
                               ramp = new SourceNode(&g, rampRow, line(Vec4(), 1.0f));
                               g.addNode("ramp", ramp, rampRow);
                               sourceNodes[cvRow] = new SourceNode(&g, cvRow, cvValue);
                               g.addNode("cv", sourceNodes[cvRow], cvRow);
                               for (int c = 0; c < rigDestinationCount; ++c)
                                   g.addNode("destination" + std::to_string(c), new GainNode(&g, destinationInputPort(c)), 10 + c);
                               g.monoPolyParam = static_cast<zelk::Param*>(g.addTParam("monoPolyParam", 30, 40, 0.0f, 0, 0, 0, {}));
                           },
                           hostRate };
    std::vector<ModEndpoint> sources = rigSources();
    std::vector<ModEndpoint> destinations = rigDestinations();
    std::unique_ptr<ZKModProcessor> matrix;
    std::vector<float> hostOutput = std::vector<float>(2 * 128);

    ModMatrixRig()
    {
        engine.graph.modSources = sources.data();
        engine.graph.modSourcesCount = static_cast<int>(sources.size());
        engine.graph.modDestinations = destinations.data();
        engine.graph.modDestinationsCount = static_cast<int>(destinations.size());
        matrix = std::make_unique<ZKModProcessor>(&engine.graph, "Mod Processor");
        render(1); // every source has written its output once
    }

    // Renders host blocks of 128 frames (one sub-block each), the matrix first, as the
    // processor does.
    void render(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            engine.renderHostBlock(hostOutput.data(), 128, [this](int) { matrix->process(); });
    }

    // Renders `blocks` blocks and returns what the destination received, frame by frame.
    std::vector<Vec4> captureDestination(int column, int blocks)
    {
        std::vector<Vec4> captured;
        captured.reserve(static_cast<size_t>(blocks * blockFrames));
        for (int b = 0; b < blocks; ++b)
        {
            render(1);
            const Vec4* in = received(column);
            captured.insert(captured.end(), in, in + blockFrames);
        }
        return captured;
    }

    // What the destination received in the last rendered sub-block.
    const Vec4* received(int column) { return engine.graph.getPort(destinationOutputPort(column)).main; }

    zelk::ModCell& cell(int row, int column) { return *matrix->getCell(matrix->cellIndex(row, column)); }

    void post(ModCommandType type, const ModRecord& r) { ASSERT_TRUE(matrix->postCommand(type, r)); }
    void enable(int row, int column) { post(ModCommandType::enable, routeRecord(row, column)); }
    void disable(int row, int column) { post(ModCommandType::disable, routeRecord(row, column)); }
    void resetAll() { post(ModCommandType::resetAll, routeRecord(-1, -1)); }
};
} // namespace testsupport
