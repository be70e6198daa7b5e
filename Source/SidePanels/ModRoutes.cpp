/*
 * Turns source and destination keys into matrix rows and columns by asking the processor, then
 * posts a command, fetches a cell or points into an endpoint table. A negative row or column
 * counts as a missing key and ends the call early. No state is held here; it all belongs to the
 * processor passed in.
 */
#include "ModRoutes.h"

namespace brevina::routes
{
zelk::ModCommand command(zelk::ModCommandType type, int sourceRow, int destinationColumn)
{
    zelk::ModCommand c;
    c.type = static_cast<uint16_t>(type);
    // Row and column are narrowed to 16 bits without a range check, so both must be at most 32767.
    c.record.sourceRow = static_cast<int16_t>(sourceRow);
    c.record.destinationColumn = static_cast<int16_t>(destinationColumn);
    c.record.directAmount = zelk::ModRecord::fullAmount;
    c.record.controllerAmount = 0;
    c.record.functionAmount = 0;
    c.record.controller = -1;
    c.record.function = -1;
    c.record.flags = 0;
    return c;
}

bool sendToggle(zelk::ZKModProcessor& mod, int sourceKey, int destinationKey, bool on)
{
    const int row = mod.findSourceRow(sourceKey), column = mod.findDestinationColumn(destinationKey);
    if (row < 0 || column < 0)
        return false;
    return mod.postCommand(command(on ? zelk::ModCommandType::enable : zelk::ModCommandType::disable, row, column));
}

zelk::ModCell* cellFor(zelk::ZKModProcessor& mod, int sourceKey, int destinationKey)
{
    const int row = mod.findSourceRow(sourceKey), column = mod.findDestinationColumn(destinationKey);
    if (row < 0 || column < 0 || row >= mod.getSourceCount() || column >= mod.getDestinationCount())
        return nullptr;
    return mod.getCell(mod.cellIndex(row, column));
}

const zelk::ModEndpoint* sourceFor(const zelk::ZKModProcessor& mod, int key)
{
    const int row = mod.findSourceRow(key);
    // Evaluated left to right, so the table is indexed only once row and pointer have passed; the
    // result points into the table itself.
    return row >= 0 && row < mod.getSourceCount() && mod.getSources() != nullptr ? &mod.getSources()[row] : nullptr;
}

const zelk::ModEndpoint* destinationFor(const zelk::ZKModProcessor& mod, int key)
{
    const int column = mod.findDestinationColumn(key);
    return column >= 0 && column < mod.getDestinationCount() && mod.getDestinations() != nullptr ? &mod.getDestinations()[column]
                                                                                                  : nullptr;
}
} // namespace brevina::routes
