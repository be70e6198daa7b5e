// Anchor of the brevina_juce library: the JUCE modules it compiles come from their own
// targets; this file only gives the library a source of its own.
#include <juce_core/juce_core.h>
