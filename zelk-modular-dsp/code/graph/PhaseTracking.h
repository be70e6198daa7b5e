#pragma once

// Phase tracking (the graph's phaseTracking switch): modules write a value per frame into
// an output port's phase buffer; at the start of a block the port's single phase value takes
// the last entry the previous block wrote.

#include "graph/DspGlobals.h"
#include "graph/Port.h"

namespace zelk
{
inline void exportLastPhase(Port& out, const DspGlobals& dsp) noexcept
{
    const int previous = dsp.previousBlockFrames > 0 ? dsp.previousBlockFrames : dsp.blockFrames;
    if (previous > 0 && previous <= Port::blockCapacity)
        out.phaseValue = out.phase[previous - 1];
}
} // namespace zelk
