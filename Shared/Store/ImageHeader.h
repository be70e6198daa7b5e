#pragma once

// The pixel size a JPEG or PNG file declares in its header, read without decoding it, so a
// picture that would decode into a huge image is dropped before any decoder sees it.

#include <juce_core/juce_core.h>

namespace brevina
{
struct ImageSize
{
    int width = 0;
    int height = 0;
};

// False for anything that is not a JPEG (baseline or progressive frame header) or PNG.
bool readImageSize(const void* data, size_t size, ImageSize& result);
} // namespace brevina
