#pragma once

#include <cstddef>

namespace brevina
{
// What a pack may hold. A pack over any of them is refused whole, except a thumbnail, which
// is dropped.
struct PackLimits
{
    size_t maxTextBytes = 16u << 20;      // the pack document and its archive text
    int maxEntries = 256;
    size_t maxEntryBytes = 1u << 20;      // one preset text, read through a bounded reader
    size_t maxTotalBytes = 32u << 20;     // all entries together
    size_t maxThumbnailBytes = 1u << 20;
    int maxThumbnailSide = 2048;          // pixels, as the picture's header declares
};
} // namespace brevina
