#pragma once

// A CV output's state and the envelope writer that streams an envelope's samples into the
// two alternating halves of its record.

#include "CVLayout.h"

#include <atomic>
#include <cstdint>

namespace brevina::cv
{
struct CVOutputState
{
    std::atomic<bool> enabled { false };
    std::atomic<int32_t> source { 0 }; // 0 none, 1 ... 16
    CVSampleHalf half[2];
    int32_t current = 0;
    int32_t counter = 0;
};

// The record names and node names of the sixteen output sources (index 1 ... 16; 0 and
// anything outside give empty texts).
const char* outputSourceNode(int source) noexcept;
const char* outputSourceRecordName(int source) noexcept;
constexpr int outputSourceCount = 16;

// Scale of the envelope samples on the wire.
constexpr float envelopeWireScale = 0.14716487f;

// Appends the decimated samples of lane 0 of `frames` (n of them) to the other half of `s`
// and makes it current. `decimation` >= 1; `keepAtLeast` is the CV history length.
void writeEnvelope(CVOutputState& s, const float* lane0, int stride, int n, int decimation, int keepAtLeast) noexcept;
} // namespace brevina::cv
