/*
 * Holds the nodes, parameters and ports of the signal path and renders it one sub-block at a time.
 * allocateTables() reserves the storage, then nodes and parameters are added; once ready is set
 * further additions are refused, so rendering can walk the lists without a lock. Other threads
 * reach the running graph through two queues, one for synth messages and one for wiring.
 * renderSubBlock() applies these, runs the modules in list order, finishes the touched parameters,
 * steps the port histories and writes the stereo output.
 */
#include "graph/Graph.h"

#include "graph/EngineLog.h"

#include "Platform/Denormals.h"
#include "Platform/HostClock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace zelk
{
Graph::Graph(int oversamplingFactor, int voiceCount)
{
    dspGlobals.factor = oversamplingFactor;
    dspGlobals.voices = voiceCount;
    dspGlobals.sync();
    std::memset(static_cast<void*>(scratchBuffers), 0, sizeof(scratchBuffers));
    outputGain.init(&dspGlobals, 0.0005f, 1.0f);
    const platform::Timebase timebase = platform::hostClockTimebase();
    // numer / denom is the length of a tick in nanoseconds: 125 / 3 gives about 41.67 ns, so
    // ticksPerSecond is 24 million.
    secondsPerTick = static_cast<double>(timebase.numer) / static_cast<double>(timebase.denom) * 1e-9;
    ticksPerSecond = 1.0 / secondsPerTick;
    sparePort.dsp = &dspGlobals;
    sparePort.holdMain();
    sparePort.holdPhase();
    sparePort.useBuffers(sparePort.main, spareHistory);
    sparePort.reserveLists();
}

Graph::~Graph()
{
    // Turns away lookups and renders from here on. A render already in progress is not waited for,
    // so rendering has to have stopped before the graph is destroyed.
    ready.exchange(false);
    {
        platform::ScopedWriteLock lock(nodeMapLock);
        nodeMap.clear();
    }
    // Parameters are destroyed with the other nodes; ports outlive every node.
    nodes.clear();
    drainEngineLog();
}

// Comes before any addNode() call: an empty nodesByIndex makes addNode() refuse every index.
// Reserving here keeps the later push_back calls from reallocating.
void Graph::allocateTables(FrontLink* link, Sugar* handle)
{
    nodeCapacity = getNodeIndexMax();
    portCapacity = getPortIndexMax();
    nodes.clear();
    nodes.reserve(static_cast<size_t>(nodeCapacity));
    params.assign(static_cast<size_t>(nodeCapacity), nullptr);
    nodesByIndex.assign(static_cast<size_t>(nodeCapacity), nullptr);
    moduleNodes.clear();
    moduleNodes.reserve(static_cast<size_t>(nodeCapacity));
    paramNodes.clear();
    paramNodes.reserve(static_cast<size_t>(nodeCapacity));
    touchedParams.assign(static_cast<size_t>(nodeCapacity), nullptr);
    touchedParamCount = 0;
    touchedParamsOverflow = false;
    ports = std::make_unique<Port[]>(static_cast<size_t>(portCapacity));
    historyReaderPorts.assign(static_cast<size_t>(portCapacity > 0 ? portCapacity : 1), nullptr);
    directReaderPorts.assign(historyReaderPorts.size(), nullptr);
    sharedPorts = PortTable { historyReaderPorts.data(), 0, directReaderPorts.data(), 0, portCapacity, 0 };
    // calloc hands out untouched zero pages for blocks this size: a buffer costs resident
    // memory only once written.
    const size_t count = static_cast<size_t>(portCapacity > 0 ? portCapacity : 1);
    // The count is at least 1 because calloc may return null for a size of zero, which would be
    // taken for lack of memory.
    portBuffers.reset(static_cast<Vec4*>(std::calloc(count * (Port::blockCapacity + Port::historyFrames), sizeof(Vec4))));
    if (portBuffers == nullptr)
        throw std::bad_alloc();
    // All blocks come first, then all history rings: with 3 ports, port 2's ring begins 3 *
    // blockCapacity + 2 * historyFrames vectors into the buffer.
    Vec4* const rings = portBuffers.get() + count * Port::blockCapacity;
    for (int i = 0; i < portCapacity; ++i)
    {
        const size_t k = static_cast<size_t>(i);
        ports[i].dsp = &dspGlobals;
        ports[i].useBuffers(portBuffers.get() + k * Port::blockCapacity, rings + k * Port::historyFrames);
        ports[i].reserveLists();
        ports[i].table = &sharedPorts;
    }
    front = link;
    sugar = handle;
}

void Graph::prepareNodesForRate()
{
    for (auto& node : nodes)
        node->prepareForRate();
}

// Deletes a refused node and returns the ports it claimed to their unowned state. A port in the
// range that now has another owner is left alone. The owner is cleared before the delete so that
// these ports do not keep pointing at the node.
void Graph::discardNode(Node* node)
{
    for (int i = node->firstClaimedPort; i < node->endClaimedPort; ++i)
    {
        Port& p = getPort(i);
        if (p.owner == node)
        {
            p.owner = nullptr;
            p.name.clear();
            p.index = 0;
            p.direction = static_cast<int>(PortDirection::none);
            p.weight = 0.0f;
            p.scaleEnabled = 0.0f;
            p.scale = 0.0f;
            p.reset();
        }
    }
    delete node;
}

// Takes ownership whatever the outcome: a null result means the node has been deleted and the
// caller's pointer is dead.
Node* Graph::addNode(const std::string& name, Node* node, int index)
{
    if (node == nullptr)
        return nullptr;
    if (ready.load())
    {
        engineLog("Can't add node '", name, "' with index '", index, "' since signal path is ready.");
        discardNode(node);
        return nullptr;
    }
    if (nodes.size() >= static_cast<size_t>(getNodeIndexMax()))
    {
        engineLog("Can't add node '", name, "' with index '", index,
                  "' because it's not below the maximum number of nodes ", getNodeIndexMax(), ".");
        discardNode(node);
        return nullptr;
    }
    if (index < 0 || index >= getNodeIndexMax() || static_cast<size_t>(index) >= nodesByIndex.size())
    {
        engineLog("Can't add node '", name, "' with index '", index,
                  "' because it's not in the range of node indices 0 to ", getNodeIndexMax() - 1, ".");
        discardNode(node);
        return nullptr;
    }

    // If an index is used twice the table keeps the later node, while the earlier one stays in
    // nodes and in the list of its kind.
    nodesByIndex[static_cast<size_t>(index)] = node;
    nodes.emplace_back(node);
    (node->kind == moduleNode ? moduleNodes : paramNodes).push_back(node);
    if (node->kind == parameterNode)
        static_cast<Param*>(node)->inRenderList = 1;
    nodeCount = static_cast<uint32_t>(nodes.size());
    node->name = name;
    node->nodeIndex = index;
    {
        platform::ScopedWriteLock lock(nodeMapLock);
        nodeMap[name] = node; // a later node of the same name takes over the lookup
    }
    return node;
}

Node* Graph::addParam(const std::string& name, Param* param)
{
    if (param == nullptr)
        return nullptr;
    if (ready.load())
    {
        engineLog("Can't add param '", name, "' since signal path is ready.");
        discardNode(param);
        return nullptr;
    }
    const int index = param->paramIndex;
    // Checked before addNode(), because once nodes owns the parameter, discarding it here would
    // delete it twice.
    if (index < 0 || index >= getNodeIndexMax() || static_cast<size_t>(index) >= params.size())
    {
        engineLog("Can't add param '", name, "' with index '", index,
                  "' because it's not below the maximum number of params ", getNodeIndexMax(), ".");
        discardNode(param);
        return nullptr;
    }
    Node* added = addNode(name, param, param->nodeIndex);
    if (added != nullptr)
        params[static_cast<size_t>(index)] = param;
    return added;
}

Node* Graph::addKParam(const std::string& name, int nodeIndex, int portIndex, float min, float max, float defaultValue,
                       unsigned steps, Param::Converter converter)
{
    // The number is used up even if the parameter is then refused, which leaves a null entry in
    // params; the loops over params test for that.
    const int index = static_cast<int>(paramCount++);
    auto* param = new Param(this, index, Param::continuous, nodeIndex, portIndex, name, Param::Range { min, max, defaultValue, steps },
                            reportToFront(), std::move(converter));
    return addParam(name, param);
}

// The two floats and the unsigned without names are ignored: a toggle gets the range 0 to 1 in 2
// steps whatever the caller passes.
Node* Graph::addTParam(const std::string& name, int nodeIndex, int portIndex, float defaultValue, float, float, unsigned,
                       Param::Converter converter)
{
    const int index = static_cast<int>(paramCount++);
    auto* param = new Param(this, index, Param::toggle, nodeIndex, portIndex, name, Param::Range { 0.0f, 1.0f, defaultValue, 2 },
                            reportToFront(), std::move(converter));
    return addParam(name, param);
}

Node* Graph::getNode(const std::string& name)
{
    if (!ready.load(std::memory_order_acquire))
    {
        engineLog("Can't get node '", name, "' since signal path is not ready.");
        return nullptr;
    }
    platform::ScopedReadLock lock(nodeMapLock);
    const auto found = nodeMap.find(name);
    return found != nodeMap.end() ? found->second : nullptr;
}

Node* Graph::getNodeByIndex(int index)
{
    if (!ready.load(std::memory_order_acquire))
    {
        engineLog("Can't get node with index '", index, "' since signal path is not ready.");
        return nullptr;
    }
    if (index < 0 || static_cast<size_t>(index) >= nodesByIndex.size())
        return nullptr;
    return nodesByIndex[static_cast<size_t>(index)];
}

Param* Graph::getParam(const std::string& name)
{
    if (!ready.load(std::memory_order_acquire))
    {
        engineLog("Can't get param '", name, "' since signal path is not ready.");
        return nullptr;
    }
    // paramCount also counts refused parameters and can exceed the table, hence the smaller of the
    // two. The scan is linear and the first match wins, whereas getNode() returns the latest node
    // of a name.
    const size_t end = std::min(static_cast<size_t>(paramCount), params.size());
    for (size_t i = 0; i < end; ++i)
        if (params[i] != nullptr && params[i]->name == name)
            return params[i];
    return nullptr;
}

Param* Graph::getParamByIndex(int index)
{
    if (!ready.load(std::memory_order_acquire))
    {
        engineLog("Can't get param with index '", index, "' since signal path is not ready.");
        return nullptr;
    }
    if (index < 0 || static_cast<uint32_t>(index) >= paramCount || static_cast<size_t>(index) >= params.size())
        return nullptr;
    return params[static_cast<size_t>(index)];
}

// Makes the present values the ones continuous parameters reset to; toggles keep their resetValue.
// Sugar::readPreset() calls this once a patch is loaded.
void Graph::updateParamsResetValues()
{
    const size_t end = std::min(static_cast<size_t>(paramCount), params.size());
    for (size_t i = 0; i < end; ++i)
        if (params[i] != nullptr && params[i]->type == Param::continuous)
            params[i]->resetValue = params[i]->value;
}

Param::UICallback Graph::reportToFront()
{
    // front is read when a value is reported, not when the parameter is created, and a report
    // without a front is dropped.
    return [this](Sugar*, const std::string& name, float value) {
        if (front != nullptr)
            front->reportParamValue(name, value);
    };
}

bool Graph::frontStarted() const noexcept
{
    return front != nullptr && front->renderingStarted();
}

// The exchange consumes the request, so several made before one call count as one, and without a
// request skipIdleActive is left as it was.
void Graph::takeSkipIdleRequest() noexcept
{
    bool expected = true;
    if (skipIdleRequest.compare_exchange_strong(expected, false))
        skipIdleActive.store(true);
}

// Both queues are told which thread renders; requestWire() and requestUnwire() rely on it to
// choose between acting at once and queueing.
void Graph::markAudioThread() noexcept
{
    synthMessages.markAudioThread();
    wireCommands.markAudioThread();
}

void Graph::releaseAudioThread() noexcept
{
    synthMessages.releaseAudioThread();
    wireCommands.releaseAudioThread();
}

bool Graph::postSynthMessage(const SynthMessage& message) noexcept
{
    if (front == nullptr || !front->frontRunning())
        return false;
    return synthMessages.post(message);
}

void Graph::requestWire(Port& destination, Port& source)
{
    // Wiring is changed on the spot before the graph is ready or when this is the rendering thread
    // itself; any other caller would alter ports while modules read them.
    if (!ready.load() || wireCommands.onAudioThread())
    {
        destination.wire(source);
        return;
    }
    WireCommand command;
    command.op = WireCommand::wire;
    // The queue holds plain pointers, so both ports have to exist until the render drains it.
    command.port = &destination;
    command.source = &source;
    if (!wireCommands.post(command))
        engineLog("Can't queue wiring of port '", destination.name, "' since the wire-command queue is full.");
}

void Graph::requestUnwire(Port& destination, Port& source)
{
    if (!ready.load() || wireCommands.onAudioThread())
    {
        destination.unwire(source);
        return;
    }
    WireCommand command;
    command.op = WireCommand::unwire;
    command.port = &destination;
    command.source = &source;
    if (!wireCommands.post(command))
        engineLog("Can't queue unwiring of port '", destination.name, "' since the wire-command queue is full.");
}

void Graph::deliverSynthMessages() noexcept
{
    if (!ready.load(std::memory_order_relaxed) || !messagesEnabled.load(std::memory_order_relaxed))
        return;
    Node* synth = synthNode();
    synthMessages.drain(
        [synth](const SynthMessage& m) {
            if (synth != nullptr)
                synth->onMessage(static_cast<unsigned long long>(m.time), m.type, m.data, m.a, m.b);
        },
        [this] { return messagesEnabled.load(std::memory_order_relaxed); });
}

void Graph::drainWireCommands() noexcept
{
    wireCommands.drain(
        [](const WireCommand& c) {
            if (c.port == nullptr || c.source == nullptr)
                return;
            if (c.op == WireCommand::wire)
                c.port->wire(*c.source);
            else if (c.op == WireCommand::unwire)
                c.port->unwire(*c.source);
        },
        [this] { return wireCommandsEnabled.load(std::memory_order_relaxed); });
}

bool Graph::keepsMain(const Port& p) noexcept
{
    // Read late only, and an output: its owner alone writes it, when it runs, and every
    // sub-block ends with a step. A direct reader reads the ring between renders, and inputs
    // may be written from outside the render.
    return p.owner != nullptr && p.lateRead != 0 && p.listedAsDirect == 0
           && p.direction == static_cast<int>(PortDirection::output);
}

void Graph::renderSubBlock(float* out) noexcept
{
    // out takes 2 * h interleaved floats; at 512 internal frames and factor 4 that is 128 frames,
    // or 256 floats.
    const int h = dspGlobals.hostBlockFrames;
    if (!ready.load(std::memory_order_acquire))
    {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(h));
        return;
    }
    markAudioThread();
    // Decaying tails must not fall into denormals, whoever calls the render.
    platform::ScopedNoDenormals noDenormals;

    // Modules still run while the front is stopped; what changes is the target, which outputGain
    // follows frame by frame in the output loop.
    outputGain.target = frontStarted() ? 1.0f : 0.0f;
    checkSynthMessages();
    dspGlobals.now = static_cast<double>(platform::hostClockTicks()) * secondsPerTick;
    // Queued wiring goes in before the plan and the module loop, so a command posted while modules
    // run waits for a later sub-block.
    if (wireCommandsEnabled.load(std::memory_order_relaxed))
        drainWireCommands();

    // Only modules' flags are read (a parameter is never a wired source).
    for (Node* node : moduleNodes)
        node->processed = 0;
    planSubBlock();

    // A late read finds the last sub-block in its source's main buffer only while this
    // sub-block is a whole capacity long and the step at its end keeps it there.
    const bool fullSubBlock = dspGlobals.blockFrames == Port::blockCapacity;
    for (int i = 0; i < sharedPorts.historyReaderCount; ++i)
    {
        Port& p = *sharedPorts.historyReaders[i];
        // Done before the module loop, since a port's owner overwrites main when it is processed.
        if (p.ringBehind() && !(fullSubBlock && keepsMain(p)))
            p.settleRing();
    }

    for (Node* node : moduleNodes)
    {
        checkSynthMessages();
        if (node->leftOut != 0)
            node->passOver();
        else
            node->process();
        // Set for a module that was passed over as well; the flags were all cleared above, so zero
        // means not yet reached in this sub-block.
        node->processed = 1;
    }

    // After an overflow the list is incomplete, so every parameter is finished; that costs more
    // but misses none. Otherwise the listed ones suffice.
    if (touchedParamsOverflow)
        for (Node* node : paramNodes)
            node->postProcess();
    else
        for (size_t i = 0; i < touchedParamCount; ++i)
            touchedParams[i]->postProcess();
    touchedParamCount = 0;
    touchedParamsOverflow = false;

    // Only ports once read late or directly can need a step; each steps on its own.
    for (int i = 0; i < sharedPorts.historyReaderCount; ++i)
    {
        Port& p = *sharedPorts.historyReaders[i];
        // directReadAt is compared with the count before it goes up: in sub-block 7 a port
        // directly read at 7 steps, while one read at 6 without late readers does not.
        if (p.owner != nullptr && (p.lateRead != 0 || p.directReadAt == subBlocksRendered))
            p.historyStep(subBlocksRendered, keepsMain(p));
    }

    firstSubBlock = 0;
    ++subBlocksRendered;

    const Port& m = getPort(getMainOutputPortIndex());
    for (int f = 0; f < h; ++f)
    {
        // One gain step per host frame, shared by both channels so the stereo balance holds during
        // a ramp.
        const float gain = outputGain.step();
        out[2 * f] = gain * m.main[f][0];
        out[2 * f + 1] = gain * m.main[f][1];
    }
}
} // namespace zelk
