#pragma once

// What the modulation side panels share about routes: the 32-byte enable, disable and clear
// commands, the cell of a (source key, destination key) pair and the table entries of keys.
// A key missing from the matrix's tables yields no cell and no command.

#include "modulation/ZKModProcessor.h"

namespace brevina::routes
{
// The command of the panels' table: the given type, row and column, direct amount 10000,
// the other amounts 0, no controller, no function, flags 0.
zelk::ModCommand command(zelk::ModCommandType type, int sourceRow, int destinationColumn);

// Enable (on) or disable (off) the route between two keys; false when a key is not in the
// tables (nothing sent) or when the ring was full (the command is dropped).
bool sendToggle(zelk::ZKModProcessor& mod, int sourceKey, int destinationKey, bool on);

// The cell of two keys; null when either key is missing.
zelk::ModCell* cellFor(zelk::ZKModProcessor& mod, int sourceKey, int destinationKey);

// The table entry of a key; null when missing.
const zelk::ModEndpoint* sourceFor(const zelk::ZKModProcessor& mod, int key);
const zelk::ModEndpoint* destinationFor(const zelk::ZKModProcessor& mod, int key);
} // namespace brevina::routes
