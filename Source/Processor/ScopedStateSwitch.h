#pragma once

// The engine side of a state switch, as one scope: queued engine events wait, the patch
// fades the output out and silences it (when presets change silently) and the block loop
// stops pushing host values; all of it is undone when the scope ends, also by an exception.
// The caller serialises switches (the processor's state-load lock).

#include "instrument/InstrumentGraph.h"

namespace brevina
{
class ScopedStateSwitch
{
public:
    explicit ScopedStateSwitch(zelk::InstrumentGraph& g) : graph(g)
    {
        graph.messagesEnabled.exchange(false);
        graph.beginStateSwitch();
        graph.stateSwitching.exchange(true);
    }

    ~ScopedStateSwitch()
    {
        graph.stateSwitching.exchange(false);
        graph.endStateSwitch();
        graph.messagesEnabled.exchange(true);
    }

    ScopedStateSwitch(const ScopedStateSwitch&) = delete;
    ScopedStateSwitch& operator=(const ScopedStateSwitch&) = delete;

private:
    zelk::InstrumentGraph& graph;
};
} // namespace brevina
