#pragma once

// The embedded pictures, decoded once through the framework's image cache.

#include <juce_graphics/juce_graphics.h>

namespace BrevinaImages
{
// A picture by its file name under Assets/images ("knob_a.png"); null when there is none.
juce::Image get(const char* fileName);
// Decoded anew on every call, outside the cache: the large pictures pages hold only while shown.
juce::Image decode(const char* fileName);

inline juce::Image knobA() { return get("knob_a.png"); }
inline juce::Image knobB() { return get("knob_b.png"); }
inline juce::Image knobC() { return get("knob_c.png"); }
inline juce::Image pointer() { return get("pointer.png"); } // resource 33
inline juce::Image chevron() { return get("chevron.png"); } // resource 13
} // namespace BrevinaImages
