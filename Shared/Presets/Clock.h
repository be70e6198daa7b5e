#pragma once

#include <juce_core/juce_core.h>

namespace brevina
{
// Source of the time stamps written into preset files; tests pass a fixed one.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual juce::int64 nowMilliseconds() const = 0;

    static const Clock& system();
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(juce::int64 milliseconds) : time(milliseconds) {}
    juce::int64 nowMilliseconds() const override { return time; }
    void set(juce::int64 milliseconds) { time = milliseconds; }

private:
    juce::int64 time;
};
} // namespace brevina
