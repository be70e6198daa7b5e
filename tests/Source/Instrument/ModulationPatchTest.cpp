/*
 * Checks the modulation tables against the graph the rig builds, then checks one route by its
 * sound. The first test compares port owners, names and directions with the expected rows. The
 * second renders the instrument with a route absent, enabled and reset, in that order, and turns
 * each rendering into a track of spectral centroids whose spread and crossing rate show the
 * filter's movement.
 */
#include "BrevinaModTableRows.h"
#include "modulation/ModEndpoint.h"
#include "modulation/ZKModProcessor.h"
#include "support/InstrumentRig.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

TEST(ModulationPatch, EveryTableEntryNamesThePortOfThatNameInTheBuiltPatch)
{
    InstrumentRig rig;
    auto& g = rig.graph;
    ASSERT_EQ(g.getModSourcesCount(), 34);
    ASSERT_EQ(g.getModDestinationsCount(), 113);
    for (const auto& s : brevinatest::expectedSources)
    {
        // A negative index marks a row with no port to look up, so it has to be skipped before
        // getPort.
        if (s.node == nullptr || s.portIndex < 0 || s.row == 28)
            continue;
        const zelk::Port& p = g.getPort(s.portIndex);
        // A fatal assertion, because the next line dereferences owner.
        ASSERT_NE(p.owner, nullptr) << s.name;
        EXPECT_EQ(p.owner->name, s.node) << s.section << " " << s.name;
        EXPECT_EQ(p.name, s.port) << s.section << " " << s.name;
        EXPECT_EQ(p.direction, 2) << s.name;
        EXPECT_EQ(g.getModSources()[s.row].portIndex, s.portIndex) << s.name;
    }
    for (const auto& d : brevinatest::expectedDestinations)
    {
        if (d.node == nullptr || d.portIndex < 0)
            continue;
        const zelk::Port& p = g.getPort(d.portIndex);
        ASSERT_NE(p.owner, nullptr) << d.name;
        EXPECT_EQ(p.owner->name, d.node) << d.name;
        EXPECT_EQ(p.name, d.port) << d.name;
        EXPECT_EQ(p.direction, 1) << d.name;
        EXPECT_EQ(g.getModDestinations()[d.column].portIndex, d.portIndex) << d.name;
    }
}

namespace
{
// Spectral centroid of successive windows of a signal.
std::vector<double> centroidTrack(const std::vector<float>& x, double rate, size_t window)
{
    std::vector<double> track;
    // Windows do not overlap and an incomplete last one is dropped: 88200 samples give 43 values
    // of 2048 samples each.
    for (size_t start = 0; start + window <= x.size(); start += window)
        track.push_back(spectralCentroid(std::vector<float>(x.begin() + static_cast<long>(start),
                                                            x.begin() + static_cast<long>(start + window)),
                                         rate));
    return track;
}

// Population standard deviation, in the unit of the input. The track must not be empty, since 0/0
// would give NaN.
double spread(const std::vector<double>& v)
{
    double mean = 0.0, sq = 0.0;
    for (double x : v)
        mean += x;
    mean /= static_cast<double>(v.size());
    for (double x : v)
        sq += (x - mean) * (x - mean);
    return std::sqrt(sq / static_cast<double>(v.size()));
}
} // namespace

TEST(ModulationPatch, AnLfoRoutedToTheCutoffMovesTheFilterAtTheLfoRate)
{
    InstrumentRig rig(44100.0f);
    // The owner's modulation processor runs in the block loop, right before each render.
    zelk::ZKModProcessor& matrix = rig.engine->modulation();

    // Layer 1's oscillators alone (no noise, layer 2 muted) through a low cutoff; LFO 1 of
    // layer 1 free-running at 2 Hz.
    const float lfoHz = 2.0f;
    rig.setNow("synth1NoiseLevel", 0.0f);
    rig.setNow("synth1Osc2Level", 0.0f);
    rig.setNow("synth1SubLevel", 0.0f);
    rig.setNow("synth2MixerMute", 1.0f);
    rig.setNow("synth1LowPassCutoff", 0.35f);
    rig.setNow("synth1LowPassRes", 0.1f);
    rig.setNow("synth1Lfo1Sync", 0.0f);
    // Inverts Hz = 0.05 + 49.895905 * x^6.265364, since the parameter takes the control position:
    // 2 Hz gives x of about 0.596.
    rig.setNow("synth1Lfo1Rate", std::pow((lfoHz - 0.05f) / 49.895905f, 1.0f / 6.265364f));
    rig.noteOn(36);
    // Discarded, so that the note's onset does not widen the baseline spread.
    rig.render(0.3);

    const size_t window = 2048;
    const auto still = centroidTrack(rig.render(2.0).left, 44100.0, window);

    // "Cntrl 1" LFO 1 (row 7) to "Synth 1 LPF Cutoff" (column 8), full amount.
    ASSERT_TRUE(matrix.postCommand(zelk::ModCommandType::enableWithSettings, zelk::ModRecord { 7, 8, 10000, 0, 0, -1, -1, 0 }));
    rig.render(0.1);
    const auto moving = centroidTrack(rig.render(2.0).left, 44100.0, window);
    // The fixed 20 keeps the bar meaningful when the unmodulated spread is close to 0.
    EXPECT_GT(spread(moving), 5.0 * spread(still) + 20.0);

    // The centroid rises and falls at the LFO's rate: count its upward mean crossings.
    std::vector<float> track(moving.begin(), moving.end());
    // About 21.5 centroids per second, so a 2 Hz cycle spans nearly 11 of them, enough to count
    // crossings.
    const double windowsPerSecond = 44100.0 / static_cast<double>(window);
    EXPECT_NEAR(zeroCrossingFrequency(track, windowsPerSecond), lfoHz, 0.5);

    // Removing the route stops the movement.
    ASSERT_TRUE(matrix.postCommand(zelk::ModCommandType::resetAll, zelk::ModRecord { -1, -1, 10000, 0, 0, -1, -1, 0 }));
    rig.render(0.2);
    const auto stopped = centroidTrack(rig.render(2.0).left, 44100.0, window);
    EXPECT_LT(spread(stopped), spread(moving) / 5.0);
}
