#pragma once

// One entry of an instrument's modulation source or destination table: a port of the
// signal path with its group, display texts and the scaling and polarity rules the
// modulation matrix applies. Saved routes refer to entries by row and column, so an
// instrument never reorders its tables.

#include <cstdint>
#include <string>

namespace zelk
{
struct ModEndpoint
{
    // Keys with a meaning of their own in `portIndex`.
    static constexpr int32_t emptyKey = -1;    // a placeholder row or column
    static constexpr int32_t constantKey = -2; // the source that reads as 1.0

    // Source categories.
    static constexpr int32_t categoryEmpty = 0;
    static constexpr int32_t categoryGlobal = 1;
    static constexpr int32_t categoryEnvelope = 2; // envelopes and accent
    static constexpr int32_t categoryLfo = 3;      // LFOs and random sources
    static constexpr int32_t categoryCv = 4;       // CV inputs and the constant
    // Destination categories.
    static constexpr int32_t categoryLayer1 = 5;
    static constexpr int32_t categoryLayer2 = 6;
    static constexpr int32_t categoryOutput = 7; // shared output stage

    // Sources: the output port read. Destinations: the input port the route is summed into.
    // Also the entry's key in the matrix's key maps and in the editor.
    int32_t portIndex = emptyKey;
    int32_t category = categoryEmpty;
    // Sources: factor on the raw signal. Destinations: factor on the route's result when
    // greater than 0 and not 1.
    float scale = 0.0f;
    // Sources: bit 0 set = a route may be switched bipolar. Destinations: 1 on real entries.
    int32_t bipolar = 0;
    // Sources: 1 = one signal per voice lane; the matrix reduces it to one voice.
    int32_t perVoice = 0;
    std::string section;
    std::string name;

    bool isEmpty() const noexcept { return portIndex == emptyKey && category == categoryEmpty; }
    bool canBeBipolar() const noexcept { return (bipolar & 1) != 0; }
};
} // namespace zelk
