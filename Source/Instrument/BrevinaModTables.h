#pragma once

// What the modulation matrix of the instrument can connect: 34 sources and 113 destinations,
// each naming a port of the signal path (by its index in the patch's port plan) with its
// group, display name, scale and polarity rules.
//
// Saved routes refer to sources by row and destinations by column, so the order of both
// tables is part of the preset and state format: never reorder or remove an entry; add new
// ones at the end. Row 33 and columns 18 and 62 are empty placeholders (key -1).
//
// The instrument graph holds one BrevinaModTables as a member and publishes it through the
// four table hooks of zelk::InstrumentGraph:
//
//     const zelk::ModEndpoint* getModSources() override { return modTables.sources.data(); }
//     int getModSourcesCount() override { return BrevinaModTables::sourceCount; }
//     const zelk::ModEndpoint* getModDestinations() override { return modTables.destinations.data(); }
//     int getModDestinationsCount() override { return BrevinaModTables::destinationCount; }
//
// The tables are complete once the member is constructed, before the matrix is created.

#include "modulation/ModEndpoint.h"

#include <array>

struct BrevinaModTables
{
    static constexpr int sourceCount = 34;
    static constexpr int destinationCount = 113;

    // Offset of a layer-2 port from its layer-1 counterpart (the dual filter and the mixer
    // ports excepted).
    static constexpr int layerPortOffset = 263;

    BrevinaModTables();

    std::array<zelk::ModEndpoint, sourceCount> sources;
    std::array<zelk::ModEndpoint, destinationCount> destinations;
};
