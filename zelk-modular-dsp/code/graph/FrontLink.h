#pragma once

// What the graph needs of the engine front above it. The front implements this and hands
// itself in when it allocates the graph's tables, so the graph core never includes the
// front, the device facade or the MIDI handler.

#include <string>

namespace zelk
{
class FrontLink
{
public:
    virtual ~FrontLink() = default;

    // The processing gate: rendering is audible.
    virtual bool renderingStarted() const = 0;
    // The front runs: synth messages and value reports are taken.
    virtual bool frontRunning() const = 0;
    // A parameter's new value for the user interface (on whichever thread changed it).
    virtual void reportParamValue(const std::string& name, float value) = 0;
};
} // namespace zelk
