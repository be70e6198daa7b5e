#pragma once

// The base of every processing module. A node claims a contiguous run of ports from a base
// port index in its constructor, reads its inputs with Port::collect / collectOne and
// writes its outputs into the main buffers of its output ports, once per sub-block.
//
// Modules override the destructor, process(), getPortCount() and, where they take timed
// messages, onMessage(). process() runs on the audio thread and must not allocate, lock or
// throw.

#include "graph/DspGlobals.h"
#include "graph/PortDirection.h"

#include <cstdint>
#include <span>
#include <string>

namespace zelk
{
class Graph;
class Port;

// What a node of the graph is: a processing module, or a parameter (rendered lazily, when a
// port collects it).
enum NodeKind : int32_t
{
    moduleNode = 0,
    parameterNode = 1,
};

// One row of a node's port table: index within the node, name, direction, mixing weight.
struct PortSpec
{
    int k;
    const char* name;
    PortDirection direction;
    float weight = 0.0f;
};

class Node
{
public:
    Node(Graph* graph, int basePort);
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual void onMessage(int frame, int type, float value);
    virtual void onMessage(int frame, int type, float a, float b, float c, float d);
    // Synth messages from the engine's queue arrive here (the synth node).
    virtual void onMessage(unsigned long long time, int type, int data, float a, float b);
    virtual void process() = 0;
    virtual void postProcess() {}
    virtual void addedConnection(int portIndex, int sourcePortIndex);
    virtual void removedConnection(int portIndex, int sourcePortIndex);
    virtual int getPortCount() = 0;
    // A node that skipped its last sub-block because nobody heard it renders that sub-block's
    // output now (a direct reader appeared before the next render); the state is not touched.
    virtual void wake() {}
    // Runs instead of process() in a sub-block the instrument leaves the node out of (its
    // output is not heard): a node that draws from a generator its class shares advances
    // it by the draws it would have taken, so the other instances draw what they would have.
    virtual void passOver() noexcept {}
    // The host rate was set (message thread, nothing renders): storage whose size follows the
    // rate is made here, never in process().
    virtual void prepareForRate() {}

    std::string name;
    NodeKind kind = moduleNode;
    int skipWhenUnconnected = 0; // the sources that honour it stay silent while nothing reads them
    int processed = 0;
    uint8_t leftOut = 0; // set by the instrument before a sub-block: passOver() instead of process()
    int nodeIndex = -1;
    Graph* graph = nullptr;
    DspGlobals* dsp = nullptr;

    int getBasePort() const noexcept { return basePort; }
    Port& port(int k) const noexcept; // the port at base + k

    // Ports this node claimed: [firstClaimedPort, endClaimedPort).
    int firstClaimedPort = 0;
    int endClaimedPort = 0;

protected:
    // Claims port base + k for this node: owner, name, index, direction (1 in, 2 out),
    // weight, and a reset of its buffers.
    Port& claimPort(int k, const char* portName, PortDirection direction, float weight = 0.0f);
    // Claims every port of a table, in table order.
    void claimPorts(std::span<const PortSpec> table);
    // Gives claimed port base + k a phase buffer: only the modules that track phase write one.
    void keepPhase(int k);

    // The idle-node skip at the start of process(): true when the node may skip this block;
    // its output ports [firstOut, firstOut + outCount) have then been reset.
    bool skipIdle(int firstOut, int outCount);

    // True when no output port in [firstOut, firstOut + outCount) feeds or modulates any port.
    bool outputsUnused(int firstOut, int outCount) const noexcept;

    // True when the node opted in (skipWhenUnconnected), the graph skips, and nothing reads
    // any of the outputs in this sub-block: not the wiring, a late read or a direct reader.
    bool unheard(int firstOut, int outCount) const noexcept;

    int basePort;
};
} // namespace zelk
