#pragma once

#include <cstdint>

namespace zelk
{
// What a port is, as its owner declares it when claiming it.
enum class PortDirection : int32_t
{
    none = 0,        // not claimed
    input = 1,
    output = 2,
    gateInput = 5,   // a gate or trigger input of the gated modules
    frameOutput = 6, // an output whose readers take frame 0 only (the synth node's gates)
};
} // namespace zelk
