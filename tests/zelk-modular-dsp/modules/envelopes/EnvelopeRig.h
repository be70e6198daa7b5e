#pragma once

// What the tests of the two envelope modules share: the output's full scale, the level
// behind an output value, and an envelope's output and gate rendered in a voice rig.

#include "support/ModuleRig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace testsupport
{
constexpr double fullScale = 6.7951;

// Internal level from an output value: the inverse of s(v) = v (4/3 - v/3).
inline double levelOf(double output)
{
    return 2.0 - std::sqrt(std::max(0.0, 4.0 - 3.0 * output / fullScale));
}

struct EnvelopeRun
{
    std::vector<Vec4> out, gate;
    std::vector<float> lane(int k) const { return testsupport::lane(out, k); }
};

// The output ("p_out") and gate ("gate_out") of an envelope node over `blocks` sub-blocks;
// `between` runs before each.
template <typename Envelope>
EnvelopeRun renderEnvelope(VoiceModuleRig& rig, int blocks, const std::function<void(int)>& between = {})
{
    auto r = rig.render(blocks, { Envelope::pOut, Envelope::gateOut }, between);
    return { std::move(r[0]), std::move(r[1]) };
}
} // namespace testsupport
