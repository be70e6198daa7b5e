// Anchor of the sanitized JUCE core library: the modules it compiles come from their own
// targets; this file only gives the library a source of its own.
#include <juce_core/juce_core.h>
