#include "dsp/SharedLaneRandom.h"

#include <cstdlib>

namespace zelk
{
namespace
{
// Constant-initialised: no guarded first use on the audio thread.
constinit SharedLaneRandom generators[static_cast<int>(SharedGenerator::count)];
} // namespace

SharedLaneRandom& sharedGenerator(SharedGenerator owner) noexcept
{
    return generators[static_cast<int>(owner)];
}

int libraryRand() noexcept
{
    return std::rand();
}

void restartSharedGeneratorsForTesting() noexcept
{
    for (auto& g : generators)
        g.restart();
    std::srand(1); // the C library's start when nothing seeds it
}
} // namespace zelk
