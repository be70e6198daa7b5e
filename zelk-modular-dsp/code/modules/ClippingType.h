#pragma once

// Whether a module hard-clips its output (several modules take it as a constructor choice).

namespace zelk
{
enum ClippingType : int
{
    noClipping = 0,
    hardClipping = 1,
};
} // namespace zelk
