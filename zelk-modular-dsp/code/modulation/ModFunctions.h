#pragma once

// The shaping functions of modulation routes, applied in place to a route's signal of n
// frames (four lanes each). The stateless ones work on every value alike; the filters, slews
// and the sample-and-hold step once per frame on all lanes; Bounce follows lane 0.

#include "modulation/ModCell.h"
#include "modulation/ModRecord.h"
#include "Platform/Vec4.h"

namespace zelk
{
// `settings` must be sanitised (amounts within +-100 %). `bipolarRoute` is true when the
// route's polarity shift applies (source able to be bipolar and the route switched so).
// `dt` is the host sample period: the functions step once per internal frame but their
// rates are given per host sample.
void applyModFunction(const ModRecord& settings, bool bipolarRoute, Vec4* signal, int n, float dt,
                      ModFunctionMemory& memory) noexcept;
} // namespace zelk
