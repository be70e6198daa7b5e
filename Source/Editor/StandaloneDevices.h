#pragma once

// The Standalone wrapper's device manager as the settings lists' device source.

#include "ZKJuceSelection.h"

#include <memory>

namespace brevina
{
// The source over the Standalone's device manager; null inside a host or without a wrapper.
std::unique_ptr<ZKDeviceSource> makeStandaloneDeviceSource();
} // namespace brevina
