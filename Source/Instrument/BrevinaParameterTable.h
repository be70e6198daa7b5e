#pragma once

// The instrument's 154 parameter definition rows. Their order is the order of the engine
// parameters the signal path builder creates and of the host parameters; it never changes.

namespace zelk
{
class InstrumentGraph;
}

namespace brevina
{
// Number of rows declareBrevinaParameters appends.
constexpr int brevinaParameterCount = 154;

// Appends the rows, in table order, to the graph's parameter definition list. The rate rows'
// texts read their LFO, random or chorus node through `graph`, which must outlive the rows
// (it owns them). Call once, from the graph's constructor.
void declareBrevinaParameters(zelk::InstrumentGraph& graph);
} // namespace brevina
