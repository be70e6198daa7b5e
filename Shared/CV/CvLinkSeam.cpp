/*
 * Draws 64 random bits in two 32-bit halves and keeps them as a positive, non-zero id.
 */
#include "CvLinkSeam.h"

#include <random>

namespace brevina
{
CvLink::CvLink()
{
    std::random_device device;
    const uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
    id = static_cast<int64_t>(bits >> 1); // positive
    if (id == 0)
        id = 1;
}
} // namespace brevina
