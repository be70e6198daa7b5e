/*
 * Brings route settings into ranges the matrix can compute with, correcting each bad field by
 * itself so that the rest of the record survives.
 */
#include "modulation/ModRecord.h"

#include "modulation/ModEndpoint.h"

namespace zelk
{
bool isUsableModController(int16_t controller, const ModEndpoint* sources, int sourceCount) noexcept
{
    // The null and range tests come first because the last one indexes the table.
    return sources != nullptr && controller >= 0 && controller < sourceCount
        && sources[controller].portIndex != ModEndpoint::emptyKey;
}

ModRecord sanitisedModRecord(ModRecord record, const ModEndpoint* sources, int sourceCount) noexcept
{
    record.directAmount = clampModAmount(record.directAmount);
    record.controllerAmount = clampModAmount(record.controllerAmount);
    record.functionAmount = clampModAmount(record.functionAmount);
    if (!isKnownModFunction(record.function))
        record.function = static_cast<int16_t>(ModFunction::none);
    if (!isUsableModController(record.controller, sources, sourceCount))
        record.controller = ModRecord::noController;
    // Row, column and flags pass through unchecked; callers test the position themselves.
    return record;
}
} // namespace zelk
