#pragma once

// The clipping choice that several modules take at construction (0 in this instrument).

namespace zelk
{
enum ClippingType
{
    noClipping = 0,
    hardClipping = 1,
};
} // namespace zelk
