#pragma once

// The base of every processing module. A node claims a contiguous run of ports from a base
// port index in its constructor, reads its inputs with Port::collect / collectOne and
// writes its outputs into the main buffers of its output ports, once per sub-block.
//
// Modules override the destructor, process(), getPortCount() and, where they take timed
// messages, onMessage(). process() runs on the audio thread and must not allocate, lock or
// throw.

#include "graph/DspGlobals.h"

#include <cstdint>
#include <string>

namespace zelk
{
class Graph;
class Port;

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

    std::string name;
    int kind = 0;                // 0 ordinary node, 1 parameter
    int skipWhenUnconnected = 0; // the sources that honour it stay silent while nothing reads them
    int processed = 0;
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
    Port& claimPort(int k, const char* portName, int direction, float weight = 0.0f);

    // The idle-node skip at the start of process(): true when the node may skip this block;
    // its output ports [firstOut, firstOut + outCount) have then been reset.
    bool skipIdle(int firstOut, int outCount);

    // True when no output port in [firstOut, firstOut + outCount) feeds or modulates any port.
    bool outputsUnused(int firstOut, int outCount) const noexcept;

    int basePort;
};
} // namespace zelk
